// A returning player proves who it is with the key its own game keeps (its
// public half registered at its first admission), with real programs on this machine
// (127.0.0.1): the same game started again from its own data home is let in
// with its character and the host is not asked; a game on a fresh home that
// gives the same name is a stranger, and the host's "No" keeps the
// character from it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/network/LoginKey.hpp"

namespace {

using namespace multiplayer_programs;

// The section of a world listing that names player `name`: its line and
// the indented lines under it (where it stands, its health and items).
std::string playerSection(const std::string& listing, const std::string& name) {
  std::istringstream in(listing);
  std::string line, out;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ') inside = line.rfind("player " + name + " ", 0) == 0;
    if (inside) out += line + "\n";
  }
  return out;
}

class ReturningPlayerProgramTest : public MultiplayerProgramFixture {};

// The host lets "Kit" in at its frame 1500 (as in the plain join); Kit
// walks east and its game ends at frame 1700, having written what it holds
// of its player at 1650. Its game starts again on the same home and joins
// as Kit: the host has no answer in its input until much later, so only a
// login without the host's question reaches the world by the digest at
// frame 650, where Kit stands where it left. A third game, on a fresh
// home, joins as Kit as well: the host is asked and says "No" (its focused
// answer, confirmed at every 40th frame from 3300 on, once the question has
// opened: its wait from 3290), the game is refused and never holds the
// world; the host's save keeps Kit where it was, with its digest. Each game
// waits for what it needs of the host: the first for being let in (from
// 1100) and for the world (from 1480), the returning one for the world
// before its digest (from 640), the stranger for its refusal before its
// digest (from 1240); the host's last frames wait for the stranger's end.
TEST_F(ReturningPlayerProgramTest, TheSameGameReturnsWithItsCharacterAndAStrangerOfItsNameIsAskedAbout) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  std::string declines = onceAsked(3290, 2);
  for (int t = 3300; t <= 4500; t += 40) declines += press(t, "Return");
  declines += waitFor(4700, "stranger_gone");
  Started* hosting = startHost("returning_host", declines, 4800, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;

  const std::filesystem::path own = dir_ / "joiner_home";
  const std::string first = dir_ / "first.txt", again = dir_ / "again.txt", stranger = dir_ / "stranger.txt";
  Started& joiner = start("returning_first", own,
                          joinAs("Kit") + onceLetIn(1100, "joiner.log") + lookConfirmed(1250) +
                              onceInTheWorld(1480, "joiner.log") + hold(1500, "Right", 30),
                          1700, dir_ / "joiner.log", 30, port, {"--digest-at", "1650", "--digest-file", first});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  const std::string kit = playerSection(readFile(first), "Kit");
  ASSERT_NE(kit, "") << "the first game played as Kit:\n" << tail(logOf("joiner.log"));

  Started& back = startAgain("returning_again", own, joinAs("Kit") + onceInTheWorld(640, "again.log"), 700, dir_ / "again.log", 30, port,
                             {"--digest-at", "650", "--digest-file", again});
  ASSERT_GT(back.pid, 0);
  EXPECT_EQ(finish(back, std::chrono::minutes(2)), 0);
  const std::string returned = logOf("again.log");
  EXPECT_EQ(returned.find("Disconnect: "), std::string::npos) << returned;
  EXPECT_EQ(playerSection(readFile(again), "Kit"), kit) << "let in at once, with its character:\n"
                                                        << readFile(again) << tail(returned);

  Started& other = start("returning_stranger", dir_ / "stranger_home",
                         joinAs("Kit") + onceLogSays(1240, "stranger.log", "Disconnect: "), 1300,
                         dir_ / "stranger.log", 30, port, {"--digest-at", "1250", "--digest-file", stranger});
  ASSERT_GT(other.pid, 0);
  EXPECT_EQ(finish(other, std::chrono::minutes(3)), 0);
  signal("stranger_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  const std::string refused = logOf("stranger.log");
  EXPECT_NE(refused.find("Disconnect: reject"), std::string::npos) << "the host said no: " << tail(refused);
  EXPECT_EQ(playerSection(readFile(stranger), "Kit"), "") << "never handed Kit:\n" << readFile(stranger);
  expectNoErrors({logOf("joiner.log"), returned, refused, log()});

  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit")));
  auto saved = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(mining::network::LoginKey::isRecordKey(saved->__ban_data)) << saved->__ban_data.std();
  EXPECT_NE(kit.find(" at " + std::to_string(saved->xPos) + " "), std::string::npos)
      << "the host kept Kit where it left: " << saved->xPos << "\n" << kit;
}

}  // namespace
