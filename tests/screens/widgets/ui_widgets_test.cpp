// The small widgets: tabs, the setting toggle, ShowByFunc, TweenOnUIShow, the QR dialog, the back
// controls with the one-press-one-close rule, the client hooks and the test pages.

#include "client/native/native_module.h"
#include "client/services/ads_module.h"
#include "client/services/trpass_login.h"
#include "game/progress/game_module.h"
#include "library/localization/localization.h"
#include "library/localization/localized_dict.h"
#include "platform/input/key_code.h"
#include "platform/reflection/registry.h"
#include "screens/launcher/mod_menu.h"
#include "tests/screens/widgets/screens_fixture.h"
#include "ui/tween/tweens.h"

#include <stdexcept>

// A component whose registered methods ShowByFunc and TabBtnEvent name.
class WidgetProbe : public Engine::Component {
public:
  bool True() { return true; }
  bool False() { return false; }
  int Number() { return 3; }
  // Takes an argument, so ShowByFunc, which looks for a method without any, must report it as not
  // found.
  bool Needs(int n) { return n > 0; }
  bool Throws() { throw std::runtime_error("probe"); }
  void OnTab(bool active, std::string arg) { heard.push_back(arg + (active ? "+" : "-")); }
  std::vector<std::string> heard;
  // The lists are the bases, then the public, protected and private members. Hidden stands in the
  // last one, which is how a private method can still be found by name.
  BOOST_DESCRIBE_CLASS(WidgetProbe, (Engine::Component), (True, False, Number, Needs, Throws, OnTab), (),
                       (Hidden))

private:
  bool Hidden() { return true; }
};
PARKLINE_REFLECT_DECLARE(WidgetProbe);
PARKLINE_REGISTER_COMPONENT(WidgetProbe, "WidgetProbe", Engine::Component) {}

namespace Screens::Testing {
namespace {

class WidgetsTest : public ScreensTest {
public:
  WidgetsTest() {
    // The comma expression registers the probe and then yields true, so the static runs the
    // registration once for all tests of this fixture.
    static const bool registered = (Engine::Reflection::Register<WidgetProbe>(), true);
    (void)registered;
  }
  VelUI::UITemplate Parse(const std::string& text) {
    std::string error;
    auto templ = Engine::ObjectTemplate::Parse(text, "Test/Screen", &error);
    EXPECT_NE(templ, nullptr) << error;
    return templ;
  }
  // A screen with n back controls (each a full-screen image that takes touches).
  VelUI::UITemplate BackScreen(int controls = 1) {
    // Builds the children as JSON text, with a comma before each control but the first. With 0
    // controls the list stays empty, which gives a screen that has no answer to the back key.
    std::string children;
    for (int i = 0; i < controls; ++i)
      children += std::string(i ? "," : "") +
                  R"({"name": "Back", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
                      "anchorMax": [1, 1]}}, {"type": "Image"}, {"type": "MenuBackBtn"}]})";
    return Parse(
        R"({"objects": [{"name": "Screen", "components": [{"type": "RectTransform"}], "children": [)" +
        children + "]}]}");
  }
  // Counts the groups of all pages, covered ones included, so a press that closes something out of
  // sight changes the number too.
  std::size_t Groups() {
    std::size_t n = 0;
    for (const auto& page : Menu().Pages) n += page->Groups.size();
    return n;
  }
  void PressBack() {
    // The key is queued here and seen by the following step. Just one frame is run, so that a test
    // can still ask about the press in the frame it belongs to.
    input->KeyTap(Engine::KeyCode::Escape);
    h.Step(); // pressed in this frame
  }
};

// ---- tabs ----

struct Tabs {
  Engine::SceneObject* tab[3];
  Engine::SceneObject* content[3];
  Engine::SceneObject* on[3];
  Engine::SceneObject* off[3];
  std::vector<std::string> events;
};

