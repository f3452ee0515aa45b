/*
 * Checks how AudioSource turns its settings and calls into requests to the audio backend, and how
 * clips and source settings load from asset files. The tests install a NullAudioBackend, which
 * keeps a history of what was started and answers by source id what is playing and how loud. A
 * source has one voice of its own, which Play replaces, while one-shots run beside it. The asset
 * tests use a temporary folder as the assets root and put the earlier root back afterwards; the
 * last test loads the game's real clips.
 */
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"

#include "tests/platform/audio/wav_util.h"

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Engine {
namespace {

// The frame count is rate times seconds, cut to a whole number: the default 0.5 s gives 11025 mono
// frames.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds = 0.5f) {
  return AudioClip::FromBytes(name, Testing::MakeWav({22050, 1, int(22050 * seconds)}));
}

class AudioSourceTest : public ::testing::Test {
protected:
  void SetUp() override { Audio::SetBackend(backend); }
  // Runs before the fixture's members are destroyed, so the world and its sources go away with no
  // backend set.
  void TearDown() override { Audio::SetBackend(nullptr); }

  // A source that does not start by itself.
  AudioSource& MakeSource(const char* name = "Sfx", bool loop = false) {
    SceneObject& o = world.CreateObject(name);
    auto& s = o.AddComponent<AudioSource>();
    // Play on wake is switched off while the source still has no clip, so the history holds only
    // what a test starts itself.
    s.SetPlayOnWake(false);
    s.SetLoop(loop);
    return s;
  }

  std::shared_ptr<NullAudioBackend> backend = std::make_shared<NullAudioBackend>();
  World world;
};

TEST_F(AudioSourceTest, PlayReplacesTheOwnVoiceAtOnce) {
  AudioSource& music = MakeSource("Music", true);
  music.SetClip(Clip("Audio/TrackA"));
  music.Play();
  EXPECT_EQ(backend->CurrentClip(music.Id()), "Audio/TrackA");
  EXPECT_TRUE(music.IsPlaying());

  music.SetClip(Clip("Audio/TrackB"));
  music.Play();
  EXPECT_EQ(backend->CurrentClip(music.Id()), "Audio/TrackB");
  // Both starts stay in the history, though only the second clip is current. Entry 1 is the second
  // Play, and its owner is the name of the source's object.
  ASSERT_EQ(backend->History().size(), 2u);
  EXPECT_TRUE(backend->History()[1].loop);
  EXPECT_FALSE(backend->History()[1].oneShot);
  EXPECT_EQ(backend->History()[1].owner, "Music");
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheOwnVoice) {
  AudioSource& sfx = MakeSource();
  sfx.SetClip(Clip("Audio/Loop"));
  sfx.Play();
  sfx.PlayOneShot(Clip("Audio/Crash"));
  // The second argument is this shot's own volume; the source's volume has not been changed, so
  // 0.5 arrives as it is.
  sfx.PlayOneShot(Clip("Audio/getPoint"), 0.5f);
  EXPECT_EQ(backend->ClipsPlayed(),
            (std::vector<std::string>{"Audio/Loop", "Audio/Crash", "Audio/getPoint"}));
  EXPECT_FLOAT_EQ(backend->History()[2].volume, 0.5f);
  EXPECT_EQ(backend->CurrentClip(sfx.Id()), "Audio/Loop");
  // The null pointer is typed to pass a clip that failed to load. The history stays at the three
  // entries made above.
  sfx.PlayOneShot(std::shared_ptr<AudioClip>()); // nothing for a missing clip
  EXPECT_EQ(backend->History().size(), 3u);
}

TEST_F(AudioSourceTest, VolumeIsLimitedAndAppliedAtOnce) {
  AudioSource& sfx = MakeSource();
  struct Case {
    float given, stored;
  };
  // Values are held to the range 0 to 1, and a NaN becomes 0 rather than reaching the backend.
  // Nothing has been played here, so the backend must take a volume for a source that has no voice
  // yet.
  for (Case c : {Case{0.25f, 0.25f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}, Case{std::nanf(""), 0.0f}}) {
    sfx.SetVolume(c.given);
    EXPECT_FLOAT_EQ(sfx.Volume(), c.stored) << c.given;
    EXPECT_FLOAT_EQ(backend->VolumeOf(sfx.Id()), c.stored) << c.given;
  }
  sfx.SetVolume(0.8f);
  // Muting sends zero to the backend but keeps the stored volume, which is why unmuting brings
  // back 0.8 without setting it again. One-shots started while muted are still recorded, at volume
  // 0.
  sfx.SetMute(true);
  EXPECT_FLOAT_EQ(backend->VolumeOf(sfx.Id()), 0.0f);
  sfx.PlayOneShot(Clip("Audio/Crash"));
  EXPECT_FLOAT_EQ(backend->History().back().volume, 0.0f);
  sfx.SetMute(false);
  EXPECT_FLOAT_EQ(backend->VolumeOf(sfx.Id()), 0.8f);
  EXPECT_FLOAT_EQ(sfx.Volume(), 0.8f);
}

TEST_F(AudioSourceTest, InactiveSourcePlaysNothingAndDisablingStops) {
  AudioSource& sfx = MakeSource();
  sfx.SetClip(Clip("Audio/Loop"));
  // A disabled source drops both kinds of play before they reach the backend, so even the history
  // stays empty.
  sfx.SetEnabled(false);
  sfx.Play();
  sfx.PlayOneShot(Clip("Audio/Crash"));
  EXPECT_TRUE(backend->History().empty());

  sfx.SetEnabled(true);
  sfx.Play();
  EXPECT_TRUE(sfx.IsPlaying());
  // Deactivating the object must silence the source just as disabling the component does.
  sfx.GetObject().SetActive(false);
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnWakeStartsOnceWithAClip) {
  SceneObject& o = world.CreateObject("Music");
  {
    // The scope holds back waking until the block closes, so the clip and loop setting are in
    // place when the source wakes. Without it the source could wake before it has a clip to start.
    World::BuildScope scope(world);
    auto& s = o.AddComponent<AudioSource>();
    s.SetClip(Clip("Audio/Track"));
    s.SetLoop(true);
  }
  auto* s = o.GetComponent<AudioSource>();
  EXPECT_TRUE(s->IsPlaying());
  // Switching off stops the voice, and switching on again leaves the source silent with the single
  // history entry from its first wake.
  o.SetActive(false);
  o.SetActive(true);
  // Re-enabling does not start it again.
  EXPECT_EQ(backend->History().size(), 1u);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingReleasesTheVoice) {
  AudioSource& sfx = MakeSource();
  sfx.SetClip(Clip("Audio/Loop"));
  sfx.Play();
  // The id is taken first because the source must not be touched once the world has destroyed it.
  const AudioSourceId id = sfx.Id();
  world.Destroy(sfx.GetObject());
  // The check comes after a step, which gives the world the chance to carry out the destruction.
  world.Step(0.02f);
  EXPECT_FALSE(backend->IsPlaying(id));
}

TEST_F(AudioSourceTest, CopiesGetTheirOwnVoice) {
  AudioSource& sfx = MakeSource();
  sfx.SetClip(Clip("Audio/Loop"));
  sfx.SetVolume(0.3f);
  // The copy takes over the settings and shares the same clip, but needs an id of its own. With a
  // shared id, playing or stopping one source would act on the other's voice.
  SceneObject* copy = world.Instantiate(sfx.GetObject());
  ASSERT_NE(copy, nullptr);
  auto* other = copy->GetComponent<AudioSource>();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->Id(), sfx.Id());
  EXPECT_FLOAT_EQ(other->Volume(), 0.3f);
  EXPECT_EQ(other->Clip(), sfx.Clip());
}

