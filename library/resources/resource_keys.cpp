#include "library/resources/resource_keys.h"

#include <boost/json.hpp>

#include "library/resources/uresources.h"
#include "library/security/key_records.h"
#include "platform/assets/assets.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"

namespace VelPlugin::Security {

namespace {

std::optional<KeyRecord> LoadFromResources(std::string_view name) {
  const std::string path = "Security/" + std::string(name);
  if (name.empty() || name.find('/') != std::string_view::npos || !Engine::Assets::IsValidPath(path)) {
    Engine::Log::Error("Key record name \"" + std::string(name) + "\" is not a plain resource name");
    return std::nullopt;
  }
  auto text = Update::UResources::Load<Engine::TextAsset>(path);
  if (!text) {
    Engine::Log::Error("Key record resource \"" + path + "\" was not found");
    return std::nullopt;
  }
  boost::json::parse_options options;
  options.allow_comments = true;
  options.allow_trailing_commas = true;
  boost::system::error_code ec;
  boost::json::value parsed = boost::json::parse(text->Text(), ec, boost::json::storage_ptr(), options);
  const boost::json::object* object = ec ? nullptr : parsed.if_object();
  const boost::json::value* key = object ? object->if_contains("key") : nullptr;
  const boost::json::value* iv = object ? object->if_contains("iv") : nullptr;
  if (!key || !iv || !key->is_string() || !iv->is_string()) {
    // Never the content: it is key material.
    Engine::Log::Error("Key record resource \"" + path +
                       "\" is not a JSON object with the texts \"key\" and \"iv\"");
    return std::nullopt;
  }
  return KeyRecord{std::string(key->get_string()), std::string(iv->get_string())};
}

} // namespace

void UseResourceKeys() { SetKeyRecordLoader(&LoadFromResources); }

} // namespace VelPlugin::Security