TEST_F(WidgetsTest, ATabTurnedOnHidesTheActiveSiblingsContentAndTellsItFirst) {
  Tabs t;
  Engine::SceneObject& bar = W().CreateObject("Bar");
  for (int i = 0; i < 3; ++i) {
    t.content[i] = &W().CreateObject("Content" + std::to_string(i));
    t.on[i] = &W().CreateObject("On" + std::to_string(i));
    t.off[i] = &W().CreateObject("Off" + std::to_string(i));
    Engine::SceneObject& o = W().CreateObject("Tab" + std::to_string(i), &bar.GetTransform());
    // The object stays inactive while its parts are added and filled in, and is switched on when
    // the nodes, the content and the listener are all in place.
    o.SetActive(false);
    o.AddComponent<Engine::UI::Toggle>();
    auto& tab = o.AddComponent<TabBtn>();
    tab.activeNode = Engine::Ref<Engine::SceneObject>(t.on[i]);
    tab.disactiveNode = Engine::Ref<Engine::SceneObject>(t.off[i]);
    tab.contents = {Engine::Ref<Engine::SceneObject>(t.content[i])};
    tab.customArg = "tab" + std::to_string(i);
    tab.onActiveChange.AddListener(
        [&t](bool active, const std::string& arg) { t.events.push_back(arg + (active ? "+" : "-")); });
    o.SetActive(true);
    t.tab[i] = &o;
  }
  t.tab[2]->SetActive(false); // an inactive sibling is left alone
  auto tab = [&](int i) { return t.tab[i]->GetComponent<TabBtn>(); };

  // Tab 1 is told that it is off although it was never turned on, because its object is active.
  // Tab 2, whose object is inactive, hears nothing. The "off" event comes before the "on" event.
  tab(0)->SetActive(true);
  EXPECT_EQ(t.events, (std::vector<std::string>{"tab1-", "tab0+"}));
  t.events.clear();
  tab(1)->SetActive(false); // false does nothing
  EXPECT_TRUE(t.events.empty());

  // Goes through the Toggle this time, as a tap would, and must have the same effect as calling
  // the tab directly.
  t.tab[1]->GetComponent<Engine::UI::Toggle>()->SetIsOn(true);
  EXPECT_EQ(t.events, (std::vector<std::string>{"tab0-", "tab1+"}));
  EXPECT_FALSE(t.content[0]->ActiveSelf());
  EXPECT_FALSE(t.on[0]->ActiveSelf());
  EXPECT_TRUE(t.off[0]->ActiveSelf());
  EXPECT_TRUE(t.content[1]->ActiveSelf());
  EXPECT_TRUE(t.on[1]->ActiveSelf());
  EXPECT_FALSE(t.off[1]->ActiveSelf());
  EXPECT_TRUE(t.content[2]->ActiveSelf()) << "the inactive tab's content is untouched";
  EXPECT_TRUE(tab(1)->isActived);
  EXPECT_FALSE(tab(0)->isActived);

  t.events.clear();
  // Turning on the tab that is already on must not tell anybody again.
  tab(1)->OnToggleOn(true); // already active
  EXPECT_TRUE(t.events.empty());
}

TEST_F(WidgetsTest, ATabEventFromTemplateDataCallsTheNamedMethod) {
  auto templ = Parse(R"({"objects": [{"id": 1, "name": "Bar", "components": [{"type": "RectTransform"},
      {"type": "WidgetProbe", "id": 2}], "children": [
      {"name": "Tab", "components": [{"type": "RectTransform"}, {"type": "Toggle"}, {"type": "TabBtn",
        "fields": {"customArg": "cars", "onActiveChange": {"calls": [{"target": {"ref": 2}, "method": "OnTab"}]}}}]}]}]})");
  Engine::SceneObject* bar = Engine::Instantiate(templ);
  ASSERT_NE(bar, nullptr);
  // The event's target is given by id 2, the probe on the parent. OnTab gets the live values, true
  // and "cars", and notes them as "cars+". With no sibling tab there is no "off" event.
  Find(*bar, "Tab")->GetComponent<TabBtn>()->SetActive(true);
  EXPECT_EQ(bar->GetComponent<WidgetProbe>()->heard, std::vector<std::string>{"cars+"});
}

TEST_F(WidgetsTest, TheSettingToggleShowsTheNodeOfItsState) {
  Engine::SceneObject& onNode = W().CreateObject("On");
  Engine::SceneObject& offNode = W().CreateObject("Off");
  Engine::SceneObject& o = W().CreateObject("Sound");
  o.SetActive(false);
  auto& toggle = o.AddComponent<Engine::UI::Toggle>();
  auto& setting = o.AddComponent<SettingToggle>();
  setting.onNode = Engine::Ref<Engine::SceneObject>(&onNode);
  setting.offNode = Engine::Ref<Engine::SceneObject>(&offNode);
  o.SetActive(true);
  // Goes there and back, so that each of the two nodes is seen both shown and hidden.
  for (bool on : {true, false, true}) {
    toggle.SetIsOn(on);
    EXPECT_EQ(onNode.ActiveSelf(), on);
    EXPECT_EQ(offNode.ActiveSelf(), !on);
  }
}

