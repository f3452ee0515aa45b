/*
 * Loads and unloads named scenes in a World's core and answers queries through Scene values, which
 * look their record up by id each time. A load request is either queued or handed to Apply, which
 * picks a source, makes a record, clears the other scenes in Single mode, builds, then tells the
 * listeners and completes the operation. ApplyDueLoads takes queued loads once their frame has
 * come. The core's activeSceneId and buildTargetScene are shared state: the build target is put
 * back after use, and an active id is replaced when its scene goes away.
 */
#include "platform/scene/scene.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"
#include "platform/scene/world_core.h"

#include <algorithm>

namespace Engine {

using Detail::CoreOf;
using Record = Detail::WorldCore::SceneRecord;

namespace {
// Loads that woken scenes may ask for, one after another, before a blocking load returns.
constexpr int MaxChainedLoads = 64;

// A default Scene has no world and so gets null here, which is how the queries below come to treat
// it as invalid.
Record* RecordOf(World* world, std::uint32_t id) { return world ? CoreOf(*world).FindScene(id) : nullptr; }
} // namespace

// ---- Scene ----

bool Scene::IsValid() const { return RecordOf(world_, id_) != nullptr; }

bool Scene::IsLoaded() const {
  const Record* r = RecordOf(world_, id_);
  return r && (r->loaded || r->persistent);
}

bool Scene::IsPersistent() const {
  const Record* r = RecordOf(world_, id_);
  return r && r->persistent;
}

std::string Scene::Name() const {
  const Record* r = RecordOf(world_, id_);
  return r ? r->name : std::string();
}

int Scene::RootCount() const {
  const Record* r = RecordOf(world_, id_);
  return r ? int(r->roots.size()) : 0;
}

void Scene::GetRootObjects(std::vector<SceneObject*>& out) const {
  if (const Record* r = RecordOf(world_, id_)) r->roots.AppendTo(out);
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  GetRootObjects(out);
  return out;
}

// ---- SceneBuilder ----

SceneObject& SceneBuilder::CreateObject(std::string name, Transform* parent) {
  auto& core = CoreOf(*world_);
  // Kept so that an outer target, such as the one Apply sets for a whole build, is in force again
  // after this object.
  const std::uint32_t previous = core.buildTargetScene;
  core.buildTargetScene = scene_.Id();
  SceneObject& o = core.CreateObject(std::move(name), parent);
  core.buildTargetScene = previous;
  return o;
}

// ---- SceneLoadOperation ----

void SceneLoadOperation::OnCompleted(std::function<void(SceneLoadOperation&)> callback) {
  if (!callback) return;
  if (done_) {
    Guard([&] { callback(*this); });
    return;
  }
  callbacks_.push_back(std::move(callback));
}

void SceneLoadOperation::Complete(bool succeeded, Scene scene) {
  // The outcome is stored before any callback runs. A callback that calls OnCompleted therefore
  // has its new function run at once instead of added to a list being walked.
  done_ = true;
  succeeded_ = succeeded;
  scene_ = scene;
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : callbacks) Guard([&] { cb(*this); });
}

// ---- SceneManager ----

SceneManager::SourceId SceneManager::RegisterSource(SceneSource source) {
  const SourceId id = nextSourceId_++;
  sources_.push_back({id, std::move(source)});
  return id;
}

SceneManager::SourceId SceneManager::RegisterScene(std::string name,
                                                   std::function<void(SceneBuilder&)> build) {
  SceneSource source;
  source.exists = [name](std::string_view n) { return n == name; };
  // An empty build function still counts as success and gives an empty scene.
  source.build = [build = std::move(build)](std::string_view, SceneBuilder& b) {
    if (build) build(b);
    return true;
  };
  return RegisterSource(std::move(source));
}

void SceneManager::RemoveSource(SourceId id) {
  std::erase_if(sources_, [id](const Source& s) { return s.id == id; });
}

const SceneManager::Source* SceneManager::FindSource(std::string_view name) const {
  // An exists that throws leaves the flag false, so the next older source is asked; a source
  // without a build function is passed over. The returned pointer points into sources_ and holds
  // only until that list changes.
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    bool exists = false;
    if (it->source.exists) Guard([&] { exists = it->source.exists(name); });
    if (exists && it->source.build) return &*it;
  }
  return nullptr;
}

