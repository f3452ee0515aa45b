// The effect manager: its pool, the template cache, parents, the seam to it, bursts that end
// themselves, and every shipped effect template.

#include "tests/game/props_fixture.h"

#include "game/effects/effect_burst.h"
#include "platform/assets/assets.h"
#include "platform/render/particle_system.h"

#include <filesystem>
#include <fstream>

namespace GameTest {
namespace {

using FX::EffectManager;

// Exercises the effect manager with small templates written to a temporary assets folder, then
// with the project's own. Tests play an effect by name, directly or through the level's seam, and
// examine the object that comes back: its parent, its position and whether it is still alive after
// some frames. SetUp connects the seam to the game's real hook and sets the assets root before it
// creates the manager. Templates the manager has looked up stay in its effectTemplates map, so a
// file written or removed later does not change what a known name plays.
constexpr const char* kBurst = R"({"objects": [{"name": "Effect_Test", "components": [
  {"type": "EffectObject"},
  {"type": "EffectBurst", "fields": {"count": 5, "duration": 0.1, "lifetime": 0.3}}]}]})";

class EffectsTest : public PropsLevelTest {
protected:
  // The base runs first because Calls() and Storage() need the headless world it creates.
  void SetUp() override {
    PropsLevelTest::SetUp();
    Calls().Behind().playEffect = Game::GameHooks().playEffect; // the scene's effect manager answers
    root_ = Storage().TempFolder() / "effects";
    // The folders match the path ResourcePath gives a bare name. They must exist beforehand, since
    // an ofstream does not create directories.
    std::filesystem::create_directories(root_ / "Prefabs" / "Effects");
    Storage().SetAssetsRoot(root_);
    BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
    effectManager = &World().CreateObject("EffectManager").AddComponent<EffectManager>();
  }
  void WriteEffect(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be loaded at once.
    std::ofstream(root_ / "Prefabs" / "Effects" / (name + ".template.json")) << text;
  }
  // Clears the asset cache as well as deleting the file, so a later play can succeed only from the
  // manager's own map.
  void RemoveEffect(const std::string& name) {
    std::filesystem::remove(root_ / "Prefabs" / "Effects" / (name + ".template.json"));
    Engine::Assets::ClearCache();
  }
  Engine::SceneObject& PoolObject() { return effectManager->effectPool->GetObject(); }

  EffectManager* effectManager = nullptr;

private:
  std::filesystem::path root_;
};

TEST_F(EffectsTest, TheManagerMakesItsPoolObjectWhenItWakes) {
  // Asserted first because PoolObject() dereferences the pool.
  ASSERT_TRUE(effectManager->effectPool);
  EXPECT_EQ(PoolObject().Name(), "EffectPool");
  EXPECT_EQ(World().Find("EffectPool"), &PoolObject());
  EXPECT_EQ(EffectManager::Ins(), effectManager);
  // A bare name gets the effects folder in front; a name that already holds a slash is used as it
  // is.
  EXPECT_EQ(EffectManager::ResourcePath("Effect_Smoke"), "Prefabs/Effects/Effect_Smoke");
  EXPECT_EQ(EffectManager::ResourcePath("UI/Effect_Win"), "UI/Effect_Win");
}

TEST_F(EffectsTest, EachNameIsLoadedOnceAlsoWhenNothingWasFound) {
  WriteEffect("Effect_Test", kBurst);
  Engine::SceneObject* first = effectManager->PlayEffect("Effect_Test", {1, 0, 1});
  ASSERT_NE(first, nullptr);
  // The file goes: the cached template still plays.
  RemoveEffect("Effect_Test");
  Engine::SceneObject* second = effectManager->PlayEffect("Effect_Test", {2, 0, 2});
  ASSERT_NE(second, nullptr);
  // The template is shared but each play makes its own object.
  EXPECT_NE(second, first);
  EXPECT_EQ(effectManager->effectTemplates.size(), 1u);

  // A name that found nothing is not looked up again, even once its file exists.
  EXPECT_EQ(effectManager->PlayEffect("Effect_Late", {0, 0, 0}), nullptr);
  WriteEffect("Effect_Late", kBurst);
  EXPECT_EQ(effectManager->PlayEffect("Effect_Late", {0, 0, 0}), nullptr);
  EXPECT_EQ(effectManager->effectTemplates.size(), 2u);
  // The miss is kept as a null entry, which is why the map holds two names.
  EXPECT_EQ(effectManager->effectTemplates.at("Effect_Late"), nullptr);
}

