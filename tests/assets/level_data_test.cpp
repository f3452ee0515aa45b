// The shipped level data builds cleanly and holds together: every template and scene loads
// without an error or warning, cars, spots, ground and walls sit on their layers with the right
// colliders, every car has a road and a spot of its colour, the board fits the level camera on
// every screen shape, the twelve models come in four colours, and every stored solution names
// the level's cars and ends each route on the car's own spot.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "game/camera/camera_shake.h"
#include "game/camera/tutorial.h"
#include "game/car/forklift_car.h"
#include "game/car/normal_car.h"
#include "game/effects/effect_manager.h"
#include "game/level/game_manager.h"
#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "game/seams/effect_mount_point.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/scene/layers.h"
#include "platform/shapes/primitive_mesh.h"
#include "tests/assets/shipped_data.h"

namespace {

using namespace AssetsData;
using Engine::Vector3;
using Game::Car::CarBase;
using Game::Car::CarColor;

// Layer numbers as SceneObject::Layer() returns them. Spots must be on kPark, and solid box
// colliders may use only the other four.
constexpr int kCar = 9, kPlane = 10, kPark = 11, kWall = 12, kObstacle = 13;

template <class T> std::vector<T*> All(Engine::World& world) { return world.FindObjectsOfType<T>(true); }

// Corners of a box collider in world space.
std::vector<Vector3> Corners(const Engine::BoxCollider& box) {
  std::vector<Vector3> out;
  const Engine::Matrix4x4& m = box.GetTransform().LocalToWorldMatrix();
  // Size and centre are in the box's local space; scale, rotation and position come in only
  // through the matrix.
  const Vector3 h = box.Size() * 0.5f, c = box.Center();
  // Each bit of i picks the sign on one axis: 0 is the corner with all three minus signs, and 5
  // (binary 101) is +x, -y, +z. The collider test relies on corner 0 being on the local bottom
  // face.
  for (int i = 0; i < 8; ++i)
    out.push_back(m.MultiplyPoint(c + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
  return out;
}

// The footprint of a box collider on the ground: its centre, half extents and yaw (for boxes that
// only turn about the vertical axis, which is all the level objects do).
struct Footprint {
  // x and z are in world space, hx and hz run along the box's own turned axes, and yaw is in
  // radians.
  float x, z, hx, hz, yaw;
};
Footprint FootprintOf(const Engine::BoxCollider& box) {
  const Engine::Transform& t = box.GetTransform();
  const Vector3 scale = t.LossyScale();
  const Vector3 centre = t.LocalToWorldMatrix().MultiplyPoint(box.Center());
  // The local size is brought to world scale before halving, so a width of 2 at scale 1.5 gives hx
  // = 1.5. A mirrored object has a negative scale, and fabs keeps its extents positive.
  return {centre.x, centre.z, std::fabs(box.Size().x * scale.x) / 2, std::fabs(box.Size().z * scale.z) / 2,
          Engine::Math::Deg2Rad(t.EulerAngles().y)};
}

// Whether two turned rectangles overlap (separating axis test over both rectangles' axes).
bool Overlap(const Footprint& a, const Footprint& b, float gap = 0.0f) {
  // Rectangles have two distinct edge directions each, so four axes are enough to decide. The
  // order of a and b does not change the result.
  const Footprint* boxes[2] = {&a, &b};
  for (const Footprint* axisOwner : boxes) {
    for (int k = 0; k < 2; ++k) {
      // k = 0 is the owner's local x axis and k = 1 its local z axis, seen from above. At a yaw of
      // 90 degrees they become (0, -1) and (1, 0) in (x, z).
      const float ax = k == 0 ? std::cos(axisOwner->yaw) : std::sin(axisOwner->yaw);
      const float az = k == 0 ? -std::sin(axisOwner->yaw) : std::cos(axisOwner->yaw);
      // Half the length of a rectangle's shadow on the axis. A box with hx 0.5, hz 1 and yaw 0 has
      // a radius of 0.5 on the world x axis and 1 on the world z axis.
      auto radius = [&](const Footprint& f) {
        const float ux = std::cos(f.yaw), uz = -std::sin(f.yaw), vx = std::sin(f.yaw), vz = std::cos(f.yaw);
        return f.hx * std::fabs(ux * ax + uz * az) + f.hz * std::fabs(vx * ax + vz * az);
      };
      const float distance = std::fabs((b.x - a.x) * ax + (b.z - a.z) * az);
      // One axis with enough room proves the rectangles apart. With radii 0.5 and 0.5 and a gap of
      // 0.3, the centres must be at least 1.3 apart along it; with no gap, edges that just touch
      // count as apart.
      if (distance >= radius(a) + radius(b) + gap) return false;
    }
  }
  // No axis separates them by the wanted gap, so boxes that are merely too close are reported as
  // overlapping too.
  return true;
}

// ---- templates ----

class ShippedTemplates : public ::testing::Test, public ShippedData {};

TEST_F(ShippedTemplates, EveryTemplateLoadsAndBuildsWithoutComplaint) {
  // Inside a level, so that the car rigs find a level manager to register with.
  ASSERT_TRUE(World().Scenes().LoadScene("Level_1"));
  const auto paths = AssetsData::ShippedTemplates();
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // Cleared for each path, so that a complaint is charged to the template that caused it and not
    // to the level load or an earlier template.
    Log().Clear();
    auto tmpl = Engine::Assets::Load<Engine::ObjectTemplate>(path);
    ASSERT_TRUE(tmpl) << Complaints();
    Engine::SceneObject* built = Engine::Instantiate(World(), *tmpl);
    ASSERT_TRUE(built);
    // Read before the object is destroyed and the frame is stepped, so only loading and building
    // are judged here.
    EXPECT_EQ(Complaints(), "");
    World().Destroy(*built);
    Headless().Step();
  }
}

// What a model is made of: every part's name, shape, size and placement (not its colour).
struct ModelShape {
  // One text line per part, in the order the children are found. Comparing two models is therefore
  // sensitive to part order as well as to content.
  std::vector<std::string> parts;
  std::vector<Engine::Color> colours;
  Engine::Bounds bounds;
};

// Turns a built model into plain text and bounds that can be compared and kept after the model is
// destroyed.
ModelShape Describe(Engine::SceneObject& model) {
  ModelShape out;
  bool first = true;
  for (auto* prim : model.GetComponentsInChildren<Engine::MeshPrimitive>(true)) {
    const Engine::Transform& t = prim->GetTransform();
    std::ostringstream s;
    // The stream writes floats with its default six significant digits, so smaller differences
    // vanish. Positions are relative to the parent part, which keeps the model's own place in the
    // world out of the text.
    s << prim->Name() << ' ' << int(prim->shape) << ' ' << prim->size.x << ',' << prim->size.y << ','
      << prim->size.z << " @ " << t.LocalPosition().x << ',' << t.LocalPosition().y << ','
      << t.LocalPosition().z;
    out.parts.push_back(s.str());
    out.colours.push_back(prim->color);
    const Engine::Bounds b = prim->GetObject().GetComponent<Engine::MeshRenderer>()->WorldBounds();
    // The first part replaces the default bounds; growing from those instead would pull in a
    // region that no part occupies.
    if (first)
      out.bounds = b;
    else
      out.bounds.Encapsulate(b);
    first = false;
  }
  return out;
}

TEST_F(ShippedTemplates, TwelveModelsInFourColoursThatFitTheCar) {
  const std::map<char, Engine::Color> paints = {{'R', {0.86f, 0.14f, 0.14f, 1}},
                                                {'B', {0.13f, 0.38f, 0.9f, 1}},
                                                {'G', {0.16f, 0.7f, 0.28f, 1}},
                                                {'Y', {0.98f, 0.78f, 0.08f, 1}}};
  // Keyed by the whole part list, so two model numbers with identical parts collapse into one
  // entry and the final count falls below 12.
  std::set<std::vector<std::string>> distinctModels;
  for (int n = 1; n <= 12; ++n) {
    // Emptied for each model number, so only the four colours of one number are compared with each
    // other.
    std::optional<std::vector<std::string>> shapeOfRed;
    for (const auto& [letter, paint] : paints) {
      const std::string path = "Prefabs/Cars/Car" + std::to_string(n) + letter;
      SCOPED_TRACE(path);
      auto tmpl = Engine::Assets::Load<Engine::ObjectTemplate>(path);
      ASSERT_TRUE(tmpl) << Complaints();
      Engine::SceneObject* model = Engine::Instantiate(World(), *tmpl);
      ASSERT_TRUE(model);
      const ModelShape shape = Describe(*model);
      ASSERT_GE(shape.parts.size(), 8u) << "a model has body, cabin, wheels and lights";

      // The body colour reads: a good share of the parts carry the paint.
      const auto painted = std::count_if(shape.colours.begin(), shape.colours.end(), [&](Engine::Color c) {
        // Alpha is not compared, and the tolerance allows for float rounding in the stored colour.
        return std::fabs(c.r - paint.r) < 1e-3f && std::fabs(c.g - paint.g) < 1e-3f &&
               std::fabs(c.b - paint.b) < 1e-3f;
      });
      EXPECT_GE(painted, 1) << "no part has the paint of " << letter;
      // Every colour of a model is the same shape.
      if (!shapeOfRed) {
        // The map iterates its letters in sorted order, so the reference shape comes from B and
        // the G, R and Y models are held against it.
        shapeOfRed = shape.parts;
      } else {
        // The part texts leave the paint out, so a repainted copy matches, while a renamed,
        // resized or moved part does not.
        EXPECT_EQ(shape.parts, *shapeOfRed);
      }

      // Standing on the ground within the car's collider footprint (1.1 x 2.1, with a little
      // overhang allowed for mirrors and bumpers).
      EXPECT_GE(shape.bounds.Min().y, -1e-3f);
      EXPECT_LE(shape.bounds.Size().x, 1.2f);
      EXPECT_LE(shape.bounds.Size().z, 2.3f);
      EXPECT_LE(shape.bounds.Size().y, 1.6f);
      // Only the sideways centre is held near zero; the length is limited by its size alone, so a
      // model may sit slightly forward or back.
      EXPECT_NEAR(shape.bounds.center.x, 0.0f, 0.05f);
      // This test steps no frames, so the model is removed at once and not left beside the next
      // one.
      World().DestroyImmediate(*model);
    }
    distinctModels.insert(*shapeOfRed);
  }
  EXPECT_EQ(distinctModels.size(), 12u) << "two model numbers are the same car";
  // The log is not cleared inside the loops, so this covers the loading and building of all 48
  // templates together.
  EXPECT_EQ(Complaints(), "");
}

TEST_F(ShippedTemplates, ModelsOutsideTheCatalogueAreMissing) {
  // The game clamps the model number to 1..12; nothing else should look like a model.
  for (const char* path : {"Prefabs/Cars/Car0R", "Prefabs/Cars/Car13R", "Prefabs/Cars/Car1F"})
    EXPECT_FALSE(Engine::Assets::FindFile(path, Engine::Reflection::TypeOf<Engine::ObjectTemplate>()))
        << path;
}

// ---- scenes ----

class ShippedLevel : public ::testing::TestWithParam<int>, public ShippedData {
protected:
  // A fatal failure in SetUp makes the test framework skip the test body, which is why the tests
  // use the manager without checking it again.
  void SetUp() override {
    ASSERT_TRUE(World().Scenes().LoadScene(LevelName(GetParam())));
    Headless().Step();
    manager = Game::GameManager::Ins();
    ASSERT_TRUE(manager);
  }
  // Borrowed from Ins() and not freed by the fixture.
  Game::GameManager* manager = nullptr;
};

TEST_P(ShippedLevel, LoadsWithoutComplaintAndWakesTheManagerFirst) {
  // SetUp has loaded the scene and stepped one frame by now, so complaints from either appear
  // here.
  EXPECT_EQ(Complaints(), "");
  const auto roots = World().Scenes().ActiveScene().RootObjects();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front(), &manager->GetObject()) << "the manager must wake before cars and spots";
  EXPECT_EQ(All<Game::GameManager>(World()).size(), 1u);
  EXPECT_EQ(All<FX::EffectManager>(World()).size(), 1u) << "smoke, crash and park effects need it";
}

TEST_P(ShippedLevel, EveryObjectIsOnItsLayerWithTheRightCollider) {
  for (auto* car : All<CarBase>(World())) {
    SCOPED_TRACE(car->Name());
    EXPECT_EQ(car->GetObject().Layer(), kCar);
    auto* box = car->GetComponent<Engine::BoxCollider>();
    auto* body = car->GetComponent<Engine::Rigidbody>();
    // Fatal, because both pointers are dereferenced below.
    ASSERT_TRUE(box && body);
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_TRUE(body->IsKinematic()) << "cars follow their routes, not gravity";
    EXPECT_FALSE(body->UseGravity());
    // Corner 0 is on the box's local bottom face, and the cars turn only about the vertical axis,
    // so its height is that of the whole underside.
    EXPECT_GT(Corners(*box)[0].y, 0.0f) << "the car's collider must not touch the ground";
    ASSERT_TRUE(car->body);
    // The body must hang directly under the car, not under some object in between.
    EXPECT_EQ(car->body->Parent(), &car->GetTransform());
    ASSERT_TRUE(car->effectMountPoint);
    EXPECT_TRUE(car->effectMountPoint->mountEffect);
  }
  for (auto* spot : All<Game::Road::RoadEndPoint>(World())) {
    SCOPED_TRACE(spot->Name());
    EXPECT_EQ(spot->GetObject().Layer(), kPark);
    auto* trigger = spot->GetComponent<Engine::BoxCollider>();
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_NEAR(spot->GetTransform().Position().y, 0.0f, 1e-4f)
        << "a parked car glides to the spot's position";
  }
  int ground = 0, walls = 0;
  for (auto* collider : All<Engine::BoxCollider>(World())) {
    SCOPED_TRACE(collider->Name());
    const int layer = collider->GetObject().Layer();
    // Sorts colliders by use: spots are triggers on kPark, which passes here, while a solid box on
    // kPark fails in the other branch.
    if (collider->IsTrigger()) {
      // A trigger on a layer the touch ray takes for a car or the ground would swallow touches.
      EXPECT_TRUE(layer != kCar && layer != kPlane) << "trigger on layer " << layer;
    } else {
      EXPECT_TRUE(layer == kCar || layer == kPlane || layer == kWall || layer == kObstacle)
          << "solid collider on layer " << layer;
    }
    if (layer == kPlane) {
      ++ground;
      // Starts below any real corner and rises to the highest of the eight. A slab 1 high centred
      // at y = -0.5 has its top at 0 and passes.
      float top = -1e9f;
      for (const Vector3& c : Corners(*collider)) top = std::max(top, c.y);
      EXPECT_NEAR(top, 0.0f, 1e-4f) << "routes are drawn on the ground at y = 0";
    }
    if (layer == kWall) ++walls;
  }
  // Also makes sure the height check above ran: without a ground box it would have been skipped
  // silently.
  EXPECT_EQ(ground, 1);
  EXPECT_GE(walls, 4) << "the board is walled in";
}

TEST_P(ShippedLevel, EveryCarHasARoadAndASpotOfItsColour) {
  // Identity sets: insert().second is false when the same object was added before, which reveals
  // sharing even between differently named cars.
  std::set<const void*> roads, spots;
  int normal = 0;
  for (auto* car : All<CarBase>(World())) {
    SCOPED_TRACE(car->Name());
    // The class decides the rules, not the colour: a forklift must have the Fork colour and may go
    // without a spot, while a normal car needs a spot and a model.
    const bool forklift = dynamic_cast<Game::Car::ForkliftCar*>(car) != nullptr;
    ASSERT_TRUE(forklift || dynamic_cast<Game::Car::NormalCar*>(car))
        << "a car is a normal car or a forklift";
    ASSERT_TRUE(car->roadBase);
    EXPECT_TRUE(roads.insert(car->roadBase.Get()).second) << "two cars share a road";
    const Engine::Transform& road = car->roadBase->GetTransform();
    // With no offset, turn or scale, a point local to the road has the same coordinates in the
    // world. Any of the three would shift a line stored in local space.
    EXPECT_NEAR(road.Position().Magnitude(), 0.0f, 1e-5f) << "a road lies at the origin";
    EXPECT_NEAR(Engine::Quaternion::Angle(road.Rotation(), Engine::Quaternion::Identity()), 0.0f, 1e-3f);
    EXPECT_NEAR((road.LossyScale() - Vector3::One()).Magnitude(), 0.0f, 1e-5f);
    EXPECT_TRUE(car->roadBase->lineRenderer);
    if (forklift) {
      EXPECT_EQ(car->thisCarColor, CarColor::Fork);
      if (car->roadEndPoint) {
        EXPECT_EQ(car->roadEndPoint->color, CarColor::Fork);
      }
    } else {
      ++normal;
      EXPECT_NE(car->thisCarColor, CarColor::Fork);
      EXPECT_NE(car->thisCarColor, CarColor::None);
      ASSERT_TRUE(car->roadEndPoint) << "a normal car needs its spot";
      EXPECT_EQ(car->roadEndPoint->color, car->thisCarColor);
      ASSERT_TRUE(car->ModelBase);
      EXPECT_TRUE(car->carModel) << "the model loaded";
    }
    // Outside the branches, so that a forklift's optional spot is also checked against those of
    // the normal cars.
    if (car->roadEndPoint) {
      EXPECT_TRUE(spots.insert(car->roadEndPoint.Get()).second) << "two cars share a spot";
    }
  }
  // A level of forklifts alone would pass the loop, but it is not accepted.
  EXPECT_GE(normal, 1);
  // The lists the manager holds after the first frame must be as long as what a search of the
  // scene finds, for cars here and for spots below.
  EXPECT_EQ(manager->carBases.size(), All<CarBase>(World()).size()) << "every car registered";
  EXPECT_EQ(manager->roadEndPoint.size(), All<Game::Road::RoadEndPoint>(World()).size());
}

TEST_P(ShippedLevel, CarsStartClearOfEachOtherAndOfWalls) {
  // Names travel with the footprints only for the failure messages.
  std::vector<std::pair<std::string, Footprint>> cars, walls, spots;
  for (auto* car : All<CarBase>(World()))
    cars.emplace_back(car->Name(), FootprintOf(*car->GetComponent<Engine::BoxCollider>()));
  for (auto* spot : All<Game::Road::RoadEndPoint>(World()))
    spots.emplace_back(spot->Name(), FootprintOf(*spot->GetComponent<Engine::BoxCollider>()));
  for (auto* box : All<Engine::BoxCollider>(World()))
    if (box->GetObject().Layer() == kWall) walls.emplace_back(box->Name(), FootprintOf(*box));
  for (std::size_t i = 0; i < cars.size(); ++i) {
    // Starting at i + 1 tests each pair once and keeps a car from being compared with itself,
    // which would always overlap.
    for (std::size_t j = i + 1; j < cars.size(); ++j)
      EXPECT_FALSE(Overlap(cars[i].second, cars[j].second, 0.3f)) << cars[i].first << " / " << cars[j].first;
    for (const auto& wall : walls)
      EXPECT_FALSE(Overlap(cars[i].second, wall.second, 0.3f)) << cars[i].first << " / " << wall.first;
    // No gap is asked for here: a car may start right beside a spot, but not on it.
    for (const auto& spot : spots)
      EXPECT_FALSE(Overlap(cars[i].second, spot.second)) << cars[i].first << " starts on " << spot.first;
  }
  // Walls must leave 0.2 around a spot, less than the 0.3 asked for around a car's starting place.
  for (const auto& spot : spots)
    for (const auto& wall : walls)
      EXPECT_FALSE(Overlap(spot.second, wall.second, 0.2f)) << spot.first << " / " << wall.first;
}

TEST_P(ShippedLevel, TheBoardFitsTheCameraOnEveryScreenShape) {
  Engine::Camera* camera = manager->gameCamera.Get();
  ASSERT_TRUE(camera);
  EXPECT_TRUE(camera->Orthographic());
  EXPECT_LT(camera->GetTransform().Forward().y, -0.5f) << "the camera looks down on the board";
  // Gathered once, since only the screen and the camera size change between cases. The ground is
  // left out because it may run past the screen edge; cars, spots, walls and obstacles may not.
  std::vector<Vector3> corners;
  for (auto* box : All<Engine::BoxCollider>(World()))
    if (box->GetObject().Layer() != kPlane)
      for (const Vector3& c : Corners(*box)) corners.push_back(c);
  struct ScreenShape {
    int width, height;
  };
  // Portrait phones from 4:3 to 21:9, and a landscape TV.
  for (const ScreenShape s :
       {ScreenShape{1536, 2048}, ScreenShape{1080, 1920}, ScreenShape{1080, 2160}, ScreenShape{1080, 2340},
        ScreenShape{1080, 2400}, ScreenShape{1080, 2520}, ScreenShape{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // Width is the tight side on narrow screens: an orthographic size of 10 shows 20 units of
    // height, but only about 8.6 of width at 1080x2520, against about 35.6 at 1920x1080.
    Headless().SetScreenSize(s.width, s.height);
    // Computed afresh for each shape by the game's own function, so a change to its formula is
    // tested against every shipped board.
    camera->SetOrthographicSize(Game::LevelCameraSize(s.width, s.height));
    for (const Vector3& c : corners) {
      const Vector3 v = camera->WorldToViewportPoint(c);
      // Viewport coordinates run from 0 to 1 across the screen. The check is fatal, so the first
      // corner outside ends the test instead of repeating the message for every corner and shape.
      ASSERT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
          << "(" << c.x << ", " << c.y << ", " << c.z << ") falls outside, at " << v.x << ", " << v.y;
      // v.z is the depth in front of the camera; a corner beyond either clip plane would not be
      // drawn even if x and y fit.
      ASSERT_GT(v.z, camera->NearClipPlane());
      ASSERT_LT(v.z, camera->FarClipPlane());
      // The level manager casts rays of 100 units from the near plane.
      ASSERT_LT(v.z, 100.0f);
    }
  }
}

TEST_P(ShippedLevel, DecorationsAndTheRouteHintAreInPlace) {
  for (const char* tag : {"VariableCar", "VariableEnd", "VariableBG"})
    EXPECT_EQ(World().FindObjectsWithTag(tag).size(), 1u) << tag;
  Engine::SceneObject* ends = World().FindWithTag("VariableEnd");
  // Fatal, because the parent check in the loop dereferences it.
  ASSERT_TRUE(ends);
  // Spelled as in the scene files, which the names must match letter for letter.
  const std::map<CarColor, std::string> names = {{CarColor::Red, "RedEnd"},
                                                 {CarColor::Bule, "BuleEnd"},
                                                 {CarColor::Green, "GreenEnd"},
                                                 {CarColor::Yellow, "YellowEnd"},
                                                 {CarColor::Fork, "ForkEnd"}};
  for (auto* spot : All<Game::Road::RoadEndPoint>(World())) {
    SCOPED_TRACE(spot->Name());
    // at() throws for a colour with no entry, such as None, and the test framework reports the
    // exception as a failure.
    EXPECT_EQ(spot->Name(), names.at(spot->color)) << "the spot style finds spots by these names";
    EXPECT_EQ(spot->GetTransform().Parent(), &ends->GetTransform());
    // Guards the GetChild(0) below, which needs at least one child.
    ASSERT_GT(spot->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(spot->GetTransform().GetChild(0)->GetObject().GetComponent<Engine::SpriteRenderer>())
        << "the style sprite shows on the spot's first child";
  }
  ASSERT_TRUE(manager->RoadTips);
  EXPECT_FALSE(manager->RoadTips->ActiveSelf()) << "the hint shows only when asked for";
}

TEST_P(ShippedLevel, TheCameraShakesAndTheHandShowsTheFirstRoute) {
  ASSERT_TRUE(manager->gameCamera);
  EXPECT_TRUE(manager->gameCamera->GetComponent<Game::CameraShake>()) << "a crash shakes the level camera";
  // The shared instance has to be the one on this level's camera, or a shake asked for through
  // Ins() would move something else.
  EXPECT_EQ(Game::CameraShake::Ins(), manager->gameCamera->GetComponent<Game::CameraShake>());
  const auto tutorials = All<Game::Tutorial>(World());
  EXPECT_LE(tutorials.size(), 1u);
  // Only level 1 must have a tutorial. A later level may leave it out, but if it has one, the same
  // checks apply.
  if (GetParam() != 1 && tutorials.empty()) return;
  ASSERT_EQ(tutorials.size(), 1u) << "the first level shows the hand";
  const Game::Tutorial& tutorial = *tutorials.front();
  ASSERT_TRUE(tutorial.Img);
  EXPECT_TRUE(tutorial.PointImg);
  // One point for the start and one for the end are the least that can show a route.
  ASSERT_GE(tutorial.Points.size(), 2u);
  for (const auto& point : tutorial.Points) EXPECT_TRUE(point);
  // It shows the car to touch first, and ends on that car's spot.
  const CarBase* first = manager->carBases.front().Get();
  // The car is the first in the manager's list, so reordering the cars in a scene can break this
  // even when the hand's points have not moved. All three axes count, height included.
  const Vector3 start = tutorial.Points.front()->Position(), end = tutorial.Points.back()->Position();
  EXPECT_NEAR(Vector3::Distance(start, first->GetTransform().Position()), 0.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(end, first->roadEndPoint->GetTransform().Position()), 0.0f, 1e-3f);
}

TEST_P(ShippedLevel, TheStoredSolutionDrawsEveryCarToItsOwnSpot) {
  std::string why;
  // On failure the reason is left in why, which the next line prints.
  const auto routes = ReadSolution(GetParam(), &why);
  ASSERT_TRUE(routes) << why;
  std::set<std::string> drawn;
  for (const Route& route : *routes) {
    SCOPED_TRACE(route.car);
    Engine::SceneObject* object = World().Find(route.car);
    // Routes refer to cars by object name, so renaming a car in the scene means renaming it in the
    // stored solution too.
    ASSERT_TRUE(object) << "no car of that name";
    CarBase* car = object->GetComponent<CarBase>();
    ASSERT_TRUE(car) << "not a car";
    // Remembered for the check after the loop, which looks the other way: from the cars to the
    // routes.
    drawn.insert(route.car);
    ASSERT_FALSE(route.points.empty());
    for (std::size_t i = 0; i < route.points.size(); ++i) {
      const Vector3 p = route.points[i];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "points are on the ground";
      // The first point has no predecessor. From the second on, steps must be at least 0.3 long:
      // (0, 0, 0) followed by (0, 0, 0.25) fails.
      if (i > 0) {
        EXPECT_GE(Vector3::Distance(p, route.points[i - 1]), 0.3f) << "point " << i << " too close";
      }
    }
    // A normal car's route ends on its own spot; a forklift's may end anywhere (by the release).
    if (dynamic_cast<Game::Car::ForkliftCar*>(car)) continue;
    // Forklifts have left the loop body by now, after passing the same name and point checks, so a
    // missing spot is an error here.
    ASSERT_TRUE(car->roadEndPoint) << "the route must end on the car's spot";
    const Vector3 spot = car->roadEndPoint->GetTransform().Position();
    // Height is left out, as every point has already been held to y = 0.
    EXPECT_NEAR(route.points.back().x, spot.x, 1e-3f);
    EXPECT_NEAR(route.points.back().z, spot.z, 1e-3f);
  }
  // Only normal cars must have a route; a forklift may be left undrawn.
  for (auto* car : All<Game::Car::NormalCar>(World()))
    EXPECT_TRUE(drawn.count(car->Name())) << car->Name() << " has no route in the solution";
}

TEST(ShippedLevels, TheFirstFiveLevelsAreThereAndNumberedWithoutGaps) {
  const std::vector<int> levels = ShippedLevels();
  // The same list feeds the parameterised suite below, so a data folder that yields few or no
  // levels fails here instead of just shrinking that suite.
  ASSERT_GE(levels.size(), 5u);
  // Expects the list in ascending order from 1. With levels 1, 2 and 4, index 2 holds 4 where 3 is
  // wanted.
  for (std::size_t i = 0; i < levels.size(); ++i)
    EXPECT_EQ(levels[i], int(i) + 1) << "the game loads levels in turn";
}

// Each level found on disk gets its own run of every ShippedLevel test, so a new scene is covered
// without a change here. The names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return LevelName(info.param); });

} // namespace
