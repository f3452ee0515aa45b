#pragma once
// Opens a web address in the system's browser. Only http and https addresses are passed on, and
// never through a shell: the desktop build spawns xdg-open with the address as its one argument.
// Tests replace the opener to see what would be opened. Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace Engine::Device {

// True when the address was handed to the opener; false (logged, without the address) for an
// address that is not http(s) with a host, or when the opener failed.
bool OpenURL(std::string_view url);

// Replaces the opener (empty: back to xdg-open). The opener gets only checked http(s) addresses.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

} // namespace Engine::Device
