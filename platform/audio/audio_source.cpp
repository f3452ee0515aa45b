/*
 * Keeps the playback settings of one source and turns calls on it into requests to the current
 * backend, addressed by the source's id. The voice itself lives in the backend: volume and mute
 * changes are pushed there at once, while clip and loop travel with the next Play.
 */
#include "platform/audio/audio_source.h"

#include "platform/scene/scene_object.h"

#include <cmath>

namespace Engine {

AudioSource::AudioSource() : id_(Audio::NextSourceId()) {}

// A copy takes a new id so its voice is separate from the original's, and leaves wokePlayed_ false
// so that it can start its own clip on first enable.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), id_(Audio::NextSourceId()), clip_(other.clip_), loop_(other.loop_),
      volume_(other.volume_), mute_(other.mute_), playOnWake_(other.playOnWake_) {}

AudioSource::~AudioSource() = default;

std::unique_ptr<Component> AudioSource::Clone() const {
  return std::unique_ptr<Component>(new AudioSource(*this));
}

VoiceRequest AudioSource::Request(float scale) const {
  VoiceRequest r;
  r.source = id_;
  r.owner = IsActiveAndEnabled() ? std::string_view(Name()) : std::string_view();
  r.volume = mute_ ? 0.0f : volume_;
  r.scale = scale;
  r.loop = loop_;
  return r;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, volume));
  Audio::Backend().SetVolume(id_, mute_ ? 0.0f : volume_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  // Only the backend sees 0; volume_ is kept, so unmuting restores it.
  Audio::Backend().SetVolume(id_, mute_ ? 0.0f : volume_);
}

void AudioSource::Play() {
  if (!clip_ || !IsActiveAndEnabled()) return;
  Audio::Backend().Play(Request(), *clip_);
}

void AudioSource::Stop() { Audio::Backend().Stop(id_); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (clip) PlayOneShot(*clip, volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (!IsActiveAndEnabled()) return;
  const float scale = std::isnan(volumeScale) ? 0.0f : std::fmax(0.0f, volumeScale);
  Audio::Backend().PlayOneShot(Request(scale), clip);
}

bool AudioSource::IsPlaying() const { return Audio::Backend().IsPlaying(id_); }

void AudioSource::OnEnable() {
  if (playOnWake_ && !wokePlayed_) {
    // Set before Play and whatever Play does, so enabling again later doesn't restart the clip.
    wokePlayed_ = true;
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Audio::Backend().Release(id_); }

} // namespace Engine
