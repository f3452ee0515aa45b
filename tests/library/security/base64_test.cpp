#include "library/security/base64.h"

#include <gtest/gtest.h>

namespace {

using VelPlugin::Security::Base64;
using VelPlugin::Security::Bytes;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64, KnownTextsEncodeAndDecode) {
  // The test vectors of RFC 4648, plus multibyte UTF-8.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"汉字", "5rGJ5a2X"},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(std::string(encoded));
    EXPECT_EQ(Base64::Encode(plain), encoded);
    EXPECT_EQ(Base64::Decode(encoded), ToBytes(plain));
  }
}

TEST(Base64, EveryByteValueRoundTripsWithoutLineBreaks) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  std::string text = Base64::Encode(all);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.size(), 344u);
  EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64, WhiteSpaceBetweenCharactersIsSkipped) {
  EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy"), ToBytes("foobar"));
  EXPECT_EQ(Base64::Decode(" Zg = = "), ToBytes("f"));
}

TEST(Base64, InvalidTextIsRejected) {
  const std::string_view cases[] = {
      "Zg",       // padding missing
      "Zg=",      // padding short
      "Zm9vY",    // length not a multiple of four
      "Z===",     // too much padding
      "====",     // nothing but padding
      "=Zg=",     // padding first
      "Zg==Zg==", // padding in the middle
      "Zm9v!mFy", // outside the alphabet
      "Zm9v-_==", // the URL-safe alphabet is not this one
  };
  for (std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(Base64::Decode(text).has_value());
  }
  EXPECT_FALSE(Base64::Decode(std::string_view("Zm9\0", 4)).has_value()) << "a NUL byte";
}

} // namespace
