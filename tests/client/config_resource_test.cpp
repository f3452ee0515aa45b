// The build step of the "ClientConfig" resource: the committed resource is what the step makes of
// the committed plain configuration, and the step refuses configurations the client cannot read.
#include "tests/client/client_fixture.h"

#include "library/security/des_util.h"
#include "tools/encipher_config/encipher_config.h"

#include <fstream>
#include <iterator>

namespace {

using namespace ClientTest;
namespace Cipher = GameClient::ConfigCipher;

// Binary mode keeps the bytes as stored, with no line-end translation. A file that cannot be
// opened records a failure and yields an empty string; ASSERT_TRUE cannot be used here because it
// returns without a value.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConfigResource, TheCommittedResourceIsUpToDate) {
  std::string error;
  auto made = Cipher::EncipherFiles(ProjectAssets() + "/Config/ClientConfig.json",
                                    ProjectAssets() + "/Security/DESKey.json", &error);
  ASSERT_TRUE(made) << error;
  // Compared byte for byte, so a change to the plain configuration or the key record fails here
  // until the resource is built again.
  EXPECT_EQ(ReadText(ProjectAssets() + "/ClientConfig.bytes"), *made)
      << "assets/ClientConfig.bytes is stale: build the target update_client_config";
}

TEST(ConfigResource, TheResourceDeciphersToTheCompactConfiguration) {
  std::string error;
  auto key = Cipher::ReadKeyRecord(ProjectAssets() + "/Security/DESKey.json", &error);
  ASSERT_TRUE(key) << error;
  // The comment, line breaks and spaces must vanish while the order of the members stays: TVMode
  // still comes before Version after deciphering.
  auto text =
      Cipher::Encipher("{\n  // comments go\n  \"TVMode\": true, \"Version\": \"1.2\"\n}", *key, &error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(VelPlugin::Security::DESUtil::Decrypt(*text, key->key, key->iv),
            R"({"TVMode":true,"Version":"1.2"})");
  // The same settings in another layout must give the same cipher text under one key and iv; the
  // up-to-date test above depends on this.
  EXPECT_EQ(Cipher::Encipher(R"({"TVMode": true, "Version": "1.2"})", *key, &error), text); // deterministic
}

TEST(ConfigResource, ConfigurationsTheClientCannotReadAreRefused) {
  struct Case {
    const char* name;
    const char* plain;
    const char* error;
  };
  // 4294967296 is 2^32, one past the largest unsigned 32-bit value. "TvMode" differs from the
  // accepted "TVMode" only in case, so names must match exactly.
  const Case cases[] = {
      {"not JSON", "{\"TVMode\": tru", "not valid JSON"},
      {"not an object", "[1]", "must be a JSON object"},
      {"text as bool", R"({"TVMode": "yes"})", "\"TVMode\" must be true or false"},
      {"fraction as version code", R"({"VersionCode": 1.5})", "\"VersionCode\" must be a whole number"},
      {"version code too large", R"({"VersionCode": 4294967296})", "\"VersionCode\" must be a whole number"},
      {"number as app id", R"({"VelGameAppID": 7})", "\"VelGameAppID\" must be a text"},
      {"unknown key", R"({"TvMode": true})", "\"TvMode\" is not a setting"},
  };
  // DES takes an 8-byte key and an 8-byte iv, hence eight characters each.
  const Cipher::KeyPair key{"abcdefgh", "12345678"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so an earlier message cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(Cipher::Encipher(c.plain, key, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ConfigResource, MissingOrMalformedInputFilesAreReported) {
  std::string error;
  EXPECT_FALSE(Cipher::EncipherFiles("/nonexistent/ClientConfig.json",
                                     ProjectAssets() + "/Security/DESKey.json", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // This file opens but is no key record, so the refusal must name the members it needs.
  EXPECT_FALSE(Cipher::ReadKeyRecord(ProjectAssets() + "/Config/ClientConfig.json", &error));
  EXPECT_NE(error.find("\"key\" and \"iv\""), std::string::npos) << error;
}

} // namespace
