#pragma once
// Registering a component or data type with the reflection registry, in a few lines.
//
// In the header, next to the class (same namespace):
//
//   class CarBase : public Engine::Component {
//   public:
//     float speed = 5;
//     Engine::Ref<Engine::Transform> ModelBase;
//     void StopMove();
//     BOOST_DESCRIBE_CLASS(CarBase, (Engine::Component), (speed, ModelBase, StopMove), (), ())
//   };
//   PARKLINE_REFLECT_DECLARE(CarBase);
//
// In one source file (same namespace), with anything Boost.Describe cannot list (properties,
// overloaded methods, tags) in the braces:
//
//   PARKLINE_REGISTER_COMPONENT(CarBase, "CarBase", Engine::Component) {
//     type.Property("Speed", &CarBase::GetSpeed, &CarBase::SetSpeed);
//     type.Method("OnCarCrash", &CarBase::OnCarCrash).Tag("callback");
//   }
//   PARKLINE_REGISTER_STRUCT(AESKey, "AESKey") {}
//
// The members listed by BOOST_DESCRIBE_CLASS / BOOST_DESCRIBE_STRUCT (data members become
// fields, member functions become methods) are added first. Derived types reach their base's
// members through the base walk, so list only a type's own members.
//
// Then make the module's registration function call Engine::Reflection::Register<CarBase>()
// (see registry.h): that call, not a static initialiser, is what makes "CarBase" known by name.

#include <boost/describe.hpp>

#include "platform/reflection/registry.h"
#include "platform/reflection/type_of.h"

// Declares the registration hook of Type; put it in Type's namespace, after the class.
#define PARKLINE_REFLECT_DECLARE(Type) void ParklineReflect(::Engine::Reflection::TypeBuilder<Type>& type)

#define PARKLINE_REFLECT_CAT_(a, b) a##b
#define PARKLINE_REFLECT_CAT(a, b) PARKLINE_REFLECT_CAT_(a, b)

#define PARKLINE_REFLECT_DEFINE_(Type, NameText, Extra, ...)                                                 \
  static void Extra(::Engine::Reflection::TypeBuilder<Type>& type);                                          \
  void ParklineReflect(::Engine::Reflection::TypeBuilder<Type>& type) {                                      \
    type.Name(NameText);                                                                                     \
    __VA_OPT__(type.Inherits<__VA_ARGS__>();)                                                                \
    type.DescribedMembers();                                                                                 \
    Extra(type);                                                                                             \
  }                                                                                                          \
  static void Extra([[maybe_unused]] ::Engine::Reflection::TypeBuilder<Type>& type)

// A component type: Base is Engine::Component or a registered component base.
#define PARKLINE_REGISTER_COMPONENT(Type, NameText, Base)                                                    \
  PARKLINE_REFLECT_DEFINE_(Type, NameText, PARKLINE_REFLECT_CAT(ParklineReflectMembers_, __LINE__), Base)

// A value type (data record, argument struct); an optional third argument names its registered base.
#define PARKLINE_REGISTER_STRUCT(Type, NameText, ...)                                                        \
  PARKLINE_REFLECT_DEFINE_(                                                                                  \
      Type, NameText, PARKLINE_REFLECT_CAT(ParklineReflectMembers_, __LINE__) __VA_OPT__(, ) __VA_ARGS__)
