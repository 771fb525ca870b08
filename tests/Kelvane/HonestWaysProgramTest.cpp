// Two more honest ways a joined player takes, all taken by the host, which
// holds each joined player to where its game could have put it: Kit walks
// off an area's edge into the area its connection leads to and back over
// that area's own edge (the areas of a fixture mod both games load); and
// Kit goes down a cellar hatch into the hamlet and comes back through a
// hatch without a target of its own, which leads to the return point the
// first one stored.
// The host refuses nothing (no "Message Error" in either log, no refused
// position of Kit) and both games' digests agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kelvane/HonestPlayFixture.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

using namespace multiplayer_programs;

using HonestWaysProgramTest = HonestPlayFixture;

// Kit is taken onto the ridge at 2000 (to its cairn's target, through the
// developer console, as the cairn's script does) and walks west from 2150
// until the host builds the pass for it (Kit crossed the ridge's west
// edge); from 2200 it walks east for 150 frames, more than the pass is
// wide, so it crosses the pass's east edge back onto the ridge and walks on
// there.
TEST_F(HonestWaysProgramTest, AnAreasConnectionIsTakenThereAndBackAndBothGamesAgree) {
  const std::vector<std::string> mod{"--mod-folder", std::string(CRAGMERE_SOURCE_DIR) + "/tests/fixtures/mods/ways"};
  const std::string play = quarry_route::console(2000, R"(<teleport area="ridge" x="4" y="0"/>)") +
                           "2150 key down Left\n" + onceLogSays(2151, "program.log", "Generate ridge_pass") +
                           "2152 key up Left\n" + quarry_route::key(2200, "Right", 150);
  const Listings listed = playAndCompare(play, 2700, mod);
  // The pass was built for Kit, and Kit is back on the ridge.
  const std::string hosted = log();
  ASSERT_NE(hosted.find("Generate ridge_pass:"), std::string::npos) << hosted;
  EXPECT_LT(hosted.find("Generate ridge:"), hosted.find("Generate ridge_pass:")) << hosted;
  EXPECT_NE(listed.host.find("player Kit area ridge "), std::string::npos) << listed.host.substr(0, 2000);
}

// Kit walks away from the host's player from 2000; a cellar hatch leading
// to the hamlet (storing a return point) is put down where Kit stands by
// the developer console, as the data places a door, and Kit goes down it
// with the up key at 2200 (its "afterTeleport" sets "cellar_visited"). In
// the hamlet a hatch without a target is put down at Kit's feet at 2400;
// Kit goes through it at 2520, back to the meadow where it stood, and
// walks on from 2650.
TEST_F(HonestWaysProgramTest, ACellarHatchIsGoneThroughAndBackAndBothGamesAgree) {
  const std::string play =
      quarry_route::key(2000, "Right", 15) +
      quarry_route::console(2060, R"(<structure id="cellar_hatch" x="player.xPos/16" y="0">)"
                                  R"(<teleport area="hamlet" x="-26" y="0" allowReturn="true"/></structure>)") +
      quarry_route::key(2200, "W") +
      quarry_route::console(2400, R"(<structure id="cellar_hatch" x="player.xPos/16" y="0"/>)") +
      quarry_route::key(2520, "W") + quarry_route::key(2650, "Right", 15);
  const Listings listed = playAndCompare(play, 2900);
  EXPECT_NE(listed.host.find("flag cellar_visited true"), std::string::npos) << "Kit went through a hatch";
  EXPECT_NE(listed.host.find("player Kit area meadow "), std::string::npos) << listed.host.substr(0, 2000);
  EXPECT_NE(log().find("Generate hamlet"), std::string::npos) << "the host built the hamlet Kit went down to";
}

}  // namespace
