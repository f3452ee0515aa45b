// The remote-call client against a loopback WebSocket server: calls both ways, the send queue,
// the timers on an injected clock, closes of every kind, reconnects, AES frames and TLS.
#include "library/ws/ws_client.h"

#include "platform/net/websocket.h"
#include "tests/support/headless_world.h"
#include "tests/support/loopback_ws.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace VelPlugin::RPC {
namespace {

using Engine::LogLevel;
using Engine::Testing::LoopbackWsServer;
using Json::JObject;

Json::JObjectPtr Obj(std::string_view json) { return JObject::Parse(json); }

// What one call's callback received.
struct Answer {
  bool called = false;
  std::optional<std::string> error;
  std::string ret;
  bool netErr = false;

  OnRPCResp Callback() {
    return [this](const RPCResp& resp) {
      called = true;
      error = resp.Error;
      ret = resp.Ret && resp.Ret->IsValid() ? resp.Ret->ToString() : "";
      netErr = resp.IsNetErr;
    };
  }
};

class WsClientTest : public ::testing::Test {
protected:
  explicit WsClientTest(LoopbackWsServer::Options options = {}) : server(std::move(options)) {}

  void SetUp() override {
    client = WsClient::Create();
    ASSERT_NE(client, nullptr);
    client->SetTimeSource([this] { return now; });
    client->URL = server.Url();
    connected = client->OnConnected.Connect([this] { ++opens; });
    closed = client->OnClosed.Connect([this] { ++closes; });
  }

  void Frame() { world.Step(); }
  bool Pump(const std::function<bool()>& done) {
    return Engine::Testing::PumpUntil([&] { Frame(); }, done, std::chrono::seconds(5));
  }
  void ConnectNow() {
    const int before = opens;
    client->Connect();
    ASSERT_TRUE(Pump([&] { return opens > before; }));
  }
  // Waits until the server has received n frames in all.
  bool ServerGot(std::size_t n) {
    return Pump([&] { return server.Received().size() >= n; });
  }
  // Steps frames for a moment so whatever is in flight arrives.
  void Settle() {
    Engine::Testing::PumpUntil([&] { Frame(); }, [] { return false; }, std::chrono::milliseconds(150));
  }

  Engine::Testing::HeadlessWorld world;
  LoopbackWsServer server;
  WsClient* client = nullptr;
  double now = 0.0;
  int opens = 0;
  int closes = 0;
  Engine::Connection connected;
  Engine::Connection closed;
};

TEST_F(WsClientTest, AddressesOtherThanWsOrWssAreRefusedAndDisableTheClient) {
  for (const std::string url : {"", "http://127.0.0.1/rpc", "ftp://h/", "ws://", "ws://host:99999/",
                                "ws://ho st/", "ws://user@host/", "wss://host:/"}) {
    SCOPED_TRACE(url);
    world.Log().Clear();
    client->SetEnabled(true);
    client->URL = url;
    client->Connect();
    EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "[WS] URL错误:" + url));
    EXPECT_FALSE(client->Enabled());
    EXPECT_EQ(client->ConnectionTries(), 0);
  }
  client->URL = "WS://127.0.0.1:" + std::to_string(server.Port()) + "/rpc"; // scheme in any case
  ConnectNow();
  EXPECT_TRUE(client->Enabled());
}

