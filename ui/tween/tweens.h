#pragma once
// The UI tween components: each drives one property of its object from `from` to `to` with the
// shaped factor of UITweener. Clamped blends limit the factor to 0..1 (no overshoot); the others
// pass overshooting eases through. Each has a static Begin that reuses (or adds) the component
// and plays it once from the current value; a duration <= 0 jumps to the end.
//   TweenPosition          anchored position of a UI element, else local (or world) position
//   TweenAlpha             alpha of the object's graphic (or the first below it), clamped
//   TweenCanvasGroupAlpha  alpha of a canvas group (added when there is none), clamped
//   TweenColor             colour of the graphic, the renderer's own material and the light
//   TweenHeight/Width      size of the rectangle, whole numbers (halves to even)
//   TweenRotation          Euler angles, clamped, angle by angle (no shortest arc)
//   TweenScale             local scale
//   TweenSlider            value of the object's slider (NeedCarry keeps the fraction)
//   TweenText              a number shown by the object's text, rounded to `digits`
//   TweenTransform         the pose of another transform, from a transform or the start pose
//   TweenVolume            volume of the audio source
// Main thread only.

#include "platform/core/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"
#include "ui/tween/ui_tweener.h"

namespace Engine {
class AudioSource;
class Light;
class Material;
namespace UI {
class CanvasGroup;
class Graphic;
class RectTransform;
class Text;
} // namespace UI
} // namespace Engine

namespace UI {

class TweenPosition : public UITweener {
public:
  TweenPosition() = default;
  Engine::Vector3 from{};
  Engine::Vector3 to{};
  bool worldSpace = false;
  // Set when the object has no rect transform: local position instead of the anchored one.
  bool notCanvasUI = false;

  Engine::Vector3 value();
  void value(Engine::Vector3 v);
  static Engine::Vector3 V2toV3(Engine::Vector2 v) { return {v.x, v.y, 0.0f}; }
  static Engine::Vector2 V3toV2(Engine::Vector3 v) { return {v.x, v.y}; }

  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenPosition& Begin(Engine::SceneObject& object, float duration, Engine::Vector3 pos,
                              bool isWorldSpace = false);

  void OnWake() override;
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenPosition(const TweenPosition&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  Engine::UI::RectTransform* Rect();
  Engine::Ref<Engine::UI::RectTransform> mRect;

public:
  BOOST_DESCRIBE_CLASS(TweenPosition, (UITweener), (from, to, worldSpace, notCanvasUI), (), ())
};

class TweenAlpha : public UITweener {
public:
  TweenAlpha() = default;
  float from = 1.0f;
  float to = 1.0f;
  // Alpha 0 disables the graphic; a later alpha above 0 enables it again.
  bool AutoDisableByAlpha = true;

  // 0 without a graphic.
  float value();
  void value(float a);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenAlpha& Begin(Engine::SceneObject& object, float duration, float alpha);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenAlpha(const TweenAlpha&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  Engine::UI::Graphic* Target();
  Engine::Ref<Engine::UI::Graphic> mGraphic;

public:
  BOOST_DESCRIBE_CLASS(TweenAlpha, (UITweener), (from, to, AutoDisableByAlpha), (), ())
};

class TweenCanvasGroupAlpha : public UITweener {
public:
  TweenCanvasGroupAlpha() = default;
  float from = 1.0f;
  float to = 1.0f;

  float value();
  void value(float a);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenCanvasGroupAlpha& Begin(Engine::SceneObject& object, float duration, float alpha);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenCanvasGroupAlpha(const TweenCanvasGroupAlpha&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  Engine::UI::CanvasGroup& Group();
  Engine::Ref<Engine::UI::CanvasGroup> mGroup;

public:
  BOOST_DESCRIBE_CLASS(TweenCanvasGroupAlpha, (UITweener), (from, to), (), ())
};

class TweenColor : public UITweener {
public:
  TweenColor() = default;
  Engine::Color from = Engine::Color::White();
  Engine::Color to = Engine::Color::White();

