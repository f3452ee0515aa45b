/*
 * Calls component methods by name through reflection, either on a timer or at once. CallLater and
 * CallRepeating check the name, then give the component's own scheduler a callback, which the
 * cancel and pending functions find by that same name. SendMessage calls the method straight away
 * on each component of one object that has it, and returns how many did.
 */
#include "platform/reflection/calls.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/reflection/registry.h"
#include "platform/scene/scene_object.h"

namespace Engine {

using Reflection::Instance;
using Reflection::TypeInfo;

namespace {

// The registered method of that name taking no arguments, looked up before scheduling so that a
// misspelt name is reported where it was written, not when the timer fires.
bool CheckCallable(const Component& component, std::string_view method, std::string_view what) {
  const TypeInfo* type = Reflection::TypeOfComponent(component);
  if (!type) {
    Log::Error(std::string(what) + ": the type of a component on \"" + component.GetObject().Name() +
               "\" is not registered, so \"" + std::string(method) + "\" cannot be called by name");
    return false;
  }
  // A name can have several overloads; one without parameters is enough.
  for (const auto& match : type->FindMethods(method)) {
    if (match.Method->Parameters().empty()) return true;
  }
  Log::Error(std::string(what) + ": " + type->Name() + " has no method \"" + std::string(method) +
             "\" without arguments (on \"" + component.GetObject().Name() + "\")");
  return false;
}

std::function<void()> Caller(Component& component, std::string_view method) {
  // Holds a Ref and its own copy of the name, because the component may be destroyed and the
  // caller's string gone before the timer fires.
  return [ref = Ref<Component>(component), name = std::string(method)] {
    Component* c = ref.Get();
    if (!c || c->IsBeingDestroyed()) return;
    Reflection::Call(Instance::Of(*c), name);
  };
}

} // namespace

bool CallLater(Component& component, std::string_view method, float seconds) {
  if (!CheckCallable(component, method, "CallLater")) return false;
  // The negative interval marks a single call. CallRepeating refuses negative values, so the two
  // cannot be confused, and an interval of 0 still counts as repeating.
  component.ScheduleCall(std::string(method), seconds, -1.0f, Caller(component, method));
  return true;
}

bool CallRepeating(Component& component, std::string_view method, float delay, float interval) {
  if (interval < 0.0f) {
    Log::Error("CallRepeating: the interval of \"" + std::string(method) + "\" must not be negative (got " +
               std::to_string(interval) + ")");
    return false;
  }
  if (!CheckCallable(component, method, "CallRepeating")) return false;
  component.ScheduleCall(std::string(method), delay, interval, Caller(component, method));
  return true;
}

void CancelCall(Component& component, std::string_view method) { component.CancelScheduled(method); }

void CancelCalls(Component& component) { component.CancelAllScheduled(); }

bool IsCallPending(const Component& component, std::string_view method) {
  return component.IsScheduled(method);
}

bool IsCallPending(const Component& component) { return component.IsAnyScheduled(); }

int SendMessage(SceneObject& object, std::string_view method, std::span<const Variant> args,
                SendMessageOptions options) {
  // Returns before the receiver check, so an object being destroyed logs nothing even with
  // RequireReceiver.
  if (object.IsBeingDestroyed()) return 0;
  // Receivers may add or destroy components: take the list first and re-check each one.
  std::vector<Ref<Component>> targets;
  targets.reserve(static_cast<std::size_t>(object.ComponentCount()));
  for (int i = 0; i < object.ComponentCount(); ++i) targets.emplace_back(object.ComponentAt(i));

  int received = 0;
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.Get();
    if (!c || c->IsBeingDestroyed()) continue;
    Instance instance = Instance::Of(*c);
    if (!instance || !Reflection::HasMethod(*instance.Type, method)) continue;
    // Counted by name before the call, so a component that rejects the arguments is still a
    // receiver. With two such components, one of them failing, the result is 2 and one error is
    // logged.
    ++received;
    Reflection::CallResult result = Reflection::TryCall(instance, method, args);
    // Ran tells a call that was refused from one that started and failed; only the former is
    // retried, so a method never runs twice for one message.
    if (!result.Ok && !result.Ran && args.size() == 1) {
      // A message may carry an argument its receiver does not take.
      for (const auto& match : instance.Type->FindMethods(method)) {
        if (!match.Method->Parameters().empty()) continue;
        // The method may belong to a base type, so the pointer is converted to the type that owns
        // it before the direct call.
        result = match.Method->Call(instance.Type->Upcast(instance.Ptr, *match.Owner), {});
        break;
      }
    }
    // A failure inside a method that did run is not logged here.
    if (!result.Ok && !result.Ran)
      Log::Error("SendMessage \"" + std::string(method) + "\" to \"" + object.Name() + "\": " + result.Error);
  }
  if (received == 0 && options == SendMessageOptions::RequireReceiver)
    Log::Error("SendMessage \"" + std::string(method) + "\" has no receiver on \"" + object.Name() + "\"");
  return received;
}

int SendMessage(SceneObject& object, std::string_view method, const Variant& arg,
                SendMessageOptions options) {
  // The span views the caller's argument without copying it, which is enough because the receivers
  // run before this returns.
  return SendMessage(object, method, std::span<const Variant>(&arg, 1), options);
}

} // namespace Engine
