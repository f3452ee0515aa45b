/*
 * Turns a parsed JSON tree into a Variant by recursive descent, and text into such a tree.
 * ParseJson comes first for text and caps the nesting, which also bounds the recursion in
 * FromJson. The first failure anywhere in a tree abandons the whole conversion, so callers never
 * get a partly built list or map. SetMember joins the conversion to the registry's own SetMember,
 * where the member's type decides what the value becomes.
 */
#include "platform/reflection/json.h"

#include <boost/json/parse_options.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/stream_parser.hpp>

#include "platform/core/log.h"

namespace Engine::Reflection {

namespace {

// The id of a {"ref": id} object, when json is one.
std::optional<std::int64_t> RefId(const boost::json::object& o) {
  // An object with further members beside "ref" is ordinary data, so {"ref": 3, "x": 1} becomes a
  // map.
  if (o.size() != 1) return std::nullopt;
  auto it = o.find("ref");
  if (it == o.end()) return std::nullopt;
  if (const auto* i = it->value().if_int64()) return *i;
  // A value built in code may hold a small number as uint64; above INT64_MAX the cast could not
  // keep the id.
  if (const auto* u = it->value().if_uint64(); u && *u <= static_cast<std::uint64_t>(INT64_MAX))
    return static_cast<std::int64_t>(*u);
  return std::nullopt;
}

// Null when "asset" holds something other than a string; unlike a bad "ref", such an object is
// then read as a plain map.
const boost::json::string* AssetPath(const boost::json::object& o) {
  if (o.size() != 1) return nullptr;
  auto it = o.find("asset");
  return it == o.end() ? nullptr : it->value().if_string();
}

} // namespace

std::optional<Variant> FromJson(const boost::json::value& json, std::string* error,
                                const JsonRefResolver* refs) {
  switch (json.kind()) {
  case boost::json::kind::null: return Variant();
  case boost::json::kind::bool_: return Variant(json.get_bool());
  case boost::json::kind::int64: return Variant(json.get_int64());
  case boost::json::kind::uint64: return Variant(json.get_uint64());
  case boost::json::kind::double_: return Variant(json.get_double());
  case boost::json::kind::string: return Variant(std::string(json.get_string()));
  case boost::json::kind::array: {
    VariantList list;
    list.reserve(json.get_array().size());
    for (const auto& item : json.get_array()) {
      auto v = FromJson(item, error, refs);
      if (!v) return std::nullopt;
      list.push_back(std::move(*v));
    }
    return Variant(std::move(list));
  }
  case boost::json::kind::object: {
    const auto& o = json.get_object();
    if (auto id = RefId(o)) {
      // An empty std::function counts as no resolver, since calling it would throw.
      if (!refs || !*refs) {
        if (error) *error = "reference {\"ref\": " + std::to_string(*id) + "} outside a scene or template";
        return std::nullopt;
      }
      auto v = (*refs)(*id);
      if (!v && error)
        *error = "reference {\"ref\": " + std::to_string(*id) + "} names no object or component";
      return v;
    }
    // Reached when RefId refused the value, as for {"ref": "3"} or {"ref": 1.5}; without this
    // check it would pass as a map.
    if (o.size() == 1 && o.contains("ref")) {
      if (error) *error = "reference " + boost::json::serialize(o) + " must name a local id (a whole number)";
      return std::nullopt;
    }
    // Only the path is stored here; nothing is loaded during conversion.
    if (const auto* path = AssetPath(o)) return Variant(AssetValue{std::string(*path), nullptr, nullptr});
    VariantMap map;
    map.reserve(o.size());
    for (const auto& member : o) {
      auto v = FromJson(member.value(), error, refs);
      if (!v) return std::nullopt;
      map.emplace_back(std::string(member.key()), std::move(*v));
    }
    return Variant(std::move(map));
  }
  }
  return Variant();
}

bool SetMember(Instance instance, std::string_view name, const boost::json::value& json) {
  std::string error;
  // No resolver is passed, so a {"ref": id} anywhere in the value makes the call fail.
  auto v = FromJson(json, &error);
  if (!v) {
    Log::Error("Reflection: cannot set " + (instance.Type ? instance.Type->Name() : std::string("?")) + "." +
               std::string(name) + ": " + error);
    return false;
  }
  return SetMember(instance, name, *v);
}

std::optional<boost::json::value> ParseJson(std::string_view text, std::string* error) {
  boost::json::parse_options options;
  options.allow_comments = true;
  options.allow_trailing_commas = true;
  // Deep enough for any real hierarchy (each level of children takes two), shallow enough for the
  // recursive readers after the parser.
  options.max_depth = MaxJsonDepth;
  boost::json::stream_parser parser({}, options);
  boost::system::error_code ec;
  std::size_t used = parser.write(text.data(), text.size(), ec);
  // After write, a top-level number such as 12 could still go on; finish tells the parser that the
  // text has ended.
  if (!ec) parser.finish(ec);
  if (!ec && !parser.done()) ec = boost::json::error::incomplete;
  if (ec) {
    if (error) {
      std::size_t line = 1, column = 1;
      for (std::size_t i = 0; i < used && i < text.size(); ++i) {
        if (text[i] == '\n') {
          ++line;
          column = 1;
        } else {
          ++column;
        }
      }
      *error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + ec.message();
    }
    return std::nullopt;
  }
  return parser.release();
}

} // namespace Engine::Reflection
