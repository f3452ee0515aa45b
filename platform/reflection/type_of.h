/*
 * Generates descriptions from C++ types at compile time and fills them at run time. TypeOf reaches
 * TypeStorage<T>, whose Fill picks one branch by the kind of T and stores read, write and create
 * functions; for classes it then runs the registration hook, which adds members through
 * TypeBuilder. Filling a type calls TypeOf for the types it is made of, so one request can build a
 * whole chain under the shared lock. Variant::From and Variant::As at the end turn typed values
 * into variants and back through these descriptions.
 */
#pragma once
// TypeOf<T>(): the description of a C++ type, built on first use and kept for the whole run.
//
// Built in: void, bool, every integer width, float, double, std::string, Engine::Variant, the
// math value types, enums (names from BOOST_DESCRIBE_ENUM when present), Ref<SceneObject>,
// Ref<T> of a component type, std::shared_ptr<T> (a resource), std::vector<T>, std::array<T, N>
// (a list of at most N items; missing ones keep their default), std::optional<T> and std::map /
// std::unordered_map with string, integer or enum keys.
//
// Class types (components and data records) must declare a registration hook next to the class
// (PARKLINE_REFLECT_DECLARE) and define it in one source file (PARKLINE_REGISTER_COMPONENT or
// PARKLINE_REGISTER_STRUCT, see reflect.h).

#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/core/type_name.hpp>
#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include "platform/core/log.h"
#include "platform/reflection/type.h"
#include "platform/reflection/variant.h"
#include "platform/scene/scene_object.h"

namespace Engine::Reflection {

template <class T> class TypeBuilder;
template <class T> struct TypeStorage;

// const and volatile are stripped so that const int and int share one description, which comparing
// by address relies on.
template <class T> const TypeInfo& TypeOf() { return TypeStorage<std::remove_cv_t<T>>::Get(); }

// The registration hook of the component base, defined by this module.
void ParklineReflect(TypeBuilder<Engine::Component>& type);

namespace Detail {

std::recursive_mutex& BuildMutex();
// Records a finished description for look-up by C++ type and, for classes, by name.
void Publish(const TypeInfo& info);
// "Game::CarBase" -> "Game.CarBase".
std::string DottedName(std::string_view cppName);
std::string LastName(std::string_view dotted);
bool Fail(std::string* error, std::string message);

// Gives the readable, qualified name, such as "Game::CarBase", that DottedName then converts.
template <class T> std::string CppName() { return boost::core::type_name<T>(); }

// Scalar conversions shared by every width; each reports why it failed.
bool ToInt64(const Variant& v, std::int64_t min, std::int64_t max, const TypeInfo& target, std::int64_t& out,
             std::string* error);
bool ToUInt64(const Variant& v, std::uint64_t max, const TypeInfo& target, std::uint64_t& out,
              std::string* error);
bool ToDouble(const Variant& v, bool single, const TypeInfo& target, double& out, std::string* error);
bool ToBool(const Variant& v, bool& out, std::string* error);
bool ToText(const Variant& v, std::string& out, std::string* error);
bool ToEnum(const Variant& v, const TypeInfo& target, std::int64_t& out, std::string* error);
bool ToVector2(const Variant& v, Vector2& out, std::string* error);
bool ToVector3(const Variant& v, Vector3& out, std::string* error);
bool ToVector4(const Variant& v, Vector4& out, std::string* error);
bool ToQuaternion(const Variant& v, Quaternion& out, std::string* error);
bool ToColor(const Variant& v, Color& out, std::string* error);
bool ToObjectRef(const Variant& v, Ref<SceneObject>& out, std::string* error);
// The component held by v (nullptr for null), checked to be of type target.
bool ToComponent(const Variant& v, const TypeInfo& target, Component*& out, std::string* error);
bool ToAsset(const Variant& v, const TypeInfo& assetType, std::shared_ptr<void>& out, std::string* error);
// Applies the members of a map to a struct instance of type target (fields and properties,
// bases included). Stops at the first member that fails.
bool ApplyMembers(const VariantMap& members, const TypeInfo& target, void* instance, std::string* error);
// Map keys are text; integer and enum keys are parsed from it.
bool KeyFromText(const std::string& text, const TypeInfo& keyType, Variant& out, std::string* error);
Variant KeyToVariant(const Variant& key, const TypeInfo& keyType);

// These traits match the exact templates only. A class that derives from std::vector is not a
// vector here and needs a registration hook like other classes.
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
// Has no general definition, so using it on something other than a Ref fails to compile.
template <class T> struct RefTarget;
template <class T> struct RefTarget<Ref<T>> { using type = T; };

// make_shared<T>() value-initializes, so numbers start at 0. The shared_ptr<void> still destroys
// the value as a T, since the deleter is fixed when it is made.
template <class T> std::shared_ptr<void> CreateDefault() {
  if constexpr (std::is_default_constructible_v<T>) {
    return std::make_shared<T>();
  } else {
    return nullptr;
  }
}

// True when a ParklineReflect overload accepts TypeBuilder<T>. A hook written for a base does not
// count, because TypeBuilder<Derived> is unrelated to TypeBuilder<Base>. The hook has to be
// declared before the first TypeOf<T>() that needs it.
template <class T>
concept HasHook = requires(TypeBuilder<T>& b) {
  ParklineReflect(b);
};

} // namespace Detail

// Fills one description. Used by the registration hooks; see reflect.h for the macros.
template <class T> class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // The name used in data files; the qualified C++ name becomes FullName().
  TypeBuilder& Name(std::string_view name) {
    // Fill has already set the last part of the C++ name, so this call replaces it and a hook
    // without it keeps that default.
    info_.name_ = std::string(name);
    return *this;
  }

