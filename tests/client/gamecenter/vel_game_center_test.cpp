// The game-center client with an injected clock, file root and preferences, and the hand-answered
// transport: sessions, records, uploads, pending records, the wire format, the remote configuration
// and heartbeat, the migration of old preferences and the file rules.
#include "client/gamecenter/vel_game_center.h"
#include "platform/storage/files.h"
#include "tests/client/client_fixture.h"
#include "tests/support/loopback_http.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace ClientTest {
namespace {

namespace GC = VelPlugin::VelGameCenter;
using GC::VelGameCenter;
using namespace VelPlugin::Data::Json;

// The identity given to Init. The tests keep a shared pointer to it and change appId afterwards,
// because the client asks for the values when it needs them.
struct TestIdentity : GC::VelGameConfig {
  std::string appId = "app-1";
  std::string AppID() const override { return appId; }
  std::string UDID() const override { return "udid-1"; }
  std::string PkgType() const override { return "desktop"; }
  std::string PkgVersion() const override { return "1.-1"; }
  GC::JObjectPtr DeviceInfo() const override { return JObject::Parse(R"({"os":"test"})"); }
};

// The session id the tests expect for the n-th session: n as 32 lowercase hex digits padded with
// zeros, so Sid(2) is 31 zeros and a 2.
std::string Sid(unsigned n) {
  // 32 digits and the terminating null.
  char id[33];
  std::snprintf(id, sizeof id, "%032x", n);
  return id;
}

// Works with two separate times. unixSeconds stamps records, sessions and file names, while clock_
// drives request timeouts, so a test has to move the one its rule depends on.
class GameCenterTest : public ClientFixture {
protected:
  std::shared_ptr<TestIdentity> identity = std::make_shared<TestIdentity>();

  std::string Path(const std::string& relative) const { return data_ + "/" + relative; }
  std::string EventFile(std::int64_t n) const { return Path("velgame/event/" + std::to_string(n)); }
  // A missing file reads as empty text, so a test that must tell the two apart asks Exists.
  std::string Text(const std::string& path) const { return Engine::Files::ReadAllText(path).value_or(""); }
  JArrayPtr Array(const std::string& path) const { return JArray::OptParse(Text(path)); }

  // The types of every record in the log files, oldest file first.
  std::vector<std::string> Types() const {
    std::vector<std::string> types;
    for (const auto& name : Engine::Files::List(Path("velgame/event")).value_or(std::vector<std::string>{})) {
      // pending holds records not yet merged into a log file, and readme is a foreign file that
      // one test puts there. Neither may count as a log.
      if (name == "pending" || name == "readme") continue;
      JArrayPtr records = Array(Path("velgame/event/" + name));
      for (int i = 0; i < records->Count(); ++i) types.push_back((*records)[i]["type"]->OptString());
    }
    return types;
  }

  // Leaves a log file as an earlier run would have, replacing one of the same name. Called before
  // Init, it has to create the directory itself.
  void WriteRecords(std::int64_t n, int count, std::string_view type = "x") {
    Engine::Files::CreateDirectory(Path("velgame/event"));
    JArrayPtr records = JArray::New();
    for (int i = 0; i < count; ++i) {
      JObjectPtr r = JObject::New();
      r->Set("type", JString::New(type));
      r->Set("i", i);
      records->Add(r);
    }
    Engine::Files::WriteAllText(EventFile(n), records->ToString());
  }

  // A restart of the app: the run state forgotten, the files kept.
  void Restart() { ResetGameCenter(); }

  // Runs whole seconds of frames, the Unix clock moving with them.
  void RunSeconds(int seconds) {
    for (int s = 0; s < seconds; ++s) {
      // The Unix clock moves before the frames, so whatever they write already carries the new
      // second.
      ++unixSeconds;
      Step(60);
    }
  }

