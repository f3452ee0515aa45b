/*
 * Registers the reflection fixtures: the macro blocks pair a type with a name, TestCar's block
 * adds properties and methods by hand, and RegisterTypes hands eight of the types to the registry
 * in one call.
 */
#include "tests/platform/reflection/test_types.h"

#include <stdexcept>

namespace ReflectionTest {

PARKLINE_REGISTER_STRUCT(Inner, "Inner") {}
PARKLINE_REGISTER_STRUCT(Settings, "Settings") {}
PARKLINE_REGISTER_STRUCT(ExtendedSettings, "ExtendedSettings", Settings) {}

PARKLINE_REGISTER_COMPONENT(TestCar, "TestCar", Engine::Component) {
  type.Property("Speed", &TestCar::Speed, &TestCar::SetSpeed);
  // Read-only, computed from speed: the default 5 reads as 10, and the null setter leaves nothing
  // to write through.
  type.Property(
      "Doubled", [](const TestCar& c) { return c.speed * 2; }, nullptr);
  type.Property(
      "Fragile", [](const TestCar&) -> int { throw std::runtime_error("fragile read"); },
      [](TestCar&, int) { throw std::runtime_error("fragile write"); });
  // The cast picks one Add overload, since a bare &TestCar::Add is ambiguous. Both share one name,
  // but only the int version carries the tag.
  type.Method("Add", static_cast<int (TestCar::*)(int, int)>(&TestCar::Add)).Tag("math");
  type.Method("Add",
              static_cast<std::string (TestCar::*)(const std::string&, const std::string&)>(&TestCar::Add));
  // A lambda can stand in for a member function; times = 3 raises stops by 30.
  type.Method("Honk", [](TestCar& c, int times) { c.stops += times * 10; }).Tag("sound");
}

PARKLINE_REGISTER_COMPONENT(TestForklift, "TestForklift", TestCar) {}

PARKLINE_REGISTER_COMPONENT(AbstractPart, "AbstractPart", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(Marker, "Marker", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(FragilePart, "FragilePart", Engine::Component) {}
// Shares the name "Inner" with another type, so RegisterTypes leaves it out.
PARKLINE_REGISTER_STRUCT(OtherInner, "Inner") {}

void RegisterTypes() {
  Engine::Reflection::RegisterAll<Inner, Settings, ExtendedSettings, TestCar, TestForklift, AbstractPart,
                                  Marker, FragilePart>();
}

} // namespace ReflectionTest
