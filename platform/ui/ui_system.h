#pragma once
// The UI toolkit's state in one World (a World service): its rect transforms and canvases, the
// layout and canvas-rebuild passes, the glyph atlases of the fonts its texts use, the shared
// batch materials and the "font texture rebuilt" event.
//
// Each frame, in the render stage before the cameras draw (and on demand from tests, tools and
// the event system), Update():
//   1. lays out every rect transform that is out of date (and each canvas's root rectangle from
//      the screen and its scaler),
//   2. rebuilds the meshes of graphics marked dirty (texts ask the glyph atlases for glyphs here;
//      an atlas that grew raises FontTextureRebuilt once and its texts are rebuilt in the same pass),
//   3. re-batches each canvas whose graphics, placements, groups or masks changed.
// A frame in which nothing changed touches only flags and matrices and allocates nothing.
// Main thread only.

#include "platform/core/signal.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {
class World;
class Texture;
} // namespace Engine

namespace Engine::UI {

class RectTransform;
class Canvas;
class Graphic;
class Text;
class Font;
class GlyphAtlas;

class UISystem {
public:
  explicit UISystem(World& world);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  static UISystem& Of(World& world);

  World& GetWorld() const { return *world_; }

  // Layout, graphic rebuilds and batches, as the frame does it.
  void Update();
  // Layout only. The checks for moved parents and a new screen run once per frame unless forced
  // (the frame's update forces them; hit tests within a frame share them).
  void UpdateLayout(bool force = true);
  // Layout and graphic meshes (what hit tests need), no batching.
  void UpdateGraphics(bool forceLayoutChecks = true);

  // Raised once per font whose glyph texture was grown or rebuilt, after the pass that did it.
  Signal<const Font&>& FontTextureRebuilt() { return fontTextureRebuilt_; }
  // Marks every text of the World that uses the font for a mesh rebuild.
  void RebuildTextsForFont(const Font& font);

  // The World's glyph atlas of a font (made on first use).
  GlyphAtlas& AtlasFor(const std::shared_ptr<Font>& font);

  // The shared default UI material ("UI/Default") and the greyed one ("UI/Default-Grey").
  static const std::shared_ptr<Material>& DefaultMaterial();
  static const std::shared_ptr<Material>& DefaultGreyMaterial();
  // A copy of base with texture as its main texture, one per (material, texture) pair, kept while
  // this World lives: what a batch draws with.
  const std::shared_ptr<Material>& BatchMaterial(const std::shared_ptr<Material>& base,
                                                 const Texture* texture,
                                                 const std::shared_ptr<Texture>& keepAlive);

  // ---- bookkeeping (the components call these) ----
  void AddRect(RectTransform* rect);
  void RemoveRect(RectTransform* rect);
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }
  void AddText(Text* text);
  void RemoveText(Text* text);
  void MarkLayoutDirty() { layoutDirty_ = true; }
  // Something under the canvases changed shape (graphic enabled, group changed, reparented):
  // every canvas re-collects its graphics at the next update.
  void MarkStructureDirty() {
    structureDirty_ = true;
    ++structureGeneration_;
  }
  // Changes whenever the structure is marked dirty (hit-test caches follow it).
  std::uint64_t StructureGeneration() const { return structureGeneration_; }
  // Lays out only when something marked the layout dirty (what reading a rectangle does; the
  // per-frame checks for moved parents and a resized screen run in UpdateLayout).
  void EnsureLayout() {
    if (layoutDirty_) UpdateLayout();
  }
  // A layout root (see layout.h) to rebuild in the next layout pass; marks during a rebuild are
  // covered by it and dropped.
  void MarkLayoutRootDirty(RectTransform* root);
  void CountLayoutRebuild() { ++layoutRebuilds_; }
  // Layout roots rebuilt so far (tests check that nothing is rebuilt unless marked).
  std::uint64_t LayoutRebuildCount() const { return layoutRebuilds_; }
  void MarkGraphicDirty(Graphic* graphic);
  void ForgetGraphic(Graphic* graphic);
  // Screen size or scale factor changed: canvases re-lay out.
  std::uint64_t LayoutGeneration() const { return layoutGeneration_; }
  bool StructureDirty() const { return structureDirty_; }

private:
  void RebuildGraphics();
  void LayOutRects();

  World* world_;
  std::vector<RectTransform*> rects_;
  std::vector<Canvas*> canvases_;
  std::vector<Text*> texts_;
  std::vector<RectTransform*> dirtyLayoutRoots_;
  std::vector<RectTransform*> layoutRoots_;
  std::uint64_t layoutRebuilds_ = 0;
  bool rebuildingLayout_ = false;
  std::vector<Graphic*> dirtyGraphics_;
  std::vector<Graphic*> rebuilding_;
  struct AtlasEntry {
    std::shared_ptr<Font> font;
    std::unique_ptr<GlyphAtlas> atlas;
  };
  std::vector<AtlasEntry> atlases_;
  struct MaterialKey {
    const Material* base;
    const Texture* texture;
    bool operator==(const MaterialKey& o) const { return base == o.base && texture == o.texture; }
  };
  struct MaterialKeyHash {
    std::size_t operator()(const MaterialKey& k) const {
      return std::hash<const void*>()(k.base) * 31u ^ std::hash<const void*>()(k.texture);
    }
  };
  struct MaterialEntry {
    std::shared_ptr<Material> material;
    std::shared_ptr<Material> base;   // keeps the key's pointer valid
    std::shared_ptr<Texture> texture; // likewise
  };
  std::unordered_map<MaterialKey, MaterialEntry, MaterialKeyHash> materials_;
  Signal<const Font&> fontTextureRebuilt_;
  std::uint64_t layoutGeneration_ = 1;
  std::uint64_t structureGeneration_ = 1;
  Screen::Connection screenSize_;
  std::uint64_t stageId_ = 0;
  std::uint64_t overlayId_ = 0;
  int screenW_ = 0, screenH_ = 0;
  std::uint64_t checkedFrame_ = ~std::uint64_t(0);
  bool layoutDirty_ = true;
  bool structureDirty_ = true;
  bool updating_ = false;
};

} // namespace Engine::UI
