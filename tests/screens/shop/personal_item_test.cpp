// The shop cell: how an item shows locked and unlocked, the unlock reveal, and what a click selects
// by kind.
#include "client/core/client.h"
#include "game/car/normal_car.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/rewards/reward_catalogue.h"
#include "game/rewards/rewards_module.h"
#include "library/resources/uresources.h"
#include "library/security/encrypted_prefs.h"
#include "platform/reflection/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "screens/shop/personal_item.h"
#include "tests/support/headless_encrypted_prefs.h"
#include "tests/support/headless_seams.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"
#include "ui/framework/atlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;
using Engine::UI::Image;
using GameClient::RewardsModule;
using GameClient::RewardType;
using VelPlugin::Security::EncryptedPrefs;

// A client whose Game and Rewards slots hold the game's modules (not started: the cell needs only
// their saved values), the project's assets and the seams recorded.
class PersonalItemTest : public ::testing::Test {
protected:
  PersonalItemTest() {
    // Registration is process-wide while the fixture is built anew for each test, so a static
    // initialiser runs it once.
    static const bool registered = [] {
      Screens::RegisterScreens();
      return true;
    }();
    (void)registered;
    h.Use<Engine::Testing::HeadlessStorage>(Engine::Testing::ProjectAssets());
    h.Use<Engine::Testing::HeadlessEncryptedPrefs>();
    seams = &h.Use<Engine::Testing::HeadlessSeams>();
    // The seam answers with the fixture's own rewards module and still counts the calls. The test
    // of the car models relies on both: a reload shows as one more count, and the index read is
    // the real selection.
    seams->Behind().nowCarIndex = [this] { return rewards.nowCarIndex(); };
    GameClient::Client* client = GameClient::Client::Create();
    store = &client->GetObject().AddComponent<GameClient::GameModule>();
    client->Game = Engine::Ref<GameClient::GameModule>(store);
    client->Rewards = &rewards;
    // The hook is shared by the process and captures this fixture, so the destructor has to empty
    // it before the next test makes another one.
    RewardsModule::Hooks().refreshPersonalBoard = [this] { ++boardRefreshes; };
    atlas = VelPlugin::Update::UResources::Load<VelUI::Atlas>("UI");
  }
  ~PersonalItemTest() override { RewardsModule::Hooks() = {}; }

  Engine::World& W() { return h.GetWorld(); }

  // A cell as the template makes it (the icon shows a lock, the effect point sits at (3, 4, 0)),
  // then given a catalogue item.
  PersonalItem& Cell(RewardType type, int index) {
    const GameClient::PersonalItemData* item = GameClient::FindCatalogueItem(type, index);
    EXPECT_NE(item, nullptr);
    return Cell(item->index, item->type, item->path, item->name);
  }
  PersonalItem& Cell(int index, RewardType type, const std::string& path, const std::string& name) {
    Engine::SceneObject& cell = W().CreateObject("Cell");
    Engine::SceneObject& icon = W().CreateObject("Icon", &cell.GetTransform());
    // The 10 by 10 size marks an untouched icon: the tests read it back to tell a cell that kept
    // the template's rectangle from one resized to its picture.
    icon.AddComponent<Engine::UI::RectTransform>().SetSizeDelta({10, 10});
    Image& image = icon.AddComponent<Image>();
    image.SetSprite(Sprite("Icon_Lock"));
    Engine::SceneObject& effect = W().CreateObject("EffPot", &cell.GetTransform());
    effect.GetTransform().SetPosition({3, 4, 0});
    PersonalItem& item = cell.AddComponent<PersonalItem>();
    item.Icon = Engine::Ref<Image>(&image);
    item.EffPot = Engine::Ref<Engine::Transform>(&effect.GetTransform());
    // Icon and EffPot are set before Init because Init already shows the item. The tests read the
    // icon right after this helper, with no frame stepped.
    item.Init(index, type, path, name);
    return item;
  }

  std::shared_ptr<Engine::Sprite> Sprite(const std::string& name) {
    EXPECT_TRUE(atlas);
    return atlas ? atlas->GetSprite(name) : nullptr;
  }
  static Vector2 Size(const PersonalItem& item) {
    return item.Icon->GetObject().GetComponent<Engine::UI::RectTransform>()->SizeDelta();
  }
  static Vector3 Scale(const PersonalItem& item) { return item.Icon->GetTransform().LocalScale(); }
  // The size a picture has at its own resolution: the pixels of its rectangle divided by the
  // image's pixels per unit. A sprite of 200 x 100 pixels at 2 pixels per unit would give 100 x
  // 50.
  static Vector2 PixelSize(const Engine::Sprite& sprite, const Image& image) {
    return {sprite.TextureRect().width / image.PixelsPerUnit(),
            sprite.TextureRect().height / image.PixelsPerUnit()};
  }
  // Calls the handler directly, without the event system or a raycast, so the cells need no canvas
  // and the effect of a click can be checked at once.
  static void Click(PersonalItem& item) {
    Engine::UI::PointerEventData data;
    item.OnPointerClick(data);
  }

