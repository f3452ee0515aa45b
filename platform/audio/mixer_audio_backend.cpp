/*
 * Drives SDL_mixer channels laid out in two ranges: the low ones are reserved, one per source, and
 * the rest form the one-shot pool. Play finds or assigns the source's own channel, while
 * PlayOneShot lets the mixer pick from the pool and notes source and scale in shots_, so that Stop
 * and SetVolume can find those sounds again. Both go through Chunk, which decodes a clip once per
 * session. reserved_ and channelOf_ mirror each other and must change together.
 */
#include "platform/audio/mixer_audio_backend.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

namespace {

// Starts at 1, because 0 means no decoded data in a clip. A new number per opened device keeps
// chunks converted for one device from being used on another.
std::uint64_t NextSession() {
  static std::uint64_t session = 0;
  return ++session;
}

int MixVolume(float volume) {
  const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  // MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
  return int(std::lround(v * MIX_MAX_VOLUME));
}

// Reserved (own-voice) channels are grown in steps so a scene's sources rarely move channels.
constexpr int ReserveStep = 8;

} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(Settings settings) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, std::clamp(settings.channels, 1, 2),
                    std::max(256, settings.chunkSize)) != 0) {
    Log::Warning(std::string("Cannot open the audio device, playing silently: ") + Mix_GetError());
    // Undoes the two earlier steps in reverse order, as no object exists yet whose destructor
    // could do it.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend(settings));
  backend->settings_.oneShotChannels = std::max(1, settings.oneShotChannels);
  backend->session_ = NextSession();
  backend->Layout();
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::Layout() {
  const int reserved = int(reserved_.size());
  // With 8 reserved and 16 pool channels this gives 24 channels, of which 0 to 7 are kept out of
  // the automatic choice. shots_ must have a slot for each.
  Mix_AllocateChannels(reserved + settings_.oneShotChannels);
  Mix_ReserveChannels(reserved);
  shots_.resize(std::size_t(reserved + settings_.oneShotChannels));
}

void* MixerAudioBackend::Chunk(const AudioClip& clip) {
  static int undecodable = 0; // marks a clip that failed, so the log is not flooded on every play
  if (const auto& have = clip.Decoded(session_)) return have.get() == &undecodable ? nullptr : have.get();
  const auto bytes = clip.Bytes();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 makes the mixer close rw, also when loading fails.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Error("Audio clip \"" + clip.Name() + "\" cannot be decoded: " + Mix_GetError());
    // The address of a static serves as the failure marker, so the deleter must do nothing.
    clip.SetDecoded(session_, std::shared_ptr<void>(static_cast<void*>(&undecodable), [](void*) {}));
    return nullptr;
  }
  clip.SetDecoded(session_,
                  std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); }));
  return chunk;
}

int MixerAudioBackend::OwnChannel(AudioSourceId source) {
  auto it = channelOf_.find(source);
  if (it != channelOf_.end()) return it->second;
  auto free = std::find(reserved_.begin(), reserved_.end(), AudioSourceId(0));
  if (free == reserved_.end()) {
    // Growing keeps every channel; the lowest pool channels become own voices (a one-shot still
    // playing there ends when its new owner first plays).
    const std::size_t old = reserved_.size();
    reserved_.resize(old + ReserveStep, 0);
    Layout();
    free = reserved_.begin() + std::ptrdiff_t(old);
  }
  *free = source;
  // The slot's index is the channel number; after growing from 8 to 16 the new source gets channel
  // 8.
  const int channel = int(free - reserved_.begin());
  channelOf_[source] = channel;
  return channel;
}

void MixerAudioBackend::Play(const VoiceRequest& request, const AudioClip& clip) {
  auto* chunk = static_cast<Mix_Chunk*>(Chunk(clip));
  const int channel = OwnChannel(request.source);
  Mix_HaltChannel(channel);
  // After growth this channel may still carry a one-shot's record, which would make a Stop of that
  // other source cut this voice.
  shots_[std::size_t(channel)] = {};
  if (!chunk) return;
  // Set before starting, so the voice doesn't begin at the channel's former volume.
  Mix_Volume(channel, MixVolume(request.volume));
  if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0)
    Log::Error("Audio clip \"" + clip.Name() + "\" did not start: " + Mix_GetError());
}

void MixerAudioBackend::PlayOneShot(const VoiceRequest& request, const AudioClip& clip) {
  auto* chunk = static_cast<Mix_Chunk*>(Chunk(clip));
  if (!chunk) return;
  // -1 picks a free channel outside the reserved ones.
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    if (!warnedFull_) Log::Warning("Every sound channel is busy; a sound effect was dropped");
    warnedFull_ = true;
    return;
  }
  Mix_Volume(channel, MixVolume(request.volume * request.scale));
  if (channel < int(shots_.size())) shots_[std::size_t(channel)] = {request.source, request.scale};
}

void MixerAudioBackend::Stop(AudioSourceId source) {
  auto it = channelOf_.find(source);
  if (it != channelOf_.end()) Mix_HaltChannel(it->second);
  for (std::size_t c = 0; c < shots_.size(); ++c) {
    if (shots_[c].source != source) continue;
    Mix_HaltChannel(int(c));
    shots_[c] = {};
  }
}

void MixerAudioBackend::SetVolume(AudioSourceId source, float volume) {
  auto it = channelOf_.find(source);
  if (it != channelOf_.end()) Mix_Volume(it->second, MixVolume(volume));
  for (std::size_t c = 0; c < shots_.size(); ++c)
    if (shots_[c].source == source && Mix_Playing(int(c)))
      Mix_Volume(int(c), MixVolume(volume * shots_[c].scale));
}

bool MixerAudioBackend::IsPlaying(AudioSourceId source) const {
  auto it = channelOf_.find(source);
  return it != channelOf_.end() && Mix_Playing(it->second) != 0 && Mix_Paused(it->second) == 0;
}

void MixerAudioBackend::Release(AudioSourceId source) {
  Stop(source);
  auto it = channelOf_.find(source);
  if (it != channelOf_.end()) {
    // The channel goes back to the free slots, so a later source can take it without growing.
    reserved_[std::size_t(it->second)] = 0;
    channelOf_.erase(it);
  }
}

int MixerAudioBackend::ChannelOf(AudioSourceId source) const {
  auto it = channelOf_.find(source);
  return it == channelOf_.end() ? -1 : it->second;
}

int MixerAudioBackend::OneShotsPlaying() const {
  int n = 0;
  // Starts past the reserved range so own voices aren't counted.
  for (std::size_t c = reserved_.size(); c < shots_.size(); ++c)
    if (Mix_Playing(int(c))) ++n;
  return n;
}

} // namespace Engine
