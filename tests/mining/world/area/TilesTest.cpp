// The tile setter of an area (events, seam copies, the cable check), the
// autotile rules, the dig and ore registries and the tile queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/TileEvent.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "mining/world/support/WaterGrid.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

using mining::world::Area;

namespace {

std::vector<std::string>* traced = nullptr;
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }
rt::Ref<orvexfl::IXml> def(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(xml(text), rt::String("data/"));
}

class AreaTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    traced = &lines;
    old = rt::Trace::setFunction(&captureTrace);
    for (const char* id : {"dirt", "stone", "grass", "empty", "cable", "wire", "rail", "copper"})
      tiles::Tile::setTile(rt::String(id), rt::String(""), xml(std::string("<tile id='") + id + "'/>"));
    // Cables: an item that is powered, an ore that is powered, an item that is not.
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(xml("<item id='cable' powered='true'/>"), rt::String()));
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(xml("<item id='rail' powered='TRUE'/>"), rt::String()));
    Area::setOre(def("<ore id='wire' powered='true'/>"));
    Area::setOre(def("<ore id='copper'/>"));
  }
  void TearDown() override {
    rt::Trace::setFunction(old);
    traced = nullptr;
    rt::ClassInfo::resetAllStatics();
  }
  rt::Ref<Area> area(int32_t loop = -1) {
    auto a = rt::make<Area>(rt::String(), loop);
    for (const char* id : {"dirt", "stone", "grass", "empty", "cable", "wire", "rail", "copper"})
      a->addTileIndex(rt::String(id));
    return a;
  }
  int32_t idx(const rt::Ref<Area>& a, const char* id) { return a->addTileIndex(rt::String(id)); }
  // Records "set_tile x,y,layer,tile" and "update_cables" in order.
  void record(const rt::Ref<Area>& a) {
    a->addEventListener(rt::Atom(Area::SET_TILE), rt::fn([this](rt::Ref<rt::Event> ev) {
                          auto e = rt::as<mining::world::TileEvent>(ev);
                          events.push_back("set_tile " + std::to_string(e->x) + "," + std::to_string(e->y) + "," +
                                           std::to_string(e->layer) + "," + std::to_string(e->tile));
                        }));
    a->addEventListener(rt::Atom(Area::UPDATE_CABLES), rt::fn([this](rt::Ref<rt::Event>) {
                          events.push_back("update_cables");
                        }));
  }
  std::vector<std::string> lines;
  std::vector<std::string> events;
  rt::TraceFn old;
};

TEST_F(AreaTilesTest, AChangedCellIsAnnouncedOnceAndAnUnchangedOneNot) {
  auto a = area();
  record(a);
  EXPECT_TRUE(a->setTile(-3, -20, Area::BASE_LAYER, idx(a, "dirt")));
  EXPECT_FALSE(a->setTile(-3, -20, Area::BASE_LAYER, idx(a, "dirt")));
  EXPECT_TRUE(a->setTile(-3, -20, -1, 0x01020304));
  EXPECT_EQ(events, (std::vector<std::string>{"set_tile -3,-20,0,0", "set_tile -3,-20,-1,16909060"}));
  EXPECT_EQ(a->cellAt(-3, -20), 0x01020304);
}

