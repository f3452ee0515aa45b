#pragma once
// Registers every screen component type of the game with the reflection registry, so that scenes and
// templates can name them. The app calls it once at start-up (after the UI framework's own).

namespace Screens {

void RegisterScreens();

// Per area; RegisterScreens calls each.
void RegisterAudioTypes();
void RegisterWidgetTypes();
void RegisterLauncherTypes();
void RegisterHudTypes();
void RegisterShopTypes();

// Fills the hooks through which lower layers reach the screens (toasts, the busy indicator, the QR
// dialog, sounds, the level-complete dialog, the boards). The app calls it once at start-up.
void InstallScreenHooks();

// Per area; InstallScreenHooks calls each.
void InstallAudioHooks();
void InstallWidgetHooks();
void InstallHudHooks();

} // namespace Screens
