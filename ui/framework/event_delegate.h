#pragma once
// Callback entries and member references, the serialisable callbacks of the UI kit.
//
// EventDelegate: either a plain function (a "raw" entry) or a method of a target component named
// by text, with one argument source per parameter. Entries from templates (which the download
// folder may override) name methods by text, so names resolve only through the reflection
// registry: a method the target's type (or a base) does not register cannot be called.
// Lists of entries (the finish callbacks of the UI tweens) run in order; one-shot entries drop
// out after they ran; a callback may change the list it runs from.
//
// PropertyReference: a registered field or property of a component by name, read and written
// with a few value conversions (text, integers, floats).
//
// UITools: small helpers of the kit. Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/reflection/variant.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class CloneMap;
}

namespace UI {

class EventDelegate;
// Entries are shared so that an entry that removes itself while it runs stays alive.
using EventDelegateList = std::vector<std::shared_ptr<EventDelegate>>;

class EventDelegate {
public:
  // A function without arguments and without result: a plain function object (compared by
  // identity: copies of one Callback are the same callback), or a component's registered
  // method named by text (compared by target and name).
  class Callback {
  public:
    Callback() = default;
    template <class F>
    requires(std::is_invocable_r_v<void, F&> && !std::is_same_v<std::decay_t<F>, Callback>) Callback(F&& fn)
        : fn_(std::make_shared<const std::function<void()>>(std::forward<F>(fn))) {}
    // The named method of target (resolved through the registry when it runs).
    static Callback Method(Engine::Component& target, std::string methodName);

    // A function, or a target with a method name.
    explicit operator bool() const { return fn_ != nullptr || (target_ && !method_.empty()); }
    bool IsMethod() const { return !method_.empty(); }
    Engine::Component* Target() const { return target_.Get(); }
    const Engine::Ref<Engine::Component>& TargetRef() const { return target_; }
    const std::string& MethodName() const { return method_; }
    // Copies of one Callback.
    bool SameAs(const Callback& other) const;
    // Runs it; a method callback whose target is gone or whose name resolves to nothing logs.
    void operator()() const;

  private:
    friend class EventDelegate;
    std::shared_ptr<const std::function<void()>> fn_;
    Engine::Ref<Engine::Component> target_;
    std::string method_;
  };

  // One argument: a component or object, or a member of it.
  class Parameter {
  public:
    Parameter() = default;
    explicit Parameter(Engine::Variant source, std::string member = {})
        : obj(std::move(source)), field(std::move(member)) {}

    // A component or object reference ({"ref": id} in data), or null.
    Engine::Variant obj;
    // A registered property or field of obj whose value is the argument; empty: obj itself.
    std::string field;
    // The parameter type of the method, once the entry has looked it up (void before).
    const Engine::Reflection::TypeInfo* expectedType = &Engine::Reflection::TypeOf<void>();
    bool cached = false;
    const Engine::Reflection::PropertyInfo* propInfo = nullptr;
    const Engine::Reflection::FieldInfo* fieldInfo = nullptr;

    // The argument: the member's value, or obj itself.
    Engine::Variant value();
    // The name of obj's type ("void" without obj).
    std::string type() const;

  private:
    const Engine::Reflection::TypeInfo* ownerType_ = nullptr; // declares the member found

  public:
    BOOST_DESCRIBE_CLASS(Parameter, (), (obj, field), (), ())
  };

  EventDelegate() = default;
  explicit EventDelegate(Callback callback) { Set(std::move(callback)); }
  EventDelegate(Engine::Component* target, std::string methodName) { Set(target, std::move(methodName)); }

  // Lookup state is per entry and never copied.
  EventDelegate(const EventDelegate& other);
  EventDelegate& operator=(const EventDelegate& other);

  // Keeps oneShot. A method callback keeps its target and name; a plain function is kept itself.
  // A missing callback leaves the entry empty.
  void Set(Callback callback);
  void Set(Engine::Component* target, std::string methodName);

  Engine::Component* target() const { return mTarget.Get(); }
  void target(Engine::Component* value);
  const std::string& methodName() const { return mMethodName; }
  void methodName(std::string value);
  // The argument sources, after the method has been looked up.
  std::vector<std::shared_ptr<Parameter>>& parameters();

  // After the lookup: a raw entry with its function, or a live target with a method found.
  bool isValid();
  // After the lookup: raw → true; no target → false; else whether the target is enabled.
  bool isEnabled();
  // Empties everything but oneShot.
  void Clear();

  // Runs the entry. False when there is nothing to run, or when the arguments do not fit the
  // method (logged with the expected and received types).
  bool Execute();

  // A missing (empty) callback equals an invalid entry; raw entries are equal only when they
  // hold the same function.
  bool Equals(const Callback& callback) const;
  bool Equals(const EventDelegate* other) const;
  // Every entry has this one hash code.
  int GetHashCode() const { return s_Hash; }
  std::string ToString() const;

  bool IsRaw() const { return mRawDelegate; }
  const Callback& CachedCallback() const { return mCachedCallback; }
  // Points the target and the argument sources at their copies (template instantiation).
  void RemapReferences(const Engine::CloneMap& map);