  // Members are destroyed in reverse order, so this has to stay declared above h, whose world
  // holds the client.
  RewardsModule rewards; // outlives the client that points at it
  Engine::Testing::HeadlessWorld h;
  Engine::Testing::HeadlessSeams* seams = nullptr;
  GameClient::GameModule* store = nullptr;
  std::shared_ptr<VelUI::Atlas> atlas;
  int boardRefreshes = 0;
};

// ---- showing ----

TEST_F(PersonalItemTest, AFreshInstallShowsOnlyTheFirstItemOfEachKindUnlocked) {
  for (RewardType type : {RewardType::Car, RewardType::Park, RewardType::Skin}) {
    SCOPED_TRACE(static_cast<int>(type));
    PersonalItem& first = Cell(type, 1);
    ASSERT_TRUE(first.Img);
    EXPECT_EQ(first.Img, Sprite(first.path));
    EXPECT_TRUE(first.isUnlock());
    EXPECT_EQ(first.Icon->GetSprite(), first.Img);
    // An unlocked skin keeps the template's rectangle and is stretched to double height by its
    // scale. Cars and parks do the opposite: scale 1, and the rectangle takes the picture's size.
    if (type == RewardType::Skin) {
      EXPECT_EQ(Scale(first), Vector3(1, 2, 1));
      EXPECT_EQ(Size(first), Vector2(10, 10));
    } else {
      EXPECT_EQ(Scale(first), Vector3(1, 1, 1));
      EXPECT_EQ(Size(first), PixelSize(*first.Img, *first.Icon));
    }

    // A locked item has already found its picture in Img. The icon still shows the lock, at the
    // template's size and scale.
    PersonalItem& second = Cell(type, 2);
    EXPECT_TRUE(second.Img);
    EXPECT_FALSE(second.isUnlock());
    EXPECT_EQ(second.Icon->GetSprite(), Sprite("Icon_Lock"));
    EXPECT_EQ(Scale(second), Vector3(1, 1, 1));
    EXPECT_EQ(Size(second), Vector2(10, 10));
  }
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 0u);
}

TEST_F(PersonalItemTest, TheUnlockFlagIsSavedUnderTheItemsNameAndRefreshesTheCell) {
  PersonalItem& locked = Cell(RewardType::Park, 5);
  locked.SetIsUnlock(true);
  EXPECT_TRUE(EncryptedPrefs::GetBool("park5", false));
  EXPECT_EQ(locked.Icon->GetSprite(), locked.Img);

  // A first item saved as locked reads locked.
  EncryptedPrefs::SetBool("car1", false);
  // With nothing saved, item 1 of a kind reads as unlocked. The saved false must win over that
  // default.
  PersonalItem& first = Cell(RewardType::Car, 1);
  EXPECT_FALSE(first.isUnlock());
  EXPECT_EQ(first.Icon->GetSprite(), Sprite("Icon_Lock"));
}

TEST_F(PersonalItemTest, AnItemTheAtlasLacksIsLoggedAndKeepsTheTemplatesPicture) {
  // Init gets its values directly here, since the path must be one that the atlas does not hold.
  PersonalItem& item = Cell(3, RewardType::Car, "Car99", "car3");
  EXPECT_FALSE(item.Img);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Car99"));
  EXPECT_FALSE(item.isUnlock());
  EXPECT_EQ(item.Icon->GetSprite(), Sprite("Icon_Lock"));
}

// ---- the unlock reveal ----