// The area's "set_tile" event is used again only when no listener kept it:
// a kept event keeps what it announced, however many writes follow, and a
// listener that changes the event's type or writes a tile meanwhile leaves
// the next write announced as it should be.
TEST_F(AreaTilesTest, AKeptTileEventKeepsWhatItAnnounced) {
  auto a = area();
  std::vector<rt::Ref<mining::world::TileEvent>> kept;
  int32_t heard = 0;
  a->addEventListener(rt::Atom(Area::SET_TILE), rt::fn([&](rt::Ref<rt::Event> ev) {
                        auto e = rt::as<mining::world::TileEvent>(ev);
                        ASSERT_TRUE(e);
                        EXPECT_EQ(e->area, a);
                        EXPECT_EQ(e->target, rt::Ref<rt::Object>(a));
                        ++heard;
                        if (e->x == 2) kept.push_back(e);
                        if (e->x == 3) {
                          e->type = rt::Atom("changed_by_a_listener");
                          a->setTile(9, 0, Area::BASE_LAYER, idx(a, "stone"));  // a write inside the dispatch
                        }
                      }));
  for (int32_t x = 0; x < 6; ++x) a->setTile(x, 0, Area::BASE_LAYER, idx(a, x % 2 ? "dirt" : "stone"));
  EXPECT_EQ(heard, 7);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->x, 2);
  EXPECT_EQ(kept[0]->tile, idx(a, "stone"));
  EXPECT_EQ(kept[0]->area, a);
}

TEST_F(AreaTilesTest, SeamCopiesFollowTheLoopWidth) {
  struct Case {
    int32_t loop, x, copy;  // copy: the column that also changes, or none (INT32_MIN)
  };
  constexpr int32_t none = INT32_MIN;
  const Case cases[] = {{100, 24, 124}, {100, 25, none}, {100, 76, -24}, {100, -3, 97}, {100, 3, 103},
                        {100, 90, -10}, {100, 50, none}, {-1, 3, none},   {0, 3, none},
                        // a small loop: the right-hand copy comes first, so columns
                        // up to 24 never reach the left seam
                        {30, 20, 50},   {30, 27, -3}};
  for (const Case& c : cases) {
    auto a = area(c.loop);
    record(a);
    a->setTile(c.x, -5, Area::BASE_LAYER, idx(a, "stone"));
    int32_t cells = 0;
    for (int32_t x = -60; x < 200; ++x)
      if (a->getTileId(x, -5, Area::BASE_LAYER) != -1) ++cells;
    EXPECT_EQ(events.size(), 1u) << c.loop << " " << c.x;  // copies announce nothing
    if (c.copy == none) {
      EXPECT_EQ(cells, 1) << c.loop << " " << c.x;
    } else {
      EXPECT_EQ(cells, 2) << c.loop << " " << c.x;
      EXPECT_EQ(a->getTileId(c.copy, -5, Area::BASE_LAYER), idx(a, "stone")) << c.loop << " " << c.x;
    }
    events.clear();
  }
}

TEST_F(AreaTilesTest, AnUnchangedWriteStillRefreshesItsSeamCopy) {
  auto a = area(100);
  a->setTile(2, -1, Area::BASE_LAYER, idx(a, "dirt"));
  // Something wrote the copy column behind the setter's back.
  a->tiles::TileMap::setTile(102, -1, Area::BASE_LAYER, idx(a, "stone"));
  record(a);
  EXPECT_FALSE(a->setTile(2, -1, Area::BASE_LAYER, idx(a, "dirt")));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a->getTileId(102, -1, Area::BASE_LAYER), idx(a, "dirt"));
}

