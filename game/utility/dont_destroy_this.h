#pragma once
// Keeps its object across scene loads: scene data puts it on an object that must live for the whole
// run (the launcher's root UI object). On a child it keeps the child's root, with everything under it.

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

#include <memory>

namespace Game {

class DontDestroyThis : public Engine::Component {
public:
  void OnWake() override;
  std::unique_ptr<Engine::Component> Clone() const override {
    return std::make_unique<DontDestroyThis>(*this);
  }

  BOOST_DESCRIBE_CLASS(DontDestroyThis, (), (), (), ())
};
PARKLINE_REFLECT_DECLARE(DontDestroyThis);

// Registers the keep-alive component with the reflection registry (scenes name it).
void RegisterKeepAliveType();

} // namespace Game