TEST_F(PersonalItemTest, FlippingALockedItemRevealsItAndFlippingAnUnlockedOneDoesNothing) {
  struct Case {
    RewardType type;
    int index;
    bool unlocked; // before the flip
    bool effect;   // "Effect_BoxOpen" plays
  };
  // The rows cover both states for the three kinds. A locked car or park opens with sound and
  // effect, a locked skin with the sound alone, and an unlocked item with neither.
  const Case cases[] = {
      {RewardType::Car, 4, false, true},   {RewardType::Park, 7, false, true},
      {RewardType::Skin, 3, false, false}, {RewardType::Car, 1, true, false},
      {RewardType::Skin, 1, true, false},  {RewardType::Park, 9, true, false},
  };
  for (const Case& c : cases) {
    PersonalItem& item = Cell(c.type, c.index);
    SCOPED_TRACE(item.name);
    // Items with index 1 start unlocked, so the test saves no flag for them. That way the flip is
    // tried on unlocked items with a saved flag (Park 9) and without one (Car 1 and Skin 1).
    if (c.unlocked && c.index != 1) item.SetIsUnlock(true);
    // Drops the calls recorded by earlier rows and by building this cell, so that a count of 1
    // below belongs to this flip.
    seams->Clear();
    const std::optional<std::string> savedBefore = EncryptedPrefs::GetString(item.name, nullptr);

    // No frame is stepped between the flip and the checks, so the flag, the picture, the sound and
    // the effect must all be done when the call returns.
    item.Filp();

    EXPECT_TRUE(item.isUnlock());
    EXPECT_EQ(item.Icon->GetSprite(), item.Img);
    if (c.unlocked) {
      EXPECT_EQ(seams->Count("playSfx"), 0);
      EXPECT_EQ(EncryptedPrefs::GetString(item.name, nullptr), savedBefore);
    } else {
      // Asserted rather than expected, because the next line reads the first recorded call and
      // needs it to exist.
      ASSERT_EQ(seams->Count("playSfx"), 1);
      EXPECT_EQ(std::get<0>(seams->Args<std::string_view>("playSfx").at(0)), "Audio/BigRewardGet");
      EXPECT_TRUE(EncryptedPrefs::GetBool(item.name, false));
    }
    if (c.type == RewardType::Skin)
      EXPECT_EQ(Scale(item), Vector3(1, 2, 1));
    else
      EXPECT_EQ(Size(item), PixelSize(*item.Img, *item.Icon));
    ASSERT_EQ(seams->Count("playEffect"), c.effect ? 1 : 0);
    if (c.effect) {
      // The position is the one the helper gave EffPot. The null parent means that the effect is
      // played in the world and not attached to the cell.
      const auto [name, position, parent] =
          seams->Args<std::string_view, Vector3, Engine::Transform*>("playEffect").at(0);
      EXPECT_EQ(name, "Effect_BoxOpen");
      EXPECT_EQ(position, Vector3(3, 4, 0));
      EXPECT_EQ(parent, nullptr);
    }
  }
}

// ---- clicks ----

TEST_F(PersonalItemTest, AClickSelectsAnUnlockedItemByKind) {
  // The level's decorations, so the progress store can apply a skin and a spot style.
  store->SetVariableBG(&W().CreateObject("VariableBG"));
  store->SetVariableEnd(&W().CreateObject("VariableEnd"));
  struct Case {
    RewardType type;
    int index;
    bool unlocked;
    int car, park, skin;  // selections afterwards
    int refreshes;        // of the shop's pictures
    const char* skinPath; // the progress store's afterwards
    const char* endPath;
  };
  // The rows run in order on the same modules, so each expects the selections left by the rows
  // before it. After Car 6 and Park 4, the click on the locked Skin 2 must leave 6, 4 and 1 as
  // they were. A new row in the middle changes what the later ones expect.
  const Case cases[] = {
      {RewardType::Car, 3, false, 1, 1, 1, 0, "Skin1", ""}, // locked: ignored
      {RewardType::Car, 1, true, 1, 1, 1, 0, "Skin1", ""},  // already selected: nothing
      {RewardType::Car, 6, true, 6, 1, 1, 1, "Skin1", ""},  //
      {RewardType::Park, 4, true, 6, 4, 1, 1, "Skin1", "Park4"},
      {RewardType::Skin, 2, false, 6, 4, 1, 0, "Skin1", "Park4"},
      {RewardType::Skin, 5, true, 6, 4, 5, 1, "Skin5", "Park4"},
      {RewardType::Car, 1, true, 1, 4, 5, 1, "Skin5", "Park4"},
  };
  for (const Case& c : cases) {
    PersonalItem& item = Cell(c.type, c.index);
    SCOPED_TRACE(item.name);
    if (c.unlocked && c.index != 1) item.SetIsUnlock(true);
    // Reset after the unlock above and before the click, so that refreshes holds the count for
    // this click alone.
    boardRefreshes = 0;
    Click(item);
    EXPECT_EQ(rewards.nowCarIndex(), c.car);
    EXPECT_EQ(rewards.nowParkIndex(), c.park);
    EXPECT_EQ(rewards.nowSkinIndex(), c.skin);
    EXPECT_EQ(boardRefreshes, c.refreshes);
    // Choosing a skin or a park also passes its path to the progress store; choosing a car leaves
    // both paths alone. The end path is therefore empty until the Park 4 row.
    EXPECT_EQ(store->variableSkinPath(), c.skinPath);
    EXPECT_EQ(store->variableEndPath(), c.endPath);
  }
}

