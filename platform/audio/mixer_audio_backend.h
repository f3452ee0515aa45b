#pragma once
// The sound device through SDL2_mixer. Each source's own voice gets a mixer channel of its own
// (reserved, so one-shots never take it); one-shots share a pool of channels and overlap. When
// every pool channel is busy a new one-shot is dropped (logged once). Decoded clips are kept in
// the clips themselves.

#include "platform/audio/audio_backend.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {

class MixerAudioBackend : public AudioBackend {
public:
  struct Settings {
    int frequency = 44100;
    int channels = 2;     // output channels (1 mono, 2 stereo)
    int chunkSize = 1024; // sample frames per mix; smaller = less latency, more work
    int oneShotChannels = 16;
  };

  // Opens the audio device (SDL's audio subsystem and the mixer); nullptr (logged) when there is
  // none, and the caller stays with the null backend.
  static std::unique_ptr<MixerAudioBackend> Open(Settings settings);
  static std::unique_ptr<MixerAudioBackend> Open() { return Open(Settings{}); }
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  void Play(const VoiceRequest& request, const AudioClip& clip) override;
  void PlayOneShot(const VoiceRequest& request, const AudioClip& clip) override;
  void Stop(AudioSourceId source) override;
  void SetVolume(AudioSourceId source, float volume) override;
  bool IsPlaying(AudioSourceId source) const override;
  void Release(AudioSourceId source) override;

  // The mixer channel of a source's own voice, -1 before its first Play (tests).
  int ChannelOf(AudioSourceId source) const;
  // One-shot channels playing now.
  int OneShotsPlaying() const;
  int ReservedChannels() const { return int(reserved_.size()); }

private:
  explicit MixerAudioBackend(Settings settings) : settings_(settings) {}
  // The clip decoded for this device; null (logged once per clip) when it cannot be.
  void* Chunk(const AudioClip& clip);
  int OwnChannel(AudioSourceId source);
  void Layout();

  struct Shot {
    AudioSourceId source = 0;
    float scale = 1.0f;
  };

  Settings settings_;
  std::uint64_t session_ = 0;
  std::vector<AudioSourceId> reserved_; // reserved channel i -> its source (0 = free)
  std::map<AudioSourceId, int> channelOf_;
  std::vector<Shot> shots_; // per channel, the one-shot last started there
  bool warnedFull_ = false;
};

} // namespace Engine
