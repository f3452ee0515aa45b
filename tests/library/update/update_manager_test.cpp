// The patch updater against a loopback update server: check replies, patch runs, the index file,
// verification, hostile names and bad downloads. The test listener answers as the launcher does
// (a found patch is fetched at once, a found main package is opened, a pass after a patch restarts).
#include "library/update/update_manager.h"

#include "library/resources/res_manager.h"
#include "library/security/des_util.h"
#include "library/security/key_records.h"
#include "library/security/md5_util.h"
#include "platform/device/open_url.h"
#include "platform/net/http.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_world.h"
#include "tests/support/loopback_http.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VelPlugin::Update {
namespace {

namespace fs = std::filesystem;
using Engine::Testing::LoopbackHttpServer;
using Engine::Testing::LoopbackReply;
using Engine::Testing::LoopbackRequest;
using Json::JObject;

std::string Md5(const std::string& text) { return Security::MD5Util::GetMD5(std::string_view(text)); }

// Records every report as one line and answers like the launcher.
class LauncherListener : public IUpdateListener {
public:
  // Reports in the order they arrive. Progress is kept apart in progress_, because the number of
  // progress reports depends on timing and would spoil exact comparisons.
  std::vector<std::string> events;
  // 0 while no patch is found and 1 once one is. OnPassUpdate takes 1 to 2 and straight back to 0,
  // so a found patch counts one restart and a pass without one counts none.
  int hasPatch = 0;
  int restarts = 0;
  // Set to false by tests that only look at the found report or that start the run themselves.
  bool fetchOnFind = true;
  // Called inside the finish report, so a test can change files before the manager goes on to
  // verify them.
  std::function<void()> onFinish;

  void OnPassUpdate() override {
    events.push_back("pass");
    if (hasPatch == 1) hasPatch = 2;
    if (hasPatch == 2) {
      ++restarts;
      hasPatch = 0;
    }
  }
  void OnFindMainUpdate(const std::string& info) override {
    events.push_back("main:" + info);
    // Calls back into the manager from within its own report, so the address has been handed to
    // the opener by the time this returns.
    UpdateManager::Ins()->GoToMainUpdate();
  }
  void OnFindPatchUpdate(const std::string& info, float size) override {
    // The size is logged in tenths as a whole number, which avoids float formatting: 1.5 becomes
    // "15".
    events.push_back("patch:" + info + ":" + std::to_string(int(size * 10)));
    hasPatch = 1;
    // Starts the run from within the report; hasPatch is set first, so the state is right whatever
    // the call reports.
    if (fetchOnFind) UpdateManager::Ins()->GotoPatchUpdate();
  }
  void OnPatchDownloadProgress(const std::string& name, float progress, int current, int total) override {
    progress_.push_back(name + ":" + std::to_string(current) + "/" + std::to_string(total));
    // Later reports overwrite earlier ones, so this ends as the last progress of each name.
    lastProgress[name] = progress;
  }
  void OnPatchDownloadFail(const std::string& error) override { events.push_back("fail:" + error); }
  void OnPatchDownloadFinish() override {
    events.push_back("finish");
    if (onFinish) onFinish();
  }
  void OnVerifyStart() override { events.push_back("verify"); }
  void OnVerifyFail() override { events.push_back("verifyFail"); }
  void OnVerifySuccess() override { events.push_back("verifyOk"); }
  void OnError(const std::string& error) override { events.push_back("error:" + error); }

