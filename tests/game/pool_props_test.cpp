// The object pool: reuse, order, the ways an instance goes back or does not, messages, cleaning,
// and the single-instance variant.

#include <gtest/gtest.h>

#include "game/game.h"
#include "game/pool/pool.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "tests/support/headless_world.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using BrimUtility::DespawnResult;
using BrimUtility::Pool;
using Engine::SceneObject;
using Engine::Vector3;

// Counts what the pool tells it.
class PoolListener : public Engine::Component, public BrimUtility::IPoolObject {
public:
  // Both counters start at zero and rise by one per callback, so a test reads a change as the
  // difference between two readings.
  int spawns = 0;
  int despawns = 0;
  void OnPoolSpawn() override { ++spawns; }
  void OnPoolDespawn() override { ++despawns; }
  // A clone is a fresh listener with zero counts; the counts of the source are not carried over.
  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<PoolListener>(); }
};

// The name is pasted into the JSON unescaped, so it must not hold a quote or a backslash. A parse
// failure is recorded by a non-fatal check, and the null template still goes back to the caller.
std::shared_ptr<const Engine::ObjectTemplate> MakeTemplate(const std::string& name) {
  std::string error;
  auto t = Engine::ObjectTemplate::Parse(
      R"({"objects": [{"name": ")" + name + R"(", "children": [{"name": "Part"}]}]})", "", &error);
  EXPECT_TRUE(t) << error;
  return t;
}

class PoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    Game::RegisterGame();
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    pool = &World().CreateObject("Pool").AddComponent<Pool>();
    coin = MakeTemplate("Coin");
    key = MakeTemplate("Key");
  }
  // pool is a raw pointer into the world that headless_ owns, so nothing may use it after this
  // reset.
  void TearDown() override { headless_.reset(); }

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::LogCapture& Log() { return headless_->Log(); }
  void Step(int frames = 1) { headless_->Step(frames); }
  // Looks at the direct parent alone: an object deeper in the pool's hierarchy gives false.
  bool UnderPool(const SceneObject& o) const { return o.GetTransform().Parent() == &pool->GetTransform(); }
  // Counts since the last Log().Clear(), so a test that provokes an error in its set-up clears the
  // log before it relies on this number.
  std::size_t Errors() { return Log().Count(Engine::LogLevel::Error); }

  Pool* pool = nullptr;
  std::shared_ptr<const Engine::ObjectTemplate> coin;
  std::shared_ptr<const Engine::ObjectTemplate> key;

private:
  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
};