  // Null when no upload was sent, which one test relies on.
  std::shared_ptr<Engine::Net::FakeTransfer> Upload() const { return http_->Find("/api/report/upload"); }
  // Undoes the wire format: the body is raw deflate around a JSON object whose parameters are
  // under P.
  static JTokenPtr Params(const Engine::Net::FakeTransfer& t) {
    return JObject::Parse(Engine::Testing::InflateRaw(t.BodyText()))["P"];
  }
};

TEST_F(GameCenterTest, FirstRunOpensASessionInAFileNamedAfterTheSecond) {
  int announced = 0;
  // Connected before Init because the announcement comes during that call. On a first run there is
  // no saved configuration, so it announces an empty object.
  auto c = VelGameCenter::OnConfigInited().Connect([&](const GC::JObjectPtr& config) {
    ++announced;
    EXPECT_EQ(config->Count(), 0);
  });
  VelGameCenter::Init(identity);
  EXPECT_TRUE(Engine::Files::IsDirectory(Path("velgame/event")));
  EXPECT_EQ(Text(Path("velgame/session")),
            R"({"se":")" + Sid(1) + R"(","start":1700000000,"last":1700000000})");
  EXPECT_EQ(Text(EventFile(unixSeconds)), R"([{"type":"open","sid":")" + Sid(1) + R"(","time":1700000000}])");
  EXPECT_EQ(announced, 1);
  EXPECT_NE(World().Find("VelGameCenter"), nullptr);
}

TEST_F(GameCenterTest, SessionRulesAtRestart) {
  struct Case {
    std::int64_t gap;
    std::vector<std::string> added;
  };
  // A session survives a gap of up to 30 seconds. At 31 it is closed and a new one opened. When
  // the clock has gone back 10 seconds, a new session is opened without a close record.
  for (const Case& c : {Case{30, {}}, Case{31, {"close", "open"}}, Case{-10, {"open"}}}) {
    // Each case needs both the files and the run state gone, or it would go on with the session of
    // the case before.
    std::filesystem::remove_all(Path("velgame"));
    unixSeconds = 1700000000;
    Restart();
    VelGameCenter::Init(identity);
    const auto before = Types();
    // Only the run state is forgotten here, so the next Init finds the files and behaves like a
    // later launch.
    Restart();
    unixSeconds += c.gap;
    VelGameCenter::Init(identity);
    auto types = Types();
    // Cuts off the records of the first run, leaving just those the second Init added.
    types.erase(types.begin(), types.begin() + std::ptrdiff_t(before.size()));
    EXPECT_EQ(types, c.added) << c.gap;
    if (c.gap == 31) {
      // The file is not full, so it stays the current one across the restart and holds open,
      // close, open.
      const JArrayPtr all = Array(EventFile(1700000000));
      EXPECT_EQ(all->Last()["type"]->OptString(), "open");
      EXPECT_EQ((*all)[1]["time"]->OptLong(0), 1700000000); // the close carries the last alive time
    }
  }
}

TEST_F(GameCenterTest, AccountChangesCloseTheSession) {
  VelGameCenter::Init(identity);
  VelGameCenter::SetAccount("dev", "none");
  // Setting the same account again adds no record.
  VelGameCenter::SetAccount("dev", "none");
  EXPECT_EQ(Types(), (std::vector<std::string>{"open", "login"}));
  // A different account ends the running session: close, then open, then login. The first account
  // of a session only adds its login.
  VelGameCenter::SetAccount("acc2", "bob");
  EXPECT_EQ(Types(), (std::vector<std::string>{"open", "login", "close", "open", "login"}));
  const JArrayPtr records = Array(EventFile(unixSeconds));
  EXPECT_EQ(records->Last()->ToString(),
            R"({"type":"login","time":1700000000,"sid":")" + Sid(2) + R"(","uid":"acc2","name":"bob"})");
  EXPECT_EQ((*records)[3]["uid"]->OptString(), "dev"); // the new session's open names the old account
  EXPECT_EQ(VelGameCenter::CurUid(), "acc2");
}

TEST_F(GameCenterTest, A120RecordFileGoesUpAs50Then50Then20) {
  // This file is already over the 50-record limit, so the open record of this run goes to another
  // file and the batches stay free of it.
  WriteRecords(1600000000, 120);
  VelGameCenter::Init(identity);
  std::vector<int> sizes;
  for (int round = 0; round < 3; ++round) {
    // The first upload starts within a second. Later ones are spaced further apart, so six seconds
    // are run to be sure that the next has started.
    RunSeconds(round == 0 ? 1 : 6);
    auto upload = Upload();
    ASSERT_TRUE(upload);
    const JTokenPtr params = Params(*upload);
    sizes.push_back(params["logs"]->Count());
    EXPECT_TRUE(params["appId"]->IsNone()); // no open record in these batches
    upload->Respond(200, R"({"P":{"hbTime":0}})");
    Step();
    if (round < 2) {
      // After an accepted batch the file is rewritten with what is left: 70 records, then 20. The
      // last batch empties it and the file is deleted.
      EXPECT_EQ(Array(EventFile(1600000000))->Count(), 120 - 50 * (round + 1));
    }
  }
  EXPECT_EQ(sizes, (std::vector<int>{50, 50, 20}));
  EXPECT_FALSE(Engine::Files::Exists(EventFile(1600000000)));
}

// Only a transport failure keeps the sent records for another try. A service error or an
// unreadable reply removes them just as a success does, and differs only by the logged line.
TEST_F(GameCenterTest, UploadAnswersAndPendingRecords) {
  struct Case {
    std::string name;
    bool transportFails;
    std::string reply;
    bool fileKept;
    std::string logLine;
  };
  for (const Case& c :
       {Case{"success", false, R"({"P":{}})", false, ""},
        Case{"transport", true, "", true, "[VelGameCenter] Report failed: Connection lost"},
        Case{"service error", false, R"({"E":"bad batch"})", false,
             "[VelGameCenter] Report error: bad batch"},
        Case{"garbage", false, "<html>", false, "[VelGameCenter] Report error: Response format error!"}}) {
    std::filesystem::remove_all(Path("velgame"));
    Restart();
    unixSeconds += 10; // past the last case's upload
    // Three records leave room, so Init adds its open record to this file and all four go up
    // together.
    WriteRecords(1600000000, 3);
    VelGameCenter::Init(identity);
    RunSeconds(1);
    auto upload = Upload();
    ASSERT_TRUE(upload) << c.name;
    // The current file is being uploaded and must not change until the answer is known, so the
    // login waits in the pending file and is merged after the reply.
    VelGameCenter::SetAccount("during", "x"); // arrives while the upload is under way
    EXPECT_TRUE(Engine::Files::Exists(Path("velgame/event/pending"))) << c.name;
    if (c.transportFails)
      upload->Fail("Connection lost");
    else
      upload->Respond(200, c.reply);
    Step();
    EXPECT_EQ(Engine::Files::Exists(EventFile(1600000000)), c.fileKept) << c.name;
    EXPECT_FALSE(Engine::Files::Exists(Path("velgame/event/pending"))) << c.name;
    // The old file was the current one too: the login lands in it when it stays, else in a new one.
    EXPECT_EQ(Types().back(), "login") << c.name;
    // A kept file holds the 3 written records, the open and the merged login, which makes 5.
    // Otherwise the login is alone in a new file.
    EXPECT_EQ(Types().size(), c.fileKept ? 5u : 1u) << c.name;
    if (!c.logLine.empty()) {
      EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, c.logLine)) << c.name;
    }
  }
}

