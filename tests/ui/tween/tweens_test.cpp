/*
 * Runs the concrete tweeners against objects in a headless world. Most tests attach a component,
 * add a tweener directly or through its type's Begin, and call Sample with a chosen factor, so the
 * value written can be checked without stepping time. The transform test steps the clock instead,
 * because its change of parent depends on the tween finishing. The last test sets members through
 * reflection and checks that they arrive in the fields typed code reads.
 */
#include "ui/tween/tweens.h"

#include "platform/audio/audio_source.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;
using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Testing::HeadlessWorld;
using namespace UI;

class TweensTest : public ::testing::Test {
protected:
  HeadlessWorld h;
  // The RectTransform is in place before the object is returned, so tweeners added later find the
  // size and anchored position they write.
  Engine::SceneObject& Ui(const char* name = "Element") {
    auto& o = h->CreateObject(name);
    o.AddComponent<Engine::UI::RectTransform>();
    return o;
  }
};

TEST_F(TweensTest, HeightAndWidthRoundHalvesToEven) {
  auto& o = Ui();
  auto& height = o.AddComponent<TweenHeight>();
  height.from = 100;
  height.to = 101;
  // Halfway from 100 to 101 is 100.5, and the tie goes to the even 100; rounding halves up would
  // give 101.
  height.Sample(0.5f, false);
  EXPECT_EQ(o.GetComponent<Engine::UI::RectTransform>()->SizeDelta(), Vector2(100, 100));
  auto& width = o.AddComponent<TweenWidth>();
  width.from = 100;
  width.to = 103;
  // This tie goes upwards, since 102 is the even neighbour. The height must keep the 100 that the
  // first tween left.
  width.Sample(0.5f, false); // 101.5
  EXPECT_EQ(o.GetComponent<Engine::UI::RectTransform>()->SizeDelta(), Vector2(102, 100));
}

TEST_F(TweensTest, TextShowsRoundedDigits) {
  auto& o = Ui();
  auto& label = o.AddComponent<Engine::UI::Text>();
  auto& t = TweenText::Begin(label, 1.0f, 0.0f, 0.0f, 10.0f);
  t.digits = 1;
  // A quarter of the way from 0 to 10 is 2.5, which one digit shows in full.
  t.Sample(0.25f, false);
  EXPECT_EQ(label.GetText(), "2.5");
  t.digits = 0;
  t.Sample(0.25f, false);
  EXPECT_EQ(label.GetText(), "2") << "2.5 rounds to the even neighbour";
  auto& bare = h->CreateObject("NoText").AddComponent<TweenText>();
  bare.Sample(0.5f, false);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Text null"));
}

TEST_F(TweensTest, RotationTurnsAngleByAngle) {
  auto& o = h->CreateObject("Spinner");
  auto& t = o.AddComponent<TweenRotation>();
  t.from = {0, 0, 350};
  t.to = {0, 0, 10};
  // Each Euler angle is interpolated as a plain number: (350 + 10) / 2 = 180. A shortest-arc blend
  // would pass through 0 instead.
  t.Sample(0.5f, false);
  EXPECT_NEAR(o.GetTransform().LocalEulerAngles().z, 180.0f, 1e-3f) << "through 340 degrees, not 20";
}

