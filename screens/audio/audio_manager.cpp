/*
 * Plays music and sound effects through AudioPlayer components and keeps each player's volume in a
 * preferences store. A player takes its saved volume on waking, holds it within 0 to 1 and passes
 * it to its AudioSource, whose loop flag decides whether a clip replaces the current track or
 * plays once. Button clicks, enabled components and the game's playSfx seam all go through
 * Screens::PlaySfx to the manager's SfxPlayer, and stay silent while there is no manager. The seam
 * works only after InstallAudioHooks has run.
 */
#include "screens/audio/audio_manager.h"

#include "game/seams/seams.h"
#include "library/resources/uresources.h"
#include "platform/core/culture.h"
#include "platform/core/random.h"
#include "platform/storage/preferences.h"
#include "screens/screens.h"

#include <cmath>

namespace {

Engine::Preferences* prefsOverride = nullptr;

// NaN needs its own test: both comparisons are false for it, so it would pass through unchanged.
float Clamp01(float value) {
  if (std::isnan(value)) return 0.0f;
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Volumes are stored culture-free, so a change of language never changes how they read back.
std::optional<float> SavedVolume(std::string_view key) {
  Engine::Preferences& store = Screens::AudioPrefsStore();
  if (!store.Has(key)) return std::nullopt;
  return Engine::ParseFloat(store.Get(key), Engine::CultureInfo::Invariant());
}

} // namespace

PARKLINE_REGISTER_COMPONENT(AudioPlayer, "AudioPlayer", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(AudioManager, "AudioManager", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(AutoAudioBtn, "AutoAudioBtn", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(PlaySfxWhenEnabled, "PlaySfxWhenEnabled", Engine::Component) {}

// ---- AudioPlayer ----

void AudioPlayer::OnWake() {
  _source = Engine::Ref<Engine::AudioSource>(GetComponent<Engine::AudioSource>());
  const std::optional<float> saved = SavedVolume(saveKey);
  _vol = Clamp01(saved ? *saved : defalutVol);
  Apply();
}

void AudioPlayer::Apply() {
  if (Engine::AudioSource* source = _source.Get()) source->SetVolume(_vol);
}

void AudioPlayer::SetVol(float value) {
  SetVolUnsaved(value);
  // Stores the clamped _vol, not the argument, so SetVol(1.7f) saves 1.
  Screens::AudioPrefsStore().Set(saveKey, Engine::FormatGeneral(_vol, Engine::CultureInfo::Invariant()));
}

void AudioPlayer::SetVolUnsaved(float value) {
  _vol = Clamp01(value);
  Apply();
}

Engine::AudioSource* AudioPlayer::Source() const { return _source.Get(); }

void AudioPlayer::Play(std::string_view clipPath) {
  // Looked up even while muted, so a missing clip shows the same way at any volume.
  Play(VelPlugin::Update::UResources::Load<Engine::AudioClip>(clipPath));
}

void AudioPlayer::Play(const std::shared_ptr<Engine::AudioClip>& clip) {
  Engine::AudioSource* source = _source.Get();
  if (!clip || !source) return;
  if (source->Loop()) {
    // Music starts even at volume 0: a player who turns sound on later hears the track at once.
    source->Stop();
    source->SetClip(clip);
    source->Play();
    return;
  }
  // Only one-shot sounds are skipped when muted; looping music has already returned above.
  if (_vol <= 0.0f) return;
  source->PlayOneShot(clip);
}

// ---- AudioManager ----

void AudioManager::PlayRandomMusic() {
  AudioPlayer* music = MusicPlayer.Get();
  if (!music || MusicList.empty()) return;
  const int index = Engine::Random::Default().Range(0, int(MusicList.size()));
  music->Play(MusicList[std::size_t(index)]);
}

void AudioManager::VideoPlayStart() {
  AudioPlayer* music = MusicPlayer.Get();
  if (!music) return;
  // Only music at full volume is muted for a video. At 0.6 it keeps its volume, and the false flag
  // makes VideoPlayCancel do nothing.
  if (music->Vol() < 1.0f) {
    musicIsOn = false;
    return;
  }
  musicIsOn = true;
  // Left unsaved, so closing the game during a video does not store silence as the player's
  // choice.
  music->SetVolUnsaved(0.0f);
}

void AudioManager::VideoPlayCancel() {
  AudioPlayer* music = MusicPlayer.Get();
  if (!musicIsOn || !music) return;
  music->SetVol(1.0f);
  PlayRandomMusic();
}

// ---- the two scene components ----

void AutoAudioBtn::OnPointerDown(Engine::UI::PointerEventData&) {}

void AutoAudioBtn::OnPointerClick(Engine::UI::PointerEventData&) { Screens::PlaySfx(AudioClipPath); }

void PlaySfxWhenEnabled::OnEnable() { Screens::PlaySfx(clip); }

namespace Screens {

void PlaySfx(std::string_view clipPath) {
  AudioManager* audio = AudioManager::Ins();
  if (!audio) return;
  if (AudioPlayer* sfx = audio->SfxPlayer.Get()) sfx->Play(clipPath);
}

// The store is borrowed, so it must outlive its use here; null returns to the default preferences.
void SetAudioPrefsStore(Engine::Preferences* store) { prefsOverride = store; }

Engine::Preferences& AudioPrefsStore() {
  return prefsOverride ? *prefsOverride : Engine::Preferences::Default();
}

void RegisterAudioTypes() {
  Engine::Reflection::RegisterAll<AudioPlayer, AudioManager, AutoAudioBtn, PlaySfxWhenEnabled>();
}

void InstallAudioHooks() {
  Game::Seams::Current().playSfx = [](std::string_view clip) { PlaySfx(clip); };
}

} // namespace Screens
