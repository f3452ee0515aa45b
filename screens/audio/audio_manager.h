#pragma once
// Every sound of the game goes through AudioManager: three players (music, effects, voice), each an
// AudioPlayer beside a sound source with a volume saved in the plain preferences. Sounds play by
// resource path ("Audio/PassSuccess").
//
//   if (AudioManager* audio = AudioManager::Ins()) audio->SfxPlayer->Play("Audio/PassSuccess");
//   Screens::PlaySfx("Audio/PassSuccess"); // the same, and nothing without the launcher scene
//
// AutoAudioBtn plays a click sound, PlaySfxWhenEnabled a sound each time it is enabled. Main thread
// only.

#include "library/core/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/event_system.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Preferences;
}

class AudioPlayer : public Engine::Component {
public:
  // Key of the saved volume in the plain preferences; each player of a scene gives its own.
  std::string saveKey = "Vol";
  // The volume when nothing is saved.
  float defalutVol = 1.0f;

  // The current volume, 0 to 1. Setting it (limited to 0..1, NaN as 0) applies it to the source at
  // once and saves it under saveKey.
  float Vol() const { return _vol; }
  void SetVol(float value);
  // Applies a volume for now only: the saved one stays (a mute that must not outlive the run).
  void SetVolUnsaved(float value);
  Engine::AudioSource* Source() const;

  // Loads the clip by resource path (download folder first) and plays it.
  void Play(std::string_view clipPath);
  // A looping source restarts with the clip (even muted, so raising the volume later is heard);
  // any other source plays it once on top of what it plays, and nothing while muted. Nothing for a
  // null clip.
  void Play(const std::shared_ptr<Engine::AudioClip>& clip);

  void OnWake() override;

  BOOST_DESCRIBE_CLASS(AudioPlayer, (Engine::Component), (saveKey, defalutVol), (), ())

private:
  void Apply();
  float _vol = 1.0f;
  Engine::Ref<Engine::AudioSource> _source;
};
PARKLINE_REFLECT_DECLARE(AudioPlayer);

class AudioManager : public VelPlugin::Singleton<AudioManager> {
public:
  Engine::Ref<AudioPlayer> MusicPlayer;
  Engine::Ref<AudioPlayer> SfxPlayer;
  Engine::Ref<AudioPlayer> VoicePlayer;
  // Resource paths of the music tracks.
  std::vector<std::string> MusicList;
  // Whether music was audible when a video started.
  bool musicIsOn = false;

  // A track of MusicList at a uniformly random index (Engine::Random::Default()); nothing when the
  // list is empty.
  void PlayRandomMusic();
  // Mutes full-volume music for a video (not saved: a run that ends during the video keeps its
  // volume); music below full volume is left alone.
  void VideoPlayStart();
  // Back to full volume with a new track, when VideoPlayStart muted it.
  void VideoPlayCancel();

  BOOST_DESCRIBE_CLASS(AudioManager, (),
                       (MusicPlayer, SfxPlayer, VoicePlayer, MusicList, musicIsOn, PlayRandomMusic,
                        VideoPlayStart, VideoPlayCancel),
                       (), ())
};
PARKLINE_REFLECT_DECLARE(AudioManager);

// Plays AudioClipPath through the effects player on a click; a press alone does nothing.
class AutoAudioBtn : public Engine::Component,
                     public Engine::UI::IPointerDownHandler,
                     public Engine::UI::IPointerClickHandler {
public:
  std::string AudioClipPath = "Audio/btndown";

  void OnPointerDown(Engine::UI::PointerEventData& data) override;
  void OnPointerClick(Engine::UI::PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(AutoAudioBtn, (Engine::Component), (AudioClipPath), (), ())
};
PARKLINE_REFLECT_DECLARE(AutoAudioBtn);

// Plays clip through the effects player each time it is enabled.
class PlaySfxWhenEnabled : public Engine::Component {
public:
  std::string clip;

  void OnEnable() override;

  BOOST_DESCRIBE_CLASS(PlaySfxWhenEnabled, (Engine::Component), (clip), (), ())
};
PARKLINE_REFLECT_DECLARE(PlaySfxWhenEnabled);

namespace Screens {

// Plays a sound through the effects player; nothing when there is no audio manager or no player
// (level-only runs and tests).
void PlaySfx(std::string_view clipPath);

// The plain preferences store the players read and save their volumes in: the process-wide one
// (Engine::Preferences::Default()) unless one is set here (tests). Null goes back to the default.
void SetAudioPrefsStore(Engine::Preferences* store);
Engine::Preferences& AudioPrefsStore();

} // namespace Screens
