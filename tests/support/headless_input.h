#pragma once
// Scripted pointer and key input for a headless world: the World's input stage reads an
// InputInjector, so the static Input queries answer what the test injected.
//
//   HeadlessWorld h;
//   auto& input = h.Use<HeadlessInput>();
//   input.Injector().Tap({540, 960}); // pressed in the next frame, released in the one after
//   h.Step();
//
// Header only; a test that uses it links engine_input.

#include "platform/input/input.h"
#include "platform/input/input_injector.h"
#include "tests/support/headless_world.h"

#include <memory>

namespace Engine::Testing {

class HeadlessInput : public HeadlessExtension {
public:
  InputInjector& Injector() { return injector_; }

  void OnAttach(HeadlessWorld& h) override {
    system_ = std::make_unique<InputSystem>(h.GetWorld(), injector_);
  }
  // The input system goes before its World does.
  void OnDetach(HeadlessWorld&) override { system_.reset(); }

private:
  InputInjector injector_;
  std::unique_ptr<InputSystem> system_;
};

} // namespace Engine::Testing
