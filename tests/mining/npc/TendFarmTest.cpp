// The farmhand's job: its farm list, the filters and claims (its own claim
// stays acceptable to it, a claim goes when the walk is cancelled or the
// farm leaves), the legs of a round (five hoe actions at fresh columns of the
// work structure, then a claimed ripe farm and one slot harvested into the
// storehouse), the fallbacks (no crop near, nothing ripe, unreachable
// targets), the harvest walk over a farm's slots, a game that only shows the
// NPC, sleep, the away harvests with and without a session, and nothing left
// alive once its area goes.

#include "mining/npc/TendFarm.hpp"

#include <string>
#include <vector>

#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/WorkJobFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

using mining::npc::NPC;
using mining::npc::TendFarm;
using mining::structure::Crop;
using mining::structure::Farm;
using mining::structure::Structure;

namespace {

class TendFarmTest : public jobtest::WorkJobFixture {
 protected:
  void SetUp() override {
    WorkJobFixture::SetUp();
    TendFarm::random = draws.function();
    // Open ground on row 0 over a floor of dirt.
    ascii_area::AsciiArea{{std::string(160, ' '), std::string(160, '#')}}.paint(*field);
    store = storehouse(field, 2400, 0);
  }
  void TearDown() override {
    TendFarm::random = nullptr;
    store = nullptr;
    WorkJobFixture::TearDown();
  }
  rt::Ref<NPC> hand(int32_t tx, const std::string& attrs = "idle='tendFarm' farm='barn'",
                    const std::string& inner = "") {
    return npcAt(npcInfo(attrs, inner), field, tx, 0);
  }
  static rt::Ref<TendFarm> tf(const rt::Ref<NPC>& n) { return job<TendFarm>(n); }
  static NPC* claimant(const rt::Ref<Structure>& s) { return s->get_toHarvest().as<NPC>().get(); }
  int32_t stored(const char* id) { return countIn(store->inventory, item(id)); }

  rt::Ref<mining::structure::Storehouse> store;
};

TEST_F(TendFarmTest, ItTendsTheFarmsItsElementNames) {
  struct Row {
    const char* attrs;
    const char* inner;
    std::vector<std::string> farms;
  } rows[] = {
      {"idle='tendFarm' farm='barn'", "", {"barn"}},
      {"idle='tendFarm'", "<farm id='barn'/><farm id='shed'/><farm/>", {"barn", "shed"}},
      // A job element of its own: the definition's attributes are not read.
      {"farm='barn'", "<idle class='tendFarm' farm='shed'><farm id='coop'/></idle>", {"shed", "coop"}},
      {"idle='tendFarm'", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.attrs) + row.inner);
    rt::Ref<TendFarm> j = tf(hand(10, row.attrs, row.inner));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->hoe, 5);
    EXPECT_TRUE(j->loc.isNull());
    EXPECT_EQ(j->harvestCt, 0);
    std::vector<std::string> got;
    for (const rt::String& k : j->farmIds->keys()) got.push_back(k.std());
    EXPECT_EQ(got, row.farms);
  }
}

TEST_F(TendFarmTest, OnlyRipeFarmsOfItsListCountAndItsOwnClaimNeverBlocksIt) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  // A structure of a listed id that is no farm is not a farm.
  auto notFarm = objects_test::structureInfo("<structure id='shed' width='32' height='32'/>")->create(500, 0);
  rt::Ref<NPC> n = hand(10, "idle='tendFarm'", "<farm id='barn'/><farm id='shed'/>");
  rt::Ref<NPC> other = hand(20);
  rt::Ref<TendFarm> j = tf(n);
  EXPECT_TRUE(j->isFarm(rt::Dynamic(barn)));
  EXPECT_FALSE(j->isFarm(rt::Dynamic(notFarm)));
  EXPECT_FALSE(j->isFarm(rt::Dynamic(wheat)));
  EXPECT_FALSE(j->acceptFarm(rt::Dynamic(barn)));  // nothing ripe yet
  ripen(wheat->slot);
  EXPECT_TRUE(j->acceptFarm(rt::Dynamic(barn)));
  EXPECT_TRUE(j->acceptFarmNoAssign(rt::Dynamic(barn)));
  barn->set_toHarvest(rt::Dynamic(other));
  EXPECT_FALSE(j->acceptFarmNoAssign(rt::Dynamic(barn)));
  EXPECT_TRUE(j->acceptFarm(rt::Dynamic(barn)));
  barn->set_toHarvest(rt::Dynamic(n));
  EXPECT_TRUE(j->acceptFarmNoAssign(rt::Dynamic(barn)));
}

