// The flying vehicle's two states, when its rider may leave, what carries
// it, and its take-off hint.
#include "mining/world/vehicle/Flying.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "mining/ui/KeyTooltip.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"

using mining::world::vehicle::Flying;

namespace {

// A flyer whose support is set by the test.
class Hovering : public Flying {
 public:
  using Flying::Flying;
  // What isFlying answers for every position, so a test can take the ground away or put it back
  // without moving the vehicle.
  bool air = false;
  bool isFlying(int32_t, int32_t) override { return air; }
};

class FlyingTest : public vehicle_kinds_test::VehicleKindFixture {
 protected:
  // The flag is set only after construction, so the constructor cannot have seen it; it is in
  // place before the caller puts the flyer into an area.
  static rt::Ref<Hovering> hovering(const std::string& attrs, bool air) {
    auto f = rt::make<Hovering>(definition(attrs), 0, 0);
    f->air = air;
    return f;
  }
};

TEST_F(FlyingTest, LandedItDrivesSidewaysOnlyWhenItMayGoUnderground) {
  // Only the exact lower-case 'false' switches sideways driving off, so 'FALSE' behaves like an
  // absent attribute. In the air horizontal is true for all three, and onLand has to bring back
  // the landed value instead of leaving the airborne one.
  for (auto [attrs, sideways] : {std::pair{"", true}, std::pair{"underground='false'", false},
                                 std::pair{"underground='FALSE'", true}}) {
    auto f = make<Flying>(attrs);
    EXPECT_TRUE(f->_dismount) << attrs;
    EXPECT_EQ(f->horizontal, sideways) << attrs;
    f->onFlight();
    EXPECT_FALSE(f->_dismount) << attrs;
    EXPECT_TRUE(f->horizontal) << attrs;
    f->onLand();
    EXPECT_TRUE(f->_dismount) << attrs;
    EXPECT_EQ(f->horizontal, sideways) << attrs;
  }
}

TEST_F(FlyingTest, WaterCarriesItOnlyWhenItLandsOnWater) {
  // The expected value is the inverse of the attribute: flyWater answers false only for the exact
  // text 'true'.
  for (auto [attrs, overWater] : {std::pair{"", true}, std::pair{"landOnWater='true'", false},
                                  std::pair{"landOnWater='TRUE'", true}})
    EXPECT_EQ(make<Flying>(attrs)->flyWater(), overWater) << attrs;
}

TEST_F(FlyingTest, TheRiderLeavesWhileLandedOrWhereTheDefinitionAllows) {
  // The last case fixes the precedence: canDismount='false' keeps the rider in even where
  // dismountFlying='true' would let them out in the air.
  for (auto [attrs, landed, leave] :
       {std::tuple{"", true, true}, std::tuple{"", false, false}, std::tuple{"dismountFlying='true'", false, true},
        std::tuple{"dismountFlying='yes'", false, false}, std::tuple{"canDismount='false'", true, false},
        std::tuple{"canDismount='false' dismountFlying='true'", false, false}}) {
    auto f = make<Flying>(attrs);
    f->_dismount = landed;
    EXPECT_EQ(f->canDismount(), leave) << attrs << (landed ? " landed" : " airborne");
  }
}

TEST_F(FlyingTest, ArrivingInMidAirItIsAirborneAtOnce) {
  auto a = cells({"   "});
  for (auto [air, airborne] : {std::pair{true, true}, std::pair{false, false}}) {
    // With underground='false' horizontal is false when landed and true when airborne, so it tells
    // the two states apart here.
    auto f = hovering("underground='false'", air);
    seat(f, 'l');
    // Shown before the vehicle is placed, so that there is a hint for the arrival to take away.
    f->showTooltip(rt::String("select"), text("vehicle", "dismount"));
    place(f, a, 0, 0);
    EXPECT_EQ(!f->_dismount, airborne);
    EXPECT_EQ(f->horizontal, airborne);
    if (airborne) {
      EXPECT_FALSE(f->flyTooltip);
      EXPECT_FALSE(f->tooltip) << "leaving is not allowed up there: the hint goes";
    }
    seat(f, '-');
  }
}

TEST_F(FlyingTest, LeavingSettlesTheStateByWhatIsBeneath) {
  auto a = cells({"   "});
  for (auto [air, landed] : {std::pair{true, false}, std::pair{false, true}}) {
    // Placed with the opposite support and then given the opposite state, so the check passes only
    // if onDismount looks beneath again. For air = true it is placed on support, marked landed,
    // and must end airborne.
    auto f = hovering("", !air);
    place(f, a, 0, 0);
    seat(f, 'l');
    f->_dismount = !landed;
    f->air = air;
    // Put there by hand, because a flyer without underground='false' gets no take-off hint of its
    // own.
    f->flyTooltip = rt::make<mining::ui::KeyTooltip>(true, rt::String("up"), 0.0, 0.0, text("vehicle", "fly"));
    auto rider = localRider();
    seat(f, '-');
    f->onDismount(rider);
    EXPECT_EQ(f->_dismount, landed);
    EXPECT_FALSE(f->flyTooltip);
  }
}

TEST_F(FlyingTest, TheTakeOffHintFadesInForTheLocalRiderOfALandedSurfaceFlyer) {
  auto a = cells({"   "});
  struct Case {
    const char* attrs;
    char rider;
    bool hint;
  };
  for (const Case& c : {Case{"underground='false'", 'l', true}, Case{"underground='false'", 'r', false},
                        Case{"", 'l', false}}) {
    SCOPED_TRACE(testing::Message() << c.attrs << " " << c.rider);
    auto f = hovering(c.attrs, false);
    place(f, a, 0, 0);
    seat(f, c.rider);
    f->onMount();
    ASSERT_EQ(static_cast<bool>(f->flyTooltip), c.hint);
    if (!c.hint) continue;
    auto hint = rt::as<mining::ui::KeyTooltip>(f->flyTooltip);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->key, rt::String("up"));
    // Compares the objects, not their wording: the hint must hold the very message that text()
    // returns.
    EXPECT_EQ(hint->message.get(), text("vehicle", "fly").get());
    // Still fully transparent after 19 frames and opaque by frame 30.
    frame(19);
    EXPECT_EQ(hint->get_alpha(), 0);
    frame(11);
    EXPECT_EQ(hint->get_alpha(), 1);
    f->hideFlyTooltip();
    // The vehicle lets go of the hint at once, while the hint itself stays on the display until it
    // has faded out; the local reference lets the test follow it.
    EXPECT_FALSE(f->flyTooltip);
    frame(11);
    EXPECT_EQ(hint->get_alpha(), 0);
    EXPECT_FALSE(hint->get_parent()) << "a hidden hint leaves the display";
    seat(f, '-');
  }
}

