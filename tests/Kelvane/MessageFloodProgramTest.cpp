// A joined game that floods its host with malformed events, with real
// programs on this machine (127.0.0.1): a raw peer logged in as a player
// sends thousands of them at once. The host's log keeps a bounded number of
// "Message Error" lines, the peer is sent away with its reason, and the
// player already in plays on: what it digs after the flood reaches the
// host's world.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/world/Area.hpp"

namespace {

using namespace multiplayer_programs;
using testsupport::Frame;

class MessageFloodProgramTest : public MultiplayerProgramFixture {};

// The raw peer "Rook" connects as soon as the host listens and is let in at
// the host's frame 1500; Kit's game starts then and asks, and the host, once
// Kit's question has opened (its wait from 1990), says yes at every 60th
// frame from 2000 to 2900. Kit confirms its look once let in; its digest at
// its frame 1480, once in the host's world, says it is in; Rook then sends
// 5,000 malformed events. Kit digs a shaft from its frame 1700 and ends at
// 2000; the host waits from its frame 4200 until Kit has ended, ends at 4300
// and saves.
TEST_F(MessageFloodProgramTest, AFloodOfMalformedEventsEndsItsSenderAndLeavesThePlayersIn) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  std::string hostInput = onceAsked(1990, 2);
  for (int t = 2000; t <= 2900; t += 60) hostInput += answerYes(t);
  hostInput += waitFor(4200, "kit_gone");
  Started* hosting = startHost("flood_host", hostInput, 4300, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;

  LoggedInPeer rook(port);
  ASSERT_TRUE(rook.logIn("Rook", std::chrono::seconds(150))) << "the raw peer logs in\n" << tail(log());
  const std::string kitDigest = dir_ / "kit.digest";
  Started& kit = start("flood_kit", dir_ / "joiner_home",
                       joinAs("Kit") + onceLetIn(1250, "joiner.log") + lookConfirmed(1400) +
                           onceInTheWorld(1470, "joiner.log") + "1700 key down Right\n1712 key down Down\n1716 key up Right\n1790 key up Down\n",
                       2000, dir_ / "joiner.log", 30, port, {"--digest-at", "1480", "--digest-file", kitDigest});
  ASSERT_GT(kit.pid, 0);
  const auto inLimit = Clock::now() + std::chrono::minutes(3);
  while (Clock::now() < inLimit && running(kit) && logOf("joiner.log").find("Digest at frame 1480") == std::string::npos)
    rook.drain(std::chrono::milliseconds(200));
  ASSERT_NE(readFile(kitDigest).find("player Kit "), std::string::npos) << "Kit is in\n" << tail(logOf("joiner.log"));

  constexpr int kFlood = 5000;
  int sent = 0;
  for (int i = 0; i < kFlood && rook.send(malformedEvent(i)); ++i) ++sent;
  EXPECT_GT(sent, 64) << "more than the host takes before it ends the peer";
  // The host ends the peer: a refusal ("bad_ver", index 5 of the session's
  // reasons) and the connection closed, both within the limit.
  bool refused = false;
  const auto endLimit = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < endLimit && !rook.closed())
    if (std::optional<Frame> m = rook.next(std::chrono::milliseconds(200)); m && *m == Frame{5}) refused = true;
  EXPECT_TRUE(rook.closed()) << "the flooding peer was sent away";
  EXPECT_TRUE(refused) << "with its reason";

  EXPECT_EQ(finish(kit, std::chrono::minutes(3)), 0);
  signal("kit_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  const std::string hostLog = log(), joined = logOf("joiner.log");
  EXPECT_NE(hostLog.find("Message Error: Rook sent 65 failed messages in 10 s, disconnected"), std::string::npos)
      << tail(hostLog, 8000);
  // One line for the first failure of each code, the folded counts at 10
  // (and no more: 65 failures end the peer) and the disconnection.
  EXPECT_LE(count(hostLog, "Message Error"), 8u) << tail(hostLog, 8000);
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "Kit played on\n" << tail(joined);
  expectNoErrors({joined});

  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area);
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit")));
  auto kitRecord = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kitRecord);
  EXPECT_GE(kitRecord->getItemCount(rt::String("grass")), 1) << "what Kit dug after the flood reached the host";
}

}  // namespace
