#pragma once
// The headless world for tests: an engine World stepped with a fixed frame delta, a captured log,
// a scripted screen size (Engine::Screen answers it while the headless world lives), helpers to
// step frames or seconds or until a condition holds, and code-built scenes. Module stand-ins
// attach as HeadlessExtensions: scripted input (headless_input.h), folders and preferences
// (headless_storage.h), scene files (headless_scene_files.h).

#include "platform/core/log.h"
#include "platform/scene/world.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine::Testing {

class HeadlessWorld;
class TempFolder;

// A module's test stand-in (fake input, null renderer, ...). Attached with HeadlessWorld::Use<T>().
class HeadlessExtension {
public:
  virtual ~HeadlessExtension() = default;
  // Right after it is attached (register frame stages, install fakes).
  virtual void OnAttach(HeadlessWorld&) {}
  // Before every stepped frame (feed scripted input for that frame).
  virtual void OnBeforeFrame(HeadlessWorld&) {}
  // When the headless world goes, before its World is destroyed. What must outlive the World (a
  // preferences store the World's objects write on their way out) is let go in the destructor,
  // which runs after the World is gone and before the temporary folder is removed.
  virtual void OnDetach(HeadlessWorld&) {}
};

struct HeadlessOptions {
  float frameDelta = 1.0f / 60.0f;
  // Log() always records every line; this also keeps the console quiet while the world lives.
  bool captureLog = true;
  // Makes the World the current one (World::Current()) while the headless world lives.
  bool makeCurrent = true;
  // The scripted screen: Engine::Screen's size from the start, back to its default at the end.
  int screenWidth = 1080;
  int screenHeight = 1920;
};

class HeadlessWorld {
public:
  explicit HeadlessWorld(HeadlessOptions options = {});
  virtual ~HeadlessWorld();
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

  World& GetWorld() { return *world_; }
  World* operator->() { return world_.get(); }
  const HeadlessOptions& Options() const { return options_; }
  // Every log line written while the headless world lives.
  LogCapture& Log() { return *log_; }

  // Steps frames of the fixed delta.
  void Step(int frames = 1);
  // Steps one frame of an explicit delta (long frames, stalls).
  void StepDelta(float delta);
  // Steps whole frames until at least this much unscaled time has passed.
  void StepSeconds(float seconds);
  // Steps until pred() is true, at most maxFrames frames; true when it became true (pred is checked
  // before the first frame too).
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600);
  std::uint64_t Frame() const { return world_->GetClock().FrameCount(); }

  // A code-built scene, loadable by name.
  void RegisterScene(std::string name, std::function<void(SceneBuilder&)> build);
  // Blocking load (takes effect at once between frames); false for an unknown scene.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

  // Resizes the scripted screen (Engine::Screen and its listeners hear of it).
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return options_.screenWidth; }
  int ScreenHeight() const { return options_.screenHeight; }

  // A fresh temporary folder, made on first use and removed with the headless world (preferences,
  // persistent data).
  const std::filesystem::path& TempFolder();

  // Attaches (once) and returns the extension of type T. An extension that uses another in its
  // OnAttach is listed after it: it sees the frames after it, detaches and goes before it.
  template <class T, class... Args> T& Use(Args&&... args) {
    if (T* existing = Find<T>()) return *existing;
    auto ext = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *ext;
    ref.OnAttach(*this);
    extensions_.push_back({std::type_index(typeid(T)), std::move(ext)});
    return ref;
  }
  template <class T> T* Find() const {
    for (const auto& e : extensions_)
      if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.extension.get());
    return nullptr;
  }

private:
  struct Entry {
    std::type_index type;
    std::unique_ptr<HeadlessExtension> extension;
  };

  HeadlessOptions options_;
  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<World> world_;
  std::vector<Entry> extensions_;
  std::unique_ptr<Engine::Testing::TempFolder> tempFolder_;
  std::filesystem::path tempPath_;
};

} // namespace Engine::Testing
