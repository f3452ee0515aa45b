#pragma once
// The launcher: the root page stack of the game (ModMenu::Ins()) and the controller of start-up,
// on the persistent root UI object of the scene "Menu". ModTip is the tip layer, a second small
// stack on which toasts and flying coins are placed.

#include "ui/framework/ui_mod.h"

#include <string>

class ModMenu : public VelUI::UIMod<ModMenu> {
public:
  // The level-loading routine: loads sceneName in place of the loaded scenes, then shows the HUD.
  void LoadScene(const std::string& sceneName);
};

class ModTip : public VelUI::UIMod<ModTip> {};
