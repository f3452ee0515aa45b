#pragma once
// The game module's start-up: the project's layer names and the game's component types.

namespace Game {

// Layer numbers of the level objects (project settings).
inline constexpr int LayerCar = 9;
inline constexpr int LayerPlane = 10;
inline constexpr int LayerPark = 11;
inline constexpr int LayerWall = 12;
inline constexpr int LayerObstacle = 13;

// Names the layers ("Car", "Plane", "Park", "Wall", "Obstacle") and registers every game component
// type with the reflection registry, and installs the progress store as the client's Game module
// (InstallClientModules). Call once at start-up, before any level scene loads and before the client
// starts; calling it again changes nothing.
void RegisterGame();

} // namespace Game