TEST_F(WsClientTest, RequestRoundTripWithIdsFromOne) {
  ConnectNow();
  Answer a;
  client->Req("Room.List", Obj(R"({"page":2})"), a.Callback());
  ASSERT_TRUE(Pump([&] { return a.called; }));
  EXPECT_FALSE(a.error);
  EXPECT_EQ(a.ret, R"({"page":2})");
  EXPECT_EQ(server.Received()[0], R"({"T":"Req","ID":1,"A":"Room.List","P":{"page":2}})");
  client->PushNow("Room.Leave", nullptr);
  ASSERT_TRUE(ServerGot(2));
  EXPECT_EQ(server.Received()[1], R"({"T":"Push","ID":2,"A":"Room.Leave","P":{}})");
  EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(WsClientTest, QueuedRequestsGoOneAtATimeAndPushesFlowBetween) {
  server.SetScript([](const std::string&) { return std::vector<std::string>{}; }); // answers by hand
  ConnectNow();
  Answer first, second;
  client->Req("A.First", nullptr, first.Callback());
  client->Push("A.P", nullptr);
  client->Push("A.Q", nullptr);
  client->Req("A.Second", nullptr, second.Callback());
  client->Push("A.R", nullptr);
  ASSERT_TRUE(ServerGot(1));
  Settle();
  EXPECT_EQ(server.Received().size(), 1u);
  server.Send(R"({"T":"Resp","ID":1,"P":1})");
  ASSERT_TRUE(ServerGot(4));
  Settle();
  auto got = server.Received();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NE(got[1].find(R"("A":"A.P")"), std::string::npos);
  EXPECT_NE(got[2].find(R"("A":"A.Q")"), std::string::npos);
  EXPECT_NE(got[3].find(R"("A":"A.Second")"), std::string::npos);
  server.Send(R"({"T":"Resp","ID":4,"E":"busy"})");
  ASSERT_TRUE(ServerGot(5));
  EXPECT_EQ(second.error, "busy");
  EXPECT_FALSE(second.netErr);
  EXPECT_EQ(first.ret, "1");
}

TEST_F(WsClientTest, RequestWhileDisconnectedFailsAtOnceAndStartsConnecting) {
  Answer a;
  client->Req("A.B", nullptr, a.Callback());
  EXPECT_TRUE(a.called); // within the same call
  EXPECT_EQ(a.error, std::string(WsClient::ERR_OFFLINE));
  EXPECT_TRUE(a.netErr);
  EXPECT_EQ(client->ConnectionTries(), 1);
  ASSERT_TRUE(Pump([&] { return opens == 1; }));
  EXPECT_EQ(client->ConnectionTries(), 0);
}

TEST_F(WsClientTest, OfflineFailuresThatRequeueDoNotDeepenTheStack) {
  client->URL = "ws://127.0.0.1:1/rpc"; // nothing listens there
  constexpr int kChain = 200000;
  int failures = 0;
  std::function<void(const RPCResp&)> again = [&](const RPCResp& resp) {
    EXPECT_TRUE(resp.IsNetErr);
    if (++failures < kChain) client->Req("A.B", nullptr, again);
  };
  client->Req("A.B", nullptr, again);
  EXPECT_EQ(failures, kChain);
  EXPECT_EQ(client->QueuedCount(), 0u);
  EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(WsClientTest, SilentServerIsDroppedAfter30SecondsAndPendingRequestsFail) {
  server.SetScript([](const std::string&) { return std::vector<std::string>{}; });
  client->WriteLog = true;
  ConnectNow();
  now = 1.0;
  server.Send(R"({"T":"Push","ID":1,"A":"X.Y"})");
  ASSERT_TRUE(Pump([&] { return world.Log().Contains("[WS] << X.Y"); }));
  Answer a;
  client->Req("A.B", nullptr, a.Callback());
  now = 30.9;
  Frame();
  EXPECT_FALSE(a.called);
  now = 31.0;
  Frame();
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "[WS] 心跳超时，连接断开"));
  ASSERT_TRUE(Pump([&] { return closes == 1; }));
  EXPECT_EQ(a.error, std::string(WsClient::ERR_OFFLINE));
  EXPECT_TRUE(world.Log().Contains("[WS] 连接已断开"));
}

TEST_F(WsClientTest, NoFrameYetMeansNoHeartbeatTimeOut) {
  ConnectNow();
  now = 100.0;
  Frame();
  EXPECT_TRUE(client->IsConnected());
}

TEST_F(WsClientTest, UnansweredRequestTimesOutAndALateAnswerIsLogged) {
  server.SetScript([](const std::string&) { return std::vector<std::string>{}; });
  ConnectNow();
  Answer a;
  client->Req("A.B", nullptr, a.Callback());
  ASSERT_TRUE(ServerGot(1));
  now = 29.9;
  Frame();
  EXPECT_FALSE(a.called);
  now = 30.0;
  Frame();
  EXPECT_EQ(a.error, std::string(WsClient::ERR_TIMEOUT));
  EXPECT_TRUE(a.netErr);
  server.Send(R"({"T":"Resp","ID":1,"P":1})");
  ASSERT_TRUE(Pump([&] { return world.Log().Contains(LogLevel::Error, "收到未知请求ID 1 的回复"); }));
}