TEST_F(EffectsTest, AnEffectWithAParentFollowsItAndOneWithoutStaysUnderThePool) {
  WriteEffect("Effect_Test", kBurst);
  Engine::SceneObject& carrier = World().CreateObject("Carrier");
  carrier.GetTransform().SetPosition({3, 0, 0});
  // The turn makes the rotation checks meaningful: under an unrotated parent, an effect that
  // ignored its parent's orientation would pass them too.
  carrier.GetTransform().SetEulerAngles({0, 90, 0});
  struct Case {
    const char* name;
    Engine::Transform* parent;
    Vector3 at;
  };
  const Case cases[] = {
      {"attached", &carrier.GetTransform(), {3, 1, 0}},
      {"unattached", nullptr, {-2, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::SceneObject* fx = effectManager->PlayEffect("Effect_Test", c.at, c.parent);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveInHierarchy());
    // The requested point is in world space with or without a parent: {3, 1, 0} lies one unit
    // above the carrier and is not added to its position.
    EXPECT_TRUE(Near(fx->GetTransform().Position(), c.at));
    if (c.parent) {
      EXPECT_EQ(fx->GetTransform().Parent(), c.parent);
      // It starts with the parent's orientation...
      EXPECT_LT(Engine::Quaternion::Angle(fx->GetTransform().LocalRotation(), Engine::Quaternion::Identity()),
                0.01f);
      EXPECT_LT(Engine::Quaternion::Angle(fx->GetTransform().Rotation(), c.parent->Rotation()), 0.01f);
      // ...and goes where it goes.
      c.parent->SetPosition({3, 0, 4});
      // The carrier moved 4 along z, so the effect goes from {3, 1, 0} to {3, 1, 4}.
      EXPECT_TRUE(Near(fx->GetTransform().Position(), {3, 1, 4}));
    } else {
      EXPECT_EQ(fx->GetTransform().Parent(), &PoolObject().GetTransform());
    }
  }
}

TEST_F(EffectsTest, AnEffectWhoseParentIsGoingPlaysUnattached) {
  WriteEffect("Effect_Test", kBurst);
  Engine::SceneObject& carrier = World().CreateObject("Carrier");
  // The carrier is already being destroyed when its transform is handed over as the parent below.
  World().Destroy(carrier);
  Engine::SceneObject* fx = effectManager->PlayEffect("Effect_Test", {1, 0, 1}, &carrier.GetTransform());
  ASSERT_NE(fx, nullptr);
  // The reference turns false if the effect is destroyed along with the carrier, so it is tested
  // after the frame before the raw pointer is used again.
  const Engine::Ref<Engine::SceneObject> ref(fx);
  Step();
  ASSERT_TRUE(ref);
  EXPECT_EQ(fx->GetTransform().Parent(), &PoolObject().GetTransform());
}

TEST_F(EffectsTest, LevelPlayReachesTheManagerThroughTheSeam) {
  WriteEffect("Effect_Test", kBurst);
  Game::Seams::PlayEffect("Effect_Test", {1, 0, 2}, nullptr);
  ASSERT_EQ(PoolObject().GetTransform().ChildCount(), 1);
  EXPECT_TRUE(Near(PoolObject().GetTransform().GetChild(0)->Position(), {1, 0, 2}));
  // Another hook takes it instead.
  Calls().Behind().playEffect = [](std::string_view, Vector3, Engine::Transform*) {};
  Game::Seams::PlayEffect("Effect_Test", {1, 0, 2}, nullptr);
  // The call is recorded whichever hook answers, so both plays count although only the first
  // reached the manager.
  EXPECT_EQ(Calls().Count("playEffect"), 2);
  EXPECT_EQ(PoolObject().GetTransform().ChildCount(), 1);
}

TEST_F(EffectsTest, ABurstEndsItselfOnceItsParticlesAreGoneOuterBurstsLast) {
  // The outer burst needs about 0.1 + 0.2 = 0.3 s and the inner one 0.1 + 0.8 = 0.9 s. The checks
  // at roughly 0.5 s and 1.1 s fall on either side of the inner end.
  WriteEffect("Effect_Nested", R"({"objects": [{"name": "Effect_Nested",
    "components": [{"type": "EffectBurst", "fields": {"count": 4, "duration": 0.1, "lifetime": 0.2}}],
    "children": [{"name": "Sparks", "components": [
      {"type": "EffectBurst", "fields": {"count": 4, "duration": 0.1, "lifetime": 0.8, "sphere": true}}]}]}]})");
  Engine::SceneObject* fx = effectManager->PlayEffect("Effect_Nested", {0, 0, 0});
  ASSERT_NE(fx, nullptr);
  const Engine::Ref<Engine::SceneObject> outer(fx);
  // Taken while the effect is alive, as the child cannot be reached through fx once it has ended.
  const Engine::Ref<Engine::SceneObject> inner(&fx->GetTransform().GetChild(0)->GetObject());
  Step(2);
  EXPECT_GT(fx->GetComponent<Engine::ParticleSystem>()->ParticleCount(), 0);
  StepSeconds(0.5f);
  // The outer particles are gone but the inner ones still fly.
  EXPECT_TRUE(outer);
  EXPECT_TRUE(inner);
  StepSeconds(0.6f);
  EXPECT_FALSE(outer);
  EXPECT_FALSE(inner);
}

