// The fishing job: its settings, the legs of a cast at the water (cast,
// rounds, the catch, the trip to the storehouse and the drop-off there), the
// walk to the nearest water, the draw of a catch, cancelling, the rounds of
// a game that only shows the NPC, sleep, death, the away catches with and
// without a session, and nothing left alive once its area goes.

#include "mining/npc/Fishing.hpp"

#include <string>
#include <vector>

#include "mining/npc/support/FakeSession.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "mining/npc/support/WorkJobFixture.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

using mining::npc::Fishing;
using mining::npc::NPC;
using mining::world::Area;

namespace {

// Ground on row 3 with a pool at columns 4 to 6 (water over a back wall, so
// the cells above it can be stood on); the NPC stands on row 2.
const std::vector<std::string> kPond = {
    "            ",
    "            ",
    "            ",
    "####www#####",
    "############",
};

class FishingTest : public jobtest::WorkJobFixture {
 protected:
  void SetUp() override {
    WorkJobFixture::SetUp();
    Fishing::random = draws.function();
    trout = addItem("trout");
    pike = addItem("pike");
    // The line's tile and its animations.
    tiles::Tile::setTile(rt::String("fishing_line"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='fishing_line'/>")));
    for (const char* anim : {"cast", "fishing", "catch"})
      tiles::TileAnimation::setAnimation(
          rt::String(std::string("fishing_line.") + anim),
          rt::Xml::parseElement(rt::String("<animation tile='fishing_line' count='2' length='10'/>")));
  }
  void TearDown() override {
    Fishing::random = nullptr;
    pond = nullptr;
    WorkJobFixture::TearDown();
  }
  // The area "pond" with the given fishing definition inside its element.
  rt::Ref<Area> makePond(const std::string& inner = "<fishing><loot id='trout' count='3' difficulty='4'/></fishing>",
                         const std::string& id = "pond") {
    areatest::AreaFixture::defineArea("<area id='" + id + "'>" + inner + "</area>");
    // A water level far below: without one an area has no water to look for.
    pond = ascii_area::AsciiArea{kPond}.named(id).water(64).build();
    return pond;
  }
  rt::Ref<NPC> fisher(int32_t tx, const std::string& attrs = "idle='fishing'", const std::string& inner = "") {
    if (!pond) makePond();
    return npcAt(npcInfo(attrs, inner), pond, tx, 2);
  }
  static tiles::render::PlayAnimation* line(const rt::Ref<NPC>& n) { return job<Fishing>(n)->string.get(); }

  rt::Ref<Area> pond;
  rt::Ref<mining::item::ItemInfo> trout, pike;
};

TEST_F(FishingTest, ItsSettingsComeFromTheJobElementAndTheSpeed) {
  struct Row {
    const char* attrs;
    const char* inner;
    int32_t maxDifficulty;
    double fishFrames;  // -1: no away work
  } rows[] = {
      {"idle='fishing'", "", 4, 3840},
      {"idle='Fishing' speed='2'", "", 4, 1920},
      {"", "<idle class='fishing' max_difficulty='2'/>", 2, 3840},
      {"", "<idle class='fishing' max_difficulty='deep'/>", 0, 3840},
      // A stationary NPC: no interval that would catch on every tick.
      {"speed='0'", "<idle class='fishing'/>", 4, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.attrs) + row.inner);
    rt::Ref<NPC> n = fisher(3, row.attrs, row.inner);
    rt::Ref<Fishing> j = job<Fishing>(n);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->max_difficulty, row.maxDifficulty);
    EXPECT_EQ(j->rounds, 0);
    EXPECT_FALSE(j->string);
    if (row.fishFrames < 0)
      EXPECT_LT(j->fishFrames, 0);
    else
      EXPECT_DOUBLE_EQ(j->fishFrames, row.fishFrames);
  }
}

TEST_F(FishingTest, ACastAtTheWaterEndsInACatchThatGoesToTheStorehouse) {
  rt::Ref<NPC> n = fisher(3);
  rt::Ref<mining::structure::Storehouse> store = storehouse(pond, 0, 2);
  rt::Ref<Fishing> j = job<Fishing>(n);
  rt::Ref<mining::npc::NPCRenderer> r = sprite(n);

  // The cast: 8 further rounds (the lowest draw), "cast" on the NPC and its line.
  draws.queue({0});
  EXPECT_FALSE(step<Fishing>(n));
  EXPECT_EQ(j->rounds, 8);
  EXPECT_EQ(r->animation, n->getAnim(rt::String("cast")));
  ASSERT_TRUE(line(n));
  EXPECT_EQ(line(n)->parentRaw(), static_cast<platform::display::DisplayObjectContainer*>(r.get()));
  EXPECT_EQ(line(n)->animation, rt::String("fishing_line.cast"));
  EXPECT_DOUBLE_EQ(line(n)->get_x(), -3);
  EXPECT_LT(r->get_scaleX(), 0);  // facing the pool on its right
  rt::Ref<tiles::render::PlayAnimation> first(line(n));

  // Seven "fishing" rounds on the same line.
  for (int k = 7; k >= 1; --k) {
    EXPECT_FALSE(step<Fishing>(n));
    EXPECT_EQ(j->rounds, k);
    EXPECT_EQ(r->animation, n->getAnim(rt::String("fishing")));
    EXPECT_EQ(line(n), first.get());
    EXPECT_EQ(line(n)->animation, rt::String("fishing_line.fishing"));
  }
  // The last round: the entry is within the difficulty and the even chance
  // holds, so one trout (not the entry's three) is caught.
  draws.queue({0.5});
  EXPECT_FALSE(step<Fishing>(n));
  EXPECT_EQ(j->rounds, 0);
  EXPECT_EQ(r->animation, n->getAnim(rt::String("catch")));
  EXPECT_EQ(line(n)->animation, rt::String("fishing_line.catch"));
  EXPECT_EQ(countIn(n->inventory, trout), 1);

  // Carrying: the line comes in and the NPC walks to the storehouse.
  EXPECT_FALSE(step<Fishing>(n));
  EXPECT_FALSE(j->string);
  EXPECT_FALSE(first->parentRaw());
  EXPECT_EQ(goalOf(j), std::make_pair(0, 2));
  // There the base job drops the load off.
  EXPECT_TRUE(arrive<Fishing>(n));
  EXPECT_EQ(countIn(store->inventory, trout), 1);
  EXPECT_FALSE(n->inventory->hasItem());
}

TEST_F(FishingTest, WithoutAStorehouseTheCatchStaysAndNoLineGoesOut) {
  rt::Ref<NPC> n = fisher(3);
  n->inventory->addItems(trout, 1);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(step<Fishing>(n));
  EXPECT_FALSE(job<Fishing>(n)->string);
  EXPECT_EQ(job<Fishing>(n)->rounds, 0);
  EXPECT_EQ(countIn(n->inventory, trout), 1);
}

TEST_F(FishingTest, AwayFromTheWaterItSetsAPathToTheNearestFishingPlace) {
  rt::Ref<NPC> n = fisher(10);
  EXPECT_TRUE(step<Fishing>(n));
  EXPECT_FALSE(job<Fishing>(n)->string);
  EXPECT_EQ(goalOf(job<Fishing>(n)), std::make_pair(7, 2));
  // Arriving there the NPC turns to the water and casts.
  draws.queue({0.5});
  EXPECT_FALSE(arrive<Fishing>(n));
  EXPECT_EQ(job<Fishing>(n)->rounds, 16);
  EXPECT_TRUE(line(n));
  EXPECT_GT(sprite(n)->get_scaleX(), 0);  // the pool is on its left
}

TEST_F(FishingTest, ACatchNeedsAnEntryWithinTheDifficultyAndThenAnEvenChance) {
  struct Row {
    const char* inner;   // inside the area's element
    const char* idle;    // the job element's attributes
    double chance;       // the job's draw after the loot draw
    const char* caught;  // null: nothing
  } rows[] = {
      {"<fishing><loot id='trout' difficulty='4'/></fishing>", "", 0.5, "trout"},
      {"<fishing><loot id='trout' difficulty='4'/></fishing>", "", 0.49, nullptr},
      {"<fishing><loot id='trout' difficulty='5'/></fishing>", "", 0.9, nullptr},
      {"<fishing><loot id='trout' difficulty='5'/></fishing>", "max_difficulty='5'", 0.9, "trout"},
      {"<fishing><loot id='pike'/></fishing>", "max_difficulty='0'", 0.9, "pike"},
      {"<fishing><loot id='pike' difficulty='hard'/></fishing>", "max_difficulty='x'", 0.9, "pike"},
      // Only the first "fishing" element counts.
      {"<fishing><loot id='pike'/></fishing><fishing><loot id='trout'/></fishing>", "", 0.9, "pike"},
      {"<fishing/>", "", 0.9, nullptr},
      {"", "", 0.9, nullptr},
  };
  int k = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inner);
    rt::Ref<Area> area = makePond(row.inner, "pond" + std::to_string(k++));
    rt::Ref<NPC> n = npcAt(npcInfo("", std::string("<idle class='fishing' ") + row.idle + "/>"), area, 3, 2);
    draws.queue({row.chance});
    rt::Ref<mining::item::ItemInfo> got = job<Fishing>(n)->getFish(area);
    if (row.caught)
      EXPECT_EQ(got.get(), mining::item::ItemInfo::_get(rt::String(row.caught)).get());
    else
      EXPECT_FALSE(got);
  }
  // An area without a definition yields nothing.
  rt::Ref<Area> bare = ascii_area::AsciiArea{kPond}.build();
  EXPECT_FALSE(job<Fishing>(fisher(3))->getFish(bare));
}

