/*
 * Runs the UI pass of one World: layout, then graphic meshes, then canvas batches, with overlay
 * canvases drawn by a separate callback. Components add and remove themselves as raw pointers and
 * mark what changed; Update, called from a render frame stage, works the queues off. Layout comes
 * first because meshes are built from the rectangles it places. Rebuild calls may mark or remove
 * components midway, so queues are swapped out before they are walked and removed entries become
 * null. updating_ turns nested passes into no-ops.
 */
#include "platform/ui/ui_system.h"

#include "platform/render/overlay.h"
#include "platform/render/screen.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/texture.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace Engine::UI {

namespace {

// Removes the first match and keeps the order of the rest; an absent item is ignored.
template <class T> void EraseValue(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// The overlay canvases' share of the frame, drawn after every camera.
struct OverlayDrawer {
  std::vector<Canvas*> canvases;
  std::vector<DrawItem> items;
};

} // namespace

UISystem::UISystem(World& world) : world_(&world) {
  screenSize_ = Screen::OnSizeChanged([this](int, int) { layoutDirty_ = true; });
  // Before the cameras draw (the render system's stage runs at order 0).
  stageId_ = world.AddFrameStage(
      FrameStage::Render, [this](World&) { Update(); }, -100);
  // The callback shares ownership of the drawer, so both lists keep their capacity from frame to
  // frame.
  auto drawer = std::make_shared<OverlayDrawer>();
  overlayId_ =
      world.Service<RenderOverlays>().Add([this, drawer](RenderBackend& backend, const FrameInfo& frame) {
        auto& list = drawer->canvases;
        list.clear();
        for (Canvas* c : canvases_)
          if (c->IsActiveAndEnabled() && c->IsSortingCanvas() &&
              c->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay && c->BatchCount() > 0)
            list.push_back(c);
        if (list.empty()) return;
        // Sorting layer decides first, then order within the layer. The sort is stable, so
        // canvases equal in both keep their order in canvases_.
        std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) {
          const int la = SortingLayer::LayerValue(a->EffectiveSortingLayerId()),
                    lb = SortingLayer::LayerValue(b->EffectiveSortingLayerId());
          if (la != lb) return la < lb;
          return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
        });
        auto& items = drawer->items;
        items.clear();
        // Numbers the batches across canvases in the order they are to be drawn, which settles
        // ties between items of equal layer and order.
        std::uint32_t sequence = 0;
        for (Canvas* c : list) {
          const Matrix4x4& placement = c->GetTransform().LocalToWorldMatrix();
          for (const CanvasBatch& b : c->Batches()) {
            DrawItem item;
            item.renderer = c->GetObject().GetComponent<CanvasMeshRenderer>();
            // The items hold raw pointers into the canvas and its batches, so they are valid just
            // for this draw and are rebuilt on the next.
            item.mesh = &c->BatchMesh();
            item.subMesh = b.subMesh;
            item.material = b.material.get();
            item.mainTexture = b.texture;
            item.localToWorld = placement;
            item.renderQueue = RenderQueue::Transparent;
            item.sortingLayerValue = SortingLayer::LayerValue(c->EffectiveSortingLayerId());
            item.sortingOrder = c->EffectiveSortingOrder();
            item.sequence = sequence++;
            items.push_back(item);
          }
        }
        CameraPass pass;
        const float w = float(frame.screenWidth), h = float(frame.screenHeight);
        // Overlay space is screen pixels looked at along +z; the backend's view space looks down -z.
        pass.view = Matrix4x4::Scale({1.0f, 1.0f, -1.0f});
        // One unit is one pixel, with (0, 0) at the lower left and (w, h) at the upper right.
        pass.projection = Matrix4x4::Ortho(0.0f, w, 0.0f, h, -100000.0f, 100000.0f);
        pass.pixelRect = Engine::Rect(0.0f, 0.0f, w, h);
        pass.clear = CameraClear::Depth;
        pass.items = items;
        backend.DrawPass(pass);
      });
}

UISystem::~UISystem() {
  // Both callbacks capture this, so they must be gone before the object is. The overlay service
  // may already have been destroyed, hence the null test.
  world_->RemoveFrameStage(stageId_);
  if (auto* overlays = world_->FindService<RenderOverlays>()) overlays->Remove(overlayId_);
  // Components still holding this system (destroyed after the services) must not call back.
  for (RectTransform* r : rects_) r->system_ = nullptr;
  for (Canvas* c : canvases_) c->system_ = nullptr;
  for (Text* t : texts_) t->registered_ = false;
}

UISystem& UISystem::Of(World& world) { return world.Service<UISystem>(); }

const std::shared_ptr<Material>& UISystem::DefaultMaterial() {
  // Built on the first call and then shared by the UI of every World in the process.
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(std::string_view("UI/Default"));
    m->SetName("Default UI Material");
    return m;
  }();
  return material;
}

