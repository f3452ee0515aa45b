#pragma once
// Calls by method name: delayed and repeating calls of a component's registered method, and a
// message delivered to every component of an object that has a method of that name. Methods
// are found through the reflection registry, the component's own type first, then its bases.
// Main thread only.

#include <span>
#include <string_view>

#include "platform/reflection/variant.h"
#include "platform/scene/fwd.h"

namespace Engine {

// Calls the component's method (taking no arguments) after seconds of scaled time, at the
// earliest on the next frame. False (logged) when the component's type has no such method.
// The call is dropped when the component is destroyed first; it still runs while the component
// is disabled or its object inactive.
bool CallLater(Component& component, std::string_view method, float seconds);
// The same, then again every interval seconds of scaled time (0 = every frame) until cancelled.
// A negative interval is refused (logged).
bool CallRepeating(Component& component, std::string_view method, float delay, float interval);
// Cancels the pending calls of that method (or all of them) on this component. Calls by name are
// the component's scheduled calls keyed by the method name (Component::ScheduleCall), so these
// also see and cancel scheduled calls made under the same key.
void CancelCall(Component& component, std::string_view method);
void CancelCalls(Component& component);
bool IsCallPending(const Component& component, std::string_view method);
bool IsCallPending(const Component& component);

enum class SendMessageOptions : unsigned char {
  DontRequireReceiver,
  RequireReceiver, // no component has the method: logged error
};

// Calls the method on every component of the object that has one, in component order, with
// the arguments converted to its parameters (a method without parameters takes a message that
// carries one argument and ignores it). Components being destroyed are skipped; disabled ones
// and those of inactive objects receive it. A receiver whose method does not take the arguments
// is logged. Returns how many components received it.
int SendMessage(SceneObject& object, std::string_view method, std::span<const Variant> args = {},
                SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
int SendMessage(SceneObject& object, std::string_view method, const Variant& arg,
                SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

} // namespace Engine
