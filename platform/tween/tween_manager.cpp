/*
 * Owns the pooled tween records of a manager and drives their updates from hand calls or a World's
 * frame stages. A record leaves the pool's free list in NewCore, runs from active_ (or waits in
 * pending_ when made during an update), and returns through recycle_ once it has ended. Advance is
 * the one update path: it sweeps, updates the records whose clock is selected, merges pending_ and
 * sweeps again. Kills and detachments only mark records and set sweepNeeded_, so the lists may
 * hold ended or sequenced records until the next sweep, and every reader has to filter them out.
 */
#include "platform/tween/tween_manager.h"

#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace Engine {

namespace Detail {

// Slots come in blocks that never move, so a tween's record keeps its address while callbacks
// make new tweens.
struct TweenPool {
  static constexpr std::uint32_t BlockSize = 256;
  // cores[i] and extras[i] belong to the same tween; Reserve links them once, when the block is
  // made. The separate arrays keep the records the update loop reads packed together.
  struct Block {
    std::array<TweenCore, BlockSize> cores;
    std::array<TweenExtra, BlockSize> extras;
  };
  // Growing this vector moves only the pointers, so the blocks and the records in them stay where
  // they are.
  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<std::uint32_t> free; // reused last in, first out

  std::uint32_t Capacity() const { return std::uint32_t(blocks.size()) * BlockSize; }

  // Path tables ready to lend (ReservePaths) and the cores that hold one.
  struct PathTable {
    std::vector<Vector3> points;
    std::vector<float> lengths;
    std::vector<float> waypointAt;
  };
  std::vector<PathTable> readyPaths;
  std::size_t pathTables = 0; // made by ReservePaths; readyPaths never holds more
};

namespace {

// Never destroyed: handles may be read during static teardown.
std::vector<TweenManager*>& Managers() {
  // The null entry at index 0 makes the first registered manager get id 1, and makes a lookup of
  // id 0 give nullptr.
  static auto* managers = new std::vector<TweenManager*>{nullptr}; // id 0 is never issued
  return *managers;
}

} // namespace

// A World's manager and its place in the World's frame (World::Service<WorldTweens>()). Its
// rigid-body path notes go to the World's DrivenPoses, where the physics pose sync reads them.
struct WorldTweens {
  // The stage callbacks capture this, so the object must keep its address while they are
  // registered; that is also why copying is deleted.
  explicit WorldTweens(World& w) : world(w), manager(w.Service<DrivenPoses>()) {
    stages[0] = w.AddFrameStage(FrameStage::Tweens, [this](World& from) {
      const Clock& clock = from.GetClock();
      manager.StepFrame(clock.DeltaTime(), clock.UnscaledDeltaTime());
    });
    stages[1] = w.AddFrameStage(
        FrameStage::PoseSync, [this](World& from) { manager.StepFixed(from.GetClock().DeltaTime()); },
        TweenManager::FixedStageOrder);
  }
  // This body runs before the members are destroyed, so both stages are gone before the manager
  // they call.
  ~WorldTweens() {
    for (World::StageId id : stages) world.RemoveFrameStage(id);
  }
  WorldTweens(const WorldTweens&) = delete;
  WorldTweens& operator=(const WorldTweens&) = delete;

  World& world;
  TweenManager manager;
  World::StageId stages[2] = {0, 0};
};

TweenManager* ManagerById(std::uint32_t id) noexcept {
  const auto& managers = Managers();
  return id < managers.size() ? managers[id] : nullptr;
}

std::uint32_t RegisterManager(TweenManager* manager) {
  auto& managers = Managers();
  managers.push_back(manager);
  return std::uint32_t(managers.size() - 1);
}

// The entry is nulled, not erased: ids are indices, so later managers keep theirs, and an old
// handle's id finds nullptr instead of another manager.
void UnregisterManager(std::uint32_t id) {
  auto& managers = Managers();
  if (id < managers.size()) managers[id] = nullptr;
}

} // namespace Detail

