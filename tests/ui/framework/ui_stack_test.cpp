// The page stack and the screen pool: show orders, notices and their order, covering, pooling,
// going back, typed show arguments, the owners' instances and the demo scene.
#include "tests/ui/framework/framework_fixture.h"
#include "ui/framework/ui_mod.h"

#include "platform/storage/storage.h"
#include "platform/ui/event_system.h"

using namespace VelUI;
using namespace VelUI::Demo;
using Engine::LogLevel;
using Engine::SceneObject;
using Lines = std::vector<std::string>;

namespace {

using VelUI::Testing::FrameworkTest;

class StackTest : public FrameworkTest {
public:
  // Points the demo dialog's static sceneStack at this test's stack, then drops the hook lines
  // written so far, so that a test reads only its own.
  StackTest() {
    SceneObject& o = W().CreateObject("Stack");
    canvas = &o.AddComponent<Engine::UI::Canvas>();
    // A base other than 0 shows that orders start from the stack's canvas: 5, 25, 45, in steps of
    // 20.
    canvas->SetSortingOrder(5);
    stack = &o.AddComponent<UIStackTest>();
    ActivePanelDialog::sceneStack = Engine::Ref<UIStackTest>(*stack);
    Hooks();
  }

  // Needs an item whose screen was spawned and is still alive, as do the two helpers below.
  static int Order(const UIItem& item) { return item.InstanceCanvas->SortingOrder(); }
  static SceneObject& Obj(const std::shared_ptr<UIGroup>& g, int i) {
    return *g->Items[std::size_t(i)].Instance;
  }
  static MsgTest& Msg(const std::shared_ptr<UIGroup>& g, int i) { return *Obj(g, i).GetComponent<MsgTest>(); }

  Engine::UI::Canvas* canvas = nullptr;
  UIStackTest* stack = nullptr;
};

// Each overlay first pauses the group directly below, then spawns and shows its own screen.
// TopPanel hears nothing when the third group arrives, since it was already overlaid by the
// second. False in a pause or resume means overlaid, True means covered.
TEST_F(StackTest, OverlaysSortAtBaseAndStepsAndOnlyTheGroupBelowHearsThePause) {
  auto a = stack->Overlay({stack->TopPanel});
  EXPECT_EQ(Hooks(), (Lines{"TopPanel OnUISpawned", "TopPanel OnUIShow : "})); // no pause: nothing below
  auto b = stack->Overlay({stack->MainBoard});
  EXPECT_EQ(Hooks(), (Lines{"TopPanel OnUIPause False", "MainBoard OnUISpawned", "MainBoard OnUIShow : "}));
  auto c = stack->Overlay({stack->OtherBoard});
  EXPECT_EQ(Hooks(),
            (Lines{"MainBoard OnUIPause False", "OtherBoard OnUISpawned", "OtherBoard OnUIShow : "}));

  ASSERT_EQ(stack->Pages.size(), 1u);
  EXPECT_EQ(stack->Pages[0]->Groups.size(), 3u);
  EXPECT_EQ(Order(a->Items[0]), 5);
  EXPECT_EQ(Order(b->Items[0]), 25);
  EXPECT_EQ(Order(c->Items[0]), 45);
  // The order is set before the screen hears OnUIShow.
  EXPECT_EQ(Msg(c, 0).orderAtShow, 45);
  EXPECT_TRUE(a->Items[0].InstanceCanvas->OverrideSorting());
  EXPECT_TRUE(Obj(a, 0).ActiveSelf()); // overlaid screens stay visible
  // Each group has its holder under the stack, stretched over it.
  ASSERT_TRUE(c->holder);
  EXPECT_EQ(c->holder->Name(), "Group");
  EXPECT_EQ(c->holder->GetTransform().Parent(), &stack->GetTransform());
  EXPECT_EQ(Obj(c, 0).GetTransform().Parent(), &c->holder->GetTransform());
  auto* rect = c->holder->GetComponent<Engine::UI::RectTransform>();
  EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1, 1));

  // Closing runs in a fixed order: close, despawn, and only then the resume of the group that is
  // on top again.
  stack->Back(false);
  EXPECT_EQ(Hooks(), (Lines{"OtherBoard OnUIClose", "OtherBoard OnUIDespawn", "MainBoard OnUIResumeFalse"}));
}

