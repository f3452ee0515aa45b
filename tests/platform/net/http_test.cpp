// The web-request service against the hand-answered transport: form encoding, the status rule,
// time-outs that abort, aborts without callbacks, completions that throw or send more requests.
#include "platform/net/fake_http.h"
#include "platform/net/http.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Net {
namespace {

struct FormCase {
  // A list and not a map, because the encoded text must keep the order in which fields were added.
  std::vector<std::pair<std::string, std::string>> fields;
  std::string encoded;
};

TEST(WebFormTest, EncodesFieldsInOrderAsUtf8) {
  // A space becomes + in a form, so a real + must become %2B. Other text is escaped byte by byte
  // as UTF-8, three bytes for each of the two Chinese characters, while letters, digits and - . _
  // ~ pass unchanged. An empty name and value still write the = sign.
  const std::vector<FormCase> cases = {
      {{}, ""},
      {{{"username", "bob"}, {"pwd", "p w"}}, "username=bob&pwd=p+w"},
      {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
      {{{"k", "a&b=c+d%"}}, "k=a%26b%3Dc%2Bd%25"},
      {{{"name", "张三"}}, "name=%E5%BC%A0%E4%B8%89"},
      {{{"safe", "Az09-._~"}}, "safe=Az09-._~"},
      {{{"", ""}}, "="},
  };
  for (const auto& c : cases) {
    WebForm form;
    for (const auto& [k, v] : c.fields) form.AddField(k, v);
    EXPECT_EQ(form.Encode(), c.encoded);
  }
  // Outside a form a space is %20 and not +, and the slash is escaped as well.
  EXPECT_EQ(PercentEncode("a b&c/é"), "a%20b%26c%2F%C3%A9");
}

TEST(WebUrlTest, OnlyHttpAndHttpsWithAHost) {
  for (const char* good : {"http://a", "https://127.0.0.1:80/x", "HTTPS://Example.org"})
    EXPECT_TRUE(IsWebUrl(good)) << good;
  for (const char* bad :
       {"file:///etc/passwd", "ftp://a", "http://", "https:///x", "javascript:x", "", "httpx://a"})
    EXPECT_FALSE(IsWebUrl(bad)) << bad;
}

class HttpServiceTest : public ::testing::Test {
protected:
  Testing::HeadlessWorld world;
  FakeClock clock;
  // Members are initialised in declaration order, so world and clock have to stand above the lines
  // that use them.
  std::shared_ptr<FakeRequestFactory> fake = FakeRequestFactory::Install(world.GetWorld(), &clock);
  Http& http = Http::Of(world.GetWorld());
};

TEST_F(HttpServiceTest, CompletionRunsOnceAtTheNextFrame) {
  int calls = 0;
  auto www = http.Send(RequestOptions::Get("http://127.0.0.1/a"), [&](WebRequest&) { ++calls; });
  // Respond leaves the answer with the fake transfer; the next step picks it up and runs the
  // completion.
  fake->Last()->Respond(200, "hello");
  EXPECT_FALSE(www->IsDone()); // answers arrive in the poll, never inside Send
  world.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(www->IsDone());
  EXPECT_FALSE(www->HasError());
  EXPECT_EQ(www->Status(), 200);
  EXPECT_EQ(www->Text(), "hello");
  EXPECT_EQ(www->Progress(), 1.0f);
  world.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST_F(HttpServiceTest, StatusOf400OrMoreIsAnError) {
  struct Case {
    long status;
    std::string error;
  };
  for (const Case& c :
       {Case{200, ""}, Case{204, ""}, Case{302, ""}, Case{399, ""}, Case{400, "HTTP error 400"},
        Case{404, "HTTP error 404"}, Case{500, "HTTP error 500"}}) {
    // Each request finishes within its own pass of the loop, so Last() is the transfer of this
    // case. The body stays readable even when the status is an error.
    auto www = http.Send(RequestOptions::Get("http://127.0.0.1/s"));
    fake->Last()->Respond(c.status, "page");
    world.Step();
    EXPECT_EQ(www->Error(), c.error) << c.status;
    EXPECT_EQ(www->Text(), "page");
  }
}

TEST_F(HttpServiceTest, RefusedAddressesFailWithoutReachingTheTransport) {
  std::string error;
  auto www = http.Send(RequestOptions::Get("file:///etc/passwd"), [&](WebRequest& r) { error = r.Error(); });
  // The refusal comes inside Send, before a transfer is made, yet the completion still waits for
  // the next step, as it does for an answer.
  EXPECT_TRUE(fake->Transfers().empty());
  world.Step();
  EXPECT_EQ(error, kErrorUnsupportedUrl);
}

TEST_F(HttpServiceTest, TimeOutAbortsTheTransferAndReportsOnce) {
  std::vector<std::string> errors;
  http.Send(
      [] {
        auto options = RequestOptions::Get("http://127.0.0.1/slow");
        options.timeoutSeconds = 30;
        return options;
      }(),
      [&](WebRequest& r) { errors.push_back(r.Error()); });
  // 29.9 seconds stay under the limit of 30; the 0.1 added later reaches it and triggers the
  // abort.
  clock.Advance(29.9);
  world.Step();
  EXPECT_TRUE(errors.empty());
  clock.Advance(0.1);
  world.Step();
  ASSERT_EQ(errors, std::vector<std::string>{"TimeOut"});
  EXPECT_TRUE(fake->Last()->Aborted());
  // An answer to an aborted transfer must be dropped, or the completion would run a second time.
  fake->Last()->Respond(200, "late");
  world.Step(2);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(HttpServiceTest, AbortEndsTheTransferWithoutACallback) {
  int calls = 0;
  auto www = http.Send(RequestOptions::Get("http://127.0.0.1/a"), [&](WebRequest&) { ++calls; });
  // Takes effect at once: the request is done and holds its error before any step.
  www->Abort();
  EXPECT_TRUE(fake->Last()->Aborted());
  EXPECT_TRUE(www->IsDone());
  EXPECT_EQ(www->Error(), kErrorAborted);
  fake->Last()->Respond(200, "x");
  world.Step(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST_F(HttpServiceTest, ThrowingCompletionIsLoggedAndTheOthersStillRun) {
  std::vector<int> ran;
  http.Send(RequestOptions::Get("http://127.0.0.1/1"), [&](WebRequest&) {
    ran.push_back(1);
    throw std::runtime_error("boom");
  });
  http.Send(RequestOptions::Get("http://127.0.0.1/2"), [&](WebRequest&) { ran.push_back(2); });
  // Both answers are ready in the same step, so the exception from the first completion must be
  // caught before the second can run.
  for (const auto& t : fake->Transfers()) t->Respond(200, "");
  world.Step();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(world.Log().Contains(LogLevel::Exception, "boom"));
}

TEST_F(HttpServiceTest, RequestSentFromACompletionIsServedInTheSameWalk) {
  std::vector<std::string> order;
  // The new request is added while the pending ones are being walked, so the walk must cope with a
  // list that grows under it.
  http.Send(RequestOptions::Get("http://127.0.0.1/first"), [&](WebRequest&) {
    order.push_back("first");
    // Refused at once, so it is done when the walk reaches it.
    http.Send(RequestOptions::Get("gopher://x"), [&](WebRequest&) { order.push_back("second"); });
  });
  fake->Last()->Respond(200, "");
  world.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HttpServiceTest, ProgressAndPostSpecsReachTheTransport) {
  WebForm form;
  form.AddField("a", "1 2");
  auto www = http.Send(RequestOptions::PostForm("http://127.0.0.1/form", form));
  // Body and headers are handed over inside Send, so they can be checked before a step; progress
  // shows up on the request after one.
  EXPECT_EQ(fake->Last()->BodyText(), "a=1+2");
  EXPECT_EQ(fake->Last()->Header("content-type"), "application/x-www-form-urlencoded");
  fake->Last()->SetProgress(0.25f);
  world.Step();
  EXPECT_FLOAT_EQ(www->Progress(), 0.25f);
  EXPECT_FALSE(www->IsDone());
}

TEST(HttpServiceLifetime, PendingRequestsAreAbortedWithTheWorld) {
  // Declared outside the inner scope so that the request and the fake can still be examined once
  // the world is gone.
  std::shared_ptr<WebRequest> www;
  std::shared_ptr<FakeRequestFactory> fake;
  int calls = 0;
  {
    Testing::HeadlessWorld world;
    fake = FakeRequestFactory::Install(world.GetWorld());
    www = Http::Of(world.GetWorld()).Send(RequestOptions::Get("http://127.0.0.1/a"), [&](WebRequest&) {
      ++calls;
    });
  }
  EXPECT_TRUE(fake->Last()->Aborted());
  EXPECT_TRUE(www->IsDone());
  EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace Engine::Net
