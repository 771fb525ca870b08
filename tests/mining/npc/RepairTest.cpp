// The repairer's job: what its element names, the legs of a tour (nearest
// first, the "repair" animation and the items given on arrival, the next
// tour keeping the structure visited last), unreachable structures and paths
// that end elsewhere, the items' conditions and counts, a game that only
// shows the NPC, tours that visited nothing, structures that go, sleep, the
// base's away time, and nothing left alive once its area goes.

#include "mining/npc/Repair.hpp"

#include <string>
#include <vector>

#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/WorkJobFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

using mining::npc::NPC;
using mining::npc::Repair;
using mining::structure::Structure;

namespace {

const char* const kTours =
    "<idle class='repair'>"
    "<repair structure='tank'><addItem id='bolt' count='2'/><addItem id='nut'/></repair>"
    "<repair type='pipe'/>"
    "</idle>";

class RepairTest : public jobtest::WorkJobFixture {
 protected:
  void SetUp() override {
    WorkJobFixture::SetUp();
    ascii_area::AsciiArea{{std::string(120, ' '), std::string(120, '#')}}.paint(*field);
    bolt = addItem("bolt");
    nut = addItem("nut");
  }
  // A tank (named by id; it keeps what it is given) at column tx.
  rt::Ref<Structure> tank(int32_t tx) {
    return place("<structure id='tank' type='storehouse' width='16' height='16'/>", tx);
  }
  // A pump (named by its repair type only) at column tx.
  rt::Ref<Structure> pump(int32_t tx) {
    return place("<structure id='pump' type='storehouse' width='16' height='16' repairType='pipe'/>", tx);
  }
  rt::Ref<Structure> place(const std::string& def, int32_t tx) {
    rt::Ref<Structure> s = objects_test::structureInfo(def)->create(tx * 16, 0);
    field->addStructure(s, nullptr);
    return s;
  }
  rt::Ref<NPC> repairer(int32_t tx, const std::string& inner = kTours) {
    return npcAt(npcInfo("", inner), field, tx, 0);
  }
  static std::vector<Structure*> visited(const rt::Ref<Repair>& j) {
    std::vector<Structure*> out;
    rt::Ref<rt::DynArray> list = j->get_visited();
    for (int32_t i = 0; i < list->length(); ++i) out.push_back(list->get(i).as<Structure>().get());
    return out;
  }
  // One visit: the step that picks the structure and starts the walk, then
  // the arrival. Gives the structure walked to.
  Structure* visit(const rt::Ref<NPC>& n) {
    rt::Ref<Repair> j = job<Repair>(n);
    EXPECT_FALSE(step<Repair>(n));
    Structure* target = j->get_current().get();
    EXPECT_FALSE(arrive<Repair>(n));  // "repair" at the structure
    EXPECT_EQ(sprite(n)->animation, n->getAnim(rt::String("repair")));
    EXPECT_FALSE(j->get_current());
    return target;
  }

  rt::Ref<mining::item::ItemInfo> bolt, nut;
};

TEST_F(RepairTest, ItsElementNamesStructuresByIdAndByRepairType) {
  rt::Ref<Repair> j = job<Repair>(repairer(5));
  ASSERT_TRUE(j);
  ASSERT_TRUE(j->structures);
  EXPECT_TRUE(j->structures->exists(rt::String("tank")));
  EXPECT_TRUE(j->types->exists(rt::String("pipe")));
  EXPECT_TRUE(visited(j).empty());
  rt::Ref<Structure> a = tank(10), b = pump(20);
  rt::Ref<Structure> other = place("<structure id='shed' width='16' height='16' repairType='roof'/>", 30);
  EXPECT_TRUE(j->canVisit(rt::Dynamic(a)));
  EXPECT_TRUE(j->canVisit(rt::Dynamic(b)));
  EXPECT_FALSE(j->canVisit(rt::Dynamic(other)));
  // Without "repair" children (or without a job element) nothing qualifies.
  for (const char* inner : {"<idle class='repair'/>", ""}) {
    rt::Ref<NPC> n = npcAt(npcInfo(*inner ? "" : "idle='repair'", inner), field, 5, 0);
    rt::Ref<Repair> none = job<Repair>(n);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->structures);
    EXPECT_FALSE(none->types);
    EXPECT_FALSE(none->canVisit(rt::Dynamic(a)));
    EXPECT_TRUE(step<Repair>(n));
    EXPECT_FALSE(none->path);
  }
}

