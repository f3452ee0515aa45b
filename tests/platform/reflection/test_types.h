/*
 * Declares the plain structs, enums and components that the reflection tests register, read,
 * write, call and create. Most types list their members through a describe macro inside the class
 * and are then declared to the reflection layer at namespace scope. Members missing from those
 * lists are reachable only if the registration code adds them by hand, as it does for some of
 * TestCar.
 */
#pragma once
// Types registered for the reflection tests.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace ReflectionTest {

enum class CarState { Init, Ready, Moving, Stopped, Crash, End };
// Repeats the enumerators by hand; one added to CarState but not here would have no described
// name.
BOOST_DESCRIBE_ENUM(CarState, Init, Ready, Moving, Stopped, Crash, End)

// Not described: reachable by number only.
enum class Plain : std::uint8_t { A, B };

// Serves both as a single nested value and as a vector element inside Settings.
struct Inner {
  int x = 0;
  std::string tag;
  BOOST_DESCRIBE_CLASS(Inner, (), (x, tag), (), ())
};
PARKLINE_REFLECT_DECLARE(Inner);

// Gathers many kinds of value in one struct: numbers, text, both enums, engine types, a nested
// struct, vectors, an optional and maps. The defaults are mostly distinct from zero, so an
// untouched field can be told from a cleared one.
struct Settings {
  int count = 1;
  float ratio = 0.5f;
  // Holds only 0 to 255, which makes it the narrow integer among the fields.
  std::uint8_t small = 0;
  std::string label = "none";
  CarState state = CarState::Init;
  Plain plain = Plain::A;
  Engine::Vector3 offset;
  Engine::Color tint = Engine::Color::White();
  std::vector<int> numbers;
  std::vector<Inner> inners;
  Inner inner;
  std::optional<int> limit;
  std::map<std::string, int> scores;
  std::map<CarState, float> speeds;
  BOOST_DESCRIBE_CLASS(Settings, (),
                       (count, ratio, small, label, state, plain, offset, tint, numbers, inners, inner, limit,
                        scores, speeds),
                       (), ())
};
PARKLINE_REFLECT_DECLARE(Settings);

// Naming Settings as a base in the describe list links the inherited fields to this type; only
// extra is its own.
struct ExtendedSettings : Settings {
  bool extra = false;
  BOOST_DESCRIBE_CLASS(ExtendedSettings, (Settings), (extra), (), ())
};
PARKLINE_REFLECT_DECLARE(ExtendedSettings);

// The main component fixture: described fields, references to objects and components, a nested
// Settings, and methods that change state, return values or throw.
class TestCar : public Engine::Component {
public:
  float speed = 5.0f;
  CarState state = CarState::Init;
  Engine::Ref<Engine::SceneObject> target;
  Engine::Ref<TestCar> other;
  Engine::Ref<Engine::Transform> mount;
  std::vector<Engine::Ref<TestCar>> convoy;
  Settings settings;
  int stops = 0;
  std::string lastLabel;

  void Stop() { ++stops; }
  // Neither Add overload is in the describe list, because a pointer to an overloaded name needs a
  // cast to choose one. Registration adds both explicitly.
  int Add(int a, int b) { return a + b; }
  std::string Add(const std::string& a, const std::string& b) { return a + b; }
  void SetLabel(const std::string& label) { lastLabel = label; }
  double Scale(double factor) const { return speed * factor; }
  void Explode() { throw std::runtime_error("boom"); }
  // Virtual, so a call through the described TestCar member still gives "forklift" on a
  // TestForklift.
  virtual std::string Kind() const { return "car"; }

  // This accessor pair is registered as the property "Speed", which differs from the described
  // field "speed" only in case.
  float Speed() const { return speed; }
  void SetSpeed(float s) { speed = s; }

private:
  int secret = 7;

public:
  // Stands inside the class because the last group names the private field secret, which code
  // outside could not reach.
  BOOST_DESCRIBE_CLASS(TestCar, (Engine::Component),
                       (speed, state, target, other, mount, convoy, settings, stops, lastLabel, Stop,
                        SetLabel, Scale, Explode, Kind),
                       (), (secret))
};
PARKLINE_REFLECT_DECLARE(TestCar);

class TestForklift : public TestCar {
public:
  int lifts = 0;
  void Lift() { ++lifts; }
  std::string Kind() const override { return "forklift"; }
  BOOST_DESCRIBE_CLASS(TestForklift, (TestCar), (lifts, Lift), (), ())
};
PARKLINE_REFLECT_DECLARE(TestForklift);

// A component unrelated to TestCar.
class Marker : public Engine::Component {
public:
  int value = 0;
  BOOST_DESCRIBE_CLASS(Marker, (Engine::Component), (value), (), ())
};
PARKLINE_REFLECT_DECLARE(Marker);

// Takes the name of a registered type already taken.
struct OtherInner {
  int y = 0;
  BOOST_DESCRIBE_CLASS(OtherInner, (), (y), (), ())
};
PARKLINE_REFLECT_DECLARE(OtherInner);

// Registered nowhere: found as its nearest registered base.
class UnregisteredForklift : public TestForklift {};

// Abstract: cannot be created by name.
class AbstractPart : public Engine::Component {
public:
  virtual void Run() = 0;
};
PARKLINE_REFLECT_DECLARE(AbstractPart);

// Its constructor throws.
class FragilePart : public Engine::Component {
public:
  FragilePart() { throw std::runtime_error("fragile part"); }
};
PARKLINE_REFLECT_DECLARE(FragilePart);

// Covers neither OtherInner nor UnregisteredForklift.
void RegisterTypes();

} // namespace ReflectionTest
