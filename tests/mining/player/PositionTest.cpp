// A player's moves: remote pushes, the published position and facing, the
// structure under the player and its drawing offset, sprite placement with
// the camera, and leaving an area.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/WindowCount.hpp"
#include "runtime/ClassBuilder.hpp"

namespace postest {

using Log = std::vector<std::string>;

// A structure that records the remote pushes and the over/out notices.
class Lift : public mining::structure::Structure {
 public:
  RT_CLASS(Lift)
  Lift(const rt::Ref<mining::structure::StructureInfo>& info, int32_t tx, int32_t ty, std::shared_ptr<Log> l)
      : Structure(info, tx, ty), log(std::move(l)) {}
  explicit Lift(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  std::shared_ptr<Log> log;
  bool takes = false;
  bool moveRemotePlayer(const rt::Ref<rt::Object>&, int32_t dx, int32_t dy) override {
    log->push_back("lift " + std::to_string(dx) + "," + std::to_string(dy));
    return takes;
  }
  void onOver(const rt::Ref<rt::Object>&) override { log->push_back("over lift"); }
  void onOut(const rt::Ref<rt::Object>&) override { log->push_back("out lift"); }
};

// An object that records remote pushes and the over/out of remote players.
class Cart : public mining::world::TooltipObject {
 public:
  RT_CLASS(Cart)
  Cart(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y, std::shared_ptr<Log> l)
      : TooltipObject(info, x, y), log(std::move(l)) {}
  explicit Cart(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  std::shared_ptr<Log> log;
  rt::Ref<rt::Object> lastPlayer;
  int32_t getLayer() override { return 1; }
  bool moveRemotePlayer(const rt::Dynamic&, const rt::Dynamic& dx, const rt::Dynamic&) override {
    log->push_back("cart " + std::to_string(dx.toInt()));
    return false;
  }
  void onOver(const rt::Ref<rt::Object>& p) override {
    lastPlayer = p;
    log->push_back("over cart");
  }
  void onOut(const rt::Ref<rt::Object>& p) override {
    lastPlayer = p;
    log->push_back("out cart");
  }
};

}  // namespace postest

RT_REGISTER(postest::Lift, "postest.Lift", mining::structure::Structure)
void postest::Lift::__reflect(rt::ClassBuilder<Lift>&) {}
RT_REGISTER(postest::Cart, "postest.Cart", mining::world::TooltipObject)
void postest::Cart::__reflect(rt::ClassBuilder<Cart>&) {}

namespace {

using mining::Player;
using mining::renderer::AreaRenderer;
using postest::Cart;
using postest::Lift;
using postest::Log;

class PlayerPositionTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    log = std::make_shared<Log>();
    camera = rt::make<AreaRenderer>();
    mining::Main::currentAreaRenderer = camera;
  }
  void TearDown() override {
    mining::Main::currentAreaRenderer = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    camera = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A structure of `w` x `h` tiles at tile (tx, ty) with the drawing offset `lift`.
  rt::Ref<Lift> lift(int32_t tx, int32_t ty, int32_t w, int32_t h, int32_t offset = 0) {
    auto info = objects_test::structureInfo("<structure id='lift" + std::to_string(offset) + "' width='" +
                                            std::to_string(w * 16) + "' height='" + std::to_string(h * 16) +
                                            "' playerY='" + std::to_string(offset) + "'/>");
    // Placed by its left column and bottom row.
    auto s = rt::make<Lift>(info, tx * 16, (ty + h - 1) * 16, log);
    field->addStructure(s, nullptr);
    return s;
  }
  rt::Ref<Cart> cart(int32_t x, int32_t y, const char* attrs = "") {
    auto def = rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(std::string("<object id='cart' ") + attrs + "/>")), rt::String("")));
    auto c = rt::make<Cart>(def, x, y, log);
    field->addObject(c);
    return c;
  }
  // The player (local or remote) in the field at (x, y) with a sprite.
  rt::Ref<Player> in(rt::Ref<Player> p, int32_t x, int32_t y) {
    p->setPosition(x, y, true);
    p->renderer = rt::make<mining::renderer::PlayerRenderer>(p);
    field->addObject(p);
    p->moveRenderer(x, y);
    log->clear();
    return p;
  }
  Log take() {
    Log out = *log;
    log->clear();
    return out;
  }

  std::shared_ptr<Log> log;
  rt::Ref<AreaRenderer> camera;
};