// ---- ShowByFunc ----

TEST_F(WidgetsTest, ShowByFuncShowsByTheResultOfTheNamedMethod) {
  struct Case {
    const char* func;
    bool show;
    bool withTargets;
    int expected; // 1 shown, 0 hidden, -1 unchanged (shown as made)
    const char* error;
  };
  // The target is shown when the method's result equals Show, so "False" with Show false gives 1.
  // If the name is empty, cannot be resolved, has the wrong return type or throws, the target
  // stays as it is.
  const Case cases[] = {
      {"True", true, true, 1, nullptr},
      {"True", false, true, 0, nullptr},
      {"False", true, true, 0, nullptr},
      {"False", false, true, 1, nullptr},
      {"False", true, false, 0, nullptr}, // no targets: its own object
      {"Hidden", true, true, 1, nullptr}, // a private method counts
      {"Number", true, true, -1, "ShowByFunc: WidgetProbe.Number should return bool!"},
      {"Missing", true, true, -1, "ShowByFunc: WidgetProbe.Missing not found!"},
      {"Needs", true, true, -1, "ShowByFunc: WidgetProbe.Needs not found!"}, // takes an argument
      {"Throws", false, true, -1, nullptr},
      {"", false, true, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.func) + (c.show ? " show" : " hide"));
    Engine::SceneObject& probe = W().CreateObject("Probe");
    auto& target = probe.AddComponent<WidgetProbe>();
    Engine::SceneObject& shown = W().CreateObject("Target");
    Engine::SceneObject& self = W().CreateObject("ShowByFunc");
    // Kept inactive while the fields are set, because the method is called when the object is
    // switched on.
    self.SetActive(false);
    auto& s = self.AddComponent<ShowByFunc>();
    s.InvokeTarget = Engine::Ref<Engine::Component>(&target);
    s.FuncName = c.func;
    s.Show = c.show;
    if (c.withTargets) s.Targets = {Engine::Ref<Engine::SceneObject>(&shown)};
    shown.SetActive(c.expected == 0); // so that a change shows
    const std::size_t errors = h.Log().Count(Engine::LogLevel::Error);
    self.SetActive(true);
    // Without targets the component shows or hides the object it sits on.
    Engine::SceneObject& watched = c.withTargets ? shown : self;
    if (c.expected >= 0) {
      EXPECT_EQ(watched.ActiveSelf(), c.expected == 1);
    } else {
      // In the rows with -1 the target was hidden beforehand, as expected is not 0 there, so it
      // must still be hidden.
      EXPECT_EQ(watched.ActiveSelf(), c.withTargets ? false : true) << "nothing changes";
    }
    if (c.error) {
      // Exactly one new error is required before the last log line is read, so that line is sure
      // to exist and to come from this row.
      ASSERT_EQ(h.Log().Count(Engine::LogLevel::Error), errors + 1);
      EXPECT_EQ(h.Log().Lines().back().Message, c.error);
    } else if (std::string(c.func) != "Throws") {
      // The throwing row is left out of this count: it fixes that the target stays as it was, not
      // how the exception is logged.
      EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), errors);
    }
  }
}

// ---- TweenOnUIShow ----

TEST_F(WidgetsTest, ShowingAScreenRestartsItsTweens) {
  auto templ = Parse(R"({"objects": [{"name": "Pop", "components": [{"type": "RectTransform"},
      {"type": "TweenScale", "fields": {"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.5}},
      {"type": "TweenOnUIShow"}]}]})");
  // The second round gets the instance that Back(false) kept from the first. Its scale is 1 by
  // then, so a small scale after showing proves a restart.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    auto group = Menu().Overlay({templ});
    ASSERT_NE(group, nullptr);
    Engine::SceneObject& pop = *group->Items[0].Instance;
    // A small limit instead of exactly 0 leaves room for a tween that has already taken its first
    // step.
    EXPECT_LT(pop.GetTransform().LocalScale().x, 0.1f) << "from the start again";
    h.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(pop.GetTransform().LocalScale().x, 1.0f);
    Menu().Back(false); // kept and reused: the tween must start over
  }
}

