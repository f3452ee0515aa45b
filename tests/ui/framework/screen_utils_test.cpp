// Grey-out, the atlas asset (and the shared "UI" atlas), get-or-add and the transform helpers.
#include "tests/ui/framework/framework_fixture.h"
#include "ui/framework/atlas.h"
#include "ui/framework/object_extension.h"
#include "ui/framework/transform_extensions.h"
#include "ui/framework/ui_grey.h"

#include "library/resources/uresources.h"
#include "platform/storage/storage.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

#include <cmath>

using namespace VelUI;
using Engine::LogLevel;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::UI::Image;

namespace {

// Stands in for a button kind: what greying a button needs is its "interactable" member.
class FakeButton : public Engine::Component {
public:
  // Starts as true, so the false read back after SetBtnDisableGrey can only come from that call.
  bool interactable = true;
  // Lists interactable as a described public member. The name here has to match the field, so a
  // rename must change both.
  BOOST_DESCRIBE_CLASS(FakeButton, (Engine::Component), (interactable), (), ())
};
PARKLINE_REFLECT_DECLARE(FakeButton);
PARKLINE_REGISTER_COMPONENT(FakeButton, "FakeButton", Engine::Component) {}

class ScreenUtilsTest : public VelUI::Testing::FrameworkTest {
public:
  // Init runs before each test because the grey material is static state of UIGrey, shared by all
  // tests in the process.
  ScreenUtilsTest() {
    Engine::Reflection::Register<FakeButton>();
    UIGrey::Init();
  }
  // Puts the shared grey material back after a test that called InitWith(nullptr). This body runs
  // before the base fixture's destructor, so the world and the log still exist while it works.
  ~ScreenUtilsTest() override { UIGrey::Init(); }
  // Without a parent the object is created at the top of the world.
  SceneObject& Obj(const std::string& name, SceneObject* parent = nullptr) {
    return W().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }
};

// Walks one image through grey, custom and default. The third argument is the material to use when
// grey is switched off. Left out, the image returns to having no material of its own.
TEST_F(ScreenUtilsTest, GreyMaterialOnAndOff) {
  ASSERT_TRUE(UIGrey::UI_Default_Grey_Mat);
  EXPECT_EQ(UIGrey::UI_Default_Grey_Mat->GetShader()->Name(), "UI/Default-Grey");
  Image& image = Obj("Img").AddComponent<Image>();
  EXPECT_FALSE(UIGrey::IsGrey(image));
  UIGrey::SetGreyMaterail(image, true);
  EXPECT_TRUE(UIGrey::IsGrey(image));
  auto custom = std::make_shared<Engine::Material>(std::string_view("UI/Default"));
  UIGrey::SetGreyMaterail(image, false, custom);
  EXPECT_EQ(image.GetMaterial(), custom);
  // Greying again replaces the custom material, and the next call names none. The image then ends
  // on the default, so nothing remembers the custom one.
  UIGrey::SetGreyMaterail(image, true);
  UIGrey::SetGreyMaterail(image, false);
  EXPECT_FALSE(UIGrey::IsGrey(image));
  EXPECT_FALSE(image.HasOwnMaterial()); // back to the default
}

// InitWith(nullptr) logs the error and leaves the shared material empty. A later request for grey
// must then leave the image untouched, not give it an empty material.
TEST_F(ScreenUtilsTest, WithoutTheShaderGreyingStaysOff) {
  UIGrey::InitWith(nullptr);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "没有找到UI/Default-Grey，你是否移除了它?"));
  EXPECT_FALSE(UIGrey::UI_Default_Grey_Mat);
  Image& image = Obj("Img").AddComponent<Image>();
  UIGrey::SetGreyMaterail(image, true);
  EXPECT_FALSE(UIGrey::IsGrey(image));
  EXPECT_FALSE(image.HasOwnMaterial());
}

