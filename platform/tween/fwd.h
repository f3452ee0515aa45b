#pragma once
// Forward declarations of the tween module's types, for headers that only name them.

namespace Engine {

class Tween;
class Sequence;
class TweenManager;
struct PathOptions;

namespace Detail {
struct TweenId;
struct TweenCore;
struct TweenPool;
struct WorldTweens;
} // namespace Detail

} // namespace Engine
