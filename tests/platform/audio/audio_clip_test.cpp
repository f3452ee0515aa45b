/*
 * Feeds AudioClip sound files built in memory and checks what it reads from their headers: format,
 * rate, channels and length. Bytes that are no usable sound, and a path that does not exist, must
 * give null and an error naming the clip. The last test covers the decoded copy a clip keeps for a
 * device session.
 */
#include "platform/audio/audio_clip.h"

#include "tests/platform/audio/wav_util.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using Testing::MakeWav;
using Testing::WavSpec;

struct WavCase {
  const char* name;
  WavSpec format;
  int rate;
  int channels;
  float seconds;
};

class WavHeaderTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavHeaderTest, ReadsRateChannelsAndLength) {
  const WavCase& c = GetParam();
  auto clip = AudioClip::FromBytes("Audio/Test", MakeWav(c.format));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Format(), AudioFormat::Wav);
  EXPECT_EQ(clip->Frequency(), c.rate);
  EXPECT_EQ(clip->Channels(), c.channels);
  EXPECT_NEAR(clip->Length(), c.seconds, 1e-4);
  EXPECT_EQ(clip->Name(), "Audio/Test");
}

// The length is frames divided by rate, so 11025 frames at 44100 give 0.25 s. The truncated case
// holds 22050 bytes but declares 4000 more; trusting the declared size would give about 0.59 s
// instead of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Files, WavHeaderTest,
    ::testing::Values(WavCase{"mono", {22050, 1, 22050}, 22050, 1, 1.0f},
                      WavCase{"stereo", {44100, 2, 11025}, 44100, 2, 0.25f},
                      // The pad byte of an odd chunk must be skipped to find the next one.
                      WavCase{"odd_chunk_first", {22050, 1, 2205, 0, true}, 22050, 1, 0.1f},
                      // A data chunk cut short plays what is there.
                      WavCase{"truncated", {22050, 1, 11025, 4000}, 22050, 1, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClipTest, OggHeaderGivesRateChannelsAndLengthFromTheLastPage) {
  // The last page's granule position counts sample frames: 132300 at 44100 per second is 3 s.
  auto clip = AudioClip::FromBytes("Audio/Music", Testing::MakeOggHeaderOnly(44100, 2, 44100 * 3));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Format(), AudioFormat::Ogg);
  EXPECT_EQ(clip->Frequency(), 44100);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_NEAR(clip->Length(), 3.0f, 1e-4);
}

TEST(AudioClipTest, RefusesWhatIsNoSoundFile) {
  std::vector<std::uint8_t> noData = MakeWav({});
  // These 36 bytes end just before the data chunk's tag.
  noData.resize(12 + 8 + 16); // RIFF header and the fmt chunk only
  std::vector<std::uint8_t> zeroChannels = MakeWav({22050, 0, 10});
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'R', 'I', 'F', 'F'},
      {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
      noData,
      zeroChannels};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // A fresh capture for each input, so an earlier error cannot satisfy the check for a later
    // one.
    LogCapture log;
    EXPECT_EQ(AudioClip::FromBytes("Audio/Bad", bad[i]), nullptr) << i;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio/Bad")) << i;
  }
}

TEST(AudioClipTest, MissingFileIsLoggedAndNull) {
  LogCapture log;
  EXPECT_EQ(AudioClip::FromFile("/nonexistent/dir/none.wav", "Audio/None"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio/None"));
}

TEST(AudioClipTest, DecodedCopyBelongsToOneSession) {
  auto clip = AudioClip::FromBytes("Audio/Test", MakeWav({}));
  ASSERT_NE(clip, nullptr);
  auto data = std::make_shared<int>(7);
  // The copy is stored under session 3 and handed back only when that number is asked for.
  clip->SetDecoded(3, data);
  EXPECT_EQ(clip->Decoded(3).get(), data.get());
  // A copy decoded for another device session must not be used.
  EXPECT_EQ(clip->Decoded(4), nullptr);
  EXPECT_EQ(clip->Decoded(0), nullptr);
}

} // namespace
} // namespace Engine