TEST_F(FlyingTest, TouchingDownShowsTheDismountHintWhenLeavingWasNotAllowed) {
  auto a = cells({"   "});
  for (auto [attrs, dismountHint] : {std::pair{"underground='false'", true},
                                     std::pair{"underground='false' dismountFlying='true'", false}}) {
    auto f = hovering(attrs, false);
    place(f, a, 0, 0);
    seat(f, 'l');
    f->onFlight();
    // Clears whatever hint is up, so that the one checked below can only come from onLand.
    f->hideTooltip();
    f->onLand();
    EXPECT_EQ(shows(f, "vehicle", "dismount"), dismountHint) << attrs;
    EXPECT_TRUE(f->flyTooltip) << attrs;
    seat(f, '-');
  }
}

TEST_F(FlyingTest, LeavingTheAreaTakesTheHintAway) {
  auto a = cells({"   "});
  auto f = hovering("underground='false'", false);
  place(f, a, 0, 0);
  seat(f, 'l');
  f->showFlyTooltip();
  // Without this the last check could pass merely because no hint had ever been shown.
  ASSERT_TRUE(f->flyTooltip);
  seat(f, '-');
  a->objects->destroyObject(f, nullptr, nullptr);
  EXPECT_FALSE(f->flyTooltip);
}

TEST_F(FlyingTest, OnTheGroundAndInTheAirTheOverlapBoxIsTheHull) {
  auto f = make<Flying>("", 0, 0);
  sprite(*f);
  // The two boxes cover y 18 to 26 and 14 to 22, so the lower edge of the hull must lie between 14
  // and 18; a box reaching half a tile deeper, to 24, would meet the first one too.
  EXPECT_FALSE(f->intersects(rt::make<platform::geom::Rectangle>(0, 18, 16, 8), 0));
  EXPECT_TRUE(f->intersects(rt::make<platform::geom::Rectangle>(0, 14, 16, 8), 0));
}

}  // namespace
