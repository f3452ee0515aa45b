/*
 * Runs the localization components on scene objects with fake text and image widgets, and checks
 * what the components put into them. Most tests follow one order: set the language, files or
 * hooks, create an inactive object, add the widget and the component, fill the fields, then
 * activate the object, which makes the component do its work. The widgets record the assigned
 * text, font or sprite and count notifications, so the result can be read straight from them. The
 * font and sprite hooks are static and shared by all tests, so the fixture clears them after each
 * one. PathUtil is tested at the end from a plain table without a scene.
 */
#include <gtest/gtest.h>

#include "library/localization/font_components.h"
#include "library/localization/image_sprite_reassign.h"
#include "library/localization/localized_util.h"
#include "library/localization/path_util.h"
#include "library/localization/show_by_lang.h"
#include "library/localization/text_helper.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/assets/text_asset.h"
#include "tests/library/localization/localization_fixture.h"

namespace {

using LocalizationTest::LocalizationFixture;
using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::Localization;
using VelPlugin::Localization::ShowByLang;
using VelPlugin::UI::ImageSpriteReassign;
using VelPlugin::UI::TextFontFix;
using VelPlugin::UI::TextFontReassign;
using VelPlugin::Update::Asset;

// Stand-ins for the toolkit's widgets.
class FakeText : public Engine::Component, public VelPlugin::UI::ILocalizedText {
public:
  std::string text;
  Asset font;
  // Counts the calls, so a test can tell one notification from none or from a repeated one.
  int textureChanges = 0;
  std::string GetText() const override { return text; }
  void SetText(std::string value) override { text = std::move(value); }
  Asset GetFont() const override { return font; }
  void SetFont(Asset value) override { font = std::move(value); }
  void FontTextureChanged() override { ++textureChanges; }
};

class FakeImage : public Engine::Component, public VelPlugin::UI::ILocalizedImage {
public:
  Asset sprite;
  // Counts resize requests; the fake has no size of its own to change.
  int nativeSizes = 0;
  Asset GetSprite() const override { return sprite; }
  void SetSprite(Asset value) override { sprite = std::move(value); }
  void SetNativeSize() override { ++nativeSizes; }
};

using ResourcesTest::TextOf;

class ComponentsTest : public LocalizationFixture {
protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    // Makes the component types known by name. The template test needs this, because its JSON
    // refers to "ShowByLang" as a string.
    VelPlugin::Localization::RegisterTypes();
  }
  void TearDown() override {
    // The hooks are static and outlive a test, while the lambdas put into them capture that test's
    // locals by reference. Left in place, they would be called in a later test with dangling
    // references.
    TextFontReassign::onFontReq = nullptr;
    ImageSpriteReassign::getAtlasSprite = nullptr;
    LocalizationFixture::TearDown();
  }
  // An inactive object, so that fields can be set before its components wake.
  Engine::SceneObject& Dormant(const char* name, Engine::Transform* parent = nullptr) {
    Engine::SceneObject& object = World().CreateObject(name, parent);
    object.SetActive(false);
    return object;
  }
};

// ------------------------------------------------------------------ ShowByLang

struct ShowCase {
  // listed says whether the current language is in the component's list. The expected state is
  // active exactly when show equals listed, so a component that hides for en leaves its targets
  // visible under zh.
  const char* name;
  bool show;
  bool listed;
  bool expectActive;
};

class ShowByLangTest : public ComponentsTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(ShowByLangTest, TargetsFollowTheLanguageOnce) {
  Localization::SetLanguage(LanguageEnum::zh);
  Engine::SceneObject& holder = Dormant("Holder");
  Engine::SceneObject& a = World().CreateObject("A");
  Engine::SceneObject& b = World().CreateObject("B");
  // One target starts active and the other inactive, so each case has to change one of them and
  // leave the other in its state. A component that could only hide, or only show, would fail.
  b.SetActive(false);
  auto& component = holder.AddComponent<ShowByLang>();
  component.show = GetParam().show;
  component.langs =
      GetParam().listed ? std::vector{LanguageEnum::en, LanguageEnum::zh} : std::vector{LanguageEnum::en};
  component.Targets = {Engine::Ref<Engine::SceneObject>(a), Engine::Ref<Engine::SceneObject>(b)};
  // Waking the holder applies the rule, so the language, the list and the targets must all be set
  // by now.
  holder.SetActive(true);
  EXPECT_EQ(a.ActiveSelf(), GetParam().expectActive);
  EXPECT_EQ(b.ActiveSelf(), GetParam().expectActive);
  EXPECT_TRUE(holder.ActiveSelf()); // targets given: its own object is left alone