TEST_F(GameCenterTest, PendingFileFoundAtStartIsMerged) {
  Engine::Files::CreateDirectory(Path("velgame/event"));
  // Such a file stays behind when the app ends during an upload. It is merged before the new
  // session is written, so its login comes before the open.
  Engine::Files::WriteAllText(Path("velgame/event/pending"), R"([{"type":"login","uid":"old"}])");
  VelGameCenter::Init(identity);
  EXPECT_FALSE(Engine::Files::Exists(Path("velgame/event/pending")));
  EXPECT_EQ(Types(), (std::vector<std::string>{"login", "open"}));
}

TEST_F(GameCenterTest, WireFormatAndReplyShapes) {
  VelGameCenter::Init(identity);
  struct Case {
    std::string reply;
    std::string expected; // net|service|result
  };
  // P gives the result and E the service error. An object with neither counts as success with a
  // JSON null, which prints "null" and not the "-" of a missing result. A reply that is not an
  // object is a format error.
  for (const Case& c : {Case{R"({"P":{"a":1}})", "-|-|{\"a\":1}"}, Case{R"({"x":1})", "-|-|null"},
                        Case{R"({"E":"nope"})", "-|nope|-"}, Case{"[1]", "-|Response format error!|-"}}) {
    std::string got;
    JObjectPtr p = JObject::New();
    p->Set("uid", JString::New("u"));
    // The API name becomes the path: dots turn into slashes and letters into lower case.
    VelGameCenter::RequestAPI(
        "Order.GetPayResult", p, [&](const auto& net, const auto& service, const JTokenPtr& result) {
          got = net.value_or("-") + "|" + service.value_or("-") + "|" + (result ? result->ToString() : "-");
        });
    auto t = http_->Last();
    EXPECT_EQ(t->Url(), "http://127.0.0.1:9/api/order/getpayresult");
    EXPECT_EQ(t->Header("Content-Type"), "application/json");
    EXPECT_EQ(t->Header("Content-Encoding"), "deflate");
    EXPECT_EQ(Engine::Testing::InflateRaw(t->BodyText()), R"({"P":{"uid":"u"}})");
    t->Respond(200, c.reply);
    Step();
    EXPECT_EQ(got, c.expected) << c.reply;
  }
  // The callback runs during Step, so the exception would reach the frame loop if the client did
  // not catch and log it.
  VelGameCenter::RequestAPI("Report.Alive", JObject::New(), [](const auto&, const auto&, const JTokenPtr&) {
    throw std::runtime_error("cb threw");
  });
  http_->Last()->Respond(200, R"({"P":1})");
  Step();
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Exception, "cb threw"));
}

