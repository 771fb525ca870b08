// A quest the host completes by walking reaches the joined game: a host
// hosts a new game, whose meadow gives the trailhead quest and sets its
// trigger; a player joins; then the host's miner walks west past the start
// and digs there, the trigger completes the quest (and gives the letter,
// raises the marker, offers the sign's cursor, which is confirmed, and
// brings the miner back). Once the world has settled each game writes its
// digest, and the shared game state in them is the same: the quest is
// complete on both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"

namespace {

using namespace multiplayer_programs;

class QuestSyncProgramTest : public MultiplayerProgramFixture {
 protected:
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The "state" section of a digest listing: its heading and the indented
  // lines under it.
  static std::string stateOf(const std::string& listing) {
    size_t at = listing.rfind("state\n", 0) == 0 ? 0 : listing.find("\nstate\n");
    if (at == std::string::npos) return std::string();
    if (at > 0) ++at;
    size_t end = at + 6;
    while (end < listing.size() && listing[end] == ' ') {
      const size_t next = listing.find('\n', end);
      end = next == std::string::npos ? listing.size() : next + 1;
    }
    return listing.substr(at, end - at);
  }
};

// Frames: the host lets the joiner in at its frame 1500; the joiner, started
// once the host listens (its frame 0 near the host's 460), confirms its
// appearance at its frame 1600 and then stands still. The host's miner walks
// west from the host's frame 2700 and digs, so the quest is completed while
// the joined game is in the session; the host confirms the sign's cursor,
// writes its digest at 3600 and ends at 4500; the joiner writes its digest at
// its frame 3300 (the host's 3760 or later) and leaves at 3900.
TEST_F(QuestSyncProgramTest, AQuestTheHostCompletesByWalkingIsCompleteOnTheJoinedGame) {
  constexpr int kHostDigest = 3600, kJoinerDigest = 3300;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::filesystem::path hostDigest = dir_ / "host.digest", joinerDigest = dir_ / "joiner.digest";
  const std::string walkWestAndDig = hold(2700, "Left", 30) + hold(2750, "Down", 30) + press(2810, "Return");
  Started* hosting = startHost("quest_host", walkWestAndDig, 4500, port,
                               {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  Started& joiner = start("quest_joiner", dir_ / "joiner_home", joinAs("Kit") + lookConfirmed(1600), 3900,
                          dir_ / "joiner.log", 30, port,
                          {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", joinerDigest.string()});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(4)), 0);
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);

  const std::string joined = logOf("joiner.log"), hosted = log();
  expectNoErrors({joined, hosted});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner stayed until it left by itself";
  const std::string hostListing = read(hostDigest), joinerListing = read(joinerDigest);
  ASSERT_FALSE(hostListing.empty());
  ASSERT_FALSE(joinerListing.empty()) << joined;
  EXPECT_NE(joinerListing.find("player Wren "), std::string::npos) << "the joiner was in the host's session";
  const std::string hostState = stateOf(hostListing), joinerState = stateOf(joinerListing);
  EXPECT_NE(hostState.find("  completed trailhead\n"), std::string::npos) << "the host's walk completed it\n"
                                                                          << hostState;
  EXPECT_EQ(joinerState, hostState);
}

}  // namespace