TEST_F(TweensTest, PositionTargetsByKind) {
  auto& ui = Ui();
  // The depth of 7 differs from the target's 99, so a tween that wrote z on a RectTransform would
  // fail the last check of this block.
  ui.GetTransform().SetLocalPosition({0, 0, 7});
  auto& tp = TweenPosition::Begin(ui, 1.0f, {100, 50, 99});
  tp.easeType = EaseType::easeOutBack;
  tp.Sample(0.5f, false);
  const float f = EaseManager::easeOutBack(0, 1, 0.5f);
  const Vector2 anchored = ui.GetComponent<Engine::UI::RectTransform>()->AnchoredPosition();
  EXPECT_NEAR(anchored.x, 100 * f, 1e-3f) << "overshoot passes unclamped";
  EXPECT_NEAR(anchored.y, 50 * f, 1e-3f);
  EXPECT_FLOAT_EQ(ui.GetTransform().LocalPosition().z, 7.0f) << "the depth stays";

  auto& parent = h->CreateObject("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  auto& plain = h->CreateObject("Plain", &parent.GetTransform());
  // The parent sits at x = 10, so local and world readings of one target differ: local {1, 2, 3}
  // is world {11, 2, 3}. A zero duration applies the end inside Begin, so no step is needed.
  TweenPosition::Begin(plain, 0.0f, {1, 2, 3});
  EXPECT_EQ(plain.GetTransform().LocalPosition(), Vector3(1, 2, 3));
  // The last argument selects world space; the child's local x has to become 1 - 10 = -9.
  TweenPosition::Begin(plain, 0.0f, {1, 2, 3}, true);
  EXPECT_EQ(plain.GetTransform().Position(), Vector3(1, 2, 3));
}

TEST_F(TweensTest, AlphaDisablesAndReEnablesTheGraphic) {
  auto& o = Ui();
  auto& image = o.AddComponent<Engine::UI::Image>();
  image.SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
  auto& t = TweenAlpha::Begin(o, 1.0f, 0.0f);
  t.Sample(1.0f, true);
  EXPECT_FALSE(image.Enabled());
  EXPECT_EQ(image.GetColor(), Color(0.2f, 0.4f, 0.6f, 0.0f)) << "only the alpha changes";
  t.Sample(0.5f, false);
  EXPECT_TRUE(image.Enabled());
  EXPECT_FLOAT_EQ(image.Alpha(), 0.5f);
  // easeInBack dips below 0 early on, which on the way from 1 to 0 would push the alpha above 1.
  t.easeType = EaseType::easeInBack;
  t.Sample(0.25f, false);
  EXPECT_FLOAT_EQ(image.Alpha(), 1.0f) << "clamped: no overshoot";
  auto& none = h->CreateObject("Empty").AddComponent<TweenAlpha>();
  EXPECT_EQ(none.value(), 0.0f);
}

TEST_F(TweensTest, ColorSwitchesTheLight) {
  auto& o = h->CreateObject("Lamp");
  auto& light = o.AddComponent<Engine::Light>();
  // The end color is dark but not black: 0.004 + 0.003 + 0.002 = 0.009, just under the limit. The
  // light therefore has to go off by the sum, not at exact black.
  auto& t = TweenColor::Begin(o, 1.0f, Color(0.004f, 0.003f, 0.002f, 1.0f));
  t.Sample(1.0f, true);
  EXPECT_FALSE(light.Enabled()) << "r + g + b <= 0.01";
  t.Sample(0.0f, false);
  EXPECT_TRUE(light.Enabled());
  EXPECT_EQ(t.value(), Color::White());
}

TEST_F(TweensTest, SliderCarry) {
  auto& o = h->CreateObject("NoSlider");
  auto& t = TweenSlider::Begin(o, 1.0f, 0.0f, 0.0f, 1.0f);
  // Even with no slider to write to, the tween keeps the computed number, so value() still gives
  // 0.5 afterwards.
  t.Sample(0.5f, false);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Slider null"));
  EXPECT_FLOAT_EQ(t.value(), 0.5f);
}

TEST_F(TweensTest, TransformFollowsTheTargetAndParents) {
  auto& target = h->CreateObject("Target");
  target.GetTransform().SetPosition({10, 0, 0});
  target.GetTransform().SetLocalScale({3, 3, 3});
  auto& mover = h->CreateObject("Mover");
  mover.GetTransform().SetPosition({2, 0, 0});
  // No start transform is passed, so the mover sets out from its own position at x = 2.
  auto& t = TweenTransform::Begin(mover, 0.5f, &target.GetTransform());
  t.parentWhenFinished = true;
  h.StepSeconds(0.25f);
  EXPECT_GT(mover.GetTransform().Position().x, 2.0f);
  EXPECT_LT(mover.GetTransform().Position().x, 10.0f);
  // The total is now 0.75 s, past the 0.5 s duration, so the tween finishes and the parent
  // changes. The change must keep the world position at the target's x of 10.
  h.StepSeconds(0.5f);
  EXPECT_NEAR(mover.GetTransform().Position().x, 10.0f, 1e-4f);
  EXPECT_EQ(mover.GetTransform().Parent(), &target.GetTransform());
  // A destroyed target counts as none.
  h->DestroyImmediate(target);
  t.Sample(0.5f, true);
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 0u);
}

