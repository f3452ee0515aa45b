// The HUD's and the dialog's registrations and the hooks they fill.
#include "game/progress/game_module.h"
#include "game/rewards/rewards_module.h"
#include "game/seams/seams.h"
#include "platform/reflection/registry.h"
#include "screens/boards/boards.h"
#include "screens/dialog/game_pass_dialog.h"
#include "screens/hud/button_method_call.h"
#include "screens/hud/game_board.h"
#include "screens/screens.h"

namespace Screens {

void RegisterHudTypes() { Engine::Reflection::RegisterAll<GameBoard, GamePassDialog, ButtonMethodCall>(); }

void InstallHudHooks() {
  Game::Seams::Current().showGamePassDialog = [] { GamePassDialog::Show(); };
  // The progress store's gift count opens the gift board through the boards' hook, which its
  // screen fills once it exists.
  GameClient::GameModule::Hooks().showBigRewardBoard = [] { Boards::ShowBigRewardBoard(); };
  // The catalogue's key check (the HUD's key control) opens the lottery the same way.
  GameClient::RewardsModule::Hooks().showRewardBoard = [] { Boards::ShowRewardBoard(); };
}

} // namespace Screens
