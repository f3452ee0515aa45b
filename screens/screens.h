#pragma once
// Registers every screen component type of the game with the reflection registry, so that scenes and
// templates can name them, together with the types beneath them that the screens' data names (image
// loaders, the UI toolkit, audio, localisation components, the screen framework, UI tweens and
// widgets). The app calls it once at start-up; calling it again changes nothing.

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