// A cover reaches all groups of the page, from the bottom up, where an overlay reaches only the
// top one. The old page is paused before the new screen is spawned, and it resumes in the same
// bottom-up order.
TEST_F(StackTest, CoverHidesThePageAndBackShowsItAgainResortedWithResumeFromCover) {
  auto a = stack->Overlay({stack->TopPanel, stack->MainBoard});
  auto b = stack->Overlay({stack->Black});
  Hooks();
  auto c = stack->Cover({stack->OtherBoard});
  EXPECT_EQ(Hooks(), (Lines{"TopPanel OnUIPause True", "MainBoard OnUIPause True", "Black OnUIPause True",
                            "OtherBoard OnUISpawned", "OtherBoard OnUIShow : "}));
  EXPECT_EQ(stack->Pages.size(), 2u);
  EXPECT_FALSE(Obj(a, 0).ActiveSelf());
  EXPECT_FALSE(Obj(a, 1).ActiveSelf());
  EXPECT_FALSE(Obj(b, 0).ActiveSelf());
  EXPECT_EQ(Order(c->Items[0]), 5); // the new page sorts from the base

  a->Items[0].InstanceCanvas->SetSortingOrder(-1); // the uncover re-sorts
  stack->Back(true);
  EXPECT_EQ(Hooks(), (Lines{"OtherBoard OnUIClose", "OtherBoard OnUIDespawn", "TopPanel OnUIResumeTrue",
                            "MainBoard OnUIResumeTrue", "Black OnUIResumeTrue"}));
  EXPECT_EQ(stack->Pages.size(), 1u);
  EXPECT_TRUE(Obj(a, 0).ActiveSelf());
  EXPECT_TRUE(Obj(b, 0).ActiveSelf());
  EXPECT_EQ(Order(a->Items[0]), 5);
  EXPECT_EQ(Order(a->Items[1]), 25);
  EXPECT_EQ(Order(b->Items[0]), 45);
}

// The second screen is inactive, so the count goes straight from 5 for the first to 25 for the
// third.
TEST_F(StackTest, InactiveScreenTakesNoSortingSlot) {
  auto g = stack->Overlay({stack->TopPanel, stack->MainBoard, stack->OtherBoard});
  Obj(g, 1).SetActive(false);
  stack->UpdateCanvasOrder();
  EXPECT_EQ(Order(g->Items[0]), 5);
  EXPECT_EQ(Order(g->Items[2]), 25);
}

TEST_F(StackTest, BackFalseKeepsInstancesAndReusesTheOldestFirst) {
  auto g = stack->Overlay({stack->MainBoard, stack->MainBoard});
  // A Ref turns false once its object is destroyed, so these can be asked later whether the
  // screens still live, which a plain reference could not.
  const Engine::Ref<SceneObject> first(Obj(g, 0)), second(Obj(g, 1));
  stack->Back(false);
  EXPECT_TRUE(first && second);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->GetTransform().Parent(), &stack->GetTransform()); // kept under the pool
  EXPECT_EQ(stack->DespawnedCount(stack->MainBoard), 2);

  auto again = stack->Overlay({stack->MainBoard});
  EXPECT_EQ(again->Items[0].Instance, first);
  EXPECT_TRUE(first->ActiveSelf());
  // The pool works as a queue. It held first and second, the overlay took first, and this call
  // puts first back behind second.
  stack->Back(false);
  // second was kept before first went back, so it is now the oldest.
  EXPECT_EQ(stack->Overlay({stack->MainBoard})->Items[0].Instance, second);
}