TEST_F(FishingTest, CancellingTakesTheLineAwayAndEndsTheCast) {
  rt::Ref<NPC> n = fisher(3);
  rt::Ref<Fishing> j = job<Fishing>(n);
  j->rounds = 5;
  j->onCancel();  // no line out: the rounds stay
  EXPECT_EQ(j->rounds, 5);
  j->rounds = 0;
  draws.queue({0.25});
  step<Fishing>(n);
  ASSERT_TRUE(j->string);
  EXPECT_EQ(j->rounds, 12);
  rt::Ref<tiles::render::PlayAnimation> out = j->string;
  n->onCancel(false);
  EXPECT_FALSE(j->string);
  EXPECT_EQ(j->rounds, 0);
  EXPECT_FALSE(out->parentRaw());  // off the sprite
}

TEST_F(FishingTest, ALineLeftOnAnEarlierSpriteIsNotReused) {
  rt::Ref<NPC> n = fisher(3);
  rt::Ref<Fishing> j = job<Fishing>(n);
  draws.queue({0});
  step<Fishing>(n);
  rt::Ref<tiles::render::PlayAnimation> old = j->string;
  ASSERT_TRUE(old);
  // The area is shown again later: the NPC gets a new sprite.
  n->renderer = nullptr;
  n->getRenderer();
  EXPECT_FALSE(step<Fishing>(n));
  ASSERT_TRUE(j->string);
  EXPECT_NE(j->string.get(), old.get());
  EXPECT_EQ(j->string->parentRaw(), static_cast<platform::display::DisplayObjectContainer*>(sprite(n).get()));
  EXPECT_FALSE(old->parentRaw());
  EXPECT_EQ(j->rounds, 7);  // the cast goes on
}

