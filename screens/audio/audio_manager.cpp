// Placeholder bodies; the audio engineer replaces this file.
#include "screens/audio/audio_manager.h"

#include "screens/screens.h"

void AudioPlayer::SetVol(float value) { _vol = value; }
Engine::AudioSource* AudioPlayer::Source() const { return _source.Get(); }
void AudioPlayer::Play(std::string_view) {}
void AudioPlayer::OnWake() {}
void AudioManager::PlayRandomMusic() {}
void AudioManager::VideoPlayStart() {}
void AudioManager::VideoPlayCancel() {}

namespace Screens {
void RegisterAudioTypes() {}
void InstallAudioHooks() {}
} // namespace Screens