TEST_F(ScreenUtilsTest, DisablingAButtonGreysEveryActiveImageUnderIt) {
  SceneObject& root = Obj("Btn");
  auto& button = root.AddComponent<FakeButton>();
  Image& own = root.AddComponent<Image>();
  Image& icon = Obj("Icon", &root).AddComponent<Image>();
  SceneObject& hidden = Obj("Hidden", &root);
  Image& hiddenImage = hidden.AddComponent<Image>();
  // Made inactive before the button is disabled, so the walk over the children passes this image
  // by although it hangs under the same root.
  hidden.SetActive(false);
  auto custom = std::make_shared<Engine::Material>(std::string_view("UI/Default"));
  // A material set beforehand shows what re-enabling does: the icon loses both the grey and this
  // one.
  icon.SetMaterial(custom);

  UIGrey::SetBtnDisableGrey(button, false, Engine::Color(1, 0, 0, 1));
  EXPECT_FALSE(button.interactable);
  EXPECT_TRUE(UIGrey::IsGrey(own));
  EXPECT_TRUE(UIGrey::IsGrey(icon));
  EXPECT_FALSE(UIGrey::IsGrey(hiddenImage));

  UIGrey::SetBtnDisableGrey(button, true);
  EXPECT_TRUE(button.interactable);
  EXPECT_FALSE(UIGrey::IsGrey(own));
  EXPECT_FALSE(icon.HasOwnMaterial()); // the default material, not the one it had before
}

// Cuts an 8 by 8 sprite at the given x. On the 32 by 8 texture below, x = 0, 8 and 16 give three
// neighbouring sprites that do not overlap.
std::shared_ptr<Engine::Sprite> MakeSprite(const std::shared_ptr<Engine::Texture2D>& t, float x) {
  return Engine::Sprite::Create(t, Engine::Rect(x, 0, 8, 8), {0.5f, 0.5f}, 100.0f, {});
}

TEST_F(ScreenUtilsTest, AtlasLookup) {
  auto texture = std::make_shared<Engine::Texture2D>(32, 8);
  const auto s0 = MakeSprite(texture, 0), s1 = MakeSprite(texture, 8), s2 = MakeSprite(texture, 16);
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::shared_ptr<Engine::Sprite>>> expect;
    // Null means that the log is not checked for this case, not that it must be empty.
    const char* error;
  };
  // Sprites and names pair up by index. In the first case "a" stands at 0 and 2, so it finds s0,
  // and s2 cannot be reached by name. In the third, one name for three sprites leaves indexes 1
  // and 2 without a name.
  const Case cases[] = {
      {"a repeated name keeps its first sprite",
       {s0, s1, s2},
       {"a", "b", "a"},
       {{"a", s0}, {"b", s1}},
       nullptr},
      {"a missing sprite is logged and not found",
       {s0, nullptr},
       {"a", "gone"},
       {{"a", s0}, {"gone", nullptr}},
       "null sprite for gone"},
      {"fewer names than sprites stops at the names",
       {s0, s1, s2},
       {"a"},
       {{"a", s0}},
       "3 sprites but 1 names"},
      {"no sprites: nothing is found", {}, {"a"}, {{"a", nullptr}}, nullptr},
      {"names are exact", {s0}, {"Icon"}, {{"icon", nullptr}, {"Icon", s0}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so an error from an earlier one cannot satisfy the check below.
    h.Log().Clear();
    Atlas atlas;
    atlas.Sprites = c.sprites;
    atlas.SpriteNames = c.names;
    // The lookups come before the log check, so an error counts whether it is written while the
    // names are gathered or during a lookup.
    for (const auto& [name, sprite] : c.expect) EXPECT_EQ(atlas.GetSprite(name), sprite) << name;
    if (c.error) {
      EXPECT_TRUE(h.Log().Contains(LogLevel::Error, c.error));
    }
  }
}

TEST_F(ScreenUtilsTest, SharedUiAtlasHoldsTheSpritesTheScreensName) {
  Engine::Storage::SetAssetsRoot(Engine::Testing::ProjectAssets().string()); // restored by the fixture
  auto atlas = VelPlugin::Update::UResources::Load<Atlas>("UI");
  ASSERT_TRUE(atlas);
  std::vector<std::string> names{"Icon_Main_13", "Icon_Coin", "Icon_Key"};
  // Adds 36 names, and the loop after it 5, to the three above: 44 sprites that must be found.
  for (int i = 1; i <= 12; ++i) {
    names.push_back("Icon_Park" + std::to_string(i));
    names.push_back("Car" + std::to_string(i));
    names.push_back("Park" + std::to_string(i));
  }
  for (int i = 1; i <= 5; ++i) names.push_back("Skin" + std::to_string(i));
  for (const std::string& name : names) {
    auto sprite = atlas->GetSprite(name);
    // Stops the test on a missing sprite, because the next line dereferences it.
    ASSERT_TRUE(sprite) << name;
    EXPECT_EQ(sprite->GetTexture(), atlas->Sprites.front()->GetTexture()) << "one texture";
  }
  EXPECT_EQ(atlas->Sprites.size(), atlas->SpriteNames.size());
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 0u);
}

