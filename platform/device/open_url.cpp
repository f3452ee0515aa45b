#include "platform/device/open_url.h"

#include "platform/core/log.h"

#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Engine::Device {

namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsBrowsable(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (StartsWithNoCase(url, scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      if (rest.empty() || rest.front() == '/') return false;
      // Control characters and spaces never belong in an address handed to another program.
      for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
      return true;
    }
  return false;
}

bool SpawnXdgOpen(const std::string& url) {
  pid_t pid = 0;
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the address on and exits; reap it off the main thread so neither a slow
  // opener nor a zombie is left behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

} // namespace

bool OpenURL(std::string_view url) {
  if (!IsBrowsable(url)) {
    Log::Warning("OpenURL: refused an address that is not http or https");
    return false;
  }
  const std::string text(url);
  const bool opened = Opener() ? Opener()(text) : SpawnXdgOpen(text);
  if (!opened) Log::Warning("OpenURL: the address could not be opened");
  return opened;
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

} // namespace Engine::Device
