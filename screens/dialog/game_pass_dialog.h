#pragma once
// The level-complete dialog, overlaid on the HUD when every car has parked.

#include "ui/framework/ui_behaviour.h"

class GamePassDialog : public VelUI::UIBehaviour {
public:
  // Overlays "UI/AlphaBG" and "UI/GamePassDialog" on the launcher's stack.
  static void Show();
};
