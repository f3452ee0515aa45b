#pragma once
// The backend for tests and headless runs: plays nothing and records every request. A source's
// own voice counts as playing until it is stopped, replaced or (not looping, with a known clip
// length) until Update has advanced past the clip's length.

#include "platform/audio/audio_backend.h"

#include <map>
#include <string>
#include <vector>

namespace Engine {

class NullAudioBackend : public AudioBackend {
public:
  struct Played {
    AudioSourceId source = 0;
    std::string owner; // the source's object name
    std::string clip;  // the clip's name (resource path)
    float volume = 1.0f;
    bool loop = false;
    bool oneShot = false;
  };

  // Every request since the last Clear, in order.
  const std::vector<Played>& History() const { return history_; }
  // The clip names played (own voice and one-shots), in order.
  std::vector<std::string> ClipsPlayed() const;
  void Clear() { history_.clear(); }

  // The clip on the source's own voice while it plays, else "".
  std::string CurrentClip(AudioSourceId source) const;
  // The volume last given to the source (1 before any).
  float VolumeOf(AudioSourceId source) const;
  int StopCount() const { return stops_; }

  void Play(const VoiceRequest& request, const AudioClip& clip) override;
  void PlayOneShot(const VoiceRequest& request, const AudioClip& clip) override;
  void Stop(AudioSourceId source) override;
  void SetVolume(AudioSourceId source, float volume) override;
  bool IsPlaying(AudioSourceId source) const override;
  void Release(AudioSourceId source) override;
  void Update(float seconds) override;

private:
  struct Voice {
    std::string clip;
    float length = 0.0f; // 0 = until stopped
    float played = 0.0f;
    bool loop = false;
    bool playing = false;
    float volume = 1.0f;
  };
  std::map<AudioSourceId, Voice> voices_;
  std::vector<Played> history_;
  int stops_ = 0;
};

} // namespace Engine