  // The graphic's colour, else the light's, else the material's, else black.
  Engine::Color value();
  // To every target; the light shines only while r + g + b > 0.01.
  void value(Engine::Color c);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenColor& Begin(Engine::SceneObject& object, float duration, Engine::Color color);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenColor(const TweenColor& other);
  void OnUpdate(float factor, bool isFinished) override;

private:
  void Cache();
  bool mCached = false;
  Engine::Ref<Engine::UI::Graphic> mGraphic;
  Engine::Material* mMat = nullptr; // the renderer's own instance, owned by the renderer
  Engine::Ref<Engine::Component> mRenderer;
  Engine::Ref<Engine::Light> mLight;

public:
  BOOST_DESCRIBE_CLASS(TweenColor, (UITweener), (from, to), (), ())
};

class TweenHeight : public UITweener {
public:
  TweenHeight() = default;
  int from = 100;
  int to = 100;

  int value();
  void value(int h);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenHeight& Begin(Engine::UI::RectTransform& rect, float duration, int height);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenHeight(const TweenHeight&) = default;
  void OnUpdate(float factor, bool isFinished) override;

public:
  BOOST_DESCRIBE_CLASS(TweenHeight, (UITweener), (from, to), (), ())
};

class TweenWidth : public UITweener {
public:
  TweenWidth() = default;
  int from = 100;
  int to = 100;

  int value();
  void value(int w);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenWidth& Begin(Engine::UI::RectTransform& rect, float duration, int width);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenWidth(const TweenWidth&) = default;
  void OnUpdate(float factor, bool isFinished) override;

public:
  BOOST_DESCRIBE_CLASS(TweenWidth, (UITweener), (from, to), (), ())
};

class TweenRotation : public UITweener {
public:
  TweenRotation() = default;
  // Euler angles in degrees.
  Engine::Vector3 from{};
  Engine::Vector3 to{};
  bool worldSpace = false;

  Engine::Quaternion value();
  void value(Engine::Quaternion q);
  void SetStartToCurrentValue() override { from = value().EulerAngles(); }
  void SetEndToCurrentValue() override { to = value().EulerAngles(); }
  void SetCurrentValueToStart() { value(Engine::Quaternion::Euler(from)); }
  void SetCurrentValueToEnd() { value(Engine::Quaternion::Euler(to)); }

  static TweenRotation& Begin(Engine::SceneObject& object, float duration, Engine::Quaternion rot,
                              bool isWorldSpace = false);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenRotation(const TweenRotation&) = default;
  void OnUpdate(float factor, bool isFinished) override;

public:
  BOOST_DESCRIBE_CLASS(TweenRotation, (UITweener), (from, to, worldSpace), (), ())
};

class TweenScale : public UITweener {
public:
  TweenScale() = default;
  Engine::Vector3 from = Engine::Vector3::One();
  Engine::Vector3 to = Engine::Vector3::One();

  Engine::Vector3 value() { return GetTransform().LocalScale(); }
  void value(Engine::Vector3 s) { GetTransform().SetLocalScale(s); }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenScale& Begin(Engine::SceneObject& object, float duration, Engine::Vector3 scale);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenScale(const TweenScale&) = default;
  void OnUpdate(float factor, bool isFinished) override;

public:
  BOOST_DESCRIBE_CLASS(TweenScale, (UITweener), (from, to), (), ())
};

// Writes the "value" of the object's slider: the first component whose registered type is (or
// derives from) the toolkit's "Slider".
class TweenSlider : public UITweener {
public:
  TweenSlider() = default;
  float from = 0.0f;
  float to = 0.0f;
  // Values of 1 or more keep only their fraction (without it only values above 1 do), so a full
  // turn shows empty.
  bool NeedCarry = false;

