#pragma once
// A headless World stepped one fixed step (0.02 s) per frame, the game's layer names, and helpers to
// build colliders and bodies, to drive them by tweens and to record the callbacks they receive.

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Testing {

inline constexpr int CarLayer = 9;
inline constexpr int PlaneLayer = 10;
inline constexpr int WallLayer = 11;
inline constexpr int ObstacleLayer = 12;

// Writes "<object> <event> <other object>" for every trigger and contact callback it receives.
class Recorder : public Component {
public:
  explicit Recorder(std::vector<std::string>& log) : log_(&log) {}

  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }
  void OnContactEnter(const Contact& contact) override {
    contacts.push_back(contact);
    log_->push_back(Name() + " contact " + contact.collider->Name());
    if (onContact) onContact(contact);
  }

  std::vector<Contact> contacts;
  std::function<void(Collider&)> onTriggerEnter;
  std::function<void(const Contact&)> onContact;

private:
  void Write(const char* what, Collider& other) {
    log_->push_back(Name() + " " + what + " " + other.Name());
    if (std::string(what) == "enter" && onTriggerEnter) onTriggerEnter(other);
  }
  std::vector<std::string>* log_;
};

class PhysicsTest : public ::testing::Test {
protected:
  PhysicsTest() : h(HeadlessOptions{.frameDelta = 0.02f}) {
    LayerMask::SetLayerName(CarLayer, "Car");
    LayerMask::SetLayerName(PlaneLayer, "Plane");
    LayerMask::SetLayerName(WallLayer, "Wall");
    LayerMask::SetLayerName(ObstacleLayer, "Obstacle");
  }
  ~PhysicsTest() override {
    Physics::ResetLayerCollisions();
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    LayerMask::ResetLayerNames();
  }

  World& W() { return h.GetWorld(); }
  void Step(int frames = 1) { h.Step(frames); }

  SceneObject& Object(const std::string& name, Vector3 position, int layer = 0, Transform* parent = nullptr) {
    SceneObject& o = W().CreateObject(name, parent);
    o.SetLayer(layer);
    if (parent)
      o.GetTransform().SetLocalPosition(position);
    else
      o.GetTransform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(SceneObject& o, Vector3 size = Vector3::One(), bool trigger = false) {
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return c;
  }
  SceneObject& BoxObject(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                         int layer = 0, bool trigger = false) {
    SceneObject& o = Object(name, position, layer);
    Box(o, size, trigger);
    return o;
  }
  Rigidbody& Body(SceneObject& o, bool kinematic, bool gravity = true) {
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }
  // A kinematic car: box collider and body on one object, driven through its transform.
  SceneObject& Car(const std::string& name, Vector3 position, Vector3 size = Vector3::One()) {
    SceneObject& o = BoxObject(name, position, size, CarLayer);
    Body(o, true, false);
    return o;
  }
  Recorder& Record(SceneObject& o) { return o.AddComponent<Recorder>(log); }
  // Drives the object straight to `to` at `speed` units per second, as a car follows its route: a
  // rigid-body path tween from where it stands, starting with the next fixed step.
  Tween DriveTo(SceneObject& o, Vector3 to, float speed) {
    PathOptions options;
    options.rigidBody = true;
    const Vector3 route[] = {o.GetTransform().Position(), to};
    return Tween::Path(o.GetTransform(), route, speed, options).SetSpeedBased().SetEase(Ease::Linear);
  }

  int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  HeadlessWorld h;
  std::vector<std::string> log;
};

} // namespace Engine::Testing