// No Step comes between Destroy and the next call, so the lookup meets a component that is already
// marked for destruction and has to add a new one.
TEST_F(ScreenUtilsTest, GetOrAddComponentSkipsADestroyedOne) {
  SceneObject& o = Obj("O");
  Image& first = ObjectExtension::GetOrAddComponent<Image>(o);
  EXPECT_EQ(&ObjectExtension::GetOrAddComponent<Image>(o), &first);
  EXPECT_EQ(o.ComponentCount(), 1);
  W().Destroy(first);
  Image& second = ObjectExtension::GetOrAddComponent<Image>(o);
  EXPECT_NE(&second, &first);
}

// Compares each axis on its own with a tolerance of 0.001, which leaves room for float rounding in
// values read back from a transform.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// Each step builds on the values left by the one before, so the order matters. The parent sits at
// x = 10, so world x = 20 becomes local x = 10.
TEST_F(ScreenUtilsTest, AxisSettersKeepTheOtherAxes) {
  using T = TransformExtensionMethods;
  SceneObject& parent = Obj("P");
  parent.GetTransform().SetPosition({10, 0, 0});
  Engine::Transform& t = Obj("C", &parent).GetTransform();
  t.SetLocalPosition({1, 2, 3});
  T::SetPositionX(t, 20);
  ExpectNear(t.Position(), {20, 2, 3});
  T::SetLocalPositionY(t, 5);
  ExpectNear(t.LocalPosition(), {10, 5, 3});
  T::SetLocalPositionZ(t, -1);
  ExpectNear(t.LocalPosition(), {10, 5, -1});
  t.SetLocalEulerAngles({10, 20, 30});
  T::SetLocalEulerAngleY(t, 45);
  ExpectNear(t.LocalEulerAngles(), {10, 45, 30});
  // The parent is not rotated, so world and local angles agree here, and the 10 and 45 set locally
  // must survive.
  T::SetEulerAngleZ(t, 90);
  ExpectNear(t.EulerAngles(), {10, 45, 90});
  T::SetLocalScaleX(t, 2);
  ExpectNear(t.LocalScale(), {2, 1, 1});
  T::SetUniformLocalScale(t, 3);
  ExpectNear(t.LocalScale(), {3, 3, 3});
  T::ResetLocal(t);
  ExpectNear(t.LocalPosition(), {0, 0, 0});
  ExpectNear(t.LocalScale(), {1, 1, 1});
  ExpectNear(t.LocalEulerAngles(), {0, 0, 0});
}