using Detail::CoreState;
using Detail::TweenCore;

TweenManager::TweenManager() : TweenManager(nullptr) {}

TweenManager::TweenManager(DrivenPoses& driven) : TweenManager(&driven) {}

// ownDriven_ is declared before driven_ and so is initialized first, which the fallback to
// ownDriven_.get() relies on.
TweenManager::TweenManager(DrivenPoses* driven)
    : pool_(std::make_unique<Detail::TweenPool>()),
      ownDriven_(driven ? nullptr : std::make_unique<DrivenPoses>()),
      driven_(driven ? driven : ownDriven_.get()) {
  id_ = Detail::RegisterManager(this);
}

TweenManager::~TweenManager() { Detail::UnregisterManager(id_); }

TweenManager& TweenManager::Of(World& world) { return world.Service<Detail::WorldTweens>().manager; }

TweenManager* TweenManager::Find(const World& world) {
  Detail::WorldTweens* found = world.FindService<Detail::WorldTweens>();
  return found ? &found->manager : nullptr;
}

TweenManager* TweenManager::Current() {
  World* w = World::Current();
  return w ? &Of(*w) : nullptr;
}

// ---- pool ----

void TweenManager::Reserve(int tweens) {
  // Grows by whole blocks and never shrinks: Reserve(300) on an empty pool makes two blocks, 512
  // slots. Zero or a negative count adds none.
  auto& pool = *pool_;
  while (pool.Capacity() < std::uint32_t(std::max(tweens, 0))) {
    auto block = std::make_unique<Detail::TweenPool::Block>();
    const std::uint32_t base = pool.Capacity();
    for (std::uint32_t i = 0; i < Detail::TweenPool::BlockSize; ++i) {
      TweenCore& c = block->cores[i];
      c.manager = this;
      c.extra = &block->extras[i];
      c.slot = base + i;
    }
    pool.blocks.push_back(std::move(block));
    // Lowest slots first.
    pool.free.reserve(pool.Capacity());
    for (std::uint32_t i = Detail::TweenPool::BlockSize; i-- > 0;) pool.free.push_back(base + i);
    // Moves the new block to the front, because NewCore takes from the back. With slots 255 down
    // to 10 still free, the list becomes 511..256, 255..10, and slot 10 goes out next.
    std::rotate(pool.free.begin(), pool.free.end() - Detail::TweenPool::BlockSize, pool.free.end());
  }
  const std::size_t capacity = pool.Capacity();
  // Each list gets room for every slot, so adding records during an update does not reallocate.
  active_.reserve(capacity);
  pending_.reserve(capacity);
  recycle_.reserve(capacity);
}

void TweenManager::ReservePaths(int paths, int waypoints, int resolution) {
  auto& pool = *pool_;
  // One point more than the waypoints, for the start, and one length per piece boundary: 4
  // waypoints at resolution 10 need 5 points and 41 lengths.
  const std::size_t points = std::size_t(std::max(waypoints, 1)) + 1;
  const std::size_t pieces = (points - 1) * std::size_t(std::max(resolution, 1)) + 1;
  pool.readyPaths.reserve(std::max<std::size_t>(pool.readyPaths.size(), std::size_t(std::max(paths, 0))));
  // The ready tables grow to the new size; more are made up to paths.
  for (auto& t : pool.readyPaths) {
    t.points.reserve(points);
    t.lengths.reserve(pieces);
    t.waypointAt.reserve(points);
  }
  // pathTables also counts tables out on loan, so asking again for the same number while some are
  // lent makes no extras.
  while (pool.pathTables < std::size_t(std::max(paths, 0))) {
    Detail::TweenPool::PathTable t;
    t.points.reserve(points);
    t.lengths.reserve(pieces);
    t.waypointAt.reserve(points);
    pool.readyPaths.push_back(std::move(t));
    ++pool.pathTables;
  }
  pool.readyPaths.reserve(pool.pathTables);
}

