// The page stack: one Cover and the Back that closes it, of a 20-widget screen whose instance
// the pool keeps, over a 20-widget base page. Goal: under 100 us with 0 allocations once pooled.
// Measured with the stack's defaults (a holder object per group) and without holder objects; the
// holders' deferred destruction runs in a world step every 64 rounds, outside the timing.
#include "platform/assets/object_template.h"
#include "platform/render/gl/image_assets.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "tests/support/allocation_counter.h"
#include "ui/framework/register.h"
#include "ui/framework/ui_stack.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Engine;

// A screen of 20 widgets: the root panel, 9 icons with a label each and a title.
VelUI::UITemplate Screen20(const std::string& name) {
  std::string children;
  int id = 10;
  auto widget = [&](const std::string& n, const std::string& graphic, float x, float y) {
    if (!children.empty()) children += ",";
    children += R"({"id": )" + std::to_string(id++) + R"(, "name": ")" + n + R"(", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [)" +
                std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [90, 40]}},
      {"type": ")" +
                graphic + R"("}]})";
  };
  for (int i = 0; i < 9; ++i) {
    widget("Img_Icon" + std::to_string(i), "Image", -300.0f + 75.0f * float(i), 200.0f);
    widget("Txt_Label" + std::to_string(i), "Text", -300.0f + 75.0f * float(i), 150.0f);
  }
  widget("Txt_Title", "Text", 0, 400);
  const std::string text = R"({"objects": [{"id": 1, "name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image"}, {"type": "UIBehaviour"}], "children": [)" +
                           children + "]}]}";
  std::string error;
  auto templ = ObjectTemplate::Parse(text, name, &error);
  if (!templ) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return templ;
}

struct StackScene {
  World world;
  VelUI::UIStack* stack = nullptr;
  VelUI::UITemplate base = Screen20("Hud"), screen = Screen20("Board");

  explicit StackScene(bool holders) {
    Engine::Screen::SetSize(1080, 1920);
    World::SetCurrent(&world);
    SceneObject& root = world.CreateObject("ModMenu");
    root.AddComponent<UI::Canvas>();
    stack = &root.AddComponent<VelUI::UIStack>();
    stack->CreateGroupObject = holders;
    stack->Overlay({base});
    for (int i = 0; i < 3; ++i) { // fills the pool and the stack's spare groups and pages
      stack->Cover({screen});
      stack->Back(false);
    }
    world.Step(1.0f / 60.0f);
  }
  ~StackScene() { World::SetCurrent(nullptr); }
};

void Register() {
  static const bool once = [] {
    Engine::RegisterImageLoaders();
    UI::RegisterTypes();
    VelUI::RegisterScreenFramework();
    return true;
  }();
  (void)once;
}

void CoverBack(benchmark::State& state, bool holders) {
  Register();
  StackScene s(holders);
  std::uint64_t allocations = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    const auto before = Engine::Testing::NewCount();
    s.stack->Cover({s.screen});
    s.stack->Back(false);
    allocations += Engine::Testing::NewCount() - before;
    if (++rounds % 64 == 0) {
      state.PauseTiming();
      s.world.Step(1.0f / 60.0f);
      state.ResumeTiming();
    }
  }
  state.counters["widgets"] = 20;
  state.counters["allocs_per_round"] = double(allocations) / double(rounds);
}

void BM_CoverBackPooled(benchmark::State& state) { CoverBack(state, true); }
void BM_CoverBackPooledNoHolders(benchmark::State& state) { CoverBack(state, false); }

BENCHMARK(BM_CoverBackPooled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverBackPooledNoHolders)->Unit(benchmark::kMicrosecond);

} // namespace
