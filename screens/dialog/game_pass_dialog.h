#pragma once
// The level-complete dialog, overlaid on the HUD when every car has parked. It advances the level,
// credits the attempt's coins and keys (the progress store saves them), fills the new-spot meter,
// plays the win sequence, loads the next level behind itself and then closes and opens the board
// that follows: the coin multiplier, the new parking spot, the key lottery, or none. Closing also
// counts the won level for the gift board and may show an interstitial. Main thread only.
//
// Timeline after the show: win effects at 0 s and 0.5 s, the banner drops in until 1.3 s, the main
// icon slides in until 2.1 s, the meter fills until 2.9 s and shows its new percentage; the next
// level starts loading at 3.1 s (1 s of game time after the icon arrived).

#include "platform/reflection/reflect.h"
#include "platform/routines/routine.h"
#include "platform/scene/ref.h"
#include "ui/framework/ui_behaviour.h"

#include <memory>
#include <string>

namespace Engine::UI {
class Image;
class Text;
class RectTransform;
} // namespace Engine::UI

class GamePassDialog : public VelUI::UIBehaviour {
public:
  // Overlays "UI/AlphaBG" and "UI/GamePassDialog" on the launcher's stack.
  static void Show();

  // Bound by index, in this order.
  Engine::Ref<Engine::UI::RectTransform> transEffPot1;
  Engine::Ref<Engine::UI::RectTransform> transEffPot2;
  Engine::Ref<Engine::UI::Image> imgWinFlag;
  Engine::Ref<Engine::UI::Image> imgWinTXT;
  Engine::Ref<Engine::UI::Image> imgWinIcon;
  Engine::Ref<Engine::UI::Image> imgMainIcon;
  Engine::Ref<Engine::UI::Image> imgCarIcon;
  Engine::Ref<Engine::UI::Image> imgCarIconback;
  Engine::Ref<Engine::UI::Text> txtNum;
  // Coins picked up in the winning attempt, kept for the decision after the next level loaded.
  int tempCoin = 0;

  // The meter's text: "{0}%" of a percentage in the current culture's general format (7
  // significant digits, so 18.000002 reads "18%").
  static std::string MeterText(float percent);

  // Waits 1 s, loads the next level in place of the loaded scenes, applies its decorations and
  // picks the next board. A level that cannot be loaded is logged and "Level_1" loaded instead;
  // when that fails too the HUD stays and a toast says so.
  Engine::Routine LoadScene();

  void OnWake() override;
  void OnUIShow(const VelUI::ShowArgs& args) override;
  void OnUIClose() override;

  std::unique_ptr<Engine::Component> Clone() const override;
  GamePassDialog() = default;

  BOOST_DESCRIBE_CLASS(GamePassDialog, (VelUI::UIBehaviour), (tempCoin), (), ())

protected:
  GamePassDialog(const GamePassDialog& other);

private:
  void PlayWinSequence(float fillTo, float percentTo);
};
PARKLINE_REFLECT_DECLARE(GamePassDialog);
