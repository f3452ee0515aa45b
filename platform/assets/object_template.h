#pragma once
// Object files: scenes and object templates read from JSON (format: docs/data-format.md).
// A file is parsed and checked whole into a description before anything is built, so a
// malformed file builds nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"

namespace Engine {

struct ComponentDescription {
  std::int64_t Id = 0; // local id inside the file; 0 = none
  const Reflection::TypeInfo* Type = nullptr;
  bool Enabled = true;
  // Field or property name and its JSON value, in file order; converted when built, with
  // {"ref": id} resolved to the built objects and components.
  std::vector<std::pair<std::string, boost::json::value>> Fields;
};

struct ObjectDescription {
  std::int64_t Id = 0;
  std::string Name = "Object";
  std::string Tag = "Untagged";
  int Layer = 0;
  bool Active = true;
  Vector3 Position;
  Vector3 Rotation; // Euler degrees
  Vector3 Scale = Vector3::One();
  std::vector<ComponentDescription> Components;
  std::vector<ObjectDescription> Children;
};

struct ObjectFile {
  std::string Path; // for messages
  std::vector<ObjectDescription> Roots;
  // Template instances are expanded when parsed: their objects and components get fresh
  // (negative) ids. Each is reached from the file by a path: the instance's id, then the local
  // ids inside the template (more than one through nested instances) -> the id it got here.
  std::map<std::vector<std::int64_t>, std::int64_t> Addresses;
};

// Parses and checks an object file: structure, member types, registered component types, layer
// names, unique local ids and references that name one of them; template instances are loaded
// and expanded, each override checked against the template (target, field names). nullopt, with a message
// naming the place ("objects[0].children[1].components[0]: ..."), when anything is wrong.
std::optional<ObjectFile> ParseObjectFile(std::string_view text, std::string_view path, std::string* error);

// A loaded object template: one root object with its children and components. Immutable and
// shared; instantiate it with Engine::Instantiate (instantiate.h).
class ObjectTemplate {
public:
  // nullptr (with error) when the text is no valid object file or does not hold exactly one root.
  static std::shared_ptr<ObjectTemplate> Parse(std::string_view text, std::string path, std::string* error);

  // The root object's name.
  const std::string& Name() const { return file_.Roots.front().Name; }
  // The resource path it was loaded from ("" for one parsed from text).
  const std::string& Path() const { return file_.Path; }
  const ObjectDescription& Root() const { return file_.Roots.front(); }
  const ObjectFile& File() const { return file_; }

  ObjectTemplate(const ObjectTemplate&) = delete;
  ObjectTemplate& operator=(const ObjectTemplate&) = delete;
  explicit ObjectTemplate(ObjectFile file) : file_(std::move(file)) {}

private:
  ObjectFile file_;
};
PARKLINE_REFLECT_DECLARE(ObjectTemplate);

} // namespace Engine
