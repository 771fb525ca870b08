// The core miner, the local player of a running game, moves through a small
// mine as the controller moves it: each tile step asks the movement rules
// first and then goes one pixel at a time through `setPosition`. It walks
// along the floor past a marker and into a wall, cannot climb without gear,
// flies up to its pack's ceiling, falls back when the pack comes off, and
// teleports within the mine and into a cave. After every step the position,
// the published position, the sprite, the camera of the area renderer and
// the overlap notifications agree with where the player is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace movee2e {

using Log = std::vector<std::string>;

// A small object on the floor that writes its over/out notifications.
class Marker : public mining::world::TooltipObject {
 public:
  RT_CLASS(Marker)
  Marker(std::shared_ptr<Log> l, int32_t x, int32_t y)
      : TooltipObject(rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
                          rt::Xml::parseElement(rt::String("<object id='marker'/>")), rt::String(""))),
                      x, y),
        log(std::move(l)) {
    _width = 16;
    _height = 16;
  }
  explicit Marker(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  std::shared_ptr<Log> log;
  rt::Ref<rt::Object> lastPlayer;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  void onOver(const rt::Ref<rt::Object>& p) override {
    lastPlayer = p;
    log->push_back("over");
  }
  void onOut(const rt::Ref<rt::Object>& p) override {
    lastPlayer = p;
    log->push_back("out");
  }
};

}  // namespace movee2e

RT_REGISTER(movee2e::Marker, "movee2e.Marker", mining::world::TooltipObject)
// The last player noted is a traced field: that player lists the objects it
// stands over, this one among them, and the collector must see both holds.
void movee2e::Marker::__reflect(rt::ClassBuilder<Marker>& b) { b.field("lastPlayer", &Marker::lastPlayer); }

namespace {

using ascii_area::AsciiArea;
using mining::Player;
using mining::renderer::AreaRenderer;
using mining::world::Area;

class MovementEndToEndTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f :
         {"items.xml", "equipment.xml", "player_items.xml", "progression.xml", "players.xml", "movement_items.xml"})
      minetest::loadCoreDefs(loaders, f);
    ascii_area::ensureTile("empty");
    log = std::make_shared<movee2e::Log>();
  }
  void TearDown() override {
    mining::Main::currentAreaRenderer = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    me = nullptr;
    if (first && first->get_parent()) first->get_parent()->removeChild(first);
    first = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // The first area's renderer on the stage, as the game's camera; the game
  // makes the renderers of the areas shown after it.
  void show(const rt::Ref<Area>& a) {
    first = rt::make<AreaRenderer>(a);
    mining::Main::currentAreaRenderer = first;
    platform::Lib::current()->addChild(first);
  }
  // The renderer the game shows now: the camera.
  static rt::Ref<AreaRenderer> camera() { return rt::as<AreaRenderer>(mining::Main::currentAreaRenderer); }
  // One tile step as the controller takes it: the rules are asked before
  // the step (a structure taking the move, something to dig, no footing),
  // then the player goes pixel by pixel. False when refused, nothing moved.
  bool step(int32_t dx, int32_t dy) {
    const int32_t tx = me->xPos / 16 + dx, ty = me->yTile / 16 + dy;
    if (!me->canMove(dx, dy, me->getSpeed())) return false;
    if (me->getTileBlockId(tx, ty) != -1) return false;
    if (!me->_canEnterTile(tx, ty, dy)) return false;
    if (!me->checkConnections(tx * 16, ty * 16, dx, dy)) return true;  // gone through an edge connection
    for (int i = 0; i < 16; ++i) me->setPosition(me->xPos + dx, me->yTile + dy);
    return true;
  }
  // Falls while nothing holds the player and the cell below is free, a row
  // at a time, pixel by pixel; the rows fallen.
  int32_t fall() {
    int32_t rows = 0;
    while (rows < 64 && me->canFall(me->xPos / 16, me->yTile / 16) &&
           me->getTileBlockId(me->xPos / 16, me->yTile / 16 + 1) == -1) {
      for (int i = 0; i < 16; ++i) me->setPosition(me->xPos, me->yTile + 1);
      ++rows;
    }
    return rows;
  }
  // The player stands in cell (column, row) and everything that follows it agrees.
  void expectAt(int32_t column, int32_t row) {
    SCOPED_TRACE(testing::Message() << "at " << column << "," << row);
    EXPECT_EQ(me->xPos, column * 16);
    EXPECT_EQ(me->yTile, row * 16);
    {
      rt::Mutex::Lock hold(*me->mutex);
      EXPECT_EQ(me->__x, column * 16);
      EXPECT_EQ(me->__y, row * 16);
      EXPECT_EQ(me->__flags & 2, 0);  // on foot
    }
    ASSERT_TRUE(me->renderer);
    rt::Ref<platform::geom::Rectangle> b = me->getBounds();
    EXPECT_EQ(me->renderer->get_x(), std::floor(b->x + b->width * 0.5 + 0.5));
    // The camera shows the sprite at its anchor: x at once, y once settled.
    const double k = AreaRenderer::gameScale();
    ASSERT_TRUE(camera());
    EXPECT_EQ(camera()->get_x(), std::floor(128 * k - me->renderer->get_x() + 0.5));
    EXPECT_EQ(camera()->get_y(), std::floor(72 * k - me->renderer->get_y() + 0.5));
  }
  movee2e::Log takeLog() {
    movee2e::Log out = *log;
    log->clear();
    return out;
  }

  rt::Ref<Player> me;
  rt::Ref<AreaRenderer> first;
  std::shared_ptr<movee2e::Log> log;
};

