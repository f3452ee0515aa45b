/*
 * Enciphers and deciphers byte buffers with DES-CBC and builds the text, file and default-key
 * forms on top of that. Key and IV texts pass through EncipherRaw or DecipherRaw, which check them
 * before the Detail functions pad and run the cipher; the text forms add Base64 on the outside.
 * The file forms wrap the same calls with whole-file reads and writes, and the default forms first
 * fetch a key record. A new DesCipher is built for each operation, so calls share no cipher state.
 */
#include "library/security/des_util.h"

#include "library/security/base64.h"
#include "library/security/file_io.h"
#include "library/security/key_records.h"

#include <cstring>

#include <nettle/cbc.h>
#include <nettle/des.h>

namespace VelPlugin::Security {

namespace {

constexpr std::size_t kBlock = DES_BLOCK_SIZE;

// Length is counted in bytes, so both tests are needed: a seven-character text with one é is 8
// bytes in UTF-8 and passes the size test, but its bytes above 0x7F fail the ASCII test.
void CheckAscii8(std::string_view text, const char* what) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (text.size() != DES_KEY_SIZE || !ascii) {
    throw SecurityException(std::string("DES: the ") + what + " must be 8 ASCII characters");
  }
}

// One instance serves one message in one direction. Nettle's CBC functions update iv_ in place as
// they go, so a second message on the same object would start from the last cipher block instead
// of the given IV.
class DesCipher {
public:
  DesCipher(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    // Both sizes are checked first because des_set_key and memcpy read 8 bytes through bare
    // pointers and cannot see a short span.
    if (key.size() != DES_KEY_SIZE) throw SecurityException("DES: the key must be 8 bytes");
    if (iv.size() != kBlock) throw SecurityException("DES: the IV must be 8 bytes");
    // Parity bits are ignored; a weak or semi-weak key is refused.
    if (!des_set_key(&ctx_, key.data())) throw SecurityException("DES: the key is a weak key");
    std::memcpy(iv_, iv.data(), kBlock);
  }

  // Works in place, with data as source and destination. Size must be a multiple of 8; the callers
  // ensure that by padding or by checking.
  void Encrypt(std::uint8_t* data, std::size_t size) {
    cbc_encrypt(&ctx_, &EncryptBlocks, kBlock, iv_, size, data, data);
  }
  void Decrypt(std::uint8_t* data, std::size_t size) {
    cbc_decrypt(&ctx_, &DecryptBlocks, kBlock, iv_, size, data, data);
  }

private:
  // Nettle's CBC functions expect a cipher callback taking an untyped context. These adapters
  // restore the des_ctx type, which avoids calling des_encrypt or des_decrypt through a mismatched
  // function pointer type.
  static void EncryptBlocks(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    des_encrypt(static_cast<const des_ctx*>(c), n, d, s);
  }
  static void DecryptBlocks(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    des_decrypt(static_cast<const des_ctx*>(c), n, d, s);
  }

  des_ctx ctx_;
  std::uint8_t iv_[kBlock];
};

// The key and IV texts as the cipher's bytes: 8 ASCII characters each.
Bytes EncipherRaw(std::span<const std::uint8_t> bytes, std::string_view key, std::string_view iv) {
  CheckAscii8(key, "key");
  CheckAscii8(iv, "IV");
  return Detail::DesCbcEncrypt(bytes, Detail::AsBytes(key), Detail::AsBytes(iv));
}

Bytes DecipherRaw(std::span<const std::uint8_t> bytes, std::string_view key, std::string_view iv) {
  CheckAscii8(key, "key");
  CheckAscii8(iv, "IV");
  return Detail::DesCbcDecrypt(bytes, Detail::AsBytes(key), Detail::AsBytes(iv));
}

// A view without a copy: the vector must outlive the result.
std::string_view AsText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

namespace Detail {

Bytes DesCbcEncrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                    std::span<const std::uint8_t> iv) {
  DesCipher cipher(key, iv);
  // PKCS #7: always 1 to 8 bytes of padding, each holding the count.
  std::size_t pad = kBlock - data.size() % kBlock;
  // With 5 bytes of data pad is 3 and out grows to 8; with 8 bytes pad is 8 and out grows to 16.
  // The extra full block lets decryption tell padding from data.
  Bytes out(data.begin(), data.end());
  out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
  cipher.Encrypt(out.data(), out.size());
  return out;
}

Bytes DesCbcDecrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                    std::span<const std::uint8_t> iv) {
  DesCipher cipher(key, iv);
  // Padding yields at least one block, so empty input cannot be a valid message; refusing it here
  // also guarantees that out.back() below has a byte to read.
  if (data.empty() || data.size() % kBlock != 0) {
    throw SecurityException("DES: the cipher text is not whole 8-byte blocks");
  }
  Bytes out(data.begin(), data.end());
  cipher.Decrypt(out.data(), out.size());
  std::size_t pad = out.back();
  // The range test comes first: out holds at least 8 bytes, so a pad of at most 8 keeps the loop's
  // index inside it. For a pad of 3, the last three bytes must all be 3.
  bool valid = pad >= 1 && pad <= kBlock;
  for (std::size_t i = 0; valid && i < pad; ++i) valid = out[out.size() - 1 - i] == pad;
  if (!valid) throw SecurityException("DES: the padding is invalid");
  out.resize(out.size() - pad);
  return out;
}

} // namespace Detail

