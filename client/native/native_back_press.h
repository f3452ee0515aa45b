#pragma once
// Turns the back key into a quit through the native layer, on the device only (where the
// installed host is the device's own native layer). Which object carries it is scene data.

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

#include <memory>

namespace GameClient {

class NativeBackPress : public Engine::Component {
public:
  // Once per frame: a back key released this frame calls the native "quit".
  void OnFrame() override;
  std::unique_ptr<Engine::Component> Clone() const override {
    return std::make_unique<NativeBackPress>(*this);
  }
};
PARKLINE_REFLECT_DECLARE(NativeBackPress);

// Registers the bridge's component types with the reflection registry.
void RegisterNativeTypes();

} // namespace GameClient
