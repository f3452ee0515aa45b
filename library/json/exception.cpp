#include "library/json/json_exception.h"
#include "library/json/json_node.h"
#include "library/json/json_tokens.h"

#include "platform/core/utf8.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace VelPlugin::Data::Json {

std::string ParserTokenName(int token) {
  static constexpr const char* kNames[] = {"None",      "Number",   "True",  "False",      "Null",
                                           "CharSeq",   "Char",     "Text",  "Object",     "ObjectPrime",
                                           "Pair",      "PairRest", "Array", "ArrayPrime", "Value",
                                           "ValueRest", "String",   "End",   "Epsilon"};
  const int base = static_cast<int>(ParserToken::None);
  if (token >= base && token <= static_cast<int>(ParserToken::Epsilon)) return kNames[token - base];
  return std::to_string(token);
}

JsonException::JsonException() : std::runtime_error("Error in the application.") {}
JsonException::JsonException(std::string message) : std::runtime_error(message) {}
JsonException::JsonException(std::string message, std::exception_ptr inner)
    : std::runtime_error(message), inner_(std::move(inner)) {}

JsonException JsonException::InvalidCharacter(char32_t c, std::exception_ptr inner) {
  std::string message = "Invalid character '";
  // A NUL would end the message wherever it is read as a C string, and shows as nothing anyway.
  if (c == 0)
    message += "\\u0000";
  else
    Engine::Utf8::Append(message, c);
  message += "' in input string";
  return JsonException(std::move(message), std::move(inner));
}

JsonException JsonException::InvalidToken(int token, std::exception_ptr inner) {
  return JsonException("Invalid token '" + ParserTokenName(token) + "' in input string", std::move(inner));
}

JInvalidTypeException::JInvalidTypeException(std::string message) : JsonException(std::move(message)) {}

JInvalidTypeException::JInvalidTypeException(const JToken& node, std::string_view operation)
    : JsonException("Try to do " + std::string(operation) + "() on " + std::string(JTypeName(node.Type())) +
                    " token! (name=\"" + std::string(node.Name()) + "\")") {}

JInvalidTypeException JInvalidTypeException::CastFailure(std::string_view fromType, std::string_view toType) {
  return JInvalidTypeException("Can not cast from " + std::string(fromType) + " to " + std::string(toType) +
                               "!");
}

JIndexOutOfRangeException::JIndexOutOfRangeException(std::string message)
    : JsonException(std::move(message)) {}

JIndexOutOfRangeException::JIndexOutOfRangeException(const JArray& array, int index)
    : JsonException("Index " + std::to_string(index) + " out of array range! (count=" +
                    std::to_string(array.Count()) + ",name=\"" + std::string(array.Name()) + "\")") {}

std::string_view JTypeName(JType type) {
  switch (type) {
  case JType::None: return "None";
  case JType::Null: return "Null";
  case JType::Bool: return "Bool";
  case JType::Number: return "Number";
  case JType::String: return "String";
  case JType::Object: return "Object";
  case JType::Array: return "Array";
  }
  return "None";
}

namespace Detail {
std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  const std::string_view name = status == 0 && demangled ? demangled.get() : type.name();
  // Namespaces and nested types are joined by '.'; the library's inline ABI namespace is no part
  // of a type's name.
  constexpr std::string_view kAbi = "__cxx11::";
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, kAbi.size(), kAbi) == 0) {
      i += kAbi.size();
    } else if (name.compare(i, 2, "::") == 0) {
      out.push_back('.');
      i += 2;
    } else {
      out.push_back(name[i++]);
    }
  }
  return out;
}
} // namespace Detail

} // namespace VelPlugin::Data::Json
