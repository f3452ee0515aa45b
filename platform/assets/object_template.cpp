#include "platform/assets/object_template.h"

#include <unordered_set>

#include "platform/reflection/json.h"
#include "platform/scene/layers.h"

namespace Engine {

namespace {

class Parser {
public:
  explicit Parser(std::string* error) : error_(error) {}

  bool Objects(const boost::json::value& root, ObjectFile& file) {
    const auto* top = root.if_object();
    if (!top) return Fail("", "the file must hold a JSON object");
    for (const auto& member : *top) {
      if (member.key() != "objects") return Fail("", "unknown member \"" + std::string(member.key()) + "\"");
    }
    auto it = top->find("objects");
    if (it == top->end()) return Fail("", "missing member \"objects\"");
    const auto* list = it->value().if_array();
    if (!list) return Fail("objects", "must be an array");
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectDescription object;
      if (!Object((*list)[i], "objects[" + std::to_string(i) + "]", object)) return false;
      file.Roots.push_back(std::move(object));
    }
    return CheckReferences();
  }

private:
  bool Fail(const std::string& where, const std::string& message) {
    if (error_) *error_ = where.empty() ? message : where + ": " + message;
    return false;
  }

  static bool Number(const boost::json::value& v, float& out) {
    if (const auto* d = v.if_double()) {
      out = static_cast<float>(*d);
    } else if (const auto* i = v.if_int64()) {
      out = static_cast<float>(*i);
    } else if (const auto* u = v.if_uint64()) {
      out = static_cast<float>(*u);
    } else {
      return false;
    }
    return true;
  }

  bool Vector(const boost::json::value& v, const std::string& where, Vector3& out) {
    const auto* a = v.if_array();
    float f[3] = {};
    if (!a || a->size() != 3 || !Number((*a)[0], f[0]) || !Number((*a)[1], f[1]) || !Number((*a)[2], f[2]))
      return Fail(where, "must be an array of three numbers");
    out = Vector3(f[0], f[1], f[2]);
    return true;
  }

  bool Id(const boost::json::value& v, const std::string& where, std::int64_t& out) {
    const auto* i = v.if_int64();
    if (!i || *i < 1) return Fail(where, "must be a whole number from 1 on");
    if (!ids_.insert(*i).second)
      return Fail(where, "the id " + std::to_string(*i) + " is used twice in the file");
    out = *i;
    return true;
  }

  bool Transform(const boost::json::value& v, const std::string& where, ObjectDescription& out) {
    const auto* o = v.if_object();
    if (!o) return Fail(where, "must be an object");
    for (const auto& member : *o) {
      const std::string key(member.key());
      const std::string at = where + "." + key;
      if (key == "position") {
        if (!Vector(member.value(), at, out.Position)) return false;
      } else if (key == "rotation") {
        if (!Vector(member.value(), at, out.Rotation)) return false;
      } else if (key == "scale") {
        if (!Vector(member.value(), at, out.Scale)) return false;
      } else {
        return Fail(where, "unknown member \"" + key + "\"");
      }
    }
    return true;
  }

  bool Layer(const boost::json::value& v, const std::string& where, int& out) {
    if (const auto* i = v.if_int64()) {
      if (*i < 0 || *i >= LayerMask::Count) return Fail(where, "must be from 0 to 31");
      out = static_cast<int>(*i);
      return true;
    }
    if (const auto* s = v.if_string()) {
      int layer = LayerMask::NameToLayer(*s);
      if (layer < 0) return Fail(where, "no layer is named \"" + std::string(*s) + "\"");
      out = layer;
      return true;
    }
    return Fail(where, "must be a layer number or a layer name");
  }

  bool Component(const boost::json::value& v, const std::string& where, ComponentDescription& out) {
    const auto* o = v.if_object();
    if (!o) return Fail(where, "must be an object");
    auto type = o->find("type");
    if (type == o->end() || !type->value().is_string()) return Fail(where, "needs a \"type\" text");
    const std::string typeName(type->value().get_string());
    out.Type = Reflection::FindType(typeName);
    if (!out.Type) return Fail(where, "no component type \"" + typeName + "\" is registered");
    if (!out.Type->IsComponent()) return Fail(where, "\"" + typeName + "\" is not a component type");
    if (!out.Type->CanAdd()) return Fail(where, "\"" + typeName + "\" cannot be created (abstract)");
    for (const auto& member : *o) {
      const std::string key(member.key());
      const std::string at = where + "." + key;
      if (key == "type") continue;
      if (key == "id") {
        if (!Id(member.value(), at, out.Id)) return false;
      } else if (key == "enabled") {
        if (!member.value().is_bool()) return Fail(at, "must be true or false");
        out.Enabled = member.value().get_bool();
      } else if (key == "fields") {
        const auto* fields = member.value().if_object();
        if (!fields) return Fail(at, "must be an object");
        for (const auto& field : *fields) {
          Collect(field.value(), at + "." + std::string(field.key()));
          out.Fields.emplace_back(std::string(field.key()), field.value());
        }
      } else {
        return Fail(where, "unknown member \"" + key + "\"");
      }
    }
    return true;
  }