  // Compares whole lines, so a bare "fail:" does not match a failure that carries a text.
  bool Has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  // "name:current/total" of every progress report.
  const std::vector<std::string>& Progress() const { return progress_; }
  std::map<std::string, float> lastProgress;

private:
  std::vector<std::string> progress_;
};

// A patch the server offers: its bytes and the digest it announces.
struct ServedPatch {
  int version = 1;
  std::string bytes;
  std::string md5; // "" = delete; "auto" = the bytes' digest
};

class UpdateManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Gives the test a data path of its own, so files and the index of one test are not seen by
    // another.
    Engine::Storage::SetPersistentDataPath((world.TempFolder() / "data").string());
    // Only the DES record is supplied, which is the one the index file is enciphered with; other
    // names get nothing.
    Security::SetKeyRecordLoader([](std::string_view name) -> std::optional<Security::KeyRecord> {
      if (name == "DESKey") return Security::KeyRecord{"k3y!dEs8", "iv#dEs88"};
      return std::nullopt;
    });
    // Records the address instead of opening it, and reports success.
    Engine::Device::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    UpdateManager::ServerAddress = server.BaseUrl();
    server.Script("/check", [this](const LoopbackRequest& request) { return Check(request); });
    // Paths without a script answer 404, so a download nobody planned shows up as a failure.
    server.SetDefault(LoopbackReply{.status = 404, .body = "<html>not here</html>"});
  }
  void TearDown() override {
    // The opener holds a pointer to this fixture and has to go before the fixture does.
    Engine::Device::SetUrlOpener({});
    Security::SetKeyRecordLoader({});
    Engine::Storage::SetPersistentDataPath("");
  }

  // The check endpoint: the scripted reply, or by default a patch list while the client's
  // patchVersion is below `patchVersion`, then a verification answer.
  LoopbackReply Check(const LoopbackRequest& request) {
    std::lock_guard lock(mutex);
    // Recorded before the reply is chosen, so checks answered with checkReply count too.
    checks.push_back(request.Field("P"));
    if (!checkReply.empty()) return LoopbackReply{.body = checkReply};
    const auto sent = JObject::Parse(request.Field("P"));
    // Type 2 offers patches and 0 leads to verification. With patchVersion 3, a client that sends
    // 0 gets 2; after its run it sends 3 and gets 0.
    const int type = sent["patchVersion"]->OptInt(0) < patchVersion ? 2 : 0;
    auto p = JObject::New();
    p->Set("Type", Json::JInt::New(type));
    p->Set("PatchVersion", Json::JInt::New(patchVersion));
    p->Set("Info", Json::JString::New("notice"));
    // The client fills in the name for {0} and the version for {1}: "conf.v2" at version 5 is
    // fetched from /PatchDownload/conf.v2-5.
    p->Set("URL", Json::JString::New(server.BaseUrl() + "/PatchDownload/{0}-{1}"));
    auto list = JObject::New();
    for (const auto& [name, patch] : patches) {
      auto entry = JObject::New();
      entry->Set("Version", Json::JInt::New(patch.version));
      entry->Set("Size", Json::JFloat::New(float(patch.bytes.size())));
      // An empty MD5 is passed on as it is, since it tells the client to delete the file.
      entry->Set("MD5", Json::JString::New(patch.md5 == "auto" ? Md5(patch.bytes) : patch.md5));
      list->Set(name, entry);
    }
    p->Set("Patches", list);
    auto reply = JObject::New();
    reply->Set("P", p);
    return LoopbackReply{.body = reply->ToString()};
  }

  // Serves a patch's bytes at its download path.
  void Offer(const std::string& name, ServedPatch patch, LoopbackReply download = {}) {
    // A reply left at its defaults serves the patch's own bytes. One with another status or a
    // body, such as the 503 "busy", is served as given.
    if (download.body.empty() && download.status == 200) download.body = patch.bytes;
    // The path is scripted in its escaped form and built here, before the patch is moved into the
    // list.
    server.Script("/PatchDownload/" + Engine::Net::PercentEncode(name) + "-" + std::to_string(patch.version),
                  download);
    std::lock_guard lock(mutex);
    patches.emplace_back(name, std::move(patch));
  }

  // Fetched anew on each call, because a test may destroy the manager's object and then need the
  // next one.
  UpdateManager& Manager() { return *UpdateManager::Ins(); }
  std::string Folder() { return ResManager::DownloadFolder(); }
  std::string Path(const std::string& name) { return Folder() + name; }
  std::optional<std::string> FileText(const std::string& name) {
    return Engine::Files::ReadAllText(Path(name));
  }
  void WriteFile(const std::string& name, const std::string& text) {
    // The folder may not exist yet, as tests place files before the manager has run.
    fs::create_directories(Folder());
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  // The deciphered index file as an object (null when absent).
  Json::JObjectPtr IndexFile() {
    auto text = Engine::Files::ReadAllText(UpdateManager::IndexPath());
    if (!text) return nullptr;
    return JObject::Parse(Security::DESUtil::DefaultDecrypt(*text));
  }
  // Enciphers as the manager expects to read it. Call it before Start, since Init is what loads
  // the index.
  void WriteIndex(const std::string& json) {
    fs::create_directories(Folder());
    std::ofstream(UpdateManager::IndexPath(), std::ios::binary) << Security::DESUtil::DefaultEncrypt(json);
  }
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    if (fs::exists(Folder()))
      for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  void Start(int versionCode = 13) {
    // Init comes first: it loads the local index, whose patch version the check then sends.
    Manager().Init(versionCode, true);
    auto extra = JObject::New();
    extra->Set("appId", Json::JString::New("app"));
    extra->Set("pkgType", Json::JString::New("desktop"));
    extra->Set("udid", Json::JString::New("dev-1"));
    Manager().CheckUpdate(server.BaseUrl() + "/check", extra, &listener);
  }
  // Steps frames until the listener saw the event.
  bool Until(const std::string& event) {
    // An event left from an earlier round would satisfy this at once, so tests that loop clear the
    // listener's events before each start.
    const bool seen = Engine::Testing::PumpUntil([&] { world.Step(); }, [&] { return listener.Has(event); });
    if (!seen)
      for (const auto& e : listener.events) ADD_FAILURE() << "seen: " << e;
    return seen;
  }
  // Steps frames while anything may still arrive (a fixed number of server round trips).
  void Settle() {
    // The condition is never true, so this always runs the full 300 milliseconds. It serves to
    // show that something does not happen.
    Engine::Testing::PumpUntil([&] { world.Step(); }, [] { return false; }, std::chrono::milliseconds(300));
  }

  Engine::Testing::HeadlessWorld world;
  LoopbackHttpServer server;
  LauncherListener listener;
  std::vector<std::string> opened;

  // Held by Check while it builds a reply and by Offer while it adds a patch.
  std::mutex mutex;
  // When not empty, sent as the whole reply in place of the built one.
  std::string checkReply;
  // At 0 a client without patches is up to date, since its own 0 is not below 0.
  int patchVersion = 0;
  // A list of pairs rather than a map, so the reply names patches in the order they were offered;
  // the progress counts follow that order.
  std::vector<std::pair<std::string, ServedPatch>> patches;
  std::vector<std::string> checks;
};

