#pragma once
// Records registered for the mapper tests.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/reflection/reflect.h"

namespace MapperTest {

enum class Color { Red, Green, Blue };
BOOST_DESCRIBE_ENUM(Color, Red, Green, Blue)
enum class Offset : std::int64_t { Minus = -1, Plus = 1 };
enum class Mask : std::uint64_t { High = 0x8000000000000000ull };

struct Inner {
  int x = 0;
  std::string tag;
  BOOST_DESCRIBE_CLASS(Inner, (), (x, tag), (), ())
};
PARKLINE_REFLECT_DECLARE(Inner);

struct Outer {
  int id = 0;
  float ratio = 0;
  double precise = 0;
  std::string name;
  bool flag = false;
  std::vector<Inner> inners;
  std::map<int, std::string> names;
  std::map<Color, int> counts;
  std::optional<int> limit;
  std::optional<std::string> note;
  Color color = Color::Red;
  Offset offset = Offset::Plus;
  std::array<int, 3> triple{};
  std::uint64_t big = 0;
  std::int64_t wide = 0;
  std::uint8_t small = 0;
  std::vector<std::vector<int>> grid;
  BOOST_DESCRIBE_CLASS(Outer, (),
                       (id, ratio, precise, name, flag, inners, names, counts, limit, note, color, offset,
                        triple, big, wide, small, grid),
                       (), ())
};
PARKLINE_REFLECT_DECLARE(Outer);

// One member per scalar kind, for the table of accepted JSON values.
struct Scalars {
  int i = 0;
  std::int64_t l = 0;
  std::uint32_t u = 0;
  std::uint64_t ul = 0;
  float f = 0;
  double d = 0;
  std::uint8_t b = 0;
  std::int16_t s16 = 0;
  bool flag = false;
  std::string s;
  Color e = Color::Red;
  std::vector<int> list;
  BOOST_DESCRIBE_CLASS(Scalars, (), (i, l, u, ul, f, d, b, s16, flag, s, e, list), (), ())
};
PARKLINE_REFLECT_DECLARE(Scalars);

// A field and a registered property; a hand-registered field and a property marked ignored; a
// read-only property.
struct Members {
  int a = 1;
  std::string b = "hi";
  int secret = 7;
  int cache = 3;
  int Twice() const { return a * 2; }
  BOOST_DESCRIBE_CLASS(Members, (), (a), (), ())
};
PARKLINE_REFLECT_DECLARE(Members);

struct Base {
  int baseField = 1;
  BOOST_DESCRIBE_CLASS(Base, (), (baseField), (), ())
};
PARKLINE_REFLECT_DECLARE(Base);

struct Derived : Base {
  int own = 2;
  BOOST_DESCRIBE_CLASS(Derived, (Base), (own), (), ())
};
PARKLINE_REFLECT_DECLARE(Derived);

struct Nest {
  std::vector<Nest> items;
  BOOST_DESCRIBE_CLASS(Nest, (), (items), (), ())
};
PARKLINE_REFLECT_DECLARE(Nest);

// Converts implicitly from an integer.
struct Meters {
  int value = 0;
  Meters() = default;
  Meters(int v) : value(v) {}
  BOOST_DESCRIBE_CLASS(Meters, (), (value), (), ())
};
PARKLINE_REFLECT_DECLARE(Meters);

// Written and read as "major.minor" by custom converters in the tests.
struct Version {
  int major = 0;
  int minor = 0;
  BOOST_DESCRIBE_CLASS(Version, (), (major, minor), (), ())
};
PARKLINE_REFLECT_DECLARE(Version);

struct Holder {
  Meters length;
  Version version;
  std::uint8_t level = 0;
  int plain = 0;
  BOOST_DESCRIBE_CLASS(Holder, (), (length, version, level, plain), (), ())
};
PARKLINE_REFLECT_DECLARE(Holder);

struct Dictionaries {
  std::map<std::string, int> byName;
  std::unordered_map<std::int64_t, bool> byNumber;
  std::map<std::uint8_t, int> bySmall;
  std::map<Color, std::string> byColor;
  BOOST_DESCRIBE_CLASS(Dictionaries, (), (byName, byNumber, bySmall, byColor), (), ())
};
PARKLINE_REFLECT_DECLARE(Dictionaries);

void RegisterTypes();

} // namespace MapperTest
