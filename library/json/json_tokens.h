#pragma once
// Token kinds of the JSON text reader.

#include <cstdint>
#include <string>

namespace VelPlugin::Data::Json {

// What JsonReader::Read delivers.
enum class JsonToken : std::uint8_t {
  None = 0,
  ObjectStart = 1,
  PropertyName = 2,
  ObjectEnd = 3,
  ArrayStart = 4,
  ArrayEnd = 5,
  Int = 6,
  Long = 7,
  Float = 8,
  Double = 9,
  String = 10,
  Boolean = 11,
  Null = 12,
};

// Grammar symbols. A single structural character is a token of its own character code,
// always below these values.
enum class ParserToken : int {
  None = 65536,
  Number,
  True,
  False,
  Null,
  CharSeq,
  Char,
  Text,
  Object,
  ObjectPrime,
  Pair,
  PairRest,
  Array,
  ArrayPrime,
  Value,
  ValueRest,
  String,
  End,
  Epsilon,
};

// The symbol's name ("Number", "CharSeq", ...), or the decimal code of a character token.
std::string ParserTokenName(int token);

} // namespace VelPlugin::Data::Json
