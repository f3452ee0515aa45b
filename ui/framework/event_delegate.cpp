/*
 * Keeps UI callbacks and member references as a component plus a name, and turns the name into a
 * method, property or field through the reflection registry when it is first needed. A delegate
 * holds either a plain function or such a target and name; Cache does its lookup once, and Execute
 * then reads the argument sources and makes the call. Changes to target, method name or argument
 * data reset that lookup, so the next use repeats it. Delegate lists run in order and may be
 * changed by the callbacks they run. PropertyReference resolves its member in the same lazy way
 * and converts a value to the member's type before writing it.
 */
#include "ui/framework/event_delegate.h"

#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"

#include <boost/core/demangle.hpp>

#include <cmath>
#include <typeinfo>

namespace UI {

using Engine::Variant;
using Engine::Reflection::FieldInfo;
using Engine::Reflection::Instance;
using Engine::Reflection::MethodInfo;
using Engine::Reflection::PropertyInfo;
using Engine::Reflection::TypeInfo;
using Engine::Reflection::TypeKind;
using Engine::Reflection::TypeOf;

namespace {

// A stable string hash (FNV-1a), so the shared hash codes do not change between runs.
int HashOf(std::string_view text) {
  // Unsigned arithmetic wraps modulo 2^32, which the hash relies on; the same multiplication on a
  // signed int would be undefined on overflow. The cast to int comes last.
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : text) h = (h ^ ch) * 16777619u;
  return static_cast<int>(h);
}

// The component's registered type, or nullptr.
const TypeInfo* TypeOfTarget(const Engine::Component* c) {
  return c ? Engine::Reflection::TypeOfComponent(*c) : nullptr;
}

// The name with dots between its parts. An unregistered component falls back to its demangled C++
// name, so "A::B::C" becomes "A.B.C".
std::string FullTypeName(const Engine::Component& c) {
  if (const TypeInfo* t = TypeOfTarget(&c)) return t->FullName();
  std::string name = boost::core::demangle(typeid(c).name());
  for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
    name.replace(at, 2, ".");
  return name;
}

// A name without a dot comes back whole: "A.B" gives "B", and "B" stays "B".
std::string AfterLastDot(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The method of that name declared on the type itself, unless the name is overloaded there.
const MethodInfo* OwnMethod(const TypeInfo& type, std::string_view name) {
  // The scan goes on after the first match, because a second one makes the name ambiguous and the
  // answer null. Cache reads that null as "not on this type" and moves on to the base type.
  const MethodInfo* found = nullptr;
  for (const MethodInfo& m : type.OwnMethods()) {
    if (m.Name() != name) continue;
    if (found) return nullptr;
    found = &m;
  }
  return found;
}

// Calls a resolved method on the target; the registry logs a method that throws.
Engine::Reflection::CallResult CallOn(Engine::Component& target, const MethodInfo& method,
                                      const TypeInfo& owner, std::span<const Variant> args) {
  // A method declared on a base type expects a pointer to that base part, which may lie at another
  // address than the whole object. Upcast supplies it; without a part the method is not called and
  // the result carries the error text.
  Instance self = Instance::Of(target);
  void* part = self ? self.Type->Upcast(self.Ptr, owner) : nullptr;
  if (!part) {
    Engine::Reflection::CallResult r;
    r.Error = "the target is no " + owner.Name();
    return r;
  }
  return method.Call(part, args);
}

std::string JoinTypes(std::span<const TypeInfo* const> types) {
  if (types.empty()) return "no arguments";
  std::string out;
  for (const TypeInfo* t : types) {
    if (!out.empty()) out += ", ";
    out += t->Name();
  }
  return out;
}

} // namespace

const int EventDelegate::s_Hash = HashOf("EventDelegate");
const int PropertyReference::s_Hash = HashOf("PropertyBinding");

// ---------------------------------------------------------------------------------------------
// Callback

EventDelegate::Callback EventDelegate::Callback::Method(Engine::Component& target, std::string methodName) {
  // Only the target and the name are stored. The name is not looked up here, so a wrong one shows
  // up when the callback is used.
  Callback cb;
  cb.target_ = Engine::Ref<Engine::Component>(&target);
  cb.method_ = std::move(methodName);
  return cb;
}

bool EventDelegate::Callback::SameAs(const Callback& other) const {
  // As soon as either side wraps a function, only the function handles are compared, and a
  // function never equals a target-and-name pair. Wrapping the same lambda twice gives two
  // different callbacks.
  if (fn_ || other.fn_) return fn_ == other.fn_;
  return target_ == other.target_ && method_ == other.method_;
}

void EventDelegate::Callback::operator()() const {
  if (fn_) {
    (*fn_)();
    return;
  }
  Engine::Component* target = target_.Get();
  if (!target || method_.empty()) {
    Engine::Log::Error("EventDelegate: the callback's target is gone");
    return;
  }
  // The method is looked up by name on every such call. A delegate avoids this by keeping the
  // MethodInfo that Cache found.
  Engine::Reflection::Call(Instance::Of(*target), method_);
}

// ---------------------------------------------------------------------------------------------
// Parameter

Variant EventDelegate::Parameter::value() {
  Engine::Component* component = nullptr;
  if (const auto* ref = obj.GetComponent()) component = ref->Get();
  // Only the member lookup is kept, not the value: the property or field is read again on each
  // call, so the argument follows the component's current state. A lookup that finds nothing is
  // remembered too.
  if (!cached) {
    cached = true;
    propInfo = nullptr;
    fieldInfo = nullptr;
    ownerType_ = nullptr;
    if (component && !field.empty()) {
      if (const TypeInfo* type = TypeOfTarget(component)) {
        propInfo = type->FindProperty(field, &ownerType_);
        // A property that cannot be read gives way to a public field of the same name. FindField
        // then overwrites ownerType_, so that it names the type declaring the member actually
        // used.
        if (!propInfo || !propInfo->CanRead()) {
          propInfo = nullptr;
          const FieldInfo* f = type->FindField(field, &ownerType_);
          fieldInfo = f && f->IsPublic() ? f : nullptr;
        }
      }
    }
  }
  if (component && (propInfo || fieldInfo) && ownerType_) {
    Instance self = Instance::Of(*component);
    if (void* part = self ? self.Type->Upcast(self.Ptr, *ownerType_) : nullptr)
      return propInfo ? propInfo->Get(part) : fieldInfo->Get(part);
  }
  // Reached for a plain value, for a component without a field name, when no member was found, or
  // when the component is gone. The argument is then obj itself, so a component with an empty
  // field is passed as the component.
  return obj;
}

std::string EventDelegate::Parameter::type() const { return obj.IsNull() ? "void" : obj.TypeName(); }

// ---------------------------------------------------------------------------------------------
// EventDelegate

EventDelegate::EventDelegate(const EventDelegate& other)
    : oneShot(other.oneShot), mTarget(other.mTarget), mMethodName(other.mMethodName),
      mParameters(other.mParameters),
      mCachedCallback(other.mRawDelegate ? other.mCachedCallback : Callback()),
      mRawDelegate(other.mRawDelegate) {}

EventDelegate& EventDelegate::operator=(const EventDelegate& other) {
  if (this != &other) {
    // The copy constructor decides what is carried over: a plain function is, a looked-up callback
    // is not, so this delegate does its own lookup on next use.
    EventDelegate copy(other);
    oneShot = copy.oneShot;
    mTarget = copy.mTarget;
    mMethodName = std::move(copy.mMethodName);
    mParameters = std::move(copy.mParameters);
    // Must come before the two assignments below, because it empties both the callback and the raw
    // flag.
    ClearLookup();
    mRawDelegate = copy.mRawDelegate;
    mCachedCallback = std::move(copy.mCachedCallback);
  }
  return *this;
}

// Forgets everything derived from target and name, and also a plain function, since that lives in
// mCachedCallback too. A caller that sets a plain function has to do so after this call.
void EventDelegate::ClearLookup() {
  mCachedCallback = Callback();
  mRawDelegate = false;
  mCached = false;
  mMethod = nullptr;
  mMethodOwner = nullptr;
  mArgs.clear();
}

void EventDelegate::Clear() {
  mTarget.Reset();
  mMethodName.clear();
  mParameters.clear();
  ClearLookup();
}

void EventDelegate::Set(Callback callback) {
  Clear();
  if (!callback) return;
  // A method callback is taken apart into target and name, so it passes through Cache like any
  // other and can have parameters and be compared by name. Only a plain function is kept as it is.
  // An empty callback leaves the delegate cleared.
  if (callback.IsMethod()) {
    mTarget = callback.TargetRef();
    mMethodName = callback.MethodName();
    mRawDelegate = false;
  } else {
    mCachedCallback = std::move(callback);
    mRawDelegate = true;
  }
}

void EventDelegate::Set(Engine::Component* target, std::string methodName) {
  Clear();
  mTarget = Engine::Ref<Engine::Component>(target);
  mMethodName = std::move(methodName);
}

void EventDelegate::target(Engine::Component* value) {
  mTarget = Engine::Ref<Engine::Component>(value);
  ClearLookup();
  // The argument sources were matched to the old target's method. Parameters therefore have to be
  // set after the target and the method name, since both setters drop them.
  mParameters.clear();
}

void EventDelegate::methodName(std::string value) {
  ClearLookup();
  mMethodName = std::move(value);
  mParameters.clear();
}

std::vector<std::shared_ptr<EventDelegate::Parameter>>& EventDelegate::parameters() {
  // The lookup gives the list one entry per method parameter, each with its expectedType, so a
  // caller can fill the sources by position.
  if (!mCached) Cache();
  return mParameters;
}

void EventDelegate::Cache() {
  // Set before the work, so a failed lookup is logged once and not again on every Execute.
  // ClearLookup and SetParametersData clear the flag.
  mCached = true;
  if (mRawDelegate) return;
  Engine::Component* target = mTarget.Get();
  if (mCachedCallback && mCachedCallback.Target() == target && mCachedCallback.MethodName() == mMethodName)
    return;
  mCachedCallback = Callback();
  mMethod = nullptr;
  mMethodOwner = nullptr;
  if (!target || mMethodName.empty()) return;

  const TypeInfo* targetType = TypeOfTarget(target);
  // Goes from the component's own type up through its bases and stops at the first match, so the
  // most derived declaration wins. If the name is overloaded on the derived type but single on its
  // base, the base's method is taken.
  for (const TypeInfo* t = targetType; t && !mMethod; t = t->Base()) {
    if (const MethodInfo* m = OwnMethod(*t, mMethodName)) {
      mMethod = m;
      mMethodOwner = t;
    }
  }
  const std::string typeName = targetType ? targetType->Name() : FullTypeName(*target);
  if (!mMethod) {
    Engine::Log::Error("Could not find method '" + mMethodName + "' on " + typeName + " (" + target->Name() +
                       ")");
    return;
  }
  if (!mMethod->ReturnsVoid()) {
    Engine::Log::Error(typeName + "." + mMethodName + " must have a 'void' return type. (" + target->Name() +
                       ")");
    // Clearing the method makes isValid and Execute answer false, as if it had not been found.
    mMethod = nullptr;
    mMethodOwner = nullptr;
    return;
  }
  const auto params = mMethod->Parameters();
  if (params.empty()) {
    // The lambda copies the reference and the two registry pointers instead of capturing this, so
    // it does not depend on the delegate's lifetime. Once the component is gone, the call does
    // nothing.
    const MethodInfo* method = mMethod;
    const TypeInfo* owner = mMethodOwner;
    Engine::Ref<Engine::Component> ref = mTarget;
    Callback cb([ref, method, owner]() {
      if (Engine::Component* c = ref.Get()) CallOn(*c, *method, *owner, {});
    });
    // Keep target and name so that the lookup above recognises its own result.
    cb.target_ = mTarget;
    cb.method_ = mMethodName;
    mCachedCallback = std::move(cb);
    mParameters.clear();
    mArgs.clear();
    return;
  }
  // Sources are kept only if their number fits the method. With three stored sources and a method
  // taking two, all three are dropped and two empty ones are made; with two stored, both stay and
  // only their expectedType is refreshed.
  if (mParameters.size() != params.size()) {
    mParameters.clear();
    for (std::size_t i = 0; i < params.size(); ++i) mParameters.push_back(std::make_shared<Parameter>());
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!mParameters[i]) mParameters[i] = std::make_shared<Parameter>();
    mParameters[i]->expectedType = params[i];
  }
}