TEST_F(StackTest, KeptInstanceDestroyedElsewhereIsSkippedWithTheError) {
  auto g = stack->Overlay({stack->MainBoard, stack->MainBoard});
  const Engine::Ref<SceneObject> first(Obj(g, 0)), second(Obj(g, 1));
  stack->Back(false);
  // Destroys a screen the pool still holds. The next show meets the dead entry at the front of the
  // queue, logs the error and goes on to the second instead of failing.
  W().Destroy(*first);
  h.Step();
  auto again = stack->Overlay({stack->MainBoard});
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error,
                               "生成物体:MainBoard时出错，回收池中的一个实例为空，你是否手动的销毁了该物体"));
  EXPECT_EQ(again->Items[0].Instance, second);
}

// Back(true) marks the screen for destruction and keeps it out of the pool, so the count is 0 at
// once. The object itself goes only with the next step, which is when the Ref turns false.
TEST_F(StackTest, BackTrueDestroysAndTheNextShowInstantiatesAnew) {
  const Engine::Ref<SceneObject> first(Obj(stack->Overlay({stack->MainBoard}), 0));
  stack->Back(true);
  EXPECT_TRUE(first->IsBeingDestroyed());
  EXPECT_EQ(stack->DespawnedCount(stack->MainBoard), 0);
  h.Step();
  EXPECT_FALSE(first);
  auto again = stack->Overlay({stack->MainBoard});
  EXPECT_TRUE(again->Items[0].Instance);
  EXPECT_NE(again->Items[0].Instance, first);
  // This error belongs to a dead instance found in the pool. A screen destroyed by Back never got
  // there, so it must not appear.
  EXPECT_FALSE(h.Log().Contains(LogLevel::Error, "生成物体"));
}

// Holders of closed groups are kept for the next group, but only once their screens have left them:
// a screen destroyed by Back(true) stays under its holder until the end of the frame.
TEST_F(StackTest, ClosedGroupHoldersAreReusedOnlyOnceEmpty) {
  auto kept = stack->Overlay({stack->MainBoard});
  const Engine::Ref<SceneObject> keptHolder = kept->holder;
  stack->Back(false); // the screen goes to the pool: the holder is empty at once
  ASSERT_TRUE(keptHolder);
  EXPECT_FALSE(keptHolder->ActiveSelf());
  auto next = stack->Overlay({stack->OtherBoard});
  EXPECT_EQ(next->holder, keptHolder);
  EXPECT_TRUE(keptHolder->ActiveSelf());
  EXPECT_EQ(Obj(next, 0).GetTransform().Parent(), &keptHolder->GetTransform());

  const Engine::Ref<SceneObject> dying(Obj(next, 0));
  stack->Back(true);
  // No step has run since Back(true), so the old holder is not empty yet and the group must get
  // another one.
  auto sameFrame = stack->Overlay({stack->TopPanel});
  EXPECT_NE(sameFrame->holder, keptHolder); // still holds the dying screen
  EXPECT_EQ(Obj(sameFrame, 0).GetTransform().Parent(), &sameFrame->holder->GetTransform());
  h.Step();
  EXPECT_FALSE(dying);
  ASSERT_TRUE(keptHolder);
  EXPECT_EQ(keptHolder->GetTransform().ChildCount(), 0);
  // The group opened in between is still on the stack and keeps its own holder, so the emptied one
  // is the one free to be taken.
  auto later = stack->Overlay({stack->MainBoard});
  EXPECT_EQ(later->holder, keptHolder);
  // A reused holder goes where a new one would: last under the stack.
  const auto& stackTransform = stack->GetTransform();
  EXPECT_EQ(stackTransform.GetChild(stackTransform.ChildCount() - 1), &keptHolder->GetTransform());
}

TEST_F(StackTest, BackWithoutPagesAndClosingTheLastGroup) {
  stack->Back(true);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "没有任何界面可以回退"));
  auto g = stack->Overlay({stack->TopPanel});
  stack->Back(true);
  EXPECT_TRUE(stack->Pages.empty());
  EXPECT_FALSE(g->holder); // the holder went with the group
}

