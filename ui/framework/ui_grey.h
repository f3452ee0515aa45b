#pragma once
// Greying UI graphics out with one shared grey material made from the "UI/Default-Grey" shader.
// Without that shader greying stays off: nothing turns grey and IsGrey answers false.
// Main thread only.

#include "platform/core/math.h"
#include "platform/render/material.h"

#include <memory>
#include <optional>

namespace Engine {
class Component;
}
namespace Engine::UI {
class Graphic;
}

namespace VelUI {

struct UIGrey {
  // The shared grey material; null until Init found its shader.
  static inline std::shared_ptr<Engine::Material> UI_Default_Grey_Mat;

  // Once at start-up: makes the shared material from the shader "UI/Default-Grey" (a missing
  // shader is logged and leaves greying off).
  static void Init();
  // The same from a given shader (null: as if it were missing).
  static void InitWith(const Engine::Shader* shader);

  // The shared grey material when grey, else originMaterial (null restores the default).
  static void SetGreyMaterail(Engine::UI::Graphic& graphic, bool grey,
                              std::shared_ptr<Engine::Material> originMaterial = nullptr);
  // Sets the button's "interactable" flag to enable, then greys (or restores to the default
  // material) every image on the button's object and its active descendants, its own first.
  // labelColor changes nothing.
  static void SetBtnDisableGrey(Engine::Component& button, bool enable,
                                std::optional<Engine::Color> labelColor = std::nullopt);
  static bool IsGrey(const Engine::UI::Graphic& graphic);
};

} // namespace VelUI
