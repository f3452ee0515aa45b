#pragma once
// Forward declarations of the game's types, for headers that only name them.

namespace Game {
class GameManager;
class CameraShake;
class Tutorial;
} // namespace Game

namespace Game::Car {
class CarBase;
class NormalCar;
class ForkliftCar;
} // namespace Game::Car

namespace Game::Road {
class RoadBase;
class RoadEndPoint;
} // namespace Game::Road

namespace FX {
class EffectManager;
class EffectMountPoint;
} // namespace FX

namespace BrimUtility {
class Pool;
}