TEST_F(PlayerPositionTest, RemoteMovesPushStructuresBeforeObjects) {
  auto l = lift(0, 0, 4, 4);
  cart(16, 48);
  struct Case {
    bool local, liftTakes;
    int32_t dx;
    Log want;
  } cases[] = {
      {false, false, 4, {"lift 4,0", "cart 4"}},
      {false, true, 4, {"lift 4,0"}},  // the structure took the move: no object is asked
      {false, false, 0, {}},           // standing still pushes nothing
      {true, false, 4, {}},            // the local player pushes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local << c.liftTakes << c.dx);
    rt::Ref<Player> p = c.local ? local() : remote();
    in(p, 16, 48);
    l->takes = c.liftTakes;
    p->changePosition(16 + c.dx, 48 + 16 - p->_height);
    Log got;
    for (const std::string& e : take())
      if (e.rfind("lift", 0) == 0 || e.rfind("cart", 0) == 0) got.push_back(e);
    EXPECT_EQ(got, c.want);
    field->removeObject(p);
  }
}

TEST_F(PlayerPositionTest, TheLocalPlayersMovesArePublishedWithTheFacingKept) {
  rt::Ref<Player> me = in(local(), 32, 48);
  me->renderer->set_scaleX(-1);
  EXPECT_EQ(me->__flags, 0);
  me->setPosition(40, 64);
  {
    rt::Mutex::Lock hold(*me->mutex);
    EXPECT_EQ(me->__x, 40);
    EXPECT_EQ(me->__y, 64);
    EXPECT_EQ(me->__flags, 0);
  }
  rt::Ref<Player> other = in(remote(), 32, 48);
  const int32_t x0 = other->__x;
  other->setPosition(80, 48);
  EXPECT_EQ(other->__x, x0);  // a remote player's copy comes from the network
}

TEST_F(PlayerPositionTest, StandingOnAStructureGlidesTheSpriteByItsOffset) {
  lift(4, 2, 2, 1, 4);  // bottom row 2: yPos 32
  rt::Ref<Player> me = in(local(), 32, 48);
  auto r = me->renderer;
  const double y0 = r->get_y();
  me->setPosition(64, 32);
  EXPECT_EQ(me->_offsetY, 4);
  EXPECT_EQ(take(), (Log{"over lift"}));
  // Drawn at the old height moved with the object, then 4 pixels lower over 5 frames.
  EXPECT_DOUBLE_EQ(r->get_y(), y0 - 16);
  EXPECT_DOUBLE_EQ(r->get_x(), 64 + 8);
  for (int i = 0; i < 5; ++i) r->advanceFrame(1);
  EXPECT_DOUBLE_EQ(r->get_y(), y0 - 16 + 4);
  // Stepping off glides back; a structure whose bottom row is not the
  // player's leaves the offset at 0.
  me->setPosition(0, 32);
  EXPECT_EQ(me->_offsetY, 0);
  EXPECT_EQ(take(), (Log{"out lift"}));
  me->setPosition(64, 16);
  EXPECT_EQ(me->_offsetY, 0);
}

