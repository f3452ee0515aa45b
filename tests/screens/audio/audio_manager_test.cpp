// The audio players through the launcher's audio object: saved volumes, what plays and what does
// not, music changes, the video mute and the level's sound seam.

#include "game/seams/seams.h"
#include "platform/core/culture.h"
#include "platform/core/random.h"
#include "platform/storage/preferences.h"
#include "tests/screens/widgets/screens_fixture.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <limits>

namespace Screens::Testing {
namespace {

// Every test here starts with the launcher's audio prefab in the world and an empty playback
// record, because the constructor clears `audio` after placing it. What the record holds later
// comes from the test's own calls.
class AudioTest : public ScreensTest {
public:
  AudioTest() {
    Place("Prefabs/Menu/AudioManager");
    audio->Clear();
  }
  // Dereferences the singleton unchecked, so this and the two player accessors may be used only
  // while the audio object exists; the seam test stops calling them once it has destroyed it.
  AudioManager& Manager() { return *AudioManager::Ins(); }
  AudioPlayer& Music() { return *Manager().MusicPlayer; }
  AudioPlayer& Sfx() { return *Manager().SfxPlayer; }
  std::size_t OneShots() const {
    std::size_t n = 0;
    for (const auto& p : audio->History()) n += p.oneShot ? 1 : 0;
    return n;
  }
};

TEST_F(AudioTest, TheLauncherObjectHasThreePlayersWithTheirOwnKeysAndMusicLoops) {
  ASSERT_NE(AudioManager::Ins(), nullptr);
  EXPECT_EQ(Music().saveKey, "MusicVol");
  EXPECT_EQ(Sfx().saveKey, "SfxVol");
  EXPECT_EQ(Manager().VoicePlayer->saveKey, "VoiceVol");
  EXPECT_TRUE(Music().Source()->Loop());
  EXPECT_FALSE(Sfx().Source()->Loop());
  EXPECT_FALSE(Manager().VoicePlayer->Source()->Loop());
  EXPECT_EQ(Manager().MusicList, std::vector<std::string>{"Audio/Music"});
  EXPECT_FLOAT_EQ(Music().Vol(), 1.0f); // nothing saved yet: defalutVol
  EXPECT_TRUE(audio->History().empty()) << "nothing plays on its own";
}

TEST_F(AudioTest, SettingAVolumeAppliesItAtOnceLimitedAndSavesIt) {
  struct Case {
    float set;
    float expected;
  };
  // NaN is a case of its own because it fails every ordered comparison and can slip through a
  // plain range check; it has to end as 0, like -1.
  const Case cases[] = {
      {0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const Case& c : cases) {
    Sfx().SetVol(c.set);
    EXPECT_FLOAT_EQ(Sfx().Vol(), c.expected) << c.set;
    EXPECT_FLOAT_EQ(Sfx().Source()->Volume(), c.expected) << c.set;
    ASSERT_TRUE(storage->Prefs().Has("SfxVol"));
    EXPECT_EQ(Engine::ParseFloat(storage->Prefs().Get("SfxVol"), Engine::CultureInfo::Invariant()),
              c.expected);
  }
  EXPECT_FALSE(storage->Prefs().Has("MusicVol")) << "each player saves under its own key";
}

TEST_F(AudioTest, MutedEffectsPlayNothingUntilTheVolumeIsRaised) {
  // At volume 0 the effect is dropped, not started in silence, so the record stays empty. Music
  // differs: a muted track does start.
  Sfx().SetVol(0.0f);
  Sfx().Play("Audio/btndown");
  EXPECT_EQ(OneShots(), 0u);
  Sfx().SetVol(1.0f);
  Sfx().Play("Audio/btndown");
  ASSERT_EQ(OneShots(), 1u);
  EXPECT_EQ(audio->History().back().clip, "Audio/btndown");
}

TEST_F(AudioTest, TwoEffectsInOneFrameBothPlay) {
  Sfx().Play("Audio/EatCoin");
  Sfx().Play("Audio/EatCoin");
  EXPECT_EQ(OneShots(), 2u);
  h.Step();
  EXPECT_EQ(audio->ClipsPlayed(), (std::vector<std::string>{"Audio/EatCoin", "Audio/EatCoin"}));
}

TEST_F(AudioTest, AMissingClipPlaysNothingAndReportsNothing) {
  const std::size_t errors = h.Log().Count(Engine::LogLevel::Error);
  Sfx().Play("Audio/NoSuchSound");
  Music().Play("Audio/NoSuchSound");
  EXPECT_TRUE(audio->History().empty());
  EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), errors);
}

TEST_F(AudioTest, ANewTrackStopsTheCurrentOneAtOnce) {
  Music().Play("Audio/Music");
  const auto id = Music().Source()->Id();
  EXPECT_EQ(audio->CurrentClip(id), "Audio/Music");
  const int stops = audio->StopCount();
  Music().Play("Audio/PassSuccess");
  EXPECT_EQ(audio->CurrentClip(id), "Audio/PassSuccess");
  EXPECT_GT(audio->StopCount(), stops);
  EXPECT_FALSE(audio->History().back().oneShot);
  EXPECT_TRUE(audio->History().back().loop);
}

TEST_F(AudioTest, MusicStartedWhileMutedIsHeardOnceTheVolumeIsRaised) {
  Music().SetVol(0.0f);
  // The track has to start even at volume 0, since nothing calls Play again later: raising the
  // volume alone makes the running source audible.
  Manager().PlayRandomMusic();
  const auto id = Music().Source()->Id();
  EXPECT_EQ(audio->CurrentClip(id), "Audio/Music");
  EXPECT_FLOAT_EQ(audio->VolumeOf(id), 0.0f);
  Music().SetVol(1.0f);
  EXPECT_FLOAT_EQ(audio->VolumeOf(id), 1.0f);
  EXPECT_EQ(audio->CurrentClip(id), "Audio/Music");
}

TEST_F(AudioTest, RandomMusicDrawsFromTheWholeListThroughTheEngineRandomSource) {
  Manager().MusicList = {"Audio/Music", "Audio/PassSuccess", "Audio/BigRewardGet"};
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    // Two generators with one seed give the same sequence. The test draws from the first to learn
    // the index, and the scope hands the second to the engine, so PlayRandomMusic must make the
    // same first draw. The range 0 to 3 excludes 3, which fits the list of three.
    Engine::Random expected(seed), scripted(seed);
    const int index = expected.Range(0, 3);
    Engine::Random::Scope scope(scripted);
    Manager().PlayRandomMusic();
    EXPECT_EQ(audio->CurrentClip(Music().Source()->Id()), Manager().MusicList[std::size_t(index)]) << seed;
  }
  Manager().MusicList.clear();
  audio->Clear();
  Manager().PlayRandomMusic(); // an empty list plays nothing
  EXPECT_TRUE(audio->History().empty());
}

