#pragma once
// Car enumerations shared by cars, spots and the level manager. Stored as 32-bit integers; scene
// data may use either the numbers or the names.

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string_view>

namespace Game::Car {

enum class CarState : std::int32_t {
  Init = 0,    // waiting at its start
  Ready = 1,   // about to launch
  Moving = 2,  // driving its route
  Stopped = 3, // route driven to its end, not on its spot
  Crash = 4,
  End = 5, // parked; for a forklift also: route finished
};
BOOST_DESCRIBE_ENUM(CarState, Init, Ready, Moving, Stopped, Crash, End)

enum class CarType : std::int32_t { Normal = 0, Forklift = 1 };
BOOST_DESCRIBE_ENUM(CarType, Normal, Forklift)

// 0 means that no colour was assigned. "Bule" is the stored spelling.
enum class CarColor : std::int32_t { None = 0, Red = 1, Bule = 2, Green = 3, Yellow = 4, Fork = 5 };
BOOST_DESCRIBE_ENUM(CarColor, None, Red, Bule, Green, Yellow, Fork)

// "R", "B", "G", "Y"; "" for Fork and for any other value.
constexpr std::string_view ColorLetter(CarColor color) {
  switch (color) {
  case CarColor::Red: return "R";
  case CarColor::Bule: return "B";
  case CarColor::Green: return "G";
  case CarColor::Yellow: return "Y";
  default: return "";
  }
}

} // namespace Game::Car