bool EventDelegate::isValid() {
  if (!mCached) Cache();
  if (mRawDelegate) return static_cast<bool>(mCachedCallback);
  // A method without parameters is present as mCachedCallback, one with parameters only as
  // mMethod, so either counts as found.
  return mTarget && !mMethodName.empty() && (mCachedCallback || mMethod);
}

bool EventDelegate::isEnabled() {
  if (!mCached) Cache();
  // A plain function has no component that could be disabled, so it counts as enabled.
  if (mRawDelegate && mCachedCallback) return true;
  Engine::Component* target = mTarget.Get();
  return target && target->Enabled();
}

bool EventDelegate::Execute() {
  if (!mCached) Cache();
  // Plain functions and methods without parameters take this path; methods with parameters go on
  // to mMethod below. True means that the callback was invoked.
  if (mCachedCallback) {
    if (!mRawDelegate && !mTarget) return false; // the target is gone
    mCachedCallback();
    return true;
  }
  if (!mMethod) return false;
  Engine::Component* target = mTarget.Get();
  if (!target) return false;
  if (!mParameters.empty()) {
    if (mArgs.size() != mParameters.size()) mArgs.assign(mParameters.size(), Variant());
    for (std::size_t i = 0; i < mParameters.size(); ++i)
      mArgs[i] = mParameters[i] ? mParameters[i]->value() : Variant();
    const auto result = CallOn(*target, *mMethod, *mMethodOwner, mArgs);
    bool ok = result.Ok;
    // Only a call that never reached the method is reported here, with expected and received types
    // side by side. A method that ran and threw has already been logged by the registry.
    if (!result.Ok && !result.Ran) {
      std::string received;
      for (const auto& p : mParameters) {
        if (!received.empty()) received += ", ";
        received += p ? p->type() : "void";
      }
      if (received.empty()) received = "no arguments";
      const TypeInfo* type = TypeOfTarget(target);
      Engine::Log::Error("Error calling " + (type ? type->Name() + "." : std::string()) + mMethodName + ": " +
                         result.Error + "\n  Expected: " + JoinTypes(mMethod->Parameters()) +
                         "\n  Received: " + received + "\n");
    }
    // Empties the slots but keeps the vector's size, so the arguments do not hold on to their
    // values between calls and the next call can reuse the storage.
    for (auto& a : mArgs) a = Variant();
    return ok;
  }
  return static_cast<bool>(CallOn(*target, *mMethod, *mMethodOwner, {}));
}