TEST_F(TendFarmTest, FiveHoeActionsAtFreshColumnsThenOneHarvestAtTheClaimedFarm) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);  // columns 0 to 6
  rt::Ref<NPC> n = hand(10);
  rt::Ref<TendFarm> j = tf(n);
  ASSERT_EQ(wheat->info->width, 112);

  struct Leg {
    std::vector<double> draws;
    int32_t loc;
  } legs[] = {
      {{0.5}, 3},
      {{0.5, 0.9}, 6},  // its own column again: drawn anew
      {{0}, 0},
      {{0.3}, 2},
      {{0.6}, 4},
  };
  int32_t hoes = 5;
  for (const Leg& leg : legs) {
    SCOPED_TRACE(leg.loc);
    for (double d : leg.draws) draws.queue({d});
    EXPECT_FALSE(step<TendFarm>(n));  // the walk started
    EXPECT_EQ(j->loc.toInt(), leg.loc);
    EXPECT_EQ(goalOf(j), std::make_pair(leg.loc, 0));
    EXPECT_FALSE(arrive<TendFarm>(n));  // "hoe" at the column
    EXPECT_EQ(j->hoe, --hoes);
    EXPECT_TRUE(j->loc.isNull());
    EXPECT_EQ(sprite(n)->animation, n->getAnim(rt::String("hoe")));
  }
  EXPECT_EQ(j->hoe, 0);

  // Nothing ripe: one more hoe action before looking again.
  EXPECT_TRUE(step<TendFarm>(n));
  EXPECT_EQ(j->hoe, 1);
  j->hoe = 0;

  // Ripe: the farm is claimed and the NPC walks to its middle.
  ripen(wheat->slot);
  EXPECT_FALSE(step<TendFarm>(n));
  EXPECT_EQ(claimant(barn), n.get());
  EXPECT_EQ(j->getClaim().get(), static_cast<Structure*>(barn.get()));
  EXPECT_EQ(goalOf(j), std::make_pair(63, 0));
  // There it harvests one slot into the storehouse and starts hoeing again.
  EXPECT_TRUE(arrive<TendFarm>(n));
  EXPECT_GE(stored("wheat"), 1);
  EXPECT_EQ(j->hoe, 5);
  EXPECT_TRUE(barn->get_toHarvest().isNull());
  EXPECT_FALSE(j->getClaim());
  EXPECT_FALSE(wheat->slot->canHarvest());
  EXPECT_FALSE(n->inventory->hasItem());
}