TEST_F(GameCenterTest, EveryRequestTimesOutAfter30Seconds) {
  VelGameCenter::Init(identity);
  std::optional<std::string> net;
  VelGameCenter::RequestAPI("Order.GetList", JObject::New(),
                            [&](const auto& n, const auto&, const JTokenPtr&) { net = n; });
  // The limit is met at exactly 30 seconds: 29.5 is still waiting, and another 0.5 ends the
  // request.
  clock_.Advance(29.5);
  Step();
  EXPECT_FALSE(net);
  clock_.Advance(0.5);
  Step();
  EXPECT_EQ(net.value_or(""), "TimeOut");
  // A timeout also aborts the transfer, so it does not go on in the background.
  EXPECT_TRUE(http_->Find("/api/order/getlist")->Aborted());
}

TEST_F(GameCenterTest, OpenRecordBatchCarriesTheIdentity) {
  VelGameCenter::Init(identity);
  RunSeconds(1);
  const JTokenPtr params = Params(*Upload());
  // The batch time is one second after the record's, because RunSeconds moves the clock before the
  // upload starts. The identity fields are added because the batch holds an open record.
  EXPECT_EQ(params->ToString(),
            R"({"logs":[{"type":"open","sid":")" + Sid(1) +
                R"(","time":1700000000}],"time":1700000001,"appId":"app-1","pkgType":"desktop",)"
                R"("pkgVersion":"1.-1","udid":"udid-1","info":{"os":"test"}})");
}

TEST_F(GameCenterTest, MissingAppIdIsRefusedEveryFiveSecondsNotEverySecond) {
  identity->appId = "";
  VelGameCenter::Init(identity);
  RunSeconds(12);
  // The refusal comes before anything is handed to the transport.
  EXPECT_EQ(http_->Find("/api/report/upload"), nullptr);
  const std::size_t refusals = [&] {
    std::size_t n = 0;
    for (const auto& line : Log().Lines())
      n += line.Message == "[VelGameCenter] Report failed: AppID is null";
    return n;
  }();
  // Twelve seconds with one try every five give two or three refusals, depending on when the first
  // falls. A try every second would give about twelve.
  EXPECT_GE(refusals, 2u);
  EXPECT_LE(refusals, 3u);
}

