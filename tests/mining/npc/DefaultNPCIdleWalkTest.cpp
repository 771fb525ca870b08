// Walking and digging along a path: one step of `moveTo` (walk, dig,
// refusal, the event for the other games), the forced one-tile move, facing
// water, and a whole path walked frame by frame to its end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lerp/Tracks.hpp"
#include "mining/npc/support/JobFixture.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "tiles/Tile.hpp"

namespace job_test {

// A job that counts the ends of its paths and walks nowhere of its own.
class PathProbe : public DefaultNPCIdle {
 public:
  RT_CLASS(PathProbe)
  PathProbe(const rt::Ref<NPC>& n, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(n, xml) {}
  explicit PathProbe(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // The base decides when a path has ended; the probe only counts it, and its own idle step starts
  // nothing that could move the NPC.
  int finishes = 0;
  bool _playIdle(const rt::Ref<NPCRenderer>&) override { return true; }
  bool finishPath(const rt::Ref<NPCRenderer>&) override {
    ++finishes;
    return true;
  }
};

}  // namespace job_test

RT_REGISTER(job_test::PathProbe, "com.tamsinvoll.mining.npc.PathProbe", mining::npc::DefaultNPCIdle)
void job_test::PathProbe::__reflect(rt::ClassBuilder<PathProbe>& b) { DefaultNPCIdle::reflectJob(b); }

namespace job_test {
namespace {

using orvex::common::Node;

class WalkTest : public JobFixture {
 protected:
  // A probe NPC at tile (x, y) of the area, with its sprite.
  rt::Ref<PathProbe> probeAt(const rt::Ref<Area>& area, int32_t x, int32_t y, const std::string& attrs = "") {
    npc = place(define("idle='pathProbe' " + attrs), area, x, y);
    if (!npc) return nullptr;
    r = sprite(npc);
    return rt::as<PathProbe>(npc->idle);
  }
  // A walk exists as a keyframe track on the sprite, filed under the class of the keyframe. Each
  // pointer is tested in turn, because a sprite that has not moved may have no tracks at all.
  bool walking() const {
    static const rt::String key = lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass());
    return r->tracks && r->tracks->tracks && r->tracks->tracks->get(key);
  }
  // An event of another type or without a point gives -999, -999, a cell on none of these maps, so
  // the comparison fails with readable numbers instead of a null access.
  static std::pair<int, int> cellOf(const rt::Ref<rt::Event>& e) {
    auto o = rt::as<orvexfl::events::ObjectEvent>(e);
    rt::Ref<Node> p = o ? o->data.as<Node>() : nullptr;
    return p ? std::make_pair(p->x, p->y) : std::make_pair(-999, -999);
  }
  rt::Ref<NPC> npc;
  rt::Ref<NPCRenderer> r;
};

// 'd' is dirt, 's' bedrock.
AsciiArea digRow() {
  // The dirt is at (2, 1) and the bedrock at (8, 1), with open cells 3 to 7 between them.
  AsciiArea a{{"############", "# d     s  #", "############"}};
  a.with('d', ascii_area::Cell{"dirt", "stone"}).with('s', ascii_area::Cell{"bedrock", "stone"});
  return a;
}

TEST_F(WalkTest, AStepOntoAnOpenCellWalksThereAndTellsTheOtherGames) {
  rt::Ref<Area> area = digRow().build();
  rt::Ref<PathProbe> job = probeAt(area, 4, 1);
  ASSERT_TRUE(job);
  Recorder moves(npc, {"move_to"});
  auto to = rt::make<Node>(5, 1);
  EXPECT_FALSE(job->moveTo(r, to, true));
  EXPECT_EQ(job->path.get(), to.get());
  EXPECT_TRUE(walking());
  // The direction is read against the vertical scale, so the check holds whatever size the sprite
  // is drawn at. Opposite signs mean right, equal signs left.
  EXPECT_EQ(r->get_scaleX(), -r->get_scaleY()) << "facing right, the way it walks";
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(rt::as<orvexfl::events::ObjectEvent>(moves.events[0])->data.as<Node>().get(), to.get());
  // As the network replays it: no event of its own.
  EXPECT_FALSE(job->moveTo(r, rt::make<Node>(3, 1), false));
  EXPECT_EQ(moves.size(), 1u);
}

// Digging differs from walking in what is stored: the target goes into mine, while path keeps the
// point the NPC stands on.
TEST_F(WalkTest, AStepOntoADiggableTileDigsItFacingIt) {
  rt::Ref<Area> area = digRow().build();
  rt::Ref<PathProbe> job = probeAt(area, 3, 1, "mine='200'");
  ASSERT_TRUE(job);
  auto before = rt::make<Node>(3, 1);
  job->path = before;
  // The sprite starts turned to the right, so facing the dirt on its left takes a real turn.
  r->set_scaleX(-1);
  auto dirt = rt::make<Node>(2, 1);
  EXPECT_FALSE(job->moveTo(r, dirt, true));
  EXPECT_EQ(job->mine.get(), dirt.get());
  EXPECT_EQ(job->path.get(), before.get()) << "the path stays on the point the NPC digs from";
  EXPECT_EQ(r->get_scaleX(), r->get_scaleY()) << "facing left, at the tile";
  EXPECT_EQ(r->animation, npc->getAnim(rt::String("mine")));
  EXPECT_FALSE(walking());
}

TEST_F(WalkTest, AStepItMayNotTakeDropsThePath) {
  rt::Ref<Area> area = digRow().build();
  // Dirt whose dig cost (1 in the core data) equals its power, bedrock, a
  // wall of dirt, and a cell without ground.
  ASSERT_EQ(Area::getMineCost(tiles::Tile::get(rt::String("dirt")), true), 1);
  // Power 1 against a cost of 1 is refused, so the power has to be greater than the cost; an equal
  // value is not enough.
  rt::Ref<PathProbe> job = probeAt(area, 7, 1, "mine='1'");
  ASSERT_TRUE(job);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 1}, {8, 1}, {0, 1}, {7, 0}}) {
    // The path is set anew in each round, because the refusal before it has dropped it.
    job->path = rt::make<Node>(7, 1);
    EXPECT_TRUE(job->moveTo(r, rt::make<Node>(x, y), true)) << x << ", " << y;
    EXPECT_FALSE(job->path) << x << ", " << y;
    EXPECT_FALSE(job->mine);
  }
  EXPECT_FALSE(walking());
}

