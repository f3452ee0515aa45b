#pragma once
// The in-level HUD: coins, keys, the level number and the undo, hint, shop and drawer buttons. It
// stays under every other screen while levels are played.

#include "ui/framework/ui_behaviour.h"

class GameBoard : public VelUI::UIBehaviour {
public:
  // Covers the launcher's stack with "UI/GameBoard".
  static void Show();
};
