#pragma once
// The border between sound sources and a sound device. Each AudioSource has an id and one voice of
// its own (what Play starts: a looping track or a single clip, replacing what that voice played);
// one-shots play on top of it and of each other. Volumes are 0..1 and apply to the source's voice
// and to its one-shots still playing.
//
// Audio::Backend() is what sources play through: a NullAudioBackend until the app installs
// another (the window build installs the SDL2_mixer one). Main thread only.

#include "platform/audio/fwd.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {

using AudioSourceId = std::uint64_t;

struct VoiceRequest {
  AudioSourceId source = 0;
  std::string_view owner; // the source's object name, for records and messages
  float volume = 1.0f;    // the source's volume (0 when muted)
  float scale = 1.0f;     // one-shots: times the source's volume
  bool loop = false;
};

class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  // Starts the clip from the beginning on the source's own voice.
  virtual void Play(const VoiceRequest& request, const AudioClip& clip) = 0;
  // Plays the clip once beside whatever else plays, at volume x scale.
  virtual void PlayOneShot(const VoiceRequest& request, const AudioClip& clip) = 0;
  // Ends the source's own voice and its one-shots.
  virtual void Stop(AudioSourceId source) = 0;
  virtual void SetVolume(AudioSourceId source, float volume) = 0;
  // Whether the source's own voice is playing.
  virtual bool IsPlaying(AudioSourceId source) const = 0;
  // The source is gone: stop it and forget it.
  virtual void Release(AudioSourceId source) { Stop(source); }
  // Once per frame with the frame's real seconds (backends that keep time themselves ignore it).
  virtual void Update(float /*seconds*/) {}
};

namespace Audio {

// The backend sources play through (never null).
AudioBackend& Backend();
// Installs a backend; null goes back to the built-in null backend. The previous one must outlive
// nothing that still plays through it (sources call Release on the backend current at the time).
void SetBackend(std::shared_ptr<AudioBackend> backend);
// Advances the current backend (the app calls it once per frame).
void Update(float seconds);
// A fresh id for a source.
AudioSourceId NextSourceId();

// Registers AudioClip and AudioSource with the reflection registry and the ".wav"/".ogg" loader of
// AudioClip with the assets. Call once at start-up; again changes nothing.
void RegisterTypes();

} // namespace Audio
} // namespace Engine
