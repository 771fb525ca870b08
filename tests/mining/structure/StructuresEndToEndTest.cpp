// Structures and item actions together, on the core data with the game's own
// player: building a workbench from its kit (build prompt, blueprint cursor,
// confirm), going down a cellar hatch and back, calling and riding the lift,
// opening the trading post restocked from a scripted random source, then the
// area's record read back and written again byte for byte; and the
// structures of every kind of a left game are freed with their renderers
// and listeners once the area lets them go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/structure/CompoundStructure.hpp"
#include "mining/structure/Door.hpp"
#include "mining/structure/Elevator.hpp"
#include "mining/structure/ElevatorElevatorRenderer.hpp"
#include "mining/structure/Market.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/pack/Boundable.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/XmlPath.hpp"
#include "tiles/TileAnimation.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::structure::Door;
using mining::structure::Elevator;
using mining::structure::Market;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::world::Area;

class StructuresEndToEndTest : public placementtest::BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    Structure::resetIds();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"items.xml", "action_items.xml", "building.xml", "structure_kinds.xml", "markets.xml"})
      minetest::loadCoreDefs(loaders, f);
    // The lift's file holds animations too, which the mod loader reads
    // itself; its pictures are found through the source folder.
    if (!orvexfl::Assets::assets) orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
    for (const char* f : {"data/core/tiles/elevator.png", "data/core/tiles/elevator_chain.png"})
      orvexfl::Assets::assets->set(rt::String(f),
                                   rt::make<orvexfl::Asset>(rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/" + f)));
    structuretest::forEachElement(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/elevators.xml",
                                  [](const rt::Ref<rt::Xml>& e) {
                                    if (e->get_nodeName() == rt::String("animation"))
                                      tiles::TileAnimation::setAnimation(e->get(rt::String("id")), e);
                                    if (e->get_nodeName() != rt::String("structure")) return;
                                    auto info = rt::make<StructureInfo>(
                                        rt::make<orvexfl::XmlPath>(e, rt::String("data/core/defs/")));
                                    StructureInfo::set(info->id, info);
                                  });
    mining::ui::StoreWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::StoreWindow>>>();
    Market::random = random.function();
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
  }
  void TearDown() override {
    Market::random = nullptr;
    mining::ui::StoreWindow::shown = nullptr;
    cave = nullptr;
    BuildingFixture::TearDown();
  }

  // The yard: ground on row 3 with the lift's shaft open in column 12 down
  // to row 6; the player stands at x 48 on the ground, in a game whose live
  // areas are the yard and the cave.
  void yard() {
    enter(picture({"                ",
                   "                ",
                   "                ",
                   "############ ###",
                   "############ ###",
                   "############ ###",
                   "################"})
              .named("yard"));
    areatest::AreaFixture::giveView(area);
    player->setPosition(48, 32, true);
    player->health = 10;
    player->areas->map = rt::make<rt::StringMap<rt::Ref<Area>>>();
    player->areas->map->set(rt::String("yard"), area);
    player->location = rt::String("yard");
    cave = rt::make<Area>(rt::String("cave"));
    cave->init();
    player->areas->map->set(rt::String("cave"), cave);
  }
  static rt::Ref<StructureInfo> def(const char* id) { return StructureInfo::getStructure(rt::String(id)); }
  // Operates the structure as the player's action key does and steps frames
  // until the player stands in `to`.
  void goThrough(const rt::Ref<Structure>& s, const rt::Ref<Area>& to) {
    s->_onOperate(player);
    for (int i = 0; i < 200 && player->getArea().get() != to.get(); ++i) frame();
    ASSERT_EQ(player->getArea().get(), to.get());
  }
  static int32_t stock(const rt::Ref<Market>& m, const char* id) {
    return m->inventory->getItemCount(known(id));
  }
  // What a reload must keep of each structure, in area order.
  static std::vector<std::string> describe(const rt::Ref<Area>& a) {
    std::vector<std::string> out;
    for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
      auto s = rt::as<Structure>(b);
      if (!s) continue;
      std::string d = s->infoId().std() + " " + s->__class()->shortName().std() + " #" +
                      std::to_string(s->__id) + " @" + std::to_string(s->xPos) + "," + std::to_string(s->yPos);
      if (auto door = rt::as<Door>(s))
        d += " to " + door->area_id.std() + "@" + std::to_string(door->x) + "," + std::to_string(door->y) +
             (door->allowReturn ? " return" : "");
      if (auto e = rt::as<Elevator>(s)) d += " car " + std::to_string(e->elevator_dy);
      if (auto m = rt::as<Market>(s)) {
        d += " restock " + std::to_string(m->restock_ct);
        for (const char* id : {"bread", "ration", "lantern", "copper", "tonic", "arrow"})
          d += " " + std::string(id) + "=" + std::to_string(stock(m, id));
      }
      out.push_back(d);
    }
    return out;
  }

  structuretest::ScriptedRandom random;
  rt::Ref<Area> cave;
};

