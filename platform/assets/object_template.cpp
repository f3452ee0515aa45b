/*
 * Turns the JSON text of an object file into an ObjectFile description, stopping at the first
 * error with a message that names the place. Parser walks the tree recursively from Objects
 * through Object, Component and Children; an entry with a "template" goes to Instance, which
 * copies a loaded template, gives the copy new ids and applies the overrides. Ids and references
 * are gathered during the walk and compared after it, because a reference may point forward. The
 * thread-local list of files being parsed is shared between nested parses and stops templates that
 * place themselves.
 */
#include "platform/assets/object_template.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <boost/json/serialize.hpp>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/reflection/json.h"
#include "platform/scene/layers.h"

namespace Engine {

namespace {

// The files being parsed on this thread, outermost first: an instance of a template that is
// among them would expand without end.
thread_local std::vector<std::string> parsing;
// Templates placed inside templates placed inside ... at most this deep.
constexpr std::size_t MaxTemplateNesting = 16;

// Ties an entry of parsing to a C++ scope, so the entry goes away on an early return or an
// exception too. Copying is off because a second destructor would pop an entry that belongs to
// another file.
struct ParsingScope {
  explicit ParsingScope(std::string_view path) { parsing.emplace_back(path); }
  ~ParsingScope() { parsing.pop_back(); }
  ParsingScope(const ParsingScope&) = delete;
  ParsingScope& operator=(const ParsingScope&) = delete;
};

// Writes a path the way the file writes it: ids 10 and 2 give "[10, 2]", an empty path gives "[]".
std::string PathText(const std::vector<std::int64_t>& path) {
  std::string out = "[";
  for (std::size_t i = 0; i < path.size(); ++i) out += (i ? ", " : "") + std::to_string(path[i]);
  return out + "]";
}

// The ids of a {"ref": [id, id, ...]} object (a reference into an instance), when v is one.
std::optional<std::vector<std::int64_t>> RefPath(const boost::json::object& o) {
  // With a second member beside "ref" the object is ordinary data and no reference.
  if (o.size() != 1) return std::nullopt;
  auto it = o.find("ref");
  if (it == o.end()) return std::nullopt;
  const auto* list = it->value().if_array();
  if (!list) return std::nullopt;
  std::vector<std::int64_t> path;
  for (const auto& id : *list) {
    // One element that is no int64 rejects the whole list, so a half-read path is never returned.
    if (!id.is_int64()) return std::nullopt;
    path.push_back(id.get_int64());
  }
  // An empty list comes back as an empty path, not as nullopt; CheckReferences turns it down by
  // its length.
  return path;
}

// Replaces the ids of plain references inside v by what map gives them (ids not in it stay).
void RenameRefs(boost::json::value& v, const std::unordered_map<std::int64_t, std::int64_t>& map) {
  if (auto* a = v.if_array()) {
    for (auto& item : *a) RenameRefs(item, map);
  } else if (auto* o = v.if_object()) {
    // The shape must match what Collect accepts as a plain reference: a sole member "ref" holding
    // an int64.
    if (o->size() == 1) {
      if (auto it = o->find("ref"); it != o->end() && it->value().is_int64()) {
        // Each reference is looked up once, so chains do no harm: with the map -1 to -2 and -2 to
        // -3, a {"ref": -1} becomes -2 and is not carried on to -3.
        if (auto found = map.find(it->value().get_int64()); found != map.end()) it->value() = found->second;
        return;
      }
    }
    for (auto& member : *o) RenameRefs(member.value(), map);
  }
}

// Replaces every reference into an instance ({"ref": [..]}) inside v by the id it names.
void ResolveRefPaths(boost::json::value& v,
                     const std::map<std::vector<std::int64_t>, std::int64_t>& addresses) {
  if (auto* a = v.if_array()) {
    for (auto& item : *a) ResolveRefPaths(item, addresses);
  } else if (auto* o = v.if_object()) {
    // Turns {"ref": [10, 2]} into {"ref": -1} when addresses maps that path to -1. Afterwards the
    // value looks like any plain reference, which is what RenameRefs can handle when this file is
    // itself a template and gets copied.
    if (auto path = RefPath(*o)) {
      if (auto found = addresses.find(*path); found != addresses.end()) (*o)["ref"] = found->second;
      return;
    }
    for (auto& member : *o) ResolveRefPaths(member.value(), addresses);
  }
}

void ResolveRefPaths(ObjectDescription& object,
                     const std::map<std::vector<std::int64_t>, std::int64_t>& addresses) {
  // Covers the whole subtree: the fields of this object's components first, then the same for its
  // children.
  for (auto& component : object.Components)
    for (auto& field : component.Fields) ResolveRefPaths(field.second, addresses);
  for (auto& child : object.Children) ResolveRefPaths(child, addresses);
}

// The object or component of that id inside object (one of the two is set).
struct Found {
  // Both pointers point into the searched tree and dangle once a vector holding their target
  // reallocates, so use them before adding siblings. Both null means nothing was found.
  ObjectDescription* object = nullptr;
  ComponentDescription* component = nullptr;
};

// Searches depth first: the object itself, its components, then each child's subtree. Objects and
// components draw their ids from one number space, so at most one of them can match an id other
// than 0.
Found FindId(ObjectDescription& object, std::int64_t id) {
  if (object.Id == id) return {&object, nullptr};
  for (auto& c : object.Components)
    if (c.Id == id) return {nullptr, &c};
  for (auto& child : object.Children)
    if (Found found = FindId(child, id); found.object || found.component) return found;
  return {};
}

// Holds the state of one file's parse: the ids seen, the references still to check and the counter
// for new ids. Use a new Parser for each file, since nothing here is reset. Methods return false
// on failure, and callers pass that straight up, leaving the output partly filled.
class Parser {
public:
  explicit Parser(std::string* error) : error_(error) {}

