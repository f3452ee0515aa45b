#include "library/security/aes_util.h"

#include "library/security/base64.h"
#include "library/security/file_io.h"
#include "library/security/key_records.h"

#include <cstring>

#include <nettle/aes.h>
#include <nettle/cbc.h>

namespace VelPlugin::Security {

namespace {

constexpr std::size_t kBlock = AES_BLOCK_SIZE;

// One key schedule of the size the key text asks for.
class AesCipher {
public:
  AesCipher(std::string_view key, std::string_view iv, bool encrypt) {
    if (iv.size() != kBlock) throw SecurityException("AES: the IV must be 16 bytes");
    std::memcpy(iv_, iv.data(), kBlock);
    const auto* k = reinterpret_cast<const std::uint8_t*>(key.data());
    switch (key.size()) {
    case AES128_KEY_SIZE:
      encrypt ? aes128_set_encrypt_key(&ctx_.a128, k) : aes128_set_decrypt_key(&ctx_.a128, k);
      fn_ = encrypt ? &Encrypt128 : &Decrypt128;
      break;
    case AES192_KEY_SIZE:
      encrypt ? aes192_set_encrypt_key(&ctx_.a192, k) : aes192_set_decrypt_key(&ctx_.a192, k);
      fn_ = encrypt ? &Encrypt192 : &Decrypt192;
      break;
    case AES256_KEY_SIZE:
      encrypt ? aes256_set_encrypt_key(&ctx_.a256, k) : aes256_set_decrypt_key(&ctx_.a256, k);
      fn_ = encrypt ? &Encrypt256 : &Decrypt256;
      break;
    default: throw SecurityException("AES: the key must be 16, 24 or 32 bytes");
    }
  }

  // In place; size is a multiple of the block.
  void Encrypt(std::uint8_t* data, std::size_t size) {
    cbc_encrypt(&ctx_, fn_, kBlock, iv_, size, data, data);
  }
  void Decrypt(std::uint8_t* data, std::size_t size) {
    cbc_decrypt(&ctx_, fn_, kBlock, iv_, size, data, data);
  }

private:
  static void Encrypt128(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes128_encrypt(static_cast<const aes128_ctx*>(c), n, d, s);
  }
  static void Decrypt128(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes128_decrypt(static_cast<const aes128_ctx*>(c), n, d, s);
  }
  static void Encrypt192(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes192_encrypt(static_cast<const aes192_ctx*>(c), n, d, s);
  }
  static void Decrypt192(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes192_decrypt(static_cast<const aes192_ctx*>(c), n, d, s);
  }
  static void Encrypt256(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes256_encrypt(static_cast<const aes256_ctx*>(c), n, d, s);
  }
  static void Decrypt256(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes256_decrypt(static_cast<const aes256_ctx*>(c), n, d, s);
  }

  union {
    aes128_ctx a128;
    aes192_ctx a192;
    aes256_ctx a256;
  } ctx_;
  nettle_cipher_func* fn_ = nullptr;
  std::uint8_t iv_[kBlock];
};

// Zero padding: up to the next multiple of the block; a multiple (0 included) gets none.
Bytes EncipherRaw(std::span<const std::uint8_t> data, std::string_view key, std::string_view iv) {
  AesCipher cipher(key, iv, true);
  Bytes out(data.begin(), data.end());
  out.resize((data.size() + kBlock - 1) / kBlock * kBlock, 0);
  if (!out.empty()) cipher.Encrypt(out.data(), out.size());
  return out;
}

} // namespace

Bytes AESUtil::Encrypt(std::span<const std::uint8_t> data, std::string_view key, std::string_view iv) {
  std::string text = Base64::Encode(EncipherRaw(data, key, iv));
  return Bytes(text.begin(), text.end());
}

std::string AESUtil::Encrypt(std::string_view data, std::string_view key, std::string_view iv) {
  return Base64::Encode(EncipherRaw(Detail::AsBytes(data), key, iv));
}

Bytes AESUtil::DecryptInternal(std::string_view data, std::string_view key, std::string_view iv) {
  AesCipher cipher(key, iv, false);
  std::optional<Bytes> bytes = Base64::Decode(data);
  if (!bytes) throw SecurityException("AES: the cipher text is not Base64");
  if (bytes->size() % kBlock != 0)
    throw SecurityException("AES: the cipher text is not whole 16-byte blocks");
  if (!bytes->empty()) cipher.Decrypt(bytes->data(), bytes->size());
  // Trailing zero bytes cannot be told from the padding: all of them go.
  while (!bytes->empty() && bytes->back() == 0) bytes->pop_back();
  return std::move(*bytes);
}

std::string AESUtil::Decrypt(std::string_view data, std::string_view key, std::string_view iv) {
  Bytes bytes = DecryptInternal(data, key, iv);
  return std::string(bytes.begin(), bytes.end());
}

Bytes AESUtil::Decrypt(std::span<const std::uint8_t> data, std::string_view key, std::string_view iv) {
  return DecryptInternal({reinterpret_cast<const char*>(data.data()), data.size()}, key, iv);
}

std::string AESUtil::DefaultEncrypt(std::string_view text) {
  KeyRecord k = RequireKeyRecord(AESKey::DEFAULT_NAME);
  return Encrypt(text, k.key, k.iv);
}

std::string AESUtil::DefaultDecrypt(std::string_view text) {
  KeyRecord k = RequireKeyRecord(AESKey::DEFAULT_NAME);
  return Decrypt(text, k.key, k.iv);
}

void AESFileUtil::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                                std::string_view key, std::string_view iv) {
  Detail::WriteFileOrThrow(path, AESUtil::Encrypt(bytes, key, iv));
}

Bytes AESFileUtil::ReadAllBytes(const std::string& path, std::string_view key, std::string_view iv) {
  return AESUtil::Decrypt(std::span<const std::uint8_t>(Detail::ReadFileOrThrow(path)), key, iv);
}

void AESFileUtil::WriteAllText(const std::string& path, std::string_view text, std::string_view key,
                               std::string_view iv) {
  Detail::WriteFileOrThrow(path, Detail::AsBytes(AESUtil::Encrypt(text, key, iv)));
}

std::string AESFileUtil::ReadAllText(const std::string& path, std::string_view key, std::string_view iv) {
  Bytes bytes = Detail::ReadFileOrThrow(path);
  return AESUtil::Decrypt(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), key,
                          iv);
}

} // namespace VelPlugin::Security
