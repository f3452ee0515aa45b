#pragma once
// The UI toolkit (namespace Engine::UI), retained over the engine's objects and components:
//   rect_transform.h  RectTransform, RectTransformUtility
//   canvas.h          Canvas, CanvasScaler, CanvasGroup, GraphicRaycaster
//   graphic.h         Graphic, VertexHelper, MeshEffect, Image, RawImage, RectMask2D, Mask
//   text.h, font.h    Text, Font, GlyphAtlas
//   sprite_atlas.h    SpriteAtlas
//   event_system.h    EventSystem, the pointer handler interfaces
//   selectable.h      Selectable, Button, Toggle, ToggleGroup, Slider, Scrollbar
//   scroll_rect.h     ScrollRect
//   input_field.h     InputField
//   layout.h          LayoutElement, the layout groups, ContentSizeFitter, LayoutRebuilder
//   animation_curve.h AnimationCurve (namespace Engine)
//   debug_gui.h       DebugGui, the immediate-mode debug overlay
//   ui_system.h       UISystem: the per-World layout, rebuild and batching passes
// Data files name the components and fields listed in docs/data-format.md ("UI").

namespace Engine::UI {

// Registers the toolkit's component types and the font and atlas loaders. Call once at start-up,
// before scenes or templates that use them load (after Engine::RegisterImageLoaders when atlases
// load pictures).
void RegisterTypes();

} // namespace Engine::UI