TEST_F(RepairTest, ToursVisitNearestFirstAndTheNextTourKeepsTheLastOne) {
  rt::Ref<Structure> a = tank(10), b = pump(30);
  rt::Ref<NPC> n = repairer(5);
  rt::Ref<Repair> j = job<Repair>(n);
  // The tank gets its items; the pump (by repair type) only the animation.
  EXPECT_EQ(visit(n), a.get());
  EXPECT_EQ(countIn(a->inventory, bolt), 2);
  EXPECT_EQ(countIn(a->inventory, nut), 1);
  EXPECT_EQ(visit(n), b.get());
  EXPECT_FALSE(b->inventory->hasItem());
  EXPECT_EQ(visited(j), (std::vector<Structure*>{a.get(), b.get()}));
  // Nothing left: a new tour that keeps the pump, so the tank comes next.
  EXPECT_TRUE(step<Repair>(n));
  EXPECT_EQ(visited(j), (std::vector<Structure*>{b.get()}));
  EXPECT_EQ(visit(n), a.get());
  EXPECT_EQ(countIn(a->inventory, bolt), 4);
  EXPECT_TRUE(step<Repair>(n));
  EXPECT_EQ(visited(j), (std::vector<Structure*>{a.get()}));
  EXPECT_EQ(visit(n), b.get());
}

TEST_F(RepairTest, ASingleStructureIsVisitedOnceAndThenKeptOutOfEveryTour) {
  rt::Ref<Structure> a = tank(10);
  rt::Ref<NPC> n = repairer(5);
  rt::Ref<Repair> j = job<Repair>(n);
  EXPECT_EQ(visit(n), a.get());
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(step<Repair>(n));
    EXPECT_EQ(visited(j), (std::vector<Structure*>{a.get()}));
    EXPECT_FALSE(j->path);
  }
  EXPECT_EQ(countIn(a->inventory, bolt), 2);
}

TEST_F(RepairTest, UnreachableStructuresAndPathsEndingElsewhereCountAsVisited) {
  rt::Ref<Structure> a = tank(10);
  rt::Ref<Structure> walled = tank(40);
  ascii_area::AsciiArea{{"###", "# #", "###"}}.at(39, -1).paint(*field);
  rt::Ref<NPC> n = repairer(5);
  rt::Ref<Repair> j = job<Repair>(n);
  EXPECT_EQ(visit(n), a.get());
  EXPECT_TRUE(step<Repair>(n));  // the walled tank: no path
  EXPECT_EQ(visited(j), (std::vector<Structure*>{a.get(), walled.get()}));
  EXPECT_FALSE(j->get_current());
  EXPECT_FALSE(walled->inventory->hasItem());

  // A walk that ends away from its target marks it visited and gives nothing.
  rt::Ref<Structure> b = tank(20);
  j->set_visited(nullptr);
  j->set_current(b);
  j->path = nullptr;
  j->finishPath(sprite(n));
  EXPECT_EQ(visited(j), (std::vector<Structure*>{b.get()}));
  EXPECT_FALSE(b->inventory->hasItem());
}

TEST_F(RepairTest, ItemsAreGivenByTheirConditionsAndCounts) {
  struct Row {
    const char* addItem;
    int32_t bolts;
  } rows[] = {
      {"<addItem id='bolt'/>", 1},
      {"<addItem id='bolt' count='3'/>", 3},
      {"<addItem id='bolt' count='many'/>", 0},
      {"<addItem id='bolt' count='-2'/>", 0},
      {"<addItem id='bolt' if='true'/>", 1},
      {"<addItem id='bolt' if='false'/>", 0},
      {"<addItem id='bolt' if='1'/>", 0},  // only the boolean true
      {"<addItem id='bolt' if='this == null'/>", 0},
      {"<addItem id='bolt' if='nothing.at(all'/>", 0},  // a failing script
      {"<addItem id='bolt' if='player != null'/>", 1},
      {"<addItem id='gear'/><addItem id='bolt'/>", 1},  // an unknown item is skipped
  };
  int k = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.addItem);
    rt::Ref<Structure> s = tank(10 + 3 * k++);
    rt::Ref<NPC> n = repairer(s->xPos / 16, std::string("<idle class='repair'><repair structure='tank'>") +
                                                row.addItem + "</repair></idle>");
    rt::Ref<Repair> j = job<Repair>(n);
    j->set_current(s);
    EXPECT_FALSE(j->finishPath(sprite(n)));
    EXPECT_EQ(countIn(s->inventory, bolt), row.bolts);
    EXPECT_EQ(visited(j), (std::vector<Structure*>{s.get()}));
    field->removeStructure(s);
    field->removeObject(n);
  }
}