TEST_F(AreaTilesTest, CableChangesOnTheOreLayerAreAnnouncedLast) {
  struct Case {
    const char* before;  // null: nothing on the ore layer
    const char* after;
    bool cables;
  };
  const Case cases[] = {
      {nullptr, "cable", true},  // a powered item
      {nullptr, "wire", true},   // a powered ore
      {"cable", "wire", false},  // powered to powered
      {"wire", nullptr, true},   // a cable taken away
      {nullptr, "rail", false},  // "TRUE" is not "true"
      {nullptr, "copper", false},
  };
  for (const Case& c : cases) {
    auto a = area();
    if (c.before) a->setTile(-1, -1, Area::ORE_LAYER, idx(a, c.before));
    record(a);
    a->setTile(-1, -1, Area::ORE_LAYER, c.after ? idx(a, c.after) : -1);
    std::vector<std::string> want{"set_tile -1,-1,1," + std::to_string(c.after ? idx(a, c.after) : -1)};
    if (c.cables) want.push_back("update_cables");
    EXPECT_EQ(events, want) << (c.before ? c.before : "none") << " -> " << (c.after ? c.after : "none");
    events.clear();
  }
  // Cable tiles on other layers send nothing.
  auto a = area();
  record(a);
  a->setTile(0, 0, Area::BASE_LAYER, idx(a, "cable"));
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(AreaTilesTest, TheCableCheckSeesDefinitionsChangedSinceTheLastWrite) {
  auto a = area();
  record(a);
  const int32_t copper = idx(a, "copper"), cable = idx(a, "cable");
  // Toggles the ore cell between copper and nothing; whether that announced a cable.
  const auto toggles = [&]() {
    events.clear();
    a->setTile(-1, -1, Area::ORE_LAYER, copper);
    a->setTile(-1, -1, Area::ORE_LAYER, -1);
    return std::count(events.begin(), events.end(), "update_cables") == 2;
  };
  EXPECT_FALSE(toggles());
  // A mod makes copper a powered ore, then a powered item; a reset forgets both.
  Area::setOre(def("<ore id='copper' powered='true'/>"));
  EXPECT_TRUE(toggles());
  Area::setOre(def("<ore id='copper'/>"));
  EXPECT_FALSE(toggles());
  mining::item::ItemInfo::loadItem(def("<item id='copper' powered='true'/>"));
  EXPECT_TRUE(toggles());
  mining::item::ItemInfo::reset();
  EXPECT_FALSE(toggles());
  Area::setOre(def("<ore id='copper' powered='true'/>"));
  EXPECT_TRUE(toggles());
  Area::reset();
  EXPECT_FALSE(toggles());
  // The item reset took the cable item with it, until it is loaded again.
  events.clear();
  a->setTile(-1, -1, Area::ORE_LAYER, cable);
  EXPECT_EQ(std::count(events.begin(), events.end(), "update_cables"), 0);
  mining::item::ItemInfo::loadItem(def("<item id='cable' powered='true'/>"));
  a->setTile(-1, -1, Area::ORE_LAYER, -1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "update_cables"), 1);
}

TEST_F(AreaTilesTest, AutotileRefreshesNeighboursOnlyForOresAndWater) {
  auto a = area();
  EXPECT_TRUE(a->update_autotile(0, 0, Area::ORE_LAYER, 3));
  EXPECT_TRUE(a->update_autotile(0, 0, Area::FLAG_LAYER, Area::FLAG_WATER - 1));
  EXPECT_TRUE(a->update_autotile(0, 0, Area::FLAG_LAYER, (Area::FLAG_WATER | Area::FLAG_LIT) - 1));
  EXPECT_FALSE(a->update_autotile(0, 0, Area::FLAG_LAYER, Area::FLAG_BLOCK_NPC - 1));
  EXPECT_FALSE(a->update_autotile(0, 0, Area::BASE_LAYER, 3));
  EXPECT_FALSE(a->update_autotile(0, 0, Area::BACK_LAYER, 3));
}

