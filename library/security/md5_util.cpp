/*
 * Computes MD5 digests of memory or of a file and renders them as hex text. Both paths follow
 * Nettle's order of init, updates, then digest, and finish in Hex.
 */
#include "library/security/md5_util.h"

#include "library/security/text_rules.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <nettle/md5.h>

namespace VelPlugin::Security {

namespace {

std::string Hex(const std::uint8_t (&digest)[MD5_DIGEST_SIZE]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * MD5_DIGEST_SIZE);
  for (std::uint8_t byte : digest) {
    // High half first: 0xA7 gives "a", then "7".
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
  }
  return out;
}

} // namespace

std::string MD5Util::GetMD5(std::string_view text) {
  // The unsigned byte pointer selects the span overload, so the call does not recurse.
  return GetMD5({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string MD5Util::GetMD5(std::span<const std::uint8_t> bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), bytes.data());
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  return Hex(digest);
}

std::string MD5Util::GetMD5ForFile(const std::string& filePath) {
  // The unique_ptr closes the file on the throwing paths too.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(filePath.c_str(), "rbe"), &std::fclose);
  if (!file) {
    throw SecurityException("MD5: could not open \"" + filePath + "\": " + std::strerror(errno));
  }
  md5_ctx ctx;
  md5_init(&ctx);
  // A 40000-byte file is hashed in pieces such as 16384, 16384 and 7232 bytes.
  std::uint8_t buffer[16384];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) md5_update(&ctx, n, buffer);
  // fread returns 0 both at the end and on an error; without the test, a partly read file would
  // yield a wrong digest.
  if (std::ferror(file.get())) {
    throw SecurityException("MD5: could not read \"" + filePath + "\"");
  }
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  return Hex(digest);
}

bool MD5Util::EqualIgnoreCase(std::string_view thiz, std::string_view other) {
  return TextRules::EqualIgnoreCase(thiz, other);
}

} // namespace VelPlugin::Security