bool EventDelegate::Equals(const Callback& callback) const {
  // An empty callback equals a delegate that is not valid. isValid may have to run the lookup
  // first, hence the const_cast.
  if (!callback) return !const_cast<EventDelegate*>(this)->isValid();
  // A looked-up callback wraps a lambda, so a callback made by Callback::Method does not match it
  // here. The comparison of target and name at the end finds that match.
  if (mCachedCallback && callback.SameAs(mCachedCallback)) return true;
  if (!callback.IsMethod()) return false; // plain functions compare by identity only
  return callback.TargetRef() == mTarget && callback.MethodName() == mMethodName;
}

bool EventDelegate::Equals(const EventDelegate* other) const {
  if (!other) return !const_cast<EventDelegate*>(this)->isValid();
  // A plain function and a target-and-name delegate are never equal; two plain ones are equal only
  // if they share the same function.
  if (mRawDelegate || other->mRawDelegate)
    return mRawDelegate && other->mRawDelegate && mCachedCallback.SameAs(other->mCachedCallback);
  return mTarget == other->mTarget && mMethodName == other->mMethodName;
}

std::string EventDelegate::ToString() const {
  if (Engine::Component* target = mTarget.Get()) {
    const std::string type = AfterLastDot(FullTypeName(*target));
    return type + (mMethodName.empty() ? "/[delegate]" : "/" + mMethodName);
  }
  return mRawDelegate ? "[delegate]" : std::string();
}