TEST_F(AreaTilesTest, NeighbourRule) {
  Area::setDig(def("<dig id='grass' back='null'/>"));
  auto a = area();
  rt::Ref<tiles::Tile> dirt = tiles::Tile::get(rt::String("dirt"));
  auto data = rt::make<tiles::TileData>(nullptr, 0, 0, nullptr);
  data->neighbors = rt::make<rt::StringMap<bool>>();
  data->neighbors->set(rt::String("stone"), true);
  // An absent chunk and an empty cell join; the flag layer never does.
  EXPECT_TRUE(a->isNeighbor(dirt, data, -40, -40, Area::BASE_LAYER));
  EXPECT_TRUE(a->isNeighbor(dirt, data, -40, -40, Area::BACK_LAYER));
  EXPECT_FALSE(a->isNeighbor(dirt, data, -40, -40, Area::FLAG_LAYER));
  EXPECT_FALSE(a->isNeighbor(dirt, data, -40, -40, Area::ORE_LAYER));
  // The back tile decides first, then the front tile.
  a->setTile(-1, -1, Area::BACK_LAYER, idx(a, "stone"));
  a->setTile(-1, -1, Area::BASE_LAYER, idx(a, "copper"));
  EXPECT_TRUE(a->isNeighbor(dirt, data, -1, -1, Area::BASE_LAYER));
  a->setTile(-1, -1, Area::BACK_LAYER, idx(a, "copper"));
  EXPECT_FALSE(a->isNeighbor(dirt, data, -1, -1, Area::BASE_LAYER));
  a->setTile(-1, -1, Area::BASE_LAYER, idx(a, "dirt"));
  EXPECT_TRUE(a->isNeighbor(dirt, data, -1, -1, Area::BACK_LAYER));
  // A front tile whose dig definition has back="null" is ignored.
  a->setTile(-2, -1, Area::BASE_LAYER, idx(a, "grass"));
  EXPECT_TRUE(a->isNeighbor(dirt, data, -2, -1, Area::BASE_LAYER));
  a->setTile(-2, -1, Area::BACK_LAYER, idx(a, "copper"));
  EXPECT_FALSE(a->isNeighbor(dirt, data, -2, -1, Area::BASE_LAYER));
  // The ore layer asks the ore tile alone.
  a->setTile(-3, -1, Area::ORE_LAYER, idx(a, "stone"));
  EXPECT_TRUE(a->isNeighbor(dirt, data, -3, -1, Area::ORE_LAYER));
  EXPECT_FALSE(a->isNeighbor(dirt, nullptr, -3, -1, Area::ORE_LAYER));
}

TEST_F(AreaTilesTest, RegistriesOverwriteWithAMessage) {
  EXPECT_FALSE(Area::getDig(tiles::Tile::get(rt::String("dirt"))));
  EXPECT_FALSE(Area::_getDig(rt::String()));
  EXPECT_FALSE(Area::getDig(nullptr));
  Area::setDig(def("<dig id='dirt' cost='1'/>"));
  Area::setDig(def("<dig id='dirt' cost='2'/>"));
  EXPECT_EQ(Area::getDig(tiles::Tile::get(rt::String("dirt")))->get(rt::String("cost")), rt::String("2"));
  Area::setOre(def("<ore id='wire' powered='false'/>"));
  EXPECT_EQ(Area::getOre(rt::String("wire"))->get(rt::String("powered")), rt::String("false"));
  int dig = 0, ore = 0;
  for (const std::string& l : lines) {
    dig += l.find("Overwrite Dig: dirt") != std::string::npos;
    ore += l.find("Overwrite Ore: wire") != std::string::npos;
  }
  EXPECT_EQ(dig, 1);
  EXPECT_EQ(ore, 1);
  EXPECT_FALSE(Area::getOre(rt::String("none")));

  // A reset of the loaded entries forgets both tables and the spawners' cache.
  mining::enemy::EnemySpawnerHandler::map = rt::make<rt::DynStringMap>();
  Area::reset();
  EXPECT_FALSE(Area::dig_map);
  EXPECT_FALSE(Area::ore_map);
  EXPECT_FALSE(mining::enemy::EnemySpawnerHandler::map);
  EXPECT_FALSE(Area::getDig(tiles::Tile::get(rt::String("dirt"))));
}