  bool Objects(const boost::json::value& root, ObjectFile& file) {
    // Set before the walk because Instance writes the addresses of its copies into this file.
    file_ = &file;
    const auto* top = root.if_object();
    if (!top) return Fail("", "the file must hold a JSON object");
    // Unknown members are errors at this level and in the objects, components and transforms
    // below, so a misspelt key fails the parse instead of being ignored.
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
    // Must follow the loop: an object may refer to one that stands later in the file, whose id is
    // unknown until then.
    if (!CheckReferences()) return false;
    // Runs after the check, so the paths collected from this file are known to be in Addresses and
    // get replaced by plain ids.
    if (!refPaths_.empty())
      for (auto& object : file.Roots) ResolveRefPaths(object, file.Addresses);
    return true;
  }

private:
  // Returns false so that a caller can report and leave in one statement. An empty place gives the
  // bare message, and a null error pointer drops the text but still fails.
  bool Fail(const std::string& where, const std::string& message) {
    if (error_) *error_ = where.empty() ? message : where + ": " + message;
    return false;
  }

  // The JSON library keeps 1.5 as a double, 3 as an int64 and whole numbers past the int64 range
  // as uint64, so all three kinds have to be accepted.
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

  // The wrong shape fails the file, while a number out of range is logged and still counts as
  // success. out is written in one go at the end, so [5, 2e9, 0] changes nothing, not even the 5.
  // For a template instance the value left standing is the template's own.
  bool Vector(const boost::json::value& v, const std::string& where, Vector3& out) {
    const auto* a = v.if_array();
    float f[3] = {};
    if (!a || a->size() != 3 || !Number((*a)[0], f[0]) || !Number((*a)[1], f[1]) || !Number((*a)[2], f[2]))
      return Fail(where, "must be an array of three numbers");
    // A value past the float range, or so large that nothing placed there moves or collides
    // sensibly, is logged and the placement keeps its default; the rest of the file loads.
    for (int i = 0; i < 3; ++i) {
      // The limit is tested on the number as written, before rounding to float.
      const double given = (*a)[std::size_t(i)].to_number<double>();
      if (!std::isfinite(f[i]) || std::fabs(given) > MaxPlacement) {
        Log::Error("Assets: " + (parsing.empty() ? std::string() : parsing.back()) + ": " + where + ": " +
                   boost::json::serialize((*a)[std::size_t(i)]) +
                   " is not a usable number (beyond ±1e9); left at its default");
        return true;
      }
    }
    out = Vector3(f[0], f[1], f[2]);
    return true;
  }
  // Inclusive: 1e9 and -1e9 pass, 1.5e9 does not.
  static constexpr double MaxPlacement = 1e9;