TEST_F(RepairTest, ArrivingBesideTheUpperPartOfATallStructureRepairsIt) {
  // Six tiles tall: its lower part alone would be the bottom three rows.
  rt::Ref<Structure> tall = place("<structure id='tank' type='storehouse' width='16' height='96'/>", 10);
  rt::Ref<NPC> n = repairer(10);
  n->setPosition(10 * 16, -4 * 16);  // on a ledge level with its top
  n->_height = 16;
  rt::Ref<Repair> j = job<Repair>(n);
  j->set_current(tall);
  EXPECT_FALSE(j->finishPath(sprite(n)));
  EXPECT_EQ(sprite(n)->animation, n->getAnim(rt::String("repair")));
  EXPECT_EQ(countIn(tall->inventory, bolt), 2);
}

TEST_F(RepairTest, AGameThatOnlyShowsTheNpcGoesByWhatItStandsOn) {
  rt::Ref<Structure> a = tank(10);
  rt::Ref<NPC> n = repairer(10);
  rt::Ref<Repair> j = job<Repair>(n);
  j->set_current(nullptr);
  EXPECT_TRUE(j->hasRepairStructure());
  EXPECT_FALSE(j->fakeFinishPath(sprite(n)));
  EXPECT_EQ(sprite(n)->animation, n->getAnim(rt::String("repair")));
  EXPECT_FALSE(a->inventory->hasItem());
  rt::Ref<NPC> m = repairer(20);
  job<Repair>(m)->set_current(a);  // not what it stands on
  EXPECT_FALSE(job<Repair>(m)->hasRepairStructure());
  EXPECT_TRUE(job<Repair>(m)->fakeFinishPath(sprite(m)));
}

TEST_F(RepairTest, ATourThatVisitedNothingKeepsNothingAndGoneStructuresDropOut) {
  rt::Ref<NPC> n = repairer(5);
  rt::Ref<Repair> j = job<Repair>(n);
  EXPECT_TRUE(step<Repair>(n));  // nothing to visit, nothing visited
  EXPECT_TRUE(visited(j).empty());

  rt::Ref<Structure> a = tank(10);
  EXPECT_EQ(visit(n), a.get());
  rt::WeakRef<Structure> gone = a;
  field->removeStructure(a);
  a = nullptr;
  rt::collectCycles();
  ASSERT_TRUE(gone.expired());
  EXPECT_TRUE(visited(j).empty());
  EXPECT_TRUE(step<Repair>(n));
  EXPECT_TRUE(visited(j).empty());
}

TEST_F(RepairTest, ItSleepsAtNightAndWorksNoAwayTimeOfItsOwn) {
  rt::Ref<Structure> a = tank(10);
  rt::Ref<NPC> n = repairer(5);
  app->game_time = 22;
  EXPECT_TRUE(step<Repair>(n));
  EXPECT_FALSE(job<Repair>(n)->path);
  EXPECT_TRUE(visited(job<Repair>(n)).empty());
  app->game_time = 12;
  for (const char* session : {"", "join"}) {
    npctest::FakeSessionScope s;
    if (std::string(session) == "join") s->join("ann", rt::Dynamic(app->player));
    job<Repair>(n)->handleAway(n, 100000);
    EXPECT_FALSE(a->inventory->hasItem());
    EXPECT_TRUE(visited(job<Repair>(n)).empty());
  }
}

TEST_F(RepairTest, AnAreaThatGoesLeavesNoJobAlive) {
  rt::WeakRef<Repair> last;
  testsupport::expectNoLiveGrowth(
      [&] {
        areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
        auto yard = rt::make<mining::world::Area>(rt::String("yard"));
        yard->init();
        rt::Ref<Structure> s =
            objects_test::structureInfo("<structure id='tank' type='storehouse' width='16' height='16'/>")
                ->create(160, 0);
        yard->addStructure(s, nullptr);
        rt::Ref<NPC> n = npcAt(npcInfo("", kTours), yard, 5, 0);
        step<Repair>(n);
        last = job<Repair>(n);
        yard->destroy();
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
  EXPECT_TRUE(last.expired());
}

}  // namespace