TEST_F(MovementEndToEndTest, TheMinerWalksFliesFallsAndTeleports) {
  // Rows -8 .. 5: open air over a floor at row 5, a wall at column 7.
  rt::Ref<Area> mine = AsciiArea{{"          ", "          ", "          ", "          ", "          ",
                                  "          ", "          ", "          ", "          ", "          ",
                                  "          ", "          ", "       #  ", "##########"}}
                           .at(0, -8)
                           .named("mine")
                           .build();
  AsciiArea cavePlan{{"      ", "      ", "######"}};
  // The cave's left edge leads back into the mine, 8 columns further right.
  rt::Ref<Area> cave = cavePlan.at(0, 0).named("cave").link({"left", 0, 8, "mine"}).build();
  cave->__id = 7;

  rt::Ref<mining::PlayerInfo> miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
  ASSERT_TRUE(miner);
  me = rt::as<Player>(miner->create(rt::Dynamic(16), rt::Dynamic(64)));
  ASSERT_TRUE(me);
  app->player = me;
  ASSERT_TRUE(me->isPlayer(true));
  me->areas = rt::make<mining::world::Areas>();
  me->areas->map = rt::make<rt::StringMap<rt::Ref<Area>>>();
  me->areas->map->set(rt::String("mine"), mine);
  me->areas->map->set(rt::String("cave"), cave);
  me->location = rt::String("mine");
  show(mine);
  mine->addObject(me);
  me->getRenderer();
  // The test takes the controller's steps itself (`step`, `fall`): the local
  // controller's own frame step (gravity, input) stays off.
  me->renderer->frameSpeed = 0;
  auto marker = rt::make<movee2e::Marker>(log, 48, 64);
  mine->addObject(marker);
  // The shell shows the area with the camera on the player.
  camera()->centerOn(me->renderer->get_x(), me->renderer->get_y(), true, true);
  me->onPositionChanged();
  expectAt(1, 4);
  EXPECT_TRUE(takeLog().empty());

  // Walk right along the floor: over the marker and past it, the camera following.
  const double walkSpeed = me->getSpeed(), walkCost = me->getStepCost();
  EXPECT_FALSE(me->isFlying());
  struct Walk {
    int32_t column;
    movee2e::Log notes;
  } walk[] = {{2, {}}, {3, {"over"}}, {4, {"out"}}, {5, {}}, {6, {}}};
  for (const Walk& w : walk) {
    SCOPED_TRACE(w.column);
    ASSERT_TRUE(step(1, 0));
    expectAt(w.column, 4);
    EXPECT_EQ(takeLog(), w.notes);
  }
  EXPECT_EQ(marker->lastPlayer.get(), me.get());
  // The wall would have to be dug: the step is refused and nothing moves.
  EXPECT_FALSE(step(1, 0));
  expectAt(6, 4);

  // No climbing into open air without flight gear.
  EXPECT_FALSE(step(0, -1));
  expectAt(6, 4);

  // The pack goes on its slot only once that slot is unlocked.
  rt::Ref<mining::item::ItemInfo> packInfo = mining::item::ItemInfo::_get(rt::String("hover_pack"));
  ASSERT_TRUE(packInfo);
  auto pack = rt::make<mining::item::Item>(packInfo, 0, rt::String());
  me->equipment->equip(pack, rt::Dynamic(me), true, rt::String());
  EXPECT_FALSE(me->equipment->getItem(rt::String("jetpack")));
  me->state->setFlag(rt::String("jetpack_unlocked"), true);
  me->equipment->equip(pack, rt::Dynamic(me), true, rt::String());
  ASSERT_TRUE(me->equipment->getItem(rt::String("jetpack")));
  EXPECT_TRUE(me->hasFlightEquip());

  // Fly up to the pack's ceiling (height 6: footing on rows above -6
  // holds), faster and at half the stamina per tile while flying; the top
  // row is held by the footing below it but no longer counts as flight.
  int32_t row = 4;
  while (step(0, -1)) {
    --row;
    expectAt(6, row);
    EXPECT_EQ(me->isFlying(), row > -6) << row;
    if (row == -5) {
      EXPECT_DOUBLE_EQ(me->getSpeed(), 3 * std::pow(0.8, 2));  // the miner's speed 3, the pack's speed 2
      EXPECT_DOUBLE_EQ(me->getStepCost(), walkCost * 0.5);
    }
  }
  EXPECT_EQ(row, -6);
  EXPECT_FALSE(step(0, -1));  // the ceiling
  EXPECT_FALSE(me->canFall(6, -6));
  // Sideways in the air over the marker: the overlap follows the body, not the floor.
  ASSERT_TRUE(step(-1, 0));
  expectAt(5, -6);
  EXPECT_TRUE(takeLog().empty());

  // The pack comes off in mid-air: nothing holds the player, it falls to the floor.
  me->equipment->unequip(rt::String("jetpack"), rt::Dynamic(me), true);
  EXPECT_FALSE(me->hasFlightEquip());
  EXPECT_TRUE(me->canFall(5, -6));
  EXPECT_EQ(fall(), 10);
  expectAt(5, 4);
  EXPECT_FALSE(me->canFall(5, 4));
  EXPECT_DOUBLE_EQ(me->getSpeed(), walkSpeed);

  // Teleport within the mine into the air above the marker, with a return
  // point: the sprite snaps to the new height and the camera jumps there at
  // once (no scroll); the player falls.
  ASSERT_TRUE(me->doTeleport(rt::String("mine"), 48, -32, true, nullptr));
  EXPECT_TRUE(me->inDungeon());
  EXPECT_EQ(me->xPos, 48);
  EXPECT_EQ(camera()->get_y(), std::floor(72 * AreaRenderer::gameScale() - me->renderer->get_y() + 0.5));
  frame(41);
  expectAt(3, -2);
  EXPECT_EQ(fall(), 6);
  expectAt(3, 4);
  EXPECT_EQ(takeLog(), (movee2e::Log{"over"}));

  // Into the cave: the shell shows it with a new camera, the return point
  // is kept (no sides to leave by) and the mine no longer holds the player.
  ASSERT_TRUE(me->doTeleport(rt::String("cave"), 32, 16, false, nullptr));
  EXPECT_EQ(me->getArea().get(), cave.get());
  EXPECT_EQ(me->location, rt::String("cave"));
  EXPECT_EQ(me->__location_id, 7);
  EXPECT_EQ(takeLog(), (movee2e::Log{"out"}));  // leaving the mine leaves the marker
  ASSERT_TRUE(camera());
  EXPECT_EQ(camera()->area.get(), cave.get());
  camera()->centerOn(me->renderer->get_x(), me->renderer->get_y(), true, true);
  expectAt(2, 1);
  ASSERT_TRUE(step(1, 0));
  expectAt(3, 1);
  EXPECT_TRUE(takeLog().empty());
  // The gear listens again in the cave: the pack put on there lifts the player.
  me->equipment->equip(pack, rt::Dynamic(me), true, rt::String());
  EXPECT_TRUE(me->hasFlightEquip());
  ASSERT_TRUE(step(0, -1));
  expectAt(3, 0);
  EXPECT_TRUE(me->isFlying());

  // Flying out by the cave's left edge: the connection takes the player
  // back into the mine, where the pack still holds it up until it comes off.
  ASSERT_TRUE(step(-1, 0));
  ASSERT_TRUE(step(-1, 0));
  expectAt(1, 0);
  ASSERT_TRUE(step(-1, 0));
  EXPECT_EQ(me->getArea().get(), mine.get());
  EXPECT_EQ(me->location, rt::String("mine"));
  EXPECT_EQ(camera()->area.get(), mine.get());
  camera()->centerOn(me->renderer->get_x(), me->renderer->get_y(), true, true);
  expectAt(8, 0);
  EXPECT_TRUE(me->isFlying());
  me->equipment->unequip(rt::String("jetpack"), rt::Dynamic(me), true);
  EXPECT_EQ(fall(), 4);
  expectAt(8, 4);
}

}  // namespace
