#pragma once
// The pool and the clock of a World's tweens. TweenManager::Of(world) makes it on first use and
// plugs it into the frame: scaled and unscaled tweens advance in FrameStage::Tweens (after the
// routines, before the late hooks), fixed-step tweens in FrameStage::PoseSync of every fixed step,
// before the physics pose sync. It goes with its World. Tests may instead advance it by hand with
// Update(dt) without stepping the World.
//
// Updates allocate nothing once warm: tweens live in pooled slots that are reused, callbacks are
// stored when a tween is made, and tweens made during an update start with the next one.

#include "platform/physics/driven_poses.h"
#include "platform/scene/fwd.h"
#include "platform/tween/fwd.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class TweenManager {
public:
  // A manager of its own, advanced only by hand (tools, benchmarks), with its own DrivenPoses.
  TweenManager();
  // A manager whose rigid-body path notes go to driven (which must outlive it).
  explicit TweenManager(DrivenPoses& driven);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The World's manager, made (and plugged into the World's frame) on first use.
  static TweenManager& Of(World& world);
  // The World's manager, or nullptr when it has none yet.
  static TweenManager* Find(const World& world);
  // The manager of World::Current(), made on first use; nullptr without a current World.
  static TweenManager* Current();

  // Order of the fixed-step update within FrameStage::PoseSync: before the physics pose sync.
  static constexpr int FixedStageOrder = -1000;

  // ---- advancing ----
  // By hand: every tween advances by deltaTime seconds, whatever its TweenTime.
  void Update(float deltaTime);
  // What the World's tweens stage calls: scaled tweens by scaledDelta, unscaled ones by unscaledDelta.
  void StepFrame(float scaledDelta, float unscaledDelta);
  // What each fixed step calls: fixed-step tweens by fixedDelta.
  void StepFixed(float fixedDelta);

  // Global scale over every tween of this manager; 1 by default, 0 freezes them all. Negative
  // values are refused (logged).
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);

  // ---- queries and kills ----
  // Running tweens (sequences count once, with the tweens inside them not counted).
  int ActiveCount() const;
  int CountOf(Handle target) const;
  // Kills every running tween tied to target; returns how many.
  int KillTarget(Handle target, bool complete = false);
  // Kills every running tween.
  int KillAll(bool complete = false);

  // True when a rigid-body path tween drove the transform in the latest fixed step (or hand
  // update): it moved the pose there over time (a path of no duration jumps, it does not drive) and
  // has not been killed since. A natural completion in that step still counts. The physics pose
  // sync reads it (from Driven()) to move the body kinematically instead of teleporting it.
  bool IsPoseDriven(const Transform& transform) const;
  // The same, and where that step's driven motion began (world position, and rotation): where the
  // tween itself left the transform in its previous update, or its start. The physics takes the
  // motion from there as the body's velocity, and any other difference (a reset to the start, a
  // script) as a teleport. A path that does not turn the transform gives its rotation as it was.
  bool PoseDrivenFrom(const Transform& transform, Vector3& position, Quaternion& rotation) const;

  // Makes room for this many tweens, so the first frames allocate nothing either.
  void Reserve(int tweens);
  // Makes this many path tables ready, each for a path of up to waypoints points at the given
  // resolution: a path tween borrows one for its life, so starting paths (a level relaunching its
  // cars) allocates nothing once they are sized. Paths beyond them size their own.
  void ReservePaths(int paths, int waypoints, int resolution);

  // ---- internal (the tween handles use these) ----
  std::uint32_t IdNumber() const { return id_; }
  Detail::TweenCore* NewCore();
  // Gives the path tween on core the largest ready table that holds points points (its own
  // tables when none does); the table goes back when the core is recycled.
  void LendPathTable(Detail::TweenCore& core, std::size_t points);
  Detail::TweenCore* CoreAt(std::uint32_t slot) const;
  bool Updating() const { return updating_; }
  void ScheduleRecycle(Detail::TweenCore& core);
  void Detach(Detail::TweenCore& core);
  // Where rigid-body path tweens leave their notes.
  DrivenPoses& Driven() const { return *driven_; }

private:
  void Advance(std::uint8_t timeMask, const float deltas[3]);
  template <class Which> int KillWhere(Which which, bool complete);
  void Sweep();

  explicit TweenManager(DrivenPoses* driven);

  std::unique_ptr<Detail::TweenPool> pool_;
  std::vector<Detail::TweenCore*> active_;
  std::vector<Detail::TweenCore*> pending_;
  std::vector<Detail::TweenCore*> recycle_;
  std::unique_ptr<DrivenPoses> ownDriven_;
  DrivenPoses* driven_;
  float timeScale_ = 1.0f;
  std::uint32_t id_ = 0;
  bool updating_ = false;
  bool sweepNeeded_ = false;
};

} // namespace Engine
