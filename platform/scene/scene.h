#pragma once
// Scenes: named sets of root objects, loaded by name from registered sources, blocking or
// asynchronously, replacing the loaded scenes (single) or adding to them (additive). Persistent
// objects (World::KeepAcrossLoads) live in a scene of their own that no load replaces.
// When a load takes effect: docs/engine.md ("Scenes").

#include "platform/routines/async_operation.h"
#include "platform/scene/fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

namespace Detail {}

enum class LoadSceneMode : std::uint8_t { Single, Additive };

// A value handle to a scene of one World. Reads as invalid once the scene is gone.
class Scene {
public:
  Scene() = default;

  bool IsValid() const;
  // Loaded (or the persistent scene); false once unloaded.
  bool IsLoaded() const;
  bool IsPersistent() const;
  // "" for an invalid scene.
  std::string Name() const;
  std::uint32_t Id() const { return id_; }
  int RootCount() const;
  // Root objects in order (appended to out).
  void GetRootObjects(std::vector<SceneObject*>& out) const;
  std::vector<SceneObject*> RootObjects() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.world_ == b.world_ && a.id_ == b.id_; }

private:
  friend class SceneManager;
  friend class World;
  friend class SceneObject;
  friend class SceneBuilder;
  friend class Detail::WorldCore;
  Scene(World* world, std::uint32_t id) : world_(world), id_(id) {}
  World* world_ = nullptr;
  std::uint32_t id_ = 0;
};

// Handed to a scene source while it builds a scene. Objects made while building belong to that
// scene and wake, in creation order, once the source returns (so fields set right after creation
// are visible in the wake hooks).
class SceneBuilder {
public:
  World& GetWorld() const { return *world_; }
  Scene GetScene() const { return scene_; }
  const std::string& SceneName() const { return name_; }
  // A new root object of the scene (or a child of parent).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

private:
  friend class SceneManager;
  friend class Detail::WorldCore;
  SceneBuilder(World* world, Scene scene, std::string name)
      : world_(world), scene_(scene), name_(std::move(name)) {}
  World* world_;
  Scene scene_;
  std::string name_;
};

// Where scenes come from: the data loader registers one that reads scene files; tests register
// code-built scenes. exists must be cheap; build returns false when the scene could not be built
// (whatever it made by then is thrown away unwoken). check, when set, runs before a load replaces
// anything: false (the source logs why) fails the load and leaves the loaded scenes as they are.
struct SceneSource {
  std::function<bool(std::string_view name)> exists;
  std::function<bool(std::string_view name, SceneBuilder& builder)> build;
  std::function<bool(std::string_view name)> check;
};

class SceneLoadOperation : public AsyncOperation {
public:
  bool IsDone() const override { return done_; }
  float Progress() const override { return done_ ? 1.0f : 0.0f; }
  // Meaningful once done: false for an unknown scene or a source that failed.
  bool Succeeded() const { return succeeded_; }
  const std::string& SceneName() const { return name_; }
  LoadSceneMode Mode() const { return mode_; }
  // The scene made by the load (valid once done and succeeded).
  Scene LoadedScene() const { return scene_; }
  // Called once when done (at once when already done), behind the exception border.
  void OnCompleted(std::function<void(SceneLoadOperation&)> callback);

  SceneLoadOperation(std::string name, LoadSceneMode mode) : name_(std::move(name)), mode_(mode) {}

private:
  friend class SceneManager;
  friend class Detail::WorldCore;
  void Complete(bool succeeded, Scene scene);
  std::string name_;
  LoadSceneMode mode_;
  bool done_ = false;
  bool succeeded_ = false;
  Scene scene_;
  std::vector<std::function<void(SceneLoadOperation&)>> callbacks_;
};

class SceneManager {
public:
  using SourceId = std::uint64_t;
  using ListenerId = std::uint64_t;

  // Sources are asked newest first; the first whose exists() is true builds the scene.
  SourceId RegisterSource(SceneSource source);
  // A code-built scene under one name.
  SourceId RegisterScene(std::string name, std::function<void(SceneBuilder&)> build);
  void RemoveSource(SourceId id);
  bool HasScene(std::string_view name) const;

  // Loads by name. Outside a frame it takes effect before returning; during a frame at the end of
  // that frame, after the frame's deferred destruction. Single mode destroys every object of the
  // loaded scenes except the persistent ones. Unknown name: logged error, false, nothing changes.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Takes effect at the end of the next frame that begins after the call (never inside the call);
  // an unknown scene completes the operation as failed (logged error) at that point.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects (at the end of the frame, as Destroy does) and drops it from the
  // loaded scenes at once. The persistent scene cannot be unloaded.
  bool UnloadScene(Scene scene);
  bool UnloadScene(std::string_view name);

  // The scene new root objects go to.
  Scene ActiveScene() const;
  bool SetActiveScene(Scene scene);
  int LoadedSceneCount() const;
  // Loaded scenes in load order (not the persistent one).
  Scene GetSceneAt(int index) const;
  // First loaded scene with that name, or an invalid Scene.
  Scene GetSceneByName(std::string_view name) const;
  Scene PersistentScene() const;

  // Runs after every completed load (blocking or asynchronous), once the new objects woke.
  ListenerId AddLoadedListener(std::function<void(Scene, LoadSceneMode)> listener);
  void RemoveLoadedListener(ListenerId id);

  explicit SceneManager(World& world) : world_(&world) {}
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

private:
  friend class World;
  friend class Detail::WorldCore;
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<SceneLoadOperation> operation; // null for a blocking load
    std::uint64_t notBeforeFrame;
  };
  struct Listener {
    ListenerId id;
    std::function<void(Scene, LoadSceneMode)> fn;
  };
  struct Source {
    SourceId id;
    SceneSource source;
  };

  const Source* FindSource(std::string_view name) const;
  // At teardown: pending operations end as failed, without callbacks.
  void DropPending();
  // Applies the loads that were due when called (not those their wake hooks ask for, so a scene
  // that loads itself cannot hang a frame); true if any was applied.
  bool ApplyDueLoads(std::uint64_t frame);
  bool Apply(const PendingLoad& load);
  bool applying_ = false;

  World* world_;
  std::vector<Source> sources_;
  std::vector<Listener> listeners_;
  std::vector<PendingLoad> pending_;
  SourceId nextSourceId_ = 1;
  ListenerId nextListenerId_ = 1;
};

} // namespace Engine