// ---- the shipped effect templates ----

class ShippedEffectsTest : public EffectsTest {
protected:
  // The base SetUp points the assets root at the temporary folder, so the project's assets have to
  // be set after it.
  void SetUp() override {
    EffectsTest::SetUp();
    Storage().SetAssetsRoot(Engine::Testing::ProjectAssets());
  }
};

TEST_F(ShippedEffectsTest, EveryEffectPlaysAShortBurstThatEndsItself) {
  const char* names[] = {"Effect_Smoke",        "Effect_SpeedUp", "Effect_CarCrash", "Effect_ParkR",
                         "Effect_ParkB",        "Effect_ParkG",   "Effect_ParkY",    "Effect_GetCoinandKey",
                         "Effect_SpeedUpProns", "Effect_CarFly",  "Effect_BoxOpen",  "Effect_GameWin",
                         "Effect_GetDoubleCoin"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Cleared for each name, so the count at the end of the pass covers this effect alone.
    Log().Clear();
    Engine::SceneObject* fx = effectManager->PlayEffect(name, {0, 0, 0});
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->Name(), name);
    const Engine::Ref<Engine::SceneObject> ref(fx);
    Step(2);
    std::vector<Engine::ParticleSystem*> systems;
    fx->GetComponentsInChildren(systems, true);
    int particles = 0;
    // Summed over the whole effect, because the particles may come from a child and not the root.
    // The pointers are used before the wait below, which ends with the objects gone.
    for (const auto* s : systems) particles += s->ParticleCount();
    EXPECT_GT(particles, 0);
    // Allows 300 frames, 5 s at 60 frames a second; an effect that loops or never removes itself
    // fails here.
    EXPECT_TRUE(StepUntil([&] { return !ref; }, 60 * 5));
    EXPECT_EQ(Log().Count(Engine::LogLevel::Error) + Log().Count(Engine::LogLevel::Warning), 0u);
  }
}

} // namespace
} // namespace GameTest