TEST_F(WsClientTest, IncomingRequestsAreDispatchedAndAnswered) {
  server.SetScript([](const std::string&) { return std::vector<std::string>{}; });
  int pushes = 0;
  client->Router.Register("Room.Echo", [](const RPCReq& req) { req.RetSuccess(req.Param); });
  client->Router.Register("Room", "Fail",
                          [](const RPCReq& req) { req.RetError("no room", Json::JInt::New(3)); });
  client->Router.Register("Room.Throw", [](const RPCReq&) { throw std::runtime_error("boom"); });
  client->Router.Register("Room.Note", [&](const RPCReq& req) {
    ++pushes;
    req.RetSuccess(nullptr); // a push has nobody to answer
  });
  ConnectNow();
  server.Send(R"({"T":"Req","ID":7,"A":"Room.Missing","P":{}})");
  server.Send(R"({"T":"Req","ID":8,"A":"Room.Echo","P":{"a":[1]}})");
  server.Send(R"({"T":"Req","ID":9,"A":"Room.Fail"})");
  server.Send(R"({"T":"Req","ID":10,"A":"Room.Throw"})");
  server.Send(R"({"T":"Push","ID":11,"A":"Room.Note"})");
  server.Send(R"({"T":"Push","ID":12,"A":"Room.Missing"})");
  ASSERT_TRUE(ServerGot(4));
  Settle();
  EXPECT_EQ(server.Received(), (std::vector<std::string>{
                                   R"({"T":"Resp","ID":7,"E":"RPC\u8BF7\u6C42\u4E0D\u652F\u6301"})",
                                   R"({"T":"Resp","ID":8,"P":{"a":[1]}})",
                                   R"({"T":"Resp","ID":9,"E":"no room","P":3})",
                                   R"({"T":"Resp","ID":10,"E":"RPC\u5904\u7406\u53D1\u751F\u5F02\u5E38"})",
                               }));
  EXPECT_EQ(pushes, 1);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "RPC处理发生异常"));
}

TEST_F(WsClientTest, MalformedFramesAreLoggedAndDropped) {
  ConnectNow();
  std::string deep(100000, '[');
  for (const std::string& frame :
       {std::string("not json"), std::string("[1]"), std::string(R"({"T":1})"),
        std::string(R"({"T":"Req","ID":"1","A":"X.Y"})"), std::string(R"({"T":"Req","ID":1.5,"A":"X.Y"})"),
        std::string(R"({"T":"Resp","ID":null})"), std::string(R"({"T":"Req","ID":1,"A":2})"),
        R"({"T":"Req","ID":1,"A":"X.Y","P":)" + deep}) {
    SCOPED_TRACE(frame.substr(0, 40));
    world.Log().Clear();
    server.Send(frame);
    ASSERT_TRUE(Pump([&] { return world.Log().Contains(LogLevel::Error, "[WS] 收到数据格式异常："); }));
    EXPECT_FALSE(world.Log().Contains(frame)); // the content is never logged
  }
  Settle();
  EXPECT_TRUE(server.Received().empty()); // nothing was answered
  EXPECT_TRUE(client->IsConnected());
}

TEST_F(WsClientTest, OversizedFrameEndsTheConnection) {
  ConnectNow();
  server.Send(R"({"T":"Push","ID":1,"A":"X.Y","P":{"s":")" + std::string(WsClient::MAX_FRAME_BYTES, 'x') +
              "\"}}");
  ASSERT_TRUE(Pump([&] { return closes == 1; }));
}