// Time moves only through Update here. After the first 0.3 s the 0.5 s clip still plays; at 0.6 s
// the single voice has ended, while the loop goes on until it is stopped.
TEST(NullAudioBackendTest, SingleClipsEndAfterTheirLengthLoopsDoNot) {
  NullAudioBackend backend;
  auto shortClip = Clip("Audio/Short", 0.5f);
  VoiceRequest once{1, "a", 1.0f, 1.0f, false};
  VoiceRequest loop{2, "b", 1.0f, 1.0f, true};
  backend.Play(once, *shortClip);
  backend.Play(loop, *shortClip);
  backend.Update(0.3f);
  EXPECT_TRUE(backend.IsPlaying(1));
  backend.Update(0.3f);
  EXPECT_FALSE(backend.IsPlaying(1));
  EXPECT_TRUE(backend.IsPlaying(2));
  backend.Stop(2);
  EXPECT_FALSE(backend.IsPlaying(2));
}

// ---- loading by resource path ----

class AudioAssetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Audio::RegisterTypes();
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    root = std::filesystem::temp_directory_path() / ("parkline_audio_" + std::to_string(::getpid()));
    // The folders must exist before Write is called, since opening a file for output does not
    // create them.
    std::filesystem::create_directories(root / "Audio");
    std::filesystem::create_directories(root / "Things");
    Write("Audio/Beep.wav", Testing::MakeWav({22050, 1, 2205}));
    Write("Audio/Theme.ogg", Testing::MakeOggHeaderOnly(22050, 1, 22050));
    Write("Audio/Broken.wav", {'n', 'o', 'p', 'e'});
    previousRoot = Assets::Root();
    Engine::Storage::SetAssetsRoot(root);
    Audio::SetBackend(backend);
  }
  void TearDown() override {
    // The cache is cleared along with the root change, so clips loaded from the temporary folder
    // are not served to later tests under the same paths.
    Audio::SetBackend(nullptr);
    Assets::ClearCache();
    Engine::Storage::SetAssetsRoot(previousRoot);
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
    // endings.
    std::ofstream out(root / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteText(const std::string& relative, const std::string& text) {
    std::ofstream out(root / relative);
    out << text;
  }

  std::filesystem::path root, previousRoot;
  std::shared_ptr<NullAudioBackend> backend = std::make_shared<NullAudioBackend>();
};

TEST_F(AudioAssetsTest, ClipsLoadByPathFromEitherFormat) {
  // Paths carry no extension: the same kind of call finds Beep.wav and Theme.ogg. Beep has 2205
  // frames at 22050, hence 0.1 s.
  auto beep = Assets::Load<AudioClip>("Audio/Beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->Name(), "Audio/Beep");
  EXPECT_NEAR(beep->Length(), 0.1f, 1e-4);
  auto theme = Assets::Load<AudioClip>("Audio/Theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->Format(), AudioFormat::Ogg);
  EXPECT_EQ(Assets::Load<AudioClip>("Audio/Missing"), nullptr);
  // Captured only from here on, so the missing clip looked up above cannot add to the messages
  // checked for the broken one.
  LogCapture log;
  EXPECT_EQ(Assets::Load<AudioClip>("Audio/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio/Broken"));
}

TEST_F(AudioAssetsTest, SourceSettingsComeFromData) {
  // The file is loaded below as "Things/Speaker", without its ".template.json" ending. Its clip
  // field names another asset, which is loaded by path from the same root.
  WriteText("Things/Speaker.template.json", R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "fields": {"clip": {"asset": "Audio/Beep"}, "loop": true, "volume": 0.5}}]}]})");
  auto tpl = Assets::Load<ObjectTemplate>("Things/Speaker");
  ASSERT_NE(tpl, nullptr);
  World world;
  SceneObject* speaker = Instantiate(world, *tpl);
  ASSERT_NE(speaker, nullptr);
  auto* source = speaker->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->Loop());
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
  // Fields are set before the source wakes, so it starts its clip.
  EXPECT_EQ(backend->CurrentClip(source->Id()), "Audio/Beep");
  EXPECT_TRUE(backend->History().at(0).loop);
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

// The clips the game plays by path are committed under assets/Audio (made by tools/gen_audio).
TEST(GameClipsTest, EveryClipTheGamePlaysLoads) {
  Audio::RegisterTypes();
  const auto previous = Assets::Root();
  // Points the root at the source tree, so the result does not depend on the folder the tests run
  // from.
  Engine::Storage::SetAssetsRoot(std::filesystem::path(PARKLINE_SOURCE_DIR) / "assets");
  for (const char* path : {"Audio/Crash", "Audio/getPoint", "Audio/EatCoin", "Audio/PassSuccess",
                           "Audio/BigRewardGet", "Audio/btndown", "Audio/Music"}) {
    auto clip = Assets::Load<AudioClip>(path);
    ASSERT_NE(clip, nullptr) << path;
    // The wide length limits catch an empty or wildly long clip without tying the test to exact
    // lengths.
    EXPECT_EQ(clip->Frequency(), 22050) << path;
    EXPECT_EQ(clip->Channels(), 1) << path;
    EXPECT_GT(clip->Length(), 0.02f) << path;
    EXPECT_LT(clip->Length(), 10.0f) << path;
  }
  Assets::ClearCache();
  Engine::Storage::SetAssetsRoot(previous);
}

} // namespace
} // namespace Engine