TEST_F(UpdateManagerTest, SwitchedOffReadsNothingAndNeverAsks) {
  // This index would give patch version 4, so the -1 below shows that it was not read.
  WriteIndex(R"({"Version":13,"PatchVersion":4,"Patches":{}})");
  Manager().Init(13, false);
  EXPECT_EQ(Manager().PatchVersionCode(), -1);
  Manager().CheckUpdate(server.BaseUrl() + "/check", JObject::New(), &listener);
  Manager().GotoPatchUpdate();
  Settle();
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(Manager().GetObject().Name(), "UpdateManager(AUTO)");
}

TEST_F(UpdateManagerTest, CheckPostsVersionsAndExtraFieldsAsOneFormField) {
  // A reply without "P" offers nothing and leads to verification, which passes at once on an index
  // with no patches.
  checkReply = "{}";
  WriteIndex(R"({"Version":13,"PatchVersion":4,"Patches":{}})");
  Start(13);
  ASSERT_TRUE(Until("pass"));
  ASSERT_EQ(checks.size(), 1u);
  // Compared as text, so the order counts as well: the two versions first, then the extra fields
  // as they were added.
  EXPECT_EQ(checks[0], R"({"version":13,"patchVersion":4,"appId":"app","pkgType":"desktop","udid":"dev-1"})");
  EXPECT_EQ(Manager().PatchVersionCode(), 4);
}