TEST_F(GameCenterTest, RemoteConfigurationAndHeartbeat) {
  VelGameCenter::Init(identity);
  std::vector<std::string> announced;
  // Connected after Init, so the announcement made there is not in the list and the only entry
  // comes from the upload's reply.
  auto c = VelGameCenter::OnConfigInited().Connect(
      [&](const GC::JObjectPtr& config) { announced.push_back(config->ToString()); });
  RunSeconds(1);
  // One reply carries both: hbTime is saved as hbInterval in the param file, and config goes to
  // its own file and is announced.
  Upload()->Respond(200, R"({"P":{"hbTime":3,"config":{"UseTarvo":true}}})");
  Step();
  EXPECT_EQ(announced, std::vector<std::string>{R"({"UseTarvo":true})"});
  EXPECT_EQ(Text(Path("velgame/param")), R"({"hbInterval":3})");
  EXPECT_EQ(Text(Path("velgame/config")), R"({"UseTarvo":true})");
  // Four seconds let a heartbeat with a 3-second interval fall due.
  RunSeconds(4);
  auto alive = http_->Find("/api/report/alive");
  ASSERT_TRUE(alive);
  EXPECT_EQ(Engine::Testing::InflateRaw(alive->BodyText()), R"({"P":{"sessionId":")" + Sid(1) + R"("}})");

  // A later run starts with the saved interval and configuration.
  Restart();
  // No reply has arrived in this run, so the configuration can only come from the saved file.
  VelGameCenter::Init(identity);
  EXPECT_EQ(VelGameCenter::Config()->ToString(), R"({"UseTarvo":true})");
}

TEST_F(GameCenterTest, PauseWritesTheAliveTimeAndALongPauseOpensANewSession) {
  VelGameCenter::Init(identity);
  World().SendAppPause(true);
  EXPECT_EQ(prefs_->Get("Vel_ALIVE"), "1700000000");
  // One second over the 30-second limit. The check runs inside the resume call, so the new records
  // are there without a frame.
  unixSeconds += 31;
  World().SendAppPause(false);
  EXPECT_EQ(Types(), (std::vector<std::string>{"open", "close", "open"}));
}

TEST_F(GameCenterTest, OldPreferencesAreMigratedOnceAndDeleted) {
  prefs_->Set("Vel_HB_INTERVAL", "7");
  prefs_->Set("Vel_CONFIG", R"({"k":1})");
  prefs_->Set("Vel_ALIVE", "1699999990");
  // The old entry holds the session id and its start second, split by a comma. Together with
  // Vel_ALIVE as the last alive time it makes up the new session file.
  prefs_->Set("Vel_SESSION_NOW", "oldsid,1699999900");
  prefs_->Set("Vel_SESSION_LOG", R"([{"type":"login"}])");
  VelGameCenter::Init(identity);
  // With the old keys gone, a later start cannot migrate them again over newer files.
  for (const char* key : {"Vel_HB_INTERVAL", "Vel_CONFIG", "Vel_ALIVE", "Vel_SESSION_NOW", "Vel_SESSION_LOG"})
    EXPECT_FALSE(prefs_->Has(key)) << key;
  EXPECT_EQ(Text(Path("velgame/param")), R"({"hbInterval":7})");
  EXPECT_EQ(VelGameCenter::Config()->ToString(), R"({"k":1})");
  // The migrated session ended 10 s ago: it goes on, no records added.
  EXPECT_EQ(Text(Path("velgame/session")), R"({"se":"oldsid","start":1699999900,"last":1699999990})");
  EXPECT_EQ(Types(), std::vector<std::string>{"login"});
}

