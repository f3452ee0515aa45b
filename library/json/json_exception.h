#pragma once
// Errors of the JSON library. Everything in it that fails throws a JsonException or a subclass;
// OptParse and the Get.../Opt... accessors never throw.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace VelPlugin::Data::Json {

class JToken;
class JArray;

class JsonException : public std::runtime_error {
public:
  JsonException(); // "Error in the application."
  explicit JsonException(std::string message);
  JsonException(std::string message, std::exception_ptr inner);

  // "Invalid character '{0}' in input string"; the end of the text shows as U+FFFF, a NUL as the
  // six characters \u0000.
  static JsonException InvalidCharacter(char32_t c, std::exception_ptr inner = nullptr);
  // "Invalid token '{0}' in input string"; {0} is ParserTokenName(token).
  static JsonException InvalidToken(int token, std::exception_ptr inner = nullptr);

  const std::exception_ptr& InnerException() const { return inner_; }

private:
  std::exception_ptr inner_;
};

class JInvalidTypeException : public JsonException {
public:
  explicit JInvalidTypeException(std::string message);
  // "Try to do {0}() on {1} token! (name=\"{2}\")"
  JInvalidTypeException(const JToken& node, std::string_view operation);
  // "Can not cast from {0} to {1}!"
  static JInvalidTypeException CastFailure(std::string_view fromType, std::string_view toType);
};

class JIndexOutOfRangeException : public JsonException {
public:
  explicit JIndexOutOfRangeException(std::string message);
  // "Index {0} out of array range! (count={1},name=\"{2}\")"
  JIndexOutOfRangeException(const JArray& array, int index);
};

} // namespace VelPlugin::Data::Json