// The events are the complete list expected; an empty list means that the reply is passed over
// without a report.
struct ReplyCase {
  std::string name;
  LoopbackReply reply;
  std::vector<std::string> events;
};

TEST_F(UpdateManagerTest, CheckRepliesTable) {
  // Entry "b" has an empty MD5 and is only to be deleted, so its size 2 is left out and the total
  // stays 1.5, logged as "15".
  const std::string patchList =
      R"({"P":{"Type":2,"Info":"i","Patches":{"a":{"Version":1,"Size":1.5,"MD5":"ab"},"b":{"Size":2,"MD5":""}}}})";
  const std::vector<ReplyCase> cases = {
      {"error text", {.body = R"({"E":"maintenance"})"}, {"error:maintenance"}},
      {"E not a text is ignored", {.body = R"({"E":1,"P":{"Type":1,"Info":"new"}})"}, {"main:new"}},
      {"no P verifies", {.body = R"({})"}, {"verify", "verifyOk", "pass"}},
      {"patch list, deleted entries not counted", {.body = patchList}, {"patch:i:15"}},
      {"unknown type", {.body = R"({"P":{"Type":7}})"}, {}},
      {"not JSON", {.body = "<html>"}, {"error:" + std::string(kErrorBadReply)}},
      {"JSON but no object", {.body = "[1,2]"}, {"error:" + std::string(kErrorBadReply)}},
      {"HTTP error", {.status = 500, .body = R"({"E":"hidden"})"}, {"error:HTTP error 500"}},
      {"connection dropped", {.drop = true}, {}},
  };
  // Without this the found patch would be fetched at once and add its own events to the expected
  // list.
  listener.fetchOnFind = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener.events.clear();
    server.Script("/check", c.reply);
    Start();
    if (c.reply.drop) {
      ASSERT_TRUE(
          Engine::Testing::PumpUntil([&] { world.Step(); }, [&] { return !listener.events.empty(); }));
      // The text of a connection error comes from the network layer, so only the prefix is checked
      // and the table's empty list is not used.
      EXPECT_EQ(listener.events[0].rfind("error:", 0), 0u);
      continue;
    }
    // Waits the whole time instead of for one event, so that surplus reports are caught and a row
    // expecting none means something.
    Settle();
    EXPECT_EQ(listener.events, c.events);
  }
}

TEST_F(UpdateManagerTest, PatchRunFetchesDeletesRecordsAndPassesOnTheRecheck) {
  patchVersion = 3;
  WriteFile("old", "stale");
  Offer("UI_!_Atlas", {.version = 2, .bytes = "atlas bytes", .md5 = "auto"});
  Offer("old", {.version = 1, .bytes = "", .md5 = ""});
  Offer("conf.v2", {.version = 5, .bytes = std::string(3000, 'c'), .md5 = "auto"});
  Start();
  ASSERT_TRUE(Until("pass"));
  // 11 bytes and 3000 bytes make 3011, logged in tenths as 30110. After "finish" the manager
  // checks again, is told Type 0 and verifies.
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"patch:notice:30110", "finish", "verify", "verifyOk", "pass"}));
  EXPECT_EQ(listener.restarts, 1); // the launcher's found-then-passed restart, once
  EXPECT_EQ(FileText("UI_!_Atlas"), "atlas bytes");
  EXPECT_FALSE(Engine::Files::Exists(Path("old")));
  EXPECT_EQ(FileText("conf.v2"), std::string(3000, 'c'));
  // The name is escaped into the address ("!" is not left bare).
  EXPECT_EQ(server.RequestsTo("/PatchDownload/UI_%21_Atlas-2").size(), 1u);
  // The total is 3 because the deletion of "old" is a step of the run, though nothing is
  // downloaded for it.
  EXPECT_EQ(listener.Progress().front(), "UI_!_Atlas:1/3");
  EXPECT_EQ(listener.lastProgress["old"], 1.0f);
  EXPECT_EQ(listener.lastProgress["conf.v2"], 1.0f);
  auto index = IndexFile();
  ASSERT_TRUE(index);
  // Only the first 45 characters are compared, as the address that follows holds the test server's
  // own base URL.
  EXPECT_EQ(index->ToString().substr(0, 45), R"({"Version":13,"PatchVersion":3,"PatchBaseURL")");
  // A deleted patch stays in the index with an empty MD5, which lets verification notice if the
  // file is back.
  EXPECT_EQ(index["Patches"]["old"]["MD5"]->OptString(), "");
  EXPECT_EQ(index["Patches"]["conf.v2"]["Version"]->OptInt(0), 5);
  EXPECT_EQ(Manager().PatchVersionCode(), 3);
  EXPECT_TRUE(ResManager::Ins()->ReqFile("conf.v2").has_value()); // the resource manager re-read the folder
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_NE(checks[1].find(R"("patchVersion":3)"), std::string::npos);
}

