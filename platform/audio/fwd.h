#pragma once
// Forward declarations of the audio module's types, for headers that only name them.

namespace Engine {

class AudioClip;
class AudioSource;
class AudioBackend;
class NullAudioBackend;
class MixerAudioBackend;

} // namespace Engine