  // Members of B become reachable through T; B must be registered and a base of T.
  template <class B> TypeBuilder& Inherits() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base of the registered type");
    // The base is built first if needed, on this thread, under the lock already held. There is
    // room for one base only: a second Inherits call replaces the first.
    info_.base_ = &TypeOf<B>();
    // The casts go through T so that the compiler adds the offset of B. If B lies 16 bytes into T,
    // the result is p + 16; a plain reuse of p would point at the wrong part. Upcast chains these
    // steps.
    info_.toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }

  // The data members and member functions listed with BOOST_DESCRIBE_CLASS/STRUCT (the type's
  // own, not its bases').
  TypeBuilder& DescribedMembers() {
    if constexpr (boost::describe::has_describe_members<T>::value) {
      using namespace boost::describe;
      boost::mp11::mp_for_each<describe_members<T, mod_public>>(
          [&](auto d) { AddField(d.name, d.pointer, true); });
      boost::mp11::mp_for_each<describe_members<T, mod_protected | mod_private>>(
          [&](auto d) { AddField(d.name, d.pointer, false); });
      boost::mp11::mp_for_each<describe_members<T, mod_any_access | mod_function>>(
          [&](auto d) { Method(d.name, d.pointer); });
    }
    return *this;
  }

  template <class C, class M> TypeBuilder& Field(std::string_view name, M C::*member) {
    // The member may be declared in a base of T, but it is then registered as T's own and reached
    // from a T address.
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    AddField(name, member, true);
    return *this;
  }

  // getter: a const member function or a callable (const T&) -> V; setter: a member function
  // or a callable (T&, V) (its result is ignored), or a callable (T&, const Variant&,
  // std::string* error) -> bool that refuses a value with a reason. Either may be nullptr.
  template <class G, class S> TypeBuilder& Property(std::string_view name, G getter, S setter) {
    PropertyInfo prop;
    prop.name_ = std::string(name);
    if constexpr (!std::is_null_pointer_v<G>) {
      using V = std::decay_t<std::invoke_result_t<G, const T&>>;
      // The getter decides the type of the property when there is one. The setter's type is used
      // only for a write-only property.
      prop.type_ = &TypeOf<V>();
      prop.getter_ = [getter](const void* owner) -> Variant {
        // owner is cast straight to T, so callers have to pass the address of the T part, as
        // ApplyMembers does with Upcast.
        return Variant::From<V>(std::invoke(getter, *static_cast<const T*>(owner)));
      };
    }
    // Tested before the plain setter form, because SetterArg has no match for a callable with
    // three parameters and would not compile.
    if constexpr (std::is_invocable_r_v<bool, S, T&, const Variant&, std::string*>) {
      // A setter that converts by itself and says why a value does not fit.
      if (!prop.type_) prop.type_ = &TypeOf<Variant>();
      prop.setter_ = [setter](void* owner, const Variant& v, std::string* error) -> bool {
        return std::invoke(setter, *static_cast<T*>(owner), v, error);
      };
    } else if constexpr (!std::is_null_pointer_v<S>) {
      using V = typename SetterArg<S>::type;
      if (!prop.type_) prop.type_ = &TypeOf<V>();
      prop.setter_ = [setter](void* owner, const Variant& v, std::string* error) -> bool {
        // The value is converted into a temporary first, so a value that does not fit never
        // reaches the setter. V has to be default-constructible for this.
        V tmp{};
        if (!TypeOf<V>().Write(&tmp, v, error)) return false;
        std::invoke(setter, *static_cast<T*>(owner), std::move(tmp));
        return true;
      };
    }
    info_.properties_.push_back(std::move(prop));
    // Points into the vector element just added. A later push_back may move the elements, but each
    // add sets last_ again, so Tag does not use an old address.
    last_ = &info_.properties_.back().tags_;
    return *this;
  }

  // fn: a member function of T (or of a base) or a callable taking T& first.
  template <class F> TypeBuilder& Method(std::string_view name, F fn) {
    MethodInfo m;
    m.name_ = std::string(name);
    using S = Signature<F>;
    // The empty Args object carries the parameter types, which lets BindImpl deduce them as a pack
    // while the return type is given explicitly.
    BindImpl<typename S::Return>(m, fn, typename S::Params{});
    info_.methods_.push_back(std::move(m));
    last_ = &info_.methods_.back().tags_;
    return *this;
  }

  // Adds a tag (an attribute name) to the member added last.
  TypeBuilder& Tag(std::string_view tag) {
    // A tag given before any member has been added is dropped.
    if (last_) last_->push_back(std::string(tag));
    return *this;
  }

  TypeInfo& Info() { return info_; }

