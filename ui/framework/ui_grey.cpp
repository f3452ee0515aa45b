/*
 * Swaps UI graphics between one shared grey material and another material. InitWith creates or
 * clears that shared pointer; the other functions read it at each call, so greying has no effect
 * until a shader was found.
 */
#include "ui/framework/ui_grey.h"

#include "platform/core/log.h"
#include "platform/reflection/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphic.h"

namespace VelUI {

void UIGrey::Init() { InitWith(Engine::Shader::Find("UI/Default-Grey")); }

void UIGrey::InitWith(const Engine::Shader* shader) {
  if (!shader) {
    Engine::Log::Error("没有找到UI/Default-Grey，你是否移除了它?");
    UI_Default_Grey_Mat.reset(); // a material of no shader would draw as the fallback, not grey
    return;
  }
  UI_Default_Grey_Mat = std::make_shared<Engine::Material>(shader);
  UI_Default_Grey_Mat->SetName("UI_Default_Grey_Mat");
}

void UIGrey::SetGreyMaterail(Engine::UI::Graphic& graphic, bool grey,
                             std::shared_ptr<Engine::Material> originMaterial) {
  if (grey) {
    // Without the shared material the graphic keeps the one it has, rather than being set to null.
    if (UI_Default_Grey_Mat) graphic.SetMaterial(UI_Default_Grey_Mat);
    return;
  }
  graphic.SetMaterial(std::move(originMaterial));
}

void UIGrey::SetBtnDisableGrey(Engine::Component& button, bool enable, std::optional<Engine::Color>) {
  // The flag is set by its registered name, so this code needs no concrete button type.
  Engine::Reflection::SetMember(Engine::Reflection::Instance::Of(button), "interactable",
                                Engine::Variant(enable));
  for (Engine::UI::Image* image : button.GetObject().GetComponentsInChildren<Engine::UI::Image>())
    SetGreyMaterail(*image, !enable, nullptr);
}

bool UIGrey::IsGrey(const Engine::UI::Graphic& graphic) {
  // The null test comes first because otherwise a null material would equal the missing grey one
  // and count as grey.
  return UI_Default_Grey_Mat && graphic.GetMaterial() == UI_Default_Grey_Mat;
}

} // namespace VelUI