const std::shared_ptr<Material>& UISystem::DefaultGreyMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(std::string_view("UI/Default-Grey"));
    m->SetName("Default UI Grey Material");
    return m;
  }();
  return material;
}

// Returns a copy of base with the texture set, made once per pair of material and texture. Batches
// with the same pair thus share one material object. keepAlive must own texture, since the key is
// built from the raw pointer.
const std::shared_ptr<Material>& UISystem::BatchMaterial(const std::shared_ptr<Material>& base,
                                                         const Texture* texture,
                                                         const std::shared_ptr<Texture>& keepAlive) {
  const MaterialKey key{base.get(), texture};
  auto it = materials_.find(key);
  if (it != materials_.end()) return it->second.material;
  MaterialEntry entry;
  entry.material = std::make_shared<Material>(*base);
  entry.material->SetMainTexture(keepAlive);
  // The key compares addresses. Holding both owners keeps those addresses from being reused by
  // other objects while the entry exists.
  entry.base = base;
  entry.texture = keepAlive;
  return materials_.emplace(key, std::move(entry)).first->second.material;
}

void UISystem::AddRect(RectTransform* rect) {
  rects_.push_back(rect);
  layoutDirty_ = true;
}
void UISystem::RemoveRect(RectTransform* rect) {
  EraseValue(rects_, rect);
  EraseValue(dirtyLayoutRoots_, rect);
  // UpdateLayout may be walking this list when a rebuild destroys a rectangle. Nulling the slot
  // keeps the walk valid, where erasing would shift the elements under it.
  for (RectTransform*& r : layoutRoots_)
    if (r == rect) r = nullptr;
  layoutDirty_ = true;
  MarkStructureDirty();
}
void UISystem::AddCanvas(Canvas* canvas) {
  // Adding a canvas twice has no effect on the list, so it is not batched or drawn twice.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
  layoutDirty_ = true;
  MarkStructureDirty();
}
void UISystem::RemoveCanvas(Canvas* canvas) {
  EraseValue(canvases_, canvas);
  layoutDirty_ = true;
  MarkStructureDirty();
}
void UISystem::AddText(Text* text) {
  if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(text);
}
void UISystem::RemoveText(Text* text) { EraseValue(texts_, text); }

void UISystem::MarkLayoutRootDirty(RectTransform* root) {
  // Marks made while groups are being rebuilt come from the rebuild's own changes and are dropped;
  // otherwise a group could queue itself again in each round.
  if (rebuildingLayout_ || !root) return;
  if (std::find(dirtyLayoutRoots_.begin(), dirtyLayoutRoots_.end(), root) == dirtyLayoutRoots_.end())
    dirtyLayoutRoots_.push_back(root);
  layoutDirty_ = true;
}

void UISystem::MarkGraphicDirty(Graphic* graphic) {
  // dirty_ is set even when the graphic is inactive, but it is not queued then; it takes another
  // call once active to enter the queue. queued_ keeps a graphic from being listed twice.
  graphic->dirty_ = true;
  if (graphic->queued_ || !graphic->IsActiveAndEnabled()) return;
  graphic->queued_ = true;
  dirtyGraphics_.push_back(graphic);
}

void UISystem::ForgetGraphic(Graphic* graphic) {
  EraseValue(dirtyGraphics_, graphic);
  // The list may be in use by RebuildGraphics, which skips null slots, so the entry is cleared and
  // not erased.
  for (Graphic*& g : rebuilding_)
    if (g == graphic) g = nullptr;
}

void UISystem::RebuildTextsForFont(const Font& font) {
  // Compares the font in use, so texts without a font of their own match when the default font is
  // given.
  for (Text* t : texts_)
    if (t->UsedFont().get() == &font) t->SetVerticesDirty();
}

GlyphAtlas& UISystem::AtlasFor(const std::shared_ptr<Font>& font) {
  // Found by font identity, one atlas per font in this World. The atlas lives behind a unique_ptr,
  // so its address holds when the list grows; Text caches that address.
  for (AtlasEntry& e : atlases_)
    if (e.font == font) return *e.atlas;
  atlases_.push_back({font, std::make_unique<GlyphAtlas>(font)});
  return *atlases_.back().atlas;
}