std::string DESUtil::Encrypt(std::string_view text, std::string_view key, std::string_view iv) {
  return Base64::Encode(EncipherRaw(Detail::AsBytes(text), key, iv));
}

std::string DESUtil::Decrypt(std::string_view text, std::string_view key, std::string_view iv) {
  std::optional<Bytes> bytes = Base64::Decode(text);
  if (!bytes) throw SecurityException("DES: the cipher text is not Base64");
  Bytes plain = DecipherRaw(*bytes, key, iv);
  // Copied into a string because plain ends with this function.
  return std::string(AsText(plain));
}

Bytes DESUtil::Encrypt(std::span<const std::uint8_t> bytes, std::string_view key, std::string_view iv) {
  return EncipherRaw(bytes, key, iv);
}

Bytes DESUtil::Decrypt(std::span<const std::uint8_t> bytes, std::string_view key, std::string_view iv) {
  return DecipherRaw(bytes, key, iv);
}

std::string DESUtil::DefaultEncrypt(std::string_view text) {
  // The record is held in a local since Encrypt receives views of its strings. A record that
  // cannot be loaded throws before any enciphering.
  KeyRecord k = RequireKeyRecord(DESKey::DEFAULT_NAME);
  return Encrypt(text, k.key, k.iv);
}

std::string DESUtil::DefaultDecrypt(std::string_view text) {
  KeyRecord k = RequireKeyRecord(DESKey::DEFAULT_NAME);
  return Decrypt(text, k.key, k.iv);
}

Bytes DESUtil::DefaultEncrypt(std::span<const std::uint8_t> bytes) {
  KeyRecord k = RequireKeyRecord(DESKey::DEFAULT_NAME);
  return Encrypt(bytes, k.key, k.iv);
}

Bytes DESUtil::DefaultDecrypt(std::span<const std::uint8_t> bytes) {
  KeyRecord k = RequireKeyRecord(DESKey::DEFAULT_NAME);
  return Decrypt(bytes, k.key, k.iv);
}

void DESFileUtil::WriteAllText(const std::string& path, std::string_view text, std::string_view key,
                               std::string_view iv) {
  // Enciphering finishes before the write begins, so a bad key leaves an existing file untouched.
  Detail::WriteFileOrThrow(path, Detail::AsBytes(DESUtil::Encrypt(text, key, iv)));
}

std::string DESFileUtil::ReadAllText(const std::string& path, std::string_view key, std::string_view iv) {
  // AsText views a temporary vector, which lives until the full expression ends, after Decrypt has
  // built its own string.
  return DESUtil::Decrypt(AsText(Detail::ReadFileOrThrow(path)), key, iv);
}

void DESFileUtil::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                                std::string_view key, std::string_view iv) {
  Detail::WriteFileOrThrow(path, DESUtil::Encrypt(bytes, key, iv));
}

Bytes DESFileUtil::ReadAllBytes(const std::string& path, std::string_view key, std::string_view iv) {
  return DESUtil::Decrypt(std::span<const std::uint8_t>(Detail::ReadFileOrThrow(path)), key, iv);
}

void DESFileUtil::DefaultWrite(const std::string& path, std::string_view text) {
  KeyRecord k = RequireKeyRecord(DESKey::DEFAULT_NAME);
  WriteAllText(path, text, k.key, k.iv);
}

std::string DESFileUtil::DefaultRead(const std::string& path) {
  KeyRecord k = RequireKeyRecord(DESKey::DEFAULT_NAME);
  return ReadAllText(path, k.key, k.iv);
}

void DESFileUtil::DefaultEncrypt(const std::string& path, const std::string& target) {
  // The bytes are taken as they are, with no check or conversion of their encoding. Reading
  // completes before the write, so path and target may be the same file.
  Bytes text = Detail::ReadFileOrThrow(path);
  DefaultWrite(target, AsText(text));
}

void DESFileUtil::DefaultDecrypt(const std::string& path, const std::string& target) {
  std::string text = DefaultRead(path);
  Detail::WriteFileOrThrow(target, Detail::AsBytes(text));
}

} // namespace VelPlugin::Security
