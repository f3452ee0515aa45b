#pragma once
// Localises the text widget on its object when it wakes: the text becomes the localised text of
// Key (when Key is not empty).

#include <string>

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

namespace VelLocalization {

class TextHelper : public Engine::Component {
public:
  std::string Key;
  std::string OriginStringValue; // the text as authored, for DebugRecover

  void OnWake() override;
  // Tool commands: empty the text and remove its font; put the authored text back into an empty
  // text.
  void DebugClean();
  void DebugRecover();

  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<TextHelper>(*this); }
  TextHelper() = default;
  TextHelper(const TextHelper&) = default;

  BOOST_DESCRIBE_CLASS(TextHelper, (Engine::Component), (Key, OriginStringValue), (), ())
};
PARKLINE_REFLECT_DECLARE(TextHelper);

} // namespace VelLocalization
