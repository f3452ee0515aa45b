// The libcurl transport end to end against loopback servers: replies and statuses, posted forms
// and raw bodies, dropped and refused connections, the reply cap, redirects, progress, time-outs,
// and https with a certificate the test trusts (and one it doesn't).
#include "platform/net/http.h"
#include "tests/support/headless_world.h"
#include "tests/support/loopback_http.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Net {
namespace {

using Testing::LoopbackHttpServer;
using Testing::LoopbackReply;

// The member order matters: http is bound from world while the fixture is built, so world must be
// declared first.
class LoopbackTest : public ::testing::Test {
protected:
  Testing::HeadlessWorld world;
  Http& http = Http::Of(world.GetWorld());

  // Sends and pumps frames until the request is done.
  std::shared_ptr<WebRequest> Run(RequestOptions options) {
    auto www = http.Send(std::move(options));
    // The first lambda advances the world by a frame and the second says when to stop. EXPECT is
    // used because ASSERT macros only work in functions returning void, so after a failed wait the
    // unfinished request is still returned to the caller.
    EXPECT_TRUE(Testing::PumpUntil([&] { world.Step(); }, [&] { return www->IsDone(); }));
    return www;
  }
};

TEST_F(LoopbackTest, GetReadsStatusAndBody) {
  LoopbackHttpServer server;
  server.Script("/ok", LoopbackReply{.body = "hello"});
  server.Script("/missing", LoopbackReply{.status = 404, .body = "no page"});
  // The script is registered for the bare path, yet it answers a target with a query. The server
  // records the target with "?x=1" still on it, which the last check reads.
  auto ok = Run(RequestOptions::Get(server.BaseUrl() + "/ok?x=1"));
  EXPECT_EQ(ok->Error(), "");
  EXPECT_EQ(ok->Status(), 200);
  EXPECT_EQ(ok->Text(), "hello");
  auto missing = Run(RequestOptions::Get(server.BaseUrl() + "/missing"));
  // A reply with an error status counts as an error, but the status stays readable as well.
  EXPECT_EQ(missing->Error(), "HTTP error 404");
  EXPECT_EQ(missing->Status(), 404);
  EXPECT_EQ(server.Requests().at(0).target, "/ok?x=1");
}

TEST_F(LoopbackTest, FormPostArrivesInOrderAndDecodes) {
  LoopbackHttpServer server;
  server.Script("/form", LoopbackReply{.body = "{}"});
  WebForm form;
  // These values break if sent raw: an unescaped "&" would split the field, and "a+b=c" would be
  // decoded as "a b=c".
  form.AddField("username", "张 三&x");
  form.AddField("pwd", "a+b=c");
  form.AddField("version", "1000000");
  Run(RequestOptions::PostForm(server.BaseUrl() + "/form", form));
  const auto request = server.RequestsTo("/form").at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.FormFields(),
            (Testing::HeaderList{{"username", "张 三&x"}, {"pwd", "a+b=c"}, {"version", "1000000"}}));
}

TEST_F(LoopbackTest, RawPostIsOneBufferWithItsHeaders) {
  LoopbackHttpServer server;
  server.Script("/raw", LoopbackReply{.body = "{}"});
  // The body is long enough that libcurl might announce it with an Expect header. The checks below
  // want a plain body with its length stated, neither announced nor chunked.
  const std::string body(5000, '\x01');
  Run(RequestOptions::PostRaw(server.BaseUrl() + "/raw", Bytes(body.begin(), body.end()),
                              {{"Content-Type", "application/json"}, {"Content-Encoding", "deflate"}}));
  const auto request = server.RequestsTo("/raw").at(0);
  // The bytes are not deflate data, although the header says so: the transport passes headers on
  // as labels and must leave the body unchanged.
  EXPECT_EQ(request.body, body);
  EXPECT_EQ(request.Header("Content-Length"), "5000");
  EXPECT_EQ(request.Header("Transfer-Encoding"), "");
  EXPECT_EQ(request.Header("Expect"), "");
  EXPECT_EQ(request.Header("Content-Encoding"), "deflate");
}

TEST_F(LoopbackTest, TransportFailuresGiveShortTexts) {
  LoopbackHttpServer server;
  server.Script("/drop", LoopbackReply{.drop = true});
  server.Script("/big", LoopbackReply{.fillBytes = 4096});
  EXPECT_EQ(Run(RequestOptions::Get(server.BaseUrl() + "/drop"))->Error(), "Connection lost");

  auto capped = RequestOptions::Get(server.BaseUrl() + "/big");
  // The reply has 4096 bytes against a cap of 1024. What arrived before the cap was hit must not
  // be handed out as if it were a whole body.
  capped.maxReplyBytes = 1024;
  auto big = Run(std::move(capped));
  EXPECT_EQ(big->Error(), kErrorTooLarge);
  EXPECT_TRUE(big->Data().empty());

  std::string refusedUrl;
  {
    // The inner block ends this server before the request is sent, so nothing listens at its
    // address any more. The address is kept outside the block because it must outlive the server.
    LoopbackHttpServer gone;
    refusedUrl = gone.BaseUrl() + "/x";
  }
  auto refused = Run(RequestOptions::Get(refusedUrl));
  EXPECT_EQ(refused->Error(), "Cannot connect to destination host");
  // The error text is for display, so the host's address must not show up in it.
  EXPECT_EQ(refused->Error().find("127.0.0.1"), std::string::npos);
}