  // Ids start at 1 because 0 means "no id" and negative numbers belong to the copies made by
  // Instance. 1.0 is stored as a double and is refused.
  bool Id(const boost::json::value& v, const std::string& where, std::int64_t& out) {
    const auto* i = v.if_int64();
    if (!i || *i < 1) return Fail(where, "must be a whole number from 1 on");
    // The insert both tests and records the id, for objects, components and instances alike, so a
    // component may not reuse an object's id.
    if (!ids_.insert(*i).second)
      return Fail(where, "the id " + std::to_string(*i) + " is used twice in the file");
    out = *i;
    return true;
  }

  bool Transform(const boost::json::value& v, const std::string& where, ObjectDescription& out) {
    const auto* o = v.if_object();
    if (!o) return Fail(where, "must be an object");
    // Members that are absent leave out as it was: the defaults for a plain object, the template's
    // placement for an instance.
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
    // A text is always taken as a name: "3" is looked up as a layer called 3 and not read as the
    // number.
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
    // The type is settled before the loop, so "type" may stand anywhere among the members. Past
    // these checks out.Type is non-null, which Override relies on.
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
          // Notes the references inside the value together with their place, for CheckReferences.
          // The value itself is stored as raw JSON.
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
    // Tested before the members are read, since an instance accepts a different set: it has
    // "overrides" but no "components".
    if (o->contains("template")) return Instance(*o, where, out);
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
        if (!Children(value, at, out.Children)) return false;
      } else {
        return Fail(where, "unknown member \"" + key + "\"");
      }
    }
    return true;
  }

