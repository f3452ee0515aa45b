// Placeholder bodies; the HUD engineer replaces this file.
#include "screens/hud/game_board.h"

#include "screens/screens.h"

void GameBoard::Show() {}

namespace Screens {
void RegisterHudTypes() {}
void InstallHudHooks() {}
} // namespace Screens