TEST_F(PlayerPositionTest, TheCameraFollowsOnlyWhileNoWindowIsOpen) {
  rt::Ref<Player> me = in(local(), 32, 48);
  // The camera puts the sprite at the view's anchor: x at 128, y centred at 72
  // (a move of less than two tiles snaps instead of gliding).
  auto centred = [&] {
    EXPECT_DOUBLE_EQ(camera->get_x(), std::floor(128 - me->renderer->get_x() + 0.5));
    EXPECT_DOUBLE_EQ(camera->get_y(), std::floor(72 - me->renderer->get_y() + 0.5));
  };
  camera->set_x(500);
  camera->set_y(std::floor(72 - me->renderer->get_y() + 0.5) + 10);
  me->setPosition(48, 48);
  centred();
  const double x = camera->get_x();
  orvexfl::WindowCount::window_ct = 2;
  me->setPosition(64, 48);
  EXPECT_EQ(camera->get_x(), x);
  EXPECT_DOUBLE_EQ(me->renderer->get_x(), 64 + 8);  // the sprite is still placed
  orvexfl::WindowCount::window_ct = 0;
  rt::Ref<Player> other = in(remote(), 32, 48);
  other->setPosition(48, 48);
  EXPECT_EQ(camera->get_x(), x);  // only the local player's sprite moves the camera
  // Without an area renderer as the current one nothing is centred.
  mining::Main::currentAreaRenderer = rt::make<rt::Anon>();
  me->setPosition(80, 48);
  EXPECT_EQ(camera->get_x(), x);
  mining::Main::currentAreaRenderer = camera;
  me->setPosition(96, 48);
  centred();
}

TEST_F(PlayerPositionTest, RemotePlayersNotifyOnlyOverlapObjectsNamingTheLocalPlayer) {
  rt::Ref<Player> me = local();
  auto plain = cart(200, 48);
  auto pad = cart(264, 48, "overlapNPC='true'");
  rt::Ref<Player> other = in(remote(), 0, 48);
  // The carts are also pushed by the remote moves ("cart dx"): only the
  // notices count here.
  auto notices = [&] {
    Log out;
    for (const std::string& e : take())
      if (e.rfind("cart ", 0) != 0) out.push_back(e);
    return out;
  };
  other->setPosition(200, 48);
  EXPECT_EQ(notices(), Log{});
  other->setPosition(264, 48);
  EXPECT_EQ(notices(), (Log{"over cart"}));
  other->setPosition(266, 48);
  EXPECT_EQ(notices(), Log{});
  other->setPosition(400, 48);
  EXPECT_EQ(notices(), (Log{"out cart"}));
  EXPECT_EQ(pad->lastPlayer.get(), me.get());
  EXPECT_FALSE(plain->lastPlayer);
}

TEST_F(PlayerPositionTest, LeavingAnAreaEndsEveryOverlapAndResetsTheStorehouse) {
  lift(0, 0, 4, 4);
  auto pad = cart(16, 48, "overlapNPC='true'");
  rt::Ref<Player> me = in(local(), 0, 48);
  me->setPosition(16, 48);
  ASSERT_TRUE(me->overStructure);
  ASSERT_EQ(me->overObjects->length(), 1);  // the local overlap check keeps it
  me->storehouseInventory->inventories->push(rt::make<mining::item::Inventory>());
  take();
  field->removeObject(me);
  EXPECT_EQ(take(), (Log{"out lift", "out cart"}));
  EXPECT_FALSE(me->overStructure);
  EXPECT_EQ(me->overObjects->length(), 0);
  ASSERT_EQ(me->storehouseInventory->inventories->length(), 1);
  EXPECT_EQ(me->storehouseInventory->inventories->get(0).get(), me->inventory.get());
  EXPECT_FALSE(me->currentStorehouse);
}

