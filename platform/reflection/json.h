#pragma once
// Boost.JSON values to and from reflected members.
//
// JSON maps onto variants as: null, true/false, integers (int64, or uint64 above its range),
// other numbers (double), strings, arrays (lists) and objects (maps, members in file order),
// with two special objects: {"asset": "Prefabs/Cars/Car1R"} is a resource by path, and
// {"ref": 3} refers to the object or component with local id 3 of the same file (resolved by
// the caller's resolver; without one it is an error). The target member's type then decides:
// [1, 2, 3] or {"x": 1, "y": 2, "z": 3} for a Vector3, "Ready" or 1 for an enum, and so on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "platform/reflection/registry.h"
#include "platform/reflection/variant.h"

namespace Engine::Reflection {

// Gives the variant that local id stands for (an object or component ref); nullopt when the id
// names nothing.
using JsonRefResolver = std::function<std::optional<Variant>(std::int64_t id)>;

// nullopt, with the reason in error, for a reference that does not resolve.
std::optional<Variant> FromJson(const boost::json::value& json, std::string* error = nullptr,
                                const JsonRefResolver* refs = nullptr);

// SetMember from a JSON value; false (logged) when it does not convert.
bool SetMember(Instance instance, std::string_view name, const boost::json::value& json);

// Most levels of arrays and objects inside each other that ParseJson accepts.
inline constexpr int MaxJsonDepth = 256;

// Parses JSON text with comments and trailing commas allowed. nullopt on malformed text (or text
// nested deeper than MaxJsonDepth), with "line L, column C: reason" in error.
std::optional<boost::json::value> ParseJson(std::string_view text, std::string* error = nullptr);

} // namespace Engine::Reflection
