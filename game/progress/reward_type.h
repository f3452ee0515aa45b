#pragma once
// The kind of a catalogue item or prize. Stored as a 32-bit integer.

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace GameClient {

enum class RewardType : std::int32_t {
  Coin = 0,
  Skin = 1, // background skin
  Car = 2,  // car model
  Park = 3, // parking-spot style
  Line = 4, // no item of this kind exists
};
BOOST_DESCRIBE_ENUM(RewardType, Coin, Skin, Car, Park, Line)

} // namespace GameClient