TEST_F(PlayerPositionTest, CameraCentredFollowsThePickaxeSlotsFlag) {
  struct Case {
    const char* slot;
    bool flag, want;
  } cases[] = {{nullptr, false, true},
               {"<slot id='pickaxe'/>", false, true},
               {"<slot id='pickaxe' flag='deep'/>", false, false},
               {"<slot id='pickaxe' flag='deep'/>", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot ? c.slot : "none");
    rt::Ref<Player> p = local();
    auto xml = rt::make<mining::item::EquipmentSlots::XmlMap>();
    if (c.slot) xml->set(rt::String("pickaxe"), rt::Xml::parseElement(rt::String(c.slot)));
    p->equipment = rt::make<mining::item::EquipmentSlots>(
        rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("pickaxe")}), xml);
    if (c.flag) p->setFlag(rt::String("deep"), true);
    EXPECT_EQ(p->cameraCentered(), c.want);
  }
}

TEST_F(PlayerPositionTest, ThePublishedFacingIsTheSignOfTheSpritesScale) {
  rt::Ref<Player> p = local();
  p->__setFacing(0, true);
  EXPECT_EQ(p->__flags, 2);
  EXPECT_EQ(p->__getFacing(), -1);
  p->__setFacing(0.5);
  EXPECT_EQ(p->__getFacing(), 1);
  // __updatePos: the vehicle's position and sprite while riding; a scale of
  // exactly 0 publishes bit 0 clear.
  auto cart = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  cart->setPosition(300, 96);
  cart->renderer = rt::create<mining::world::vehicle::VehicleRenderer>(cart);
  p->vehicle = cart;
  struct Case {
    double scale;
    int32_t flags;
  } cases[] = {{2, 3}, {-1, 2}, {0, 2}};
  for (const Case& c : cases) {
    cart->renderer->lerps::LerpSpriteBase::set_scaleX(c.scale);
    p->__updatePos();
    EXPECT_EQ(p->__flags, c.flags) << c.scale;
    EXPECT_EQ(p->__x, 300);
    EXPECT_EQ(p->__y, 96);
  }
  p->vehicle = nullptr;
  p->renderer = nullptr;
  p->__updatePos();
  EXPECT_EQ(p->__flags, 1);  // no sprite counts as positive
  EXPECT_EQ(p->__x, p->xPos);
}

TEST_F(PlayerPositionTest, TheFacingSettersPublishUnderTheMutex) {
  rt::Ref<Player> p = local();
  auto sprite = rt::make<mining::renderer::PlayerRenderer>(p);
  sprite->set_scaleX(-1);
  EXPECT_EQ(p->__flags, 0);
  sprite->set_scaleX(1);
  EXPECT_EQ(p->__flags, 1);
  auto ship = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto hull = rt::create<mining::world::vehicle::VehicleRenderer>(ship);
  ship->renderer = hull;
  p->set_vehicle(ship);
  EXPECT_EQ(p->__flags, 3);
  hull->set_scaleX(-1);
  EXPECT_EQ(p->__flags, 2);
}

TEST_F(PlayerPositionTest, TheLocalRidersVehicleSpriteCentresTheCamera) {
  auto ship = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto hull = rt::create<mining::world::vehicle::VehicleRenderer>(ship);
  ship->renderer = hull;
  hull->set_x(200);
  hull->set_y(200);
  struct Case {
    bool local, instant;
    double x, y;  // the camera afterwards, from (0, 0)
  } cases[] = {
      // Facing left (scale 1), the view centres 50 pixels ahead of it;
      // instant places y at once, else a far y glides from where it was.
      {true, true, 128 - 150, 72 - 200},
      {true, false, 128 - 150, 0},
      {false, true, 0, 0},                // another player's vehicle leaves the camera
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local << c.instant);
    rt::Ref<Player> p = c.local ? local() : remote();
    p->set_vehicle(ship);
    camera = rt::make<AreaRenderer>();
    mining::Main::currentAreaRenderer = camera;
    hull->updateScroll(c.instant);
    EXPECT_EQ(camera->get_x(), c.x);
    EXPECT_EQ(camera->get_y(), c.y);
    p->set_vehicle(nullptr);
  }
}

}  // namespace
