// A joined player's honest play is all taken by the host, which holds each
// joined player to where its game could have put it: Kit walks, digs down
// and falls into its hole, is taken to the hamlet and back to the meadow by
// the loaded data's own teleports (their targets, as the warden's path and
// the hamlet's signpost give them), and walks on; in a second game Kit uses
// a wayfinder stone, whose script changes shared state. The host refuses
// nothing (no "Message Error" in either log, no refused position of Kit)
// and both games' digests agree.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/HonestPlayFixture.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

using namespace multiplayer_programs;

using HonestMovesProgramTest = HonestPlayFixture;

// Kit walks right from 1700, digs down from 1760 to 1840 (falling into the
// hole it digs), is taken to the hamlet's target at 1900 and back to the
// meadow's at 2300 (through the developer console, as the data's scripts
// do) and walks left from 2600.
TEST_F(HonestMovesProgramTest, WalkingFallingAndTheDatasTeleportsAreTakenAndBothGamesAgree) {
  // (The console's line is typed in pieces of 30 characters, none of which
  // may end in a blank: hence "5.0".)
  const std::string play =
      "1700 key down Right\n1740 key up Right\n1760 key down Down\n1840 key up Down\n" +
      quarry_route::console(1900, R"(<teleport area="hamlet" x="-26" y="0"/>)") +
      quarry_route::console(2300, R"(<teleport area="meadow" x="5.0" y="0"/>)") + "2600 key down Left\n2630 key up Left\n";
  const Listings listed = playAndCompare(play, 2900);
  EXPECT_NE(listed.joiner.find("item grass "), std::string::npos) << "the joined player dug its hole";
}

// Kit walks away from the host's player (whose person would take the
// action key first) from 2000, a wayfinder stone is put down where Kit
// stands by the developer console as the data places one, and Kit operates
// it at 2150, chooses its map (the stone's script sets the flag
// "wayfinder_map": shared state the host takes from a joined game only for
// keys the loaded data uses), closes the map and walks on.
TEST_F(HonestMovesProgramTest, AWayfinderStoneIsUsedAndItsFlagIsTakenAndBothGamesAgree) {
  const std::string play =
      quarry_route::key(2000, "Right", 15) +
      quarry_route::console(2050, R"(<object id="wayfinder_stone" x="player.xPos/16" y="0"/>)") +
      quarry_route::key(2150, "Return") + quarry_route::key(2180, "S") + quarry_route::key(2195, "S") +
      quarry_route::key(2220, "Return") + quarry_route::key(2280, "Return") + quarry_route::key(2320, "Right", 15);
  const Listings listed = playAndCompare(play, 2600);
  EXPECT_NE(listed.host.find("flag wayfinder_map true"), std::string::npos) << "the stone's map was chosen";
}

}  // namespace