TEST_F(WsClientTest, PingsEverySecondWith64BitMillisecondsAndMeasuresTheRoundTrip) {
  client->AutoPing = true;
  now = 3.0e6; // past 2^31 milliseconds
  ConnectNow();
  ASSERT_TRUE(ServerGot(1));
  EXPECT_EQ(server.Received()[0], R"({"T":"Ping","P":3000000000})");
  now += 0.5;
  Frame();
  Settle();
  EXPECT_EQ(server.Received().size(), 1u); // no second ping within the second; the Pong came back
  EXPECT_EQ(client->Ping, 500);
  now += 0.5;
  Frame();
  ASSERT_TRUE(ServerGot(2));
  // The server's ping is answered with its own value.
  server.SetScript([](const std::string&) { return std::vector<std::string>{}; });
  server.ClearReceived();
  server.Send(R"({"T":"Ping","P":123456789012})");
  ASSERT_TRUE(Pump([&] {
    for (const auto& f : server.Received())
      if (f == R"({"T":"Pong","P":123456789012})") return true;
    return false;
  }));
}

TEST_F(WsClientTest, KillRaisesTheEventClosesAndReconnectsAfterASecond) {
  std::optional<std::string> reason;
  auto killed = client->OnServerKill.Connect(
      [&](const std::optional<std::string>& r) { reason = r.value_or("<none>"); });
  client->AutoReconnect = true;
  ConnectNow();
  server.Send(R"({"T":"Kill","R":"maintenance"})");
  ASSERT_TRUE(Pump([&] { return closes == 1; }));
  EXPECT_EQ(reason, "maintenance");
  ASSERT_TRUE(client->ReconnectDue());
  EXPECT_DOUBLE_EQ(*client->ReconnectDue(), now + 1.0);
  now += 1.0;
  ASSERT_TRUE(Pump([&] { return opens == 2; }));
  EXPECT_EQ(server.Connections(), 2);
}

TEST_F(WsClientTest, AbruptCloseFailsPendingRequests) {
  server.SetScript([](const std::string&) { return std::vector<std::string>{}; });
  ConnectNow();
  Answer a;
  client->Req("A.B", nullptr, a.Callback());
  ASSERT_TRUE(ServerGot(1));
  server.Drop();
  ASSERT_TRUE(Pump([&] { return closes == 1; }));
  EXPECT_EQ(a.error, std::string(WsClient::ERR_OFFLINE));
  EXPECT_FALSE(client->IsConnected());
  EXPECT_FALSE(client->ReconnectDue()); // AutoReconnect is off
}

TEST_F(WsClientTest, ReconnectBacksOffAfter30FailedTries) {
  client->URL = "ws://127.0.0.1:1/rpc"; // refused
  client->AutoReconnect = true;
  client->Connect();
  for (int attempt = 1; attempt <= 31; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(Pump([&] { return closes == attempt; }));
    ASSERT_TRUE(client->ReconnectDue());
    EXPECT_EQ(client->ConnectionTries(), attempt);
    EXPECT_DOUBLE_EQ(*client->ReconnectDue() - now, attempt < 30 ? 1.0 : 30.0);
    now = *client->ReconnectDue();
    if (attempt == 31) client->URL = server.Url();
  }
  ASSERT_TRUE(Pump([&] { return opens == 1; }));
  EXPECT_EQ(client->ConnectionTries(), 0); // a successful open resets the count
  EXPECT_EQ(closes, 31);
}

TEST_F(WsClientTest, DisablingCancelsTheReconnectAndCloses) {
  client->AutoReconnect = true;
  ConnectNow();
  client->SetEnabled(false);
  EXPECT_FALSE(client->IsConnected());
  EXPECT_FALSE(client->ReconnectDue());
  EXPECT_EQ(client->ConnectionTries(), 0);
}

TEST_F(WsClientTest, CloseThenConnectInOneFrameKeepsTheNewConnection) {
  ConnectNow();
  client->Close();
  client->Connect();
  ASSERT_TRUE(Pump([&] { return opens == 2; }));
  Settle();
  EXPECT_TRUE(client->IsConnected());
  EXPECT_EQ(closes, 0); // the old connection's queued close is stale
  Answer a;
  client->Req("A.B", Obj(R"({"x":1})"), a.Callback());
  ASSERT_TRUE(Pump([&] { return a.called; }));
  EXPECT_FALSE(a.error);
}

