/*
 * Turns the argument list into an Options value in one pass, or into an error text and no value.
 * An option with a value looks at the argument after it and skips that one once it has been
 * accepted. Ranges are checked where the values are read, while a clash between options is checked
 * after the loop.
 */
#include "apps/parkline/options.h"

#include <charconv>

namespace Parkline {

namespace {

// Accepts the text only when the number fills it: "12" passes, "12x" and an empty text fail, and
// so does a value too large for T. A minus sign is refused for unsigned types.
template <class T> bool Number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

} // namespace

const char* Usage() {
  return "usage: parkline [--level N] [--autoplay] [--wins N] [--headless [FRAMES]] [--screenshot FILE] "
         "[--stats] [--size WxH]\n"
         "  --level N          save level N as the level to play, then start (default: the saved level)\n"
         "  --autoplay         draw each level's stored solution by simulated touches, through the screens\n"
         "  --headless [N]     run without a window for N frames (default: until every level was won\n"
         "                     once); implies --autoplay\n"
         "  --screenshot FILE  write one frame to a PNG and exit: the first playable level, or with "
         "--autoplay\n"
         "                     the level after the first win\n"
         "  --stats            print frames per second and CPU milliseconds per frame\n"
         "  --size WxH         window size (default 540x960)\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasNext = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later still gives an error instead of the
      // help.
      o.help = true;
    } else if (a == "--level") {
      if (!hasNext || !Number(args[i + 1], o.level) || o.level < 1) {
        error = "--level needs a level number from 1";
        return std::nullopt;
      }
      ++i;
    } else if (a == "--headless") {
      o.headless = true;
      o.autoplay = true;
      std::uint64_t frames = 0;
      // The count is optional: in "--headless 600" the 600 is taken, while in "--headless --stats"
      // the next argument is left for the following pass.
      if (hasNext && Number(args[i + 1], frames)) {
        o.frames = frames;
        ++i;
      }
    } else if (a == "--screenshot") {
      if (!hasNext || args[i + 1].empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      o.screenshot = args[++i];
    } else if (a == "--autoplay" || a == "--autoplay-solution") {
      o.autoplay = true;
    } else if (a == "--wins") {
      if (!hasNext || !Number(args[i + 1], o.wins) || o.wins < 1) {
        error = "--wins needs a number of wins from 1";
        return std::nullopt;
      }
      o.autoplay = true;
      ++i;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--size") {
      const std::string s = hasNext ? args[i + 1] : "";
      const auto x = s.find('x');
      // For "800x600" x is 3, giving 800 and 600; "800x600x2" fails because its second half,
      // "600x2", is not a plain number.
      if (x == std::string::npos || !Number(s.substr(0, x), o.width) || !Number(s.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
        error = "--size needs WIDTHxHEIGHT, each 64 to 8192";
        return std::nullopt;
      }
      ++i;
    } else {
      error = "unknown argument \"" + a + "\"";
      return std::nullopt;
    }
  }
  // Tested only here so that the two options clash in either order.
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs the window; it cannot be combined with --headless";
    return std::nullopt;
  }
  return o;
}

} // namespace Parkline