TEST_F(PersonalItemTest, AClickOnAnItemOfAnotherKindIsLogged) {
  // Coin is a valid reward type but not one a shop cell can select, so the click must end in a
  // logged error and no refresh.
  PersonalItem& item = Cell(1, RewardType::Coin, "Icon_Coin", "coin1");
  Click(item);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "对应类型错误"));
  EXPECT_EQ(boardRefreshes, 0);
}

TEST_F(PersonalItemTest, WithoutAClientAClickChangesNothing) {
  PersonalItem& item = Cell(RewardType::Car, 1);
  // Saved before the second cell is made, so that one cell is the current selection and the other
  // is unlocked and could be selected. The two clicks thus take different ways through the
  // handler.
  EncryptedPrefs::SetBool("car2", true);
  PersonalItem& other = Cell(RewardType::Car, 2);
  // The modules are taken away after the cells are built, so it is the click that meets the empty
  // slots.
  GameClient::Client::Ins()->Rewards = nullptr;
  GameClient::Client::Ins()->Game.Reset();
  for (PersonalItem* cell : {&item, &other}) Click(*cell);
  EXPECT_EQ(rewards.nowCarIndex(), 1);
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 0u);
}

TEST_F(PersonalItemTest, ChoosingAnotherCarReloadsTheModelsOfTheLevelsOrdinaryCars) {
  W().CreateObject("Manager").AddComponent<Game::GameManager>();
  Engine::SceneObject& carObject = W().CreateObject("Car");
  Engine::SceneObject& modelBase = W().CreateObject("ModelBase", &carObject.GetTransform());
  {
    Engine::World::BuildScope scope(W());
    auto& car = carObject.AddComponent<Game::Car::NormalCar>();
    car.thisCarColor = Game::Car::CarColor::Red;
    car.ModelBase = Engine::Ref<Engine::Transform>(&modelBase.GetTransform());
  }
  h.Step();
  // Taken after the first step, so index reads made while the car starts up are not counted. From
  // here on, one more read stands for one reload of the car's model.
  const int loadsBefore = seams->Count("nowCarIndex");

  EncryptedPrefs::SetBool("car8", true);
  PersonalItem& selected = Cell(RewardType::Car, 1);
  Click(selected); // already selected: no reload
  // Several frames pass before the check, so a reload put off to a later frame would be noticed
  // too.
  h.Step(3);
  EXPECT_EQ(seams->Count("nowCarIndex"), loadsBefore);

  Click(Cell(RewardType::Car, 8));
  h.Step(3);
  EXPECT_EQ(rewards.nowCarIndex(), 8);
  EXPECT_EQ(seams->Count("nowCarIndex"), loadsBefore + 1);
  EXPECT_EQ(boardRefreshes, 1);
}

} // namespace

namespace {

// Templates add the cell by its name and set its members and its flag by name.
TEST_F(PersonalItemTest, TemplatesNameTheCellAndItsMembers) {
  // This cell gets neither Icon nor EffPot, so setting its flag below must also work with no
  // picture to refresh.
  Engine::SceneObject& object = W().CreateObject("Cell");
  Engine::Component* added = Engine::Reflection::AddComponent(object, "PersonalItem");
  auto* item = dynamic_cast<PersonalItem*>(added);
  ASSERT_NE(item, nullptr);
  const auto instance = Engine::Reflection::Instance::Of(*item);
  EXPECT_TRUE(Engine::Reflection::SetMember(instance, "index", Engine::Variant(5)));
  EXPECT_TRUE(Engine::Reflection::SetMember(instance, "name", Engine::Variant(std::string("park5"))));
  // The flag is saved under the item's name, so name has to be set first. In the other order the
  // value would not be found under "park5".
  EXPECT_TRUE(Engine::Reflection::SetMember(instance, "isUnlock", Engine::Variant(true)));
  EXPECT_EQ(item->index, 5);
  EXPECT_TRUE(EncryptedPrefs::GetBool("park5", false));
  // The methods are looked up by their text, so a changed spelling, that of Filp included, shows
  // up at run time and not in the compiler.
  for (const char* method : {"Init", "Refresh", "Filp"})
    EXPECT_TRUE(Engine::Reflection::HasMethod(*instance.Type, method)) << method;
}

} // namespace
