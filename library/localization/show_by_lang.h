#pragma once
// Shows or hides objects by the current language, once, when it wakes (later language changes
// do not move it). With show set the targets are active exactly when the language is one of
// langs; with show clear exactly when it is not. Without targets it acts on its own object.

#include <vector>

#include "library/localization/language_enum.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace VelPlugin::Localization {

class ShowByLang : public Engine::Component {
public:
  std::vector<LanguageEnum> langs;
  bool show = false;
  std::vector<Engine::Ref<Engine::SceneObject>> Targets;

  void OnWake() override;
  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ShowByLang>(*this); }
  void RemapReferences(const Engine::CloneMap& map) override;

  ShowByLang() = default;
  ShowByLang(const ShowByLang&) = default;

  BOOST_DESCRIBE_CLASS(ShowByLang, (Engine::Component), (langs, show, Targets), (), ())
};
PARKLINE_REFLECT_DECLARE(ShowByLang);

// Registers the localisation components with the reflection registry (call at start-up).
void RegisterTypes();

} // namespace VelPlugin::Localization