// The target lies one group down on the same page, so the notices match those of a single Back,
// with a resume of False because the page was never covered.
TEST_F(StackTest, BackToDirectlyBelowOnTheSamePageIsBack) {
  auto a = stack->Overlay({stack->TopPanel});
  stack->Overlay({stack->MainBoard});
  Hooks();
  stack->BackTo(a, true);
  EXPECT_EQ(Hooks(), (Lines{"MainBoard OnUIClose", "MainBoard OnUIDespawn", "TopPanel OnUIResumeFalse"}));
  EXPECT_EQ(stack->Pages[0]->Groups.size(), 1u);
}

TEST_F(StackTest, BackToAcrossACoveredPage) {
  auto a = stack->Overlay({stack->TopPanel});
  auto b = stack->Overlay({stack->MainBoard});
  stack->Cover({stack->OtherBoard});
  stack->Overlay({stack->Black});
  Hooks();
  // Closes from the top down, across the page border. Black and OtherBoard go first, then the
  // whole lower page resumes. MainBoard is already the top group there, so it gets no second
  // resume.
  stack->BackTo(b, true);
  EXPECT_EQ(Hooks(),
            (Lines{"Black OnUIClose", "Black OnUIDespawn", "OtherBoard OnUIClose", "OtherBoard OnUIDespawn",
                   "TopPanel OnUIResumeTrue", "MainBoard OnUIResumeTrue"}));
  EXPECT_TRUE(Obj(a, 0).ActiveSelf());
  EXPECT_TRUE(Obj(b, 0).ActiveSelf());

  // With groups above the target on the uncovered page closed as well, the target also hears
  // that it is no longer overlaid.
  stack->Cover({stack->OtherBoard});
  Hooks();
  // MainBoard lies above the target on the covered page, so it is closed without ever being
  // resumed. TopPanel hears True for the cover and then False for the overlay.
  stack->BackTo(a, true);
  EXPECT_EQ(Hooks(), (Lines{"OtherBoard OnUIClose", "OtherBoard OnUIDespawn", "MainBoard OnUIClose",
                            "MainBoard OnUIDespawn", "TopPanel OnUIResumeTrue", "TopPanel OnUIResumeFalse"}));
  ASSERT_EQ(stack->Pages.size(), 1u);
  EXPECT_EQ(stack->Pages[0]->Groups.size(), 1u);
  EXPECT_EQ(Order(a->Items[0]), 5);
}

// Covers both a null group and one that has been closed. The target must be found before anything
// is closed, or the two open pages would be lost on a failed call.
TEST_F(StackTest, BackToAGroupNotOnTheStackFailsAndChangesNothing) {
  stack->BackTo(nullptr, true);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "fail"));
  auto a = stack->Overlay({stack->TopPanel});
  stack->Back(true);
  stack->Overlay({stack->MainBoard});
  stack->Cover({stack->OtherBoard});
  // Removes the "fail" logged for the null group, so the next check can only see the new one.
  h.Log().Clear();
  Hooks();
  stack->BackTo(a, true); // a was closed
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "fail"));
  EXPECT_TRUE(Hooks().empty());
  EXPECT_EQ(stack->Pages.size(), 2u);
}

// A screen whose close hook covers the screen with another one.
class CoverOnClose : public Engine::Component, public IUIStackBehaviour {
public:
  // These are static because AddComponent takes no arguments for them. Both must be set before the
  // screen is closed, since the close hook uses them.
  static inline UIStack* stack = nullptr;
  static inline UITemplate next;
  void OnUIShow(const ShowArgs&) override {}
  // Runs in the middle of the stack's own Back, so a page is pushed while another is being closed.
  void OnUIClose() override { stack->Cover({next}); }
  void OnUIPause(bool) override {}
  void OnUIResume(bool) override {}
};