TEST_F(PoolTest, APutBackInstanceIsReusedActiveUnderThePoolWhereItIsSpawned) {
  SceneObject* first = pool->Spawn(coin, {1, 2, 3});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Coin");
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_TRUE(UnderPool(*first));
  EXPECT_TRUE(pool->IsSpawned(*first));

  EXPECT_EQ(pool->Despawn(first), DespawnResult::Despawned);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_TRUE(UnderPool(*first));
  EXPECT_FALSE(pool->IsSpawned(*first));

  // Position and rotation both differ from the first spawn, so a reused instance that kept its old
  // pose would fail the checks below.
  const Engine::Quaternion turned = Engine::Quaternion::Euler({0, 90, 0});
  SceneObject* again = pool->Spawn(coin, {-4, 0, 5}, turned);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_TRUE(UnderPool(*again));
  EXPECT_LT((again->GetTransform().Position() - Vector3{-4, 0, 5}).Magnitude(), 1e-4f);
  EXPECT_LT(Engine::Quaternion::Angle(again->GetTransform().Rotation(), turned), 0.01f);
  // Reuse moves the entry from Despawned to Spawned. One and zero show that it is neither recorded
  // twice nor left behind in the waiting list.
  EXPECT_EQ(pool->ListOf(*coin)->Spawned.Size(), 1u);
  EXPECT_EQ(pool->ListOf(*coin)->Despawned.Size(), 0u);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(PoolTest, EachTemplateHasItsOwnInstances) {
  SceneObject* c = pool->Spawn(coin);
  pool->Despawn(c);
  // The put-back coin is the only waiting instance at this point, and the key spawn must not take
  // it. The last check gets that same coin back, so it was still waiting in its own list.
  SceneObject* k = pool->Spawn(key);
  EXPECT_NE(k, c);
  EXPECT_EQ(k->Name(), "Key");
  EXPECT_EQ(pool->ListCount(), 2);
  EXPECT_EQ(pool->Spawn(coin), c);
}

TEST_F(PoolTest, PutBackInstancesComeOutInTheOrderTheyWentIn) {
  std::vector<SceneObject*> spawned;
  for (int i = 0; i < 4; ++i) spawned.push_back(pool->Spawn(coin));
  // Back in the order 2, 0, 3, 1.
  for (int i : {2, 0, 3, 1}) pool->Despawn(spawned[std::size_t(i)]);
  // The mixed order tells a queue from the alternatives: last in, first out would give 1, 3, 0, 2,
  // and creation order would give 0, 1, 2, 3.
  for (int i : {2, 0, 3, 1}) EXPECT_EQ(pool->Spawn(coin), spawned[std::size_t(i)]) << i;
  // None left: a new one.
  SceneObject* fresh = pool->Spawn(coin);
  for (SceneObject* o : spawned) EXPECT_NE(fresh, o);
}

struct UnknownCase {
  const char* name;
  bool spawnedByPool;
  // Usable only together with spawnedByPool, because the loop asserts that this first Despawn
  // succeeds.
  bool despawnedBefore;
};

TEST_F(PoolTest, AnInstanceThePoolDoesNotRecordIsDestroyedWithAnError) {
  const UnknownCase cases[] = {
      {"despawned twice", true, true},
      {"never handed out", false, false},
  };
  for (const UnknownCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases log the same wording, so the entries of the case before are dropped first.
    Log().Clear();
    SceneObject* ins = c.spawnedByPool ? pool->Spawn(coin) : &World().CreateObject("Stranger");
    if (c.despawnedBefore) {
      ASSERT_EQ(pool->Despawn(ins), DespawnResult::Despawned);
    }
    // Built before the call because the message contains the name and instance id, which must not
    // be read from the object once it is destroyed.
    const std::string expected =
        ins->Name() + " 没有找到回收实例对应的列表,将会直接销毁该物体" + std::to_string(ins->InstanceId());
    // The raw pointer cannot tell whether its object still lives; the Ref turns false when it is
    // gone.
    const Engine::Ref<SceneObject> ref(ins);

    EXPECT_EQ(pool->Despawn(ins), DespawnResult::DestroyedUnknown);
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, expected));
    // The destruction is checked after a frame, not straight after Despawn returns.
    Step();
    EXPECT_FALSE(ref);
    if (c.despawnedBefore) {
      // The list still holds the destroyed instance: the next spawn skips it with an error.
      Log().Clear();
      // The first Despawn put the instance into the waiting list and the second destroyed it
      // without taking it out. Spawn therefore meets a dead entry, reports it and still returns a
      // live, active object.
      SceneObject* next = pool->Spawn(coin);
      ASSERT_NE(next, nullptr);
      EXPECT_TRUE(next->ActiveSelf());
      EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error,
                                 "生成物体:Coin时出错，回收池中的一个实例为空，你是否手动的销毁了该物体"));
    }
  }
}

TEST_F(PoolTest, DespawningNothingIsAnArgumentError) {
  SceneObject* ins = pool->Spawn(coin);
  // A null pointer and an empty Ref give the same result, and the instance that is out stays
  // recorded and active.
  EXPECT_EQ(pool->Despawn(nullptr), DespawnResult::MissingInstance);
  EXPECT_EQ(pool->Despawn(Engine::Ref<SceneObject>()), DespawnResult::MissingInstance);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "ins回收实例不能为空"));
  EXPECT_TRUE(pool->IsSpawned(*ins));
  EXPECT_TRUE(ins->ActiveSelf());
}

TEST_F(PoolTest, ATemplateNeverSpawnedHasNoListToDespawn) {
  // No key was spawned in this test, and a list for a template exists only after a spawn. A null
  // template also gives false.
  EXPECT_FALSE(pool->DespawnAll(key));
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "no instance pool for the template Key"));
  EXPECT_FALSE(pool->DespawnAll(nullptr));
}

TEST_F(PoolTest, DespawnAllPutsBackWhatIsOutAndSkipsWhatWasDestroyed) {
  SceneObject* a = pool->Spawn(coin);
  SceneObject* b = pool->Spawn(coin);
  SceneObject* gone = pool->Spawn(coin);
  SceneObject* other = pool->Spawn(key);
  // Destroyed behind the pool's back, so the Spawned list still refers to it when DespawnAll walks
  // the list. The frame lets the destruction finish, and the cleared log leaves only what
  // DespawnAll itself reports.
  World().Destroy(*gone);
  Step();
  Log().Clear();

  EXPECT_TRUE(pool->DespawnAll(coin));
  EXPECT_EQ(Errors(), 0u);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_TRUE(other->ActiveSelf());
  const BrimUtility::PoolObjList* list = pool->ListOf(*coin);
  EXPECT_EQ(list->Spawned.Size(), 0u);
  // Three coins went out and one was destroyed, so two are left to wait.
  EXPECT_EQ(list->Despawned.Size(), 2u);
  // The destroyed one is forgotten: the next spawns hand out a and b without complaint.
  EXPECT_EQ(pool->Spawn(coin), a);
  EXPECT_EQ(pool->Spawn(coin), b);
  EXPECT_EQ(Errors(), 0u);
}

