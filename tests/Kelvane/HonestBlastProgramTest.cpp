// A joined game that digs as fast as play can: a host and a joined program,
// Kit, who stands where it came in and digs a block of 40 cells beside it
// (ten across, four down) with the developer console's dig line, one cell a
// frame: the pace of a blast or a drill, faster than the building bound of
// placements, with a drop for every dug cell that its game asks the host an
// id for. Nothing is refused: the host's log shows no message error, both
// games' digests agree, and the host's save holds the dug block and every
// drop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/pack/AABBObjectList.hpp"

namespace {

using namespace multiplayer_programs;

class HonestBlastProgramTest : public MultiplayerProgramFixture {};

// The block Kit digs: columns 2 to 11, rows 1 (the meadow's grass) to 4.
constexpr int kLeft = 2, kRight = 11, kTop = 1, kBottom = 4;

std::string digLine() {
  std::string line;
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x)
      line += "<dig x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" speed=\"999\"/>";
  return line;
}

// Frames, at 30 a second on each program's fixed clock. The host answers
// Kit's question once it shows (from 750) and again each 60 frames to 1060;
// Kit confirms its look at 800, digs from 880 (once in the host's world),
// writes its digest at 1300 and ends at 1600 (once the host's digest is
// written); the host writes its digest at 1800 (once Kit's is written) and
// ends at 1840 with its save.
TEST_F(HonestBlastProgramTest, AJoinedGamesFastestDigKeepsEveryDropOnBothGames) {
  constexpr int kDig = 880, kJoinerDigest = 1300, kJoinerEnd = 1600, kHostDigest = 1800, kHostEnd = 1840;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  std::string hostInput = kHostTheNewGameByKeys + onceAsked(750, 1) + answerYes(760);
  for (int t = 820; t <= 1060; t += 60) hostInput += answerYes(t);
  hostInput += onceLogSays(kHostDigest - 10, "Kit.log", "Digest at frame " + std::to_string(kJoinerDigest) + ":");
  const std::filesystem::path hostDigest = dir_ / "host.digest", kitDigest = dir_ / "Kit.digest",
                              kitLog = dir_ / "Kit.log";
  Started& host = start("blast_host", home_, hostInput, kHostEnd, dir_ / "program.log", 30, port,
                        {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_GT(host.pid, 0);
  ASSERT_TRUE(waitForHosting(host, port, std::chrono::minutes(2) * kSlowdown)) << "the host never listened\n" << tail(log());

  Started& kit = start("blast_Kit", dir_ / "Kit_home",
                       joinAs("Kit") + onceLetIn(700, "Kit.log") + lookConfirmed(800) +
                           onceInTheWorld(kDig - 10, "Kit.log") + consoleLine(kDig, digLine()) +
                           onceLogSays(kJoinerEnd - 10, "program.log",
                                       "Digest at frame " + std::to_string(kHostDigest) + ":"),
                       kJoinerEnd, kitLog, 30, port,
                       {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", kitDigest.string()});
  ASSERT_GT(kit.pid, 0) << "Kit did not start";
  EXPECT_EQ(finish(kit, std::chrono::minutes(2) * kSlowdown), 0);
  EXPECT_EQ(finish(host, std::chrono::minutes(1) * kSlowdown), 0);

  const std::string hostLog = log(), kitText = readFile(kitLog);
  const std::string hostHash = digestIn(hostLog, kHostDigest), kitHash = digestIn(kitText, kJoinerDigest);
  ASSERT_FALSE(hostHash.empty()) << tail(hostLog);
  ASSERT_FALSE(kitHash.empty()) << tail(kitText);
  // Nothing Kit's dig sent was refused, and no drop left Kit's world.
  expectNoErrors({hostLog, kitText});
  EXPECT_EQ(hostLog.find("from Kit"), std::string::npos) << tail(hostLog, 8000);
  EXPECT_EQ(kitText.find("was refused by the host and leaves this world"), std::string::npos) << tail(kitText);
  const std::string hostListing = readFile(hostDigest), kitListing = readFile(kitDigest);
  EXPECT_EQ(kitHash, hostHash) << "only on Kit:\n"
                               << missingLines(kitListing, hostListing) << "only on the host:\n"
                               << missingLines(hostListing, kitListing);

  // The host's save: the block dug out, and a drop for each of its cells.
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area);
  EXPECT_EQ(game.area->id.std(), "meadow");
  int left = 0;
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x) {
      const rt::String id = game.area->getTileString(x, y, 0);
      if (!id.isNull() && !id.empty()) ++left;
    }
  EXPECT_EQ(left, 0) << "every cell of the block dug on the host";
  int drops = 0;
  for (const auto& b : game.area->objects->objectList->items())
    if (auto o = rt::as<mining::world::ItemObject>(b)) {
      const std::string id = o->infoId().std();
      if (id == "grass" || id == "dirt" || id == "stone") ++drops;
    }
  const int cells = (kRight - kLeft + 1) * (kBottom - kTop + 1);
  EXPECT_GE(drops, cells) << "a drop for every dug cell in the host's world";
}

}  // namespace
