// Dealing with a vehicle apart from riding it: operating a parked one, the
// rider's dismount hint, the box in which a ridden vehicle reaches objects
// (mirrored with its facing), which objects it may act on, the parked
// animation and the station sprite.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lerp/LerpSprite.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/world/support/RideFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::Player;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

// A vehicle that counts as flying or not, as the test says.
class Hovering : public Vehicle {
 public:
  using Vehicle::Vehicle;
  bool flying = false;
  bool isFlying(int32_t, int32_t) override { return flying; }
};

class VehicleInteractionTest : public playertest::LocalPlayerFixture {
 protected:
  static rt::Ref<Vehicle> vehicle(const std::string& attrs, const std::string& inner = "", int32_t width = 32) {
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' width='" + std::to_string(width) + "' height='32' " +
                                         attrs + ">" + inner + "</vehicle>")),
        rt::String("")));
    return rt::as<Vehicle>(info->create(rt::Dynamic(100), rt::Dynamic(48)));
  }
  static rt::Ref<lerps::LerpSprite> sprite(double scaleX) {
    auto s = rt::make<lerps::LerpSprite>();
    s->set_scaleX(scaleX);
    return s;
  }
  static rt::Ref<orvex::common::MutableString> dismountText() {
    return orvex::common::Lang::getText(rt::String("vehicle"), rt::String("dismount"));
  }
};

TEST_F(VehicleInteractionTest, OperatingAParkedVehicleMountsIt) {
  auto cart = vehicle("");
  field->addObject(cart);
  rt::Ref<Player> p = remote();
  field->addObject(p);
  cart->onOperate(p);
  EXPECT_EQ(cart->player.get(), p.get());
  EXPECT_EQ(p->vehicle.get(), cart.get());
  // A vehicle in use refuses the next one and changes nothing.
  rt::Ref<Player> q = remote();
  field->addObject(q);
  cart->onOperate(q);
  EXPECT_EQ(cart->player.get(), p.get());
  EXPECT_FALSE(q->vehicle);
}

// Collect bounds x 4, width 10 on a vehicle 32 wide at x 100: the box starts
// at 104 facing left (the art's way), at 100 + 32 - 4 - 10 mirrored.
TEST_F(VehicleInteractionTest, TheInteractionBoxFollowsTheFacing) {
  struct Case {
    const char* inner;
    double scaleX;  // 0: no sprite
    double x, width;
  } cases[] = {
      {"", 1, 100, 32},
      {"", -1, 100, 32},
      {"<collectBounds x='4' y='2' width='10' height='6'/>", 1, 104, 10},
      {"<collectBounds x='4' y='2' width='10' height='6'/>", -1, 118, 10},
      {"<collectBounds x='4' y='2' width='10' height='6'/>", 0, 104, 10},
      {"<collectBounds x='4' y='2' width='10' height='6'/>", -0.0, 104, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inner) + " scale " + std::to_string(c.scaleX));
    auto cart = vehicle("", c.inner);
    if (c.scaleX != 0 || std::signbit(c.scaleX)) cart->renderer = sprite(c.scaleX);
    rt::Ref<platform::geom::Rectangle> before = cart->getBounds();
    const double top = before->y;
    rt::Ref<platform::geom::Rectangle> r = cart->getInteractBounds();
    EXPECT_EQ(r->x, c.x);
    EXPECT_EQ(r->width, c.width);
    EXPECT_EQ(r->y, c.inner[0] ? top + 2 : top);
    EXPECT_EQ(r->height, c.inner[0] ? 6 : 32);
    // The vehicle's own bounds are not touched.
    EXPECT_EQ(cart->getBounds()->x, 100);
    EXPECT_EQ(cart->getBounds()->width, 32);
  }
}

TEST_F(VehicleInteractionTest, OnlyVisibleOtherObjectsAreActedOnAndOnlyWithCollectBounds) {
  auto plain = vehicle("");
  auto collector = vehicle("", "<collectBounds/>");
  rt::Ref<Player> p = remote();
  collector->setPlayer(p);
  plain->setPlayer(remote());
  auto shown = rt::make<ridetest::Prop>(100, 48);
  shown->action = rt::Dynamic(orvex::common::Lang::getText(rt::String("object.tooltip"), rt::String("collect")));
  shown->renderer = sprite(1);
  auto hidden = rt::make<ridetest::Prop>(100, 48);
  hidden->action = shown->action;
  hidden->renderer = sprite(1);
  hidden->renderer->set_alpha(0);
  auto bare = rt::make<ridetest::Prop>(100, 48);
  bare->action = shown->action;

  EXPECT_FALSE(plain->canInteract(shown, 0));
  EXPECT_FALSE(collector->canInteract(hidden, 0));
  EXPECT_FALSE(collector->canInteract(collector, 0));
  EXPECT_EQ(collector->canInteract(shown, 0), collector->isCollectable(shown));
  EXPECT_EQ(collector->canInteract(bare, -100), collector->isCollectable(bare));
  EXPECT_FALSE(collector->canInteractStructure(nullptr));
}

