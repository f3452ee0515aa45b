#pragma once
// Registers the screen framework's types (page stack, pool, auto-binding, atlas asset) and makes
// the shared grey material. Call once at start-up, after Engine::UI::RegisterTypes() and before
// scenes or templates that use them load.

namespace VelUI {
void RegisterScreenFramework();
} // namespace VelUI