TEST_F(UpdateManagerTest, WorkListSkipsWhatIsHereAndFetchesNewerOrUnknown) {
  patchVersion = 2;
  WriteFile("same", "same");
  WriteFile("gone", "x");
  // "same" matches the offer in version and digest and is skipped. "newer" goes from version 1 to
  // 2, "gone" keeps version 9 but is now to be deleted, and "unknown" has no entry here.
  WriteIndex(R"({"Version":13,"PatchVersion":1,"Patches":{"same":{"Version":4,"Size":4,"MD5":")" +
             Md5("same") +
             R"("},"newer":{"Version":1,"Size":1,"MD5":"00"},"gone":{"Version":9,"Size":1,"MD5":")" +
             Md5("x") + R"("}}})");
  Offer("same", {.version = 4, .bytes = "same", .md5 = "auto"});
  Offer("newer", {.version = 2, .bytes = "new", .md5 = "auto"});
  Offer("gone", {.version = 9, .bytes = "", .md5 = ""});
  Offer("unknown", {.version = 1, .bytes = "u", .md5 = "auto"});
  Start();
  ASSERT_TRUE(Until("pass"));
  std::vector<std::string> order; // each entry once, in the order first reported
  for (const auto& p : listener.Progress())
    if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
  // The skipped patch is not part of the total either: three steps for four offered patches.
  EXPECT_EQ(order, (std::vector<std::string>{"newer:1/3", "gone:2/3", "unknown:3/3"}));
  EXPECT_TRUE(server.RequestsTo("/PatchDownload/same-4").empty());
  EXPECT_EQ(server.RequestsTo("/PatchDownload/newer-2").size(), 1u);
  EXPECT_EQ(server.RequestsTo("/PatchDownload/unknown-1").size(), 1u);
  EXPECT_FALSE(Engine::Files::Exists(Path("gone")));
  EXPECT_EQ(FileText("newer"), "new");
}

TEST_F(UpdateManagerTest, InterruptedRunLeavesNoHalfFileAndResumesWithTheRest) {
  patchVersion = 1;
  Offer("first", {.version = 1, .bytes = "one", .md5 = "auto"});
  Offer("second", {.version = 1, .bytes = "two", .md5 = "auto"},
        LoopbackReply{.status = 503, .body = "busy"});
  Start();
  ASSERT_TRUE(Until("fail:HTTP error 503"));
  // The list is complete, so it also shows that the failed download left no temporary file behind.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".patchIndex", "first"}));
  auto index = IndexFile();
  ASSERT_TRUE(index);
  // The finished patch is recorded although the run failed, which is what lets the next run leave
  // it out.
  EXPECT_TRUE(index["Patches"]["first"]->IsObject());
  EXPECT_TRUE(index["Patches"]["second"]->IsNone());
  // Still 0, so the next check reports the old patch version and is offered the list again.
  EXPECT_EQ(index["PatchVersion"]->OptInt(-1), 0); // not completed

  // Next run of the app: the index is kept and only the rest is fetched.
  world.GetWorld().Destroy(Manager().GetObject());
  world.Step();
  server.Script("/PatchDownload/second-1", LoopbackReply{.body = "two"});
  server.ClearRequests();
  listener.events.clear();
  Start();
  ASSERT_TRUE(Until("pass"));
  EXPECT_TRUE(server.RequestsTo("/PatchDownload/first-1").empty());
  EXPECT_EQ(server.RequestsTo("/PatchDownload/second-1").size(), 1u);
  EXPECT_EQ(FileText("first"), "one");
  EXPECT_EQ(FileText("second"), "two");
}

