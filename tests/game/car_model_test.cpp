// A car whose model template is missing: it goes without a model, and the path is logged once
// however many cars ask for it.
#include "tests/game/level_fixture.h"

namespace GameTest {
namespace {

class CarModelTest : public LevelTest {};

TEST_F(CarModelTest, AMissingModelIsLoggedOncePerPath) {
  carIndex = 5; // the test data has no Car5 models
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"B", {0, 0, -6}, {0, 0, 6}}, {"C", {4, 0, -6}, {4, 0, 6}}});
  CarSpec blue{"D", {8, 0, -6}, {8, 0, 6}};
  blue.color = CarColor::Bule;
  AddCar(blue);
  for (const char* name : {"A", "B", "C", "D"}) EXPECT_FALSE(Car(name).carModel) << name;
  const auto lines = Log().Lines();
  auto count = [&](std::string_view path) {
    int n = 0;
    for (const auto& line : lines)
      if (line.Level == Engine::LogLevel::Error && line.Message.find(path) != std::string::npos) ++n;
    return n;
  };
  EXPECT_EQ(count("\"Prefabs/Cars/Car5R\""), 1);
  EXPECT_EQ(count("\"Prefabs/Cars/Car5B\""), 1);
  // A model that exists is found and logs nothing.
  carIndex = 1;
  CarSpec found{"E", {-8, 0, -6}, {-8, 0, 6}};
  AddCar(found);
  EXPECT_TRUE(Car("E").carModel);
  EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 2u);
}

} // namespace
} // namespace GameTest
