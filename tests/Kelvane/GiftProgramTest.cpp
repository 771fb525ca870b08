// Gifts between a host and a joined game, made by keys as a player makes
// them: the joined player stands beside the host's player at the start, the
// operate key ("z") opens the give window, the coal row is chosen, one unit
// with Shift held and the rest through the count prompt. The host's record
// of the receiver takes what fits; what does not fit goes back to the giver
// ("Gift: ... given back"); at the end both games list the same counts for
// both players, and the host's save holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/Player.hpp"

namespace {

using namespace multiplayer_programs;

// The count of `item` (every value and name) that a world listing holds for
// the player `name`; -1 when the player is not listed.
int giftProgramCountIn(const std::string& listing, const std::string& name, const std::string& item) {
  std::istringstream in(listing);
  std::string line;
  bool inPlayer = false, found = false;
  int total = 0;
  const std::string head = "player " + name + " ";
  const std::string mark = "  item " + item + " ";
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ') {
      inPlayer = line.rfind(head, 0) == 0;
      found = found || inPlayer;
      continue;
    }
    if (!inPlayer || line.rfind(mark, 0) != 0) continue;
    const size_t x = line.rfind(" x");
    if (x != std::string::npos) total += std::stoi(line.substr(x + 2));
  }
  return found ? total : -1;
}

// From frame `b`: the give window opened beside the host's player, the
// focus right onto its first row and five rows down onto the coal (the sixth
// row of a new character's inventory once it holds coal).
std::string giftProgramOntoCoal(int b) {
  std::string s = hold(b, "z", 3) + hold(b + 45, "D", 3);
  for (int i = 0; i < 5; ++i) s += hold(b + 65 + 8 * i, "S", 3);
  return s;
}

// Shift held while the row is chosen: one unit goes.
std::string giftProgramOneWithShift(int t) {
  return std::to_string(t) + " key down Left Shift\n" + hold(t + 5, "Return", 3) + std::to_string(t + 15) +
         " key up Left Shift\n";
}

// The row chosen without a modifier opens the count prompt, whose offered
// count (the whole stack) is confirmed.
std::string giftProgramWholeStack(int t) { return hold(t, "Return", 3) + hold(t + 30, "Return", 3); }

class GiftProgramTest : public MultiplayerProgramFixture {};

// Wren (the host) carries 33 of 50 by weight, coal weighs 0.5. Kit (joined)
// is given 10 coal by the console and gives them by keys: one with Shift,
// then the other nine through the count prompt; they fit (Wren 38 of 50).
// Then 40 more coal, all offered through the prompt: 24 fit, the other 16
// go back to Kit. Kit's game waits for the host's "given back" line before
// its digest; the host's digest waits for Kit's.
TEST_F(GiftProgramTest, AGiftByKeysReachesTheHostAndWhatDoesNotFitGoesBack) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::filesystem::path hostDigest = dir_ / "host.digest", joinerDigest = dir_ / "joiner.digest";
  const int b = 1800;
  const int kJoinerDigest = b + 900, kHostDigest = 3200;
  const std::string kGivenBack = "Gift: 16 coal given back to Kit (the receiver could not take them)";
  Started* hosting = startHost("gift_host",
                               onceLogSays(kHostDigest - 10, "joiner.log",
                                           "Digest at frame " + std::to_string(kJoinerDigest) + ":") +
                                   waitFor(3300, "joiner_gone"),
                               3500, port,
                               {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  const std::string gifts = consoleLine(b, R"(<item id="coal" count="10"/>)") + giftProgramOntoCoal(b + 100) +
                            giftProgramOneWithShift(b + 215) + giftProgramWholeStack(b + 250) +
                            hold(b + 310, "Escape", 3) + consoleLine(b + 340, R"(<item id="coal" count="40"/>)") +
                            giftProgramOntoCoal(b + 450) + giftProgramWholeStack(b + 570) +
                            hold(b + 630, "Escape", 3) + onceLogSays(b + 650, "program.log", "given back to Kit");
  Started& joiner = start("gift_joiner", dir_ / "joiner_home",
                          joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) +
                              onceInTheWorld(1780, "joiner.log") + gifts,
                          kJoinerDigest + 100, dir_ / "joiner.log", 30, port,
                          {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", joinerDigest.string()});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(5) * kSlowdown), 0);
  signal("joiner_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(5) * kSlowdown), 0);
  const std::string joined = logOf("joiner.log"), hosted = log();
  const std::string hostList = readFile(hostDigest), joinList = readFile(joinerDigest);

  // What fits arrived in the host's record of Wren and left Kit's; the rest
  // went back to Kit, told once.
  EXPECT_EQ(giftProgramCountIn(hostList, "Wren", "coal"), 34);
  EXPECT_EQ(giftProgramCountIn(hostList, "Kit", "coal"), 16);
  EXPECT_EQ(count(hosted, kGivenBack), 1u) << tail(hosted);
  // Kit's game agrees on both players.
  EXPECT_EQ(giftProgramCountIn(joinList, "Wren", "coal"), 34);
  EXPECT_EQ(giftProgramCountIn(joinList, "Kit", "coal"), 16);
  // The one refusal line is the cut of the second gift: the first was paid
  // for and fit whole.
  EXPECT_EQ(count(hosted, "Message Error"), 1u) << tail(hosted);
  EXPECT_EQ(count(hosted, "OItemEvent from Kit: code 67, a gift of 40 coal cut to the 24 the receiver can carry"), 1u);
  expectNoErrors({joined});

  // The host's save keeps the same counts.
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_EQ(game.player->getItemCount(rt::String("coal")), 34);
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit")));
  auto kit = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kit);
  EXPECT_EQ(kit->getItemCount(rt::String("coal")), 16);
  if (HasFailure())
    ADD_FAILURE() << "host digest (players):\n" << hostList.substr(0, hostList.find("\narea ")) << "\njoiner digest:\n"
                  << joinList.substr(0, joinList.find("\narea "));
}

}  // namespace