TEST_F(TweensTest, VolumeBeginJumpsToTheNewVolume) {
  auto& o = h->CreateObject("Music");
  auto& source = o.AddComponent<Engine::AudioSource>();
  // With a duration of zero the new volume is already set when Begin returns, so nothing is
  // stepped before the checks.
  TweenVolume::Begin(o, 0.0f, 0.005f);
  EXPECT_FLOAT_EQ(source.Volume(), 0.005f);
  EXPECT_FALSE(source.Enabled()) << "0.01 or less switches the source off";
  auto& silent = h->CreateObject("Silent").AddComponent<TweenVolume>();
  EXPECT_EQ(silent.value(), 0.0f);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "TweenVolume needs an AudioSource to work with"));
  EXPECT_FALSE(silent.Enabled());
}

TEST_F(TweensTest, TemplatesNameTweensAndFinishEntries) {
  // Registration comes first, because AddComponent below finds TweenScale by its name.
  UI::RegisterTweenTypes();
  auto& o = Ui();
  auto* comp = Engine::Reflection::AddComponent(o, "TweenScale");
  ASSERT_NE(comp, nullptr);
  auto inst = Engine::Reflection::Instance::Of(*comp);
  EXPECT_TRUE(Engine::Reflection::SetMember(inst, "style", Engine::Variant("PingPong")));
  EXPECT_TRUE(Engine::Reflection::SetMember(inst, "easeType", Engine::Variant("easeOutBack")));
  EXPECT_TRUE(Engine::Reflection::SetMember(inst, "to", Engine::Variant(Vector3(2, 2, 2))));
  auto& t = static_cast<TweenScale&>(*comp);
  EXPECT_EQ(t.style, UITweener::Style::PingPong);
  EXPECT_EQ(t.easeType, EaseType::easeOutBack);
  // The curve: keys and wrap modes from data; Linear keeps going past the last key.
  auto key = [](float time, float value) {
    // Both tangents are 2, the slope of the straight line from (0, 0) to (1, 2), so the curve
    // between the keys is that line.
    return Engine::Variant(Engine::VariantMap{{"time", Engine::Variant(time)},
                                              {"value", Engine::Variant(value)},
                                              {"inTangent", Engine::Variant(2.0f)},
                                              {"outTangent", Engine::Variant(2.0f)}});
  };
  Engine::VariantMap curve{{"keys", Engine::Variant(Engine::VariantList{key(0.0f, 0.0f), key(1.0f, 2.0f)})},
                           {"preWrapMode", Engine::Variant("Linear")},
                           {"postWrapMode", Engine::Variant("Linear")}};
  EXPECT_TRUE(Engine::Reflection::SetMember(inst, "animationCurve", Engine::Variant(curve)));
  ASSERT_TRUE(t.animationCurve.has_value());
  EXPECT_EQ(t.animationCurve->Length(), 2);
  // Half a unit past the last key the line goes on with slope 2: 2 + 0.5 * 2 = 3. A clamped curve
  // would stay at 2.
  EXPECT_NEAR(t.animationCurve->Evaluate(1.5f), 3.0f, 1e-5f);
  EXPECT_TRUE(Engine::Reflection::SetMember(inst, "animationCurve", Engine::Variant()));
  EXPECT_FALSE(t.animationCurve.has_value()) << "null in data means no curve";
  // A finish entry naming a registered method of another tweener.
  Engine::VariantMap entry{{"mTarget", Engine::Variant(Engine::Ref<Engine::Component>(comp))},
                           {"mMethodName", Engine::Variant("PlayReverse")},
                           {"oneShot", Engine::Variant(true)}};
  // The list belongs to this TweenAlpha while the entry points at the TweenScale, so the method
  // has to be found on the entry's own target.
  auto& other = o.AddComponent<TweenAlpha>();
  EXPECT_TRUE(Engine::Reflection::SetMember(Engine::Reflection::Instance::Of(other), "onFinished",
                                            Engine::Variant(Engine::VariantList{Engine::Variant(entry)})));
  ASSERT_EQ(other.onFinished.size(), 1u);
  EXPECT_EQ(other.onFinished[0]->methodName(), "PlayReverse");
  EXPECT_TRUE(other.onFinished[0]->oneShot);
  EXPECT_TRUE(other.onFinished[0]->Execute());
  EXPECT_EQ(t.direction(), UITweener::Direction::Reverse);
}

} // namespace
