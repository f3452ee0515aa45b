// Addresses the WebSocket connections accept.
#include "platform/net/websocket.h"

#include <gtest/gtest.h>

namespace Engine::Net {
namespace {

TEST(WebSocketUrlTest, AcceptedAndRefusedAddresses) {
  // For a refused address only url and ok count; the loop skips the other fields.
  struct Case {
    const char* url;
    bool ok;
    bool secure = false;
    const char* host = "";
    int port = 0;
    const char* target = "";
  };
  // The accepted rows show the defaults: the scheme ignores case, the port falls back to 80 or
  // 443, a target without a path gains a leading slash, and an IPv6 host loses its brackets. Ports
  // must lie in 1..65535, so 0 and 65536 are both refused.
  for (const Case& c : std::vector<Case>{
           {"ws://127.0.0.1:8080/rpc", true, false, "127.0.0.1", 8080, "/rpc"},
           {"WSS://game.example", true, true, "game.example", 443, "/"},
           {"ws://h?x=1", true, false, "h", 80, "/?x=1"},
           {"wss://[::1]:9/a", true, true, "::1", 9, "/a"},
           {"http://h/", false, false, "", 0, ""},
           {"ws://", false, false, "", 0, ""},
           {"ws://h:0/", false, false, "", 0, ""},
           {"ws://h:65536/", false, false, "", 0, ""},
           {"ws://h:/", false, false, "", 0, ""},
           {"ws://u:p@h/", false, false, "", 0, ""},
           {"ws://h/#frag", false, false, "", 0, ""},
           {"ws://h/a b", false, false, "", 0, ""},
           {"ws://h\n/", false, false, "", 0, ""},
           {"ws://[zz]/", false, false, "", 0, ""},
       }) {
    SCOPED_TRACE(c.url);
    auto parsed = ParseWebSocketUrl(c.url);
    // This has to be an ASSERT, because reading an empty optional below would be undefined
    // behaviour.
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed->secure, c.secure);
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
    EXPECT_EQ(parsed->target, c.target);
  }
}

} // namespace
} // namespace Engine::Net