TEST_F(AudioTest, AVideoMutesOnlyFullVolumeMusicAndTheMuteIsNotSaved) {
  struct Case {
    float music;
    bool muted;
  };
  for (const Case c : {Case{0.5f, false}, Case{1.0f, true}, Case{0.0f, false}}) {
    Music().SetVol(c.music);
    // Cleared after the volume is set, so the last check sees only what the video's start and
    // cancel have played.
    audio->Clear();
    Manager().VideoPlayStart();
    // musicIsOn is true while the music is muted for a video. Starting at 1.0, the flag is set,
    // the volume drops to 0, and cancelling brings back 1.0 with a new track; 0.5 and 0 pass
    // through unchanged.
    EXPECT_EQ(Manager().musicIsOn, c.muted) << c.music;
    EXPECT_FLOAT_EQ(Music().Vol(), c.muted ? 0.0f : c.music) << c.music;
    EXPECT_EQ(Engine::ParseFloat(storage->Prefs().Get("MusicVol"), Engine::CultureInfo::Invariant()), c.music)
        << "the saved volume survives a run that ends during the video";
    Manager().VideoPlayCancel();
    EXPECT_FLOAT_EQ(Music().Vol(), c.muted ? 1.0f : c.music) << c.music;
    EXPECT_EQ(audio->History().empty(), !c.muted) << "a new track only after a mute";
  }
}

