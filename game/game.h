#pragma once
// The game module's start-up: the project's layer names, the game's component types, the
// progress store and the rewards catalogue in the client's Game and Rewards slots, and the seams
// the game fills itself. Every registration of the game lives in game.cpp.

#include "game/seams/seams.h"

namespace GameClient {
class GameModule;
class RewardsModule;
} // namespace GameClient

namespace Game {

// Layer numbers of the level objects (project settings).
inline constexpr int LayerCar = 9;
inline constexpr int LayerPlane = 10;
inline constexpr int LayerPark = 11;
inline constexpr int LayerWall = 12;
inline constexpr int LayerObstacle = 13;

// Names the layers ("Car", "Plane", "Park", "Wall", "Obstacle"), registers every game component
// type with the reflection registry, installs the progress store and the rewards catalogue as the
// client's Game and Rewards modules (InstallClientModules) and fills the seams the game answers itself
// (GameHooks; the others are left as they are). Call once at start-up, before any level scene loads and
// before the client starts; calling it again changes nothing.
void RegisterGame();

// Makes every client created from now on (restarts included) put the progress store
// (GameClient::GameModule) on its object as its Game module and own a rewards catalogue
// (GameClient::RewardsModule) as its Rewards module.
void InstallClientModules();

// The seams the game answers itself, each doing nothing while what it reaches is absent:
// playEffect (the scene's FX::EffectManager), shakeCamera (the level camera's CameraShake), the
// attempt's pickups, rePlayNum and despawnCarModel (the running client's progress store and its
// "CarPool"; without a pool the model is destroyed). The other hooks are empty.
Seams::Hooks GameHooks();

// The running client's progress store and rewards catalogue; null without a client or before
// its modules are made.
GameClient::GameModule* ProgressStore();
GameClient::RewardsModule* RewardsCatalogue();

} // namespace Game
