#include "library/security/aes_util.h"

#include "library/security/base64.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "tests/library/security/test_keys.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace VelPlugin::Security;
using SecurityTest::FromHex;
using SecurityTest::kAesIv;
using SecurityTest::kAesKey;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0xF]);
  }
  return out;
}

TEST(AESUtil, NistCbcVectors) {
  // NIST SP 800-38A, F.2.1 / F.2.3 / F.2.5: two blocks, so no padding is added.
  struct Case {
    const char* name;
    std::string_view keyHex, cipherHex;
  };
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  const Case cases[] = {
      {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"AES-192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
      {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string key = FromHex(c.keyHex);
    std::string encrypted = AESUtil::Encrypt(plain, key, iv);
    std::optional<Bytes> raw = Base64::Decode(encrypted);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(Hex(std::string(raw->begin(), raw->end())), c.cipherHex);
    EXPECT_EQ(AESUtil::Decrypt(encrypted, key, iv), plain);
  }
}

// Produced once with the openssl command-line tool. openssl has no zero padding, so the text is
// padded by hand to whole blocks and openssl told to add none. For each TEXT, with PAD = (16 -
// byte length of TEXT % 16) % 16, K the hex of the key text and the cipher of the key's length
// (-aes-192-cbc and -aes-256-cbc for the 24- and 32-byte keys):
//   K=30313233343536373839616263646566 IV=66656463626139383736353433323130
//   (printf '%s' "$TEXT"; head -c $PAD /dev/zero) | openssl enc -aes-128-cbc -nopad -base64 -A -K $K -iv $IV
TEST(AESUtil, ZeroPaddedTextsMatchOpenssl) {
  struct Case {
    std::string key;
    std::string_view plain, cipher;
  };
  const Case cases[] = {
      {kAesKey, "25", "nPUYHOogBD7EXvhIrW5SPQ=="},
      {kAesKey, "Hello, 世界! 😀", "6noXiVrw8fuTZD5FAR8G6fVdEADoANnfNZmUgv0EYiw="},
      {kAesKey, "0123456789ABCDEF", "cWNtN9G7OrdfnapNuoEaXw=="}, // one whole block: no padding
      {kAesKey, "exactly thirty-two bytes long!!!", "rBeRk0KQ9psajRbRFj5tNwB43zyaISKrWiz3d6UMEEw="},
      {kAesKey, "fifteen bytes!!", "4p0i2AFQebb6eyShURJPtQ=="},
      {kAesKey, "seventeen bytes!!", "yHGxo9RpYNL6IvyqJP6rjIDFX07bvHVcZ5+nUaMGjUI="},
      {"0123456789abcdefGHIJKLMN", "Hello, 世界! 😀", "bbEqetceNhnkmMpQdUv945cBZLi6Ie3v6/iijmWPV6o="},
      {"0123456789abcdef0123456789ABCDEF", "Hello, 世界! 😀", "/qDPqQilG9xZ1H+F/x9kLy5+Y1iZLDLVeOxxnxCcHxM="},
      {kAesKey, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plain));
    EXPECT_EQ(AESUtil::Encrypt(c.plain, c.key, kAesIv), c.cipher);
    EXPECT_EQ(AESUtil::Decrypt(c.cipher, c.key, kAesIv), c.plain);
  }
}

TEST(AESUtil, TrailingZeroBytesAreDroppedOnDecryption) {
  std::string withZeros("abc\0\0", 5);
  EXPECT_EQ(AESUtil::Decrypt(AESUtil::Encrypt(withZeros, kAesKey, kAesIv), kAesKey, kAesIv), "abc");
  std::string onlyZeros(16, '\0');
  EXPECT_EQ(AESUtil::Decrypt(AESUtil::Encrypt(onlyZeros, kAesKey, kAesIv), kAesKey, kAesIv), "");
  std::string innerZero("a\0b", 3);
  EXPECT_EQ(AESUtil::Decrypt(AESUtil::Encrypt(innerZero, kAesKey, kAesIv), kAesKey, kAesIv), innerZero);
}

TEST(AESUtil, ByteFormsCarryBase64Text) {
  const Bytes data = {'2', '5'};
  Bytes encrypted = AESUtil::Encrypt(data, kAesKey, kAesIv);
  EXPECT_EQ(std::string(encrypted.begin(), encrypted.end()), "nPUYHOogBD7EXvhIrW5SPQ==");
  EXPECT_EQ(AESUtil::Decrypt(encrypted, kAesKey, kAesIv), data);
  EXPECT_EQ(AESUtil::DecryptInternal("nPUYHOogBD7EXvhIrW5SPQ==", kAesKey, kAesIv), data);
}

TEST(AESUtil, BadKeysAndCipherTextsThrow) {
  struct Case {
    const char* name;
    std::string data, key, iv;
  };
  const std::string good = "nPUYHOogBD7EXvhIrW5SPQ==";
  const Case cases[] = {
      {"key of 15 bytes", good, kAesKey.substr(1), kAesIv},
      {"key of 17 bytes", good, kAesKey + "x", kAesIv},
      {"empty key", good, "", kAesIv},
      {"key of 33 bytes", good, std::string(33, 'k'), kAesIv},
      {"IV of 15 bytes", good, kAesKey, kAesIv.substr(1)},
      {"IV of 32 bytes", good, kAesKey, kAesIv + kAesIv},
      {"not Base64", "not base64!", kAesKey, kAesIv},
      {"not whole blocks", "QUJD", kAesKey, kAesIv},
      {"a block and a half", Base64::Encode(std::string(24, 'x')), kAesKey, kAesIv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(AESUtil::Decrypt(c.data, c.key, c.iv), SecurityException);
  }
  EXPECT_THROW(AESUtil::Encrypt("x", kAesKey.substr(1), kAesIv), SecurityException);
  EXPECT_THROW(AESUtil::Encrypt("x", kAesKey, "short"), SecurityException);
  EXPECT_THROW(AESUtil::Encrypt("", "", kAesIv), SecurityException)
      << "the key is checked for empty data too";
}

TEST(AESUtil, DefaultFormsUseTheAesKeyRecord) {
  SecurityTest::TestKeys keys;
  EXPECT_EQ(AESUtil::DefaultEncrypt("25"), "nPUYHOogBD7EXvhIrW5SPQ==");
  EXPECT_EQ(AESUtil::DefaultDecrypt("nPUYHOogBD7EXvhIrW5SPQ=="), "25");
  keys.records.erase("AESKey");
  EXPECT_THROW(AESUtil::DefaultEncrypt("25"), SecurityException);
}

TEST(AESFileUtil, FilesHoldBase64TextAndReadBack) {
  Engine::Testing::TempFolder temp;
  Engine::LogCapture log;
  const std::string path = temp / "data.aes";
  AESFileUtil::WriteAllText(path, "25", kAesKey, kAesIv);
  EXPECT_EQ(Engine::Files::ReadAllText(path), "nPUYHOogBD7EXvhIrW5SPQ==");
  EXPECT_EQ(AESFileUtil::ReadAllText(path, kAesKey, kAesIv), "25");

  const Bytes data = {0x01, 0x02, 0xFF};
  AESFileUtil::WriteAllBytes(path, data, kAesKey, kAesIv);
  EXPECT_EQ(Engine::Files::ReadAllText(path), AESUtil::Encrypt(std::string("\x01\x02\xff"), kAesKey, kAesIv));
  EXPECT_EQ(AESFileUtil::ReadAllBytes(path, kAesKey, kAesIv), data);

  EXPECT_THROW(AESFileUtil::ReadAllText(temp / "absent", kAesKey, kAesIv), SecurityException);
  EXPECT_THROW(AESFileUtil::WriteAllText(temp / "no/folder", "x", kAesKey, kAesIv), SecurityException);
  ASSERT_TRUE(Engine::Files::WriteAllText(path, "garbage"));
  EXPECT_THROW(AESFileUtil::ReadAllBytes(path, kAesKey, kAesIv), SecurityException);
}

} // namespace
