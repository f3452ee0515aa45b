#pragma once
// The resource fixture plus a clean localisation state: language unkonwn, en-US culture, no
// listeners, an empty text table and the device language fixed to English.

#include "library/localization/localization.h"
#include "library/localization/localized_dict.h"
#include "platform/core/culture.h"
#include "platform/device/device.h"
#include "tests/library/resources/resource_fixture.h"

namespace LocalizationTest {

class LocalizationFixture : public ResourcesTest::ResourceFixture {
protected:
  using LanguageEnum = VelPlugin::Localization::LanguageEnum;
  using Localization = VelPlugin::Localization::Localization;

  void SetUp() override {
    ResourceFixture::SetUp();
    Reset();
    Engine::Device::SetLanguageOverride(Engine::DeviceLanguage::English);
    Log().Clear();
  }
  void TearDown() override {
    Reset();
    Engine::Device::SetLanguageOverride(std::nullopt);
    ResourceFixture::TearDown();
  }
  static void Reset() {
    Localization::OnLanguageChanged.Clear();
    Localization::SetLanguage(LanguageEnum::unkonwn);
    Engine::Culture::SetCurrent(Engine::CultureInfo::EnUS());
    LocalizedDict::Ins().UnLoad();
  }
};

} // namespace LocalizationTest