bool SceneManager::HasScene(std::string_view name) const { return FindSource(name) != nullptr; }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  // Checked here so the caller hears of an unknown name at once. Apply searches again, because
  // sources may come and go while the load is queued.
  if (!FindSource(name)) {
    Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
    return false;
  }
  auto& core = CoreOf(*world_);
  PendingLoad load{std::string(name), mode, nullptr, core.clock.FrameCount()};
  // applying_ covers wake hooks, listeners and callbacks that run during a load outside a frame:
  // their loads are queued rather than nested. True then means accepted, not yet loaded.
  if (core.inFrame || applying_) {
    pending_.push_back(std::move(load));
    return true;
  }
  const bool ok = Apply(load);
  // Loads asked for by the new scene's wake hooks, and by theirs in turn, up to a limit.
  int rounds = 0;
  // Each round applies what the previous one queued. A scene that loads itself on waking is
  // applied 64 more times, then its next request stays in the queue.
  while (ApplyDueLoads(core.clock.FrameCount()))
    if (++rounds == MaxChainedLoads) {
      Log::Warning("LoadScene: woken scenes kept loading more scenes; the rest waits for the next frame");
      break;
    }
  return ok;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>(std::string(name), mode);
  // Asked for in frame 10, it is due from frame 11, so neither the end of this frame nor the loop
  // in LoadScene, which passes the current frame, picks it up.
  pending_.push_back({std::string(name), mode, op, CoreOf(*world_).clock.FrameCount() + 1});
  return op;
}

void SceneManager::DropPending() {
  for (auto& load : pending_)
    if (load.operation) load.operation->done_ = true;
  pending_.clear();
}

bool SceneManager::ApplyDueLoads(std::uint64_t frame) {
  // Due loads are moved out first, since Apply can run code that appends to pending_ and would
  // invalidate the iterators.
  std::vector<PendingLoad> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->notBeforeFrame <= frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const PendingLoad& load : due) Apply(load);
  return !due.empty();
}

bool SceneManager::Apply(const PendingLoad& load) {
  auto& core = CoreOf(*world_);
  const bool wasApplying = applying_;
  applying_ = true;
  const Source* found = FindSource(load.name);
  if (!found) {
    Log::Error("LoadScene: no scene named \"" + load.name + "\"");
    if (load.operation) load.operation->Complete(false, Scene());
    applying_ = wasApplying;
    return false;
  }
  const SceneSource source = found->source; // the build may register more sources
  bool checked = true;
  if (source.check) Guard([&] { checked = source.check(load.name); });
  if (!checked) {
    Log::Error("LoadScene: the scene \"" + load.name + "\" could not be built; the loaded scenes stay");
    if (load.operation) load.operation->Complete(false, Scene());
    applying_ = wasApplying;
    return false;
  }
  Record& record = core.NewScene(load.name);
  // The id, not the record reference, is carried through the build; the failure path looks the
  // record up again and copes with null.
  const std::uint32_t id = record.id;
  if (load.mode == LoadSceneMode::Single) {
    // Switched before the old scenes go, so code run by their destruction already finds the new id
    // as the active one.
    core.activeSceneId = id;
    for (Record* old : core.LoadedScenes()) {
      if (old->id == id) continue;
      old->loaded = false;
      // A copy, because destroying roots changes the list itself. Destroying one root may also
      // take another with it, hence the IsDestroyed test.
      const std::vector<SceneObject*> roots = old->roots.ToVector();
      for (SceneObject* root : roots)
        if (!root->IsDestroyed()) core.DestroyObjectNow(*root);
    }
  } else {
    // An additive load leaves the active scene alone and becomes active only when no loaded scene
    // holds that role.
    const Record* active = core.FindScene(core.activeSceneId);
    if (!active || !active->loaded) core.activeSceneId = id;
  }
  // Stays false when the build throws, so an exception takes the same path as a returned false.
  bool ok = false;
  {
    // Holds back waking until the block ends. The clean-up of a failed build has to stay inside
    // it, and the listeners after it, so that they meet objects already awake.
    World::BuildScope scope(*world_);
    const std::uint32_t previousTarget = core.buildTargetScene;
    core.buildTargetScene = id;
    SceneBuilder builder(world_, Scene(world_, id), load.name);
    Guard([&] { ok = source.build(load.name, builder); });
    core.buildTargetScene = previousTarget;
    if (!ok) {
      // Not a loaded scene: what the source made goes before anything of it wakes.
      if (Record* failed = core.FindScene(id)) {
        failed->loaded = false;
        const std::vector<SceneObject*> roots = failed->roots.ToVector();
        for (SceneObject* root : roots)
          if (!root->IsDestroyed()) core.DestroyObjectNow(*root);
      }
      // Falls back to the first scene still loaded, or to 0 when there is none, as after a failed
      // Single load that has already cleared the others.
      if (core.activeSceneId == id) {
        const auto loaded = core.LoadedScenes();
        core.activeSceneId = loaded.empty() ? 0 : loaded.front()->id;
      }
    }
  } // the new objects wake here, in creation order
  const Scene scene(world_, id);
  if (!ok) {
    Log::Error("LoadScene: the scene \"" + load.name + "\" could not be built");
  } else {
    // Ids are collected up front because a listener may add or remove listeners. One added during
    // the walk does not hear of this load.
    std::vector<ListenerId> ids;
    for (const Listener& l : listeners_) ids.push_back(l.id);
    for (ListenerId lid : ids) {
      auto it = std::find_if(listeners_.begin(), listeners_.end(),
                             [lid](const Listener& l) { return l.id == lid; });
      if (it == listeners_.end()) continue; // removed by an earlier listener
      // Copied so that a listener which removes itself does not destroy the function it is running
      // in.
      auto fn = it->fn;
      Guard([&] { fn(scene, load.mode); });
    }
  }
  // Completed after the listeners but before applying_ is restored, so a load requested by a
  // callback is queued too.
  if (load.operation) load.operation->Complete(ok, ok ? scene : Scene());
  applying_ = wasApplying;
  return ok;
}