void TweenManager::LendPathTable(TweenCore& core, std::size_t points) {
  auto& pool = *pool_;
  Detail::TweenExtra& x = *core.extra;
  // Nothing is lent to a core that already has a loan or whose own vector is big enough; with no
  // fitting table it keeps its own vectors.
  if (core.pathLoan || x.points.capacity() >= points || pool.readyPaths.empty()) return;
  // The last ready table is as good as any: they are all sized alike.
  Detail::TweenPool::PathTable& t = pool.readyPaths.back();
  if (t.points.capacity() < points) return;
  std::swap(x.points, t.points);
  std::swap(x.lengths, t.lengths);
  std::swap(x.waypointAt, t.waypointAt);
  // What the core held before (small or empty) is dropped with the ready slot's vectors.
  pool.readyPaths.pop_back();
  core.pathLoan = true;
}

TweenCore* TweenManager::NewCore() {
  auto& pool = *pool_;
  // Asks for one block more than the current capacity, so the free list cannot be empty below.
  if (pool.free.empty()) Reserve(int(pool.Capacity() + Detail::TweenPool::BlockSize));
  const std::uint32_t slot = pool.free.back();
  pool.free.pop_back();
  TweenCore* c = CoreAt(slot);
  c->state = CoreState::Live;
  (updating_ ? pending_ : active_).push_back(c);
  return c;
}

// Slot 600 is block 2, index 88. The record is returned whatever its state; only a slot beyond the
// pool gives nullptr.
TweenCore* TweenManager::CoreAt(std::uint32_t slot) const {
  const auto& pool = *pool_;
  const std::uint32_t block = slot / Detail::TweenPool::BlockSize;
  if (block >= pool.blocks.size()) return nullptr;
  return &pool.blocks[block]->cores[slot % Detail::TweenPool::BlockSize];
}

void TweenManager::ScheduleRecycle(TweenCore& core) {
  recycle_.push_back(&core);
  sweepNeeded_ = true;
}

// Removes nothing itself: the next sweep drops the record from the lists if its inSequence flag is
// set by then. It is not recycled, since its sequence still uses it.
void TweenManager::Detach(TweenCore&) { sweepNeeded_ = true; }

// Ended records are reused only here, between updates: a callback still running on one never sees
// it cleared under it.
void TweenManager::Sweep() {
  if (!sweepNeeded_) return;
  // Leaving a list does not free a slot; only records in recycle_ are reset and returned below.
  std::erase_if(active_, [](const TweenCore* c) { return c->state != CoreState::Live || c->inSequence; });
  std::erase_if(pending_, [](const TweenCore* c) { return c->state != CoreState::Live || c->inSequence; });
  for (TweenCore* c : recycle_) {
    if (c->pathLoan) {
      // The borrowed table goes back, emptied but with its room.
      Detail::TweenExtra& x = *c->extra;
      Detail::TweenPool::PathTable t;
      // The table has to be taken out before ResetCore, which keeps the vectors' capacity and
      // would leave the loan with this core.
      std::swap(x.points, t.points);
      std::swap(x.lengths, t.lengths);
      std::swap(x.waypointAt, t.waypointAt);
      t.points.clear();
      t.lengths.clear();
      t.waypointAt.clear();
      pool_->readyPaths.push_back(std::move(t));
      c->pathLoan = false;
    }
    Detail::ResetCore(*c);
    pool_->free.push_back(c->slot);
  }
  recycle_.clear();
  sweepNeeded_ = false;
}

// ---- advancing ----