TEST_F(FishingTest, AGameThatOnlyShowsTheNpcPlaysTheRoundsWithoutItems) {
  rt::Ref<NPC> n = fisher(3);
  rt::Ref<Fishing> j = job<Fishing>(n);
  rt::Ref<mining::npc::NPCRenderer> r = sprite(n);
  for (double last : {0.3, 0.7}) {
    SCOPED_TRACE(last);
    draws.queue({0});
    EXPECT_FALSE(j->fakePlayIdle(r));
    EXPECT_EQ(j->rounds, 8);
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(j->fakePlayIdle(r));
    draws.queue({last});
    if (last < 0.5) {
      EXPECT_FALSE(j->fakePlayIdle(r));  // "catch", nothing caught
      EXPECT_EQ(line(n)->animation, rt::String("fishing_line.catch"));
      j->removeString();
    } else {
      EXPECT_TRUE(j->fakePlayIdle(r));
      EXPECT_FALSE(j->string);
    }
    EXPECT_FALSE(n->inventory->hasItem());
  }
  // A carrying NPC only takes its line in; away from the water too.
  n->inventory->addItems(trout, 1);
  EXPECT_TRUE(j->fakePlayIdle(r));
  EXPECT_EQ(countIn(n->inventory, trout), 1);
  EXPECT_EQ(j->rounds, 0);
}

