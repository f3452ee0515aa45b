#pragma once
// Registers the pool, the effect manager and effect components, the props, the obstacles, the
// camera shake and the tutorial hand with the reflection registry (RegisterGame calls it).

namespace Game {

void RegisterProps();

} // namespace Game