private:
  // Finds the value type a setter takes, without reference or const, so a setter taking const
  // std::string& gives std::string. The noexcept form is listed separately because noexcept is
  // part of the function type.
  template <class S> struct SetterArg;
  template <class R, class C, class A> struct SetterArg<R (C::*)(A)> { using type = std::decay_t<A>; };
  template <class R, class C, class A> struct SetterArg<R (C::*)(A) noexcept> {
    using type = std::decay_t<A>;
  };
  // Callable objects are handled through the type of their operator(). A generic lambda has no
  // single such type, so its parameter has to be spelled out.
  template <class S>
  requires requires { &S::operator(); }
  struct SetterArg<S> : SetterArg<decltype(&S::operator())> {};
  template <class R, class L, class Self, class A> struct SetterArg<R (L::*)(Self, A) const> {
    using type = std::decay_t<A>;
  };
  template <class R, class Self, class A> struct SetterArg<R (*)(Self, A)> { using type = std::decay_t<A>; };

  template <class... A> struct Args {};
  template <class R, class P> struct Sig {
    using Return = R;
    using Params = P;
  };
  // Splits a callable into return type and parameter types. For free functions and callable
  // objects the first parameter is the object itself and is left out, so a lambda (T&, int) counts
  // one argument.
  template <class F> struct Signature;
  template <class R, class C, class... A> struct Signature<R (C::*)(A...)> : Sig<R, Args<A...>> {};
  template <class R, class C, class... A> struct Signature<R (C::*)(A...) const> : Sig<R, Args<A...>> {};
  template <class R, class C, class... A> struct Signature<R (C::*)(A...) noexcept> : Sig<R, Args<A...>> {};
  template <class R, class C, class... A>
  struct Signature<R (C::*)(A...) const noexcept> : Sig<R, Args<A...>> {};
  template <class R, class Self, class... A> struct Signature<R (*)(Self, A...)> : Sig<R, Args<A...>> {};
  template <class M> struct CallOperator;
  template <class R, class L, class Self, class... A>
  struct CallOperator<R (L::*)(Self, A...) const> : Sig<R, Args<A...>> {};
  template <class R, class L, class Self, class... A>
  struct CallOperator<R (L::*)(Self, A...)> : Sig<R, Args<A...>> {};
  template <class L>
  requires requires { &L::operator(); }
  struct Signature<L> : CallOperator<decltype(&L::operator())> {};

  template <class M, class C> void AddField(std::string_view name, M C::*member, bool isPublic) {
    FieldInfo f;
    f.name_ = std::string(name);
    f.type_ = &TypeOf<M>();
    f.public_ = isPublic;
    // Expects the address of a T, not of a type derived from it; the stored member pointer then
    // adds the offset inside T.
    f.address_ = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    info_.fields_.push_back(std::move(f));
    last_ = &info_.fields_.back().tags_;
  }

  template <class R, class F, class... A> void BindImpl(MethodInfo& m, F fn, Args<A...>) {
    m.return_ = &TypeOf<std::decay_t<R>>();
    // The descriptions follow declaration order, and decay drops references, so a const
    // std::string& parameter is described as string.
    m.params_ = {&TypeOf<std::decay_t<A>>()...};
    m.invoke_ = [fn](void* self, std::span<const Variant> args) -> CallResult {
      return CallWith<R, A...>(fn, *static_cast<T*>(self), args, std::index_sequence_for<A...>{});
    };
  }

  // Runs in fixed order: count the arguments, convert them all, then call. Until the conversions
  // have succeeded Ran stays false, so a caller that tries several overloads can tell a mismatch
  // from a method that failed.
  template <class R, class... A, class F, std::size_t... I>
  static CallResult CallWith(F fn, T& self, std::span<const Variant> args, std::index_sequence<I...>) {
    CallResult result;
    if (args.size() != sizeof...(A)) {
      result.Error = "expects " + std::to_string(sizeof...(A)) + " argument" +
                     (sizeof...(A) == 1 ? "" : "s") + ", got " + std::to_string(args.size());
      return result;
    }
    // Holds the converted arguments for the length of the call, so that reference parameters have
    // something to refer to. What a method writes to such a parameter is gone afterwards.
    std::tuple<std::decay_t<A>...> values{};
    std::string error;
    // The && fold goes left to right and stops at the first argument that fails, so error
    // describes that one.
    const bool ok = (ConvertArg<std::decay_t<A>>(args[I], std::get<I>(values), I, error) && ...);
    if (!ok) {
      result.Error = std::move(error);
      return result;
    }
    result.Ran = true;
    try {
      if constexpr (std::is_void_v<R>) {
        std::invoke(fn, self, static_cast<A>(std::get<I>(values))...);
      } else {
        // static_cast<A> restores the declared form of each parameter: a reference binds to the
        // tuple, an rvalue reference may take the value from it, and a plain value is copied.
        result.Value =
            Variant::From<std::decay_t<R>>(std::invoke(fn, self, static_cast<A>(std::get<I>(values))...));
      }
      // Set last, so an exception from the method or from turning its result into a Variant leaves
      // Ok false.
      result.Ok = true;
    } catch (const std::exception& e) {
      Log::Exception(e);
      result.Error = std::string("threw: ") + e.what();
    } catch (...) {
      Log::Exception("unknown exception in a method called by name");
      result.Error = "threw an unknown exception";
    }
    return result;
  }

  template <class V>
  static bool ConvertArg(const Variant& arg, V& out, std::size_t index, std::string& error) {
    std::string why;
    if (TypeOf<V>().Write(&out, arg, &why)) return true;
    // Arguments are counted from 1 in messages, unlike list items, which are counted from 0.
    error = "argument " + std::to_string(index + 1) + ": " + why;
    return false;
  }

  TypeInfo& info_;
  std::vector<std::string>* last_ = nullptr;
};

