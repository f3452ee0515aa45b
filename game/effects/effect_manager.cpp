/*
 * Turns an effect name into a placed instance: the name gives a template, the template a pooled
 * object, which is then positioned and perhaps attached. Playing by name is a cache in front of
 * playing by template, so both ways share the pool and the placement rules.
 */
#include "game/effects/effect_manager.h"

#include "library/resources/uresources.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace FX {

PARKLINE_REGISTER_COMPONENT(EffectManager, "EffectManager", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(EffectObject, "EffectObject", Engine::Component) {}

std::string EffectManager::ResourcePath(std::string_view effectName) {
  // "Effect_Smoke" gets the folder put in front; "UI/Effect_Smoke" has a slash and is returned
  // unchanged.
  if (effectName.find('/') != std::string_view::npos) return std::string(effectName);
  std::string path(EffectFolder);
  path += effectName;
  return path;
}

void EffectManager::RegisterInstance() {
  Singleton<EffectManager>::RegisterInstance();
  Engine::SceneObject& poolObject = GetWorld().CreateObject("EffectPool");
  effectPool = Engine::Ref<BrimUtility::Pool>(&poolObject.AddComponent<BrimUtility::Pool>());
}

BrimUtility::Pool* EffectManager::PoolForPlay() {
  // A pool being destroyed counts as gone, so no instance is spawned from it.
  if (BrimUtility::Pool* pool = effectPool.Get(); pool && !pool->IsBeingDestroyed()) return pool;
  // The pool object went (its scene was unloaded under a manager that stayed): start a new one here.
  Engine::SceneObject& poolObject = GetWorld().CreateObject("EffectPool");
  effectPool = Engine::Ref<BrimUtility::Pool>(&poolObject.AddComponent<BrimUtility::Pool>());
  return effectPool.Get();
}

Engine::SceneObject* EffectManager::PlayEffect(std::string_view effectName, Engine::Vector3 pos,
                                               Engine::Transform* parent) {
  auto it = effectTemplates.find(std::string(effectName));
  if (it == effectTemplates.end()) {
    std::shared_ptr<const Engine::ObjectTemplate> loaded =
        VelPlugin::Update::UResources::Load<Engine::ObjectTemplate>(ResourcePath(effectName));
    if (!loaded) Engine::Log::Warning("Effect " + std::string(effectName) + " was not found");
    // A null result is stored as well, which is why the warning appears once per name and later
    // plays end quietly in the overload below.
    it = effectTemplates.emplace(std::string(effectName), std::move(loaded)).first;
  }
  return PlayEffect(it->second, pos, parent);
}

Engine::SceneObject* EffectManager::PlayEffect(const std::shared_ptr<const Engine::ObjectTemplate>& source,
                                               Engine::Vector3 pos, Engine::Transform* parent) {
  if (!source) return nullptr;
  BrimUtility::Pool* pool = PoolForPlay();
  Engine::SceneObject* ins = pool ? pool->Spawn(source) : nullptr;
  if (!ins) return nullptr;
  Engine::Transform& t = ins->GetTransform();
  // The position comes before the parent: attaching keeps the world position, so the effect stays
  // at pos. The local rotation is cleared only afterwards, and an unattached effect keeps the
  // rotation it was spawned with.
  t.SetPosition(pos);
  // A parent on its way out would take the effect with it: such an effect plays unattached.
  if (parent && !parent->GetObject().IsBeingDestroyed()) {
    t.SetParent(parent, true);
    t.SetLocalRotation(Engine::Quaternion::Identity());
  }
  return ins;
}

void EffectManager::DeSpawn(Engine::SceneObject* go) {
  // Unlike a play, this makes no new pool; without one the instance is left as it is.
  if (BrimUtility::Pool* pool = effectPool.Get()) pool->Despawn(go);
}

} // namespace FX
