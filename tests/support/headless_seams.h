#pragma once
// The game's seams for a headless world, recorded: every hook is wrapped by a HookRecorder, so a
// test asserts on which hooks level play called with what, and each call then goes on to the hook
// behind it (Behind(); none by default: the call does what an uninstalled hook does, a car's old
// model is destroyed and the selected car model is 1). The seams are reset when the headless world goes,
// after its World, so calls made while it is destroyed are still recorded.
//
//   HeadlessWorld h;
//   auto& seams = h.Use<HeadlessSeams>(Game::GameHooks()); // the game's own hooks behind the record
//   ...
//   EXPECT_EQ(seams.Count("showGamePassDialog"), 1);
//
// Hooks are named as their Game::Seams::Hooks members. Header only; a test that uses it links game.

#include "game/seams/seams.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/support/headless_world.h"
#include "tests/support/hook_recorder.h"

#include <utility>

namespace Engine::Testing {

class HeadlessSeams : public HeadlessExtension, public HookRecorder {
public:
  explicit HeadlessSeams(Game::Seams::Hooks behind = {}) : behind_(std::move(behind)) {
    Game::Seams::Hooks hooks;
    RecordPassingTo("playEffect", hooks.playEffect, behind_.playEffect);
    RecordPassingTo("shakeCamera", hooks.shakeCamera, behind_.shakeCamera);
    RecordPassingTo("playSfx", hooks.playSfx, behind_.playSfx);
    RecordPassingTo("vibrate", hooks.vibrate, behind_.vibrate);
    RecordPassingTo("getTempCoin", hooks.getTempCoin, behind_.getTempCoin);
    RecordPassingTo("getTempKey", hooks.getTempKey, behind_.getTempKey);
    RecordPassingTo("resetTempCoin", hooks.resetTempCoin, behind_.resetTempCoin);
    RecordPassingTo("resetTempKey", hooks.resetTempKey, behind_.resetTempKey);
    RecordPassingTo("rePlayNum", hooks.rePlayNum, behind_.rePlayNum);
    RecordPassingTo("showGamePassDialog", hooks.showGamePassDialog, behind_.showGamePassDialog);
    RecordPassingTo("despawnCarModel", hooks.despawnCarModel, behind_.despawnCarModel,
                    {[](Engine::SceneObject& model) {
                      if (!model.IsBeingDestroyed()) model.GetWorld().Destroy(model);
                    }});
    RecordPassingTo("nowCarIndex", hooks.nowCarIndex, behind_.nowCarIndex, {[] { return 1; }});
    Game::Seams::Install(std::move(hooks));
  }
  ~HeadlessSeams() override { Game::Seams::Reset(); }

  // The hooks behind the record, changeable at any time (an empty one: the uninstalled behaviour).
  Game::Seams::Hooks& Behind() { return behind_; }

private:
  Game::Seams::Hooks behind_;
};

} // namespace Engine::Testing
