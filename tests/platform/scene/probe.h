#pragma once
// A component that writes each hook it receives into a shared journal, with optional actions per
// hook, so tests can read the exact order of hooks across objects.

#include "platform/scene/world.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Testing {

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  int Count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
  // Position of the first occurrence, or -1.
  int IndexOf(const std::string& line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : int(it - lines.begin());
  }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Probe : public Component {
public:
  Probe(Journal& journal, std::string id, bool recordSteps = true)
      : journal_(&journal), id_(std::move(id)), recordSteps_(recordSteps) {}

  using Action = std::function<void(Probe&)>;
  Action onWake, onEnable, onStart, onFrame, onLateFrame, onFixedStep, onDisable, onDestroy;

  void OnWake() override { Hook("Wake", onWake); }
  void OnEnable() override { Hook("Enable", onEnable); }
  void OnStart() override { Hook("Start", onStart); }
  void OnFixedStep() override {
    ++fixedSteps;
    if (recordFixed) journal_->Add(id_ + ".FixedStep");
    Run(onFixedStep);
  }
  void OnFrame() override { Step("Frame", onFrame); }
  void OnLateFrame() override { Step("LateFrame", onLateFrame); }
  void OnDisable() override { Hook("Disable", onDisable); }
  void OnDestroy() override { Hook("Destroy", onDestroy); }
  void OnAppPause(bool paused) override { journal_->Add(id_ + (paused ? ".Pause" : ".Resume")); }
  void OnAppQuit() override { journal_->Add(id_ + ".Quit"); }

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Probe>(*this); }

  const std::string& Id() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }
  int frames = 0;
  int fixedSteps = 0;
  bool recordFixed = false; // fixed steps are recorded only on request (their count depends on the delta)

private:
  void Hook(const char* name, const Action& action) {
    journal_->Add(id_ + "." + name);
    Run(action);
  }
  void Step(const char* name, const Action& action) {
    if (std::string_view(name) == "Frame") ++frames;
    if (recordSteps_) journal_->Add(id_ + "." + name);
    Run(action);
  }

  // A copy runs, so an action may replace or clear itself.
  void Run(const Action& action) {
    if (!action) return;
    Action copy = action;
    copy(*this);
  }

  Journal* journal_;
  std::string id_;
  bool recordSteps_;
};

} // namespace Engine::Testing