  bool Object(const boost::json::value& v, const std::string& where, ObjectDescription& out) {
    const auto* o = v.if_object();
    if (!o) return Fail(where, "must be an object");
    for (const auto& member : *o) {
      const std::string key(member.key());
      const std::string at = where + "." + key;
      const boost::json::value& value = member.value();
      if (key == "id") {
        if (!Id(value, at, out.Id)) return false;
      } else if (key == "name") {
        if (!value.is_string()) return Fail(at, "must be a text");
        out.Name = std::string(value.get_string());
      } else if (key == "tag") {
        if (!value.is_string()) return Fail(at, "must be a text");
        out.Tag = std::string(value.get_string());
      } else if (key == "layer") {
        if (!Layer(value, at, out.Layer)) return false;
      } else if (key == "active") {
        if (!value.is_bool()) return Fail(at, "must be true or false");
        out.Active = value.get_bool();
      } else if (key == "transform") {
        if (!Transform(value, at, out)) return false;
      } else if (key == "components") {
        const auto* list = value.if_array();
        if (!list) return Fail(at, "must be an array");
        for (std::size_t i = 0; i < list->size(); ++i) {
          ComponentDescription c;
          if (!Component((*list)[i], at + "[" + std::to_string(i) + "]", c)) return false;
          out.Components.push_back(std::move(c));
        }
      } else if (key == "children") {
        const auto* list = value.if_array();
        if (!list) return Fail(at, "must be an array");
        for (std::size_t i = 0; i < list->size(); ++i) {
          ObjectDescription child;
          if (!Object((*list)[i], at + "[" + std::to_string(i) + "]", child)) return false;
          out.Children.push_back(std::move(child));
        }
      } else {
        return Fail(where, "unknown member \"" + key + "\"");
      }
    }
    return true;
  }

  // Remembers every {"ref": id} inside a field value, checked once all ids are known.
  void Collect(const boost::json::value& v, const std::string& where) {
    if (const auto* a = v.if_array()) {
      for (std::size_t i = 0; i < a->size(); ++i) Collect((*a)[i], where + "[" + std::to_string(i) + "]");
    } else if (const auto* o = v.if_object()) {
      if (o->size() == 1 && o->contains("ref")) {
        const auto& id = o->at("ref");
        if (id.is_int64()) {
          refs_.emplace_back(id.get_int64(), where);
          return;
        }
      }
      for (const auto& member : *o) Collect(member.value(), where + "." + std::string(member.key()));
    }
  }

  bool CheckReferences() {
    for (const auto& [id, where] : refs_) {
      if (!ids_.count(id))
        return Fail(where,
                    "the reference " + std::to_string(id) + " names no object or component of the file");
    }
    return true;
  }

  std::string* error_;
  std::unordered_set<std::int64_t> ids_;
  std::vector<std::pair<std::int64_t, std::string>> refs_;
};

} // namespace

std::optional<ObjectFile> ParseObjectFile(std::string_view text, std::string_view path, std::string* error) {
  // A leading byte-order mark is not JSON but some editors write one.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string why;
  auto json = Reflection::ParseJson(text, &why);
  if (!json) {
    if (error) *error = why;
    return std::nullopt;
  }
  ObjectFile file;
  file.Path = std::string(path);
  Parser parser(error);
  if (!parser.Objects(*json, file)) return std::nullopt;
  return file;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string path,
                                                      std::string* error) {
  auto file = ParseObjectFile(text, path, error);
  if (!file) return nullptr;
  if (file->Roots.size() != 1) {
    if (error)
      *error = "an object template holds exactly one object in \"objects\" (found " +
               std::to_string(file->Roots.size()) + ")";
    return nullptr;
  }
  return std::make_shared<ObjectTemplate>(std::move(*file));
}

PARKLINE_REGISTER_STRUCT(ObjectTemplate, "ObjectTemplate") {}

} // namespace Engine
