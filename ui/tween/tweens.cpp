/*
 * Turns the eased factor of UITweener into values on transforms, graphics, materials, lights,
 * sliders, texts and audio sources. A static Begin gets the component from UITweener::Begin, fills
 * in its end points and calls EndIfInstant last. During play OnUpdate blends between the end
 * points and hands the result to the value setter or to ValueUpdate; TweenTransform writes the
 * pose itself. Several types look up their target on first use and keep it, so their clones must
 * start without that reference and search their own object.
 */
#include "ui/tween/tweens.h"

#include "platform/audio/audio_source.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/reflection/registry.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace UI {

using Engine::Color;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
namespace Math = Engine::Math;

namespace {
// The unclamped blend from·(1 − f) + to·f.
template <class T> T Blend(T from, T to, float f) { return from * (1.0f - f) + to * f; }
// nearbyint follows the current rounding mode, which by default takes halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
} // namespace

// ---- TweenPosition ----

void TweenPosition::OnWake() {
  // Either outcome is remembered, so Rect() need not search again during play.
  if (auto* rt = GetComponent<Engine::UI::RectTransform>())
    mRect = rt;
  else
    notCanvasUI = true;
}

// Does the same lookup as OnWake, for calls that come before it. Once notCanvasUI is set it stays
// set, so a rect transform added later is ignored until the flag is cleared.
Engine::UI::RectTransform* TweenPosition::Rect() {
  if (notCanvasUI) return nullptr;
  if (!mRect) {
    if (auto* rt = GetComponent<Engine::UI::RectTransform>())
      mRect = rt;
    else
      notCanvasUI = true;
  }
  return mRect.Get();
}

// The order of the cases (world, anchored, local) must match the setter's, or a value read here
// would be written back in another space. An anchored position reads with z = 0.
Vector3 TweenPosition::value() {
  if (worldSpace) return GetTransform().Position();
  if (auto* rt = Rect()) return V2toV3(rt->AnchoredPosition());
  return GetTransform().LocalPosition();
}

// For a UI element z is dropped: (10, 20, 5) sets the anchored position (10, 20).
void TweenPosition::value(Vector3 v) {
  if (worldSpace)
    GetTransform().SetPosition(v);
  else if (auto* rt = Rect())
    rt->SetAnchoredPosition(V3toV2(v));
  else
    GetTransform().SetLocalPosition(v);
}

// Not clamped: from x = 0 to x = 100, an overshooting factor of 1.1 gives x = 110.
void TweenPosition::OnUpdate(float factor, bool) { value(Blend(from, to, factor)); }