  float value() const { return mValue; }
  void value(float v) { mValue = v; }
  // Writes v to the slider without storing it; logs "Slider null" when there is none.
  void ValueUpdate(float v, bool isFinished);

  static TweenSlider& Begin(Engine::SceneObject& slider, float duration, float delay, float from, float to);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenSlider(const TweenSlider&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  float mValue = 0.0f;

public:
  BOOST_DESCRIBE_CLASS(TweenSlider, (UITweener), (from, to, NeedCarry), (), ())
};

class TweenText : public UITweener {
public:
  TweenText() = default;
  float from = 0.0f;
  float to = 0.0f;
  // Decimals shown (limited to 0..15).
  int digits = 0;

  float value() const { return mValue; }
  void value(float v) { mValue = v; }
  // Shows v without storing it; logs "Text null" when the object has no text.
  void ValueUpdate(float v, bool isFinished);

  static TweenText& Begin(Engine::UI::Text& label, float duration, float delay, float from, float to);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenText(const TweenText&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  float mValue = 0.0f;

public:
  BOOST_DESCRIBE_CLASS(TweenText, (UITweener), (from, to, digits), (), ())
};

class TweenTransform : public UITweener {
public:
  TweenTransform() = default;
  // The pose to start from (none: the pose the object had at its first sample) and to reach.
  Engine::Ref<Engine::Transform> from;
  Engine::Ref<Engine::Transform> to;
  // At the end, the object becomes a child of `to` (keeping its world pose).
  bool parentWhenFinished = false;

  static TweenTransform& Begin(Engine::SceneObject& object, float duration, Engine::Transform* to);
  static TweenTransform& Begin(Engine::SceneObject& object, float duration, Engine::Transform* from,
                               Engine::Transform* to);
  std::unique_ptr<Engine::Component> Clone() const override;
  void RemapReferences(const Engine::CloneMap& map) override;

protected:
  TweenTransform(const TweenTransform&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  bool mRecorded = false;
  Engine::Vector3 mPos{};
  Engine::Quaternion mRot{};
  Engine::Vector3 mScale = Engine::Vector3::One();

public:
  BOOST_DESCRIBE_CLASS(TweenTransform, (UITweener), (from, to, parentWhenFinished), (), ())
};

class TweenVolume : public UITweener {
public:
  TweenVolume() = default;
  float from = 1.0f;
  float to = 1.0f;

  // 0 without an audio source.
  float value();
  // The source plays only while its volume is above 0.01.
  void value(float v);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

  static TweenVolume& Begin(Engine::SceneObject& object, float duration, float targetVolume);
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  TweenVolume(const TweenVolume&) = default;
  void OnUpdate(float factor, bool isFinished) override;

private:
  Engine::AudioSource* Source();
  Engine::Ref<Engine::AudioSource> mSource;

public:
  BOOST_DESCRIBE_CLASS(TweenVolume, (UITweener), (from, to), (), ())
};

PARKLINE_REFLECT_DECLARE(TweenPosition);
PARKLINE_REFLECT_DECLARE(TweenAlpha);
PARKLINE_REFLECT_DECLARE(TweenCanvasGroupAlpha);
PARKLINE_REFLECT_DECLARE(TweenColor);
PARKLINE_REFLECT_DECLARE(TweenHeight);
PARKLINE_REFLECT_DECLARE(TweenWidth);
PARKLINE_REFLECT_DECLARE(TweenRotation);
PARKLINE_REFLECT_DECLARE(TweenScale);
PARKLINE_REFLECT_DECLARE(TweenSlider);
PARKLINE_REFLECT_DECLARE(TweenText);
PARKLINE_REFLECT_DECLARE(TweenTransform);
PARKLINE_REFLECT_DECLARE(TweenVolume);

// Registers the callback entries, the tweener base and the tween components by name (for
// templates). Call at start-up with the other modules' registrations.
void RegisterTweenTypes();

} // namespace UI
