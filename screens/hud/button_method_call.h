#pragma once
// Wires the button on its object, in template data, to a method of another object by name: a
// click sends the message `method` to `target` (every component there that registers a method of
// that name receives it). Templates use it for the calls their screen's code does not wire.
//
//   { "type": "ButtonMethodCall", "fields": { "target": {"ref": 1}, "method": "CheckKey" } }

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Screens {

class ButtonMethodCall : public Engine::Component {
public:
  Engine::Ref<Engine::SceneObject> target;
  std::string method;

  // Sends the message now (what a click does); an absent target or empty method does nothing, a
  // target without a receiver is logged.
  void Call();

  void OnWake() override;
  void OnDestroy() override;

  ButtonMethodCall() = default;
  std::unique_ptr<Engine::Component> Clone() const override {
    return std::unique_ptr<Engine::Component>(new ButtonMethodCall(*this));
  }
  void RemapReferences(const Engine::CloneMap& map) override;

  BOOST_DESCRIBE_CLASS(ButtonMethodCall, (Engine::Component), (target, method), (), ())

protected:
  ButtonMethodCall(const ButtonMethodCall& other)
      : Engine::Component(other), target(other.target), method(other.method) {}

private:
  std::uint64_t click_ = 0;
};
PARKLINE_REFLECT_DECLARE(ButtonMethodCall);

} // namespace Screens
