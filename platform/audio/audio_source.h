#pragma once
// AudioSource: a component that plays clips through Audio::Backend(). Play starts its clip from
// the beginning on the source's own voice (a looping source keeps repeating it until stopped);
// PlayOneShot plays any clip once on top, so several effects overlap. The volume (0..1) applies at
// once to what plays. Disabling or destroying the source stops it. Fields in data: clip (an asset
// path), loop, volume, mute, playOnWake. Main thread only.

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

#include <memory>

namespace Engine {

class AudioSource : public Component {
public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  bool Loop() const { return loop_; }
  // Takes effect at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  // Limited to 0..1 (NaN counts as 0); applies to what is playing.
  void SetVolume(float volume);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // Play the clip when the source is first enabled; true by default.
  bool PlayOnWake() const { return playOnWake_; }
  void SetPlayOnWake(bool play) { playOnWake_ = play; }

  // The clip from its start on the source's own voice; nothing without a clip or while the
  // source is not active and enabled.
  void Play();
  // The own voice and the one-shots.
  void Stop();
  // clip once, at volume x volumeScale, beside whatever plays; nothing for a null clip.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  bool IsPlaying() const;

  AudioSourceId Id() const { return id_; }

  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

protected:
  AudioSource(const AudioSource& other);

private:
  VoiceRequest Request(float scale = 1.0f) const;

  AudioSourceId id_;
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool playOnWake_ = true;
  bool wokePlayed_ = false;
};
PARKLINE_REFLECT_DECLARE(AudioSource);

} // namespace Engine
