// The client's destroy step: every module's Destroy, in creation order, whichever way the client
// object goes (its own Destroy, a restart, the World's end), and a failing module keeping none of
// the others from theirs.
#include "tests/client/client_fixture.h"

#include "platform/scene/scene.h"
#include "platform/scene/world.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ClientTest;
using Engine::LogLevel;
using GameClient::BaseModule;
using GameClient::Client;

// Stands in a modList slot for the real module: notes the Destroy call, then passes it on.
class DestroyRecorder : public BaseModule {
public:
  DestroyRecorder(BaseModule* inner, int index, std::vector<int>* order, bool throws)
      : inner_(inner), index_(index), order_(order), throws_(throws) {}
  void Init(GameClient::Action cb) override { inner_->Init(std::move(cb)); }
  void Ready() override { inner_->Ready(); }
  void Destroy() override {
    order_->push_back(index_);
    inner_->Destroy();
    if (throws_) throw std::runtime_error("module teardown failed");
  }

private:
  BaseModule* inner_;
  int index_;
  std::vector<int>* order_;
  bool throws_;
};

class ClientDestroy : public ClientFixture {
protected:
  // Puts a recorder in front of every module of the started client; throwingIndex (if any) throws
  // from its Destroy.
  void Record(Client& client, int throwingIndex = -1) {
    ASSERT_EQ(client.modList.size(), 10u);
    for (std::size_t i = 0; i < client.modList.size(); ++i) {
      recorders_.push_back(
          std::make_unique<DestroyRecorder>(client.modList[i], int(i), &order_, int(i) == throwingIndex));
      client.modList[i] = recorders_.back().get();
    }
  }
  static std::vector<int> AllInOrder() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }

  std::vector<int> order_;
  std::vector<std::unique_ptr<DestroyRecorder>> recorders_; // outlive the World (TearDown)
};

TEST_F(ClientDestroy, EveryModuleIsDestroyedInCreationOrderHoweverTheClientGoes) {
  enum class Way { OwnDestroy, Restart, WorldEnd };
  struct Case {
    const char* name;
    Way way;
  };
  const Case cases[] = {
      {"Client.Destroy", Way::OwnDestroy}, {"RestartGame", Way::Restart}, {"the World ends", Way::WorldEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    order_.clear();
    headless_->RegisterScene("Menu", [](Engine::SceneBuilder& b) { b.CreateObject("Launcher"); });
    Client& client = StartedClient();
    Record(client);
    switch (c.way) {
    case Way::OwnDestroy:
      client.Destroy();
      EXPECT_TRUE(order_.empty()); // at the end of the frame
      Step();
      break;
    case Way::Restart:
      client.RestartGame();
      Step();
      EXPECT_TRUE(World().Find("Launcher")); // the launcher scene came after the teardown
      break;
    case Way::WorldEnd: headless_.reset(); break;
    }
    EXPECT_EQ(order_, AllInOrder());
    if (headless_) {
      EXPECT_EQ(Client::Ins(), nullptr);
      EXPECT_EQ(headless_->Log().Count(LogLevel::Exception), 0u);
    }
  }
}

TEST_F(ClientDestroy, AModuleWhoseDestroyThrowsKeepsNoneOfTheOthersFromTheirs) {
  Client& client = StartedClient();
  Record(client, 4);
  client.Destroy();
  Step();
  EXPECT_EQ(order_, AllInOrder());
  EXPECT_EQ(Client::Ins(), nullptr);
  EXPECT_TRUE(Log().Contains(LogLevel::Exception, "module teardown failed"));
}

TEST_F(ClientDestroy, ARestartedClientDestroysItsOwnModulesOnly) {
  // The launcher creates and starts a new client when it starts.
  struct Launcher : Engine::Component {
    void OnStart() override { Client::Create()->Init(nullptr); }
  };
  headless_->RegisterScene(
      "Menu", [](Engine::SceneBuilder& b) { b.CreateObject("Launcher").AddComponent<Launcher>(); });
  Client& first = StartedClient();
  Record(first);
  first.RestartGame();
  Step(2); // the teardown, then the launcher's start
  EXPECT_EQ(order_, AllInOrder());
  Client* second = Client::Ins();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, &first);
  order_.clear();
  std::vector<int> secondOrder;
  for (std::size_t i = 0; i < second->modList.size(); ++i) {
    recorders_.push_back(std::make_unique<DestroyRecorder>(second->modList[i], int(i), &secondOrder, false));
    second->modList[i] = recorders_.back().get();
  }
  second->Destroy();
  Step();
  EXPECT_TRUE(order_.empty()); // the first client's modules are not destroyed twice
  EXPECT_EQ(secondOrder, AllInOrder());
}

} // namespace