  // Appends to out and does not clear it. For an instance the new children therefore follow the
  // ones copied from the template.
  bool Children(const boost::json::value& value, const std::string& at, std::vector<ObjectDescription>& out) {
    const auto* list = value.if_array();
    if (!list) return Fail(at, "must be an array");
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectDescription child;
      if (!Object((*list)[i], at + "[" + std::to_string(i) + "]", child)) return false;
      out.push_back(std::move(child));
    }
    return true;
  }

  // An instance of a template: a copy of the template's objects with fresh ids, placed and
  // overridden as the entry says.
  bool Instance(const boost::json::object& o, const std::string& where, ObjectDescription& out) {
    const std::string at = where + ".template";
    const auto* pathText = o.at("template").if_string();
    if (!pathText) return Fail(at, "must be a text");
    const std::string path(*pathText);
    if (!Assets::IsValidPath(path)) return Fail(at, "\"" + path + "\" is no valid resource path");
    // parsing also holds the file being read now, so this catches a template placing itself as
    // well as A placing B placing A. It has to come before the load, which would otherwise go
    // round in circles.
    if (std::find(parsing.begin(), parsing.end(), path) != parsing.end())
      return Fail(at, "the template \"" + path + "\" would place itself");
    // The outermost file counts as an entry too. Inside the sixteenth nested template the size is
    // 17, so an instance there is refused.
    if (parsing.size() > MaxTemplateNesting)
      return Fail(at, "templates nest more than " + std::to_string(MaxTemplateNesting) + " deep");
    // Asked separately so that a missing template and one that fails to load give different
    // messages.
    if (!Assets::FindFile(path, Reflection::TypeOf<ObjectTemplate>()))
      return Fail(at, "there is no template \"" + path + "\"");
    auto source = Assets::Load<ObjectTemplate>(path);
    if (!source) return Fail(at, "the template \"" + path + "\" does not load");

    // Stays 0 when the entry has no id. The copy then works as usual, but nothing inside it gets
    // an address.
    std::int64_t instanceId = 0;
    if (auto id = o.find("id"); id != o.end() && !Id(id->value(), where + ".id", instanceId)) return false;

    // Fresh ids for everything copied; the root takes the instance's id, so that {"ref": id}
    // names the instance's root object.
    out = source->Root();
    std::unordered_map<std::int64_t, std::int64_t> renamed;
    // Example: the template's root has id 1, its component 2 and a child 3; the instance has id 10
    // and nextId_ is -1. The root becomes 10, the component -1, the child -2, and renamed holds 1
    // to 10, 2 to -1 and 3 to -2.
    Renumber(out, renamed, true, instanceId);
    // Has to happen before the overrides and added children go in. Their references use this
    // file's ids, and a {"ref": 3} from here would be mistaken for the template's own id 3.
    if (!renamed.empty()) RenameAll(out, renamed);
    // What the template's own local ids (and the paths into its own instances) are called here.
    std::map<std::vector<std::int64_t>, std::int64_t> local;
    // Negative ids come from instances nested in the template, and its file has no single number
    // for them. They are reached by their paths, which the next loop adds.
    for (const auto& [from, to] : renamed)
      if (from > 0) local[{from}] = to;
    // Carries nested paths over: if the template knew [4, 2] as -1 and -1 was renamed to -5, then
    // [4, 2] now leads to -5. The at() finds its key because addressed ids sit in the tree that
    // Renumber has just walked.
    for (const auto& [inner, id] : source->File().Addresses) local[inner] = renamed.at(id);
    // Puts the instance's id in front of each path: for instance 10, [2] becomes [10, 2] and [4,
    // 2] becomes [10, 4, 2]. When this file is used as a template in turn, the paths grow by
    // another id in the same way.
    if (instanceId) {
      for (const auto& [inner, id] : local) {
        std::vector<std::int64_t> outer{instanceId};
        outer.insert(outer.end(), inner.begin(), inner.end());
        file_->Addresses[outer] = id;
      }
    }

    // Works on the finished copy, so what is given here replaces the template's value and what is
    // left out keeps it.
    for (const auto& member : o) {
      const std::string key(member.key());
      const std::string place = where + "." + key;
      const boost::json::value& value = member.value();
      if (key == "template" || key == "id") continue;
      if (key == "name") {
        if (!value.is_string()) return Fail(place, "must be a text");
        out.Name = std::string(value.get_string());
      } else if (key == "tag") {
        if (!value.is_string()) return Fail(place, "must be a text");
        out.Tag = std::string(value.get_string());
      } else if (key == "layer") {
        if (!Layer(value, place, out.Layer)) return false;
      } else if (key == "active") {
        if (!value.is_bool()) return Fail(place, "must be true or false");
        out.Active = value.get_bool();
      } else if (key == "transform") {
        if (!Transform(value, place, out)) return false;
      } else if (key == "overrides") {
        const auto* list = value.if_array();
        if (!list) return Fail(place, "must be an array");
        for (std::size_t i = 0; i < list->size(); ++i)
          if (!Override((*list)[i], place + "[" + std::to_string(i) + "]", path, local, out)) return false;
      } else if (key == "children") {
        if (!Children(value, place, out.Children)) return false;
      } else {
        return Fail(where, "unknown member \"" + key + "\" of a template instance");
      }
    }
    return true;
  }

  // Gives every id inside object a fresh one (the root the instance's id, when it has one).
  void Renumber(ObjectDescription& object, std::unordered_map<std::int64_t, std::int64_t>& renamed, bool root,
                std::int64_t rootId) {
    // The root takes rootId even if the template gave it no id. Other objects without an id keep 0
    // and use up no number.
    const std::int64_t fresh = root && rootId ? rootId : (object.Id ? nextId_-- : 0);
    // An object that had no id gets no entry, since nothing in the template could refer to it.
    if (object.Id) renamed[object.Id] = fresh;
    object.Id = fresh;
    for (auto& c : object.Components) {
      if (!c.Id) continue;
      renamed[c.Id] = nextId_;
      c.Id = nextId_--;
    }
    for (auto& child : object.Children) Renumber(child, renamed, false, 0);
  }

  // A second walk, separate from Renumber, because a field may refer to an object further down
  // whose new id is known once the first walk is complete.
  static void RenameAll(ObjectDescription& object,
                        const std::unordered_map<std::int64_t, std::int64_t>& renamed) {
    for (auto& c : object.Components)
      for (auto& field : c.Fields) RenameRefs(field.second, renamed);
    for (auto& child : object.Children) RenameAll(child, renamed);
  }

  // One entry of an instance's "overrides": a target named by the template's local id (or a
  // path of ids into the template's own instances), and what changes on it.
  bool Override(const boost::json::value& v, const std::string& where, const std::string& templatePath,
                const std::map<std::vector<std::int64_t>, std::int64_t>& local, ObjectDescription& instance) {
    const auto* o = v.if_object();
    if (!o) return Fail(where, "must be an object");
    // Resolved ahead of the other members, because the kind of target decides which of them are
    // allowed.
    auto target = o->find("target");
    if (target == o->end()) return Fail(where, "needs a \"target\": a local id of the template");
    std::vector<std::int64_t> key;
    // A lone id and a list of one are the same key: 3 and [3] both look up the path {3}.
    if (const auto* id = target->value().if_int64()) {
      key.push_back(*id);
    } else if (const auto* list = target->value().if_array(); list && !list->empty()) {
      for (const auto& id : *list) {
        if (!id.is_int64()) return Fail(where + ".target", "must be a local id or an array of them");
        key.push_back(id.get_int64());
      }
    } else {
      return Fail(where + ".target", "must be a local id or an array of them");
    }
    // local holds just what came from the template, so an override cannot target children that
    // this file adds to the instance. With 3 renamed to -2, the target 3 finds the object or
    // component whose id is now -2.
    auto named = local.find(key);
    Found found = named == local.end() ? Found{} : FindId(instance, named->second);
    if (!found.object && !found.component)
      return Fail(where + ".target",
                  "the template \"" + templatePath + "\" has nothing with the local id " + PathText(key));
    for (const auto& member : *o) {
      const std::string name(member.key());
      const std::string at = where + "." + name;
      const boost::json::value& value = member.value();
      if (name == "target") continue;
      if (found.object && name == "active") {
        if (!value.is_bool()) return Fail(at, "must be true or false");
        found.object->Active = value.get_bool();
      } else if (found.object && name == "children") {
        // These are parsed as objects of this file, so their ids must be unique in it and plain
        // references can name them. Moving them into Children leaves found.object valid, as the
        // object itself stays where it is.
        std::vector<ObjectDescription> added;
        if (!Children(value, at, added)) return false;
        for (auto& child : added) found.object->Children.push_back(std::move(child));
      } else if (found.component && name == "enabled") {
        if (!value.is_bool()) return Fail(at, "must be true or false");
        found.component->Enabled = value.get_bool();
      } else if (found.component && name == "fields") {
        const auto* fields = value.if_object();
        if (!fields) return Fail(at, "must be an object");
        const Reflection::TypeInfo& type = *found.component->Type;
        for (const auto& field : *fields) {
          const std::string fieldName(field.key());
          const std::string fieldAt = at + "." + fieldName;
          // Checked against the registered type, so a wrong name fails the parse with its place.
          if (!type.FindField(fieldName) && !type.FindProperty(fieldName))
            return Fail(fieldAt, "\"" + type.Name() + "\" has no field or property \"" + fieldName + "\"");
          Collect(field.value(), fieldAt);
          auto& list = found.component->Fields;
          // An existing entry keeps its position and has its value replaced whole, with no merging
          // of nested JSON. A name the template did not set goes to the end of the list.
          auto same =
              std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.first == fieldName; });
          if (same != list.end())
            same->second = field.value();
          else
            list.emplace_back(fieldName, field.value());
        }
      } else {
        return Fail(where,
                    "unknown member \"" + name + "\" for " +
                        (found.object ? "an object (active, children)" : "a component (enabled, fields)"));
      }
    }
    return true;
  }

  // Remembers every {"ref": id} inside a field value, checked once all ids are known.
  void Collect(const boost::json::value& v, const std::string& where) {
    if (const auto* a = v.if_array()) {
      for (std::size_t i = 0; i < a->size(); ++i) Collect((*a)[i], where + "[" + std::to_string(i) + "]");
    } else if (const auto* o = v.if_object()) {
      // Other forms, such as {"ref": 3, "x": 1}, count as data and are searched further for
      // references inside them.
      if (o->size() == 1 && o->contains("ref")) {
        const auto& id = o->at("ref");
        if (id.is_int64()) {
          refs_.emplace_back(id.get_int64(), where);
          return;
        }
        if (auto path = RefPath(*o)) {
          refPaths_.emplace_back(std::move(*path), where);
          return;
        }
      }
      for (const auto& member : *o) Collect(member.value(), where + "." + std::string(member.key()));
    }
  }

  bool CheckReferences() {
    for (const auto& [id, where] : refs_) {
      // ids_ holds what this file wrote itself, all from 1 on. A plain reference to something
      // copied in by an instance, or to a negative number, therefore fails; the path form is
      // needed for the former.
      if (!ids_.count(id))
        return Fail(where,
                    "the reference " + std::to_string(id) + " names no object or component of the file");
    }
    for (const auto& [path, where] : refPaths_) {
      // [10] alone is refused even if 10 is an instance; its root is named by the plain {"ref":
      // 10}.
      if (path.size() < 2)
        return Fail(where, "the reference " + PathText(path) + " must name an instance and an id inside it");
      if (!file_->Addresses.count(path))
        return Fail(where,
                    "the reference " + PathText(path) + " names nothing inside an instance of the file");
    }
    return true;
  }

  // Not owned, and may be null when the caller wants no message.
  std::string* error_;
  std::unordered_set<std::int64_t> ids_;
  std::vector<std::pair<std::int64_t, std::string>> refs_;
  std::vector<std::pair<std::vector<std::int64_t>, std::string>> refPaths_;
  ObjectFile* file_ = nullptr;
  // Shared by all instances of one file, so their copies never collide. It starts again at -1 in
  // each Parser, so a template's own negative ids can equal ones used here, which is why Renumber
  // replaces those as well.
  std::int64_t nextId_ = -1; // ids of what instances copy in: below every id a file can give
};

} // namespace

std::optional<ObjectFile> ParseObjectFile(std::string_view text, std::string_view path, std::string* error) {
  // A leading byte-order mark is not JSON but some editors write one.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Kept apart from error, which may be null.
  std::string why;
  auto json = Reflection::ParseJson(text, &why);
  if (!json) {
    if (error) *error = why;
    return std::nullopt;
  }
  ObjectFile file;
  file.Path = std::string(path);
  // Must be in place before Objects runs: Instance looks for cycles in parsing, and Vector takes
  // the file name for its log line from there.
  ParsingScope scope(path);
  Parser parser(error);
  if (!parser.Objects(*json, file)) return std::nullopt;
  return file;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string path,
                                                      std::string* error) {
  auto file = ParseObjectFile(text, path, error);
  if (!file) return nullptr;
  // Root() and Name() read the front of Roots without a test, so a file with no object has to be
  // stopped here. A scene may hold none or several.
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