void UISystem::UpdateLayout(bool force) {
  if (updating_) return;
  const std::uint64_t frame = world_->GetClock().FrameCount();
  // Unforced calls are cheap after the first in a frame: the scans below run again just when
  // something marked the layout dirty. A forced call scans regardless.
  if (!force && !layoutDirty_ && frame == checkedFrame_) return;
  checkedFrame_ = frame;
  const int w = Screen::Width(), h = Screen::Height();
  if (w != screenW_ || h != screenH_) {
    screenW_ = w;
    screenH_ = h;
    layoutDirty_ = true;
  }
  for (Canvas* c : canvases_)
    if (c->IsActiveAndEnabled() && c->PlaceRoot(w, h)) layoutDirty_ = true;
  // Reparenting is found by comparing with the parent seen at the last scan, so a change shows up
  // at the next scan and not at once.
  for (RectTransform* r : rects_)
    if (r->GetTransform().Parent() != r->parent_) {
      layoutDirty_ = true;
      MarkStructureDirty();
      // The layouts it left and joined change.
      // (The old parent may be gone: it is only compared, never followed.)
      if (r->parent_)
        for (RectTransform* o : rects_)
          if (static_cast<const void*>(&o->GetTransform()) == r->parent_)
            LayoutRebuilder::MarkLayoutForRebuild(*o);
      LayoutRebuilder::MarkLayoutForRebuild(*r);
      r->parent_ = r->GetTransform().Parent();
    }
  if (!layoutDirty_) return;
  layoutDirty_ = false;
  updating_ = true;
  LayOutRects();
  // Layout groups and fitters that were marked, then the rectangles they moved.
  for (int round = 0; round < 4 && !dirtyLayoutRoots_.empty(); ++round) {
    layoutRoots_.swap(dirtyLayoutRoots_);
    rebuildingLayout_ = true;
    for (RectTransform*& r : layoutRoots_)
      if (r) Guard([&] { LayoutRebuilder::Rebuild(*r); });
    rebuildingLayout_ = false;
    layoutRoots_.clear();
    // Set again when a rebuild moved rectangles or a root was marked since the flag was cleared.
    // Placing the rectangles now lets the next round see their current sizes.
    if (layoutDirty_) {
      layoutDirty_ = false;
      LayOutRects();
    }
  }
  updating_ = false;
  // Advances just for passes that did lay out, so a stored value tells whether the layout has run
  // since.
  ++layoutGeneration_;
}

void UISystem::LayOutRects() {
  // Roots of rect transform trees: those whose parent has none.
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    // Read by index because Layout may add rectangles, and growth of the vector would invalidate
    // an iterator.
    RectTransform* r = rects_[i];
    const Transform* parent = r->GetTransform().Parent();
    if (parent && parent->GetObject().GetComponent<RectTransform>()) continue;
    Guard([&] { r->Layout(Vector2::Zero(), Vector2::Zero(), false); });
  }
}

void UISystem::RebuildGraphics() {
  static thread_local VertexHelper scratch;
  // A rebuild may dirty other graphics (rare); they join the next round, bounded.
  for (int round = 0; round < 4 && !dirtyGraphics_.empty(); ++round) {
    rebuilding_.swap(dirtyGraphics_);
    // Cleared for the whole batch before the first rebuild, so a graphic dirtied during this round
    // can queue for the next. No slot is null yet, as removals from the waiting queue erase.
    for (Graphic* g : rebuilding_) g->queued_ = false;
    for (Graphic*& g : rebuilding_)
      if (g && g->dirty_ && g->IsActiveAndEnabled()) Guard([&] { g->Rebuild(scratch); });
    rebuilding_.clear();
  }
}

void UISystem::UpdateGraphics(bool forceLayoutChecks) {
  UpdateLayout(forceLayoutChecks);
  // A call from inside a running pass ends here; the outer pass finishes the work.
  if (updating_) return;
  updating_ = true;
  RebuildGraphics();
  // Atlases that grew while texts asked for glyphs: tell the listeners once per font, and rebuild
  // the texts whose UVs moved, in this same pass.
  bool again = false;
  for (AtlasEntry& e : atlases_)
    if (e.atlas->TakeRebuilt()) {
      again = true;
      // This just marks the texts. The listeners run next, so graphics they dirty join the same
      // second RebuildGraphics.
      RebuildTextsForFont(*e.font);
      const Font& font = *e.font;
      Guard([&] { fontTextureRebuilt_.Emit(font); });
    }
  if (again) {
    RebuildGraphics();
    for (AtlasEntry& e : atlases_) e.atlas->TakeRebuilt();
  }
  // Placed after the last rebuild, so glyphs requested in either round are covered.
  for (AtlasEntry& e : atlases_) e.atlas->ApplyPending();
  updating_ = false;
}

void UISystem::Update() {
  UpdateGraphics();
  if (updating_) return;
  updating_ = true;
  // Taken and cleared before the loop: the canvases visited get the same value, and a structure
  // change made while batching stays marked for the next frame.
  const bool structure = structureDirty_;
  structureDirty_ = false;
  for (Canvas* c : canvases_)
    if (c->IsActiveAndEnabled() && c->IsSortingCanvas()) Guard([&] { c->UpdateBatches(*this, structure); });
  updating_ = false;
}

} // namespace Engine::UI
