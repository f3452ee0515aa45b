#pragma once
// Test pages that nothing in the game opens: a main board with a button to the localisation test
// page, the localisation test page itself, and a background manager for the main board.

#include "library/core/singleton.h"
#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "ui/framework/ui_behaviour.h"

#include <string_view>
#include <vector>

class MainBoard : public VelUI::UIBehaviour {
public:
  static constexpr std::string_view TEMPLATE = "UI/MainBoard";

  // The button that opens the localisation test page (joined when the board wakes).
  Engine::Ref<Engine::UI::Button> btnLocalization;

  // Covers the screen with the main board (logged and nothing without ModMenu).
  static void Show();
  // Covers it with the localisation test page.
  void OnLocalizationTestClick();
  void OnWake() override;

  BOOST_DESCRIBE_CLASS(MainBoard, (VelUI::UIBehaviour), (btnLocalization, OnLocalizationTestClick), (), ())

private:
  Engine::Connection clickLink_;
};
PARKLINE_REFLECT_DECLARE(MainBoard);

class LocalizationBoard : public VelUI::UIBehaviour {
public:
  static constexpr std::string_view TEMPLATE = "UI/LocalizationBoard";

  Engine::Ref<Engine::UI::Text> dynamicText;

  static void Show();
  // Writes a formatted literal, then each of the six test texts in turn; the last one stays.
  void OnUIShow(const VelUI::ShowArgs& args) override;

  BOOST_DESCRIBE_CLASS(LocalizationBoard, (VelUI::UIBehaviour), (dynamicText), (), ())
};
PARKLINE_REFLECT_DECLARE(LocalizationBoard);

class MainBGManager : public VelPlugin::Singleton<MainBGManager> {
public:
  Engine::Ref<Engine::UI::Image> flower;
  Engine::Ref<Engine::UI::Image> word;
  std::vector<Engine::Ref<Engine::SceneObject>> hide;

  // Dims both images (white at alpha 0.58) and hides the hide objects.
  void onMainBoardCover();
  // Both images opaque white, the hide objects shown again.
  void onMainBoardResume();

  BOOST_DESCRIBE_CLASS(MainBGManager, (), (flower, word, hide, onMainBoardCover, onMainBoardResume), (), ())
};
PARKLINE_REFLECT_DECLARE(MainBGManager);
