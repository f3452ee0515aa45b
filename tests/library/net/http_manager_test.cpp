// The request manager's per-frame walk, with the hand-answered transport and clock, and end to end
// against a loopback server.
#include "library/net/http_manager.h"
#include "platform/net/fake_http.h"
#include "tests/support/headless_world.h"
#include "tests/support/loopback_http.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace VelPlugin::Http {
namespace {

using Engine::Net::FakeClock;
using Engine::Net::FakeRequestFactory;

// What one request reported, in order.
struct Record {
  std::vector<std::string> events; // "done:<error>" and "progress:<value>"
  // Counted apart from the events, so that a test can demand a single completion whatever progress
  // was reported around it.
  int done = 0;

  // The callbacks hold a pointer to this Record, so it must outlive the requests it is given to
  // and must not be copied or moved in between.
  OnHttpResponse Done() {
    return [this](const std::string& error, const WWW&) {
      ++done;
      events.push_back("done:" + error);
    };
  }
  OnProgress Progress() {
    // The fraction is cut to whole percent, so 0.5 is recorded as "progress:50".
    return [this](float p) { events.push_back("progress:" + std::to_string(int(p * 100))); };
  }
};

class HttpManagerTest : public ::testing::Test {
protected:
  Engine::Testing::HeadlessWorld world;
  FakeClock clock;
  // Installed after world and clock, which it takes as arguments. Members are initialised in the
  // order of their declaration, so this one has to stay last.
  std::shared_ptr<FakeRequestFactory> fake = FakeRequestFactory::Install(world.GetWorld(), &clock);

  // One frame at clock time t.
  void FrameAt(double t) {
    // The clock is moved first, because the step compares the age of the requests with it.
    clock.Set(t);
    world.Step();
  }
};

// The first call of ins() creates the manager and later calls return the same one. It also has to
// survive the change of scene, or open requests would be lost with the old scene.
TEST_F(HttpManagerTest, AccessorMakesOnePersistentManager) {
  HttpManager* manager = HttpManager::ins();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetObject().Name(), "HttpManager(Auto)");
  EXPECT_EQ(HttpManager::ins(), manager);
  world.RegisterScene("Empty", [](Engine::SceneBuilder&) {});
  ASSERT_TRUE(world.LoadScene("Empty"));
  world.Step();
  EXPECT_EQ(HttpManager::ins(), manager);
}

// The limit counts as reached at exactly 20 seconds: 19.99 is still pending and 20.0 completes
// with TimeOut. The transfer is aborted at that point.
TEST_F(HttpManagerTest, SimplePostAnsweredAfter25SecondsTimesOutAt20) {
  Record r;
  WWWForm form;
  form.AddField("username", "u");
  HttpManager::SimplePost("http://127.0.0.1/login", form, r.Done(), r.Progress());
  for (double t : {1.0, 10.0, 19.99}) FrameAt(t);
  EXPECT_EQ(r.done, 0);
  FrameAt(20.0);
  ASSERT_EQ(r.done, 1);
  // Progress was also reported in the frames before, so the completion is found second from the
  // end.
  EXPECT_EQ(r.events.end()[-2], "done:TimeOut");
  EXPECT_EQ(r.events.back(), "progress:0"); // one last report, after the completion
  EXPECT_TRUE(fake->Last()->Aborted());
  // An answer that arrives after the time-out must not complete the request a second time.
  fake->Last()->Respond(200, R"({"code":0})");
  FrameAt(25.0);
  FrameAt(26.0);
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(HttpManager::ins()->PendingCount(), 0u);
}

// A limit of zero or less switches the time-out off. The request is still open after 10000 seconds
// and then completes normally, with an empty error text.
TEST_F(HttpManagerTest, ZeroOrNegativeTimeOutNeverExpires) {
  for (float timeOut : {0.0f, -1.0f}) {
    Record r;
    HttpManager::Get("http://127.0.0.1/slow", r.Done(), {}, timeOut);
    // Counted from the current time because the clock is shared by both rounds and keeps running
    // on from the first.
    FrameAt(clock.Now() + 10000.0);
    EXPECT_EQ(r.done, 0);
    fake->Last()->Respond(200, "late");
    FrameAt(clock.Now() + 1.0);
    EXPECT_EQ(r.events, std::vector<std::string>{"done:"}) << timeOut;
  }
}

// Success is an empty error text, a bad status is reported with its number, and a transport
// failure passes its own message through unchanged.
TEST_F(HttpManagerTest, ErrorTextsOfFinishedRequests) {
  struct Case {
    std::optional<long> status; // none: transport failure
    std::string expected;
  };
  for (const Case& c : {Case{200, "done:"}, Case{404, "done:HTTP error 404"},
                        Case{std::nullopt, "done:Cannot connect to destination host"}}) {
    Record r;
    HttpManager::SimpleGet("http://127.0.0.1/x", r.Done());
    if (c.status)
      fake->Last()->Respond(*c.status, "");
    else
      fake->Last()->Fail("Cannot connect to destination host");
    world.Step();
    EXPECT_EQ(r.events, std::vector<std::string>{c.expected});
  }
}

// The first two frames report 0 and 50. The third reports the completion and then a last 100, and
// the fourth adds nothing because the request has left the list.
TEST_F(HttpManagerTest, ProgressEveryPendingFrameAndOnceAfterCompletion) {
  Record r;
  HttpManager::SimpleGet("http://127.0.0.1/file", r.Done(), r.Progress());
  world.Step();
  fake->Last()->SetProgress(0.5f);
  world.Step();
  fake->Last()->Respond(200, "body");
  world.Step();
  world.Step();
  EXPECT_EQ(r.events, (std::vector<std::string>{"progress:0", "progress:50", "done:", "progress:100"}));
}

