#include "tests/library/json/mapper/mapper_types.h"

#include "library/json/mapper/json_mapper.h"

namespace MapperTest {

using VelPlugin::Data::Json::JsonIgnoreTag;

PARKLINE_REGISTER_STRUCT(Inner, "Inner") {}
PARKLINE_REGISTER_STRUCT(Outer, "Outer") {}
PARKLINE_REGISTER_STRUCT(Scalars, "Scalars") {}
PARKLINE_REGISTER_STRUCT(Members, "Members") {
  type.Property(
      "b", [](const Members& m) { return m.b; }, [](Members& m, std::string v) { m.b = std::move(v); });
  type.Property("twice", &Members::Twice, nullptr);
  type.Property(
          "hidden", [](const Members& m) { return m.cache; }, [](Members& m, int v) { m.cache = v; })
      .Tag(JsonIgnoreTag);
  type.Field("secret", &Members::secret).Tag(JsonIgnoreTag);
}
PARKLINE_REGISTER_STRUCT(Base, "Base") {}
PARKLINE_REGISTER_STRUCT(Derived, "Derived", Base) {}
PARKLINE_REGISTER_STRUCT(Nest, "Nest") {}
PARKLINE_REGISTER_STRUCT(Meters, "Meters") {}
PARKLINE_REGISTER_STRUCT(Version, "Version") {}
PARKLINE_REGISTER_STRUCT(Holder, "Holder") {}
PARKLINE_REGISTER_STRUCT(Dictionaries, "Dictionaries") {}

void RegisterTypes() {
  Engine::Reflection::RegisterAll<Inner, Outer, Scalars, Members, Base, Derived, Nest, Meters, Version,
                                  Holder, Dictionaries>();
}

} // namespace MapperTest