void TweenManager::Advance(std::uint8_t timeMask, const float deltas[3]) {
  if (updating_) {
    Log::Error("TweenManager: an update was asked for from inside an update; ignored");
    return;
  }
  updating_ = true;
  Sweep();
  // Callbacks can kill or detach records during the loop, but nothing is erased until it ends, so
  // the indices hold and the state is checked again at each turn.
  const std::size_t n = active_.size(); // tweens made meanwhile wait in pending_
  for (std::size_t i = 0; i < n; ++i) {
    TweenCore* c = active_[i];
    if (c->state != CoreState::Live || c->inSequence) continue;
    const auto time = unsigned(c->time);
    // The time value picks both the mask bit and the delta: value 2 gives bit 0b100, which
    // StepFixed selects and StepFrame's 0b011 skips.
    if (!(timeMask & (1u << time))) continue;
    Detail::UpdateTop(*c, deltas[time]);
  }
  updating_ = false;
  if (!pending_.empty()) {
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  // Runs after the merge, so new tweens that were already killed or put in a sequence are dropped
  // too.
  Sweep();
}

void TweenManager::Update(float deltaTime) {
  // A nested call is refused by Advance, so it must not wipe the notes the running update has
  // made.
  if (!updating_) driven_->Clear();
  const float d = deltaTime * timeScale_;
  const float deltas[3] = {d, d, d};
  Advance(0b111, deltas);
}

// Leaves the driven-pose notes alone, so those of the latest fixed step can still be read after
// the frame's update.
void TweenManager::StepFrame(float scaledDelta, float unscaledDelta) {
  const float deltas[3] = {scaledDelta * timeScale_, unscaledDelta * timeScale_, 0.0f};
  Advance(0b011, deltas);
}

void TweenManager::StepFixed(float fixedDelta) {
  if (!updating_) driven_->Clear();
  const float deltas[3] = {0.0f, 0.0f, fixedDelta * timeScale_};
  Advance(0b100, deltas);
}

void TweenManager::SetTimeScale(float scale) {
  // Written as a negated comparison so that a NaN is refused as well.
  if (!(scale >= 0.0f)) {
    Log::Error("TweenManager.SetTimeScale: the scale must not be negative; kept " +
               std::to_string(timeScale_));
    return;
  }
  timeScale_ = scale;
}

// ---- queries and kills ----

namespace {
bool Counts(const TweenCore* c) { return c->state == CoreState::Live && !c->inSequence; }
} // namespace

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const TweenCore* c : active_) n += Counts(c);
  for (const TweenCore* c : pending_) n += Counts(c);
  return n;
}

int TweenManager::CountOf(Handle target) const {
  int n = 0;
  // hasTarget is tested first, so a tween without a target does not match an empty handle.
  auto of = [&](const TweenCore* c) { return Counts(c) && c->hasTarget && c->target == target; };
  for (const TweenCore* c : active_) n += of(c);
  for (const TweenCore* c : pending_) n += of(c);
  return n;
}

template <class Which> int TweenManager::KillWhere(Which which, bool complete) {
  // Only the tweens that run now: a kill callback that starts a new tween (on the target) keeps it.
  const std::size_t activeCount = active_.size();
  const std::size_t pendingCount = pending_.size();
  int killed = 0;
  auto visit = [&](std::vector<TweenCore*>& list, std::size_t count) {
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
      TweenCore* c = list[i];
      if (!Counts(c) || !which(*c)) continue;
      Detail::Kill(Detail::TweenId{id_, c->slot, c->generation}, complete);
      ++killed;
    }
  };
  visit(active_, activeCount);
  visit(pending_, pendingCount);
  return killed;
}

int TweenManager::KillTarget(Handle target, bool complete) {
  // An empty handle names no target, so it kills nothing.
  if (target.IsNone()) return 0;
  return KillWhere([target](const TweenCore& c) { return c.hasTarget && c.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const TweenCore&) { return true; }, complete);
}

bool TweenManager::IsPoseDriven(const Transform& transform) const { return driven_->IsDriven(transform); }

bool TweenManager::PoseDrivenFrom(const Transform& transform, Vector3& position, Quaternion& rotation) const {
  return driven_->DrivenFrom(transform, position, rotation);
}

} // namespace Engine