void EventDelegate::RemapReferences(const Engine::CloneMap& map) {
  map.Remap(mTarget);
  for (auto& p : mParameters) {
    if (!p) continue;
    if (const auto* c = p->obj.GetComponent()) {
      // The reference held in the variant is read-only, so a copy is remapped and wrapped in a new
      // variant.
      auto ref = *c;
      map.Remap(ref);
      p->obj = Variant(ref);
    } else if (const auto* o = p->obj.GetObject()) {
      auto ref = *o;
      map.Remap(ref);
      p->obj = Variant(ref);
    }
    // The stored member belongs to the type of the previous component, so it is looked up again
    // for the remapped one.
    p->cached = false;
  }
  ClearLookup();
}

std::vector<EventDelegate::Parameter> EventDelegate::ParametersData() const {
  std::vector<Parameter> out;
  // Gives plain copies of source and field name without the lookup results. A null entry becomes
  // an empty parameter, so the later ones keep their positions.
  for (const auto& p : mParameters) out.push_back(p ? Parameter(p->obj, p->field) : Parameter());
  return out;
}

void EventDelegate::SetParametersData(std::vector<Parameter> data) {
  mParameters.clear();
  for (auto& p : data)
    mParameters.push_back(std::make_shared<Parameter>(std::move(p.obj), std::move(p.field)));
  // Makes the next use run Cache again, which sets the expected types and replaces the list if its
  // length does not fit the method.
  mCached = false;
}

