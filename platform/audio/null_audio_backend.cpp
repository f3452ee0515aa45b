/*
 * Simulates voices without sound: requests are appended to a history, and each source's voice
 * state is kept in a map that Update moves forward in time. One-shots touch the history and the
 * source's volume but never the voice's playing state.
 */
#include "platform/audio/null_audio_backend.h"

#include "platform/audio/audio_clip.h"

namespace Engine {

std::vector<std::string> NullAudioBackend::ClipsPlayed() const {
  std::vector<std::string> names;
  for (const Played& p : history_) names.push_back(p.clip);
  return names;
}

std::string NullAudioBackend::CurrentClip(AudioSourceId source) const {
  auto it = voices_.find(source);
  return it != voices_.end() && it->second.playing ? it->second.clip : std::string();
}

float NullAudioBackend::VolumeOf(AudioSourceId source) const {
  auto it = voices_.find(source);
  return it == voices_.end() ? 1.0f : it->second.volume;
}

void NullAudioBackend::Play(const VoiceRequest& request, const AudioClip& clip) {
  Voice& v = voices_[request.source];
  v.clip = clip.Name();
  v.length = clip.Length();
  v.played = 0.0f;
  v.loop = request.loop;
  v.playing = true;
  v.volume = request.volume;
  history_.push_back(
      {request.source, std::string(request.owner), clip.Name(), request.volume, request.loop, false});
}

void NullAudioBackend::PlayOneShot(const VoiceRequest& request, const AudioClip& clip) {
  // Creates the entry if the source is new; its voice stays not playing.
  voices_[request.source].volume = request.volume;
  history_.push_back(
      {request.source, std::string(request.owner), clip.Name(), request.volume * request.scale, false, true});
}

void NullAudioBackend::Stop(AudioSourceId source) {
  auto it = voices_.find(source);
  if (it != voices_.end()) it->second.playing = false;
  // Counts calls, even for a source that has no voice. Release erases directly and isn't counted.
  ++stops_;
}

void NullAudioBackend::SetVolume(AudioSourceId source, float volume) { voices_[source].volume = volume; }

bool NullAudioBackend::IsPlaying(AudioSourceId source) const {
  auto it = voices_.find(source);
  return it != voices_.end() && it->second.playing;
}

void NullAudioBackend::Release(AudioSourceId source) { voices_.erase(source); }

void NullAudioBackend::Update(float seconds) {
  // Written this way round so that NaN is refused along with zero and negative times.
  if (!(seconds > 0.0f)) return;
  for (auto& [id, v] : voices_) {
    if (!v.playing || v.loop || v.length <= 0.0f) continue;
    v.played += seconds;
    // A 1-second clip stepped by 0.5 stops at the second update.
    if (v.played >= v.length) v.playing = false;
  }
}

} // namespace Engine
