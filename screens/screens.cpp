/*
 * Runs the registration and hook functions of the screen areas in a fixed sequence, with the types
 * of the lower layers ahead of the game's own. Both functions only forward, and the types must be
 * registered before a scene or template that names them is loaded.
 */
#include "screens/screens.h"

#include "library/localization/show_by_lang.h"
#include "platform/audio/audio_backend.h"
#include "platform/render/gl/image_assets.h"
#include "platform/ui/ui.h"
#include "ui/framework/register.h"
#include "ui/tween/tweens.h"
#include "ui/widgets/pot_sprite.h"

namespace Screens {

void RegisterScreens() {
  // What the screens' scenes and templates name beneath them.
  Engine::RegisterImageLoaders();
  Engine::UI::RegisterTypes();
  Engine::Audio::RegisterTypes();
  VelPlugin::Localization::RegisterTypes();
  VelUI::RegisterScreenFramework();
  UI::RegisterTweenTypes();
  VelPlugin::RegisterWidgetTypes();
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
