#pragma once
// Small placement helpers on transforms: one axis at a time, resets, lookups by name in a
// subtree, scale counteraction and the position on screen. Euler angles are degrees, as the
// engine reads them back (0..360). Main thread only.

#include "platform/core/math.h"
#include "platform/scene/transform.h"

#include <string_view>

namespace VelUI {

struct TransformExtensionMethods {
  // Replace one axis of the world position / local position, keeping the other two.
  static void SetPositionX(Engine::Transform& t, float x);
  static void SetPositionY(Engine::Transform& t, float y);
  static void SetPositionZ(Engine::Transform& t, float z);
  static void SetLocalPositionX(Engine::Transform& t, float x);
  static void SetLocalPositionY(Engine::Transform& t, float y);
  static void SetLocalPositionZ(Engine::Transform& t, float z);
  // Replace one axis of the world / local Euler angles, keeping the other two as read back.
  static void SetEulerAngleX(Engine::Transform& t, float x);
  static void SetEulerAngleY(Engine::Transform& t, float y);
  static void SetEulerAngleZ(Engine::Transform& t, float z);
  static void SetLocalEulerAngleX(Engine::Transform& t, float x);
  static void SetLocalEulerAngleY(Engine::Transform& t, float y);
  static void SetLocalEulerAngleZ(Engine::Transform& t, float z);
  static void SetLocalScaleX(Engine::Transform& t, float x);
  static void SetLocalScaleY(Engine::Transform& t, float y);
  static void SetLocalScaleZ(Engine::Transform& t, float z);
  static void SetUniformLocalScale(Engine::Transform& t, float uniformScale);
  // Local position zero, rotation identity, scale one.
  static void ResetLocal(Engine::Transform& t);

  // The child found by name or path ("a/b"); when none, a new object of that name under t
  // (keeping world placement, then reset locally).
  static Engine::Transform& FindOrCreate(Engine::Transform& t, std::string_view name);
  // t itself or its first active descendant (depth first, t first) named exactly name / whose
  // name contains name; nullptr when none.
  static Engine::Transform* FindInAllChild(Engine::Transform& t, std::string_view name);
  static Engine::Transform* FindInAllChildFuzzy(Engine::Transform& t, std::string_view name);
  // Destroys the object of every direct child at the end of the frame.
  static void DestroyAllChildren(Engine::Transform& t);

  // Sets the local scale so that every ancestor's local scale is cancelled; returns it. An
  // ancestor with a zero axis gives an infinite value on that axis.
  static Engine::Vector3 CounteractLocalScale(Engine::Transform& t);
  static Engine::Vector3 CounteractLocalScaleRecursion(Engine::Transform& t, Engine::Vector3 scale);

  // The world position projected by the main camera, in screen pixels; (0, 0), logged, without a
  // main camera.
  static Engine::Vector2 ScreenPos(const Engine::Transform& t);
  // ScreenPos divided by the screen's width and height.
  static Engine::Vector2 ScreenPosRate(const Engine::Transform& t);
};

} // namespace VelUI
