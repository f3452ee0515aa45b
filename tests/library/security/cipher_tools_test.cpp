#include "library/security/cipher_test_components.h"
#include "library/security/www_form_aes.h"

#include "platform/reflection/calls.h"
#include "platform/scene/scene_object.h"
#include "tests/library/security/test_keys.h"
#include "tests/support/headless_world.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace VelPlugin::Security;
using Engine::LogLevel;

// The smallest form: the fields in the order they were added.
struct RecordingForm {
  std::vector<std::pair<std::string, std::string>> fields;
  void AddField(std::string name, std::string value) {
    fields.emplace_back(std::move(name), std::move(value));
  }
};

TEST(WWWFormAESExtention, ValuesAndOptionallyNamesAreEnciphered) {
  SecurityTest::TestKeys keys;
  RecordingForm form;
  WWWFormAESExtention::AddFieldAES(form, "coin", "25");
  WWWFormAESExtention::AddFieldAESAll(form, "True", "25");
  // "25" and "True" under the test key, as openssl gives them (aes_util_test.cpp).
  EXPECT_EQ(form.fields, (std::vector<std::pair<std::string, std::string>>{
                             {"coin", "nPUYHOogBD7EXvhIrW5SPQ=="},
                             {"noN7NrAxMpygaMgxu7ifHQ==", "nPUYHOogBD7EXvhIrW5SPQ=="}}));

  keys.records.erase("AESKey");
  EXPECT_THROW(WWWFormAESExtention::AddFieldAES(form, "coin", "25"), SecurityException);
  EXPECT_THROW(WWWFormAESExtention::AddFieldAESAll(form, "coin", "25"), SecurityException);
  EXPECT_EQ(form.fields.size(), 2u) << "nothing is added when enciphering fails";
}

class CipherToolsTest : public ::testing::Test {
protected:
  CipherToolsTest() { RegisterTypes(); }

  Engine::Testing::HeadlessWorld headless;
  SecurityTest::TestKeys keys;
  Engine::SceneObject& object = headless->CreateObject("Tools");
};

TEST_F(CipherToolsTest, DesToolLogsResultsAndIsReachableByName) {
  auto& des = object.AddComponent<DESTest>();
  des.key = SecurityTest::kDesKey;
  des.iv = SecurityTest::kDesIv;
  des.toEncry = "Hello";
  des.toDecry = "0wb0Ry1tzCY=";
  EXPECT_EQ(Engine::SendMessage(object, "Encrypt"), 1);
  EXPECT_TRUE(headless.Log().Contains(LogLevel::Info, "ms: 0wb0Ry1tzCY="));
  EXPECT_EQ(Engine::SendMessage(object, "Decrypt"), 1);
  EXPECT_TRUE(headless.Log().Contains(LogLevel::Info, "ms: Hello"));
  EXPECT_EQ(headless.Log().Count(LogLevel::Error), 0u);

  des.key = "short";
  des.Encrypt();
  EXPECT_TRUE(headless.Log().Contains(LogLevel::Error, "DESTest: enciphering failed"));
}

TEST_F(CipherToolsTest, AesToolKeepsItsCipherTextAndReadsJsonBack) {
  auto& aes = object.AddComponent<AESTest>();
  aes.toEncry = R"({"level": 3})";
  aes.Encrypt();
  EXPECT_EQ(aes.toDecry, AESUtil::DefaultEncrypt(aes.toEncry)) << "the result is kept for Decrypt";
  aes.Decrypt();
  EXPECT_TRUE(headless.Log().Contains(LogLevel::Info, R"(ms: {"level":3})"));
  EXPECT_EQ(headless.Log().Count(LogLevel::Error), 0u);

  struct Bad {
    const char* name;
    std::string cipher;
  };
  const Bad cases[] = {
      {"not Base64", "not base64!"},
      {"not a JSON object", AESUtil::DefaultEncrypt("[1, 2]")},
      {"not JSON", AESUtil::DefaultEncrypt("{ level")},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    headless.Log().Clear();
    aes.toDecry = c.cipher;
    aes.Decrypt();
    EXPECT_TRUE(headless.Log().Contains(LogLevel::Error, "AESTest: deciphering failed"));
  }
  keys.records.erase("AESKey");
  aes.toDecry = "kept";
  aes.Encrypt();
  EXPECT_EQ(aes.toDecry, "kept") << "a failed encryption leaves the field";
}

} // namespace
