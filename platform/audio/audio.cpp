/*
 * Exposes clips and sources to reflection and the asset loader, and holds the one installed
 * backend that sound sources play through. Backend() looks the pointer up on each call, so a
 * source follows a SetBackend at its next call and keeps no backend pointer of its own.
 */
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"

#include "platform/assets/assets.h"

namespace Engine {

PARKLINE_REGISTER_STRUCT(AudioClip, "AudioClip") {}

PARKLINE_REGISTER_COMPONENT(AudioSource, "AudioSource", Engine::Component) {
  type.Property("clip", &AudioSource::Clip, &AudioSource::SetClip);
  type.Property("loop", &AudioSource::Loop, &AudioSource::SetLoop);
  type.Property("volume", &AudioSource::Volume, &AudioSource::SetVolume);
  type.Property("mute", &AudioSource::Mute, &AudioSource::SetMute);
  type.Property("playOnWake", &AudioSource::PlayOnWake, &AudioSource::SetPlayOnWake);
  type.Method("Play", &AudioSource::Play);
  type.Method("Stop", &AudioSource::Stop);
}

namespace Audio {

namespace {

// A function-local static is built on first use, so it doesn't depend on the order in which other
// static objects are initialised.
std::shared_ptr<AudioBackend>& Installed() {
  static std::shared_ptr<AudioBackend> backend;
  return backend;
}

AudioBackend& Fallback() {
  static NullAudioBackend fallback;
  return fallback;
}

} // namespace

AudioBackend& Backend() {
  auto& installed = Installed();
  return installed ? *installed : Fallback();
}

void SetBackend(std::shared_ptr<AudioBackend> backend) { Installed() = std::move(backend); }

void Update(float seconds) { Backend().Update(seconds); }

AudioSourceId NextSourceId() {
  static AudioSourceId next = 0;
  // Counts before returning, so the first id is 1; 0 stays free for the mixer backend to mark an
  // unowned channel.
  return ++next;
}

void RegisterTypes() {
  Reflection::RegisterAll<AudioClip, AudioSource>();
  Assets::RegisterLoader<AudioClip>({".wav", ".ogg"},
                                    [](const std::filesystem::path& file, std::string_view path) {
                                      return AudioClip::FromFile(file, std::string(path));
                                    });
}

} // namespace Audio
} // namespace Engine