  // Where the list holds en alone, applying the rule again would now flip the targets, so the next
  // check fails if the component follows later changes.
  Localization::SetLanguage(LanguageEnum::en); // later changes move nothing
  EXPECT_EQ(a.ActiveSelf(), GetParam().expectActive);
}

TEST_P(ShowByLangTest, WithoutTargetsItsOwnObject) {
  Localization::SetLanguage(LanguageEnum::zh);
  Engine::SceneObject& holder = Dormant("Holder");
  auto& component = holder.AddComponent<ShowByLang>();
  component.show = GetParam().show;
  // An empty list counts as not listed: with show true the object turns itself off, and with show
  // false it stays on.
  component.langs = GetParam().listed ? std::vector{LanguageEnum::zh} : std::vector<LanguageEnum>{};
  holder.SetActive(true);
  EXPECT_EQ(holder.ActiveSelf(), GetParam().expectActive);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowByLangTest,
                         testing::Values(ShowCase{"ShowListed", true, true, true},
                                         ShowCase{"ShowNotListed", true, false, false},
                                         ShowCase{"HideListed", false, true, false},
                                         ShowCase{"HideNotListed", false, false, true}),
                         [](const testing::TestParamInfo<ShowCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ComponentsTest, ShowByLangFromATemplate) {
  Localization::SetLanguage(LanguageEnum::en);
  std::string error;
  // The component sits on Board and points to its child through {"ref": 2}, which matches the
  // child's "id". Languages are given by their enum names. The current language en isn't in the
  // list and show is true, so the child must be inactive after Instantiate while Board stays
  // active.
  auto source = Engine::ObjectTemplate::Parse(R"({"objects": [{"name": "Board", "components": [
      {"type": "ShowByLang", "fields": {"langs": ["zh", "zht"], "show": true, "Targets": [{"ref": 2}]}}],
      "children": [{"id": 2, "name": "ChineseOnly"}]}]})",
                                              "", &error);
  ASSERT_TRUE(source) << error;
  Engine::SceneObject* board = Engine::Instantiate(World(), *source);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->GetTransform().ChildCount(), 1);
  EXPECT_FALSE(board->GetTransform().GetChild(0)->GetObject().ActiveSelf());
  EXPECT_TRUE(board->ActiveSelf());
}

// ------------------------------------------------------------------ TextHelper

TEST_F(ComponentsTest, TextHelperLocalisesItsText) {
  // The marker $$$ in a translation stands for a line break and reaches the widget as carriage
  // return plus line feed.
  LocalizedDict::Ins().Dict["TITLE"] = "标题$$$副标题";
  Engine::SceneObject& object = Dormant("Title");
  auto& text = object.AddComponent<FakeText>();
  text.text = "Title";
  auto& helper = object.AddComponent<VelLocalization::TextHelper>();
  helper.Key = "TITLE";
  // Kept apart from the translation: DebugRecover below brings back this string, not the text
  // found under Key.
  helper.OriginStringValue = "Title";
  object.SetActive(true);
  EXPECT_EQ(text.text, "标题\r\n副标题");

  // Gives the widget a font first, so that the check after DebugClean shows the font being removed
  // as well as the text.
  text.font = Asset(std::make_shared<Engine::TextAsset>("font", ""));
  helper.DebugClean();
  EXPECT_EQ(text.text, "");
  EXPECT_FALSE(text.font);
  helper.DebugRecover();
  EXPECT_EQ(text.text, "Title");
  text.text = "changed";
  helper.DebugRecover(); // only into an empty text
  EXPECT_EQ(text.text, "changed");
}

