/*
 * Reads, writes, lists and removes files and folders, reporting failures as false or nullopt
 * together with a log line; the three existence queries just answer false. Both write functions
 * end in AtomicWrite, which fills a temp file beside the target, syncs it and renames it into
 * place, so a reader finds either the old content or the complete new one. The only shared state
 * is the atomic counter that keeps temp names apart.
 */
#include "platform/storage/files.h"

#include "platform/core/log.h"
#include "platform/storage/atomic_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::Files {

namespace fs = std::filesystem;

namespace {

void LogFailure(std::string_view what, const std::string& path, const std::error_code& error) {
  std::string line;
  line.reserve(what.size() + path.size() + 64);
  line += what;
  line += " \"";
  line += path;
  line += "\": ";
  line += error.message();
  Log::Error(line);
}

// The error number is taken by value at the call, before building the message can change errno.
void LogFailure(std::string_view what, const std::string& path, int error) {
  LogFailure(what, path, std::error_code(error, std::generic_category()));
}

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// A single write may accept only part of the data: if 4096 of 10000 bytes are taken, the loop goes
// on with the remaining 5904. On false, errno holds the reason and must be read before another
// call overwrites it. Empty data succeeds without writing.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL); the
// content is in place by then, so that is not a failure.
void SyncFolder(const std::string& folder) {
  int fd = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened, so a folder that cannot be opened is passed over and the
  // write still counts as done.
  if (fd < 0) return;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    LogFailure("Could not sync the folder", folder, errno);
  }
  ::close(fd);
}

std::atomic<unsigned> tempCounter{0};

} // namespace

namespace Detail {

int AtomicWrite(const std::string& path, std::span<const std::uint8_t> data, unsigned mode) {
  if (path.empty() || path.back() == '/') return EINVAL;
  // Unique per process and call, so two writers never share a temp file.
  std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(tempCounter++);
  // The temp file sits in the target's folder because rename cannot cross file systems. O_EXCL
  // refuses a leftover of the same name instead of writing into it. The finished file has this
  // mode, less the umask, and not the permissions of the file it replaces.
  int fd = OpenRetry(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return errno;
  int error = 0;
  if (!WriteFully(fd, data.data(), data.size())) error = errno;
  // The content must reach the disk before the rename; otherwise a crash could leave the final
  // name on an incomplete file. Each step runs or reports only while error is 0, so the first
  // failure is the one returned.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  SyncFolder(ParentOf(path));
  return 0;
}

} // namespace Detail

// The error_code overloads keep the queries from throwing on a file system error, such as a folder
// that may not be searched; the answer is then false.
bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::optional<Bytes> ReadAllBytes(const std::string& path) {
  // Non-blocking open so that a FIFO in place of the file cannot hang the caller.
  int fd = OpenRetry(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    LogFailure("Could not open the file", path, errno);
    return std::nullopt;
  }
  struct stat info {};
  int error = 0;
  // Checking the open descriptor rather than the path ensures that the file examined is the one
  // read below.
  if (::fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  else if (!S_ISREG(info.st_mode))
    error = EINVAL;
  if (error != 0) {
    ::close(fd);
    LogFailure("Could not read the file", path, error);
    return std::nullopt;
  }
  Bytes data;
  // The size is only a hint for the allocation. The loop reads until end of file, so a file that
  // grows or shrinks meanwhile is still handled.
  data.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      error = errno;
      ::close(fd);
      LogFailure("Could not read the file", path, error);
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(fd);
  return data;
}

std::optional<std::string> ReadAllText(const std::string& path) {
  std::optional<Bytes> data = ReadAllBytes(path);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> data, unsigned mode) {
  int error = Detail::AtomicWrite(path, data, mode);
  if (error != 0) {
    LogFailure("Could not write the file", path, error);
    return false;
  }
  return true;
}

bool WriteAllText(const std::string& path, std::string_view text, unsigned mode) {
  return WriteAllBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, mode);
}

namespace {

// True when nothing is left at path; an absent path is no failure.
template <class Remove> bool RemoveLogged(const std::string& path, std::string_view what, Remove remove) {
  std::error_code ec;
  remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    LogFailure(what, path, ec);
    return false;
  }
  return true;
}

} // namespace

bool Delete(const std::string& path) {
  return RemoveLogged(path, "Could not delete",
                      [](const std::string& p, std::error_code& ec) { fs::remove(p, ec); });
}

// Removes the whole tree. A symbolic link is removed itself, and its target is left alone.
bool DeleteDirectory(const std::string& path) {
  return RemoveLogged(path, "Could not delete the folder",
                      [](const std::string& p, std::error_code& ec) { fs::remove_all(p, ec); });
}

bool CreateDirectory(const std::string& path) {
  std::error_code ec;
  if (path.empty()) {
    LogFailure("Could not create the folder", path, EINVAL);
    return false;
  }
  fs::create_directories(path, ec);
  // A folder that already exists counts as success; the second test catches a path occupied by
  // something else.
  if (ec || !fs::is_directory(path, ec)) {
    LogFailure("Could not create the folder", path,
               ec ? ec : std::make_error_code(std::errc::not_a_directory));
    return false;
  }
  return true;
}

std::optional<std::vector<std::string>> List(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec), end;
  if (ec) {
    LogFailure("Could not list the folder", path, ec);
    return std::nullopt;
  }
  std::vector<std::string> names;
  // On an error increment turns the iterator into the end iterator, so the loop stops and the
  // check below discards the partial list.
  for (; it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) {
    LogFailure("Could not list the folder", path, ec);
    return std::nullopt;
  }
  // Directory order is unspecified, so sorting gives callers a repeatable result. The comparison
  // is by bytes, which puts "B" before "a".
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace Engine::Files