TEST_F(StackTest, BackRemovesThePageItEmptiedWhenACloseHookCoveredIt) {
  auto base = stack->Overlay({stack->TopPanel});
  auto closing = stack->Cover({stack->MainBoard});
  Obj(closing, 0).AddComponent<CoverOnClose>();
  // The component was added after the screen was spawned, so the item has to gather its hooks
  // again before it can call this one.
  closing->Items[0].CollectHooks();
  CoverOnClose::stack = stack;
  CoverOnClose::next = stack->OtherBoard;
  // The pages are base and closing when Back starts. The hook makes them base, closing, other.
  // Closing is then empty but no longer the last, so removing simply the last page would take the
  // wrong one.
  stack->Back(true);
  // The covering page from the hook stays on top; the emptied page is gone; the base page stays
  // covered beneath it.
  ASSERT_EQ(stack->Pages.size(), 2u);
  EXPECT_EQ(stack->Pages[1]->Groups[0]->Items[0].Template, stack->OtherBoard);
  EXPECT_EQ(stack->Pages[0]->Groups[0], base);
  EXPECT_FALSE(Obj(base, 0).ActiveSelf());
  stack->Back(true);
  EXPECT_TRUE(Obj(base, 0).ActiveSelf());
}

// The group keeps its item after the instance is destroyed, so pausing, resuming and sorting each
// meet a dead entry. They must pass over it without an exception and still reach MainBoard.
TEST_F(StackTest, WalksSkipDestroyedInstances) {
  auto a = stack->Overlay({stack->TopPanel, stack->MainBoard});
  W().DestroyImmediate(Obj(a, 0));
  Hooks();
  stack->Cover({stack->OtherBoard});
  stack->Back(true);
  EXPECT_EQ(Hooks(), (Lines{"MainBoard OnUIPause True", "OtherBoard OnUISpawned", "OtherBoard OnUIShow : ",
                            "OtherBoard OnUIClose", "OtherBoard OnUIDespawn", "MainBoard OnUIResumeTrue"}));
  EXPECT_EQ(Order(a->Items[1]), 5); // the destroyed one takes no slot
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 0u);
}

TEST_F(StackTest, ShowArgumentsReachTheTypedOperationWithExactTypes) {
  const Engine::Ref<SceneObject> go(stack->GetObject());
  // Show turns its arguments into the exact types the dialog expects. The logged text joins 123,
  // "args" and the object's name, "Stack".
  ActivePanelDialog::Show(123, "args", go);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Info, "对话款出现了,得分是123"));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, " 活动对话框显示了 参数是 123argsStack"));

  struct Case {
    const char* name;
    ShowArgs args;
  };
  // No conversion takes place: 12.0 does not pass for an int, nor a C string for a std::string.
  // The number of arguments must match as well.
  const Case mismatches[] = {
      {"a float for the int", {12.0, std::string("args"), go}},
      {"a C string for the string", {12, "args", go}},
      {"one argument too few", {12, std::string("args")}},
      {"one argument too many", {12, std::string("args"), go, 1}},
  };
  for (const Case& c : mismatches) {
    SCOPED_TRACE(c.name);
    h.Log().Clear();
    Hooks();
    // The dialog comes first in the group, so Black shows whether a failed argument match stops
    // the screens after it. The groups are left open and pile up over the four cases.
    auto g = stack->Overlay({stack->Dialog, stack->Black}, c.args);
    ASSERT_TRUE(g);
    EXPECT_TRUE(
        h.Log().Contains(LogLevel::Error, "ActivePanelDialog.OnUIShowArgs: the show arguments do not fit"));
    EXPECT_FALSE(h.Log().Contains(LogLevel::Warning, "活动对话框显示了"));
    // The dialog's own OnUIShow ran, and so did the hooks of the screen after it.
    EXPECT_TRUE(h.Log().Contains(LogLevel::Info, "对话款出现了,得分是"));
    // Checks only how the line begins, because the text of the arguments follows.
    EXPECT_EQ(Hooks().back().rfind("Black OnUIShow : ", 0), 0u);
    EXPECT_EQ(h.Log().Count(LogLevel::Exception), 0u);
  }
  // Anything goes into an object parameter.
  h.Log().Clear();
  stack->Overlay({stack->Dialog}, {7, std::string("p"), 2.5});
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, " 活动对话框显示了 参数是 7p2.5"));
}