TEST_F(TendFarmTest, WithoutACropNearItHoesAtItsNearestFarm) {
  rt::Ref<Farm> barn = placeFarm("", 1000);  // from column 63, two tiles wide
  plant("wheat", 0);
  rt::Ref<NPC> n = hand(40);  // 592 pixels from the crop's middle
  draws.queue({0.75});
  EXPECT_FALSE(step<TendFarm>(n));
  EXPECT_EQ(goalOf(tf(n)), std::make_pair(64, 0));
  // With "operate" the work structure is the one of that id, crops or not.
  auto post = objects_test::structureInfo("<structure id='post' width='16' height='16'/>")->create(800, 0);
  field->addStructure(post, nullptr);
  rt::Ref<NPC> m = hand(45, "idle='tendFarm' farm='barn' operate='post'");
  draws.queue({0.75});
  EXPECT_FALSE(step<TendFarm>(m));
  EXPECT_EQ(goalOf(tf(m)), std::make_pair(50, 0));
  // Neither a work structure nor a farm: hoe goes 0, 1, 0, ... and nothing starts.
  rt::Ref<NPC> idle = hand(45, "idle='tendFarm' farm='none' operate='none'");
  EXPECT_TRUE(step<TendFarm>(idle));
  EXPECT_EQ(tf(idle)->hoe, 0);
  EXPECT_TRUE(step<TendFarm>(idle));
  EXPECT_EQ(tf(idle)->hoe, 1);
}

TEST_F(TendFarmTest, UnreachableTargetsAreRememberedAndNotTriedAgain) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  // The NPC is walled in at column 10.
  ascii_area::AsciiArea{{"###", "# #", "###"}}.at(9, -1).paint(*field);
  rt::Ref<NPC> n = hand(10);
  rt::Ref<TendFarm> j = tf(n);
  draws.queue({0.5, 0.5});
  EXPECT_TRUE(step<TendFarm>(n));
  EXPECT_EQ(j->get_structure1().get(), static_cast<Structure*>(wheat.get()));
  EXPECT_EQ(j->get_structure2().get(), static_cast<Structure*>(barn.get()));
  EXPECT_FALSE(j->path);
  // The next steps draw no column and search nothing.
  const size_t before = draws.draws;
  EXPECT_TRUE(step<TendFarm>(n));
  EXPECT_EQ(draws.draws, before);
}

TEST_F(TendFarmTest, AHarvestTakesTheNextRipeSlotAndWalksOnOverTheSlots) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> a = plant("wheat", 0);
  plant("wheat", 200);
  plant("wheat", 400);
  barn->handleTick(0);
  ASSERT_EQ(barn->crops->length(), 3);
  ripen(a->slot);
  rt::Ref<TendFarm> j = tf(hand(10));
  EXPECT_TRUE(j->doHarvest(rt::Dynamic(barn)));
  EXPECT_EQ(j->harvestCt, 1);
  EXPECT_GE(stored("wheat"), 1);
  EXPECT_FALSE(j->doHarvest(rt::Dynamic(barn)));
  EXPECT_EQ(j->harvestCt, 3);
  ripen(a->slot);
  EXPECT_TRUE(j->doHarvest(rt::Dynamic(barn)));  // from the first slot again
  EXPECT_EQ(j->harvestCt, 1);
  EXPECT_FALSE(j->doHarvest(rt::Dynamic(rt::Ref<Structure>(a))));  // not a farm
}

TEST_F(TendFarmTest, AClaimGoesWhenTheWalkIsCancelledOrTheFarmLeaves) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  ripen(wheat->slot);
  rt::Ref<NPC> n = hand(10);
  rt::Ref<TendFarm> j = tf(n);
  j->hoe = 0;
  EXPECT_FALSE(step<TendFarm>(n));
  ASSERT_EQ(claimant(barn), n.get());
  n->onCancel(false);
  EXPECT_TRUE(barn->get_toHarvest().isNull());
  EXPECT_FALSE(j->getClaim());
  EXPECT_FALSE(j->path);  // the walk is given up with it

  // Claimed again, then the farm is taken down: claim and walk are gone.
  EXPECT_FALSE(step<TendFarm>(n));
  ASSERT_EQ(claimant(barn), n.get());
  field->removeStructure(barn);
  EXPECT_TRUE(barn->get_toHarvest().isNull());
  EXPECT_FALSE(j->getClaim());
  EXPECT_FALSE(j->path);

  // Another farmhand's claim is not ours to release.
  rt::Ref<Farm> shed = placeFarm("", 1400);
  rt::Ref<NPC> other = hand(30);
  shed->set_toHarvest(rt::Dynamic(other));
  n->onCancel(false);
  EXPECT_EQ(claimant(shed), other.get());
}

