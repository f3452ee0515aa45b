// The handler table and the frame decoder.
#include "library/ws/rpc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VelPlugin::RPC {
namespace {

class Room {
public:
  int entered = 0;
  void Enter(const RPCReq&) { ++entered; }
  void Leave(const RPCReq&) { --entered; }
};

TEST(RPCRouterTest, RegisterGetAndRemove) {
  RPCRouter router;
  int calls = 0;
  router.Register("Chat.Say", [&](const RPCReq&) { ++calls; });
  router.Register("Chat", "Say", [&](const RPCReq&) { calls += 10; }); // replaces
  ASSERT_NE(router.Get("Chat.Say"), nullptr);
  (*router.Get("Chat.Say"))(RPCReq{});
  EXPECT_EQ(calls, 10);
  for (const char* bad : {"Chat", "Chat.Say.More", "", "Chat.Other", "Other.Say"})
    EXPECT_EQ(router.Get(bad), nullptr) << bad;
  for (const char* bad : {"Chat", "a.b.c", ""})
    EXPECT_THROW(router.Register(bad, [](const RPCReq&) {}), RPCActionError) << bad;

  Room room;
  router.Register("Room", room, {{"Enter", &Room::Enter}, {"Leave", &Room::Leave}});
  (*router.Get("Room.Enter"))(RPCReq{});
  (*router.Get("Room.Enter"))(RPCReq{});
  (*router.Get("Room.Leave"))(RPCReq{});
  EXPECT_EQ(room.entered, 1);
  router.Remove("Room", "Enter");
  EXPECT_EQ(router.Get("Room.Enter"), nullptr);
  EXPECT_NE(router.Get("Room.Leave"), nullptr);
  router.Remove("Room");
  EXPECT_EQ(router.Get("Room.Leave"), nullptr);
  router.RemoveAll();
  EXPECT_EQ(router.Get("Chat.Say"), nullptr);
}

TEST(RPCMessageTest, DecodeReadsEachKind) {
  auto req = DecodeMessage(R"({"T":"Req","ID":4,"A":"M.F"})", "", "");
  EXPECT_EQ(req.Kind, MessageKind::Req);
  EXPECT_EQ(req.ID, 4);
  EXPECT_EQ(req.Param->ToString(), "{}"); // absent "P": an empty object
  auto resp = DecodeMessage(R"({"T":"Resp","ID":4,"E":5,"EX":[1]})", "", "");
  EXPECT_FALSE(resp.Error);      // "E" that is no text counts as none
  EXPECT_FALSE(resp.Extra);      // "EX" that is no object counts as none
  EXPECT_TRUE(resp.P->IsNone()); // absent "P" stays the missing value
  auto kill = DecodeMessage(R"({"T":"Kill","R":3})", "", "");
  EXPECT_EQ(kill.Kind, MessageKind::Kill);
  EXPECT_FALSE(kill.Reason);
  EXPECT_EQ(DecodeMessage(R"({"T":"Other"})", "", "").Kind, MessageKind::Other);
  for (const char* bad : {"", "{", "null", R"({"T":"Req","A":"M.F"})", R"({"T":"Resp","ID":2147483648})",
                          R"({"T":"Push","ID":1,"A":null})"})
    EXPECT_THROW(DecodeMessage(bad, "", ""), RPCFormatError) << bad;
}

TEST(RPCMessageTest, EncodeRoundTripsWithAndWithoutAes) {
  RPCReq req;
  req.ID = 9;
  req.Action = "M.F";
  req.Param = Json::JObject::Parse(R"({"k":[1,2]})");
  req.OnResp = [](const RPCResp&) {};
  EXPECT_EQ(EncodeMessage(req.ToJson(), "", ""), R"({"T":"Req","ID":9,"A":"M.F","P":{"k":[1,2]}})");
  const std::string key = "0123456789abcdef", iv = "fedcba9876543210";
  const std::string wrapped = EncodeMessage(req.ToJson(), key, iv);
  EXPECT_EQ(wrapped.find("M.F"), std::string::npos);
  auto back = DecodeMessage(wrapped, key, iv);
  EXPECT_EQ(back.Kind, MessageKind::Req);
  EXPECT_EQ(back.Param->ToString(), R"({"k":[1,2]})");
  EXPECT_THROW(DecodeMessage(wrapped, key, "0000000000000000"), RPCFormatError);
  RPCResp resp;
  resp.Req = req;
  resp.Error = "bad";
  EXPECT_EQ(resp.ToJson()->ToString(), R"({"T":"Resp","ID":9,"E":"bad"})");
}

} // namespace
} // namespace VelPlugin::RPC
