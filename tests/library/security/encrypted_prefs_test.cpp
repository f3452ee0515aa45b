/*
 * Checks typed preferences that are enciphered before they reach a plain key-value store: an entry
 * is found under the MD5 of its name, and its value is AES cipher text in Base64. The fixture
 * points the static EncryptedPrefs at a store in a temporary folder and installs fixed key
 * records. The tests then either go through the typed setters and getters or bypass them, reading
 * and planting raw entries in the store. A captured log tells an ordinary default from one that
 * reports an error. The store must be set before the first call and detached before it is
 * destroyed.
 */
#include "library/security/encrypted_prefs.h"

#include "library/security/aes_util.h"
#include "library/security/md5_util.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "tests/library/security/test_keys.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace VelPlugin::Security;
using Engine::LogLevel;
using SecurityTest::kAesIv;
using SecurityTest::kAesKey;

class EncryptedPrefsTest : public ::testing::Test {
protected:
  EncryptedPrefsTest() : store(std::make_unique<Engine::Preferences>(temp.Path())) {
    EncryptedPrefs::SetStore(store.get());
  }
  // Runs before the members are destroyed, so the static pointer is cleared while the store it
  // refers to still exists.
  ~EncryptedPrefsTest() override { EncryptedPrefs::SetStore(nullptr); }

  // The raw entry of the plain store under the hashed key.
  std::string Stored(std::string_view key) const { return store->Get(MD5Util::GetMD5(key)); }
  // Bypasses the cipher, so a test can plant an entry that no setter would write, such as text
  // that is not Base64.
  void StoreRaw(std::string_view key, std::string_view value) { store->Set(MD5Util::GetMD5(key), value); }
  // Writes a value text as a caller from another build might have.
  void StorePlain(std::string_view key, std::string_view text) {
    // Uses the same key and IV as the "AESKey" record installed by `keys`, so a getter deciphers
    // exactly this text.
    StoreRaw(key, AESUtil::Encrypt(text, kAesKey, kAesIv));
  }

  // The order of these members matters: store is built from the folder's path, so temp has to come
  // before it and is destroyed after it.
  Engine::Testing::TempFolder temp;
  SecurityTest::TestKeys keys;
  Engine::LogCapture log;
  std::unique_ptr<Engine::Preferences> store;
};

TEST_F(EncryptedPrefsTest, AbsentKeysReadAsTheDefault) {
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 0), 0);
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 7), 7);
  EXPECT_EQ(EncryptedPrefs::GetLong("Coin", -3), -3);
  EXPECT_EQ(EncryptedPrefs::GetFloat("Coin", 1.5f), 1.5f);
  EXPECT_EQ(EncryptedPrefs::GetDouble("Coin", 2.25), 2.25);
  EXPECT_TRUE(EncryptedPrefs::GetBool("Coin", true));
  EXPECT_EQ(EncryptedPrefs::GetString("Coin", "none"), "none");
  // Leaving the default out gives an empty string, while an explicit nullptr on the next line
  // gives no value at all.
  EXPECT_EQ(EncryptedPrefs::GetString("Coin"), "");
  EXPECT_EQ(EncryptedPrefs::GetString("Coin", nullptr), std::nullopt) << "no default: nothing";
  ASSERT_TRUE(EncryptedPrefs::SetString("Coin", ""));
  EXPECT_EQ(EncryptedPrefs::GetString("Coin", nullptr), std::nullopt) << "empty reads as absent";
  ASSERT_TRUE(EncryptedPrefs::SetString("Coin", "25"));
  EXPECT_EQ(EncryptedPrefs::GetString("Coin", nullptr), "25");
  // Absent and empty entries are ordinary results here, so none of the reads above may log an
  // error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EncryptedPrefsTest, StoredFormIsTheHashedKeyAndTheBase64CipherText) {
  ASSERT_TRUE(EncryptedPrefs::SetInt("Coin", 25));
  // Produced once with the openssl command-line tool: the key is `printf Coin | openssl md5`, the
  // values the AES forms of "25", "True" and "False" (commands in aes_util_test.cpp).
  EXPECT_EQ(store->Get("ff45bd9a024c61169a542316bd7b3b1a"), "nPUYHOogBD7EXvhIrW5SPQ==");
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 0), 25);

  ASSERT_TRUE(EncryptedPrefs::SetBool("Flag", true));
  EXPECT_EQ(Stored("Flag"), "noN7NrAxMpygaMgxu7ifHQ==") << "the text \"True\"";
  EXPECT_EQ(AESUtil::Decrypt(Stored("Flag"), kAesKey, kAesIv), "True");
  ASSERT_TRUE(EncryptedPrefs::SetBool("Flag", false));
  EXPECT_EQ(Stored("Flag"), "RuNySqb6lIea3upK6fc4Eg==") << "the text \"False\"";

  // The key and IV are fixed and nothing random enters the cipher text, so writing 25 again must
  // give the same entry.
  std::string first = Stored("Coin");
  ASSERT_TRUE(EncryptedPrefs::SetInt("Coin", 25));
  EXPECT_EQ(Stored("Coin"), first) << "the same value gives the same stored text";
  EXPECT_FALSE(store->Has("Coin")) << "the key itself is never stored";
}