TEST_F(LoopbackTest, RedirectsAreFollowedUpToFiveAndOnlyToTheWeb) {
  LoopbackHttpServer server;
  // Pages 1 to 6 each redirect to the next and page 7 has the body. Starting at /r2 takes five
  // redirects, which is just allowed; starting at /r1 takes six.
  for (int i = 1; i <= 6; ++i)
    server.Script("/r" + std::to_string(i),
                  LoopbackReply{.status = 302, .headers = {{"Location", "/r" + std::to_string(i + 1)}}});
  server.Script("/r7", LoopbackReply{.body = "end"});
  // Following this one would turn a web request into a read of a local file, so it has to end in
  // an error with no data.
  server.Script("/file", LoopbackReply{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});

  auto five = Run(RequestOptions::Get(server.BaseUrl() + "/r2"));
  EXPECT_EQ(five->Error(), "");
  EXPECT_EQ(five->Text(), "end");
  EXPECT_EQ(Run(RequestOptions::Get(server.BaseUrl() + "/r1"))->Error(), "Too many redirects");
  auto file = Run(RequestOptions::Get(server.BaseUrl() + "/file"));
  EXPECT_TRUE(file->HasError());
  EXPECT_TRUE(file->Data().empty());
}

TEST_F(LoopbackTest, ProgressRisesWhileABodyStreams) {
  LoopbackHttpServer server;
  // The pauses between the pieces leave time for frames in which only part of the body has
  // arrived.
  server.Script("/stream",
                LoopbackReply{.fillBytes = 200000, .pieces = 4, .pieceDelay = std::chrono::milliseconds(60)});
  auto www = http.Send(RequestOptions::Get(server.BaseUrl() + "/stream"));
  float partial = 0.0f;
  ASSERT_TRUE(Testing::PumpUntil(
      [&] {
        world.Step();
        // Keeps the last progress seen before completion. Without the IsDone guard the finished
        // value would be stored and the check for less than 1 would fail.
        if (!www->IsDone() && www->Progress() > 0.0f) partial = www->Progress();
      },
      [&] { return www->IsDone(); }));
  EXPECT_GT(partial, 0.0f);
  EXPECT_LT(partial, 1.0f);
  EXPECT_EQ(www->Data().size(), 200000u);
}

TEST_F(LoopbackTest, TimeOutAbortsAHangingRequest) {
  LoopbackHttpServer server;
  server.Script("/hang", LoopbackReply{.hang = true});
  auto options = RequestOptions::Get(server.BaseUrl() + "/hang");
  options.timeoutSeconds = 2.0;
  auto www = http.Send(std::move(options));
  // Large frames make the limit pass quickly: 2 seconds of world time are eight frames of 0.25.
  ASSERT_TRUE(Testing::PumpUntil([&] { world.StepDelta(0.25f); }, [&] { return www->IsDone(); }));
  EXPECT_EQ(www->Error(), "TimeOut");
  // An aborted request must also leave the pending list, not just report its error.
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST_F(LoopbackTest, HttpsNeedsACertificateTheClientTrusts) {
  LoopbackHttpServer::Options options;
  options.https = true;
  LoopbackHttpServer server(std::move(options));
  server.Script("/secure", LoopbackReply{.body = "secret"});

  // The system's store doesn't know the test's certificate.
  auto untrusted = Run(RequestOptions::Get(server.BaseUrl() + "/secure"));
  EXPECT_EQ(untrusted->Error(), "Certificate not trusted");
  EXPECT_TRUE(untrusted->Data().empty());

  // Nor does a store holding another certificate.
  http.SetTransportSettings({.trustedCertificatesPem = Testing::TestCertificate::Make().certPem});
  EXPECT_EQ(Run(RequestOptions::Get(server.BaseUrl() + "/secure"))->Error(), "Certificate not trusted");

  http.SetTransportSettings({.trustedCertificatesPem = server.CertificatePem()});
  auto trusted = Run(RequestOptions::Get(server.BaseUrl() + "/secure"));
  EXPECT_EQ(trusted->Error(), "");
  EXPECT_EQ(trusted->Text(), "secret");
  // Only the trusted attempt shows up here: the other two failed in the TLS handshake, before any
  // HTTP request was sent.
  EXPECT_EQ(server.RequestsTo("/secure").size(), 1u);
}

} // namespace
} // namespace Engine::Net
