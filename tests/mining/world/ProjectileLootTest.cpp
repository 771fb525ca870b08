// Loot drops: where placed loot stands (start column, edge start, one pixel
// apart, held back by walls, refused inside a wall), entries without object
// definition, stacks above the most one placed item holds, and spawnLoot's
// crediting of players, loot handlers and the kill question it asks.

#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

using ascii_area::AsciiArea;
using mining::world::Projectile;
using areatest::AreaFixture;

namespace {

// A victim with scripted loot that records what it was asked and who was
// credited with its defeat.
class Victim : public objects_test::Thing {
 public:
  RT_CLASS(Victim)
  rt::Dynamic loot;
  std::vector<std::string> asked;
  std::vector<rt::Object*> credited;
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool kill) override {
    asked.push_back((element ? "element" : "none") + std::string(kill ? " kill" : " plain"));
    return loot;
  }
  void defeatedBy(const rt::Dynamic& by) override { credited.push_back(by.as<rt::Object>().get()); }
};

class ProjectileLootTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    for (const char* id : {"coal", "gem", "bone"}) {
      items.push_back(rt::make<mining::item::ItemInfo>(
          rt::make<orvexfl::XmlPath>(areatest::xml(std::string("<item id='") + id + "'/>"), rt::String("data/"))));
      objects_test::thingInfo(std::string("<object id='") + id + "' layer='2' health='99'/>");
    }
    // An item that no object stands for.
    items.push_back(rt::make<mining::item::ItemInfo>(
        rt::make<orvexfl::XmlPath>(areatest::xml("<item id='ghost'/>"), rt::String("data/"))));
  }
  // A loot iterator of (item index, count) entries.
  rt::Dynamic loot(std::initializer_list<std::pair<int, int>> entries) {
    auto list = rt::make<rt::DynArray>();
    for (auto [i, n] : entries) list->push(rt::Dynamic(rt::make<mining::item::ItemCt>(items[i], n)));
    return rt::Dynamic(list->iterator());
  }
  // Every object placed, as "id@x,y:health", in the layer's order.
  static std::vector<std::string> placed(const rt::Ref<mining::world::Area>& area) {
    std::vector<std::string> out;
    for (const auto& o : area->objects->objectList->items()) {
      auto obj = rt::as<mining::world::Object>(o);
      if (!obj || !obj->info) continue;
      out.push_back(obj->info->id.std() + "@" + std::to_string(obj->xPos) + "," + std::to_string(obj->yTile) + ":" +
                    std::to_string(obj->health));
    }
    return out;
  }
  std::vector<rt::Ref<mining::item::ItemInfo>> items;
};

TEST_F(ProjectileLootTest, LootStandsSideBySideUntilAWallHoldsItBack) {
  // Row 4 of each picture: columns 0 to 9; '#' a front tile.
  struct Case {
    const char* what;
    const char* row;
    int x;
    bool nearEdge;
    std::vector<std::string> objects;
  } cases[] = {
      {"from the cell's middle", "          ", 100, false, {"coal@89,64:1", "gem@90,64:2", "bone@91,64:3"}},
      {"near the edge", "          ", 100, true, {"coal@96,64:1", "gem@97,64:2", "bone@98,64:3"}},
      {"rounded to the cell", "          ", 103, false, {"coal@89,64:1", "gem@90,64:2", "bone@91,64:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto area = AsciiArea{{"          ", "          ", "          ", "          ", c.row}}.at(0, 0).build();
    EXPECT_TRUE(Projectile::placeLoot(area, loot({{0, 1}, {1, 2}, {2, 3}}), c.x, 64, c.nearEdge));
    EXPECT_EQ(placed(area), c.objects);
  }
}

TEST_F(ProjectileLootTest, TheRowStopsAtAWallAndEveryFurtherObjectStaysThere) {
  auto ten = [&] {
    return loot({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}});
  };
  // Column 6 covers the pixels 88 to 103; from px 103 the next pixel is in
  // column 7, the wall.
  auto area = AsciiArea{{"       #  "}}.at(0, 4).build();
  EXPECT_TRUE(Projectile::placeLoot(area, ten(), 96, 64, true));
  std::vector<std::string> expected;
  for (int x = 96; x <= 103; ++x) expected.push_back("coal@" + std::to_string(x) + ",64:1");
  expected.push_back("coal@103,64:1");
  expected.push_back("gem@103,64:1");
  EXPECT_EQ(placed(area), expected);

  // A front tile in the start cell refuses the drop.
  auto tight = AsciiArea{{"      #   "}}.at(0, 4).build();
  EXPECT_FALSE(Projectile::placeLoot(tight, loot({{0, 1}}), 100, 64, false));
  EXPECT_TRUE(placed(tight).empty());

  // A missing chunk beyond counts as open, and is not made.
  auto edge = AsciiArea{{"                "}}.at(0, 4).build();
  ASSERT_FALSE(edge->floor->hasChunk(1, 0));
  EXPECT_TRUE(Projectile::placeLoot(edge, ten(), 240, 64, true));
  const std::vector<std::string> got = placed(edge);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[0], "coal@240,64:1");
  EXPECT_EQ(got[8], "coal@248,64:1");
  EXPECT_EQ(got[9], "gem@249,64:1");
  EXPECT_FALSE(edge->floor->hasChunk(1, 0));
}

