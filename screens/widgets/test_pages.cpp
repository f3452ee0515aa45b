/*
 * Drives the test pages and the dimming of the main board's background. Both boards open through
 * CoverWith(), which puts a template on ModMenu, and the main board's button leads on to the
 * localisation page. The background manager stands apart and acts only when its cover and resume
 * methods are called.
 */
#include "screens/widgets/test_pages.h"

#include "library/localization/localized_util.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "screens/launcher/mod_menu.h"
#include "screens/widgets/ui_widgets.h"

#include <string>

PARKLINE_REGISTER_COMPONENT(MainBoard, "MainBoard", VelUI::UIBehaviour) {}
PARKLINE_REGISTER_COMPONENT(LocalizationBoard, "LocalizationBoard", VelUI::UIBehaviour) {}
PARKLINE_REGISTER_COMPONENT(MainBGManager, "MainBGManager", Engine::Component) {}

namespace {

void CoverWith(std::string_view templ) {
  ModMenu* menu = ModMenu::Ins();
  if (!menu) {
    Engine::Log::Error("no root stack to show \"" + std::string(templ) + "\" on");
    return;
  }
  menu->Cover({std::string(templ)});
}

void Tint(const Engine::Ref<Engine::UI::Image>& image, float alpha) {
  if (Engine::UI::Image* i = image.Get()) i->SetColor(Engine::Color(1, 1, 1, alpha));
}

} // namespace

void MainBoard::Show() { CoverWith(TEMPLATE); }

void MainBoard::OnWake() {
  // A board whose template sets no button wakes without a link.
  if (Engine::UI::Button* button = btnLocalization.Get())
    clickLink_ = button->OnClick().Connect([this] { OnLocalizationTestClick(); });
}

void MainBoard::OnLocalizationTestClick() { LocalizationBoard::Show(); }

void LocalizationBoard::Show() { CoverWith(TEMPLATE); }

void LocalizationBoard::OnUIShow(const VelUI::ShowArgs& args) {
  UIBehaviour::OnUIShow(args);
  Engine::UI::Text* text = dynamicText.Get();
  if (!text) return;
  // The {0} is filled with 5, giving "当前在线：5 人". Each SetText below replaces the text before it,
  // ending with the key that has the suffix 6.
  text->SetText(Engine::Format("当前在线：{0} 人", {5}));
  for (int i = 1; i <= 6; ++i)
    text->SetText(LocalizedUtil::ToLocalized("UI_LOCALIZATIONBOARD_ONUISHOW_" + std::to_string(i)));
}

void MainBGManager::onMainBoardCover() {
  Tint(flower, 0.58f);
  Tint(word, 0.58f);
  for (const Engine::Ref<Engine::SceneObject>& o : hide)
    if (Engine::SceneObject* obj = o.Get()) obj->SetActive(false);
}

// No earlier state is remembered: each object in hide becomes active, even one that was inactive
// before the cover.
void MainBGManager::onMainBoardResume() {
  Tint(flower, 1.0f);
  Tint(word, 1.0f);
  for (const Engine::Ref<Engine::SceneObject>& o : hide)
    if (Engine::SceneObject* obj = o.Get()) obj->SetActive(true);
}