TEST_F(FishingTest, NightfallTakesTheLineInAndDeathDropsTheCatch) {
  rt::Ref<NPC> n = fisher(3);
  rt::Ref<Fishing> j = job<Fishing>(n);
  draws.queue({0});
  step<Fishing>(n);
  ASSERT_TRUE(j->string);
  app->game_time = 22;
  EXPECT_TRUE(step<Fishing>(n));  // the NPC goes to sleep where it stands
  EXPECT_FALSE(j->string);
  EXPECT_EQ(j->rounds, 0);

  // Dead, the catch is gone: back at the water it casts again rather than
  // walking to a storehouse.
  app->game_time = 12;
  n->inventory->addItems(trout, 2);
  j->_death(sprite(n));
  EXPECT_FALSE(n->inventory->hasItem());
  sprite(n)->tracks = nullptr;  // skip the respawn wait
  sprite(n)->set_alpha(1);
  draws.queue({0});
  EXPECT_FALSE(step<Fishing>(n));
  EXPECT_EQ(j->rounds, 8);
}

TEST_F(FishingTest, AwayCatchesGoToTheStorehouseOnATimerWhereTheHostSimulates) {
  struct Row {
    const char* attrs;
    const char* session;  // "", "host" or "join"
    int catches;
  } rows[] = {
      {"idle='fishing'", "", 1},
      {"idle='fishing'", "host", 1},
      {"idle='fishing'", "join", 0},
      {"idle='fishing' speed='0'", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.attrs) + " " + row.session);
    npctest::FakeSessionScope session;
    if (std::string(row.session) == "host") session->host("ann", rt::Dynamic(app->player));
    if (std::string(row.session) == "join") session->join("ann", rt::Dynamic(app->player));
    makePond();
    rt::Ref<mining::structure::Storehouse> store = storehouse(pond, 0, 2);
    rt::Ref<NPC> n = fisher(3, row.attrs);
    rt::Ref<Fishing> j = job<Fishing>(n);
    // 3840 frames are not yet more than the interval; the next one is.
    for (int k = 0; k < 10; ++k) draws.queue({0.9});
    j->handleAway(n, 3840);
    EXPECT_EQ(countIn(store->inventory, trout), 0);
    j->handleAway(n, 1);
    EXPECT_EQ(countIn(store->inventory, trout), row.catches);
    if (row.catches) { EXPECT_EQ(j->frames, 0); }
    // Another whole interval is needed for the next catch, caught or not.
    j->handleAway(n, 3000);
    EXPECT_EQ(countIn(store->inventory, trout), row.catches);
  }
}

TEST_F(FishingTest, AnAreaThatGoesLeavesNoJobAlive) {
  rt::WeakRef<Fishing> last;
  testsupport::expectNoLiveGrowth(
      [&] {
        makePond();
        pond->init();
        storehouse(pond, 0, 2);
        rt::Ref<NPC> n = fisher(3);
        draws.queue({0});
        step<Fishing>(n);
        last = job<Fishing>(n);
        pond->destroy();
        n = nullptr;
        pond = nullptr;
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
  EXPECT_TRUE(last.expired());
}

}  // namespace
