#include "library/security/des_util.h"

#include "library/security/base64.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "tests/library/security/test_keys.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace VelPlugin::Security;
using SecurityTest::kDesIv;
using SecurityTest::kDesKey;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Produced once with the openssl command-line tool (key "12345678", IV "abcdefgh"; openssl adds
// the PKCS #7 padding itself), for each TEXT:
//   K=3132333435363738 IV=6162636465666768
//   printf '%s' "$TEXT" | openssl enc -des-cbc -provider legacy -provider default -base64 -A -K $K -iv $IV
const std::pair<std::string_view, std::string_view> kVectors[] = {
    {"", "WCm8Y3ZhCYk="}, // a whole block of padding
    {"Hello", "0wb0Ry1tzCY="},
    {"8 bytes!", "W8QG0fyagiLruNagVu0twQ=="}, // one block of text, one of padding
    {"配置 config ✓", "YK6aEomkcwuUwm/0vTcmKhH4nyDdk0e5"},
    {"Now is the time for all ", "nzqW7NW80TXI+ADEKV/1+zABos90M7jEbyk5ksrF7gE="},
};

TEST(DESUtil, CbcAtByteLevelMatchesThePublishedVector) {
  // FIPS 81, the CBC example: three whole blocks of "Now is the time for all ". The padding adds
  // a fourth block after the published three.
  const Bytes key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  const Bytes iv = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
  const Bytes plain = ToBytes("Now is the time for all ");
  const Bytes published = {0xe5, 0xc7, 0xcd, 0xde, 0x87, 0x2b, 0xf2, 0x7c, 0x43, 0xe9, 0x34, 0x00,
                           0x8c, 0x38, 0x9c, 0x0f, 0x68, 0x37, 0x88, 0x49, 0x9a, 0x7c, 0x05, 0xf6};
  Bytes cipher = Detail::DesCbcEncrypt(plain, key, iv);
  ASSERT_EQ(cipher.size(), 32u);
  EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 24), published);
  EXPECT_EQ(Detail::DesCbcDecrypt(cipher, key, iv), plain);
  EXPECT_THROW(Detail::DesCbcEncrypt(plain, Bytes(7, 0x13), iv), SecurityException);
  EXPECT_THROW(Detail::DesCbcEncrypt(plain, key, Bytes(9, 0x13)), SecurityException);
}

TEST(DESUtil, TextFormsMatchOpenssl) {
  for (const auto& [plain, cipher] : kVectors) {
    SCOPED_TRACE(std::string(plain));
    EXPECT_EQ(DESUtil::Encrypt(plain, kDesKey, kDesIv), cipher);
    EXPECT_EQ(DESUtil::Decrypt(cipher, kDesKey, kDesIv), plain);
  }
}

TEST(DESUtil, ByteFormsCarryRawCipherText) {
  for (const auto& [plain, cipher] : kVectors) {
    SCOPED_TRACE(std::string(plain));
    Bytes encrypted = DESUtil::Encrypt(ToBytes(plain), kDesKey, kDesIv);
    EXPECT_EQ(encrypted, Base64::Decode(cipher));
    EXPECT_EQ(DESUtil::Decrypt(encrypted, kDesKey, kDesIv), ToBytes(plain));
  }
}

TEST(DESUtil, BadKeysThrow) {
  const std::pair<const char*, std::string> keys[] = {
      {"7 bytes", "1234567"},
      {"9 bytes", "123456789"},
      {"empty", ""},
      {"not ASCII", "1234567\xe9"},
      {"weak key", std::string(8, '\x01')},
      {"semi-weak key", "\x01\x1f\x01\x1f\x01\x0e\x01\x0e"},
  };
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    EXPECT_THROW(DESUtil::Encrypt("x", key, kDesIv), SecurityException);
    EXPECT_THROW(DESUtil::Decrypt("WCm8Y3ZhCYk=", key, kDesIv), SecurityException);
  }
  EXPECT_THROW(DESUtil::Encrypt("x", kDesKey, "abcdefg"), SecurityException);
  EXPECT_THROW(DESUtil::Encrypt("x", kDesKey, "abcdefg\xe9"), SecurityException);
}