TEST_F(WsClientTest, AnswersAfterTheConnectionWentAreDropped) {
  std::optional<RPCReq> held;
  client->Router.Register("A.Later", [&](const RPCReq& req) { held = req; });
  ConnectNow();
  server.Send(R"({"T":"Req","ID":5,"A":"A.Later"})");
  ASSERT_TRUE(Pump([&] { return held.has_value(); }));
  client->Close();
  Frame();
  client->Connect();
  ASSERT_TRUE(Pump([&] { return opens == 2; }));
  server.ClearReceived();
  held->RetSuccess(Json::JInt::New(1)); // for the old connection: not sent on the new one
  Settle();
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(WsClientTest, WriteLogIsOffByDefaultAndNeverLogsParametersOrResults) {
  ConnectNow();
  Answer a;
  client->Req("User.Login", Obj(R"({"token":"SECRET-TOKEN"})"), a.Callback());
  ASSERT_TRUE(Pump([&] { return a.called; }));
  for (const auto& line : world.Log().Lines()) EXPECT_EQ(line.Message.find("[WS]"), std::string::npos);
  client->WriteLog = true;
  Answer b;
  client->Router.Register("User.Echo", [](const RPCReq& req) { req.RetSuccess(req.Param); });
  client->Req("User.Login", Obj(R"({"token":"SECRET-TOKEN"})"), b.Callback());
  client->Push("User.Note", Obj(R"({"token":"SECRET-TOKEN"})"));
  server.Send(R"({"T":"Req","ID":3,"A":"User.Echo","P":{"token":"SECRET-TOKEN"}})");
  ASSERT_TRUE(Pump([&] { return b.called && world.Log().Contains("[WS] << User.Echo"); }));
  EXPECT_TRUE(world.Log().Contains("[WS] >> User.Login"));
  for (const auto& line : world.Log().Lines()) EXPECT_EQ(line.Message.find("SECRET"), std::string::npos);
}

class WsClientAesTest : public WsClientTest {
protected:
  WsClientAesTest() : WsClientTest({.aesKey = "0123456789abcdef", .aesIv = "fedcba9876543210"}) {}
};

TEST_F(WsClientAesTest, FramesAreAesTextBothWays) {
  client->EncryptKey = "0123456789abcdef";
  client->EncryptIV = "fedcba9876543210";
  ConnectNow();
  Answer a;
  client->Req("A.B", Obj(R"({"n":"数据"})"), a.Callback());
  ASSERT_TRUE(Pump([&] { return a.called; }));
  EXPECT_FALSE(a.error);
  EXPECT_EQ(a.ret, R"({"n":"\u6570\u636E"})");
  // Deciphered by the server (the writer escapes what is not ASCII).
  EXPECT_EQ(server.Received()[0], R"({"T":"Req","ID":1,"A":"A.B","P":{"n":"\u6570\u636E"}})");
  // A plain frame does not decipher.
  client->EncryptIV = "0000000000000000";
  server.Send(R"({"T":"Push","ID":1,"A":"X.Y"})");
  ASSERT_TRUE(Pump([&] { return world.Log().Contains(LogLevel::Error, "[WS] 收到数据格式异常："); }));
}

class WsClientTlsTest : public WsClientTest {
protected:
  WsClientTlsTest() : WsClientTest({.tls = true}) {}
};

TEST_F(WsClientTlsTest, WssWorksWithATrustedCertificateAndFailsWithout) {
  // Without the test certificate in the trusted store the handshake is refused.
  client->Connect();
  ASSERT_TRUE(Pump([&] { return closes == 1; }));
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(server.Connections(), 0);

  Engine::Net::WebSocketSettings settings;
  settings.trustedCertificatesPem = server.CertificatePem();
  Engine::Net::WebSockets::Of(world.GetWorld()).SetSettings(settings);
  ConnectNow();
  Answer a;
  client->Req("A.B", Obj(R"({"x":1})"), a.Callback());
  ASSERT_TRUE(Pump([&] { return a.called; }));
  EXPECT_FALSE(a.error);

  // The certificate names 127.0.0.1 only: the same server reached as "localhost" is refused.
  client->Close();
  Frame();
  client->URL = "wss://localhost:" + std::to_string(server.Port()) + "/rpc";
  const int before = closes;
  client->Connect();
  ASSERT_TRUE(Pump([&] { return closes == before + 1; }));
  EXPECT_EQ(opens, 1);
}

} // namespace
} // namespace VelPlugin::RPC
