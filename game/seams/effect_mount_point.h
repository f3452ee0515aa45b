#pragma once
// Marks where an object's effects attach: mountEffect is the attachment transform.

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace FX {

class EffectMountPoint : public Engine::Component {
public:
  Engine::Ref<Engine::Transform> mountEffect;

  BOOST_DESCRIBE_CLASS(EffectMountPoint, (Engine::Component), (mountEffect), (), ())
};
PARKLINE_REFLECT_DECLARE(EffectMountPoint);

} // namespace FX