TEST_F(StructuresEndToEndTest, APlayerBuildsGoesThroughADoorRidesTheLiftShopsAndTheAreaReloadsByteExact) {
  yard();
  // The lift over the shaft (housing tiles 11-12, rows 0-1, car column 12),
  // the trading post beside it, the cellar hatch down to the cave.
  auto lift = rt::cast<Elevator>(stand(def("small_elevator"), 11, 0));
  // The trading post's draws: bread 2..4 (0.75: 4), ration 0..20 in fives
  // (0.5: 10), the shuffle of its choice of two (0, 0: tonic, arrow, copper),
  // tonic 1..2 (0.99: 2), arrow 10..20 (0.2: 10). The lantern waits for its
  // condition.
  random.queue({0.75, 0.5, 0, 0, 0.99, 0.2});
  auto post = rt::cast<Market>(stand(def("trading_post"), 8, 0));
  auto hatch = rt::cast<Door>(def("cellar_hatch")->create(6 * 16, 32));
  hatch->loadXML(placementtest::PlacementFixture::view("<p><teleport area='cave' x='2' y='1' allowReturn='true'/></p>"),
                 nullptr);
  area->__addStructure(hatch, false);
  EXPECT_EQ(random.draws, 6u);

  // Building: the kit's prompt takes the planks, the cursor confirms a
  // blueprint next to the player; the finished blueprint is the workbench.
  give("workbench_kit", 1);
  give("plank", 5);
  give("iron_square", 1);
  auto kit = known("workbench_kit");
  EXPECT_FALSE(kit->getAction()->use(player, kit, 0, rt::String(), rt::Dynamic(), rt::Dynamic()));
  ASSERT_EQ(prompts().size(), 1u);
  ASSERT_TRUE(prompts()[0]->accept());
  EXPECT_EQ(heldAll("plank"), 1);
  EXPECT_EQ(heldAll("iron_square"), 1);  // needed, not taken
  EXPECT_EQ(heldAll("workbench_kit"), 1);
  auto c = cursor();
  ASSERT_TRUE(c);
  c->modal->onEmptySelect();
  EXPECT_TRUE(cursors().empty());
  ASSERT_EQ(blueprints().size(), 1u);
  auto print = blueprints()[0];
  ASSERT_EQ(print->structure.get(), def("workbench").get());
  EXPECT_EQ(print->xPos, 48);  // centred under the player, on the grid
  rt::Ref<Structure> bench = print->structure->create(static_cast<int32_t>(print->xPos),
                                                      static_cast<int32_t>(print->yTile));
  area->removeObject(print);
  area->__addStructure(bench, true);
  EXPECT_EQ(area->getStructureById(rt::String("workbench")).get(), bench.get());
  EXPECT_EQ(bench->getArea().get(), area.get());

  // Down the hatch and back: the hatch below the cave's ladder point takes
  // the player home to where it stood.
  player->setPosition(6 * 16, 32, true);
  goThrough(hatch, cave);
  EXPECT_EQ(player->xPos, 32);
  EXPECT_EQ(player->yTile, 16);
  EXPECT_TRUE(player->state->getFlag(rt::String("cellar_visited")));
  auto way_back = rt::cast<Door>(def("cellar_hatch")->create(32, 16));
  cave->__addStructure(way_back, false);
  goThrough(way_back, area);
  EXPECT_EQ(player->xPos, 6 * 16);
  EXPECT_EQ(player->yTile, 32);
  EXPECT_TRUE(player->prevLocation.isNull());

  // The lift: called down, its car runs frame by frame; called back up; the
  // rider then goes down with it until the shaft's bottom row.
  lift->getRenderer();
  lift->callElevator(32);
  auto car = lift->carRenderer();
  ASSERT_TRUE(car);
  for (int i = 0; i < 1000 && car->tracks; ++i) car->advanceFrame(1);
  EXPECT_EQ(lift->elevator_dy, 32);
  lift->callElevator(0);
  for (int i = 0; i < 1000 && car->tracks; ++i) car->advanceFrame(1);
  EXPECT_EQ(lift->elevator_dy, 0);
  player->setPosition(12 * 16 + 3, 32, true);
  ASSERT_TRUE(lift->onElevator(player));
  int32_t steps = 0;
  while (lift->consumePlayerMove(player, 0, 1, 1) && steps < 200) ++steps;
  EXPECT_EQ(lift->elevator_dy, 48);  // the car floor on row 6
  EXPECT_EQ(player->xPos, 12 * 16);
  EXPECT_EQ(player->yTile, 32 + 48);
  player->setPosition(48, 32, true);

  // The trading post opens its store on its stock.
  post->onOperate(player);
  ASSERT_EQ(mining::ui::StoreWindow::shown->length(), 1);
  auto window = mining::ui::StoreWindow::shown->get(0);
  EXPECT_EQ(window->toInventory().get(), post->inventory.get());
  EXPECT_EQ(window->player.get(), player.get());
  EXPECT_EQ(window->price, 1.2);
  const std::vector<int32_t> expected = {4, 10, 0, 0, 2, 10};
  std::vector<int32_t> got;
  for (const char* id : {"bread", "ration", "lantern", "copper", "tonic", "arrow"}) got.push_back(stock(post, id));
  EXPECT_EQ(got, expected);
  post->restock_ct = 2345;

  // The record, read into a fresh area and written again.
  const std::vector<std::string> before = describe(area);
  ASSERT_EQ(before.size(), 4u);
  auto out = rt::make<rt::io::BytesOutput>();
  area->write(out);
  const std::vector<uint8_t> first = model_test::bytesOf(out);
  const size_t drawn = random.draws;
  rt::Ref<Area> back =
      Area::readArea(rt::String("yard"), rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(random.draws, drawn);  // no restock on load
  EXPECT_EQ(describe(back), before);
  auto again = rt::make<rt::io::BytesOutput>();
  back->write(again);
  EXPECT_EQ(model_test::bytesOf(again), first);
}

TEST_F(StructuresEndToEndTest, LeftStructuresOfEveryKindAreFreedWithTheirRenderersAndListeners) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  yard();
  random.queue({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  std::vector<rt::WeakRef<rt::Object>> kept;
  {
    std::vector<rt::Ref<Structure>> all = {
        stand(def("workbench"), 0, 2),   stand(def("cellar_hatch"), 2, 1),  stand(def("signpost"), 3, 1),
        stand(def("depot"), 4, 1),       stand(def("trading_post"), 8, 0),  stand(def("small_elevator"), 11, 0),
    };
    auto landing = rt::as<mining::structure::CompoundStructure>(StructureInfo::get(rt::String("landing")));
    ASSERT_TRUE(landing);
    all.push_back(landing->build(player, area, 13 * 16, 32, nullptr, nullptr));  // the signpost, then the jetty
    ASSERT_TRUE(all.back());
    EXPECT_EQ(all.back()->infoId().std(), "jetty");
    for (const rt::Ref<Structure>& s : all) {
      ASSERT_TRUE(s);
      ASSERT_EQ(s->getArea().get(), area.get()) << s->infoId().std();
      kept.emplace_back(rt::Ref<rt::Object>(s));
      kept.emplace_back(rt::Ref<rt::Object>(s->getRenderer()));
    }
    // Listeners at work: the area ticks the market, the lift's car runs.
    area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1.0));
    rt::cast<Elevator>(all[5])->callElevator(16);
    rt::cast<Market>(all[4])->onOperate(player);
    app->player = player;
  }
  mining::Main::titleScreen();
  EXPECT_FALSE(app->player);
  // Leaving alone does not free the area (see the disabled test below); the
  // structures are taken off it as an area's end does.
  std::vector<rt::Ref<Structure>> left;
  for (const rt::Ref<orvex::pack::Boundable>& b : area->structures->objectList->items())
    if (auto s = rt::as<Structure>(b)) left.push_back(s);
  EXPECT_EQ(left.size(), 8u);
  for (const rt::Ref<Structure>& s : left) area->removeStructure(s);
  left.clear();
  mining::ui::StoreWindow::shown = nullptr;
  rt::collectCycles();
  rt::collectCycles();
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_FALSE(kept[i].lock()) << "still alive: " << i;
}

// Leaving the game frees the area with the player and its structures: the
// area's index reports what it holds to the cycle collector, and the area
// picture, leaving the screen, lets go of its area.
TEST_F(StructuresEndToEndTest, LeavingTheGameFreesTheAreaWithItsStructures) {
  yard();
  rt::WeakRef<rt::Object> world = rt::Ref<rt::Object>(area);
  rt::WeakRef<rt::Object> bench = rt::Ref<rt::Object>(stand(def("workbench"), 0, 2));
  app->player = player;
  // The area picture leaves the screen as the title screen replaces it, and
  // unloads its area (this fixture's picture is not on the stage).
  area->unload();
  mining::Main::titleScreen();
  area = nullptr;
  player = nullptr;
  cave = nullptr;
  rt::collectCycles();
  rt::collectCycles();
  EXPECT_FALSE(bench.lock());
  EXPECT_FALSE(world.lock());
}

}  // namespace
