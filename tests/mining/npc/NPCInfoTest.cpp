// NPC definitions: classes found by name ("type", "idle"), the job element,
// health, tooltip and light, animation ids, display texts, the picture.

#include <gtest/gtest.h>

#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/world/LightInfo.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "mining/world/support/AreaFixture.hpp"

using mining::npc::NPCInfo;

namespace npctest {
namespace {

class NPCInfoTest : public NpcFixture {};

// Only the first letter is raised before the class lookup. "probeJob" and "ProbeJob" therefore
// reach the same class, while "probejob" turns into "Probejob" and finds none. Row e has two job
// elements and takes the first. Row g shows that the element is kept even when it names no class.
TEST_F(NPCInfoTest, JobAndKindClassesAreFoundByTheirNameWithTheFirstLetterRaised) {
  struct Case {
    const char* xml;
    const char* idle;  // the job class's name, or null
    bool idleXml;
    const char* type;  // the kind class's name, or null
  };
  // Emptied here so that the zero count at the end speaks for these definitions alone.
  areatest::logLines().clear();
  const Case cases[] = {
      {"<npc id='a' idle='probeJob'/>", "com.tamsinvoll.mining.npc.ProbeJob", false, nullptr},
      {"<npc id='b' idle='ProbeJob'/>", "com.tamsinvoll.mining.npc.ProbeJob", false, nullptr},
      {"<npc id='c' idle='probejob'/>", nullptr, false, nullptr},
      {"<npc id='d' idle='probe_job'/>", nullptr, false, nullptr},
      {"<npc id='e'><idle class='probeJob' range='4'/><idle class='brokenJob'/></npc>",
       "com.tamsinvoll.mining.npc.ProbeJob", true, nullptr},
      // The attribute wins and leaves the job element unset.
      {"<npc id='f' idle='brokenJob'><idle class='probeJob'/></npc>", "com.tamsinvoll.mining.npc.BrokenJob", false,
       nullptr},
      {"<npc id='g'><idle range='4'/></npc>", nullptr, true, nullptr},
      {"<npc id='h' type='nPC'/>", nullptr, false, "com.tamsinvoll.mining.npc.NPC"},
      {"<npc id='i' type='nobody' idle=''/>", nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto info = def(c.xml);
    // A null class on either side becomes an empty string, so a missing class can be compared like
    // a name and a null pointer never reaches std::string.
    EXPECT_EQ(info->idle ? info->idle->info()->name().std() : "", c.idle ? c.idle : "");
    EXPECT_EQ(static_cast<bool>(info->idle_xml), c.idleXml);
    EXPECT_EQ(info->type ? info->type->info()->name().std() : "", c.type ? c.type : "");
  }
  // The stored element is the job element itself, so a job can read its own settings, such as the
  // range, from it.
  EXPECT_EQ(def("<npc id='e2'><idle class='probeJob' range='4'/></npc>")->idle_xml->get(rt::String("range")).std(),
            "4");
  EXPECT_EQ(reportsOf(""), 0) << "names that match nothing are not reported";
}

// With two tooltip elements the first one wins. The loop below then checks what is left when
// things are missing: an absent health and one that is no number both give 0, and the other
// members stay null.
TEST_F(NPCInfoTest, TheDefinitionReadsItsAttributesAndFirstChildren) {
  auto info = def("<npc id='smith' health='12' tile='dirt' action='talk' talk_sfx='chatter'>"
                  "<tooltip id='trade'/><tooltip id='other'/><light radius='3'/></npc>");
  EXPECT_EQ(info->health, 12);
  EXPECT_EQ(info->tile.std(), "dirt");
  EXPECT_EQ(info->action.std(), "talk");
  EXPECT_EQ(info->talkSfx.std(), "chatter");
  ASSERT_TRUE(info->tooltip);
  EXPECT_EQ(info->tooltip->get(rt::String("id")).std(), "trade");
  EXPECT_TRUE(info->light);
  for (const char* health : {"", "health='lots'"}) {
    SCOPED_TRACE(health);
    auto plain = def(std::string("<npc id='p' ") + health + "/>");
    EXPECT_EQ(plain->health, 0);
    EXPECT_TRUE(plain->tile.isNull());
    EXPECT_FALSE(plain->tooltip);
    EXPECT_FALSE(plain->light);
  }
}

// Both coordinates are taken over unchanged, including the second, which ends up in yTile as 48
// and is not divided by the tile size. ProbeJob is a class that the type lookup does find, so the
// empty result comes from what it makes, not from a failed lookup.
TEST_F(NPCInfoTest, CreateMakesAnNPCOrTheKindClassOrNothing) {
  auto plain = def("<npc id='plain'/>")->create(rt::Dynamic(32), rt::Dynamic(48));
  ASSERT_TRUE(rt::as<mining::npc::NPC>(plain));
  EXPECT_EQ(plain->xPos, 32);
  EXPECT_EQ(plain->yTile, 48);
  EXPECT_TRUE(rt::as<mining::npc::NPC>(def("<npc id='kind' type='nPC'/>")->create(rt::Dynamic(0), rt::Dynamic(0))));
  // A class that makes no world object gives nothing.
  EXPECT_FALSE(def("<npc id='odd' type='probeJob'/>")->create(rt::Dynamic(0), rt::Dynamic(0)));
}

// Each id stops at a different step. "talk" has its own attribute, "walk" has none but
// "smith.walk" is registered, and "idle" has neither, so the animation attribute supplies the
// prefix in "dwarf.idle". Without that attribute the prefix is "npc". The first and last two ids
// are returned although this test registers no animation under them.
TEST_F(NPCInfoTest, AnimationIdsFollowTheOwnAttributeThenTheRegisteredIdThenThePrefix) {
  tiles::TileAnimation::setAnimation(rt::String("smith.walk"), areatest::xml("<animation tile='dirt' count='2'/>"));
  auto smith = def("<npc id='smith' animation='dwarf' talk_anim='smith.chat'/>");
  EXPECT_EQ(smith->getAnim(rt::String("talk")).std(), "smith.chat");
  EXPECT_EQ(smith->getAnim(rt::String("walk")).std(), "smith.walk");
  EXPECT_EQ(smith->getAnim(rt::String("idle")).std(), "dwarf.idle");
  EXPECT_EQ(def("<npc id='miner'/>")->getAnim(rt::String("idle")).std(), "npc.idle");
}

// The icon attribute only changes the display text. createIcon still looks up the tile attribute,
// so the titled definition shows "sage_icon" as text but gets no picture and one report about
// "nowhere". A definition without a tile also gets none.
TEST_F(NPCInfoTest, DisplayTextsAndIcon) {
  auto miner = def("<npc id='miner' tile='dirt'/>");
  EXPECT_EQ(miner->getDisplayId().std(), "npc>miner");
  EXPECT_EQ(miner->getDisplayTile().std(), "dirt anim=npc.idle");
  auto titled = def("<npc id='t' title='npc>sage' icon='sage_icon' tile='nowhere'/>");
  EXPECT_EQ(titled->getDisplayId().std(), "npc>sage");
  EXPECT_EQ(titled->getDisplayTile().std(), "sage_icon");
  EXPECT_EQ(miner->createIcon().as<tiles::Tile>().get(), tiles::Tile::_get(rt::String("dirt")).get());
  areatest::logLines().clear();
  EXPECT_TRUE(titled->createIcon().isNull());
  EXPECT_EQ(reportsOf("No Tile found: nowhere"), 1);
  EXPECT_TRUE(def("<npc id='bare'/>")->createIcon().isNull());
}

// The leading ">>" of a title does not appear in the label. The layered definition has no tile to
// name, so the tile tag and the space after it are dropped too, which leaves just the coloured
// name.
TEST_F(NPCInfoTest, AGeneratedLookNamesNoDisplayTileAndItsLabelShowsTheNameAlone) {
  auto layered = def("<npc id='villager' layers='npc_layers' title='>>Ada'/>");
  EXPECT_TRUE(layered->getDisplayTile().isNull());
  EXPECT_EQ(layered->getDisplay().std(), "[color=770000]Ada[/color]");
  // With a tile the label keeps its animated icon.
  EXPECT_EQ(def("<npc id='tiled' tile='dirt' title='>>Bo'/>")->getDisplay().std(),
            "[color=770000][tile=dirt anim=npc.idle] Bo[/color]");
}

// Unlike createIcon, an unknown tile is not reported here and the caller still gets an object it
// can draw.
TEST_F(NPCInfoTest, ThePictureIsTheTileElseTheSharedEmptyTile) {
  auto tiled = def("<npc id='tiled' tile='dirt'/>");
  EXPECT_EQ(tiled->createTile(5).as<tiles::Tile>().get(), tiles::Tile::_get(rt::String("dirt")).get());
  areatest::logLines().clear();
  rt::Dynamic a = def("<npc id='lost' tile='nowhere'/>")->createTile(0);
  rt::Dynamic b = def("<npc id='bare'/>")->createTile(7);
  ASSERT_TRUE(a.as<tiles::EmptyTile>());
  // Pointers are compared, not contents: an unknown tile and a missing one have to give the very
  // same object, whatever number is passed in.
  EXPECT_EQ(a.as<rt::Object>().get(), b.as<rt::Object>().get()) << "one empty tile for all";
  EXPECT_EQ(reportsOf("No Tile found"), 0) << "the picture falls back silently";
}

}  // namespace
}  // namespace npctest
