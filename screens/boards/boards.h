#pragma once
// Where the HUD and the level-complete dialog reach the boards that follow a win and the panels
// behind the HUD's buttons (the key lottery, the gift board, the coin multiplier, the new-spot
// board, the shop and the account panel). Each is a hook their screens fill once they exist; a
// hook that is empty does nothing, so the flow after a win runs without them. A hook that throws
// is logged. Main thread only.

#include <functional>
#include <string>

namespace Screens::Boards {

struct Hooks {
  // The key lottery.
  std::function<void()> showRewardBoard;
  // The gift board.
  std::function<void()> showBigRewardBoard;
  // The coin multiplier, with the coins the attempt brought.
  std::function<void(int coinNum)> showDoubleCoinBoard;
  // The new parking-spot board.
  std::function<void()> showNewParkBoard;
  // The personalisation shop.
  std::function<void()> showPersonalBoard;
  // The account panel of the app appId on a page ("About"); cb (may be empty) when it closes.
  std::function<void(const std::string& appId, std::function<void()> cb, const std::string& page)> showTRPass;
};

// The installed hooks (all empty until something installs them).
Hooks& Current();
// Back to no hooks (tests).
void Reset();

void ShowRewardBoard();
void ShowBigRewardBoard();
void ShowDoubleCoinBoard(int coinNum);
void ShowNewParkBoard();
void ShowPersonalBoard();
void ShowTRPass(const std::string& appId, std::function<void()> cb, const std::string& page);

} // namespace Screens::Boards
