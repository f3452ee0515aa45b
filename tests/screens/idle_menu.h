#pragma once
// The launcher's stack without its start-up, for fixtures that start their own client (or none) and
// only need ModMenu::Ins() to show screens on.

#include "screens/launcher/mod_menu.h"

namespace ScreensTesting {

class IdleMenu : public ModMenu {
public:
  void OnStart() override {}
};

} // namespace ScreensTesting