TEST_F(UpdateManagerTest, HostileNamesFailTheRunAndTouchNothing) {
  // The names climb out of the folder, are absolute, hold a separator of either kind, would
  // overwrite the index file, or are empty; one holds a space.
  for (const std::string name :
       {"../escape", "/abs", "a/b", "a\\b", ".", "..", ".patchIndex", "sp ace", "x.tmp.1.2", ""}) {
    SCOPED_TRACE(name);
    patches.clear();
    listener.events.clear();
    server.ClearRequests();
    patchVersion = 1;
    Offer(name, {.version = 1, .bytes = "evil", .md5 = "auto"});
    Start();
    ASSERT_TRUE(Until("fail:" + std::string(kErrorBadPatchName)));
    Settle();
    // Every request went to the check, so the name was refused before any address was built from
    // it and fetched.
    EXPECT_EQ(server.RequestsTo("/check").size(), server.RequestCount()); // no download was asked
    // This is where "../escape" would land, one level above the download folder.
    EXPECT_FALSE(fs::exists(world.TempFolder() / "data" / "escape"));
    EXPECT_FALSE(fs::exists("/abs"));
  }
}

TEST_F(UpdateManagerTest, BadDownloadsFailTheRunAndAreNeverSaved) {
  struct Case {
    std::string name;
    ServedPatch patch;
    LoopbackReply download;
    std::string event;
  };
  // In "error page" the announced digest is that of the 404 page itself, so only the status can
  // reject it. In "wrong digest" the status is fine and only the digest can.
  const std::vector<Case> cases = {
      {"wrong digest", {.bytes = "real", .md5 = Md5("other")}, {}, "fail:" + std::string(kErrorDigest)},
      {"error page",
       {.bytes = "<html>404</html>", .md5 = "auto"},
       {.status = 404, .body = "<html>404</html>"},
       "fail:HTTP error 404"},
      {"dropped", {.bytes = "x", .md5 = "auto"}, {.drop = true}, "fail:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    patches.clear();
    listener.events.clear();
    patchVersion = 1;
    Offer("file", c.patch, c.download);
    Start();
    // Looks at the last event, because the found report comes before the failure.
    ASSERT_TRUE(Engine::Testing::PumpUntil(
        [&] { world.Step(); },
        [&] { return !listener.events.empty() && listener.events.back().rfind("fail:", 0) == 0; }));
    // A bare "fail:" in the table means that the error text is not fixed and the prefix is enough.
    if (c.event != "fail:") {
      EXPECT_EQ(listener.events.back(), c.event);
    }
    EXPECT_FALSE(Engine::Files::Exists(Path("file")));
    auto index = IndexFile();
    // The index need not exist after a failed run, but if it does, it must not list the file.
    if (index) {
      EXPECT_TRUE(index["Patches"]["file"]->IsNone());
    }
  }
}

TEST_F(UpdateManagerTest, SlowBodyReportsProgressAndASecondStartIsIgnored) {
  patchVersion = 1;
  // The test starts the run itself, so that it can call again while the run is under way.
  listener.fetchOnFind = false;
  const std::string body(64 * 1024, 'z');
  // Eight pieces 30 milliseconds apart stretch the body over several frames, so there is something
  // to report in between.
  Offer("slow", {.bytes = body, .md5 = "auto"},
        LoopbackReply{.body = body, .pieces = 8, .pieceDelay = std::chrono::milliseconds(30)});
  Start();
  // 64 * 1024 is 65536 bytes, logged in tenths.
  ASSERT_TRUE(Until("patch:notice:655360"));
  Manager().GotoPatchUpdate();
  EXPECT_TRUE(Manager().IsDownloading());
  Manager().GotoPatchUpdate(); // ignored: one run at a time
  world.Step();
  // Once within the same frame and once a frame later: both calls must leave the running download
  // alone, hence the single request below.
  Manager().GotoPatchUpdate();
  ASSERT_TRUE(Until("finish"));
  EXPECT_EQ(server.RequestsTo("/PatchDownload/slow-1").size(), 1u);
  EXPECT_GT(listener.Progress().size(), 2u);
  EXPECT_EQ(FileText("slow"), body);
}

TEST_F(UpdateManagerTest, VerificationFindsMissingChangedAndUndeletedFiles) {
  WriteFile("ok", "ok");
  WriteFile("changed", "changed!");
  WriteFile("undeleted", "u");
  std::string upper = Md5("ok");
  // The index holds this digest in upper case, while the computed one is lower case; "ok" must
  // still count as unchanged.
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  WriteIndex(R"({"Version":13,"PatchVersion":2,"Patches":{"ok":{"Version":1,"Size":2,"MD5":")" + upper +
             R"("},"missing":{"Version":1,"Size":7,"MD5":")" + Md5("missing") +
             R"("},"changed":{"Version":1,"Size":7,"MD5":")" + Md5("changed") +
             R"("},"undeleted":{"Version":1,"Size":1,"MD5":""}}})");
  // Equal to the version in the index, so the server offers nothing and verification alone has to
  // find the damage.
  patchVersion = 2;
  // Scripted directly rather than through Offer, so the reply's patch list is empty and the repair
  // can only work from the local index.
  server.Script("/PatchDownload/missing-1", LoopbackReply{.body = "missing"});
  server.Script("/PatchDownload/changed-1", LoopbackReply{.body = "changed"});
  Start();
  ASSERT_TRUE(Until("pass"));
  // "missing" and "changed" are 7 bytes each, 14 together, logged as 140; "undeleted" adds
  // nothing. The repair starts inside the patch report, yet "verifyFail" still comes before
  // "finish".
  EXPECT_EQ(listener.events, (std::vector<std::string>{"verify", "patch:notice:140", "verifyFail", "finish",
                                                       "verify", "verifyOk", "pass"}));
  EXPECT_EQ(FileText("missing"), "missing");
  EXPECT_EQ(FileText("changed"), "changed");
  EXPECT_FALSE(Engine::Files::Exists(Path("undeleted")));
  EXPECT_EQ(FileText("ok"), "ok");
}

