#pragma once
// A fresh folder under the system temp folder, removed with everything in it when this goes.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Engine::Testing {

class TempFolder {
public:
  // Throws when no folder can be made (the test then fails with the reason).
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parkline-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

} // namespace Engine::Testing