TEST_F(EncryptedPrefsTest, TypedValuesRoundTrip) {
  const int ints[] = {0, 25, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  for (int v : ints) {
    // The default 42 is not among the values, so a failed read cannot pass for a round trip. The
    // same holds for the longs, floats and doubles below.
    ASSERT_TRUE(EncryptedPrefs::SetInt("i", v));
    EXPECT_EQ(EncryptedPrefs::GetInt("i", 42), v);
  }
  const std::int64_t longs[] = {0, 1700000000123, std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t v : longs) {
    ASSERT_TRUE(EncryptedPrefs::SetLong("l", v));
    EXPECT_EQ(EncryptedPrefs::GetLong("l", 42), v);
  }
  // Values whose seven-digit general form would not read back exactly are included.
  const float floats[] = {0.0f,        0.06f,           -1.5f,  0.1f + 0.2f,
                          16777216.0f, 1.17549435e-38f, 1e-45f, std::numeric_limits<float>::max(),
                          1.0f / 3.0f};
  // For example, 16777216 is 2^24; with seven digits it becomes 1.677722e7, which reads back as
  // 16777220, another float. The comparison is therefore exact, with no tolerance.
  for (float v : floats) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(EncryptedPrefs::SetFloat("f", v));
    EXPECT_EQ(EncryptedPrefs::GetFloat("f", 42.0f), v);
  }
  // 0.1 + 0.2 needs seventeen digits (0.30000000000000004), and 5e-324 is the smallest positive
  // double.
  const double doubles[] = {0.0, 0.06, 0.1 + 0.2, 1e300, -2.5e-300, 5e-324, 1.0 / 3.0, 123456789012345678.0};
  for (double v : doubles) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(EncryptedPrefs::SetDouble("d", v));
    EXPECT_EQ(EncryptedPrefs::GetDouble("d", 42.0), v);
  }
  ASSERT_TRUE(EncryptedPrefs::SetFloat("f", std::numeric_limits<float>::infinity()));
  EXPECT_EQ(EncryptedPrefs::GetFloat("f", 0.0f), std::numeric_limits<float>::infinity());
  ASSERT_TRUE(EncryptedPrefs::SetDouble("d", std::nan("")));
  // NaN is unequal even to itself, so EXPECT_EQ would not do. The default 0.0 shows that the NaN
  // came from the store.
  EXPECT_TRUE(std::isnan(EncryptedPrefs::GetDouble("d", 0.0)));
  for (bool v : {true, false}) {
    ASSERT_TRUE(EncryptedPrefs::SetBool("b", v));
    // The default is the opposite of the stored value, so falling back to it fails the test.
    EXPECT_EQ(EncryptedPrefs::GetBool("b", !v), v);
  }
  for (std::string_view v : {"zh", "繁體中文 😀", "{\"json\": [1, 2]}", "a\nb"}) {
    ASSERT_TRUE(EncryptedPrefs::SetString("s", v));
    EXPECT_EQ(EncryptedPrefs::GetString("s", "default"), v);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EncryptedPrefsTest, NumbersReadBackWhateverCultureIsCurrent) {
  const Engine::CultureInfo* german = Engine::CultureInfo::Find("de-DE");
  ASSERT_NE(german, nullptr);
  {
    // The inner block makes German current for the writes only. German writes 1234.5 as "1234,5"
    // and groups digits with a dot, so a text that followed the culture would be misread after a
    // switch.
    Engine::Culture::Scope scope(*german);
    ASSERT_TRUE(EncryptedPrefs::SetFloat("f", 1234.5f));
    ASSERT_TRUE(EncryptedPrefs::SetDouble("d", -0.25));
    ASSERT_TRUE(EncryptedPrefs::SetInt("i", -1234567));
  }
  EXPECT_EQ(AESUtil::Decrypt(Stored("f"), kAesKey, kAesIv), "1234.5") << "written in the en-US form";
  EXPECT_EQ(AESUtil::Decrypt(Stored("i"), kAesKey, kAesIv), "-1234567");
  EXPECT_EQ(EncryptedPrefs::GetFloat("f", 0.0f), 1234.5f);
  Engine::Culture::Scope scope(*german);
  EXPECT_EQ(EncryptedPrefs::GetFloat("f", 0.0f), 1234.5f);
  EXPECT_EQ(EncryptedPrefs::GetDouble("d", 0.0), -0.25);
  EXPECT_EQ(EncryptedPrefs::GetInt("i", 0), -1234567);
}