TEST_F(GameCenterTest, FullFileRuleDropsTwoWeekOldFilesAndIgnoresOtherNames) {
  // 1209600 seconds are 14 days of 86400. A file exactly that old is dropped, and one a second
  // younger stays.
  const std::int64_t old = unixSeconds - 1209600, recent = unixSeconds - 1209599;
  WriteRecords(old, 1);
  WriteRecords(recent, 1);
  WriteRecords(unixSeconds - 1, 49);
  Engine::Files::WriteAllText(Path("velgame/event/readme"), "not a log");
  VelGameCenter::Init(identity); // the 49-record file stays current and gets the open record
  // Init found room in the current file and started no new one, so nothing has been dropped yet.
  EXPECT_TRUE(Engine::Files::Exists(EventFile(old)));
  VelGameCenter::SetAccount("dev", "none"); // 50 records: a new file, old ones dropped
  EXPECT_FALSE(Engine::Files::Exists(EventFile(old)));
  EXPECT_TRUE(Engine::Files::Exists(EventFile(recent)));
  EXPECT_TRUE(Engine::Files::Exists(Path("velgame/event/readme")));
  // The login did not fit into the full file, so it is the only record of the file named after
  // this second.
  EXPECT_EQ(Array(EventFile(unixSeconds))->Count(), 1);
}

TEST_F(GameCenterTest, FilesAreReplacedNotRewrittenInPlace) {
  VelGameCenter::Init(identity);
  // A second name for the old file: an in-place rewrite would change it too, a rename leaves it.
  const std::string keep = Path("session-before");
  // A hard link gives the same file content a second name, which only a write in place would
  // change.
  ASSERT_EQ(::link(Path("velgame/session").c_str(), keep.c_str()), 0);
  const std::string before = Text(keep);
  unixSeconds += 100;
  RunSeconds(6); // the alive write
  // Without this check the next one would also pass if nothing had been written at all.
  EXPECT_NE(Text(Path("velgame/session")), before);
  EXPECT_EQ(Text(keep), before);
}

TEST_F(GameCenterTest, FeedbackAddressEncodesItsValues) {
  EXPECT_EQ(VelGameCenter::FeedBackURL(), "http://127.0.0.1:9/feedback?uid=");
  VelGameCenter::Init(identity);
  VelGameCenter::SetAccount("a&b c", "n");
  // Changed after Init to show that the address is built from the identity's present values. The
  // reserved characters are percent-encoded, and a space becomes %20 and not a plus.
  identity->appId = "x=y";
  EXPECT_EQ(VelGameCenter::FeedBackURL(),
            "http://127.0.0.1:9/feedback?appId=x%3Dy&udid=udid-1&uid=a%26b%20c");
  EXPECT_EQ(VelGameCenter::CheckUpdateURL(), "http://127.0.0.1:9/api/update/check");
}

TEST_F(GameCenterTest, UploadEndToEndAgainstALoopbackServer) {
  Engine::Testing::LoopbackHttpServer server;
  server.Script("/api/report/upload",
                Engine::Testing::LoopbackReply{.body = R"({"P":{"hbTime":0,"config":{"a":1}}})"});
  Engine::Net::Http::Of(World()).SetFactory(nullptr); // the real transport
  // The hand-moved clock is taken out as well, since real network answers take real time.
  Engine::Net::Http::Of(World()).SetTimeSource(nullptr);
  GC::GameCenterEnvironment e;
  e.unixMillis = [this] { return unixSeconds * 1000; };
  e.root = [this] { return data_; };
  // The return type is spelled out because a lambda would otherwise return the preferences by
  // value and not by reference.
  e.prefs = [this]() -> Engine::Preferences& { return *prefs_; };
  e.baseUrl = server.BaseUrl();
  // Must come before Init, so that the first upload already goes to the loopback server.
  VelGameCenter::SetEnvironment(e);
  VelGameCenter::Init(identity);
  // The frame in which a real answer arrives is not known, so frames are run until the
  // configuration from the reply shows up.
  ASSERT_TRUE(
      Engine::Testing::PumpUntil([&] { Step(); }, [&] { return VelGameCenter::Config()->Count() == 1; }));
  const auto requests = server.RequestsTo("/api/report/upload");
  // Exactly one request: the answered batch must not be sent again while frames go on.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Content-Encoding"), "deflate");
  const JObjectPtr sent = JObject::Parse(Engine::Testing::InflateRaw(requests[0].body));
  EXPECT_EQ(sent["P"]["logs"][0]["type"]->OptString(), "open");
  EXPECT_EQ(Text(Path("velgame/config")), R"({"a":1})");
}

} // namespace
} // namespace ClientTest
