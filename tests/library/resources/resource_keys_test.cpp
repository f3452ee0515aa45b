#include "library/resources/resource_keys.h"

#include <gtest/gtest.h>

#include "library/security/aes_util.h"
#include "library/security/des_util.h"
#include "library/security/key_records.h"
#include "platform/storage/storage.h"
#include "tests/library/resources/resource_fixture.h"

namespace {

using Engine::LogLevel;
using ResourcesTest::Archive;
namespace Security = VelPlugin::Security;

class ResourceKeysTest : public ResourcesTest::ResourceFixture {
protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    Security::UseResourceKeys();
  }
  void TearDown() override {
    Security::SetKeyRecordLoader({});
    ResourceFixture::TearDown();
  }
};

TEST_F(ResourceKeysTest, RecordsComeFromTheResourcesAndTheirOverrides) {
  WriteBuiltIn("Security/AESKey.json", R"({"key": "0123456789abcdef", "iv": "fedcba9876543210"})");
  EXPECT_EQ(Security::AESKey::DefaultKey(), "0123456789abcdef");
  EXPECT_EQ(Security::AESKey::DefaultIV(), "fedcba9876543210");

  WriteDownload("Security_!_AESKey",
                Archive({{"AESKey.json", R"({"key": "ABCDEFGHIJKLMNOP", "iv": "abcdefghijklmnop"})"}}));
  EXPECT_EQ(Security::AESKey::DefaultKey(), "ABCDEFGHIJKLMNOP");
}

struct BadRecord {
  const char* name;
  const char* text; // nullptr: no resource at all
  const char* logged;
};

class BadKeyRecordTest : public ResourceKeysTest, public testing::WithParamInterface<BadRecord> {};

TEST_P(BadKeyRecordTest, IsAnErrorThatNeverShowsTheValues) {
  if (GetParam().text) WriteBuiltIn("Security/DESKey.json", GetParam().text);
  EXPECT_FALSE(Security::LoadKeyRecord("DESKey"));
  EXPECT_THROW(Security::DESKey::DefaultKey(), Security::SecurityException);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, GetParam().logged));
  EXPECT_FALSE(Log().Contains("SECRET12"));
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadKeyRecordTest,
    testing::Values(BadRecord{"Missing", nullptr, "was not found"},
                    BadRecord{"NotJson", "SECRET12", "is not a JSON object"},
                    BadRecord{"NoIv", R"({"key": "SECRET12"})", "is not a JSON object"},
                    BadRecord{"NumberKey", R"({"key": 12345678, "iv": "SECRET12"})", "is not a JSON object"}),
    [](const testing::TestParamInfo<BadRecord>& info) { return std::string(info.param.name); });

TEST_F(ResourceKeysTest, NamesThatAreNoPlainResourceAreRefused) {
  for (const char* name : {"", "../AESKey", "Sub/AESKey"})
    EXPECT_FALSE(Security::LoadKeyRecord(name)) << name;
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "is not a plain resource name"));
}

// The project's own records: usable by both ciphers.
TEST_F(ResourceKeysTest, ProjectRecordsFitTheirCiphers) {
  Storage().SetAssetsRoot(Engine::Testing::ProjectAssets());
  auto printable = [](const std::string& text) {
    for (unsigned char c : text)
      if (c < 0x21 || c > 0x7E) return false;
    return true;
  };
  const std::string aesKey = Security::AESKey::DefaultKey(), aesIv = Security::AESKey::DefaultIV();
  const std::string desKey = Security::DESKey::DefaultKey(), desIv = Security::DESKey::DefaultIV();
  EXPECT_EQ(aesKey.size(), 16u);
  EXPECT_EQ(aesIv.size(), 16u);
  EXPECT_EQ(desKey.size(), 8u);
  EXPECT_EQ(desIv.size(), 8u);
  EXPECT_TRUE(printable(aesKey) && printable(aesIv) && printable(desKey) && printable(desIv));
  EXPECT_NE(aesKey, aesIv);
  EXPECT_EQ(Security::AESUtil::DefaultDecrypt(Security::AESUtil::DefaultEncrypt("hello")), "hello");
  EXPECT_EQ(Security::DESUtil::DefaultDecrypt(Security::DESUtil::DefaultEncrypt("hello")), "hello");
}

} // namespace
