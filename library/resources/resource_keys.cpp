#include "library/resources/resource_keys.h"

#include "library/resources/uresources.h"
#include "library/security/key_records.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"

namespace VelPlugin::Security {

namespace {

std::optional<KeyRecord> LoadFromResources(std::string_view name) {
  if (!IsRecordName(name)) return std::nullopt;
  const std::string path = "Security/" + std::string(name);
  auto text = Update::UResources::Load<Engine::TextAsset>(path);
  if (!text) {
    Engine::Log::Error("Key record resource \"" + path + "\" was not found");
    return std::nullopt;
  }
  return ParseKeyRecord(text->Text(), path);
}

} // namespace

void UseResourceKeys() { SetKeyRecordLoader(&LoadFromResources); }

} // namespace VelPlugin::Security