TEST_F(VehicleInteractionTest, TheDismountHintIsHalfSizeAndFollowsWhetherLeavingIsAllowed) {
  auto cart = vehicle("");
  field->addObject(cart);
  cart->showTooltip(rt::String("select"), cart->getDefaultTooltip());
  ASSERT_TRUE(cart->tooltip);
  EXPECT_EQ(cart->tooltip->get_scaleX(), 1);
  cart->showDismount();
  ASSERT_TRUE(cart->tooltip);
  EXPECT_EQ(rt::cast<mining::ui::KeyTooltip>(cart->tooltip)->message.get(), dismountText().get());
  EXPECT_EQ(cart->tooltip->get_scaleX(), 0.5);
  EXPECT_EQ(cart->tooltip->get_scaleY(), 0.5);
  // Kept while leaving is allowed; faded out (and forgotten at once) when not.
  rt::Ref<orvexfl::ui::Tooltip> shown = cart->tooltip;
  cart->checkTooltip();
  EXPECT_EQ(cart->tooltip.get(), shown.get());
  cart->_canDismount = false;
  cart->checkTooltip();
  EXPECT_FALSE(cart->tooltip);
  EXPECT_FALSE(cart->canDismount());
  cart->checkTooltip();
  EXPECT_FALSE(cart->tooltip);
  cart->_canDismount = true;
  cart->checkTooltip();
  ASSERT_TRUE(cart->tooltip);
  EXPECT_EQ(rt::cast<mining::ui::KeyTooltip>(cart->tooltip)->message.get(), dismountText().get());
  // Not in an area: no hint is made.
  auto away = vehicle("");
  away->checkTooltip();
  away->showDismount();
  EXPECT_FALSE(away->tooltip);
}

// Swimming wins over flying, flying over standing; a definition that does
// not ask for the swimming animation never gets it.
TEST_F(VehicleInteractionTest, TheParkedAnimation) {
  const std::string anims = "idle_anim='cart.rest' hover_anim='cart.fly' swim_anim='cart.dive' ";
  auto ground = ascii_area::AsciiArea{{"         ", "         ", "#########"}}.build();
  auto sea = ascii_area::AsciiArea{{"WWWWWWWWW", "WWWWWWWWW", "#########"}}.build();
  struct Case {
    bool swimAnim, flying, wet;
    const char* dry;  // the answer when the vehicle does not count as under water
  } cases[] = {
      {false, false, false, "cart.rest"}, {false, true, false, "cart.fly"}, {true, true, false, "cart.fly"},
      {true, false, true, "cart.rest"},   {false, false, true, "cart.rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.swimAnim) + std::to_string(c.flying) + std::to_string(c.wet));
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' width='32' height='16' " + anims +
                                         (c.swimAnim ? "swimAnim='true'" : "") + "/>")),
        rt::String("")));
    auto cart = rt::make<Hovering>(info, 16, 16);
    cart->flying = c.flying;
    (c.wet ? sea : ground)->addObject(cart);
    const bool swims = c.swimAnim && cart->isUnderwater();
    EXPECT_EQ(cart->getBGAnim(), rt::String(swims ? "cart.dive" : c.dry));
  }
}

TEST_F(VehicleInteractionTest, TheStationSpriteIsMadeOnceAndCentredOnTheVehicle) {
  struct Case {
    const char* attrs;
    double fps;
  } cases[] = {{"", 15}, {"fps='30'", 30}, {"fps='fast'", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto cart = vehicle(std::string("tile='no_such_sheet' ") + c.attrs, "", 48);
    rt::Ref<tiles::render::PlayAnimation> st = rt::as<tiles::render::PlayAnimation>(cart->getStation());
    ASSERT_TRUE(st);
    EXPECT_DOUBLE_EQ(st->deltaFrame, c.fps / 60);
    EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: no_such_sheet"));
    rt::Ref<platform::geom::Rectangle> b = cart->getBounds();
    EXPECT_EQ(st->get_x(), std::floor(b->x + b->width * 0.5 + 0.5));
    EXPECT_EQ(st->get_y(), std::floor(b->y + b->height * 0.5 + cart->_offsetY + 0.5));
    // Later calls only move the same sprite.
    cart->setPosition(300, 96);
    EXPECT_EQ(cart->getStation().get(), st.get());
    EXPECT_EQ(st->get_x(), std::floor(300 + 24 + 0.5));
  }
}

}  // namespace