TEST_F(UpdateManagerTest, AFileThatKeepsFailingIsRepairedOncePerRun) {
  WriteIndex(R"({"Version":13,"PatchVersion":2,"Patches":{"flaky":{"Version":1,"Size":5,"MD5":")" +
             Md5("flaky") + R"("}}})");
  patchVersion = 2;
  server.Script("/PatchDownload/flaky-1", LoopbackReply{.body = "flaky"});
  // Something spoils the file after every repair (a failing disk, another writer).
  listener.onFinish = [this] { WriteFile("flaky", "spoilt"); };
  Start();
  // The first finish is not the end: settling afterwards gives an endless repair loop the time to
  // show itself.
  ASSERT_TRUE(Until("finish"));
  Settle();
  // The second verification fails without another patch report, so the repair is not started
  // again.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"verify", "patch:notice:50", "verifyFail", "finish",
                                                       "verify", "verifyFail"}));
  EXPECT_EQ(server.RequestsTo("/PatchDownload/flaky-1").size(), 1u);
  // The first check and the one after the repair; the second failure does not lead to a third.
  EXPECT_EQ(server.RequestsTo("/check").size(), 2u);
}

TEST_F(UpdateManagerTest, IndexOfAnotherVersionOrDamagedEmptiesTheFolder) {
  // The first index belongs to version 12 while Init is given 13. The second deciphers properly
  // but is no JSON.
  for (const std::string& index :
       {std::string(R"({"Version":12,"PatchVersion":5,"Patches":{}})"), std::string("{")}) {
    SCOPED_TRACE(index);
    WriteFile("UI_!_Atlas", "old");
    WriteIndex(index);
    UpdateManager& manager = Manager();
    manager.Init(13, true);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{});
    // 0 means switched on with no patches, unlike the -1 of a manager that is switched off.
    EXPECT_EQ(manager.PatchVersionCode(), 0);
    ASSERT_TRUE(manager.LocalIndex());
    // The index in memory is a fresh one, whose Version is -1 until it is set.
    EXPECT_EQ(manager.LocalIndex()->Version, -1);
    EXPECT_FALSE(ResManager::Ins()->ReqFile("UI_!_Atlas").has_value());
  }
  // Not even Base64: the same.
  WriteFile("x", "x");
  fs::create_directories(Folder());
  // Written without enciphering, so reading already fails at the Base64 step.
  std::ofstream(UpdateManager::IndexPath()) << "%%%";
  Manager().Init(13, true);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{});
}