TweenPosition& TweenPosition::Begin(Engine::SceneObject& object, float duration, Vector3 pos,
                                    bool isWorldSpace) {
  TweenPosition& c = UITweener::Begin<TweenPosition>(object, duration);
  c.from = c.value();
  c.to = pos;
  c.worldSpace = isWorldSpace;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenPosition::Clone() const {
  // Plain new, because the copy constructor is protected and std::make_unique could not call it.
  // The other Clone methods do the same.
  auto copy = std::unique_ptr<TweenPosition>(new TweenPosition(*this));
  // The copied reference still points at the rect transform of the source object; emptied, it
  // makes Rect() look on the clone's own object.
  copy->mRect.Reset();
  return copy;
}

// ---- TweenAlpha ----

Engine::UI::Graphic* TweenAlpha::Target() {
  // The object's own graphic wins over one below it. While none is found, the search is repeated
  // on each call.
  if (!mGraphic) {
    Engine::UI::Graphic* g = GetComponent<Engine::UI::Graphic>();
    if (!g) g = GetComponentInChildren<Engine::UI::Graphic>();
    mGraphic = g;
  }
  return mGraphic.Get();
}

float TweenAlpha::value() {
  Engine::UI::Graphic* g = Target();
  return g ? g->Alpha() : 0.0f;
}

void TweenAlpha::value(float a) {
  Engine::UI::Graphic* g = Target();
  if (!g) return;
  // Reads the colour back and replaces only alpha, so a change of r, g or b made elsewhere during
  // the fade is kept.
  Color c = g->GetColor();
  c.a = a;
  g->SetColor(c);
  // Writes the enabled state only when it has to change. In a fade from 0 to 1 the sample at 0
  // disables the graphic and the next one above 0 enables it. This also enables a graphic that
  // other code had disabled.
  if (AutoDisableByAlpha) {
    if (a <= 0.0f && g->Enabled())
      g->SetEnabled(false);
    else if (a > 0.0f && !g->Enabled())
      g->SetEnabled(true);
  }
}

void TweenAlpha::OnUpdate(float factor, bool) { value(Math::Lerp(from, to, factor)); }

TweenAlpha& TweenAlpha::Begin(Engine::SceneObject& object, float duration, float alpha) {
  TweenAlpha& c = UITweener::Begin<TweenAlpha>(object, duration);
  // Read before anything is written, so a fade that interrupts another goes on from the alpha
  // shown now.
  c.from = c.value();
  c.to = alpha;
  // Must follow the assignments: for a duration <= 0 it jumps to the end, and that end is `to`.
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenAlpha::Clone() const {
  auto copy = std::unique_ptr<TweenAlpha>(new TweenAlpha(*this));
  // Otherwise fading the clone would change the graphic of the object it was copied from.
  copy->mGraphic.Reset();
  return copy;
}

// ---- TweenCanvasGroupAlpha ----

Engine::UI::CanvasGroup& TweenCanvasGroupAlpha::Group() {
  if (!mGroup) {
    Engine::UI::CanvasGroup* g = GetComponent<Engine::UI::CanvasGroup>();
    if (!g) g = GetComponentInChildren<Engine::UI::CanvasGroup>();
    // Adding a group as the last resort is what lets this method return a reference. It also means
    // that merely reading value() can add a component to the object.
    if (!g) g = &GetObject().AddComponent<Engine::UI::CanvasGroup>();
    mGroup = g;
  }
  return *mGroup;
}

float TweenCanvasGroupAlpha::value() { return Group().Alpha(); }
void TweenCanvasGroupAlpha::value(float a) { Group().SetAlpha(a); }
void TweenCanvasGroupAlpha::OnUpdate(float factor, bool) { value(Math::Lerp(from, to, factor)); }

TweenCanvasGroupAlpha& TweenCanvasGroupAlpha::Begin(Engine::SceneObject& object, float duration,
                                                    float alpha) {
  TweenCanvasGroupAlpha& c = UITweener::Begin<TweenCanvasGroupAlpha>(object, duration);
  c.from = c.value();
  c.to = alpha;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenCanvasGroupAlpha::Clone() const {
  auto copy = std::unique_ptr<TweenCanvasGroupAlpha>(new TweenCanvasGroupAlpha(*this));
  // The clone finds or adds its own group on first use.
  copy->mGroup.Reset();
  return copy;
}

// ---- TweenColor ----

TweenColor::TweenColor(const TweenColor& other) : UITweener(other), from(other.from), to(other.to) {}

// Runs once per component, at the first read or write of the colour. The flag is set whatever is
// found, so targets added later are not picked up.
void TweenColor::Cache() {
  mCached = true;
  mGraphic = GetComponent<Engine::UI::Graphic>();
  // A CanvasMeshRenderer does not count as a renderer here, so its material is left alone.
  if (auto* r = GetComponent<Engine::Renderer>(); r && !dynamic_cast<Engine::UI::CanvasMeshRenderer*>(r)) {
    mRenderer = r;
    mMat = &r->GetMaterial();
  }
  mLight = GetComponent<Engine::Light>();
  // Children are searched only when the object itself has no target; a light with a label below it
  // does not recolour the label.
  if (!mGraphic && !mRenderer && !mLight) mGraphic = GetComponentInChildren<Engine::UI::Graphic>();
}

Color TweenColor::value() {
  if (!mCached) Cache();
  if (auto* g = mGraphic.Get()) return g->GetColor();
  if (auto* l = mLight.Get()) return l->GetColor();
  // mMat is a bare pointer into something the renderer owns, so mRenderer has to be tested before
  // it is used.
  if (mRenderer && mMat) return mMat->GetColor();
  return Color::Black();
}

void TweenColor::value(Color c) {
  if (!mCached) Cache();
  if (auto* g = mGraphic.Get()) g->SetColor(c);
  if (mRenderer && mMat) mMat->SetColor(c);
  if (auto* l = mLight.Get()) {
    l->SetColor(c);
    // Alpha does not count: (0.003, 0.003, 0.003) sums to 0.009 and switches the light off,
    // whatever its alpha.
    l->SetEnabled(c.r + c.g + c.b > 0.01f);
  }
}

void TweenColor::OnUpdate(float factor, bool) { value(Color::Lerp(from, to, factor)); }

TweenColor& TweenColor::Begin(Engine::SceneObject& object, float duration, Color color) {
  TweenColor& c = UITweener::Begin<TweenColor>(object, duration);
  c.from = c.value();
  c.to = color;
  c.EndIfInstant(duration);
  return c;
}

// The copy constructor takes over only the base, from and to. The cache therefore starts empty and
// the clone looks up its own targets; a new setting must be added to that constructor to survive
// cloning.
std::unique_ptr<Engine::Component> TweenColor::Clone() const {
  return std::unique_ptr<TweenColor>(new TweenColor(*this));
}

// ---- TweenHeight / TweenWidth ----

namespace {
// Looked up on each call and not kept, so the height and width tweens have no reference to reset
// in Clone.
Engine::UI::RectTransform* RectOf(Engine::Component& c) {
  return c.GetComponent<Engine::UI::RectTransform>();
}
} // namespace

int TweenHeight::value() {
  auto* rt = RectOf(*this);
  // The cast cuts off the fraction: a height of 99.7 reads as 99.
  return rt ? static_cast<int>(rt->SizeDelta().y) : 0;
}

void TweenHeight::value(int h) {
  // Passes the present x through unchanged, so a TweenWidth can run on the same object at the same
  // time.
  if (auto* rt = RectOf(*this)) rt->SetSizeDelta({rt->SizeDelta().x, float(h)});
}

void TweenHeight::OnUpdate(float factor, bool) {
  // Blends as float and rounds once at the end: 100 to 105 at factor 0.5 is 102.5, which becomes
  // 102.
  value(RoundHalfEven(Blend(float(from), float(to), factor)));
}

// Takes the rect transform and not the object, so the tweened object is sure to have one.
TweenHeight& TweenHeight::Begin(Engine::UI::RectTransform& rect, float duration, int height) {
  TweenHeight& c = UITweener::Begin<TweenHeight>(rect.GetObject(), duration);
  c.from = c.value();
  c.to = height;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenHeight::Clone() const {
  return std::unique_ptr<TweenHeight>(new TweenHeight(*this));
}

int TweenWidth::value() {
  auto* rt = RectOf(*this);
  return rt ? static_cast<int>(rt->SizeDelta().x) : 0;
}

void TweenWidth::value(int w) {
  // The mirror of TweenHeight: y is passed through unchanged.
  if (auto* rt = RectOf(*this)) rt->SetSizeDelta({float(w), rt->SizeDelta().y});
}

// Not clamped, so 100 to 200 at factor 1.1 gives 210.
void TweenWidth::OnUpdate(float factor, bool) { value(RoundHalfEven(Blend(float(from), float(to), factor))); }

TweenWidth& TweenWidth::Begin(Engine::UI::RectTransform& rect, float duration, int width) {
  TweenWidth& c = UITweener::Begin<TweenWidth>(rect.GetObject(), duration);
  c.from = c.value();
  c.to = width;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenWidth::Clone() const {
  return std::unique_ptr<TweenWidth>(new TweenWidth(*this));
}

// ---- TweenRotation ----

Quaternion TweenRotation::value() {
  return worldSpace ? GetTransform().Rotation() : GetTransform().LocalRotation();
}

void TweenRotation::value(Quaternion q) {
  if (worldSpace)
    GetTransform().SetRotation(q);
  else
    GetTransform().SetLocalRotation(q);
}

// Each angle is blended as a plain number: from y = 350 to y = 10, factor 0.5 gives 180, the long
// way round. The same rule lets from and to describe a spin of several turns.
void TweenRotation::OnUpdate(float factor, bool) {
  value(Quaternion::Euler({Math::Lerp(from.x, to.x, factor), Math::Lerp(from.y, to.y, factor),
                           Math::Lerp(from.z, to.z, factor)}));
}

TweenRotation& TweenRotation::Begin(Engine::SceneObject& object, float duration, Quaternion rot,
                                    bool isWorldSpace) {
  TweenRotation& c = UITweener::Begin<TweenRotation>(object, duration);
  c.from = c.value().EulerAngles();
  // A quaternion holds no whole turns, so a rotation of 360 degrees passed here arrives as none.
  // For a full spin set from and to directly.
  c.to = rot.EulerAngles();
  c.worldSpace = isWorldSpace;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenRotation::Clone() const {
  return std::unique_ptr<TweenRotation>(new TweenRotation(*this));
}

// ---- TweenScale ----

void TweenScale::OnUpdate(float factor, bool) { value(Blend(from, to, factor)); }

TweenScale& TweenScale::Begin(Engine::SceneObject& object, float duration, Vector3 scale) {
  TweenScale& c = UITweener::Begin<TweenScale>(object, duration);
  // Starts from the scale shown now, so a call during another play does not jump back.
  c.from = c.value();
  c.to = scale;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenScale::Clone() const {
  return std::unique_ptr<TweenScale>(new TweenScale(*this));
}

// ---- TweenSlider ----

void TweenSlider::ValueUpdate(float v, bool) {
  Engine::Component* slider = nullptr;
  // The slider type is found by its registered name, so this code needs no header for it. When no
  // such type is registered, the call ends in the same error as a missing slider.
  if (const auto* sliderType = Engine::Reflection::FindType("Slider")) {
    Engine::SceneObject& o = GetObject();
    for (int i = 0; i < o.ComponentCount() && !slider; ++i) {
      Engine::Component* c = o.ComponentAt(i);
      // Components being destroyed, and those without a reflected type, are passed over.
      const auto* t = c && !c->IsBeingDestroyed() ? Engine::Reflection::TypeOfComponent(*c) : nullptr;
      if (t && t->IsA(*sliderType)) slider = c;
    }
  }
  if (!slider) {
    Engine::Log::Error("Slider null");
    return;
  }
  // With NeedCarry, 1.0 shows 0; without it, 1.0 stays 1.0. In both cases 1.25 shows 0.25. Values
  // below 0 are not wrapped.
  if ((NeedCarry && v >= 1.0f) || (!NeedCarry && v > 1.0f)) v -= std::floor(v);
  // The member is addressed by name, so renaming it in the slider would break this line without a
  // compile error.
  Engine::Reflection::SetMember(Engine::Reflection::Instance::Of(*slider), "value", Engine::Variant(v));
}

void TweenSlider::OnUpdate(float factor, bool isFinished) {
  // mValue keeps the number before wrapping: from 0 to 2.5, the end stores 2.5 while the slider
  // shows 0.5.
  mValue = from + (to - from) * factor;
  ValueUpdate(mValue, isFinished);
}

TweenSlider& TweenSlider::Begin(Engine::SceneObject& slider, float duration, float delay, float from,
                                float to) {
  TweenSlider& c = UITweener::Begin<TweenSlider>(slider, duration);
  // Both ends come from the caller; the slider's present value is not read.
  c.from = from;
  c.to = to;
  c.delay = delay;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenSlider::Clone() const {
  return std::unique_ptr<TweenSlider>(new TweenSlider(*this));
}

// ---- TweenText ----

void TweenText::ValueUpdate(float v, bool) {
  auto* text = GetComponent<Engine::UI::Text>();
  if (!text) {
    Engine::Log::Error("Text null");
    return;
  }
  // A double carries about 15 significant decimal digits, so more decimals would only show noise.
  // A negative setting counts as 0.
  const int d = std::clamp(digits, 0, 15);
  const double scale = std::pow(10.0, d);
  // With digits = 2, 3.14159 becomes 314.159, then 314, then 3.14. Halves go to the even
  // neighbour, so 2.5 with digits = 0 shows 2.
  const double rounded = std::nearbyint(double(v) * scale) / scale;
  text->SetText(Engine::FormatGeneral(rounded));
}

void TweenText::OnUpdate(float factor, bool isFinished) {
  // Keeps the unrounded number; the rounding affects only the text.
  mValue = from + (to - from) * factor;
  ValueUpdate(mValue, isFinished);
}

TweenText& TweenText::Begin(Engine::UI::Text& label, float duration, float delay, float from, float to) {
  TweenText& c = UITweener::Begin<TweenText>(label.GetObject(), duration);
  c.from = from;
  c.to = to;
  c.delay = delay;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenText::Clone() const {
  return std::unique_ptr<TweenText>(new TweenText(*this));
}

// ---- TweenTransform ----

void TweenTransform::OnUpdate(float factor, bool isFinished) {
  Engine::Transform* target = to.Get(); // a destroyed target counts as none
  // Without a target the start pose is not recorded either; that waits for the first sample that
  // has one.
  if (!target) return;
  Engine::Transform& self = GetTransform();
  // Must come before the writes below, since a later sample would read a pose already moved. It is
  // recorded even when `from` is set, so the tween can fall back to it if that transform is
  // destroyed during play.
  if (!mRecorded) {
    mRecorded = true;
    mPos = self.Position();
    mRot = self.Rotation();
    mScale = self.LocalScale();
  }
  // Both poses are read afresh at each sample, so the tween follows a start or target that moves.
  if (Engine::Transform* start = from.Get()) {
    self.SetPosition(Blend(start->Position(), target->Position(), factor));
    self.SetLocalScale(Blend(start->LocalScale(), target->LocalScale(), factor));
    self.SetRotation(Quaternion::Slerp(start->Rotation(), target->Rotation(), factor));
  } else {
    self.SetPosition(Blend(mPos, target->Position(), factor));
    self.SetLocalScale(Blend(mScale, target->LocalScale(), factor));
    self.SetRotation(Quaternion::Slerp(mRot, target->Rotation(), factor));
  }
  // Comes after the pose has been written, so the world pose kept through the change of parent is
  // the final one.
  if (parentWhenFinished && isFinished) self.SetParent(target, true);
}

TweenTransform& TweenTransform::Begin(Engine::SceneObject& object, float duration,
                                      Engine::Transform* target) {
  // A null start selects the recorded pose.
  return Begin(object, duration, nullptr, target);
}

TweenTransform& TweenTransform::Begin(Engine::SceneObject& object, float duration, Engine::Transform* start,
                                      Engine::Transform* target) {
  TweenTransform& c = UITweener::Begin<TweenTransform>(object, duration);
  // Assigned even when null, which clears a start left over from an earlier play of the same
  // component.
  c.from = start;
  c.to = target;
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenTransform::Clone() const {
  auto copy = std::unique_ptr<TweenTransform>(new TweenTransform(*this));
  // Makes the clone record its own pose at its first sample instead of starting from the source's.
  copy->mRecorded = false;
  return copy;
}

// Passes both transforms through the clone map after the base class has handled its own
// references. A new reference field needs a line here too.
void TweenTransform::RemapReferences(const Engine::CloneMap& map) {
  UITweener::RemapReferences(map);
  map.Remap(from);
  map.Remap(to);
}

// ---- TweenVolume ----

Engine::AudioSource* TweenVolume::Source() {
  if (!mSource) {
    mSource = GetComponent<Engine::AudioSource>();
    if (!mSource) {
      Engine::Log::Error("TweenVolume needs an AudioSource to work with (" + Name() + ")");
      // The tween stays disabled until something enables it. While the reference is empty, each
      // call searches again, so a source added later is found.
      SetEnabled(false);
    }
  }
  return mSource.Get();
}

float TweenVolume::value() {
  Engine::AudioSource* s = Source();
  return s ? s->Volume() : 0.0f;
}

void TweenVolume::value(float v) {
  Engine::AudioSource* s = Source();
  if (!s) return;
  s->SetVolume(v);
  // Tests the volume read back from the source, not v, so a limit applied by the source counts. At
  // 0.005 the source is disabled.
  s->SetEnabled(s->Volume() > 0.01f);
}

// Not clamped: from 0 to 1, a factor of 1.1 asks the source for 1.1.
void TweenVolume::OnUpdate(float factor, bool) { value(Blend(from, to, factor)); }

TweenVolume& TweenVolume::Begin(Engine::SceneObject& object, float duration, float targetVolume) {
  TweenVolume& c = UITweener::Begin<TweenVolume>(object, duration);
  c.from = c.value();
  c.to = targetVolume;
  // Jump to the new volume like every other Begin, not to the previous play's end.
  c.EndIfInstant(duration);
  return c;
}

std::unique_ptr<Engine::Component> TweenVolume::Clone() const {
  auto copy = std::unique_ptr<TweenVolume>(new TweenVolume(*this));
  // Otherwise the clone would drive the audio source of the object it was copied from.
  copy->mSource.Reset();
  return copy;
}

// ---- registration ----

PARKLINE_REGISTER_COMPONENT(TweenPosition, "TweenPosition", UITweener) {}
// The string is the name templates use for the component, so changing it breaks existing data.
PARKLINE_REGISTER_COMPONENT(TweenAlpha, "TweenAlpha", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenCanvasGroupAlpha, "TweenCanvasGroupAlpha", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenColor, "TweenColor", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenHeight, "TweenHeight", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenWidth, "TweenWidth", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenRotation, "TweenRotation", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenScale, "TweenScale", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenSlider, "TweenSlider", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenText, "TweenText", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenTransform, "TweenTransform", UITweener) {}
PARKLINE_REGISTER_COMPONENT(TweenVolume, "TweenVolume", UITweener) {}

// Lists the delegate, property and curve types first, then UITweener, then the components derived
// from it. A new tween needs both a PARKLINE_REGISTER_COMPONENT line above and an entry in this
// list.
void RegisterTweenTypes() {
  Engine::Reflection::RegisterAll<
      EventDelegate::Parameter, EventDelegate, PropertyReference, Engine::Keyframe, Engine::AnimationCurve,
      UITweener, TweenPosition, TweenAlpha, TweenCanvasGroupAlpha, TweenColor, TweenHeight, TweenWidth,
      TweenRotation, TweenScale, TweenSlider, TweenText, TweenTransform, TweenVolume>();
}

} // namespace UI
