#pragma once
// Files and folders. Nothing here throws: failures return nullopt / false and log an error
// that names the path and the reason.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

using Bytes = std::vector<std::uint8_t>;

namespace Files {

// Whether a file or folder exists at path (a dangling link counts as absent).
bool Exists(const std::string& path);
bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);

// The whole content of a regular file.
std::optional<Bytes> ReadAllBytes(const std::string& path);
std::optional<std::string> ReadAllText(const std::string& path);

// Replaces the file whole and atomically: a reader sees the old content or the new, never a
// mix, even after a crash or power loss (temp file beside it, fsync, rename, folder fsync).
// The folder must exist. mode is the new file's permission bits before the umask.
bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> data, unsigned mode = 0666);
bool WriteAllText(const std::string& path, std::string_view text, unsigned mode = 0666);

// Removes a file (or an empty folder). True when nothing is left at path, absent included.
bool Delete(const std::string& path);
// Removes a folder with everything under it. True when nothing is left at path.
bool DeleteDirectory(const std::string& path);
// Creates the folder and any missing parents. True when it exists afterwards.
bool CreateDirectory(const std::string& path);
// Names of the entries of a folder (not "." or ".."), sorted bytewise.
std::optional<std::vector<std::string>> List(const std::string& path);

} // namespace Files
} // namespace Engine