  // ---- lists (a missing list is handled as each operation says) ----
  static void Execute(EventDelegateList* list);
  static bool IsValid(const EventDelegateList* list);
  static bool IsValid(const Callback& callback) { return static_cast<bool>(callback); }
  static std::string GetMethodName(const Callback& callback);
  // The new entry becomes the only one; none for a missing list or callback.
  static std::shared_ptr<EventDelegate> Set(EventDelegateList* list, Callback callback);
  static void Set(EventDelegateList* list, std::shared_ptr<EventDelegate> entry);
  // Appends an entry for the callback unless an equal one is there (that one is returned, its
  // oneShot untouched). A missing list logs a warning; a missing callback adds nothing.
  static std::shared_ptr<EventDelegate> Add(EventDelegateList* list, Callback callback, bool oneShot = false);
  // Appends a copy (same target, name and argument sources, nothing looked up yet).
  static void Add(EventDelegateList* list, const std::shared_ptr<EventDelegate>& entry);
  static void Add(EventDelegateList* list, const std::shared_ptr<EventDelegate>& entry, bool oneShot);
  static bool Remove(EventDelegateList* list, const Callback& callback);
  static bool Remove(EventDelegateList* list, const std::shared_ptr<EventDelegate>& entry);

  // Serialised: the target, the method's name, the argument sources and the flag.
  bool oneShot = false;

  // Data access to the argument sources (a list of EventDelegateParameter records).
  std::vector<Parameter> ParametersData() const;
  void SetParametersData(std::vector<Parameter> data);

  static const int s_Hash;

private:
  void Cache();
  void ClearLookup();

  Engine::Ref<Engine::Component> mTarget;
  std::string mMethodName;
  std::vector<std::shared_ptr<Parameter>> mParameters;
  Callback mCachedCallback;
  bool mRawDelegate = false;
  bool mCached = false;
  const Engine::Reflection::MethodInfo* mMethod = nullptr;
  const Engine::Reflection::TypeInfo* mMethodOwner = nullptr;
  std::vector<Engine::Variant> mArgs;

public:
  BOOST_DESCRIBE_CLASS(EventDelegate, (), (oneShot), (), (mTarget, mMethodName))
};

// A registered field or property of a component, by name.
class PropertyReference {
public:
  PropertyReference() = default;
  PropertyReference(Engine::Component* target, std::string name) : mTarget(target), mName(std::move(name)) {}

  Engine::Component* target() const { return mTarget.Get(); }
  void target(Engine::Component* value);
  const std::string& name() const { return mName; }
  void name(std::string value);
  // Stores both; keeps what was looked up.
  void Set(Engine::Component* target, std::string name);
  void Reset();
  void Clear();

  bool isValid() const { return mTarget && !mName.empty(); }
  bool isEnabled() const;
  // Looks the field and the property of that name up; true when either exists.
  bool Cache();
  // The property's type, else the field's, else void.
  const Engine::Reflection::TypeInfo& GetPropertyType();
  // The property's value (null when it cannot be read), else the field's, else null.
  Engine::Variant Get();
  // Converts and writes; false when there is no member, the value does not convert (logged) or
  // the write fails.
  bool Set(Engine::Variant value);
  std::string ToString() const;
  static std::string ToString(const Engine::Component* target, const std::string& name);

  // A missing other equals an invalid reference; otherwise same target and name.
  bool Equals(const PropertyReference* other) const;
  int GetHashCode() const { return s_Hash; }

  // Converts value (whose type is from; nullptr for a missing value) to the type to; may replace
  // it. True when the value fits to afterwards.
  static bool Convert(Engine::Variant& value, const Engine::Reflection::TypeInfo* from,
                      const Engine::Reflection::TypeInfo& to);
  // The value's own type as from.
  static bool Convert(Engine::Variant& value, const Engine::Reflection::TypeInfo& to);
  // Whether a missing value of type from converts: to accepts from, or to is text.
  static bool Convert(const Engine::Reflection::TypeInfo* from, const Engine::Reflection::TypeInfo& to);
  // To this reference's member type.
  bool Convert(Engine::Variant& value);

  static const int s_Hash;

private:
  Engine::Ref<Engine::Component> mTarget;
  std::string mName;
  const Engine::Reflection::FieldInfo* mField = nullptr;
  const Engine::Reflection::PropertyInfo* mProperty = nullptr;
  const Engine::Reflection::TypeInfo* mOwner = nullptr; // declares mField / mProperty

public:
  BOOST_DESCRIBE_CLASS(PropertyReference, (), (), (), (mTarget, mName))
};

class UITools {
public:
  // The object's first T, added when there is none.
  template <class T> static T& AddMissingComponent(Engine::SceneObject& object) {
    if (T* found = object.GetComponent<T>()) return *found;
    return object.AddComponent<T>();
  }
  // "<null>" without an object; else its full type name, then "/" and the method when given.
  static std::string GetFuncName(const Engine::Component* obj, std::string_view method);
  static std::string RemoveSpaceInString(std::string_view text);
  // Authoring-tool hooks: nothing at run time.
  static void RegisterUndo(const void*, std::string_view) {}
  static void SetDirty(const void*) {}
};

PARKLINE_REFLECT_DECLARE(EventDelegate::Parameter);
PARKLINE_REFLECT_DECLARE(EventDelegate);
PARKLINE_REFLECT_DECLARE(PropertyReference);

} // namespace UI