TEST(DESUtil, BadCipherTextsThrow) {
  // The first block alone, of a text whose last byte looks like no valid padding.
  auto firstBlock = [](std::string_view block) {
    Bytes all = DESUtil::Encrypt(ToBytes(block), kDesKey, kDesIv);
    return Bytes(all.begin(), all.begin() + 8);
  };
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"not whole blocks", Bytes(12, 0x41)},
      {"padding count 0", firstBlock(std::string_view("ABCDEFG\0", 8))},
      {"padding count 9", firstBlock("ABCDEFG\x09")},
      {"padding bytes differ", firstBlock("ABCDEF\x01\x02")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(DESUtil::Decrypt(bytes, kDesKey, kDesIv), SecurityException);
  }
  EXPECT_EQ(DESUtil::Decrypt(firstBlock("ABCDEF\x02\x02"), kDesKey, kDesIv), ToBytes("ABCDEF"));
  EXPECT_THROW(DESUtil::Decrypt("not base64!", kDesKey, kDesIv), SecurityException);
  EXPECT_THROW(DESUtil::Decrypt("", kDesKey, kDesIv), SecurityException);
}

TEST(DESUtil, DefaultFormsUseTheDesKeyRecord) {
  SecurityTest::TestKeys keys;
  EXPECT_EQ(DESUtil::DefaultEncrypt("Hello"), "0wb0Ry1tzCY=");
  EXPECT_EQ(DESUtil::DefaultDecrypt("0wb0Ry1tzCY="), "Hello");
  EXPECT_EQ(DESUtil::DefaultDecrypt(DESUtil::DefaultEncrypt(ToBytes("Hello"))), ToBytes("Hello"));
  keys.records.erase("DESKey");
  EXPECT_THROW(DESUtil::DefaultEncrypt("Hello"), SecurityException);
}

TEST(DESFileUtil, TextFilesHoldBase64AndByteFilesRawCipherText) {
  Engine::Testing::TempFolder temp;
  Engine::LogCapture log;
  SecurityTest::TestKeys keys;
  const std::string path = temp / "config";

  DESFileUtil::WriteAllText(path, "Hello", kDesKey, kDesIv);
  EXPECT_EQ(Engine::Files::ReadAllText(path), "0wb0Ry1tzCY=");
  EXPECT_EQ(DESFileUtil::ReadAllText(path, kDesKey, kDesIv), "Hello");

  DESFileUtil::WriteAllBytes(path, ToBytes("Hello"), kDesKey, kDesIv);
  EXPECT_EQ(Engine::Files::ReadAllBytes(path), Base64::Decode("0wb0Ry1tzCY="));
  EXPECT_EQ(DESFileUtil::ReadAllBytes(path, kDesKey, kDesIv), ToBytes("Hello"));

  DESFileUtil::DefaultWrite(path, "配置 config ✓");
  EXPECT_EQ(Engine::Files::ReadAllText(path), "YK6aEomkcwuUwm/0vTcmKhH4nyDdk0e5");
  EXPECT_EQ(DESFileUtil::DefaultRead(path), "配置 config ✓");

  ASSERT_TRUE(Engine::Files::WriteAllText(temp / "plain.json", "{\"a\":1}"));
  DESFileUtil::DefaultEncrypt(temp / "plain.json", temp / "cipher.txt");
  EXPECT_EQ(DESFileUtil::DefaultRead(temp / "cipher.txt"), "{\"a\":1}");
  DESFileUtil::DefaultDecrypt(temp / "cipher.txt", temp / "back.json");
  EXPECT_EQ(Engine::Files::ReadAllText(temp / "back.json"), "{\"a\":1}");

  EXPECT_THROW(DESFileUtil::DefaultRead(temp / "absent"), SecurityException);
  EXPECT_THROW(DESFileUtil::DefaultDecrypt(temp / "plain.json", temp / "x"), SecurityException);
  EXPECT_FALSE(Engine::Files::Exists(temp / "x")) << "nothing is written when deciphering fails";
}

} // namespace