TEST_F(TendFarmTest, AClaimWithNoWalkToItGoesAndADepartedFarmhandHoldsNoFarm) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  ripen(wheat->slot);
  rt::Ref<NPC> n = hand(10);
  rt::Ref<TendFarm> j = tf(n);
  j->hoe = 0;
  EXPECT_FALSE(step<TendFarm>(n));
  ASSERT_EQ(claimant(barn), n.get());
  // Someone else harvested it meanwhile: nothing ripe is left, no walk
  // starts, and the claim no longer keeps the others away.
  rt::Ref<NPC> other = hand(30);
  EXPECT_TRUE(tf(other)->doHarvest(rt::Dynamic(barn)));
  j->path = nullptr;
  EXPECT_TRUE(step<TendFarm>(n));
  EXPECT_EQ(j->hoe, 1);
  EXPECT_TRUE(barn->get_toHarvest().isNull());
  EXPECT_FALSE(j->getClaim());

  // A farmhand that leaves with its claim is not kept alive by the farm,
  // and the farm is free for the others.
  ripen(wheat->slot);
  rt::WeakRef<NPC> gone;
  {
    rt::Ref<NPC> leaving = hand(20);
    tf(leaving)->hoe = 0;
    EXPECT_FALSE(step<TendFarm>(leaving));
    ASSERT_EQ(claimant(barn), leaving.get());
    gone = leaving;
    field->removeObject(leaving);
    // Gone from the farm's area, its claim keeps nobody away.
    EXPECT_TRUE(tf(other)->acceptFarmNoAssign(rt::Dynamic(barn)));
  }
  rt::collectCycles();
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(barn->get_toHarvest().isNull());
  EXPECT_TRUE(tf(other)->acceptFarmNoAssign(rt::Dynamic(barn)));
}

TEST_F(TendFarmTest, ADeadFarmhandComesBackToItsOwnClaim) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  ripen(wheat->slot);
  // It sleeps (and comes back) at the bed on column 100.
  auto bed = objects_test::structureInfo("<structure id='bed' width='16' height='16'/>")->create(1600, 0);
  field->addStructure(bed, nullptr);
  rt::Ref<NPC> n = hand(10, "idle='tendFarm' farm='barn' sleepStructure='bed'");
  rt::Ref<TendFarm> j = tf(n);
  j->hoe = 0;
  EXPECT_FALSE(step<TendFarm>(n));
  ASSERT_EQ(claimant(barn), n.get());
  j->_death(sprite(n));
  EXPECT_EQ(tileOf(n), std::make_pair(100, 0));
  sprite(n)->tracks = nullptr;  // skip the respawn wait
  sprite(n)->set_alpha(1);
  // Far from its old path, it plans anew: its own claim does not keep it out.
  EXPECT_FALSE(step<TendFarm>(n));
  EXPECT_EQ(claimant(barn), n.get());
  EXPECT_EQ(goalOf(j), std::make_pair(63, 0));
}

TEST_F(TendFarmTest, NightfallReleasesTheClaim) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  ripen(wheat->slot);
  rt::Ref<NPC> n = hand(10);
  tf(n)->hoe = 0;
  step<TendFarm>(n);
  ASSERT_EQ(claimant(barn), n.get());
  tf(n)->path = nullptr;  // the walk ended short of the farm
  app->game_time = 23;
  EXPECT_TRUE(step<TendFarm>(n));  // asleep where it stands
  EXPECT_TRUE(barn->get_toHarvest().isNull());
}

