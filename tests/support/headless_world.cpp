/*
 * Runs a headless engine world for tests and ties global state, such as the screen size and on
 * request the current world, to its lifetime. Step, StepSeconds and StepUntil all come down to
 * StepDelta, where the attached extensions act before the world advances. Teardown follows a fixed
 * order: extensions detach, the world goes, then the extensions, the temporary folder and the
 * screen size.
 */
#include "tests/support/headless_world.h"

#include "platform/render/screen.h"
#include "tests/support/temp_folder.h"

namespace Engine::Testing {

// The log capture is in place before the World is made, so lines written while it starts are
// recorded too.
HeadlessWorld::HeadlessWorld(HeadlessOptions options)
    : options_(options), log_(std::make_unique<LogCapture>(options.captureLog)) {
  WorldSettings settings;
  settings.headless = true;
  world_ = std::make_unique<World>(settings);
  if (options_.makeCurrent) World::SetCurrent(world_.get());
  Screen::SetSize(options_.screenWidth, options_.screenHeight);
}

HeadlessWorld::~HeadlessWorld() {
  for (auto it = extensions_.rbegin(); it != extensions_.rend(); ++it) it->extension->OnDetach(*this);
  world_.reset();                                      // destroy hooks run while the extensions still exist
  while (!extensions_.empty()) extensions_.pop_back(); // the last attached goes first
  tempFolder_.reset();
  Screen::Reset();
}

void HeadlessWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) StepDelta(options_.frameDelta);
}

void HeadlessWorld::StepDelta(float delta) {
  for (auto& e : extensions_) e.extension->OnBeforeFrame(*this);
  world_->Step(delta);
}

void HeadlessWorld::StepSeconds(float seconds) {
  // The microsecond of slack keeps a rounding error in the summed deltas from costing an extra
  // frame.
  const double end = world_->GetClock().UnscaledTimeAsDouble() + double(seconds) - 1e-6;
  while (world_->GetClock().UnscaledTimeAsDouble() < end) Step();
}

bool HeadlessWorld::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  if (pred()) return true;
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (pred()) return true;
  }
  return false;
}

void HeadlessWorld::RegisterScene(std::string name, std::function<void(SceneBuilder&)> build) {
  world_->Scenes().RegisterScene(std::move(name), std::move(build));
}

bool HeadlessWorld::LoadScene(std::string_view name, LoadSceneMode mode) {
  return world_->Scenes().LoadScene(name, mode);
}

void HeadlessWorld::SetScreenSize(int width, int height) {
  options_.screenWidth = width;
  options_.screenHeight = height;
  Screen::SetSize(width, height);
}

const std::filesystem::path& HeadlessWorld::TempFolder() {
  if (!tempFolder_) {
    tempFolder_ = std::make_unique<Engine::Testing::TempFolder>();
    tempPath_ = tempFolder_->Path();
  }
  return tempPath_;
}

} // namespace Engine::Testing
