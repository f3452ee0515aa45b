#pragma once
// A headless World with the project's assets (so the real "ClientConfig" resource and key
// records), the headless storage's persistent folder and encrypted preferences store, and the
// fake native layer installed. Shared by the client suites.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/core/client.h"
#include "client/core/game_center_link.h"
#include "client/gamecenter/vel_game_center.h"
#include "client/native/fake_native_host.h"
#include "client/native/native_module.h"
#include "client/services/notification_module.h"
#include "client/services/trpass_login.h"
#include "platform/assets/assets.h"
#include "platform/net/fake_http.h"
#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_encrypted_prefs.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

namespace ClientTest {

inline std::string SourceDir() { return PARKLINE_SOURCE_DIR; }
inline std::string ProjectAssets() { return SourceDir() + "/assets"; }

class ClientFixture : public ::testing::Test {
protected:
  void SetUp() override {
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    auto& storage = headless_->Use<Engine::Testing::HeadlessStorage>(Engine::Testing::ProjectAssets());
    headless_->Use<Engine::Testing::HeadlessEncryptedPrefs>();
    storage.PointAtPrefs([this](Engine::Preferences* store) { prefs_ = store; });
    temp_ = storage.TempFolder();
    data_ = storage.PersistentFolder().string();
    GameClient::NativeModule::ResetRunState();
    host_ = std::make_shared<GameClient::FakeNativeHost>();
    GameClient::NativeModule::InstallHost(host_);
    GameClient::SetGameCenterLink(nullptr);
    // No test reaches the network unless it starts its own loopback server: requests go to the
    // hand-answered transport, and the game-center client keeps its files in the test's folder.
    http_ = Engine::Net::FakeRequestFactory::Install(World(), &clock_);
    ResetGameCenter();
  }

  // The game-center client's run state forgotten, its surroundings pointed at this test: the data
  // folder, the preferences store, unixSeconds as its clock and numbered session ids.
  void ResetGameCenter() {
    namespace GC = VelPlugin::VelGameCenter;
    GC::VelGameCenter::ResetRunState();
    GC::GameCenterEnvironment env;
    env.unixMillis = [this] { return unixSeconds * 1000 + 250; };
    env.root = [this] { return data_; };
    env.reachable = [this] { return reachable; };
    env.newGuid = [this] {
      char id[33];
      std::snprintf(id, sizeof id, "%032x", ++guids);
      return std::string(id);
    };
    env.prefs = [this]() -> Engine::Preferences& { return *prefs_; };
    env.baseUrl = "http://127.0.0.1:9";
    GC::VelGameCenter::SetEnvironment(std::move(env));
    GameClient::TRPassLogin::ResetRunState();
    GameClient::TRPassLogin::SetHooks({});
    GameClient::TRPassLogin::SetBaseURLs("http://127.0.0.1:9", "http://127.0.0.1:9/web");
  }

  void TearDown() override {
    headless_.reset(); // the client and its modules go with their World, then the stores and folders
    VelPlugin::VelGameCenter::VelGameCenter::ResetRunState();
    VelPlugin::VelGameCenter::VelGameCenter::SetEnvironment({});
    GameClient::TRPassLogin::ResetRunState();
    GameClient::TRPassLogin::SetHooks({});
    GameClient::TRPassLogin::SetBaseURLs("", "");
    GameClient::NativeModule::InstallHost(nullptr);
    GameClient::NativeModule::ResetRunState();
    GameClient::NativeModule::ShowQRCode = nullptr;
    GameClient::NotificationTime::NowMillis = nullptr;
    GameClient::SetGameCenterLink(nullptr);
  }

  // Points the asset root elsewhere for one test (the harness puts it back on teardown).
  static void UseAssets(const std::string& root) {
    Engine::Assets::ClearCache();
    Engine::Storage::SetAssetsRoot(root);
  }

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::LogCapture& Log() { return headless_->Log(); }
  // Every captured line, for a failure message.
  std::string LogText() {
    std::string text;
    for (const Engine::LogLine& line : Log().Lines()) text += line.Message + "\n";
    return text;
  }
  Engine::Testing::HeadlessStorage& Storage() { return *headless_->Find<Engine::Testing::HeadlessStorage>(); }
  void Step(int frames = 1) { headless_->Step(frames); }
  GameClient::FakeNativeHost& Host() { return *host_; }

  // Creates the client and starts it; the native "init" is left unanswered.
  GameClient::Client& StartClient(GameClient::Action cb = nullptr) {
    GameClient::Client* client = GameClient::Client::Create();
    EXPECT_NE(client, nullptr);
    client->Init(std::move(cb));
    return *client;
  }
  // Answers the pending native "init" now, as the native layer would.
  void AnswerInit(const std::string& content = R"({"Config": {}, "LoginData": {}})") {
    auto init = Host().LastCall("init");
    ASSERT_TRUE(init.has_value());
    Host().Answer(init->CallbackId(0), content);
  }
  // Creates, starts and finishes the start-up (init answered, one frame stepped).
  GameClient::Client& StartedClient(GameClient::Action cb = nullptr) {
    GameClient::Client& client = StartClient(std::move(cb));
    AnswerInit();
    Step();
    EXPECT_TRUE(GameClient::Client::IsInited()) << LogText();
    return client;
  }

  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
  std::filesystem::path temp_;           // the headless world's temporary folder
  std::string data_;                     // the persistent data folder in it
  Engine::Preferences* prefs_ = nullptr; // the store the encrypted prefs use, while it is open
  std::shared_ptr<GameClient::FakeNativeHost> host_;
  Engine::Net::FakeClock clock_;
  std::shared_ptr<Engine::Net::FakeRequestFactory> http_;
  std::int64_t unixSeconds = 1700000000;
  bool reachable = true;
  unsigned guids = 0;
};

} // namespace ClientTest