TEST_F(EncryptedPrefsTest, StoredTextsAreParsedLeniently) {
  // The getters are called with -1, -1.0 and false as defaults, so those values in the table mean
  // "did not parse" unless the text itself says so.
  struct Case {
    std::string_view text;
    int asInt;
    double asDouble;
    bool asBool; // default false
  };
  const Case cases[] = {
      {"42", 42, 42.0, false},      {" 42 ", 42, 42.0, false},
      {"+7", 7, 7.0, false},        {"-0", 0, -0.0, false},
      {"12.5", -1, 12.5, false},    {"1,234.5", -1, 1234.5, false},
      {"1e3", -1, 1000.0, false},   {"2147483648", -1, 2147483648.0, false},
      {"abc", -1, -1.0, false},     {"true", -1, -1.0, true},
      {"  TRUE\t", -1, -1.0, true}, {"tRuE", -1, -1.0, true},
      {"yes", -1, -1.0, false},     {"1", 1, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    StorePlain("k", c.text);
    // "12.5" is no int and gives -1, yet reads as a double. "2147483648" is one above the largest
    // int, so only the double holds it.
    EXPECT_EQ(EncryptedPrefs::GetInt("k", -1), c.asInt);
    // -0.0 and 0.0 compare equal, so the "-0" row does not check the sign.
    EXPECT_EQ(EncryptedPrefs::GetDouble("k", -1.0), c.asDouble);
    EXPECT_EQ(EncryptedPrefs::GetBool("k", false), c.asBool);
  }
  // White space beyond ASCII (no-break, ideographic, em spaces, line separator) and NULs around a
  // boolean are ignored too; letters inside it still must spell the word.
  const std::pair<std::string_view, std::optional<bool>> blanks[] = {
      {"\u00A0true\u3000", true},   {"\u2003FALSE\u2028", false}, {std::string_view("\0true\0", 6), true},
      {"\u0085 True \u202F", true}, {"\u200Btrue", std::nullopt}, // a zero-width space is no white space
      {"t\u00A0rue", std::nullopt},
  };
  for (const auto& [text, expected] : blanks) {
    SCOPED_TRACE(std::string(text));
    StorePlain("k", text);
    // Reading with both defaults separates a parsed value from a fallback: where nothing is
    // expected, the result has to follow the default.
    EXPECT_EQ(EncryptedPrefs::GetBool("k", false), expected.value_or(false));
    EXPECT_EQ(EncryptedPrefs::GetBool("k", true), expected.value_or(true));
  }
  StorePlain("k", " false ");
  EXPECT_FALSE(EncryptedPrefs::GetBool("k", true));
  StorePlain("k", "9223372036854775807");
  EXPECT_EQ(EncryptedPrefs::GetLong("k", 0), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(EncryptedPrefs::GetInt("k", 5), 5) << "too large for an int";
}

TEST_F(EncryptedPrefsTest, EmptyValuesReadAsTheDefault) {
  ASSERT_TRUE(EncryptedPrefs::SetString("s", ""));
  EXPECT_EQ(Stored("s"), "");
  EXPECT_EQ(EncryptedPrefs::GetString("s", "default"), "default");
  EXPECT_EQ(EncryptedPrefs::GetInt("s", 9), 9);

  // The length 4 is passed because a string built from the literal alone would stop at the first
  // NUL.
  ASSERT_TRUE(EncryptedPrefs::SetString("z", std::string("ab\0\0", 4)));
  EXPECT_EQ(EncryptedPrefs::GetString("z", "default"), "ab") << "trailing zero bytes read as padding";
}

TEST_F(EncryptedPrefsTest, UndecipherableValuesReadAsTheDefaultWithAnError) {
  // "QUJD" is well-formed Base64, but its four characters carry three bytes, and AES deciphers
  // whole blocks of 16.
  const std::pair<const char*, std::string> cases[] = {
      {"not Base64", "not base64!"},
      {"not whole blocks", "QUJD"},
  };
  for (const auto& [name, stored] : cases) {
    SCOPED_TRACE(name);
    StoreRaw("Coin", stored);
    log.Clear();
    EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 3), 3);
    EXPECT_EQ(EncryptedPrefs::GetString("Coin", "x"), "x");
    EXPECT_TRUE(EncryptedPrefs::GetBool("Coin", true));
    // The error names the entry so it can be found, but must show neither the key nor the IV.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Coin\""));
    EXPECT_FALSE(log.Contains(kAesKey));
    EXPECT_FALSE(log.Contains(kAesIv));
  }
  // Enciphered with another key: deciphers to noise, which is no number.
  StoreRaw("Coin", AESUtil::Encrypt("25", "another key 16 b", kAesIv));
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 3), 3);
}