// ---- the QR dialog ----

TEST_F(WidgetsTest, TheQRDialogShowsTheAddressOverItsDimmerAndLetsTheTextureGo) {
  // Makes the menu stack on which the dialog opens.
  Menu();
  // The text must be in the table before Show, since the dialog reads it while opening. The table
  // is unloaded right afterwards, so the label checked further down must hold its own text.
  LocalizedDict::Ins().Dict["QRCodeDialog_Pos_Tip"] = "请用手机扫描二维码";
  QRCodeDialog::Show("https://parkline.example/u");
  LocalizedDict::Ins().UnLoad();
  ASSERT_EQ(Groups(), 1u);
  const auto& items = Menu().TopPage()->Groups.back()->Items;
  // The dimmer and the dialog are two items of one group, so a single close removes both.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Instance->Name(), "AlphaBg");
  Engine::SceneObject& dialog = *items[1].Instance;
  auto* image = dialog.GetComponent<QRCodeDialog>()->imgQRCode.Get();
  ASSERT_NE(image, nullptr);
  // A weak pointer, so that the test does not keep the texture alive itself and can see whether
  // the closed dialog has let it go.
  std::weak_ptr<Engine::Texture> texture = image->GetTexture();
  auto* qr = dynamic_cast<Engine::Texture2D*>(image->GetTexture().get());
  ASSERT_NE(qr, nullptr);
  // A version 2 code is 25 modules wide, so 500 pixels give 20 for each module, with no white
  // border around the code.
  EXPECT_EQ(qr->Width(), 500); // 26 bytes: version 2 at level L
  // The finder pattern covers modules 0 to 6. The second sample is x = 7 * 20 + 10 = 150, the
  // middle of module 7, which belongs to the white separator.
  const Engine::Color dark = qr->GetPixel(0, 0), light = qr->GetPixel(7 * 20 + 10, 10);
  EXPECT_EQ(dark, Engine::Color(0, 0, 0, 1)) << "a finder pattern's corner, black";
  EXPECT_EQ(light, Engine::Color(1, 1, 1, 1)) << "the separator beside it, white";
  EXPECT_EQ(Find(dialog, "Txt_PosTip")->GetComponent<Engine::UI::Text>()->GetText(), "请用手机扫描二维码");

  h.Step();
  Engine::SceneObject* close = Find(dialog, "Btn_Back");
  ASSERT_NE(close, nullptr);
  Tap(*close);
  EXPECT_EQ(Groups(), 0u);
  h.Step();
  EXPECT_TRUE(texture.expired());
}

// ---- the back key ----

TEST_F(WidgetsTest, OneBackPressClosesOnlyTheTopGroup) {
  Menu().Overlay({BackScreen()});
  Menu().Overlay({BackScreen(), BackScreen(2)}); // three controls in the top group
  h.Step();
  // The three controls of the top group all see this press, but just one may act on it, which
  // takes the groups from 2 to 1.
  PressBack();
  EXPECT_EQ(Groups(), 1u);
  EXPECT_TRUE(Screens::BackPressConsumed()) << "the same answer after the control acted";
  h.Step(2);
  EXPECT_EQ(Groups(), 1u) << "a held key is one press";
  PressBack();
  EXPECT_EQ(Groups(), 0u);
  // With no group left nobody takes the press, and the answer tells the caller that the key is
  // free for other use.
  PressBack();
  EXPECT_FALSE(Screens::BackPressConsumed()) << "nothing left to close";
}

TEST_F(WidgetsTest, OneBackPressDoesNotCloseACoveredPageToo) {
  Menu().Cover({BackScreen()});
  Menu().Cover({BackScreen()});
  h.Step();
  // Closing the top page brings back the one below while the key still counts as pressed. The back
  // control of that page must not act on the same press, or both pages would be gone.
  PressBack();
  ASSERT_EQ(Menu().Pages.size(), 1u);
  EXPECT_TRUE(Menu().TopPage()->Groups.back()->Items[0].Instance->ActiveSelf());
  EXPECT_EQ(Groups(), 1u);
}

