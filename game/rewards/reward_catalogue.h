#pragma once
// The fixed table of unlockable items: 12 car models, 12 parking-spot styles and 5 background
// skins, in that order. The rewards module lists it as its RewardList; the progress store checks
// saved decoration names against it without needing a running client. Each item's unlock state is
// the saved flag named by its `name`.

#include "game/progress/reward_type.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GameClient {

// One catalogue entry: its number within its kind (from 1), its kind, its sprite name in the "UI"
// atlas (also the decoration name applied when it is chosen) and the key of its unlock flag.
struct PersonalItemData {
  PersonalItemData(int index, RewardType type, std::string path, std::string name)
      : index(index), type(type), path(std::move(path)), name(std::move(name)) {}
  int index;
  RewardType type;
  std::string path;
  std::string name;
};

// All 29 entries: "Car1".."Car12" (flags "car1".."car12"), "Park1".."Park12" ("park1".."park12"),
// "Skin1".."Skin5" ("skin1".."skin5").
const std::vector<PersonalItemData>& RewardCatalogue();

// How many items of a kind exist (0 for Coin and Line).
int CatalogueCount(RewardType type);

// The entry of a kind by number; nullptr outside 1..CatalogueCount(type).
const PersonalItemData* FindCatalogueItem(RewardType type, int index);
// The entry of a kind whose path is exactly path ("Park3"); nullptr when there is none.
const PersonalItemData* FindCatalogueItem(RewardType type, std::string_view path);

} // namespace GameClient