// Passing the class itself as the template argument gives each owner type an Ins() of its own, and
// so it is for Board below.
class TheMenu : public UIMod<TheMenu> {};
class Board : public SingleUiBehaviour<Board> {};

// An owner registers as soon as it is added, and the newest replaces the one before. Destroying an
// owner clears Ins() only if it is still the registered one.
TEST_F(StackTest, OwnerInstanceIsClearedOnlyByItsOwnObject) {
  EXPECT_EQ(TheMenu::Ins(), nullptr);
  SceneObject& first = W().CreateObject("Menu1");
  TheMenu& m1 = first.AddComponent<TheMenu>();
  EXPECT_EQ(TheMenu::Ins(), &m1);
  SceneObject& second = W().CreateObject("Menu2");
  TheMenu& m2 = second.AddComponent<TheMenu>();
  EXPECT_EQ(TheMenu::Ins(), &m2);
  W().Destroy(first);
  h.Step();
  EXPECT_EQ(TheMenu::Ins(), &m2); // an older owner going leaves the registered one
  W().Destroy(second);
  h.Step();
  EXPECT_EQ(TheMenu::Ins(), nullptr);
}

// Unlike the owner above, a screen registers when it is shown and not when it is added, so Ins()
// is still null after both components exist. Closing the older one must not clear the newer.
TEST_F(StackTest, SingleScreenInstanceIsTheShownOne) {
  SceneObject& a = W().CreateObject("A");
  SceneObject& b = W().CreateObject("B");
  Board& one = a.AddComponent<Board>();
  Board& two = b.AddComponent<Board>();
  EXPECT_EQ(Board::Ins(), nullptr);
  one.OnUIShow({});
  two.OnUIShow({});
  EXPECT_EQ(Board::Ins(), &two);
  one.OnUIClose();
  EXPECT_EQ(Board::Ins(), &two);
  two.OnUIClose();
  EXPECT_EQ(Board::Ins(), nullptr);
}

// TopPanel exists, but the second path does not. All paths must therefore be resolved before the
// first screen is spawned, or a failed call would leave a stray TopPanel behind.
TEST_F(StackTest, ModLoadsByPathAndAMissingPathChangesNothing) {
  SceneObject& o = W().CreateObject("Menu");
  o.AddComponent<Engine::UI::Canvas>();
  TheMenu& menu = o.AddComponent<TheMenu>();
  EXPECT_FALSE(menu.Overlay({"UI/TopPanel", "UI/NoSuchScreen"}));
  EXPECT_FALSE(menu.Cover({"UI/NoSuchScreen"}));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "UIMod: no screen template at \"UI/NoSuchScreen\""));
  EXPECT_TRUE(menu.Pages.empty());
  EXPECT_EQ(o.GetTransform().ChildCount(), 0); // nothing spawned, no holder

  auto g = menu.Overlay({"UI/TopPanel", "UI/MainBoard"});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Items[1].Instance->Name(), "MainBoard");
  SceneObject* tip = menu.Spawn("UI/Black");
  ASSERT_TRUE(tip);
  EXPECT_EQ(menu.Pages[0]->Groups.size(), 1u); // a spawned tip stays outside the pages
}