TEST_F(WidgetsTest, ABackPressAtAScreenWithoutABackControlIsLeftToTheLauncher) {
  Menu().Cover({BackScreen(0)}); // the HUD has none
  Menu().Overlay({BackScreen()});
  h.Step();
  EXPECT_FALSE(Screens::BackPressConsumed()) << "not pressed";
  // The first press closes the overlay. The second finds just the screen without a control, so it
  // is not consumed and that screen stays open.
  PressBack();
  EXPECT_TRUE(Screens::BackPressConsumed());
  EXPECT_EQ(Groups(), 1u);
  PressBack();
  EXPECT_FALSE(Screens::BackPressConsumed());
  EXPECT_EQ(Groups(), 1u);
}

TEST_F(WidgetsTest, AClickOnABackControlGoesBackKeepingWhenAsked) {
  auto templ = Parse(R"({"objects": [{"name": "Keep", "components": [{"type": "RectTransform",
      "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}, {"type": "Image"},
      {"type": "MenuBackBtn", "fields": {"destroy": false}}]}]})");
  auto group = Menu().Overlay({templ});
  // The reference is taken before the tap, because the group leaves the stack with it. Afterwards
  // it tells whether the object still exists.
  Engine::Ref<Engine::SceneObject> screen = group->Items[0].Instance;
  h.Step();
  Tap(*screen);
  EXPECT_EQ(Groups(), 0u);
  ASSERT_TRUE(screen) << "kept by the pool";
  EXPECT_FALSE(screen->ActiveSelf());
}

// ---- the hooks the client reaches the screens through ----

TEST_F(WidgetsTest, TheClientHooksReachTheToastTheBusyIndicatorAndTheQRCode) {
  // A hook that was set earlier. InstallWidgetHooks must add its own beside it and not replace the
  // whole set, which the call of showPanel further down checks.
  GameClient::TRPassHooks pass;
  bool panel = false;
  pass.showPanel = [&](const std::string&, GameClient::TRPassCallback, GameClient::TRPassPage) {
    panel = true;
  };
  GameClient::TRPassLogin::SetHooks(pass);
  Screens::InstallWidgetHooks();
  // The hooks act on live instances: toasts need the tip layer, the QR dialog needs the menu
  // stack, and the busy indicator has to be placed from its template.
  Tip();
  Menu();
  Engine::SceneObject& wait = Place("Prefabs/Menu/WaitTip");

  const auto toasts = std::vector<std::function<void(const std::string&)>>{
      GameClient::AdsModule::Hooks().showToast, GameClient::TRPassLogin::Hooks().showToast,
      GameClient::GameModule::Hooks().showTip};
  for (const auto& toast : toasts) {
    ASSERT_TRUE(toast);
    toast("hello");
    EXPECT_EQ(CommonTip::Ins()->Content->GetText(), "hello");
    // Clears the text, so that the next hook must write "hello" itself and cannot pass on what the
    // previous one left.
    CommonTip::Show("");
  }
  for (const std::function<void()>& show :
       {GameClient::AdsModule::Hooks().showWait, GameClient::TRPassLogin::Hooks().showWait}) {
    show();
    EXPECT_TRUE(wait.ActiveSelf());
    WaitTip::Hide();
  }
  // Shown through one module and hidden through the other, which proves that both reach the same
  // indicator.
  GameClient::AdsModule::Hooks().showWait();
  GameClient::TRPassLogin::Hooks().hideWait();
  EXPECT_FALSE(wait.ActiveSelf());

  GameClient::TRPassLogin::Hooks().showPanel("", nullptr, GameClient::TRPassPage::Login);
  EXPECT_TRUE(panel) << "what others installed stays";
  EXPECT_FALSE(GameClient::AdsModule::Hooks().showTarvoAdDialog) << "no house-ad dialog yet";
  auto qr = GameClient::AdsModule::Hooks().encodeQRCode("abc", Engine::Color(0, 0, 0, 1),
                                                        Engine::Color(1, 1, 1, 1));
  ASSERT_NE(qr, nullptr);
  // Three bytes fit into version 1, which is 21 modules wide, and 21 * 20 pixels give 420.
  EXPECT_EQ(qr->Width(), 420);
  GameClient::NativeModule::ShowQRCode("https://parkline.example");
  EXPECT_EQ(Groups(), 1u);

  // These hooks are static and would stay installed for later tests in the process, so they are
  // emptied here.
  GameClient::AdsModule::Hooks() = {};
  GameClient::TRPassLogin::SetHooks({});
  GameClient::GameModule::Hooks() = {};
  GameClient::NativeModule::ShowQRCode = nullptr;
}

