/*
 * Packs named byte blocks into one archive, reads such a file from disk and hands its entries out
 * as raw bytes or decoded assets. The layout is a 20-byte header, an entry table and then the
 * data, with numbers in little-endian order. ReadArchiveFile checks just the header and the sizes;
 * Open verifies the table, names, bounds and checksums before it marks the archive open. Later
 * lookups walk the entries in table order and rely on those checks. Close clears the open flag,
 * after which lookups come back empty.
 */
#include "library/resources/asset_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include "library/resources/asset_types.h"
#include "platform/assets/assets.h"

namespace VelPlugin::Update {

namespace {

constexpr std::uint8_t kMagic[4] = {'P', 'K', 'A', 'R'};
// Magic 4, version 2, flags 2, entry count 4, table size 4 and table checksum 4 make 20; the
// subspan offsets used by the readers below depend on this order.
constexpr std::size_t kHeaderSize = 20;
// Name length, a name of one byte, offset, size and checksum: 23 bytes.
constexpr std::size_t kMinEntrySize = 2 + 1 + 8 + 8 + 4;
constexpr std::size_t kMaxNameLength = 1024;

std::uint32_t Crc32(std::span<const std::uint8_t> data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt per call.
  std::size_t done = 0;
  while (done < data.size()) {
    std::size_t chunk = std::min<std::size_t>(data.size() - done, std::numeric_limits<uInt>::max());
    crc = crc32(crc, data.data() + done, uInt(chunk));
    done += chunk;
  }
  return std::uint32_t(crc);
}

// Low byte first: Put(out, 0x1234, 2) appends 0x34, 0x12. Higher bits that do not fit are cut off
// silently, so callers have to keep the value in range.
void Put(Engine::Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Little-endian reads that never pass the end.
class Reader {
public:
  Reader(std::span<const std::uint8_t> data) : data_(data) {}
  bool Read(std::uint64_t& value, int bytes) {
    // pos_ never exceeds the size, so the subtraction cannot wrap. On failure neither pos_ nor
    // value changes.
    if (data_.size() - pos_ < std::size_t(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(data_[pos_ + std::size_t(i)]) << (8 * i);
    pos_ += std::size_t(bytes);
    return true;
  }
  bool ReadText(std::string& text, std::size_t length) {
    if (data_.size() - pos_ < length) return false;
    text.assign(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    return true;
  }
  std::size_t Position() const { return pos_; }

private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

std::string_view LastPart(std::string_view name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Whether the entry is called name with that extension: its whole name or its last part.
bool Matches(std::string_view entryName, std::string_view name, std::string_view extension) {
  if (!EndsWith(entryName, extension)) return false;
  // With extension ".png" the entry "UI/icon.png" answers to "UI/icon" and to "icon", but not to
  // "icon.png".
  std::string_view stem = entryName.substr(0, entryName.size() - extension.size());
  return stem == name || LastPart(stem) == name;
}

} // namespace

// The same rules as a resource path, with a cap on the length the table can hold.
bool IsValidEntryName(std::string_view name) {
  return name.size() <= kMaxNameLength && Engine::Assets::IsValidPath(name);
}

std::optional<Engine::Bytes> PackArchive(const std::vector<ArchiveEntry>& entries, std::string* error) {
  std::set<std::string_view> names;
  Engine::Bytes table;
  // Offsets count from the start of the data area, not of the file: entries of 10 and 5 bytes get
  // offsets 0 and 10.
  std::uint64_t offset = 0;
  for (const ArchiveEntry& entry : entries) {
    if (!IsValidEntryName(entry.Name)) {
      Fail(error, "the entry name \"" + entry.Name + "\" is not a valid name");
      return std::nullopt;
    }
    if (!names.insert(entry.Name).second) {
      Fail(error, "the entry name \"" + entry.Name + "\" is used twice");
      return std::nullopt;
    }
    Put(table, entry.Name.size(), 2);
    table.insert(table.end(), entry.Name.begin(), entry.Name.end());
    Put(table, offset, 8);
    Put(table, entry.Data.size(), 8);
    Put(table, Crc32(entry.Data), 4);
    offset += entry.Data.size();
  }
  // The table size has a 4-byte field. Passing this test also bounds the entry count, since each
  // entry takes more than one byte of table.
  if (table.size() > std::numeric_limits<std::uint32_t>::max()) {
    Fail(error, "too many entries");
    return std::nullopt;
  }
  Engine::Bytes out(std::begin(kMagic), std::end(kMagic));
  Put(out, ArchiveVersion, 2);
  Put(out, 0, 2); // flags
  Put(out, entries.size(), 4);
  Put(out, table.size(), 4);
  Put(out, Crc32(table), 4);
  out.insert(out.end(), table.begin(), table.end());
  // The data has to follow in the same order as the loop above, because the offsets were summed in
  // that order.
  for (const ArchiveEntry& entry : entries) out.insert(out.end(), entry.Data.begin(), entry.Data.end());
  return out;
}

bool IsArchiveHeader(std::span<const std::uint8_t> first, std::string* error) {
  // Asks for the full 20 bytes although only 8 are looked at here, so callers may read the
  // remaining header fields without testing each Read.
  if (first.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), first.begin()))
    return Fail(error, "it does not start with an archive header");
  Reader header(first.subspan(4, 4));
  std::uint64_t version = 0, flags = 0;
  header.Read(version, 2);
  header.Read(flags, 2);
  if (version != ArchiveVersion)
    return Fail(error, "version " + std::to_string(version) + " is not supported");
  if (flags != 0) return Fail(error, "unknown flags");
  return true;
}

// Reads the header before the rest, so a large file of another kind is turned down after 20 bytes.
// Checksums and entries are left to AssetArchive::Open.
std::optional<Engine::Bytes> ReadArchiveFile(const std::string& path, const std::string& source,
                                             std::string* error) {
  auto fail = [&](std::string message) -> std::optional<Engine::Bytes> {
    Fail(error, "\"" + source + "\" " + message);
    return std::nullopt;
  };
  // Non-blocking, so that a FIFO in place of the file cannot hang the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::string("could not be opened: ") + std::strerror(errno));
  // Closes the descriptor on every way out, the early failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asks the open descriptor, not the path, so the type and size belong to the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) return fail(std::string("could not be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail("is no regular file");
  const std::uint64_t size = std::uint64_t(info.st_size);
  if (size > MaxArchiveSize)
    return fail("is no intact asset archive: its " + std::to_string(size) +
                " bytes are more than an archive may hold (" + std::to_string(MaxArchiveSize) + ")");
  // Reads up to size bytes (the file may shrink or grow meanwhile: never more than that).
  Engine::Bytes bytes;
  // Repeats because read may deliver less than asked. Reaching the end of the file early is no
  // error: bytes is cut to what arrived and the result is still true.
  auto readUpTo = [&](std::size_t want) -> bool {
    const std::size_t start = bytes.size();
    bytes.resize(start + want);
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n = ::read(fd, bytes.data() + start + got, want - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      got += std::size_t(n);
    }
    bytes.resize(start + got);
    return true;
  };
  // A file of 12 bytes yields 12 here, and the header test then refuses it as too short.
  if (!readUpTo(std::size_t(std::min<std::uint64_t>(size, kHeaderSize))))
    return fail(std::string("could not be read: ") + std::strerror(errno));
  std::string headerError;
  if (!IsArchiveHeader(bytes, &headerError)) return fail("is no intact asset archive: " + headerError);
  Reader header(std::span<const std::uint8_t>(bytes).subspan(12, 4));
  std::uint64_t tableSize = 0;
  header.Read(tableSize, 4);
  // The header test passed, so size is at least 20 and the subtraction cannot wrap.
  if (tableSize > size - kHeaderSize)
    return fail("is no intact asset archive: the entry table runs past the end");
  bytes.reserve(std::size_t(size));
  // If the file shrank meanwhile the result is merely shorter; the bounds tests in Open notice
  // data that is missing.
  if (!readUpTo(std::size_t(size) - kHeaderSize))
    return fail(std::string("could not be read: ") + std::strerror(errno));
  return bytes;
}

std::shared_ptr<AssetArchive> AssetArchive::Open(Engine::Bytes bytes, std::string source,
                                                 std::string* error) {
  auto fail = [&](std::string message) -> std::shared_ptr<AssetArchive> {
    Fail(error, "\"" + source + "\" is no intact asset archive: " + message);
    return nullptr;
  };
  std::span<const std::uint8_t> all(bytes);
  std::string headerError;
  if (!IsArchiveHeader(all, &headerError)) return fail(headerError);
  Reader header(all.subspan(8, kHeaderSize - 8));
  std::uint64_t count = 0, tableSize = 0, tableCrc = 0;
  header.Read(count, 4);
  header.Read(tableSize, 4);
  header.Read(tableCrc, 4);
  if (tableSize > all.size() - kHeaderSize) return fail("the entry table runs past the end");
  // Checked before the loop: a table of 46 bytes can hold at most 46 / 23 = 2 entries, whatever
  // the header claims.
  if (count > tableSize / kMinEntrySize) return fail("the entry count does not fit the table");
  std::span<const std::uint8_t> table = all.subspan(kHeaderSize, std::size_t(tableSize));
  if (Crc32(table) != tableCrc) return fail("the entry table's checksum does not match");
  const std::size_t dataStart = kHeaderSize + std::size_t(tableSize);
  std::span<const std::uint8_t> data = all.subspan(dataStart);

  std::shared_ptr<AssetArchive> archive(new AssetArchive());
  std::set<std::string, std::less<>> names;
  Reader reader(table);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t length = 0, offset = 0, size = 0, crc = 0;
    std::string name;
    if (!reader.Read(length, 2) || !reader.ReadText(name, std::size_t(length)) || !reader.Read(offset, 8) ||
        !reader.Read(size, 8) || !reader.Read(crc, 4))
      return fail("entry " + std::to_string(i) + " runs past the table");
    if (!IsValidEntryName(name)) return fail("entry " + std::to_string(i) + " has an invalid name");
    if (!names.insert(name).second) return fail("the name \"" + name + "\" is used twice");
    // Compared in two steps because offset + size could wrap: 10 plus 2^64 - 5 gives 5, which
    // would pass a plain sum test.
    if (offset > data.size() || size > data.size() - offset)
      return fail("the data of \"" + name + "\" runs past the end");
    if (Crc32(data.subspan(std::size_t(offset), std::size_t(size))) != crc)
      return fail("the checksum of \"" + name + "\" does not match");
    // Stored from the start of the whole archive: with a 46-byte table the data starts at 66, so
    // offset 10 becomes 76. The name is moved last, as the messages above still use it.
    archive->entries_.push_back({std::move(name), dataStart + std::size_t(offset), std::size_t(size)});
  }
  if (reader.Position() != table.size()) return fail("the entry table has trailing bytes");
  // Moved only after the last possible failure, because fail reads source. The entries hold
  // offsets and not pointers, so moving bytes does not disturb them.
  archive->source_ = std::move(source);
  archive->bytes_ = std::move(bytes);
  archive->open_ = true;
  return archive;
}

void AssetArchive::Close() {
  open_ = false;
  // Swapping with an empty buffer gives the memory back, which clear() need not do. Spans from
  // EntryBytes must not be used after this.
  Engine::Bytes().swap(bytes_);
}

std::vector<std::string> AssetArchive::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (!open_) return out;
  for (const Entry& entry : entries_) out.push_back(entry.name);
  return out;
}

std::vector<std::string> AssetArchive::GetAllScenePaths() const {
  std::vector<std::string> out;
  if (!open_) return out;
  for (const Entry& entry : entries_)
    if (EndsWith(entry.name, SceneExtension)) out.push_back(entry.name);
  return out;
}

const AssetArchive::Entry* AssetArchive::Find(std::string_view entryName) const {
  if (!open_) return nullptr;
  for (const Entry& entry : entries_)
    if (entry.name == entryName) return &entry;
  return nullptr;
}

bool AssetArchive::Contains(std::string_view entryName) const { return Find(entryName) != nullptr; }

// A view into the archive, not a copy, so it must not outlive the archive or a Close. An entry of
// zero bytes gives an empty span; a missing one gives nullopt.
std::optional<std::span<const std::uint8_t>> AssetArchive::EntryBytes(std::string_view entryName) const {
  const Entry* entry = Find(entryName);
  if (!entry) return std::nullopt;
  return std::span<const std::uint8_t>(bytes_).subspan(entry->offset, entry->size);
}

// Needs an open archive and one of its own entries. Failure, thrown or reported, ends in a log
// line and an empty asset.
Asset AssetArchive::Decode(const Entry& entry, const AssetTypeEntry& type, std::string_view name) const {
  std::string error;
  Asset asset;
  try {
    asset =
        type.Decode(std::span<const std::uint8_t>(bytes_).subspan(entry.offset, entry.size), name, &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!asset) {
    Engine::Log::Error("Asset archive \"" + source_ + "\": \"" + entry.name + "\" is no valid " +
                       type.Type->Name() + (error.empty() ? "" : ": " + error));
  } else if (asset.Type != type.Type) {
    // Asset::As compares exact types and casts, so a decoder's result under another type is
    // refused here.
    Engine::Log::Error("Asset archive \"" + source_ + "\": the decoder of " + type.Type->Name() + " made a " +
                       (asset.Type ? asset.Type->Name() : std::string("value of no type")));
    return {};
  }
  return asset;
}

Asset AssetArchive::LoadAsset(std::string_view name, const Engine::Reflection::TypeInfo& type) const {
  if (!open_) return {};
  std::optional<AssetTypeEntry> entryType = FindArchiveType(type);
  if (!entryType) {
    Engine::Log::Error("Asset archive \"" + source_ + "\": no archive holds assets of type " + type.Name());
    return {};
  }
  // Extensions are the outer loop, so their order outranks the table's: with ".png" listed before
  // ".jpg", "icon.png" wins even if "icon.jpg" comes first in the table. The first match is final,
  // even when it fails to decode.
  for (const std::string& extension : entryType->Extensions)
    for (const Entry& entry : entries_)
      if (Matches(entry.name, name, extension)) return Decode(entry, *entryType, name);
  return {};
}

Asset AssetArchive::LoadAsset(std::string_view name) const {
  if (!open_) return {};
  // Without a type the table order decides, and each entry's file name tells which decoder
  // applies.
  for (const Entry& entry : entries_) {
    std::optional<AssetTypeEntry> type = ArchiveTypeForFile(LastPart(entry.name));
    if (!type) continue;
    for (const std::string& extension : type->Extensions)
      if (Matches(entry.name, name, extension)) return Decode(entry, *type, name);
  }
  return {};
}

std::optional<std::string> AssetArchive::FindScene(std::string_view sceneName) const {
  if (!open_) return std::nullopt;
  for (const Entry& entry : entries_) {
    if (!EndsWith(entry.name, SceneExtension)) continue;
    std::string_view file = LastPart(entry.name);
    // Folders are ignored and the first match in the table wins. The full entry name is returned,
    // ready for EntryBytes.
    if (file.substr(0, file.size() - SceneExtension.size()) == sceneName) return entry.name;
  }
  return std::nullopt;
}

} // namespace VelPlugin::Update