TEST_F(AreaTilesTest, Queries) {
  Area::setDig(def("<dig id='grass' grass='true'/>"));
  Area::setDig(def("<dig id='stone' grass='yes'/>"));
  auto a = area();
  // Nothing anywhere.
  EXPECT_EQ(a->getBaseTile(-7, -7), -1);
  EXPECT_TRUE(a->emptyTile(-7, -7));
  EXPECT_TRUE(a->isEmptyTile(-7, -7));
  EXPECT_FALSE(a->hasTile(-7, -7));
  EXPECT_FALSE(a->isGrass(-7, -7));
  EXPECT_TRUE(a->getTileString(-7, -7, Area::BASE_LAYER).isNull());
  // A back tile only.
  a->setTile(-7, -7, Area::BACK_LAYER, idx(a, "grass"));
  EXPECT_EQ(a->getBaseTile(-7, -7), idx(a, "grass"));
  EXPECT_TRUE(a->isGrass(-7, -7));
  EXPECT_FALSE(a->isEmptyTile(-7, -7));
  // The front tile wins.
  a->setTile(-7, -7, Area::BASE_LAYER, idx(a, "stone"));
  EXPECT_EQ(a->getBaseTile(-7, -7), idx(a, "stone"));
  EXPECT_FALSE(a->isGrass(-7, -7));
  EXPECT_EQ(a->getTileString(-7, -7, Area::BASE_LAYER), rt::String("stone"));
  // An "empty" front tile over no back tile: empty by id, present by byte.
  a->setTile(-8, -7, Area::BASE_LAYER, idx(a, "empty"));
  EXPECT_TRUE(a->isEmptyTile(-8, -7));
  EXPECT_FALSE(a->emptyTile(-8, -7));
  // A palette index without a tile counts in the byte tests only.
  a->setTile(-9, -7, Area::BASE_LAYER, 200);
  EXPECT_TRUE(a->hasTile(-9, -7));
  EXPECT_EQ(a->getBaseTile(-9, -7), 200);
  EXPECT_TRUE(a->isEmptyTile(-9, -7));
  EXPECT_TRUE(a->getTileString(-9, -7, Area::BASE_LAYER).isNull());
  EXPECT_TRUE(Area::isEmpty(nullptr));
  EXPECT_TRUE(Area::isEmpty(tiles::Tile::get(rt::String("empty"))));
  EXPECT_FALSE(Area::isEmpty(tiles::Tile::get(rt::String("dirt"))));
}

TEST_F(AreaTilesTest, WaterFollowsTheWritesOfALiveArea) {
  using water_grid::frontier;
  using water_grid::paint;
  using water_grid::show;
  struct Case {
    const char* name;
    int32_t layer;
    bool place;  // a tile placed (else removed)
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::vector<std::pair<int32_t, int32_t>> queued;
  };
  // The written cell is the middle one, (-4, -5); the grid starts at (-5, -6).
  const Case cases[] = {
      {"front removed", Area::BASE_LAYER, false, {" W ", "W#W", "   "}, {" W ", "W.W", "   "},
       {{-4, -6}, {-5, -5}, {-3, -5}}},
      {"front placed on water", Area::BASE_LAYER, true, {"   ", " W ", "   "}, {"   ", " # ", "   "}, {}},
      {"back placed", Area::BACK_LAYER, true, {"   ", "W W", "   "}, {"   ", "W.W", "   "}, {{-5, -5}, {-3, -5}}},
      {"back placed on a water block", Area::BACK_LAYER, true, {"   ", "WBW", "   "}, {"   ", "WBW", "   "}, {}},
      {"back removed without a front", Area::BACK_LAYER, false, {"   ", "WWW", "   "}, {"   ", "W W", "   "},
       {{-5, -5}, {-3, -5}}},  // its neighbours may flow in
      {"back removed under a front", Area::BACK_LAYER, false, {"   ", "W#W", "   "}, {"   ", "WFW", "   "}, {}},
  };
  for (const Case& c : cases) {
    auto a = area();
    paint(*a, -5, -6, c.before);
    a->isInit = true;
    // Painted cells use palette index 0 ("dirt") on both tile layers.
    a->setTile(-4, -5, c.layer, c.place ? 0 : -1);
    EXPECT_EQ(show(*a, -5, -6, 3, 3), c.after) << c.name;
    EXPECT_EQ(frontier(*a), c.queued) << c.name;
  }
  // A removed front tile whose cell is a water block drops its water instead
  // of admitting it.
  auto a = area();
  a->tiles::TileMap::setTile(-4, -5, -1, 1 | (1 << 24) | ((Area::FLAG_WATER | Area::FLAG_WATER_BLOCK) << 16));
  paint(*a, -4, -6, {"W"});
  a->isInit = true;
  a->setTile(-4, -5, Area::BASE_LAYER, -1);
  EXPECT_EQ(a->getFlags(-4, -5), Area::FLAG_WATER_BLOCK);
  // Before the area is live nothing happens to the water.
  auto idle = area();
  paint(*idle, -5, -6, {" W ", "W#W"});
  idle->setTile(-4, -5, Area::BASE_LAYER, -1);
  EXPECT_TRUE(frontier(*idle).empty());
}