template <class T> struct TypeStorage {
  static const TypeInfo& Get() {
    // A function-local static, so the address is fixed before filling starts and other
    // descriptions can point to it while it is still being built.
    static TypeInfo info{std::type_index(typeid(T))};
    static std::atomic<int> state{0}; // 0 not built, 1 building, 2 built
    // Once built, callers skip the lock. The acquire load pairs with the release store below, so a
    // thread that reads 2 also sees all that Fill wrote.
    if (state.load(std::memory_order_acquire) != 2) {
      std::lock_guard<std::recursive_mutex> lock(Detail::BuildMutex());
      // A type that refers to itself (a list of itself) sees its own description half built.
      if (state.load(std::memory_order_relaxed) == 0) {
        // Marked before Fill so that a nested request for the same type returns info instead of
        // filling it again without end. Other threads do not see this half-built state, as they
        // wait for the lock.
        state.store(1, std::memory_order_relaxed);
        Fill(info);
        // Published before state becomes 2, so whoever takes the quick path gets a description
        // that is already recorded.
        Detail::Publish(info);
        state.store(2, std::memory_order_release);
      }
    }
    return info;
  }

private:
  // Depends on a template parameter, so the static_assert at the end of Fill fires only for a type
  // that really reaches that branch.
  template <class> static constexpr bool kUnsupported = false;

  template <class U> static void Named(TypeInfo& t, TypeKind kind, std::string name) {
    t.kind_ = kind;
    t.name_ = std::move(name);
    // void has no sizeof, so its size stays 0.
    if constexpr (!std::is_void_v<U>) t.size_ = sizeof(U);
  }

  // For types a Variant can be built from directly. It sets reading and creation only; each branch
  // adds its own write_.
  template <class U> static void ValueOps(TypeInfo& t) {
    if constexpr (std::is_copy_constructible_v<U>) {
      t.read_ = [](const TypeInfo&, const void* p) -> Variant { return Variant(*static_cast<const U*>(p)); };
    }
    t.create_ = &Detail::CreateDefault<U>;
  }

  // The order of the branches matters: bool comes before the integers because it is an integral
  // type, and Ref<SceneObject> and Ref<Transform> come before the general Ref. Exact types and
  // containers come before hooked classes.
  static void Fill(TypeInfo& t) {
    using namespace Detail;
    if constexpr (std::is_void_v<T>) {
      Named<T>(t, TypeKind::Void, "void");
    } else if constexpr (std::is_same_v<T, Variant>) {
      Named<T>(t, TypeKind::Any, "Variant");
      ValueOps<T>(t);
      // Takes whatever is given, null included, so this writer cannot fail and ignores the error
      // argument.
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string*) {
        *static_cast<Variant*>(p) = v;
        return true;
      };
    } else if constexpr (std::is_same_v<T, bool>) {
      Named<T>(t, TypeKind::Bool, "bool");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToBool(v, *static_cast<bool*>(p), e);
      };
    } else if constexpr (std::is_integral_v<T>) {
      // Named by sign and width: a signed 4-byte type becomes "int" + 32 = "int32". Distinct C++
      // types of equal width, such as long and long long where both have 8 bytes, share a name but
      // have separate descriptions.
      Named<T>(t, TypeKind::Integer,
               std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8));
      t.signed_ = std::is_signed_v<T>;
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        if constexpr (std::is_signed_v<T>) {
          std::int64_t out = 0;
          // The limits of T are checked on the wide value, before the narrowing cast. For int8 a
          // value of 200 exceeds 127 and is refused instead of becoming -56.
          if (!ToInt64(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), self, out, e))
            return false;
          *static_cast<T*>(p) = static_cast<T>(out);
        } else {
          std::uint64_t out = 0;
          if (!ToUInt64(v, std::numeric_limits<T>::max(), self, out, e)) return false;
          *static_cast<T*>(p) = static_cast<T>(out);
        }
        return true;
      };
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      Named<T>(t, TypeKind::Float, std::is_same_v<T, float> ? "float" : "double");
      t.signed_ = true;
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        double out = 0;
        if (!ToDouble(v, std::is_same_v<T, float>, self, out, e)) return false;
        *static_cast<T*>(p) = static_cast<T>(out);
        return true;
      };
    } else if constexpr (std::is_same_v<T, std::string>) {
      Named<T>(t, TypeKind::String, "string");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToText(v, *static_cast<std::string*>(p), e);
      };
    } else if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      t.fullName_ = DottedName(CppName<T>());
      Named<T>(t, TypeKind::Enum, LastName(t.fullName_));
      t.underlying_ = &TypeOf<U>();
      t.signed_ = std::is_signed_v<U>;
      // Without described enumerators the table stays empty, and the enum then converts from
      // numbers only.
      if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto d) {
          // Casts through the underlying type and then to int64, as ToEnum does, so looking up a
          // large unsigned value finds the same number.
          t.enumerators_.push_back(EnumEntry{d.name, static_cast<std::int64_t>(static_cast<U>(d.value))});
        });
      }
      // Reads as the underlying number, not as a name; FindEnumerator supplies the name where one
      // is wanted.
      t.read_ = [](const TypeInfo&, const void* p) -> Variant {
        return Variant(static_cast<U>(*static_cast<const T*>(p)));
      };
      t.create_ = &Detail::CreateDefault<T>;
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        std::int64_t out = 0;
        if (!ToEnum(v, self, out, e)) return false;
        *static_cast<T*>(p) = static_cast<T>(static_cast<U>(out));
        return true;
      };
    } else if constexpr (std::is_same_v<T, Vector2>) {
      Named<T>(t, TypeKind::Vector2, "Vector2");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToVector2(v, *static_cast<Vector2*>(p), e);
      };
    } else if constexpr (std::is_same_v<T, Vector3>) {
      Named<T>(t, TypeKind::Vector3, "Vector3");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToVector3(v, *static_cast<Vector3*>(p), e);
      };
    } else if constexpr (std::is_same_v<T, Vector4>) {
      Named<T>(t, TypeKind::Vector4, "Vector4");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToVector4(v, *static_cast<Vector4*>(p), e);
      };
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      Named<T>(t, TypeKind::Quaternion, "Quaternion");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToQuaternion(v, *static_cast<Quaternion*>(p), e);
      };
    } else if constexpr (std::is_same_v<T, Color>) {
      Named<T>(t, TypeKind::Color, "Color");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToColor(v, *static_cast<Color*>(p), e);
      };
    } else if constexpr (std::is_same_v<T, Ref<SceneObject>>) {
      Named<T>(t, TypeKind::Object, "Ref<SceneObject>");
      ValueOps<T>(t);
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        return ToObjectRef(v, *static_cast<Ref<SceneObject>*>(p), e);
      };
    } else if constexpr (std::is_same_v<T, Ref<Transform>>) {
      Named<T>(t, TypeKind::TransformRef, "Ref<Transform>");
      t.create_ = &Detail::CreateDefault<T>;
      // Only the handle is carried over, so the variant holds the object's reference. The writer
      // below turns it back in the same way, and null clears the reference.
      t.read_ = [](const TypeInfo&, const void* p) -> Variant {
        return Variant(Ref<SceneObject>::FromHandle(static_cast<const T*>(p)->GetHandle()));
      };
      t.write_ = [](const TypeInfo&, void* p, const Variant& v, std::string* e) {
        Ref<SceneObject> object;
        if (!ToObjectRef(v, object, e)) return false;
        *static_cast<T*>(p) = T::FromHandle(object.GetHandle());
        return true;
      };
    } else if constexpr (IsRef<T>::value) {
      using U = typename RefTarget<T>::type;
      static_assert(std::is_base_of_v<Component, U>, "Ref<T> fields need a component type T");
      // The element is needed first because its name becomes part of this one. A class with a Ref
      // to itself gets here during its own hook, so the name used is the one set by then.
      t.element_ = &TypeOf<U>();
      Named<T>(t, TypeKind::ComponentRef, "Ref<" + t.element_->Name() + ">");
      t.create_ = &Detail::CreateDefault<T>;
      // Reading widens the reference to Ref<Component>, the single form in which a variant holds
      // components; the writer checks the type again on the way back.
      t.read_ = [](const TypeInfo&, const void* p) -> Variant {
        return Variant(Ref<Component>(static_cast<const T*>(p)->Get()));
      };
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        Component* c = nullptr;
        // ToComponent has checked the type, so a null c at this point means an empty or destroyed
        // reference, which clears the target.
        if (!ToComponent(v, *self.Element(), c, e)) return false;
        *static_cast<T*>(p) = T(c ? dynamic_cast<U*>(c) : nullptr);
        return true;
      };
    } else if constexpr (IsSharedPtr<T>::value) {
      using U = std::remove_cv_t<typename T::element_type>;
      t.element_ = &TypeOf<U>();
      Named<T>(t, TypeKind::Asset, "asset<" + t.element_->Name() + ">");
      t.create_ = &Detail::CreateDefault<T>;
      t.read_ = [](const TypeInfo& self, const void* p) -> Variant {
        const T& sp = *static_cast<const T*>(p);
        if (!sp) return Variant();
        // Carries the live object with its type and no path. ToAsset prefers the object, so
        // writing this value back shares the resource instead of loading it again.
        return Variant(AssetValue{{}, std::const_pointer_cast<U>(sp), self.Element()});
      };
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        std::shared_ptr<void> out;
        // out already points at the U part, since ToAsset has moved it there; that is what makes
        // the static cast from void correct.
        if (!ToAsset(v, *self.Element(), out, e)) return false;
        *static_cast<T*>(p) = std::static_pointer_cast<U>(out);
        return true;
      };
    } else if constexpr (IsVector<T>::value) {
      using U = typename T::value_type;
      t.element_ = &TypeOf<U>();
      Named<T>(t, TypeKind::List, "list<" + t.element_->Name() + ">");
      t.create_ = &Detail::CreateDefault<T>;
      t.read_ = [](const TypeInfo&, const void* p) -> Variant {
        VariantList list;
        for (const auto& item : *static_cast<const T*>(p)) list.push_back(Variant::From<U>(item));
        return Variant(std::move(list));
      };
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        const VariantList* list = v.GetList();
        if (!list) return Fail(e, "cannot convert " + v.TypeName() + " to " + self.Name());
        // Filled apart from the target, so a bad item halfway leaves the old list in place. On
        // success the old contents are replaced, not appended to.
        T out;
        out.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
          U item{};
          std::string why;
          if (!self.Element()->Write(&item, (*list)[i], &why))
            return Fail(e, "item " + std::to_string(i) + ": " + why);
          out.push_back(std::move(item));
        }
        *static_cast<T*>(p) = std::move(out);
        return true;
      };
    } else if constexpr (IsStdArray<T>::value) {
      using U = typename T::value_type;
      constexpr std::size_t N = std::tuple_size_v<T>;
      t.element_ = &TypeOf<U>();
      Named<T>(t, TypeKind::List, "array<" + t.element_->Name() + ", " + std::to_string(N) + ">");
      t.create_ = &Detail::CreateDefault<T>;
      t.read_ = [](const TypeInfo&, const void* p) -> Variant {
        VariantList list;
        for (const auto& item : *static_cast<const T*>(p)) list.push_back(Variant::From<U>(item));
        return Variant(std::move(list));
      };
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        const VariantList* list = v.GetList();
        if (!list) return Fail(e, "cannot convert " + v.TypeName() + " to " + self.Name());
        if (list->size() > N)
          return Fail(e, self.Name() + " holds " + std::to_string(N) + " items, got " +
                             std::to_string(list->size()));
        // Starts from defaults, not from the present contents: writing two numbers to an array of
        // four ints gives those two followed by 0, 0.
        T out{};
        for (std::size_t i = 0; i < list->size(); ++i) {
          std::string why;
          if (!self.Element()->Write(&out[i], (*list)[i], &why))
            return Fail(e, "item " + std::to_string(i) + ": " + why);
        }
        *static_cast<T*>(p) = std::move(out);
        return true;
      };
    } else if constexpr (IsOptional<T>::value) {
      using U = typename T::value_type;
      t.element_ = &TypeOf<U>();
      Named<T>(t, TypeKind::Optional, "optional<" + t.element_->Name() + ">");
      t.create_ = &Detail::CreateDefault<T>;
      t.read_ = [](const TypeInfo&, const void* p) -> Variant {
        const T& o = *static_cast<const T*>(p);
        // An empty optional reads as null, and null written back empties it.
        return o ? Variant::From<U>(*o) : Variant();
      };
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        if (v.IsNull()) {
          static_cast<T*>(p)->reset();
          return true;
        }
        // Converted aside first, so a failed write leaves the optional as it was, empty or not.
        U item{};
        if (!self.Element()->Write(&item, v, e)) return false;
        *static_cast<T*>(p) = std::move(item);
        return true;
      };
    } else if constexpr (IsMap<T>::value) {
      using K = typename T::key_type;
      using V = typename T::mapped_type;
      static_assert(std::is_same_v<K, std::string> || std::is_integral_v<K> || std::is_enum_v<K>,
                    "map keys must be text, integers or enums");
      t.key_ = &TypeOf<K>();
      t.element_ = &TypeOf<V>();
      Named<T>(t, TypeKind::Map, "map<" + t.key_->Name() + ", " + t.element_->Name() + ">");
      t.create_ = &Detail::CreateDefault<T>;
      t.read_ = [](const TypeInfo& self, const void* p) -> Variant {
        VariantMap map;
        for (const auto& [key, value] : *static_cast<const T*>(p)) {
          // Enum keys become names and numbers become text, because the members of a VariantMap
          // are keyed by text.
          Variant k = KeyToVariant(Variant::From<K>(key), *self.Key());
          map.emplace_back(k.GetString() ? *k.GetString() : k.ToString(), Variant::From<V>(value));
        }
        return Variant(std::move(map));
      };
      t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
        const VariantMap* map = v.GetMap();
        if (!map) return Fail(e, "cannot convert " + v.TypeName() + " to " + self.Name());
        T out;
        for (const auto& [text, value] : *map) {
          Variant keyValue;
          // KeyFromText names the key in its own message, so nothing is put in front. It checks
          // the form only; the key type's Write below checks the range.
          if (!KeyFromText(text, *self.Key(), keyValue, e)) return false;
          K key{};
          V item{};
          std::string why;
          if (!self.Key()->Write(&key, keyValue, &why)) return Fail(e, "key '" + text + "': " + why);
          if (!self.Element()->Write(&item, value, &why)) return Fail(e, "member '" + text + "': " + why);
          // Different texts can give the same key, such as "1" and "01" for integers; the later
          // one then replaces the earlier.
          out.insert_or_assign(std::move(key), std::move(item));
        }
        *static_cast<T*>(p) = std::move(out);
        return true;
      };
    } else if constexpr (std::is_class_v<T> && HasHook<T>) {
      t.fullName_ = DottedName(CppName<T>());
      if constexpr (std::is_base_of_v<Component, T>) {
        Named<T>(t, TypeKind::Component, LastName(t.fullName_));
        // Reads as a reference to the live component, not a copy, so changes through the variant
        // reach the original. No write_ is set for components, which makes TypeInfo::Write refuse
        // them.
        t.read_ = [](const TypeInfo&, const void* p) -> Variant {
          return Variant(Ref<Component>(const_cast<T*>(static_cast<const T*>(p))));
        };
        // Abstract types and the Component base itself get no creators, so CanAdd() is false for
        // them while their members can still be inherited and looked up.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      !std::is_same_v<T, Component>) {
          t.addTo_ = [](SceneObject& object) -> Component* { return &object.AddComponent<T>(); };
          t.newComponent_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        // Gives the address of the T part, or null for a component of another type; field and
        // method access needs exactly that address.
        t.fromComponent_ = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
      } else {
        Named<T>(t, TypeKind::Struct, LastName(t.fullName_));
        if constexpr (std::is_copy_constructible_v<T>) {
          t.read_ = [](const TypeInfo& self, const void* p) -> Variant {
            // A copy taken at the time of reading: later changes to the original do not show in
            // the variant, and the data is const so holders can share it.
            return Variant(StructValue{std::make_shared<const T>(*static_cast<const T*>(p)), &self});
          };
        }
        if constexpr (std::is_copy_assignable_v<T> && std::is_default_constructible_v<T>) {
          t.write_ = [](const TypeInfo& self, void* p, const Variant& v, std::string* e) {
            T* target = static_cast<T*>(p);
            // A struct of a derived type is accepted too. Upcast finds its T part and only that
            // part is copied.
            if (const StructValue* s = v.GetStruct(); s && s->Type && s->Type->IsA(self)) {
              *target = *static_cast<const T*>(s->Type->Upcast(s->Data.get(), self));
              return true;
            }
            if (const VariantMap* m = v.GetMap()) {
              T tmp = *target; // members the map does not name keep their values
              // Works on the copy because ApplyMembers stops at the first bad member with the
              // earlier ones already applied; target changes only when all have been accepted.
              if (!ApplyMembers(*m, self, &tmp, e)) return false;
              *target = std::move(tmp);
              return true;
            }
            return Fail(e, "cannot convert " + v.TypeName() + " to " + self.Name());
          };
        }
        t.create_ = &Detail::CreateDefault<T>;
      }
      // The hook runs last, when kind, default name and value functions are in place, so a field
      // that refers back to this type finds them set.
      TypeBuilder<T> builder(t);
      ParklineReflect(builder);
    } else {
      static_assert(kUnsupported<T>, "type is not reflected: declare PARKLINE_REFLECT_DECLARE(T) next to it");
    }
  }
};

} // namespace Engine::Reflection

namespace Engine {

template <class T> Variant Variant::From(const T& value) {
  if constexpr (std::is_same_v<T, Variant>) {
    return value;
  } else {
    // T needs a description, so an unregistered class fails to compile here. A type without a read
    // function gives null.
    return Reflection::TypeOf<T>().Read(&value);
  }
}

template <class T> std::optional<T> Variant::As(std::string* error) const {
  // T must be default-constructible, as the writer fills an existing value. For structs written
  // from a map, members the map leaves out keep their defaults from here.
  T out{};
  if (!Reflection::TypeOf<T>().Write(&out, *this, error)) return std::nullopt;
  return out;
}

} // namespace Engine
