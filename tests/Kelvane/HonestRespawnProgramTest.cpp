// A joined player's death and respawn are honest play the host takes: Kit
// loses all its health (through the developer console, as a script or a
// blow takes it), its game shows the game-over screen, "Retry" brings Kit
// back at its respawn entry (the meadow's 0, 0) in the host's world, and Kit
// walks on from there. The host refuses nothing (no "Message Error", no
// refused position of Kit), both games' digests agree, and on both Kit is
// alive (with the respawn's health) a few steps from its respawn entry.
// (In the core data that entry is also where the host's player stands and a
// target of the data's own teleports, so the host has more than the death's
// way to take it: tests/mining/network/AcceptedPlaceTest.cpp checks that
// way alone.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Kelvane/HonestPlayFixture.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

using namespace multiplayer_programs;

using HonestRespawnProgramTest = HonestPlayFixture;

// Kit as a digest lists it: its area, position in pixels and health.
struct Listed {
  std::string area;
  int x = 0, y = 0, health = -1;
};

Listed kitIn(const std::string& digest) {
  Listed out;
  const size_t at = digest.find("player Kit area ");
  if (at == std::string::npos) return out;
  const size_t areaEnd = digest.find(" at ", at + 16);
  const size_t vitals = digest.find("vitals health ", at);
  if (areaEnd == std::string::npos || vitals == std::string::npos) return out;
  out.area = digest.substr(at + 16, areaEnd - at - 16);
  char* end = nullptr;
  out.x = static_cast<int>(std::strtol(digest.c_str() + areaEnd + 4, &end, 10));
  out.y = static_cast<int>(std::strtol(end, nullptr, 10));
  out.health = static_cast<int>(std::strtol(digest.c_str() + vitals + 14, nullptr, 10));
  return out;
}

// On both games Kit stands in the meadow, alive, left of its respawn entry
// by the few steps it walked after the respawn (and nowhere near where it
// died).
void expectKitWalkedOnFromItsRespawn(const std::string& digest) {
  const Listed kit = kitIn(digest);
  EXPECT_EQ(kit.area, "meadow") << digest.substr(0, 600);
  EXPECT_GE(kit.health, 1) << digest.substr(0, 600);
  EXPECT_LT(kit.x, 0) << digest.substr(0, 600);
  EXPECT_GT(kit.x, -16 * 12) << digest.substr(0, 600);
  EXPECT_EQ(kit.y, 0) << digest.substr(0, 600);
}

// All of Kit's health lost by the console's line typed from `t` (it runs as
// the console closes, some 70 frames on), and the game-over screen's first
// button, "Retry", taken at `retry`: the death's animation and the fade
// before the screen take about 130 frames of the joined game's own clock.
std::string deathAndRetry(int t, int retry) {
  return quarry_route::console(t, "<action>player.loseHealth(1000);</action>") + quarry_route::key(retry, "Return");
}

// Kit walks right from 1700 to 1795 (far beyond a second's walk from its
// respawn entry), dies from 1800, takes "Retry" at 2150 and walks left from
// 2400: the host takes the leap back to the respawn entry in the same area.
TEST_F(HonestRespawnProgramTest, ADeathFarFromTheRespawnEntryAndARetryAreTakenAndBothGamesAgree) {
  const std::string play =
      quarry_route::key(1700, "Right", 95) + deathAndRetry(1800, 2150) + quarry_route::key(2400, "Left", 10);
  const Listings listed = playAndCompare(play, 2700);
  expectKitWalkedOnFromItsRespawn(listed.host);
  expectKitWalkedOnFromItsRespawn(listed.joiner);
}

// Kit is taken to the hamlet at 1700 (as the warden's path takes a player),
// dies there from 1900, takes "Retry" at 2250 and walks left from 2500: the
// host takes the way back into the meadow, to the respawn entry.
TEST_F(HonestRespawnProgramTest, ADeathInAnotherAreaAndARetryAreTakenAndBothGamesAgree) {
  const std::string play = quarry_route::console(1700, R"(<teleport area="hamlet" x="-26" y="0"/>)") +
                           deathAndRetry(1900, 2250) + quarry_route::key(2500, "Left", 10);
  const Listings listed = playAndCompare(play, 2800);
  expectKitWalkedOnFromItsRespawn(listed.host);
  expectKitWalkedOnFromItsRespawn(listed.joiner);
}

}  // namespace
