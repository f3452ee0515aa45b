// A screen of 300 widgets (images, texts mixing Chinese and Latin, nested canvases, one mask):
// the cost of a UI update when nothing changed and when every text changed, of one pointer
// raycast, and the number of draw batches. Goals: unchanged frame under 10 us with 0
// allocations, every text changed under 1.5 ms, a raycast under 2 us, one batch per canvas x
// material x texture run.
// Controls: a grid layout of 500 cells rebuilt after one change (goal under 0.3 ms), a scroll view
// of 500 cells dragged for one frame (goal under 50 us, 0 allocations) and a 4-key curve evaluated
// (goal under 10 ns).
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/animation_curve.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using namespace Engine::UI;

struct Screen300 {
  World world;
  std::vector<Text*> texts;
  std::vector<Canvas*> canvases;
  int widgets = 0;
  std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>(64, 64);
  std::shared_ptr<Sprite> sprite =
      Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f, {16, 16, 16, 16});

  RectTransform& MakeRect(Transform& parent, const char* name, Vector2 pos, Vector2 size) {
    SceneObject& o = world.CreateObject(name, &parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 1});
    rt.SetAnchorMax({0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
  }

  // One row: a sliced panel with an icon, a label and a count (4 widgets).
  void Row(Transform& parent, int i, float y) {
    RectTransform& panel = MakeRect(parent, "Row", {10, y}, {500, 24});
    Image& bg = panel.GetObject().AddComponent<Image>();
    bg.SetSprite(sprite);
    bg.SetType(ImageType::Sliced);
    Image& icon = MakeRect(panel.GetTransform(), "Icon", {2, -2}, {20, 20}).GetObject().AddComponent<Image>();
    icon.SetSprite(sprite);
    Text& label =
        MakeRect(panel.GetTransform(), "Label", {30, -2}, {300, 20}).GetObject().AddComponent<Text>();
    label.SetFontSize(16);
    label.SetText("关卡 Level " + std::to_string(i) + " 完成");
    Text& count =
        MakeRect(panel.GetTransform(), "Count", {360, -2}, {130, 20}).GetObject().AddComponent<Text>();
    count.SetFontSize(16);
    count.SetText("金币 x" + std::to_string(i * 7));
    texts.push_back(&label);
    texts.push_back(&count);
    widgets += 4;
  }

  Screen300() {
    Engine::Screen::SetSize(1080, 1920);
    World::SetCurrent(&world);
    SceneObject& root = world.CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<GraphicRaycaster>();
    canvases.push_back(&canvas);
    // 3 nested canvases of 25 rows each = 300 widgets; the last one scrolls inside a mask.
    for (int c = 0; c < 3; ++c) {
      RectTransform& holder = MakeRect(root.GetTransform(), "Page", {0, -640.0f * float(c)}, {540, 630});
      Canvas& nested = holder.GetObject().AddComponent<Canvas>();
      holder.GetObject().AddComponent<GraphicRaycaster>();
      nested.SetOverrideSorting(true);
      nested.SetSortingOrder(c + 1);
      canvases.push_back(&nested);
      Transform* parent = &holder.GetTransform();
      if (c == 2) {
        RectTransform& view = MakeRect(holder.GetTransform(), "Viewport", {0, 0}, {540, 500});
        view.GetObject().AddComponent<RectMask2D>();
        parent = &view.GetTransform();
      }
      for (int r = 0; r < 25; ++r) Row(*parent, c * 25 + r, -2.0f - 25.0f * float(r));
    }
    UISystem::Of(world).Update();
  }
  ~Screen300() {
    World::SetCurrent(nullptr);
    Engine::Screen::Reset();
  }
  int Batches() const {
    int n = 0;
    for (const Canvas* c : canvases) n += c->BatchCount();
    return n;
  }
};

void BM_FrameNothingChanged(benchmark::State& state) {
  Screen300 s;
  UISystem& ui = UISystem::Of(s.world);
  ui.Update();
  const auto before = Engine::Testing::NewCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    ui.Update();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(Engine::Testing::NewCount() - before) / double(frames);
  state.counters["widgets"] = s.widgets;
  state.counters["batches"] = s.Batches();
}

void BM_FrameEveryTextChanged(benchmark::State& state) {
  Screen300 s;
  UISystem& ui = UISystem::Of(s.world);
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (std::size_t i = 0; i < s.texts.size(); ++i)
      s.texts[i]->SetText((round & 1 ? "金币 Coins " : "钥匙 Keys ") +
                          std::to_string(i + std::size_t(round)));
    ui.Update();
  }
  state.counters["texts"] = double(s.texts.size());
  state.counters["batches"] = s.Batches();
}

