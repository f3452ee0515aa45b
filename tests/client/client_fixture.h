#pragma once
// A headless World with the project's assets (so the real "ClientConfig" resource and key
// records), a temporary persistent data folder and preferences store, and the fake native layer
// installed. Shared by the client suites.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "client/core/client.h"
#include "client/core/game_center_link.h"
#include "client/gamecenter/vel_game_center.h"
#include "client/native/fake_native_host.h"
#include "client/native/native_module.h"
#include "client/services/notification_module.h"
#include "client/services/trpass_login.h"
#include "library/security/encrypted_prefs.h"
#include "platform/assets/assets.h"
#include "platform/net/fake_http.h"
#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_world.h"

namespace ClientTest {

inline std::string SourceDir() { return PARKLINE_SOURCE_DIR; }
inline std::string ProjectAssets() { return SourceDir() + "/assets"; }

class ClientFixture : public ::testing::Test {
protected:
  void SetUp() override {
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    // Outside the headless world's folder: the preferences store is flushed after the World goes.
    static int run = 0;
    temp_ = std::filesystem::temp_directory_path() /
            ("parkline_client_" + std::to_string(::getpid()) + "_" + std::to_string(++run));
    std::filesystem::remove_all(temp_);
    data_ = (temp_ / "data").string();
    std::filesystem::create_directories(data_);
    Engine::Storage::SetPersistentDataPath(data_);
    UseAssets(ProjectAssets());
    prefs_ = std::make_unique<Engine::Preferences>(data_);
    VelPlugin::Security::EncryptedPrefs::SetStore(prefs_.get());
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
    headless_.reset(); // the client and its modules go with their World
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
    VelPlugin::Security::EncryptedPrefs::SetStore(nullptr);
    prefs_.reset();
    Engine::Assets::ClearCache();
    Engine::Storage::SetAssetsRoot("assets");
    Engine::Storage::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
  }

  static void UseAssets(const std::string& root) {
    Engine::Assets::ClearCache();
    Engine::Storage::SetAssetsRoot(root);
  }

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::LogCapture& Log() { return headless_->Log(); }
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
    EXPECT_TRUE(GameClient::Client::IsInited());
    return client;
  }

  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
  std::filesystem::path temp_;
  std::string data_;
  std::unique_ptr<Engine::Preferences> prefs_;
  std::shared_ptr<GameClient::FakeNativeHost> host_;
  Engine::Net::FakeClock clock_;
  std::shared_ptr<Engine::Net::FakeRequestFactory> http_;
  std::int64_t unixSeconds = 1700000000;
  bool reachable = true;
  unsigned guids = 0;
};

} // namespace ClientTest