TEST_F(ComponentsTest, TextHelperWithoutKeyOrTextDoesNothing) {
  Engine::SceneObject& object = Dormant("Title");
  auto& text = object.AddComponent<FakeText>();
  text.text = "as authored";
  // Key isn't set here, so the authored text must survive the activation instead of being replaced
  // by an empty or missing translation.
  object.AddComponent<VelLocalization::TextHelper>();
  object.SetActive(true);
  EXPECT_EQ(text.text, "as authored");

  Engine::SceneObject& bare = Dormant("Bare");
  bare.AddComponent<VelLocalization::TextHelper>().Key = "TITLE";
  bare.SetActive(true); // no text widget: nothing to do, nothing logged
  EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
}

// ------------------------------------------------------------------ fonts

TEST_F(ComponentsTest, FontFromTheLanguageFolder) {
  // Both files exist, so the test shows which one is preferred. The component's path has neither
  // the language folder nor the extension: under zht, "Fonts/Main" resolves to zht/Fonts/Main.
  WriteBuiltIn("Fonts/Main.txt", "plain font");
  WriteBuiltIn("zht/Fonts/Main.txt", "traditional font");
  Localization::SetLanguage(LanguageEnum::zht);
  Engine::SceneObject& object = Dormant("Label");
  auto& text = object.AddComponent<FakeText>();
  object.AddComponent<TextFontReassign>().fontPath = "Fonts/Main";
  object.SetActive(true);
  EXPECT_EQ(TextOf(text.font), "traditional font");
}

TEST_F(ComponentsTest, FontHookWinsOverTheResources) {
  Asset hooked(std::make_shared<Engine::TextAsset>("hooked", "hooked font"));
  std::string asked;
  // The hook gets the path just as the field holds it, with no language folder in front, and its
  // result goes to the widget as is. No font file is written in this test, so the font can't come
  // from the resources.
  TextFontReassign::onFontReq = [&](const std::string& path) {
    asked = path;
    return hooked;
  };
  Engine::SceneObject& object = Dormant("Label");
  auto& text = object.AddComponent<FakeText>();
  object.AddComponent<TextFontReassign>().fontPath = "Fonts/Main";
  object.SetActive(true);
  EXPECT_EQ(asked, "Fonts/Main");
  EXPECT_EQ(text.font, hooked);
}

TEST_F(ComponentsTest, RebuiltFontReachesTheActiveTextsThatUseIt) {
  Asset fontA(std::make_shared<Engine::TextAsset>("A", "a"));
  Asset fontB(std::make_shared<Engine::TextAsset>("B", "b"));
  TextFontReassign::onFontReq = [&](const std::string& path) { return path == "A" ? fontA : fontB; };

  Engine::SceneObject& root = World().CreateObject("Canvas");
  // Builds a label that gets its font through the hook when it wakes. fontPath has to be set
  // before SetActive(true), or the hook would be asked for the wrong path.
  auto addLabel = [&](const char* name, const char* fontPath, Engine::Transform* parent) -> FakeText& {
    Engine::SceneObject& label = Dormant(name, parent);
    auto& text = label.AddComponent<FakeText>();
    label.AddComponent<TextFontReassign>().fontPath = fontPath;
    label.SetActive(true);
    return text;
  };
  FakeText& usesA = addLabel("UsesA", "A", &root.GetTransform());
  FakeText& usesB = addLabel("UsesB", "B", &root.GetTransform());
  FakeText& hidden = addLabel("Hidden", "A", &root.GetTransform());
  // Turned off after it has received font A, so its count stays at zero because it is inactive and
  // not because it lacks the font.
  hidden.GetObject().SetActive(false);
  // Active and using font A, but without a parent. Its zero count shows that TextFontFix serves
  // just the texts below its own object.
  FakeText& outside = addLabel("Outside", "A", nullptr);
  root.AddComponent<TextFontFix>();

  VelPlugin::UI::FontTextureRebuilt::Raise(fontA);
  EXPECT_EQ(usesA.textureChanges, 1);
  EXPECT_EQ(usesB.textureChanges, 0);
  EXPECT_EQ(hidden.textureChanges, 0);
  EXPECT_EQ(outside.textureChanges, 0);

  // The other three labels hang below root, so their references aren't used after this point;
  // outside has no parent and can still be read.
  World().DestroyImmediate(root);
  VelPlugin::UI::FontTextureRebuilt::Raise(fontA); // unsubscribed with its object
  EXPECT_EQ(outside.textureChanges, 0);
}

