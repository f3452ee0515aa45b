#pragma once
// The headless world for tests: an engine World stepped with a fixed frame delta, a captured log,
// helpers to step frames or seconds or until a condition holds, and code-built scenes. Later
// modules (input injection, null renderer and audio, preferences, screen size) attach through
// HeadlessExtension and the settings below, without changes here.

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

// A module's test stand-in (fake input, null renderer, ...). Attached with HeadlessWorld::Use<T>().
class HeadlessExtension {
public:
  virtual ~HeadlessExtension() = default;
  // Right after it is attached (register frame stages, install fakes).
  virtual void OnAttach(HeadlessWorld&) {}
  // Before every stepped frame (feed scripted input for that frame).
  virtual void OnBeforeFrame(HeadlessWorld&) {}
  // When the headless world goes, before its World is destroyed.
  virtual void OnDetach(HeadlessWorld&) {}
};

struct HeadlessOptions {
  float frameDelta = 1.0f / 60.0f;
  // Log() always records every line; this also keeps the console quiet while the world lives.
  bool captureLog = true;
  // Makes the World the current one (World::Current()) while the headless world lives.
  bool makeCurrent = true;
  // The scripted screen, for modules that ask for a screen size.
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

  // Scripted screen size (read by device/render stand-ins).
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return options_.screenWidth; }
  int ScreenHeight() const { return options_.screenHeight; }

  // A fresh temporary folder, made on first use and removed with the headless world (preferences,
  // persistent data).
  const std::filesystem::path& TempFolder();

  // Attaches (once) and returns the extension of type T.
  template <class T, class... Args> T& Use(Args&&... args) {
    if (T* existing = Find<T>()) return *existing;
    auto ext = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *ext;
    extensions_.push_back({std::type_index(typeid(T)), std::move(ext)});
    ref.OnAttach(*this);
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
  std::filesystem::path tempFolder_;
};

} // namespace Engine::Testing