// The search includes the starting transform itself and skips inactive objects with all that lies
// under them. The plain form needs the whole name, so "Close" finds nothing, while the fuzzy form
// accepts a part of it.
TEST_F(ScreenUtilsTest, FindsInTheActiveSubtree) {
  using T = TransformExtensionMethods;
  SceneObject& root = Obj("Root");
  SceneObject& panel = Obj("Panel", &root);
  Obj("CloseButton", &panel);
  SceneObject& hidden = Obj("Hidden", &root);
  Obj("Deep", &hidden);
  hidden.SetActive(false);
  Engine::Transform& r = root.GetTransform();
  EXPECT_EQ(T::FindInAllChild(r, "Root"), &r);
  EXPECT_EQ(T::FindInAllChild(r, "CloseButton")->GetObject().Name(), "CloseButton");
  EXPECT_EQ(T::FindInAllChild(r, "Close"), nullptr);
  EXPECT_EQ(T::FindInAllChild(r, "Deep"), nullptr);
  EXPECT_EQ(T::FindInAllChildFuzzy(r, "Button")->GetObject().Name(), "CloseButton");
  EXPECT_EQ(T::FindInAllChildFuzzy(r, "ee"), nullptr); // "Deep" is inactive

  EXPECT_EQ(&T::FindOrCreate(r, "Panel/CloseButton"), T::FindInAllChild(r, "CloseButton"));
  // Moves the root off the origin before the child is made. A child left at world zero would then
  // show a local position of -5 on each axis instead of 0.
  r.SetPosition({5, 5, 5});
  Engine::Transform& made = T::FindOrCreate(r, "Badge");
  EXPECT_EQ(made.Parent(), &r);
  ExpectNear(made.LocalPosition(), {0, 0, 0});

  T::DestroyAllChildren(r);
  // The children are counted only after a step, which lets the destruction finish. The inactive
  // child must be gone too.
  h.Step();
  EXPECT_EQ(r.ChildCount(), 0);
}

// The result is one divided by the product of the ancestors' scales, axis by axis. For x that is 1
// / (2 * 1) = 0.5, and for y 1 / (2 * 0.5) = 1.
TEST_F(ScreenUtilsTest, CounteractLocalScale) {
  SceneObject& root = Obj("Root");
  root.GetTransform().SetLocalScale({1, 0.5f, 1});
  SceneObject& parent = Obj("Parent", &root);
  parent.GetTransform().SetLocalScale({2, 2, 1});
  Engine::Transform& t = Obj("T", &parent).GetTransform();
  ExpectNear(TransformExtensionMethods::CounteractLocalScale(t), {0.5f, 1, 1});
  ExpectNear(t.LocalScale(), {0.5f, 1, 1});
  // A zero scale above cannot be cancelled, and the division gives infinity instead of being
  // caught.
  parent.GetTransform().SetLocalScale({0, 1, 1});
  EXPECT_TRUE(std::isinf(TransformExtensionMethods::CounteractLocalScale(t).x));
}

// Without a main camera the call logs an error and returns (0, 0). With one, an object on the
// camera's axis lands in the middle of the 1080 by 1920 screen, at (540, 960), and the rate is
// that position divided by the screen size.
TEST_F(ScreenUtilsTest, ScreenPosition) {
  SceneObject& o = Obj("O");
  EXPECT_EQ(TransformExtensionMethods::ScreenPos(o.GetTransform()), Engine::Vector2(0, 0));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "ScreenPos: no main camera"));

  SceneObject& cam = Obj("Camera");
  cam.SetTag(Engine::Camera::MainCameraTag);
  auto& camera = cam.AddComponent<Engine::Camera>();
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(5);
  cam.GetTransform().SetPosition({0, 0, -10});
  o.GetTransform().SetPosition({0, 0, 0});
  const Engine::Vector2 centre = TransformExtensionMethods::ScreenPos(o.GetTransform());
  EXPECT_NEAR(centre.x, 540, 0.5f);
  EXPECT_NEAR(centre.y, 960, 0.5f);
  const Engine::Vector2 rate = TransformExtensionMethods::ScreenPosRate(o.GetTransform());
  EXPECT_NEAR(rate.x, 0.5f, 1e-3f);
  EXPECT_NEAR(rate.y, 0.5f, 1e-3f);
}

} // namespace
