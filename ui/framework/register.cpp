/*
 * Puts the screen classes into the reflection registry, adds the atlas loader, then has the grey
 * material built from its shader.
 */
#include "ui/framework/register.h"

#include "platform/reflection/registry.h"
#include "ui/framework/atlas.h"
#include "ui/framework/auto_bind.h"
#include "ui/framework/ui_grey.h"
#include "ui/framework/ui_mod.h"

namespace VelUI {

void RegisterScreenFramework() {
  Engine::Reflection::RegisterAll<UIBehaviour, UIPool, UIStack, UIMod<void>, ComponentAutoBindTool>();
  RegisterAtlasLoader();
  UIGrey::Init();
}

} // namespace VelUI
