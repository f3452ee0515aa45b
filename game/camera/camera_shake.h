#pragma once
// Jitters the level camera for a moment (the level manager asks for it on a crash). One per level
// scene, on the camera, reached as CameraShake::Ins(). A request while a shake runs is ignored, so
// a second crash never extends a shake; when the shake ends the camera is back exactly at rest.

#include "library/core/singleton.h"
#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/routines/routine.h"

namespace Game {

class CameraShake : public VelPlugin::Singleton<CameraShake> {
public:
  // True while a shake runs.
  bool startShake = false;
  // Duration of the requested shake, seconds of game time.
  float seconds = 0.0f;
  // True from a request until its timer has been started.
  bool started = false;
  // Amplitude in units.
  float quake = 0.2f;
  // The camera's local position at rest (taken when it starts).
  Engine::Vector3 camPOS;

  // A shake of a seconds with amplitude b; ignored while one runs.
  void ShakeFor(float a, float b);

  void OnStart() override;
  void OnLateFrame() override;

  BOOST_DESCRIBE_CLASS(CameraShake, (), (startShake, seconds, started, quake, camPOS, ShakeFor), (), ())

private:
  Engine::Routine ShakeTimer();
};
PARKLINE_REFLECT_DECLARE(CameraShake);

} // namespace Game
