/*
 * Holds the current language and what follows from it: the resource folder prefix, the culture and
 * the change event. SetLanguage is the one place here that changes the language. SystemLang and
 * ChooseLanguage only work out a language and return it, so the caller has to pass the result to
 * SetLanguage or Init. LanguageChange keeps its listeners under ids that Add hands out and Remove
 * takes back.
 */
#include "library/localization/localization.h"

#include "library/resources/uresources.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace VelPlugin::Localization {

namespace {

std::map<LanguageEnum, std::string> MakeLanguagePath() {
  std::map<LanguageEnum, std::string> paths;
  // A language added to the enum must be added to this list too; otherwise CurrentPath gives ""
  // for it and its folder is not used.
  for (LanguageEnum language :
       {LanguageEnum::unkonwn, LanguageEnum::zh, LanguageEnum::zht, LanguageEnum::en, LanguageEnum::fr,
        LanguageEnum::vi, LanguageEnum::jp, LanguageEnum::kr, LanguageEnum::de, LanguageEnum::ru,
        LanguageEnum::pt, LanguageEnum::es, LanguageEnum::it, LanguageEnum::nl, LanguageEnum::th})
    paths[language] = language == LanguageEnum::unkonwn ? "" : LanguageName(language) + "/";
  return paths;
}

LanguageEnum FromDevice(Engine::DeviceLanguage language) {
  using D = Engine::DeviceLanguage;
  switch (language) {
  case D::Chinese:
  // Chinese without a stated script is taken as simplified.
  case D::ChineseSimplified: return LanguageEnum::zh;
  case D::ChineseTraditional: return LanguageEnum::zht;
  case D::English: return LanguageEnum::en;
  case D::French: return LanguageEnum::fr;
  case D::German: return LanguageEnum::de;
  case D::Italian: return LanguageEnum::it;
  case D::Japanese: return LanguageEnum::jp;
  case D::Korean: return LanguageEnum::kr;
  case D::Dutch: return LanguageEnum::nl;
  case D::Portuguese: return LanguageEnum::pt;
  case D::Russian: return LanguageEnum::ru;
  case D::Spanish: return LanguageEnum::es;
  case D::Thai: return LanguageEnum::th;
  case D::Vietnamese: return LanguageEnum::vi;
  // A device language without an enumerator ends as unkonwn, which ChooseLanguage turns into en.
  default: return LanguageEnum::unkonwn;
  }
}

} // namespace

// ---------------------------------------------------------------- the event

LanguageChange::ListenerId LanguageChange::Add(Listener listener) {
  // Ids start at 1 and are not reused, so an old id can't remove a later listener.
  ListenerId id = next_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void LanguageChange::Remove(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void LanguageChange::Clear() { listeners_.clear(); }

void LanguageChange::Raise(LanguageEnum old, LanguageEnum newer) const {
  // A copy: listeners may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    if (!listener) continue;
    try {
      listener(old, newer);
    } catch (const std::exception& e) {
      Engine::Log::Exception(e);
    }
  }
}

// ---------------------------------------------------------------- Localization

const std::map<LanguageEnum, std::string> Localization::LanguagePath = MakeLanguagePath();

// The table is needed because enumerator names are not culture codes: jp goes with "ja-JP" and kr
// with "ko-KR".
const std::map<LanguageEnum, std::string> Localization::CultureInfos = {
    {LanguageEnum::zh, "zh-CN"}, {LanguageEnum::zht, "zh-TW"}, {LanguageEnum::en, "en-US"},
    {LanguageEnum::fr, "fr-FR"}, {LanguageEnum::vi, "vi-VN"},  {LanguageEnum::jp, "ja-JP"},
    {LanguageEnum::kr, "ko-KR"}, {LanguageEnum::de, "de-DE"},  {LanguageEnum::ru, "ru-RU"},
    {LanguageEnum::pt, "pt-PT"}, {LanguageEnum::es, "es-ES"},  {LanguageEnum::it, "it-IT"},
    {LanguageEnum::nl, "nl-NL"}, {LanguageEnum::th, "th-TH"},
};

LanguageChange Localization::OnLanguageChanged;

void Localization::SetLanguage(LanguageEnum value) {
  Engine::Log::Info("设置语言:" + LanguageName(value));
  const LanguageEnum old = _language;
  _language = value;
  const Engine::CultureInfo* culture = nullptr;
  auto it = CultureInfos.find(value);
  if (it != CultureInfos.end()) culture = Engine::CultureInfo::Find(it->second);
  // Falls back to en-US both when the table has no entry, as for unkonwn, and when Find returns
  // null for the name.
  Engine::Culture::SetCurrent(culture ? *culture : Engine::CultureInfo::EnUS());
  // Raised last, so that listeners already see the new language, folder prefix and culture.
  if (OnLanguageChanged.HasListeners()) OnLanguageChanged.Raise(old, value);
}

std::string Localization::CurrentPath() {
  // The language can be a value outside the table, since ParseLanguage accepts a number such as
  // "7"; such a value gets the prefix "".
  auto it = LanguagePath.find(_language);
  return it == LanguagePath.end() ? std::string() : it->second;
}

std::string Localization::ConvertAssetPath(std::string_view path) {
  // With en as the language, "ui/logo" becomes "en/ui/logo".
  return CurrentPath() + std::string(path);
}

LanguageEnum Localization::SystemLang() {
  auto request = Update::UResources::LoadStreamingAsset("language.txt");
  if (!request->HasError()) {
    const std::string text = request->Text();
    // Read with regard to case, so "EN" is logged as an error and the device decides, while "en"
    // or "2000" gives en.
    if (std::optional<LanguageEnum> language = ParseLanguage(text)) {
      Engine::Log::Info("使用StreamingAsset中的语言:" + text + " => " + LanguageName(*language));
      return *language;
    }
    Engine::Log::Error("language.txt names no language: \"" + text + "\"; the system language is used");
  }
  const Engine::DeviceLanguage device = Engine::Device::Language();
  const LanguageEnum language = FromDevice(device);
  Engine::Log::Info("没有找到StreamingAsset中的语言,使用系统语言:" +
                    std::string(Engine::DeviceLanguageName(device)) + " => " + LanguageName(language));
  return language;
}

// A saved choice may be any language but unkonwn, while a language from SystemLang is kept only if
// it is zh, zht or en. With nothing saved, fr becomes en, whether it came from "language.txt" or
// from the device; a saved "FR" gives fr.
LanguageEnum Localization::ChooseLanguage(std::string_view saved) {
  // The saved text is read ignoring case ("JP" is jp), unlike "language.txt".
  if (std::optional<LanguageEnum> language = ParseLanguage(saved, true);
      language && *language != LanguageEnum::unkonwn)
    return *language;
  const LanguageEnum system = SystemLang();
  if (system == LanguageEnum::zh || system == LanguageEnum::zht || system == LanguageEnum::en) return system;
  return LanguageEnum::en;
}

} // namespace VelPlugin::Localization