// Plain subtraction gives 0 - 9 = -9, which points left. On a ring of 10 columns the short way is
// +1, so the NPC must turn right although the target's number is smaller.
TEST_F(WalkTest, ADigAcrossTheSeamFacesTheShortWay) {
  AsciiArea map{{"##########", "d        .", "##########"}};
  map.with('d', ascii_area::Cell{"dirt", "stone"});
  rt::Ref<Area> area = map.looping(10).build();
  rt::Ref<PathProbe> job = probeAt(area, 9, 1, "mine='200'");
  ASSERT_TRUE(job);
  r->set_scaleX(1);
  EXPECT_FALSE(job->moveTo(r, rt::make<Node>(0, 1), true));
  EXPECT_EQ(r->get_scaleX(), -r->get_scaleY()) << "column 0 is one to the right of column 9";
}

TEST_F(WalkTest, AForcedMoveIsReplicatedAndNeedsNoPath) {
  rt::Ref<Area> area = digRow().build();
  rt::Ref<PathProbe> job = probeAt(area, 4, 1);
  ASSERT_TRUE(job);
  bool flagged = false;
  Recorder moves(npc, {"force_move_to"});
  // The flag is sampled while the event is being sent, since it is off again by the time setTile
  // returns.
  rt::Subscription probe(npc, rt::Atom("force_move_to"),
                         rt::fn([&flagged](rt::Ref<rt::Event>) { flagged = orvexfl::TouchAdapter::__is_action_key; }));
  job->setTile(r, 5, 1);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(cellOf(moves.events[0]), std::make_pair(5, 1));
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(job->path);
  EXPECT_TRUE(walking());
}

// The wall in column 4 fills rows 2 and 3, so the way from (2, 3) to (6, 3) goes up column 3, over
// the wall at (4, 1) and down column 5.
TEST_F(WalkTest, APathIsWalkedPointByPointToItsEnd) {
  AsciiArea map{{"#########", "#  .    #", "#  .#.  #", "#  .#.  #", "#########"}};
  rt::Ref<Area> area = map.build();
  rt::Ref<PathProbe> job = probeAt(area, 2, 3);
  ASSERT_TRUE(job);
  ASSERT_TRUE(job->pathfind(6, 3));
  Recorder moves(npc, {"move_to"});
  // The only idle step the test asks for. Every later one has to follow from the sprite reaching a
  // point, so a broken chain shows as a missing arrival.
  EXPECT_FALSE(job->handleIdle(r));
  for (int frame = 0; frame < 2000 && job->finishes == 0; ++frame) r->advanceFrame(1);
  EXPECT_EQ(job->finishes, 1);
  std::vector<std::pair<int, int>> cells;
  for (const auto& e : moves.events) cells.push_back(cellOf(e));
  // One event for each point entered, without the starting cell: eight moves in walking order.
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 3}, {3, 2}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {6, 3}}));
  // Positions are counted in units of 16 to a tile, so column 6 is 96 and row 3 is 48.
  EXPECT_EQ(npc->xPos, 6 * 16);
  EXPECT_EQ(npc->yTile, 3 * 16);
  EXPECT_FALSE(job->path);
}

struct FaceCase {
  const char* name;
  std::vector<std::string> rows;
  bool faces;
  int scale;  // the horizontal scale it takes: -1 right, 1 left
};
// Cases print as their names.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class FaceWaterTable : public WalkTest, public ::testing::WithParamInterface<FaceCase> {};

// The NPC stands at (2, 1), so water at (3, 2) is below to the right and at (1, 2) below to the
// left. With water on both sides the right one wins.
TEST_P(FaceWaterTable, TurnsToWaterBesideIt) {
  const FaceCase& c = GetParam();
  rt::Ref<Area> area = AsciiArea{c.rows}.build();
  rt::Ref<PathProbe> job = probeAt(area, 2, 1);
  ASSERT_TRUE(job);
  // The sprite starts facing away from the expected side, so an NPC that never turned would fail
  // the check.
  r->set_scaleX(c.scale == 1 ? -1 : 1);
  EXPECT_EQ(job->faceWater(r), c.faces);
  if (c.faces) { EXPECT_EQ(r->get_scaleX(), c.scale); }
}

// The last argument names each test after its case, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, FaceWaterTable,
                         ::testing::Values(FaceCase{"water_below_right", {"#####", "#   #", "###w#"}, true, -1},
                                           FaceCase{"water_below_left", {"#####", "#   #", "#w###"}, true, 1},
                                           FaceCase{"both_sides_right_first", {"#####", "#   #", "#w#w#"}, true, -1},
                                           FaceCase{"no_water", {"#####", "#   #", "#####"}, false, 1}),
                         [](const ::testing::TestParamInfo<FaceCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace job_test
