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
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
} // namespace Detail

} // namespace VelPlugin::Data::Json