TEST_F(AudioTest, TheClickComponentPlaysOnAClickNotOnAPress) {
  Menu();
  Engine::SceneObject& button = W().CreateObject("Button", &ModMenu::Ins()->GetObject().GetTransform());
  auto& rt = button.AddComponent<Engine::UI::RectTransform>();
  rt.SetSizeDelta({200, 100});
  button.AddComponent<Engine::UI::Image>();
  auto& click = button.AddComponent<AutoAudioBtn>();
  EXPECT_EQ(click.AudioClipPath, "Audio/btndown");
  h.Step();
  input->PointerDown(Centre(button));
  h.Step(2);
  EXPECT_EQ(OneShots(), 0u) << "a press alone";
  input->PointerUp(Centre(button));
  h.Step(2);
  EXPECT_EQ(audio->ClipsPlayed(), std::vector<std::string>{"Audio/btndown"});
}

TEST_F(AudioTest, AnEffectComponentPlaysEachTimeItIsEnabled) {
  Engine::SceneObject& o = W().CreateObject("Sparkle");
  // Inactive before the component is added, so that the clip is named before the first enabling.
  // Of the three switches after that, on, off and on, two enable it, hence two plays.
  o.SetActive(false);
  o.AddComponent<PlaySfxWhenEnabled>().clip = "Audio/getPoint";
  o.SetActive(true);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(audio->ClipsPlayed(), (std::vector<std::string>{"Audio/getPoint", "Audio/getPoint"}));
}

TEST_F(AudioTest, TheLevelSoundSeamReachesTheEffectsPlayerAndIsSilentWithoutIt) {
  // The hooks are global, so they are reset here and again at the end to keep them from reaching
  // other tests.
  Game::Seams::Reset();
  Screens::InstallAudioHooks();
  Game::Seams::PlaySfx("Audio/Crash");
  EXPECT_EQ(audio->ClipsPlayed(), std::vector<std::string>{"Audio/Crash"});
  W().Destroy(Manager().GetObject());
  h.Step();
  ASSERT_EQ(AudioManager::Ins(), nullptr);
  Game::Seams::PlaySfx("Audio/Crash"); // a level without the launcher scene
  Screens::PlaySfx("Audio/Crash");
  // Still the one play from before the manager was destroyed: both the seam and the direct call
  // fall silent without it.
  EXPECT_EQ(audio->ClipsPlayed().size(), 1u);
  Game::Seams::Reset();
}

// Volumes are read back by the next run: a fresh World on the same preferences file.
TEST(AudioRestart, VolumesAreSavedAndRestoredAcrossARestart) {
  // Outlives both runs, as the file in it carries the volumes from the first to the second.
  Engine::Testing::TempFolder folder;
  const auto run = [&](const std::function<void(AudioManager&)>& body) {
    Engine::Preferences store(folder.Path());
    Screens::SetAudioPrefsStore(&store);
    {
      // The inner block ends the world while the store is still installed and alive, so anything
      // torn down with the world can still reach it.
      Engine::Testing::HeadlessWorld h;
      h.Use<Engine::Testing::HeadlessStorage>(Engine::Testing::ProjectAssets());
      // A static initialiser runs once in the process, although this lambda runs twice, so the
      // types are not registered a second time.
      static const bool registered = [] {
        Engine::Audio::RegisterTypes();
        Screens::RegisterAudioTypes();
        return true;
      }();
      (void)registered;
      auto templ = Engine::Assets::Load<Engine::ObjectTemplate>("Prefabs/Menu/AudioManager");
      ASSERT_NE(templ, nullptr);
      Engine::Instantiate(templ);
      ASSERT_NE(AudioManager::Ins(), nullptr);
      body(*AudioManager::Ins());
    }
    Screens::SetAudioPrefsStore(nullptr);
  };
  run([](AudioManager& m) {
    m.MusicPlayer->SetVol(0.0f);
    m.SfxPlayer->SetVol(0.4f);
  });
  run([](AudioManager& m) {
    // A saved 0 must come back as 0 and not be taken for a missing value, which would give the
    // default of 1.
    EXPECT_FLOAT_EQ(m.MusicPlayer->Vol(), 0.0f);
    EXPECT_FLOAT_EQ(m.MusicPlayer->Source()->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(m.SfxPlayer->Vol(), 0.4f);
    EXPECT_FLOAT_EQ(m.VoicePlayer->Vol(), 1.0f) << "never set: its default";
  });
}

} // namespace
} // namespace Screens::Testing