TEST_F(TendFarmTest, AGameThatOnlyShowsTheNpcAnimatesWithoutHarvesting) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  rt::Ref<Crop> wheat = plant("wheat", 0);
  ripen(wheat->slot);
  rt::Ref<NPC> n = hand(63);
  rt::Ref<TendFarm> j = tf(n);
  j->hoe = 0;
  barn->set_toHarvest(rt::Dynamic(n));
  EXPECT_TRUE(j->fakeFinishPath(sprite(n)));  // at the farm
  EXPECT_TRUE(barn->get_toHarvest().isNull());
  EXPECT_EQ(j->hoe, 5);
  EXPECT_TRUE(wheat->slot->canHarvest());
  EXPECT_EQ(stored("wheat"), 0);
  rt::Ref<NPC> m = hand(3);
  EXPECT_FALSE(tf(m)->fakeFinishPath(sprite(m)));  // at the crop
  EXPECT_EQ(sprite(m)->animation, m->getAnim(rt::String("hoe")));
}

TEST_F(TendFarmTest, AwayHarvestsRunOnATimerWithoutPathsOrClaims) {
  struct Row {
    const char* attrs;
    const char* session;  // "", "host" or "join"
    bool playerInDisabledArea;
    int harvests;
  } rows[] = {
      {"idle='tendFarm' farm='barn'", "", false, 1},
      {"idle='tendFarm' farm='barn'", "host", false, 1},
      {"idle='tendFarm' farm='barn'", "join", false, 0},
      {"idle='tendFarm' farm='barn' speed='0'", "", false, 0},
      {"idle='tendFarm' farm='barn' disableAway='field'", "", true, 0},
      {"idle='tendFarm' farm='barn' disableAway='field'", "", false, 1},
  };
  int k = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.attrs) + " " + row.session);
    npctest::FakeSessionScope session;
    if (std::string(row.session) == "host") session->host("ann", rt::Dynamic(app->player));
    if (std::string(row.session) == "join") session->join("ann", rt::Dynamic(app->player));
    me->area = row.playerInDisabledArea ? rt::Ref<rt::Object>(field) : nullptr;
    rt::Ref<Farm> barn = placeFarm("", 1000 + 200 * k++);
    rt::Ref<Crop> wheat = plant("wheat", 0);
    ripen(wheat->slot);
    rt::Ref<NPC> other = hand(1);
    barn->set_toHarvest(rt::Dynamic(other));  // claimed by someone else: no matter
    rt::Ref<NPC> n = hand(10, row.attrs);
    rt::Ref<TendFarm> j = tf(n);
    const int32_t before = stored("wheat");
    j->handleAway(n, 3200);  // not yet more than the interval
    EXPECT_EQ(stored("wheat"), before);
    j->handleAway(n, 1);
    EXPECT_EQ(stored("wheat") > before ? 1 : 0, row.harvests);
    if (row.playerInDisabledArea) { EXPECT_EQ(j->frames, 0); }  // not even counted
    field->removeStructure(barn);
    field->removeStructure(wheat);
  }
  me->area = nullptr;
}

TEST_F(TendFarmTest, AnAreaThatGoesLeavesNoJobAlive) {
  rt::WeakRef<TendFarm> last;
  testsupport::expectNoLiveGrowth(
      [&] {
        areatest::AreaFixture::defineArea(R"(<area id="meadow"/>)");
        auto meadow = rt::make<mining::world::Area>(rt::String("meadow"));
        meadow->init();
        auto barn = rt::cast<Farm>(objects_test::structureInfo(
                                       "<structure id='barn' type='farm' width='32' height='48'/>")
                                       ->create(1000, 0));
        meadow->addStructure(barn, nullptr);
        rt::Ref<Crop> wheat = crop("wheat", 0);
        meadow->addStructure(wheat, nullptr);
        ripen(wheat->slot);
        rt::Ref<NPC> n = npcAt(npcInfo("idle='tendFarm' farm='barn'"), meadow, 10, 0);
        tf(n)->hoe = 0;
        step<TendFarm>(n);
        last = tf(n);
        meadow->destroy();
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
  EXPECT_TRUE(last.expired());
}

}  // namespace