TEST_F(ProjectileLootTest, TheStartCellsChunkIsMadeWhenMissing) {
  auto area = AsciiArea{{"?"}}.at(0, 0).build();
  ASSERT_FALSE(area->floor->hasChunk(2, 1));
  EXPECT_TRUE(Projectile::placeLoot(area, loot({{0, 4}}), 40 * 16, 20 * 16, false));
  EXPECT_TRUE(area->floor->hasChunk(2, 1));
  EXPECT_EQ(placed(area), std::vector<std::string>{"coal@633,320:4"});
}

TEST_F(ProjectileLootTest, EntriesWithoutObjectAreSkippedAndBigCountsSplit) {
  auto area = AsciiArea{{"                "}}.at(0, 4).build();
  EXPECT_TRUE(Projectile::placeLoot(area, loot({{3, 5}, {0, 250}, {1, 0}, {2, 99}}), 100, 64, false));
  EXPECT_EQ(placed(area), (std::vector<std::string>{"coal@89,64:99", "coal@90,64:99", "coal@91,64:52",
                                                    "bone@92,64:99"}));
  EXPECT_TRUE(AreaFixture::logged("No Object found: ghost"));
}

TEST_F(ProjectileLootTest, SpawnLootCreditsPlayersAndHandsTheLootOnOrDropsIt) {
  auto area = AsciiArea{{"                "}}.at(0, 4).build();
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  auto player = objects_test::thing(nullptr, 0, 0);
  player->player = true;
  auto beast = objects_test::thing(nullptr, 0, 0);

  // Dropped at the centre of the victim's box, on its base row.
  auto victim = rt::make<Victim>();
  victim->xPos = 93;
  victim->yTile = 64;
  victim->_width = 20;
  victim->loot = loot({{0, 2}});
  Projectile::spawnLoot(area, victim, rt::Dynamic(player), fire);
  EXPECT_EQ(victim->asked, std::vector<std::string>{"element kill"});
  EXPECT_EQ(victim->credited, std::vector<rt::Object*>{player.get()});
  EXPECT_EQ(placed(area), std::vector<std::string>{"coal@89,64:2"});  // centre 103 -> cell 6

  // A handler gets the iterator untouched; nothing is placed.
  auto handled = rt::make<Victim>();
  handled->loot = loot({{1, 1}});
  rt::Dynamic got;
  Projectile::spawnLoot(area, handled, rt::Dynamic(beast), nullptr, rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
                          got = rt::arg(a, 0);
                          return rt::Dynamic();
                        })));
  EXPECT_TRUE(handled->credited.empty());
  EXPECT_EQ(handled->asked, std::vector<std::string>{"none kill"});
  EXPECT_EQ(got.as<rt::Object>().get(), handled->loot.as<rt::Object>().get());
  EXPECT_TRUE(mining::Iteration::hasNext(got));
  EXPECT_EQ(placed(area).size(), 1u);

  // No loot: nothing more happens; a death inside a wall loses the loot.
  auto empty = rt::make<Victim>();
  Projectile::spawnLoot(area, empty, rt::Dynamic(), nullptr);
  EXPECT_EQ(empty->asked.size(), 1u);
  auto walled = AsciiArea{{"#"}}.at(6, 4).build();
  auto stuck = rt::make<Victim>();
  stuck->xPos = 93;
  stuck->yTile = 64;
  stuck->_width = 20;
  stuck->loot = loot({{0, 1}});
  Projectile::spawnLoot(walled, stuck, rt::Dynamic(), nullptr);
  EXPECT_TRUE(placed(walled).empty());
}

}  // namespace

RT_REGISTER(Victim, "tests.projectile.Victim", objects_test::Thing)
void Victim::__reflect(rt::ClassBuilder<Victim>&) {}