bool SceneManager::UnloadScene(Scene scene) {
  if (scene.world_ != world_) return false;
  auto& core = CoreOf(*world_);
  Record* r = core.FindScene(scene.id_);
  if (!r || r->persistent || !r->loaded) return false;
  // Cleared first, so that LoadedScenes below leaves this scene out and the active id cannot fall
  // back to it.
  r->loaded = false;
  const std::vector<SceneObject*> roots = r->roots.ToVector();
  for (SceneObject* root : roots) world_->Destroy(*root);
  if (core.activeSceneId == r->id) {
    const auto loaded = core.LoadedScenes();
    core.activeSceneId = loaded.empty() ? 0 : loaded.front()->id;
  }
  return true;
}

// An unknown name gives a Scene without a world, which the overload refuses at its first test.
bool SceneManager::UnloadScene(std::string_view name) { return UnloadScene(GetSceneByName(name)); }

Scene SceneManager::ActiveScene() const {
  auto& core = CoreOf(*world_);
  const Record* r = core.FindScene(core.activeSceneId);
  // The record may still exist after an unload, so the loaded flag is tested as well.
  return r && r->loaded ? Scene(world_, r->id) : Scene();
}

bool SceneManager::SetActiveScene(Scene scene) {
  if (scene.world_ != world_) return false;
  auto& core = CoreOf(*world_);
  const Record* r = core.FindScene(scene.id_);
  if (!r || r->persistent || !r->loaded) return false;
  core.activeSceneId = r->id;
  return true;
}

int SceneManager::LoadedSceneCount() const { return int(CoreOf(*world_).LoadedScenes().size()); }

Scene SceneManager::GetSceneAt(int index) const {
  const auto loaded = CoreOf(*world_).LoadedScenes();
  if (index < 0 || index >= int(loaded.size())) return Scene();
  return Scene(world_, loaded[size_t(index)]->id);
}

Scene SceneManager::GetSceneByName(std::string_view name) const {
  for (const Record* r : CoreOf(*world_).LoadedScenes())
    if (r->name == name) return Scene(world_, r->id);
  return Scene();
}

Scene SceneManager::PersistentScene() const { return Scene(world_, Detail::WorldCore::PersistentSceneId); }

SceneManager::ListenerId SceneManager::AddLoadedListener(std::function<void(Scene, LoadSceneMode)> listener) {
  const ListenerId id = nextListenerId_++;
  // An empty listener is not stored but still gets an id, and removing that id does nothing.
  if (listener) listeners_.push_back({id, std::move(listener)});
  return id;
}

void SceneManager::RemoveLoadedListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

} // namespace Engine
