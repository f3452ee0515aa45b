#pragma once
// Every sound of the game goes through AudioManager: three players (music, effects, voice), each an
// AudioPlayer beside a sound source with a volume saved in the plain preferences. Sounds play by
// resource path ("Audio/PassSuccess").
//
//   if (AudioManager* audio = AudioManager::Ins()) audio->SfxPlayer->Play("Audio/PassSuccess");

#include "library/core/singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>
#include <string_view>
#include <vector>

class AudioPlayer : public Engine::Component {
public:
  std::string saveKey = "Vol";
  float defalutVol = 1.0f;

  // The current volume, 0 to 1. Setting it applies it to the source at once and saves it.
  float Vol() const { return _vol; }
  void SetVol(float value);
  Engine::AudioSource* Source() const;

  // Loads the clip by resource path (download folder first) and plays it.
  void Play(std::string_view clipPath);

  void OnWake() override;

private:
  float _vol = 1.0f;
  Engine::Ref<Engine::AudioSource> _source;
};

class AudioManager : public VelPlugin::Singleton<AudioManager> {
public:
  Engine::Ref<AudioPlayer> MusicPlayer;
  Engine::Ref<AudioPlayer> SfxPlayer;
  Engine::Ref<AudioPlayer> VoicePlayer;
  std::vector<std::string> MusicList;
  bool musicIsOn = false;

  void PlayRandomMusic();
  void VideoPlayStart();
  void VideoPlayCancel();
};