void BM_PointerRaycast(benchmark::State& state) {
  Screen300 s;
  EventSystem& events = EventSystem::Of(s.world);
  std::vector<RaycastResult> hits;
  events.RaycastAll({200, 1900}, hits);
  const auto before = Engine::Testing::NewCount();
  std::int64_t casts = 0;
  for (auto _ : state) {
    events.RaycastAll({200, 1900}, hits);
    benchmark::DoNotOptimize(hits.data());
    ++casts;
  }
  state.counters["hits"] = double(hits.size());
  state.counters["allocs_per_cast"] = double(Engine::Testing::NewCount() - before) / double(casts);
}

void BM_DrawBatches(benchmark::State& state) {
  Screen300 s;
  for (auto _ : state) benchmark::DoNotOptimize(s.Batches());
  state.counters["batches"] = s.Batches();
  state.counters["canvases"] = double(s.canvases.size());
}

// 500 image cells in a grid of 10 columns inside a 1080 x 1920 canvas.
struct Grid500 {
  World world;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  GridLayoutGroup* grid = nullptr;
  ScrollRect* scroll = nullptr;

  explicit Grid500(bool scrollView) {
    Engine::Screen::SetSize(1080, 1920);
    World::SetCurrent(&world);
    SceneObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<GraphicRaycaster>();
    SceneObject& v = world.CreateObject("View", &root.GetTransform());
    view = &v.AddComponent<RectTransform>();
    view->SetSizeDelta({1000, 1600});
    v.AddComponent<Image>();
    SceneObject& c = world.CreateObject("Content", &v.GetTransform());
    content = &c.AddComponent<RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    grid = &c.AddComponent<GridLayoutGroup>();
    grid->SetCellSize({90, 60});
    grid->SetSpacing({8, 8});
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(10);
    c.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    for (int i = 0; i < 500; ++i) {
      SceneObject& cell = world.CreateObject("Cell", &c.GetTransform());
      cell.AddComponent<RectTransform>();
      cell.AddComponent<Image>();
    }
    if (scrollView) {
      scroll = &v.AddComponent<ScrollRect>();
      scroll->SetContent(content);
      scroll->SetHorizontal(false);
    }
    UISystem::Of(world).Update();
  }
  ~Grid500() {
    World::SetCurrent(nullptr);
    Engine::Screen::Reset();
  }
};

void BM_GridLayout500RebuildAfterOneChange(benchmark::State& state) {
  Grid500 g(false);
  UISystem& ui = UISystem::Of(g.world);
  const std::uint64_t rebuildsBefore = ui.LayoutRebuildCount();
  std::int64_t rounds = 0;
  for (auto _ : state) {
    g.grid->SetSpacing({8, (rounds & 1) ? 8.0f : 10.0f});
    ui.UpdateLayout();
    ++rounds;
  }
  state.counters["cells"] = 500;
  state.counters["rebuilds_per_change"] = double(ui.LayoutRebuildCount() - rebuildsBefore) / double(rounds);
}

void BM_ScrollView500DragFrame(benchmark::State& state) {
  Grid500 g(true);
  EventSystem& events = EventSystem::Of(g.world);
  UISystem& ui = UISystem::Of(g.world);
  // Press in the view and move past the drag threshold: the scroll view holds the drag.
  const Vector2 start{540, 900};
  events.Process(start, true, true, false);
  events.Process({540, 960}, false, true, false);
  const float dt = 1.0f / 60.0f;
  std::int64_t frames = 0;
  Vector2 at{540, 960};
  // One frame of the drag: the pointer pass (raycast, drag events), the scroll view's step and the
  // layout pass; drawing is the canvas update measured above.
  auto frame = [&] {
    at.y += (frames & 1) ? -6.0f : 6.0f;
    events.Process(at, false, true, false);
    g.scroll->Step(dt);
    ui.UpdateLayout(false);
    ++frames;
  };
  for (int i = 0; i < 8; ++i) frame();
  const auto before = Engine::Testing::NewCount();
  const std::int64_t counted = frames;
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      double(Engine::Testing::NewCount() - before) / double(frames - counted);
  state.counters["dragging"] = g.scroll->IsDragging() ? 1 : 0;
  state.counters["cells"] = 500;
}

void BM_Curve4KeysEvaluate(benchmark::State& state) {
  AnimationCurve curve({{0, 0, 0, 0}, {0.3f, 0.8f, 1.5f, 1.5f}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}});
  curve.SetPostWrapMode(CurveWrapMode::Linear);
  float t = 0.0f, sum = 0.0f;
  for (auto _ : state) {
    sum += curve.Evaluate(t);
    t += 0.0173f;
    if (t > 1.2f) t -= 1.2f;
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameEveryTextChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBatches)->Iterations(1);
BENCHMARK(BM_GridLayout500RebuildAfterOneChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollView500DragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Curve4KeysEvaluate);

} // namespace

BENCHMARK_MAIN();
