/*
 * Checks how layer names map to ids and to sorting values. An id stays with its name, while the
 * value is the name's position in the latest list. The table is static, so the fixture resets it
 * after a test.
 */
#include "platform/render/sorting_layer.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class SortingLayerTest : public ::testing::Test {
protected:
  void TearDown() override { SortingLayer::Reset(); }
};

TEST_F(SortingLayerTest, OrderFollowsTheListAndIdsStay) {
  EXPECT_EQ(SortingLayer::Names(), std::vector<std::string>{"Default"});
  SortingLayer::SetLayers({"Background", "Default", "UI"});
  const int ui = SortingLayer::NameToId("UI");
  const int background = SortingLayer::NameToId("Background");
  // Default has id 0 wherever it stands; here its position, and so its value, is 1.
  EXPECT_EQ(SortingLayer::NameToId("Default"), 0);
  EXPECT_EQ(SortingLayer::LayerValue(background), 0);
  EXPECT_EQ(SortingLayer::LayerValue(0), 1);
  EXPECT_EQ(SortingLayer::LayerValue(ui), 2);

  SortingLayer::SetLayers({"UI", "Default", "Effects"});
  EXPECT_EQ(SortingLayer::NameToId("UI"), ui); // kept its id, moved in the order
  EXPECT_EQ(SortingLayer::LayerValue(ui), 0);
  EXPECT_EQ(SortingLayer::NameToId("Background"), -1);
  EXPECT_FALSE(SortingLayer::IsValid(background));
  EXPECT_NE(SortingLayer::NameToId("Effects"), background);                     // ids are not reused
  EXPECT_EQ(SortingLayer::LayerValue(background), SortingLayer::LayerValue(0)); // unknown sorts as Default
  EXPECT_EQ(SortingLayer::IdToName(ui), "UI");
  EXPECT_EQ(SortingLayer::IdToName(999), "");
}

TEST_F(SortingLayerTest, DefaultIsKeptAndBadNamesDropped) {
  LogCapture log;
  // The empty name and the second "A" cost one warning each. The absent Default is appended at the
  // end without a warning, which makes the count 2.
  SortingLayer::SetLayers({"A", "", "A", "B"});
  EXPECT_EQ(SortingLayer::Names(), (std::vector<std::string>{"A", "B", "Default"}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

} // namespace
} // namespace Engine
