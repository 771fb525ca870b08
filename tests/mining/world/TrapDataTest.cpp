// The core data's traps, catches and creatures: each trap item makes a
// definition of the right strength, the creatures are enemy definitions with
// their loot and catch, and every animation the traps and creatures show is
// defined in the trap art.

#include <string>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

// Loads real trap data and then asks the registries for entries by id, so the checks cover what
// the loader produced and not the text of the files. The first test loads the definitions with
// their sounds and the second loads the art. Neither leans on the other having run, so keep both
// loads when changing one.
class TrapDataTest : public minetest::CoreDefsTest {};

TEST_F(TrapDataTest, TrapsCatchesAndCreaturesReadCleanly) {
  loadFileWithSounds("traps.xml");
  // A line collected while loading fails the test, and the first one is printed as the reason.
  EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines[0]);
  for (const char* id : {"trap_snap", "trap_catch"})
    EXPECT_FALSE(orvexfl::adv::sound::Sound::getFile(rt::String(id)).isNull()) << id;
  struct Case {
    const char* id;
    double capture;
    int damage;
  };
  // The sign of capture tells the kind of catch: the jar reads -2, a strength of 2 for spirits,
  // while the spikes have damage 6 and capture 0.
  for (const Case& c : {Case{"snare_trap", 1, 0}, Case{"spirit_jar", -2, 0}, Case{"spike_trap", 0, 6}}) {
    auto d = rt::as<mining::world::ItemObjectInfo>(mining::world::ObjectInfo::_get(rt::String(c.id)));
    ASSERT_TRUE(d) << c.id;
    EXPECT_EQ(d->type.std(), "trap") << c.id;
    EXPECT_EQ(d->capture, c.capture) << c.id;
    EXPECT_EQ(d->damage, c.damage) << c.id;
  }
  for (const char* id : {"vole", "wisp"}) {
    auto e = rt::as<mining::enemy::EnemyInfo>(mining::world::ObjectInfo::_get(rt::String(id)));
    ASSERT_TRUE(e) << id;
    EXPECT_EQ(e->loot->length(), 1) << id;
    EXPECT_TRUE(e->getCapture(1, nullptr)) << id;
  }
}

TEST_F(TrapDataTest, EveryShownAnimationIsInTheArt) {
  playertest::loadCoreArt("trap_tiles.png", 16, 16, "trap_tiles.xml");
  // Ids join a definition's id and a state with a dot. A trap without below_surface shows place
  // instead, so that state is listed for the spikes alone.
  for (const char* id : {"snare_trap.place", "snare_trap.spring", "snare_trap.capture", "snare_trap.caught",
                         "snare_trap.break", "spirit_jar.place", "spirit_jar.spring", "spirit_jar.capture",
                         "spirit_jar.caught", "spirit_jar.break", "spike_trap.place", "spike_trap.below_surface",
                         "spike_trap.spring", "vole.walk", "wisp.walk", "wisp.idle"})
    EXPECT_TRUE(tiles::TileAnimation::find(rt::String(id))) << id;
  for (const char* id : {"snare_trap", "spirit_jar", "spike_trap", "caged_vole", "bottled_wisp", "vole", "wisp"})
    EXPECT_TRUE(tiles::Tile::_get(rt::String(id))) << id;
}

}  // namespace