// Tests the centre and a point 5 pixels inside each of two opposite corners of the 1080 by 1920
// screen. The dimmer must be the first hit at each, so it has to fill the screen and take touches.
TEST_F(StackTest, DimmersBlockTouches) {
  Engine::Storage::SetAssetsRoot(Engine::Testing::ProjectAssets().string()); // restored by the fixture
  SceneObject& o = W().CreateObject("Menu");
  o.AddComponent<Engine::UI::Canvas>();
  o.AddComponent<Engine::UI::GraphicRaycaster>();
  TheMenu& menu = o.AddComponent<TheMenu>();
  for (const char* path : {"UI/AlphaBG", "UI/AlphaBg", "UI/AlphaBGBlock"}) {
    SCOPED_TRACE(path);
    auto g = menu.Overlay({path});
    ASSERT_TRUE(g);
    std::vector<Engine::UI::RaycastResult> hits;
    for (Engine::Vector2 p :
         {Engine::Vector2(540, 960), Engine::Vector2(5, 5), Engine::Vector2(1075, 1915)}) {
      Engine::UI::EventSystem::Of(W()).RaycastAll(p, hits);
      ASSERT_FALSE(hits.empty());
      EXPECT_EQ(hits[0].object, g->Items[0].Instance.Get());
    }
    // Closes this dimmer before the next one opens, so that no hit can come from an earlier path.
    menu.Back(true);
  }
}

// Both screens of the group are spawned before either is shown. The steps after that depend on one
// another, since each button acts on the stack left by the last.
TEST_F(StackTest, DemoScene) {
  stack->MainButton();
  EXPECT_EQ(Hooks(), (Lines{"TopPanel OnUISpawned", "MainBoard OnUISpawned",
                            "TopPanel OnUIShow : this is args1245Stack",
                            "MainBoard OnUIShow : this is args1245Stack"}));
  stack->DialogButton();
  auto* dialog = stack->Pages.back()->Groups.back()->Items[1].Instance.Get();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->GetTransform().GetChild(0)->GetObject().GetComponent<Engine::UI::Text>()->GetText().rfind(
                "id:", 0),
            0u);
  stack->OtherButton();
  EXPECT_TRUE(h.Log().Contains(LogLevel::Info, "活动界面被覆盖了"));
  // The first dialog is on the covered page, and the group below this one is the other board, so
  // no dialog hears an overlay yet. The next press puts a dialog on a dialog, and the message
  // appears.
  stack->DialogButton(); // over the other board: no dialog below it on this page
  EXPECT_FALSE(h.Log().Contains(LogLevel::Info, "活动界面被叠加了"));
  stack->DialogButton();
  EXPECT_TRUE(h.Log().Contains(LogLevel::Info, "活动界面被叠加了"));
  stack->BackButton();
  // Returns to the group saved by MainButton, which closes the covering page and the dialogs
  // above, leaving one page.
  stack->MainAgainButton();
  ASSERT_EQ(stack->Pages.size(), 1u);
  EXPECT_EQ(stack->Pages[0]->Groups.back(), stack->MainBoardGroup);
  EXPECT_TRUE(stack->MainBoardGroup->Items[1].Instance->ActiveSelf());
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 0u);
}

// The second despawn of the same screen changes nothing: the count stays 1 and no hook runs. That
// is why the list at the end has two despawn lines for three despawn calls and one destroy.
TEST_F(StackTest, PoolDemo) {
  SceneObject& o = W().CreateObject("Pool");
  auto& pool = o.AddComponent<UIPoolTest>();
  pool.InsButton();
  const Engine::Ref<SceneObject> first = pool.last;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetTransform().Parent(), &o.GetTransform());
  pool.DespawnButton();
  EXPECT_FALSE(first->ActiveSelf());
  pool.DespawnButton(); // twice: not handed out any more, ignored
  EXPECT_EQ(pool.DespawnedCount(pool.templ), 1);
  pool.InsButton();
  EXPECT_EQ(pool.last, first);
  pool.DestroyButton();
  EXPECT_TRUE(first->IsBeingDestroyed());
  EXPECT_EQ(Hooks(), (Lines{"MainBoard OnUISpawned", "MainBoard OnUIDespawn", "MainBoard OnUISpawned",
                            "MainBoard OnUIDespawn"}));
}

} // namespace
