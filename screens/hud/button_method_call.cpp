/*
 * OnWake adds a click listener to the button beside it, each click runs Call, and OnDestroy takes
 * the listener off again by its handle.
 */
#include "screens/hud/button_method_call.h"

#include "platform/reflection/calls.h"
#include "platform/reflection/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/selectable.h"

namespace Screens {

void ButtonMethodCall::Call() {
  Engine::SceneObject* object = target.Get();
  if (!object || method.empty()) return;
  Engine::SendMessage(*object, method, std::span<const Engine::Variant>{},
                      Engine::SendMessageOptions::RequireReceiver);
}

void ButtonMethodCall::OnWake() {
  // Without a button click_ stays 0 and only direct calls of Call send the message.
  if (auto* button = GetComponent<Engine::UI::Button>()) click_ = button->OnClick().Add([this] { Call(); });
}

void ButtonMethodCall::OnDestroy() {
  if (auto* button = GetComponent<Engine::UI::Button>(); button && click_) button->OnClick().Remove(click_);
  click_ = 0;
}

// The copy constructor takes target unchanged, so this is where a clone's target can be
// redirected.
void ButtonMethodCall::RemapReferences(const Engine::CloneMap& map) { map.Remap(target); }

PARKLINE_REGISTER_COMPONENT(ButtonMethodCall, "ButtonMethodCall", Engine::Component) {}

} // namespace Screens