TEST_F(AreaTilesTest, WaterOfASeamCopyWriteWorksOnTheRealColumn) {
  using water_grid::frontier;
  using water_grid::paint;
  // Column 97 and its copy at -3: water above a dirt block.
  auto a = area(100);
  for (int32_t x : {97, -3}) paint(*a, x, -6, {"W", "#"});
  a->isInit = true;
  a->setTile(-3, -5, Area::BASE_LAYER, -1);
  EXPECT_EQ(frontier(*a), (std::vector<std::pair<int32_t, int32_t>>{{97, -6}}));
  EXPECT_EQ(a->getTileId(97, -5, Area::BASE_LAYER), -1);
  // A tile placed on the copy of a water cell takes the real cell's water.
  auto b = area(100);
  for (int32_t x : {97, -3}) paint(*b, x, -5, {"W"});
  b->isInit = true;
  b->setTile(-3, -5, Area::BASE_LAYER, 0);
  EXPECT_FALSE(b->isWater(97, -5));
}

// A bulk write over an area: silent (nobody listens, no loop, not live) it
// only changes cells; otherwise every cell gets what setTile gives it, in
// list order (events, seam copies, the cable check).
TEST_F(AreaTilesTest, ABulkWriteDoesWhatSetTileDoesCellByCell) {
  std::vector<tiles::TileMap::CellPos> run;
  for (int32_t x = -20; x < 30; ++x) run.push_back({x, -3});
  run.push_back({5, -3});  // a cell twice
  run.push_back({96, 40});
  struct Case {
    const char* name;
    int32_t loop, layer;
    bool listening;
    const char* tile;  // null: cleared
  };
  const Case cases[] = {
      {"silent", -1, Area::BASE_LAYER, false, "stone"},
      {"heard", -1, Area::BASE_LAYER, true, "dirt"},
      {"looping", 100, Area::BASE_LAYER, false, "stone"},
      {"cables heard", -1, Area::ORE_LAYER, true, "wire"},
      {"cables cleared", -1, Area::ORE_LAYER, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bulk = area(c.loop), single = area(c.loop);
    for (auto& a : {bulk, single}) a->setTile(0, -3, Area::ORE_LAYER, idx(a, "cable"));  // one cell had a cable
    const int32_t tile = c.tile ? idx(bulk, c.tile) : -1;
    if (c.listening) record(bulk);
    EXPECT_EQ(bulk->silentTileWrites(), c.loop <= 0 && !c.listening);
    const int64_t changed = bulk->setTiles(run, c.layer, tile);
    const std::vector<std::string> heard = std::move(events);
    events.clear();
    if (c.listening) record(single);
    int64_t expected = 0;
    for (const auto& p : run) expected += single->setTile(p.x, p.y, c.layer, tile) ? 1 : 0;
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(heard, events);
    for (int32_t y : {-3, 40})
      for (int32_t x = -40; x < 140; ++x) ASSERT_EQ(bulk->cellAt(x, y), single->cellAt(x, y)) << x << "," << y;
    EXPECT_EQ(bulk->floor->chunks->keys(), single->floor->chunks->keys());
    events.clear();
  }
}

}  // namespace