// One step yields both entries. The callback adds a request while the list is being walked, so the
// walk must reach entries appended on the way and must not hold on to iterators or references that
// an insertion can invalidate.
TEST_F(HttpManagerTest, RequestQueuedFromACallbackIsServedInTheSameWalk) {
  std::vector<std::string> order;
  HttpManager::SimpleGet("http://127.0.0.1/first", [&](const std::string&, const WWW&) {
    order.push_back("first");
    // Refused at once, so it is already done when the walk reaches it.
    HttpManager::SimpleGet("ftp://127.0.0.1/second",
                           [&](const std::string& error, const WWW&) { order.push_back("second:" + error); });
  });
  fake->Last()->Respond(200, "");
  world.Step();
  EXPECT_EQ(order,
            (std::vector<std::string>{"first", "second:" + std::string(Engine::Net::kErrorUnsupportedUrl)}));
}

// Completion and progress callbacks are guarded separately: after the first one throws, the second
// still runs and is logged too. The request is removed all the same, and the next one is served in
// the same frame.
TEST_F(HttpManagerTest, ThrowingCallbackIsLoggedAndTheWalkGoesOn) {
  Record second;
  HttpManager::SimpleGet(
      "http://127.0.0.1/1", [](const std::string&, const WWW&) { throw std::runtime_error("bad callback"); },
      [](float) { throw std::runtime_error("bad progress"); });
  HttpManager::SimpleGet("http://127.0.0.1/2", second.Done());
  for (const auto& t : fake->Transfers()) t->Respond(200, "");
  world.Step();
  EXPECT_EQ(second.done, 1);
  EXPECT_TRUE(world.Log().Contains(Engine::LogLevel::Exception, "bad callback"));
  EXPECT_TRUE(world.Log().Contains(Engine::LogLevel::Exception, "bad progress"));
  EXPECT_EQ(HttpManager::ins()->PendingCount(), 0u);
}

// Destroying the manager aborts its transfers and drops the completion callbacks, so code waiting
// for an answer gets none in this case. The next ins() makes a new manager with an empty list.
TEST_F(HttpManagerTest, DestroyedManagerDropsItsRequestsWithoutCallbacks) {
  Record r;
  HttpManager::SimpleGet("http://127.0.0.1/a", r.Done(), r.Progress());
  HttpManager* first = HttpManager::ins();
  world->Destroy(first->GetObject());
  world.Step();
  EXPECT_TRUE(fake->Last()->Aborted());
  EXPECT_TRUE(r.events.size() <= 1u); // at most the progress of the frame it went in
  EXPECT_EQ(r.done, 0);
  HttpManager* second = HttpManager::ins();
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second->PendingCount(), 0u);
}

// A time scale of zero stops game time, but the age of a request runs on real time. After 19 steps
// of one second it is still open, and the twentieth brings it to the 20 second limit.
TEST(HttpManagerRealTime, TimeOutsRunWhileGameTimeIsFrozen) {
  Engine::Testing::HeadlessWorld world;
  auto fake = FakeRequestFactory::Install(world.GetWorld()); // the World's own real-time clock
  world->GetClock().SetTimeScale(0.0f);
  Record r;
  HttpManager::SimpleGet("http://127.0.0.1/a", r.Done());
  for (int i = 0; i < 19; ++i) world.StepDelta(1.0f);
  EXPECT_EQ(r.done, 0);
  world.StepDelta(1.0f);
  EXPECT_EQ(r.events, std::vector<std::string>{"done:TimeOut"});
}

TEST(HttpManagerLoopback, GetAndPostAgainstALoopbackServer) {
  Engine::Testing::HeadlessWorld world;
  Engine::Testing::LoopbackHttpServer server;
  server.Script("/get", Engine::Testing::LoopbackReply{.body = "pong"});
  server.Script("/hang", Engine::Testing::LoopbackReply{.hang = true});
  // The dash stands for no answer yet. An empty string would not do, because it is the error text
  // of a successful request.
  std::string text = "-", postError = "-", hangError = "-";
  HttpManager::SimpleGet(server.BaseUrl() + "/get", [&](const std::string& error, const WWW& www) {
    EXPECT_EQ(error, "");
    text = www->Text();
  });
  WWWForm form;
  form.AddField("a", "1");
  // No reply is scripted for this path, so the server answers 404. It still records the request,
  // which lets the form field be checked below.
  HttpManager::SimplePost(server.BaseUrl() + "/none", form,
                          [&](const std::string& error, const WWW&) { postError = error; });
  HttpManager::SimpleGet(server.BaseUrl() + "/hang",
                         [&](const std::string& error, const WWW&) { hangError = error; });
  // Waits for the two requests that get an answer. The hanging one stays open meanwhile and does
  // not hold them up.
  ASSERT_TRUE(
      Engine::Testing::PumpUntil([&] { world.Step(); }, [&] { return text != "-" && postError != "-"; }));
  EXPECT_EQ(text, "pong");
  EXPECT_EQ(postError, "HTTP error 404");
  EXPECT_EQ(server.RequestsTo("/none").at(0).Field("a"), "1");
  // Each step moves the clock on by a second, so the time-out is reached without waiting 20 real
  // seconds.
  ASSERT_TRUE(Engine::Testing::PumpUntil([&] { world.StepDelta(1.0f); }, [&] { return hangError != "-"; }));
  EXPECT_EQ(hangError, "TimeOut");
}

} // namespace
} // namespace VelPlugin::Http
