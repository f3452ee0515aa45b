/*
 * Runs the real mixer backend on a silent device and checks how it shares out channels. A source's
 * own voice gets a channel in the reserved range, which grows with the number of sources, while
 * one-shots use a separate pool of fixed size. The tests look at the channels straight after
 * starting clips, so they rely on the five-second clip still playing.
 */
#include "platform/audio/mixer_audio_backend.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "tests/platform/audio/wav_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Engine {
namespace {

// The mixer on SDL's silent "dummy" device: real channels and timing, no sound card needed.
class MixerBackendTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudioBackend::Settings settings;
    // The tests below depend on this size: four one-shots fill the pool and a fifth is dropped.
    settings.oneShotChannels = 4;
    backend = MixerAudioBackend::Open(settings);
    ASSERT_NE(backend, nullptr);
    // Long enough to still play while the test looks.
    clip = AudioClip::FromBytes("Audio/Long", Testing::MakeWav({22050, 1, 22050 * 5}));
    ASSERT_NE(clip, nullptr);
  }
  void TearDown() override { backend.reset(); }

  VoiceRequest Request(AudioSourceId id, bool loop = false) {
    return VoiceRequest{id, "source", 1.0f, 1.0f, loop};
  }

  std::unique_ptr<MixerAudioBackend> backend;
  std::shared_ptr<AudioClip> clip;
};

TEST_F(MixerBackendTest, OwnVoicesGetChannelsOneShotsNeverTake) {
  backend->Play(Request(1, true), *clip);
  EXPECT_TRUE(backend->IsPlaying(1));
  const int channel = backend->ChannelOf(1);
  EXPECT_GE(channel, 0);
  EXPECT_LT(channel, backend->ReservedChannels());
  // One-shots fill the pool; the own voice plays on.
  for (int i = 0; i < 4; ++i) backend->PlayOneShot(Request(2), *clip);
  EXPECT_EQ(backend->OneShotsPlaying(), 4);
  // Starts after the four one-shots that fit, so the warning can only come from the fifth.
  LogCapture log;
  backend->PlayOneShot(Request(2), *clip); // pool full: dropped, logged once
  EXPECT_EQ(backend->OneShotsPlaying(), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "busy"));
  EXPECT_TRUE(backend->IsPlaying(1));
  EXPECT_EQ(backend->ChannelOf(1), channel);
}

TEST_F(MixerBackendTest, StopEndsTheVoiceAndItsOneShotsOnly) {
  backend->Play(Request(1), *clip);
  backend->PlayOneShot(Request(1), *clip);
  backend->PlayOneShot(Request(2), *clip);
  backend->Play(Request(2), *clip);
  // One one-shot of each source is playing, so stopping source 1 leaves a count of one.
  backend->Stop(1);
  EXPECT_FALSE(backend->IsPlaying(1));
  EXPECT_TRUE(backend->IsPlaying(2));
  EXPECT_EQ(backend->OneShotsPlaying(), 1);
}

TEST_F(MixerBackendTest, ManySourcesKeepTheirChannelsAsTheReserveGrows) {
  backend->Play(Request(1, true), *clip);
  const int first = backend->ChannelOf(1);
  // Source 1 loops on while nineteen more voices start, and its channel must not move.
  for (AudioSourceId id = 2; id <= 20; ++id) backend->Play(Request(id), *clip);
  EXPECT_EQ(backend->ChannelOf(1), first);
  EXPECT_TRUE(backend->IsPlaying(1));
  for (AudioSourceId id = 2; id <= 20; ++id) {
    EXPECT_TRUE(backend->IsPlaying(id)) << id;
    EXPECT_LT(backend->ChannelOf(id), backend->ReservedChannels());
  }
  // A released source's channel goes to the next new one.
  const int freed = backend->ChannelOf(5);
  // Releasing gives the channel back, so asking for it yields -1 until the source plays again.
  backend->Release(5);
  EXPECT_EQ(backend->ChannelOf(5), -1);
  backend->Play(Request(99), *clip);
  EXPECT_EQ(backend->ChannelOf(99), freed);
}

TEST_F(MixerBackendTest, UndecodableClipIsLoggedOnceAndPlaysNothing) {
  // Creating the clip reads only the header, which is valid. The failure comes when Play tries to
  // decode it.
  auto bad = AudioClip::FromBytes("Audio/HeaderOnly", Testing::MakeOggHeaderOnly(22050, 1, 100));
  ASSERT_NE(bad, nullptr);
  LogCapture log;
  backend->Play(Request(1), *bad);
  // The repeat shows that a clip that failed once is not reported again.
  backend->Play(Request(1), *bad);
  EXPECT_FALSE(backend->IsPlaying(1));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio/HeaderOnly"));
}

} // namespace
} // namespace Engine
