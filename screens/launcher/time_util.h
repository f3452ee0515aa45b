#pragma once
// Wall-clock helpers of the launcher: the current Unix time, and an instant written as a date.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TimeUtil {
public:
  // The current time in Unix seconds (from Clock).
  static std::int64_t Timestamp();
  // The instant timestamp (Unix seconds) at UTC offset zero written with format, or with
  // "yyyy-MM-dd HH:mm:ss" when there is none. The pattern letters are yyyy, MM, dd, HH, mm and ss;
  // every other character is copied.
  static std::string FormatTime(std::int64_t timestamp,
                                std::optional<std::string_view> format = std::nullopt);

  // Where Timestamp reads the time: the system clock unless replaced (tests step it by hand).
  static inline std::function<std::int64_t()> Clock;
};