TEST_F(UpdateManagerTest, MainUpdateOpensOnlyWebAddresses) {
  for (const auto& [url, opens] : std::vector<std::pair<std::string, bool>>{
           {"https://example.org/app.apk", true},
           {"HTTP://example.org/a", true},
           {"file:///etc/passwd", false},
           {"javascript:alert(1)", false},
           {"https://exa mple.org/", false},
           {"", false},
       }) {
    SCOPED_TRACE(url);
    opened.clear();
    auto reply = JObject::New();
    auto p = JObject::New();
    p->Set("Type", Json::JInt::New(1));
    p->Set("Info", Json::JString::New("v2"));
    p->Set("URL", Json::JString::New(url));
    reply->Set("P", p);
    checkReply = reply->ToString();
    listener.events.clear();
    Start();
    ASSERT_TRUE(Until("main:v2"));
    // The listener calls GoToMainUpdate in the same report that logs the event, so the opener has
    // been called by now if it is to be called at all.
    EXPECT_EQ(opened.size(), opens ? 1u : 0u);
  }
}

TEST_F(UpdateManagerTest, RecordsReadDefaultsAndRoundTrip) {
  Patch patch(JObject::Parse(R"({"Size":2.5})"));
  EXPECT_EQ(patch.Version, 0);
  // With no MD5 in the record it reads as empty, and an empty digest means deletion.
  EXPECT_TRUE(patch.NeedDelete());
  EXPECT_EQ(Patch(3, 1.5f, "ab").ToJObject()->ToString(), R"({"Version":3,"Size":1.5,"MD5":"ab"})");
  // The 13 is handed in by the caller, as this text carries no version of its own.
  PatchIndex index(JObject::Parse(R"({"Patches":{"b":{"Size":1,"MD5":"x"},"a":{"Size":2,"MD5":"y"}}})"), 13);
  EXPECT_EQ(index.Version, 13);
  EXPECT_EQ(index.PatchInfo, "");
  EXPECT_EQ(index.TotalPatchSize(), 3.0f);
  // The entries keep the order of the text, "b" before "a", and whole sizes are written as floats.
  EXPECT_EQ(DicToJObj(index.Patches())->ToString(),
            R"({"b":{"Version":0,"Size":1.0,"MD5":"x"},"a":{"Version":0,"Size":2.0,"MD5":"y"}})");
  // Replaces "b" with an entry to be deleted, whose size 9 does not count, so only the 2 of "a" is
  // left.
  index.SetPatch("b", Patch(1, 9.0f, ""));
  EXPECT_EQ(index.TotalPatchSize(), 2.0f);
  // An index made from nothing has a default notice, while one read from a text without a notice
  // has an empty one.
  PatchIndex fresh;
  EXPECT_EQ(fresh.Version, -1);
  EXPECT_EQ(fresh.PatchInfo, "默认补丁包更新公告");
  // SetUp pointed ServerAddress at the test server, and the default address of a new index follows
  // it.
  EXPECT_EQ(fresh.PatchBaseURL, UpdateManager::ServerAddress + "/PatchDownload/{0}-{1}");
  MainPakIndex main;
  EXPECT_EQ(main.Version, 10000);
  EXPECT_EQ(main.Info, "默认整包更新公告");
}

} // namespace
} // namespace VelPlugin::Update