struct CleanCase {
  const char* name;
  bool destroy;
};

TEST_F(PoolTest, CleanForgetsEverythingAndDestroysOnlyWhenAsked) {
  for (const CleanCase c : {CleanCase{"keep", false}, CleanCase{"destroy", true}}) {
    SCOPED_TRACE(c.name);
    // The three references cover the states Clean can meet: an instance that is out, one that is
    // waiting, and a list whose single instance was destroyed elsewhere.
    const Engine::Ref<SceneObject> out(pool->Spawn(coin));
    const Engine::Ref<SceneObject> back(pool->Spawn(coin));
    const Engine::Ref<SceneObject> gone(pool->Spawn(key));
    pool->Despawn(back.Get());
    World().Destroy(*gone);
    Step();
    Log().Clear();

    pool->Clean(c.destroy);
    Step();
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(pool->ListCount(), 0);
    EXPECT_EQ(bool(out), !c.destroy);
    EXPECT_EQ(bool(back), !c.destroy);
    // True only in the keep case, where both coins outlive the lists that recorded them.
    if (out) {
      EXPECT_FALSE(pool->IsSpawned(*out));
      // Forgotten: it is now a stranger to the pool.
      EXPECT_EQ(pool->Despawn(out.Get()), DespawnResult::DestroyedUnknown);
      // The Despawn above already destroyed out as unknown; back needs its own Destroy so that the
      // next pass starts without leftovers.
      World().Destroy(*back);
      Step();
    }
  }
}

TEST_F(PoolTest, ListenersHearOfSpawnsAndDespawnsOnlyWhenThePoolSendsMessages) {
  std::string error;
  auto withListener = Engine::ObjectTemplate::Parse(R"({"objects": [{"name": "Listening"}]})", "", &error);
  ASSERT_TRUE(withListener) << error;
  for (const bool send : {false, true}) {
    SCOPED_TRACE(send);
    pool->_sendPoolMsg = send;
    SceneObject* ins = pool->Spawn(withListener);
    PoolListener* listener = ins->GetComponent<PoolListener>();
    // The template has no listener, so it is added after the first spawn, which it therefore
    // cannot have counted. The checks use the later despawn and respawn of the same instance.
    if (!listener) listener = &ins->AddComponent<PoolListener>();
    const int spawnsBefore = listener->spawns;
    pool->Despawn(ins);
    EXPECT_EQ(listener->despawns, send ? 1 : 0);
    EXPECT_EQ(pool->Spawn(withListener), ins);
    EXPECT_EQ(listener->spawns - spawnsBefore, send ? 1 : 0);
    // Runs after the checks, so its extra despawn message does not disturb them. Destroying the
    // waiting instance leaves a dead entry in the list, which Clean removes before the next pass
    // spawns.
    pool->Despawn(ins);
    World().Destroy(*ins);
    Step();
    pool->Clean(false);
  }
}

TEST_F(PoolTest, WithoutParentingInstancesStayWhereTheyAre) {
  pool->_asParentWhenSpawn = false;
  pool->_asParentAfterDespawn = false;
  SceneObject* ins = pool->Spawn(coin, {2, 0, 2});
  EXPECT_EQ(ins->GetTransform().Parent(), nullptr);
  // A parent that is neither null nor the pool shows that Despawn leaves the hierarchy alone,
  // instead of detaching the instance or pulling it in.
  SceneObject& holder = World().CreateObject("Holder");
  ins->GetTransform().SetParent(&holder.GetTransform());
  pool->Despawn(ins);
  EXPECT_EQ(ins->GetTransform().Parent(), &holder.GetTransform());
}

class NamedPool : public BrimUtility::TypedPool<NamedPool> {};

TEST_F(PoolTest, TheSingleInstanceVariantIsReachableWhileItLives) {
  // Holds only if no earlier test left an instance registered, so a pool that dies has to clear
  // the slot.
  EXPECT_EQ(NamedPool::Ins(), nullptr);
  NamedPool& first = World().CreateObject("First").AddComponent<NamedPool>();
  EXPECT_EQ(NamedPool::Ins(), &first);
  // It is a pool like any other.
  SceneObject* ins = first.Spawn(coin);
  EXPECT_EQ(ins->GetTransform().Parent(), &first.GetTransform());

  NamedPool& second = World().CreateObject("Second").AddComponent<NamedPool>();
  // The newest instance takes the slot. Destroying the older one afterwards must not empty it;
  // only the end of the instance that holds the slot brings back null.
  EXPECT_EQ(NamedPool::Ins(), &second);
  World().Destroy(first.GetObject());
  Step();
  EXPECT_EQ(NamedPool::Ins(), &second);
  World().Destroy(second.GetObject());
  Step();
  EXPECT_EQ(NamedPool::Ins(), nullptr);
}

} // namespace