// ------------------------------------------------------------------ sprites

TEST_F(ComponentsTest, SpriteByNameLanguageFirst) {
  WriteBuiltIn("UI/Logo.txt", "plain logo");
  WriteBuiltIn("zh/UI/Logo.txt", "chinese logo");
  Localization::SetLanguage(LanguageEnum::zh);
  Engine::SceneObject& object = Dormant("Logo");
  auto& image = object.AddComponent<FakeImage>();
  auto& reassign = object.AddComponent<ImageSpriteReassign>();
  reassign.spriteName = "UI/Logo";
  // Makes the component ask for the native size once the sprite is set, which the count of 1 below
  // confirms.
  reassign.autoResize = true;
  object.SetActive(true);
  EXPECT_EQ(TextOf(image.sprite), "chinese logo");
  EXPECT_EQ(image.nativeSizes, 1);
}

TEST_F(ComponentsTest, SpriteFromAnAtlas) {
  WriteBuiltIn("UI/Atlas.txt", "atlas");
  Asset star(std::make_shared<Engine::TextAsset>("star", "star"));
  // The component loads the atlas from atlasPath and leaves the search inside it to this hook.
  // Checking both the content and the name means star comes back only if the right atlas and the
  // right sprite name were passed on.
  ImageSpriteReassign::getAtlasSprite = [&](const Asset& atlas, std::string_view name) {
    return TextOf(atlas) == "atlas" && name == "Star" ? star : Asset();
  };
  auto make = [&](const char* atlasPath) -> FakeImage& {
    Engine::SceneObject& object = Dormant("Icon");
    auto& image = object.AddComponent<FakeImage>();
    // An old sprite is in place beforehand, so the missing atlas case can show that a failed
    // lookup clears the image instead of leaving the previous picture. No resize is requested then
    // either.
    image.sprite = Asset(std::make_shared<Engine::TextAsset>("old", "old"));
    auto& reassign = object.AddComponent<ImageSpriteReassign>();
    reassign.atlasPath = atlasPath;
    reassign.spriteName = "Star";
    object.SetActive(true);
    return image;
  };
  EXPECT_EQ(make("UI/Atlas").sprite, star);
  FakeImage& noAtlas = make("UI/Missing");
  EXPECT_FALSE(noAtlas.sprite);
  EXPECT_EQ(noAtlas.nativeSizes, 0);
}

// ------------------------------------------------------------------ PathUtil

struct PathCase {
  // expected is empty when the path has no part ending in "Resources/", which is how
  // GetResourcePath reports that nothing was found.
  const char* path;
  bool withExt;
  const char* expected;
};

class PathUtilTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathUtilTest, ResourcePath) {
  EXPECT_EQ(VelPlugin::UI::PathUtil::GetResourcePath(GetParam().path, GetParam().withExt),
            GetParam().expected);
}

// The result is what follows the last "Resources/", after backslashes have become slashes. The
// folder's name just has to end that way, so GameResources counts but ResourcesX doesn't. Without
// withExt the last extension alone is cut, so Car.template.json gives Car.template, and a dot in a
// folder name, as in dir.d/file, is left alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathUtilTest,
    testing::Values(PathCase{"Assets/Resources/UI/Atlas.png", false, "UI/Atlas"},
                    PathCase{"Assets/Resources/UI/Atlas.png", true, "UI/Atlas.png"},
                    PathCase{"Assets/GameResources/Car.template.json", false, "Car.template"},
                    PathCase{"Assets\\Resources\\UI\\Atlas.png", false, "UI/Atlas"},
                    PathCase{"A/Resources/B/Resources/c.txt", false, "c"},
                    PathCase{"/Resources/x.txt", false, "x"}, PathCase{"Resources/x.txt", false, "x"},
                    PathCase{"Resources/dir.d/file", false, "dir.d/file"},
                    PathCase{"Assets/UI/Atlas.png", false, ""}, PathCase{"Atlas.png", false, ""},
                    PathCase{"", false, ""}, PathCase{"Assets/ResourcesX/a.txt", false, ""}));

} // namespace
