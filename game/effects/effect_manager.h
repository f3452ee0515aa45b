#pragma once
// Plays visual effects by resource name at a world position, optionally attached to a transform.
// One per scene, reached as EffectManager::Ins(). Each name's template is loaded once, on its first
// play, and kept (a name that loads nothing is remembered too, so it is looked up only once).
// Instances come from the manager's pool "EffectPool"; an effect template ends itself (see
// EffectBurst), nothing returns its instances to the pool. Main thread only.

#include "game/pool/pool.h"
#include "library/core/singleton.h"
#include "platform/assets/object_template.h"
#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace FX {

class EffectManager : public VelPlugin::Singleton<EffectManager> {
public:
  // Effect templates live here: a bare name "Effect_Smoke" is the template "Prefabs/Effects/Effect_Smoke";
  // a name with a folder in it is taken as the full resource path.
  static constexpr std::string_view EffectFolder = "Prefabs/Effects/";
  static std::string ResourcePath(std::string_view effectName);

  // Made when the manager wakes, in the current scene.
  Engine::Ref<BrimUtility::Pool> effectPool;
  // Name -> loaded template (null for a name that loaded nothing); only grows.
  std::unordered_map<std::string, std::shared_ptr<const Engine::ObjectTemplate>> effectTemplates;

  // Plays the named effect at pos; under parent (identity local rotation, world position kept) when
  // one is given that is not being destroyed. Returns the instance, or nullptr when nothing played.
  Engine::SceneObject* PlayEffect(std::string_view effectName, Engine::Vector3 pos,
                                  Engine::Transform* parent = nullptr);
  Engine::SceneObject* PlayEffect(const std::shared_ptr<const Engine::ObjectTemplate>& source,
                                  Engine::Vector3 pos, Engine::Transform* parent = nullptr);
  // Hands an instance back to the pool.
  void DeSpawn(Engine::SceneObject* go);

  BOOST_DESCRIBE_CLASS(EffectManager, (), (), (), ())

protected:
  void RegisterInstance() override;

private:
  BrimUtility::Pool* PoolForPlay();
};
PARKLINE_REFLECT_DECLARE(EffectManager);

// A marker that effect templates may carry; it does nothing.
class EffectObject : public Engine::Component {
public:
  BOOST_DESCRIBE_CLASS(EffectObject, (Engine::Component), (), (), ())
};
PARKLINE_REFLECT_DECLARE(EffectObject);

} // namespace FX