TEST_F(EncryptedPrefsTest, AMissingKeyRecordStoresNothingAndReadsDefaults) {
  ASSERT_TRUE(EncryptedPrefs::SetInt("Coin", 25));
  // The loader looks in this map on each call, so the record is gone for the very next read.
  keys.records.erase("AESKey");
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 1), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AESKey"));
  log.Clear();
  EXPECT_FALSE(EncryptedPrefs::SetInt("Coin", 99));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Coin\""));
  EXPECT_EQ(Stored("Coin"), "nPUYHOogBD7EXvhIrW5SPQ==") << "the old value is kept";

  // This record exists, but nine bytes are no AES key length. The write has to fail without
  // logging the key text.
  keys.records["AESKey"] = {"too short", kAesIv};
  EXPECT_FALSE(EncryptedPrefs::SetString("s", "v"));
  EXPECT_FALSE(log.Contains("too short"));
}

TEST_F(EncryptedPrefsTest, WritesStayInTheStoreUntilItSaves) {
  ASSERT_TRUE(EncryptedPrefs::SetInt("Coin", 25));
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_FALSE(Engine::Files::Exists(store->FilePath()));
  ASSERT_TRUE(store->Flush());
  // Detached first, because the assignment below destroys the store that the static pointer refers
  // to.
  EncryptedPrefs::SetStore(nullptr);
  // A new store on the same folder has nothing in memory from the old one, so the 25 must come
  // from the flushed file.
  store = std::make_unique<Engine::Preferences>(temp.Path());
  EncryptedPrefs::SetStore(store.get());
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 0), 25);
}

} // namespace
