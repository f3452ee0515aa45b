/*
 * Expands a small table of kinds into the full item list on first use, then answers lookups by
 * scanning that list. The row order in Kinds sets the catalogue order, and count drives both the
 * generated items and CatalogueCount, so the two agree.
 */
#include "game/rewards/reward_catalogue.h"

namespace GameClient {

namespace {

struct Kind {
  RewardType type;
  const char* path; // sprite name prefix
  const char* flag; // unlock flag prefix
  int count;
};

// In catalogue order.
constexpr Kind Kinds[] = {
    {RewardType::Car, "Car", "car", 12},
    {RewardType::Park, "Park", "park", 12},
    {RewardType::Skin, "Skin", "skin", 5},
};

std::vector<PersonalItemData> BuildCatalogue() {
  std::vector<PersonalItemData> items;
  // Numbering starts at 1 and is appended to both prefixes: the Park row at i = 3 gives path
  // "Park3" and flag "park3".
  for (const Kind& kind : Kinds)
    for (int i = 1; i <= kind.count; ++i)
      items.emplace_back(i, kind.type, kind.path + std::to_string(i), kind.flag + std::to_string(i));
  return items;
}

} // namespace

const std::vector<PersonalItemData>& RewardCatalogue() {
  // Built once and never changed, so references and item pointers handed out stay valid between
  // calls.
  static const std::vector<PersonalItemData> items = BuildCatalogue();
  return items;
}

int CatalogueCount(RewardType type) {
  for (const Kind& kind : Kinds)
    if (kind.type == type) return kind.count;
  return 0;
}

const PersonalItemData* FindCatalogueItem(RewardType type, int index) {
  for (const PersonalItemData& item : RewardCatalogue())
    if (item.type == type && item.index == index) return &item;
  return nullptr;
}

const PersonalItemData* FindCatalogueItem(RewardType type, std::string_view path) {
  for (const PersonalItemData& item : RewardCatalogue())
    if (item.type == type && item.path == path) return &item;
  return nullptr;
}

} // namespace GameClient
