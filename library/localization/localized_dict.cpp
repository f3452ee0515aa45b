/*
 * Fills the shared text table from JSON resources and looks texts up in it. Load can run several
 * times and merges each file into Dict, so for a key found in two files the one loaded last
 * counts. Problems with a table or a text are logged, and Localized falls back to the key, which
 * then shows up in place of the text.
 */
#include "library/localization/localized_dict.h"

#include "library/json/json_exception.h"
#include "library/json/json_node.h"
#include "library/localization/localized_util.h"
#include "library/localization/lresources.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"

LocalizedDict& LocalizedDict::Ins() {
  static LocalizedDict* _ins = new LocalizedDict(); // lives through static teardown
  return *_ins;
}

void LocalizedDict::Load(std::string_view dictionaryPath) {
  namespace Json = VelPlugin::Data::Json;
  auto text = VelPlugin::Localization::LResources::Load<Engine::TextAsset>(dictionaryPath);
  if (!text) {
    Engine::Log::Error("没有找到当前语言对应的资源" + std::string(dictionaryPath));
    return;
  }
  Json::JObjectPtr table;
  try {
    // The whole text is parsed before Dict is touched, so a malformed file can't leave half of its
    // entries behind. Parse may also give a null table without throwing, which is checked
    // separately below.
    table = Json::JObject::Parse(text->Text());
  } catch (const std::exception& e) {
    Engine::Log::Error("Text table \"" + std::string(dictionaryPath) + "\" is no JSON object: " + e.what());
    return;
  }
  if (!table) {
    Engine::Log::Error("Text table \"" + std::string(dictionaryPath) + "\" is no JSON object");
    return;
  }
  for (const Json::JMember& member : *table) {
    Json::JText localized;
    try {
      localized = member.Value->AsString();
    } catch (const Json::JInvalidTypeException& e) {
      // Logged, not passed on: one bad entry costs only itself, not the entries after it nor the
      // start-up that loads the tables.
      Engine::Log::Error("Text table \"" + std::string(dictionaryPath) + "\": the value of \"" +
                         std::string(member.Key) + "\" is no text (" + e.what() + "); skipped");
      continue;
    }
    if (!localized) continue; // a parsed text is never null
    // The text is passed as a copy, so that it is still there to be moved in below when the key
    // already exists.
    auto [it, inserted] = Dict.try_emplace(std::string(member.Key), *localized);
    if (!inserted) {
      Engine::Log::Error("发现重复的key" + it->first + ",将替换该key对应的值");
      it->second = std::move(*localized);
    }
  }
}

std::string LocalizedDict::Localized(std::string_view key, const std::vector<Engine::FormatArg>& args) const {
  auto it = Dict.find(std::string(key));
  std::string result;
  if (it != Dict.end()) {
    result = it->second;
    if (!args.empty()) {
      try {
        // If this throws, result is not assigned and still holds the unformatted text, which is
        // then returned.
        result = Engine::FormatArgs(result, args.data(), args.size());
      } catch (const Engine::FormatError& e) {
        Engine::Log::Error("The text of \"" + std::string(key) +
                           "\" does not fit its arguments: " + e.what());
      }
    }
  }
  // Line breaks are put in after formatting, so a "$$$" inside an argument is turned into one as
  // well. A text that is empty after formatting is treated like a missing key.
  if (!result.empty()) return LocalizedUtil::RecoverNewLine(result);
  Engine::Log::Error("没有找到相应的本地化字符串:" + std::string(key));
  return std::string(key);
}
