#pragma once
// The in-level HUD: coins, keys, the level number and the undo, hint, shop and drawer buttons. It
// stays under every other screen while levels are played: boards cover it and uncover it again.
//
// Its parts are bound by index from the template "UI/GameBoard" when it wakes; it then applies the
// level's decorations, shows the sound state, wires its buttons and follows the progress store's
// refresh event until it closes. Main thread only.

#include "client/core/client_event.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/ref.h"
#include "ui/framework/ui_behaviour.h"

#include <cstdint>
#include <memory>

namespace Engine::UI {
class Button;
class Image;
class Text;
} // namespace Engine::UI

class GameBoard : public VelUI::UIBehaviour {
public:
  // Covers the launcher's stack with "UI/GameBoard".
  static void Show();

  // Bound by index, in this order.
  Engine::Ref<Engine::UI::Image> imgKey1;
  Engine::Ref<Engine::UI::Image> imgKey2;
  Engine::Ref<Engine::UI::Image> imgKey3;
  Engine::Ref<Engine::UI::Text> txtLevel;
  Engine::Ref<Engine::UI::Image> imgCoinbg;
  Engine::Ref<Engine::UI::Image> imgCoinIcon;
  Engine::Ref<Engine::UI::Text> txtCoinCount;
  Engine::Ref<Engine::UI::Image> imgFrame2;
  // The settings drawer: closed at local y -500, open at -50.
  Engine::Ref<Engine::UI::Image> imgFrame1;
  Engine::Ref<Engine::UI::Button> btnSetting1;
  Engine::Ref<Engine::UI::Image> imgHaveSound;
  Engine::Ref<Engine::UI::Image> imgNoSound;
  Engine::Ref<Engine::UI::Button> btnSetting2;
  Engine::Ref<Engine::UI::Button> btnSetting;
  Engine::Ref<Engine::UI::Button> btnPersonality;
  Engine::Ref<Engine::UI::Button> btnTips;
  Engine::Ref<Engine::UI::Button> btnUndo;
  // Whether the drawer is open.
  bool isOthersOpen = false;
  // More games; set in the template data, not bound by index.
  Engine::Ref<Engine::UI::Button> moreButton;

  // Saved in the encrypted preferences: "isNoSound" (false at first) and
  // "SettingDialog.showFacebook" (true at first; nothing in the game writes it but its setter).
  static bool isNoSound();
  static void SetIsNoSound(bool value);
  static bool showFacebook();
  static void SetShowFacebook(bool value);

  // Coins held plus the attempt's, the level label "Level:N" (N counts on past the last level by
  // the completed passes) and 0 to 3 key icons.
  void RefreshCoinAndKeyCount();
  void RefreshCoinAndKeyCount(GameClient::ClientEvent& evt, const GameClient::EventArgs& args);

  // Button handlers. Undo and the hint do nothing while no level manager is loaded (between two
  // level scenes).
  void OnUndoBtnClick();
  void ActivateTips();
  void OnSettingSoundBtnClick();
  void OnPersonalBtnClick();
  void BtnOthers();
  // Opens the key lottery when more than two keys are held; wired to a control in the template.
  void CheckKey();

  void OnWake() override;
  void OnUIClose() override;
  // A HUD destroyed without closing (a restart) stops listening too: the event outlives screens.
  void OnDestroy() override;

  std::unique_ptr<Engine::Component> Clone() const override;
  void RemapReferences(const Engine::CloneMap& map) override;

  GameBoard() = default;

  BOOST_DESCRIBE_CLASS(GameBoard, (VelUI::UIBehaviour), (isOthersOpen, moreButton, CheckKey), (), ())

protected:
  GameBoard(const GameBoard& other);

private:
  void ShowSoundIcons();

  // Handles of the click listeners this screen adds (0: none), so that closing removes exactly
  // those.
  std::uint64_t undoClick_ = 0;
  std::uint64_t settingClick_ = 0;
  std::uint64_t tipsClick_ = 0;
  std::uint64_t soundClick_ = 0;
  std::uint64_t personalClick_ = 0;
  bool listening_ = false;
};
PARKLINE_REFLECT_DECLARE(GameBoard);
