/*
 * Reads the time in Unix seconds from a replaceable clock and writes such a time as a UTC date.
 * FormatTime splits the instant into a day and a time of day, then walks the pattern once,
 * swapping each known letter group for a zero-padded number.
 */
#include "screens/launcher/time_util.h"

#include <chrono>

namespace {

// Pads the digits and not the sign: 7 at width 2 gives "07" and -5 at width 4 gives "-0005". A
// longer value is not cut.
void AppendPadded(std::string& out, long long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

} // namespace

std::int64_t TimeUtil::Timestamp() {
  if (Clock) return Clock();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string TimeUtil::FormatTime(std::int64_t timestamp, std::optional<std::string_view> format) {
  using namespace std::chrono;
  const std::string_view pattern = format ? *format : std::string_view("yyyy-MM-dd HH:mm:ss");
  const sys_seconds instant{seconds(timestamp)};
  // floor rounds towards the past, so timestamp -1 gives 1969-12-31 with 23:59:59 left over and
  // not a negative time.
  const sys_days day = floor<days>(instant);
  const year_month_day date(day);
  const hh_mm_ss<seconds> time(instant - day);

  struct Field {
    std::string_view letters;
    long long value;
  };
  const Field fields[] = {
      {"yyyy", static_cast<int>(date.year())},
      {"MM", static_cast<unsigned>(date.month())},
      {"dd", static_cast<unsigned>(date.day())},
      {"HH", time.hours().count()},
      {"mm", time.minutes().count()},
      {"ss", time.seconds().count()},
  };
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    bool matched = false;
    for (const Field& f : fields) {
      if (pattern.substr(i, f.letters.size()) == f.letters) {
        AppendPadded(out, f.value, static_cast<int>(f.letters.size()));
        i += f.letters.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += pattern[i++];
  }
  return out;
}