// ---- the test pages ----

TEST_F(WidgetsTest, TheTestPagesOpenEachOtherAndTheLastTestTextStays) {
  Menu();
  MainBoard::Show();
  ASSERT_EQ(Menu().Pages.size(), 1u);
  // The reference stays good while the other page is open, because covering a page switches its
  // objects off and keeps them.
  Engine::SceneObject& board = *Menu().TopPage()->Groups.back()->Items[0].Instance;
  h.Step();
  Tap(*Find(board, "Btn_Localization"));
  ASSERT_EQ(Menu().Pages.size(), 2u);
  Engine::SceneObject& page = *Menu().TopPage()->Groups.back()->Items[0].Instance;
  EXPECT_FALSE(board.ActiveSelf());
  // This holds only while no text table is loaded, so tests that load one have to unload it again.
  EXPECT_EQ(page.GetComponent<LocalizationBoard>()->dynamicText->GetText(), "UI_LOCALIZATIONBOARD_ONUISHOW_6")
      << "without a table the key itself";
  PressBack();
  EXPECT_TRUE(board.ActiveSelf());
}

TEST_F(WidgetsTest, TheMainBackgroundDimsAndComesBack) {
  Engine::SceneObject& o = W().CreateObject("BG");
  o.SetActive(false);
  auto& bg = o.AddComponent<MainBGManager>();
  Engine::SceneObject& flower = W().CreateObject("Flower");
  flower.AddComponent<Engine::UI::RectTransform>();
  // The background changes this image's colour when it is covered, so the reference is set before
  // the object is switched on.
  bg.flower = Engine::Ref<Engine::UI::Image>(&flower.AddComponent<Engine::UI::Image>());
  Engine::SceneObject& hidden = W().CreateObject("Hidden");
  bg.hide = {Engine::Ref<Engine::SceneObject>(&hidden)};
  o.SetActive(true);
  ASSERT_EQ(MainBGManager::Ins(), &bg);
  bg.onMainBoardCover();
  // Just the alpha drops; the colour stays white, and the objects listed in hide are switched off
  // meanwhile.
  EXPECT_EQ(bg.flower->GetColor(), Engine::Color(1, 1, 1, 0.58f));
  EXPECT_FALSE(hidden.ActiveSelf());
  bg.onMainBoardResume();
  EXPECT_EQ(bg.flower->GetColor(), Engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(hidden.ActiveSelf());
}

} // namespace
} // namespace Screens::Testing

namespace Screens::Testing {
namespace {

// With the shipped text tables loaded, so a text key missing from them is a complaint too.
TEST_F(WidgetsTest, EveryTemplateOfTheWidgetsBuildsWithoutComplaint) {
  Menu();
  for (auto language : {VelPlugin::Localization::LanguageEnum::zh, VelPlugin::Localization::LanguageEnum::zht,
                        VelPlugin::Localization::LanguageEnum::en}) {
    VelPlugin::Localization::Localization::Init(language);
    // The tables are dropped and read again after the language is set, so each round is checked
    // against the texts of its own language.
    LocalizedDict::Ins().UnLoad();
    Screens::LoadTextTables();
    for (const char* path : {"UI/CommonTip", "UI/QRCodeDialog", "UI/MainBoard", "UI/LocalizationBoard",
                             "Prefabs/Menu/AudioManager", "Prefabs/Menu/WaitTip", "Prefabs/Menu/Black"}) {
      SCOPED_TRACE(path);
      // Cleared for each template, so that the counts and the message shown on failure belong to
      // this one and not to the loading of the tables.
      h.Log().Clear();
      Engine::SceneObject& built = Place(path);
      h.Step();
      EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error) + h.Log().Count(Engine::LogLevel::Warning), 0u)
          << (h.Log().Lines().empty() ? "" : h.Log().Lines().front().Message);
      // Destroyed before the next template is placed, with a step so that the removal is through
      // and the instance does not run beside its successor.
      W().Destroy(built);
      h.Step();
    }
  }
  // Leaves no table behind, since the test of the test pages expects to read the key itself.
  LocalizedDict::Ins().UnLoad();
}

} // namespace
} // namespace Screens::Testing
