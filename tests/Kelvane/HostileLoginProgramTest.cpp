// Logins that cost a stranger or a hostile host only a bounded share, with
// real programs on this machine (127.0.0.1): connections that read the
// host's mod list and then say nothing keep no player out, and end by their
// deadline; a joining game whose host never answers leaves it with
// "timeout" and goes back to the title screen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "support/ScriptedPeer.hpp"

namespace {

using namespace multiplayer_programs;

class HostileLoginProgramTest : public MultiplayerProgramFixture {};

// Three connections to the host read its mod list and stay silent; a
// fourth program joins as in the plain join (the host lets "Kit" in at its
// frame 1500) and plays; its game keeps Kit. The silent ones never held a
// slot, and each is closed once it has missed its version tag's deadline.
TEST_F(HostileLoginProgramTest, SilentConnectionsKeepNoPlayerOutAndEndByTheirDeadline) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started* hosting = startHost("hostile_idle_host", "", 3000, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  std::vector<std::unique_ptr<testsupport::Peer>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<testsupport::Peer>(port));
    ASSERT_TRUE(idle.back()->open());
    EXPECT_FALSE(idle.back()->read(std::chrono::milliseconds(2000)).empty()) << "the mod list";
  }
  Started& joiner = start("hostile_idle_joiner", dir_ / "joiner_home", joinAs("Kit") + lookConfirmed(1250), 1700,
                          dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  // Meanwhile each silent connection is closed by the host.
  for (auto& peer : idle) {
    bool closed = false;
    peer->read(std::chrono::seconds(30), &closed);
    EXPECT_TRUE(closed) << "a silent connection outlived its deadline";
  }
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  const std::string joined = logOf("joiner.log");
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner got in and left by itself";
  // A line for each silent connection (the address as the host keys it).
  const std::string hostLog = log(), line = ": no version tag within 10 s";
  size_t lines = 0;
  for (size_t at = hostLog.find(line); at != std::string::npos; at = hostLog.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 3u) << hostLog;
  EXPECT_NE(hostLog.find("Login timeout: "), std::string::npos);
  expectNoErrors({joined, log()});
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_TRUE(game.remotePlayers->exists(rt::String("Kit"))) << "the host's game keeps the player who joined";
  if (HasFailure()) ADD_FAILURE() << "joiner log:\n" << joined;
}

// A host that accepts the connection and never sends its mod list: the
// joining game leaves it once the mod list's deadline has passed, with the
// reason "timeout", and runs on at the title screen to its last frame.
TEST_F(HostileLoginProgramTest, AJoiningGameLeavesASilentHostWithTimeout) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  testsupport::Host silent(port, {}, std::chrono::minutes(3));
  ASSERT_TRUE(silent.listening());
  Started& joiner = start("hostile_silent_joiner", dir_ / "joiner_home", joinAs("Kit"), 1200, dir_ / "joiner.log", 30,
                          port);
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  EXPECT_GE(silent.accepted(), 1);
  const std::string joined = logOf("joiner.log");
  EXPECT_NE(joined.find("Login timeout: no mod list"), std::string::npos) << joined;
  EXPECT_NE(joined.find("Disconnect: timeout"), std::string::npos) << joined;
  expectNoErrors({joined});
}

}  // namespace
