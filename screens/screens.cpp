#include "screens/screens.h"

namespace Screens {

void RegisterScreens() {
  RegisterAudioTypes();
  RegisterWidgetTypes();
  RegisterLauncherTypes();
  RegisterHudTypes();
  RegisterShopTypes();
}

void InstallScreenHooks() {
  InstallAudioHooks();
  InstallWidgetHooks();
  InstallHudHooks();
}

} // namespace Screens