// ---- lists ----

void EventDelegate::Execute(EventDelegateList* list) {
  if (!list) return;
  for (std::size_t i = 0; i < list->size();) {
    // This copy of the pointer keeps the delegate alive even if its own callback removes it from
    // the list.
    std::shared_ptr<EventDelegate> entry = (*list)[i];
    if (!entry) {
      ++i;
      continue;
    }
    // One callback that throws is logged; the others still run.
    Engine::Guard([&] { entry->Execute(); });
    if (i >= list->size()) break;
    // With the list [A, B], if A removes itself, B moves to index 0; the index stays where it is
    // and B runs next instead of being skipped.
    if ((*list)[i] != entry) continue; // the callback changed the list: run what is here now
    // The entry is still at index i here, so erasing by index is right. A one-shot entry goes even
    // if its callback threw, and the index stays put because the next entry has moved into its
    // place.
    if (entry->oneShot) {
      list->erase(list->begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
}

bool EventDelegate::IsValid(const EventDelegateList* list) {
  if (!list) return false;
  for (const auto& e : *list)
    if (e && e->isValid()) return true;
  return false;
}

std::string EventDelegate::GetMethodName(const Callback& callback) {
  if (callback.IsMethod()) return callback.MethodName();
  return callback ? "[lambda]" : std::string();
}

std::shared_ptr<EventDelegate> EventDelegate::Set(EventDelegateList* list, Callback callback) {
  if (!list) return nullptr;
  auto entry = std::make_shared<EventDelegate>(std::move(callback));
  list->clear();
  list->push_back(entry);
  return entry;
}

// Puts the caller's own object into the list, whereas Add with an entry stores a new delegate.
void EventDelegate::Set(EventDelegateList* list, std::shared_ptr<EventDelegate> entry) {
  if (!list) return;
  list->clear();
  list->push_back(std::move(entry));
}

std::shared_ptr<EventDelegate> EventDelegate::Add(EventDelegateList* list, Callback callback, bool oneShot) {
  if (!list) {
    Engine::Log::Warning("Attempting to add a callback to a list that's null");
    return nullptr;
  }
  if (!callback) return nullptr;
  // Adding an equal callback again gives back the entry already present. That entry keeps its own
  // oneShot setting, whatever was passed this time.
  for (const auto& e : *list)
    if (e && e->Equals(callback)) return e;
  auto entry = std::make_shared<EventDelegate>(std::move(callback));
  entry->oneShot = oneShot;
  list->push_back(entry);
  return entry;
}

void EventDelegate::Add(EventDelegateList* list, const std::shared_ptr<EventDelegate>& entry) {
  if (entry) Add(list, entry, entry->oneShot);
}

void EventDelegate::Add(EventDelegateList* list, const std::shared_ptr<EventDelegate>& entry, bool oneShot) {
  if (!entry) return;
  // Without a usable target and name there is only the callback to add; if that is empty too, the
  // other Add leaves the list unchanged.
  if (entry->mRawDelegate || !entry->mTarget || entry->mMethodName.empty()) {
    Add(list, entry->mCachedCallback, oneShot);
    return;
  }
  if (!list) {
    Engine::Log::Warning("Attempting to add a callback to a list that's null");
    return;
  }
  for (const auto& e : *list)
    if (e && e->Equals(entry.get())) return;
  // A separate delegate lets the list have its own oneShot value without changing the caller's
  // entry.
  auto copy = std::make_shared<EventDelegate>(entry->mTarget.Get(), entry->mMethodName);
  copy->oneShot = oneShot;
  copy->mParameters = entry->mParameters; // the same argument sources
  list->push_back(std::move(copy));
}

bool EventDelegate::Remove(EventDelegateList* list, const Callback& callback) {
  if (!list) return false;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (*it && (*it)->Equals(callback)) {
      // Erasing invalidates the iterator, so the method returns at once; only the first equal
      // entry is removed.
      list->erase(it);
      return true;
    }
  }
  return false;
}

bool EventDelegate::Remove(EventDelegateList* list, const std::shared_ptr<EventDelegate>& entry) {
  if (!list) return false;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (*it && (*it)->Equals(entry.get())) {
      list->erase(it);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// PropertyReference

void PropertyReference::target(Engine::Component* value) {
  mTarget = Engine::Ref<Engine::Component>(value);
  // The found member and its declaring type belong to the old component, so they are dropped and
  // looked up again on next use.
  Reset();
}

void PropertyReference::name(std::string value) {
  mName = std::move(value);
  Reset();
}

void PropertyReference::Set(Engine::Component* target, std::string name) {
  mTarget = Engine::Ref<Engine::Component>(target);
  mName = std::move(name);
}

void PropertyReference::Reset() {
  mField = nullptr;
  mProperty = nullptr;
  mOwner = nullptr;
}

void PropertyReference::Clear() {
  mTarget.Reset();
  mName.clear();
}

bool PropertyReference::isEnabled() const {
  Engine::Component* target = mTarget.Get();
  return target && target->Enabled();
}

bool PropertyReference::Cache() {
  Reset();
  Engine::Component* target = mTarget.Get();
  if (!target || mName.empty()) return false;
  const TypeInfo* type = TypeOfTarget(target);
  if (!type) return false;
  const TypeInfo* fieldOwner = nullptr;
  const FieldInfo* f = type->FindField(mName, &fieldOwner);
  // A field that is not public is treated as absent, but a property of that name can still be
  // found below.
  if (f && f->IsPublic()) {
    mField = f;
    mOwner = fieldOwner;
  }
  const TypeInfo* propOwner = nullptr;
  if (const PropertyInfo* p = type->FindProperty(mName, &propOwner)) {
    mProperty = p;
    // Field and property share one mOwner, which decides the part of the object they are given. If
    // a derived type declares the property and its base the field, the field stays and the
    // property is dropped; if one type declares both, both are kept.
    if (!mField)
      mOwner = propOwner;
    else if (propOwner != fieldOwner)
      mProperty = nullptr; // one declaring type per reference
  }
  return mField || mProperty;
}

const TypeInfo& PropertyReference::GetPropertyType() {
  if (!mField && !mProperty && isValid()) Cache();
  if (mProperty) return mProperty->Type();
  if (mField) return mField->Type();
  return TypeOf<void>();
}

namespace {
// The address of the part that declares the member, or null once the component is gone. It is
// worked out for each access, so no raw object pointer is kept.
void* PartOf(Engine::Component* target, const TypeInfo* owner) {
  if (!target || !owner) return nullptr;
  Instance self = Instance::Of(*target);
  return self ? self.Type->Upcast(self.Ptr, *owner) : nullptr;
}
} // namespace

Variant PropertyReference::Get() {
  if (!mField && !mProperty && isValid()) Cache();
  void* part = PartOf(mTarget.Get(), mOwner);
  if (!part) return Variant();
  // The property comes before the field here. One that cannot be read gives a null variant,
  // without falling back to the field.
  if (mProperty) return mProperty->CanRead() ? mProperty->Get(part) : Variant();
  if (mField) return mField->Get(part);
  return Variant();
}

bool PropertyReference::Set(Variant value) {
  if (!mField && !mProperty && isValid()) Cache();
  if (!mField && !mProperty) return false;
  void* part = PartOf(mTarget.Get(), mOwner);
  if (!part) return false;
  const TypeInfo& memberType = mProperty ? mProperty->Type() : mField->Type();
  if (value.IsNull()) {
    // A value member takes its default.
    Variant none;
    // The kinds excluded here can hold "nothing" themselves and receive the null as it is. Other
    // types that can be created get the value of a newly created instance.
    if (memberType.CanCreate() && memberType.Kind() != TypeKind::ComponentRef &&
        memberType.Kind() != TypeKind::Object && memberType.Kind() != TypeKind::Asset &&
        memberType.Kind() != TypeKind::Optional && memberType.Kind() != TypeKind::Any)
      none = memberType.Read(memberType.Create().get());
    if (mProperty) return mProperty->CanWrite() && mProperty->Set(part, none);
    return mField->Set(part, none);
  }
  // Taken before the conversion, which works on value in place, so the message names the type that
  // was passed in.
  const std::string fromName = value.TypeName();
  if (!Convert(value)) {
    Engine::Log::Error("Unable to convert " + fromName + " to " + memberType.Name());
    return false;
  }
  if (mField) return mField->Set(part, value);
  if (mProperty->CanWrite()) return mProperty->Set(part, value);
  return false;
}

std::string PropertyReference::ToString() const { return ToString(mTarget.Get(), mName); }

std::string PropertyReference::ToString(const Engine::Component* target, const std::string& name) {
  if (!target) return {};
  // For a component type "A.B" and the name "width" this gives "B.width", and with an empty name
  // "B.[property]".
  return AfterLastDot(FullTypeName(*target)) + (name.empty() ? ".[property]" : "." + name);
}

bool PropertyReference::Equals(const PropertyReference* other) const {
  if (!other) return !isValid();
  return mTarget == other->mTarget && mName == other->mName;
}

namespace {

// Whether a value of this kind is taken by the type unchanged.
bool Accepts(const Variant& value, const TypeInfo& to) {
  using K = Variant::Kind;
  switch (to.Kind()) {
  case TypeKind::Any: return true;
  case TypeKind::Bool: return value.GetKind() == K::Bool;
  // A floating-point value is not taken unchanged by an integer type; Convert rounds it instead.
  case TypeKind::Integer: return value.GetKind() == K::Int || value.GetKind() == K::UInt;
  case TypeKind::Float: return value.GetKind() == K::Float;
  case TypeKind::String: return value.GetKind() == K::String;
  case TypeKind::Vector2: return value.GetKind() == K::Vector2;
  case TypeKind::Vector3: return value.GetKind() == K::Vector3;
  case TypeKind::Vector4: return value.GetKind() == K::Vector4;
  case TypeKind::Quaternion: return value.GetKind() == K::Quaternion;
  case TypeKind::Color: return value.GetKind() == K::Color;
  case TypeKind::Object:
  case TypeKind::TransformRef: return value.GetKind() == K::Object;
  // Checks the type of the component actually referred to, not just that a reference is present.
  // An empty reference or one to a destroyed component has no type and is refused.
  case TypeKind::ComponentRef: {
    const auto* c = value.GetComponent();
    const TypeInfo* t = c ? TypeOfTarget(c->Get()) : nullptr;
    return t && to.Element() && t->IsA(*to.Element());
  }
  default: return false;
  }
}

bool IsNumberText(TypeKind k) { return k == TypeKind::String; }

std::string TextOf(const Variant& value) {
  if (value.IsNull()) return "null";
  if (const auto* s = value.GetString()) return *s;
  if (const auto* b = value.GetBool()) return *b ? "True" : "False";
  if (const auto* i = value.GetInt()) return std::to_string(*i);
  if (const auto* u = value.GetUInt()) return std::to_string(*u);
  // Narrowed to float first, so the text carries float digits and not the longer tail of a double.
  if (const auto* f = value.GetFloat()) return Engine::FormatGeneral(static_cast<float>(*f));
  return value.ToString();
}

} // namespace

bool PropertyReference::Convert(Variant& value, const TypeInfo* from, const TypeInfo& to) {
  // A value that already fits is left untouched. The steps after this one replace value only when
  // they succeed, so a refused conversion leaves it as it was.
  if (!value.IsNull() && Accepts(value, to)) return true;
  if (value.IsNull() && from && (from == &to || from->IsA(to))) return true;
  if (to.Kind() == TypeKind::String) {
    value = Variant(TextOf(value));
    return true;
  }
  if (value.IsNull()) return false;
  if (to.Kind() == TypeKind::Integer) {
    if (const auto* s = value.GetString()) {
      auto parsed = Engine::ParseInt64(*s);
      if (!parsed) return false;
      value = Variant(*parsed);
      return true;
    }
    if (const auto* f = value.GetFloat()) {
      // Halves to even, as the default rounding mode does.
      value = Variant(static_cast<std::int64_t>(std::nearbyint(*f)));
      return true;
    }
    return false;
  }
  if (to.Kind() == TypeKind::Float && IsNumberText(from ? from->Kind() : TypeKind::Void)) {
    const auto* s = value.GetString();
    auto parsed = s ? Engine::ParseFloat(*s) : std::nullopt;
    if (!parsed) return false;
    value = Variant(*parsed);
    return true;
  }
  return false;
}

bool PropertyReference::Convert(Variant& value, const TypeInfo& to) {
  const TypeInfo* from = nullptr;
  switch (value.GetKind()) {
  // A null counts as already having the target type, so it passes unchanged and is not turned into
  // the text "null".
  case Variant::Kind::Null: from = &to; break;
  case Variant::Kind::String: from = &TypeOf<std::string>(); break;
  case Variant::Kind::Float: from = &TypeOf<double>(); break;
  case Variant::Kind::Int: from = &TypeOf<std::int64_t>(); break;
  case Variant::Kind::Bool: from = &TypeOf<bool>(); break;
  // Other kinds leave from null. They still convert when the target takes them unchanged or is a
  // string, since neither case looks at from.
  default: break;
  }
  return Convert(value, from, to);
}

bool PropertyReference::Convert(const TypeInfo* from, const TypeInfo& to) {
  // Asks by type alone, with no value to parse. An integer to a string answers true, because any
  // value has a text; a string to an integer answers false, because there is no text to read a
  // number from.
  Variant none;
  return Convert(none, from, to);
}

bool PropertyReference::Convert(Variant& value) {
  if (!mTarget) return false;
  const TypeInfo& to = GetPropertyType();
  // Here null is accepted only by kinds that can stand for "nothing", and by strings. Set deals
  // with null before it calls this, so the branch serves other callers.
  if (value.IsNull()) {
    const TypeKind k = to.Kind();
    return k == TypeKind::ComponentRef || k == TypeKind::Object || k == TypeKind::TransformRef ||
           k == TypeKind::Asset || k == TypeKind::String || k == TypeKind::Any;
  }
  return Convert(value, to);
}

// ---------------------------------------------------------------------------------------------
// UITools

std::string UITools::GetFuncName(const Engine::Component* obj, std::string_view method) {
  if (!obj) return "<null>";
  std::string type = FullTypeName(*obj);
  const auto slash = type.rfind('/');
  // Keeps only what follows the last slash, unless that slash is the first character. The
  // namespace stays, unlike in ToString: type "A.B" with method "Close" gives "A.B/Close".
  if (slash != std::string::npos && slash > 0) type = type.substr(slash + 1);
  if (!method.empty()) type += "/" + std::string(method);
  return type;
}

std::string UITools::RemoveSpaceInString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (ch != ' ') out += ch;
  return out;
}

// ---------------------------------------------------------------------------------------------

PARKLINE_REGISTER_STRUCT(EventDelegate::Parameter, "EventDelegateParameter") {}

PARKLINE_REGISTER_STRUCT(EventDelegate, "EventDelegate") {
  // Parameters are read and written as plain values through this pair, so writing them also
  // triggers a new lookup.
  type.Property("mParameters", &EventDelegate::ParametersData, &EventDelegate::SetParametersData);
}

PARKLINE_REGISTER_STRUCT(PropertyReference, "PropertyReference") {}

} // namespace UI
