// The off-screen compass: its face, needle and icon; the needle's angle
// around the player (also across the seam of a looping area, from a ridden
// vehicle, towards a vehicle that holds the target or that the target
// rides) and its hiding; the icon's tint; locating, toggling, replacing and
// unlocating; the fade-out once the character comes into view (not under a
// window, not while fading in); the HUD bringing the compass back; and that
// nothing stays alive once a locator is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/ObjectLocator.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::npc::NPC;
using mining::ui::NPCLocator;
using mining::ui::ObjectLocator;
using mining::world::Area;

// Checks the compass in two ways: locators built by hand and stepped with handle_frame(nullptr),
// and compasses made by NPCLocator's static locate and driven by real frames. The helpers set a
// target a chosen distance from the hero, read the needle's angle and look for a running fade. The
// compass's state lies in three places, NPCLocator::instance, the player's locateNPC and the
// sprite on the HUD, and these do not change together: instance clears as a fade-out begins, while
// the sprite stays for ten more frames. SetUp and TearDown reset the static parts, which would
// otherwise carry over into the next test.
class NPCLocatorTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The child positions used in the tests (face 0, needle 1, icon 2) rest on this tile, since a
    // compass without it has no face.
    tiles::Tile::setTile(rt::String("locator"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='locator'/>")));
    tiles::Tile::setTile(rt::String("loc_icon"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='loc_icon'/>")));
    hero = local();
    hero->setPosition(64, 48);
    field->addObject(hero);
    // The count of open windows is static, and a count above zero keeps the compass from fading
    // out in view, so a test has to start from zero.
    orvexfl::WindowCount::window_ct = 0;
  }
  void TearDown() override {
    // showOnScreen adds the renderers straight to the application's container, so they are taken
    // off by hand here.
    for (const auto& r : shown) orvexfl::OrvexFL::remove(r);
    shown.clear();
    mining::ui::GUI::clearStaticDisplays();
    // The temporary Ref keeps the GUI alive until destroy() has returned, even if destroy() clears
    // GUI::instance on the way.
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    // A compass left current here would be replaced or toggled off by the next test's first
    // locate, instead of that test starting with none.
    NPCLocator::instance = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    hero = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A villager of definition `id` (with `attrs`) in `in` (the field when null).
  rt::Ref<NPC> villager(const std::string& id, const std::string& attrs = "", const rt::Ref<Area>& in = nullptr,
                        int32_t x = 160, int32_t y = 48) {
    // The definition is parsed from a one-element XML text with attrs pasted in as written, so a
    // test can set attributes such as icon or iconColor. The id stands in single quotes and must
    // not contain one.
    auto n = rt::make<NPC>(rt::Ref<mining::world::ObjectInfo>(rt::make<mining::npc::NPCInfo>(
                               rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
                                   rt::Xml::parseElement(rt::String("<npc id='" + id + "' " + attrs + "/>")),
                                   rt::String(""))))),
                           x, y);
    // With neither an area given nor a field present, the villager is returned without being
    // placed anywhere.
    if (in || field) (in ? in : field)->addObject(n);
    return n;
  }
  static std::pair<double, double> centre(const rt::Ref<mining::world::Object>& o) {
    auto r = o->getBounds();
    return {r->x + r->width * 0.5, r->y + r->height * 0.5};
  }
  // Moves `o` so that its centre lies (dx, dy) from the centre of `from`.
  static void placeFrom(const rt::Ref<mining::world::Object>& o, const rt::Ref<mining::world::Object>& from, double dx,
                        double dy) {
    auto [fx, fy] = centre(from);
    auto [ox, oy] = centre(o);
    // Moves by the difference between the wanted and the present centre, so the two objects may
    // differ in size. With `from` centred at 72, `o` at 168 and dx 48, the step is 72 + 48 - 168 =
    // -48. The cast drops a fraction toward zero, which could tilt the needle by more than the
    // 1e-6 the tests allow.
    o->setPosition(o->xPos + static_cast<int32_t>(fx + dx - ox), o->yTile + static_cast<int32_t>(fy + dy - oy));
  }
  // The needle's turn away from `degrees` (0 when it points that way).
  static double off(const rt::Ref<ObjectLocator>& l, double degrees) {
    // The remainder lies between -180 and 180, so one direction written in two ways compares as
    // equal: a needle at -180 checked against 180 gives -360, which becomes 0. A plain subtraction
    // could fail the cases that point left.
    return std::remainder(l->line->get_rotation() - degrees, 360.0);
  }
  // The alpha animation running on a sprite, or null.
  static rt::Ref<lerps::LerpTrack> fade(const rt::Ref<lerps::LerpSpriteBase>& s) {
    // A sprite without a track table has no fade. Otherwise the track is looked up under the class
    // key of AlphaKeyframe, and one whose `to` is empty counts as not running.
    if (!s->tracks) return nullptr;
    const auto* t = s->tracks->tracks->find(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
    return t && *t && (*t)->to ? *t : nullptr;
  }
  rt::Ref<mining::npc::NPCRenderer> showOnScreen(const rt::Ref<NPC>& n, double x, double y) {
    rt::Ref<mining::npc::NPCRenderer> r = rt::create<mining::npc::NPCRenderer>(n);
    // Linking the character to this renderer lets a test bring it into view or out of it by
    // changing the renderer's x alone, without moving the character in its area.
    n->renderer = r;
    orvexfl::Application::instance->container->addChild(r);
    r->set_x(x);
    r->set_y(y);
    shown.push_back(r);
    return r;
  }

  rt::Ref<mining::Player> hero;
  std::vector<rt::Ref<platform::display::DisplayObject>> shown;
};

TEST_F(NPCLocatorTest, TheCompassHasItsFaceNeedleAndPlace) {
  auto n = villager("mira");
  auto l = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(n));
  EXPECT_EQ(l->get_x(), 240);
  EXPECT_EQ(l->get_y(), 18);
  // Children are drawn in order, so the needle as child 1 lies over the face as child 0.
  ASSERT_EQ(l->get_numChildren(), 2);
  EXPECT_EQ(l->getChildAt(1).get(), l->line.get());
  EXPECT_EQ(l->line->get_x(), 8);
  EXPECT_EQ(l->line->get_y(), 8);
  EXPECT_TRUE(l->line->get_visible());
  EXPECT_EQ(l->from.get(), hero.get());
  EXPECT_EQ(l->to.get(), n.get());
  // Made by class name, its fields read by name.
  const rt::Dynamic args[] = {rt::Dynamic(hero), rt::Dynamic(n), rt::Dynamic(false)};
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.NPCLocator");
  ASSERT_TRUE(c);
  // The arguments go in as Dynamics in the constructor's order, so this also covers the registered
  // constructor and its conversions, not just the name.
  rt::Dynamic made(c->create(rt::Args(args)));
  ASSERT_TRUE(made.as<NPCLocator>());
  EXPECT_EQ(rt::Reflect::field(made, rt::Atom("npc")).as<NPC>().get(), n.get());
}

TEST_F(NPCLocatorTest, TheNeedlePointsAtTheTargetAllAroundThePlayer) {
  struct Case {
    double dx, dy, degrees;
  };
  // Angles grow clockwise from the right because y runs downward on the screen: a target 48 below
  // is at 90, one 48 above at -90. The last case is atan2(48, -16), about 108.43 degrees. The
  // cases 48 and 200 to the right give the same angle, as distance plays no part.
  const std::vector<Case> cases = {{48, 0, 0},    {0, 48, 90},     {-48, 0, 180},   {0, -48, -90},
                                   {32, 32, 45},  {-32, 32, 135},  {-32, -32, -135}, {32, -32, -45},
                                   {200, 0, 0},   {-16, 48, 108.43494882292201}};
  auto n = villager("mira");
  auto l = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(n));
  for (const Case& c : cases) {
    placeFrom(n, hero, c.dx, c.dy);
    // Called by hand because this locator was not put on the stage. The angle is worked out afresh
    // on the call, so one locator can serve the whole table.
    l->handle_frame(nullptr);
    EXPECT_TRUE(l->line->get_visible());
    EXPECT_NEAR(off(l, c.degrees), 0, 1e-6) << c.dx << ", " << c.dy;
  }
}

TEST_F(NPCLocatorTest, AcrossTheSeamOfALoopingAreaTheNeedleTakesTheShortWay) {
  struct Case {
    double dx, degrees;
  };
  // A ring of 20 tiles (320 pixels): past half of it the short way is the other way round.
  const std::vector<Case> cases = {{48, 0}, {-48, 180}, {150, 0}, {170, 180}, {-170, 0}, {-150, 180}};
  areatest::AreaFixture::defineArea(R"(<area id="ring" looping="true" width="20"/>)");
  rt::Ref<Area> ring = areatest::AreaFixture::makeArea("ring");
  ASSERT_TRUE(ring);
  ASSERT_EQ(ring->getLoop(), 20);
  // The hero has to be in the ring as well, since a needle shows only when the target, or a
  // vehicle standing in for it, is in the player's own area.
  field->removeObject(hero);
  hero->setPosition(144, 48);
  ring->addObject(hero);
  auto n = villager("mira", "", ring);
  auto l = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(n));
  // A target 170 pixels to the right is 320 - 170 = 150 pixels to the left round the ring, so the
  // needle turns to 180. At 150 to the right the other way is 170 long, so it stays at 0.
  for (const Case& c : cases) {
    placeFrom(n, hero, c.dx, 0);
    l->handle_frame(nullptr);
    EXPECT_NEAR(off(l, c.degrees), 0, 1e-6) << c.dx << " -> x " << n->xPos;
  }
  ring->removeObject(hero);
  ring->removeObject(n);
}

TEST_F(NPCLocatorTest, VehiclesStandInForWhatTheyHoldOrCarry) {
  // The target in a vehicle's interior: the needle points at the vehicle.
  auto car = rt::make<mining::world::vehicle::Vehicle>(rt::EmptyTag{});
  field->addObject(car);
  placeFrom(car, hero, 0, 48);
  areatest::AreaFixture::defineArea(R"(<area id="hold"/>)");
  rt::Ref<Area> hold = areatest::AreaFixture::makeArea("hold");
  hold->vehicle = car;
  // The character's own place is (0, 0) inside the vehicle. Taken as a place in the field, that
  // would be up and left of the hero at (64, 48), so a needle at 90 can only come from the
  // vehicle, which is straight below.
  auto inside = villager("mira", "", hold, 0, 0);
  auto l = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(inside));
  EXPECT_FALSE(l->line->get_visible()) << "built hidden: the target is not in the player's area";
  // The vehicle that holds the target is found on the frame step, not on construction, which is
  // why the needle changes from hidden to shown across this one call.
  l->handle_frame(nullptr);
  EXPECT_TRUE(l->line->get_visible());
  EXPECT_NEAR(off(l, 90), 0, 1e-6);
  // A riding player is measured from its vehicle's centre.
  auto ride = rt::make<mining::world::vehicle::Vehicle>(rt::EmptyTag{});
  field->addObject(ride);
  ride->setPosition(0, 200);
  // The hero itself stays at (64, 48) while the vehicle is at (0, 200). The target is level with
  // the vehicle's centre and 40 to its left, which gives 180. Measured from the hero it would
  // point downward.
  hero->vehicle = ride;
  auto n = villager("tam");
  placeFrom(n, ride, -40, 0);
  auto fromRide = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(n));
  fromRide->handle_frame(nullptr);
  EXPECT_NEAR(off(fromRide, 180), 0, 1e-6);
  // The ride has to end here, or the next case would be measured from this vehicle instead of from
  // the hero.
  hero->vehicle = nullptr;
  // A target player riding a vehicle in the player's area: the needle points at that vehicle.
  auto other = remote();
  auto cart = rt::make<mining::world::vehicle::Vehicle>(rt::EmptyTag{});
  field->addObject(cart);
  placeFrom(cart, hero, 0, -48);
  // The cart is what was placed above the hero, while this test gives the rider no position of its
  // own, so the expected -90 belongs to the cart.
  other->vehicle = cart;
  auto atRider = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(other));
  atRider->handle_frame(nullptr);
  EXPECT_TRUE(atRider->line->get_visible());
  EXPECT_NEAR(off(atRider, -90), 0, 1e-6);
  other->vehicle = nullptr;
  // The vehicle moved to another area: nothing of it is in the player's area.
  field->removeObject(car);
  // The interior still names the car as its vehicle, but the car is no longer in the hero's area.
  // The needle is hidden again on the next step instead of showing its last angle.
  l->handle_frame(nullptr);
  EXPECT_FALSE(l->line->get_visible());
  for (const auto& o : {rt::Ref<mining::world::Object>(ride), rt::Ref<mining::world::Object>(cart),
                        rt::Ref<mining::world::Object>(n)})
    field->removeObject(o);
  hold->removeObject(inside);
}

TEST_F(NPCLocatorTest, ATargetInAnUnrelatedAreaHidesOnlyTheNeedle) {
  areatest::AreaFixture::defineArea(R"(<area id="elsewhere"/>)");
  rt::Ref<Area> elsewhere = areatest::AreaFixture::makeArea("elsewhere");
  auto n = villager("mira", "icon='loc_icon'", elsewhere);
  auto l = rt::make<NPCLocator>(hero, rt::Ref<mining::world::Object>(n), false);
  // This area has no vehicle set, so nothing in the hero's area can stand in for the target. The
  // face and the icon still show which character is meant, though no direction can be given.
  l->handle_frame(nullptr);
  ASSERT_EQ(l->get_numChildren(), 3);
  EXPECT_TRUE(l->getChildAt(0)->get_visible());
  EXPECT_FALSE(l->line->get_visible());
  EXPECT_TRUE(l->getChildAt(2)->get_visible());
  elsewhere->removeObject(n);
}

TEST_F(NPCLocatorTest, TheIconIsTintedAsTheDefinitionAsks) {
  struct Case {
    std::string attrs;
    double r, g, b;
  };
  // Each pair of hex digits is divided by 255 and multiplied by the scale: FF8000 at 0.5 gives 1 *
  // 0.5 = 0.5, then 128 / 255 * 0.5, about 0.251, then 0. Nothing is capped at 1, so scale 2 gives
  // 2. Text that is no hex number counts as 0 and turns the icon black. Of seven digits the lowest
  // six count, so 1FF0000 is read as FF0000.
  const std::vector<Case> cases = {
      {"icon='loc_icon'", 1, 1, 1},
      {"icon='loc_icon' iconColor='00FF00'", 0, 1, 0},
      {"icon='loc_icon' iconColor='00FF00' iconColorScale='2'", 0, 2, 0},
      {"icon='loc_icon' iconColor='FF8000' iconColorScale='0.5'", 0.5, 128.0 / 255 * 0.5, 0},
      {"icon='loc_icon' iconColor='zz'", 0, 0, 0},
      {"icon='loc_icon' iconColor='1FF0000'", 1, 0, 0},
  };
  for (const Case& c : cases) {
    auto n = villager("mira", c.attrs);
    auto l = rt::make<NPCLocator>(hero, rt::Ref<mining::world::Object>(n), false);
    ASSERT_EQ(l->get_numChildren(), 3) << c.attrs;
    auto icon = l->getChildAt(2);
    EXPECT_EQ(icon->get_x(), -8);
    EXPECT_EQ(icon->get_y(), 8);
    // A scaleX of -1 mirrors the icon, so what lies right of its origin is drawn to the left of x
    // = -8.
    EXPECT_EQ(icon->get_scaleX(), -1);
    EXPECT_DOUBLE_EQ(icon->get_alpha(), 0.75);
    auto ct = icon->getColorTransform();
    EXPECT_NEAR(ct->redMultiplier, c.r, 1e-9) << c.attrs;
    EXPECT_NEAR(ct->greenMultiplier, c.g, 1e-9) << c.attrs;
    EXPECT_NEAR(ct->blueMultiplier, c.b, 1e-9) << c.attrs;
    // The next round makes another villager with the same id, so this one leaves the field first.
    field->removeObject(n);
  }
}

TEST_F(NPCLocatorTest, WithoutAnIconTileTheCharactersOwnIconIsShown) {
  // The console is shared, so it is emptied to make sure that the messages checked below come from
  // this test.
  orvexfl::DeveloperConsole::clear();
  auto n = villager("mira", "icon='no_such_icon' iconColor='00FF00'");
  auto l = rt::make<NPCLocator>(hero, rt::Ref<mining::world::Object>(n), false);
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: no_such_icon"));
  ASSERT_EQ(l->get_numChildren(), 3);
  auto ct = l->getChildAt(2)->getColorTransform();
  EXPECT_EQ(ct->greenMultiplier, 1) << "the character's own icon is not tinted";
  EXPECT_EQ(l->getChildAt(2)->get_x(), -8);
  // A bad scale is reported with the character's id and counts as 1.
  auto m = villager("tam", "icon='loc_icon' iconColor='00FF00' iconColorScale='lots'");
  auto k = rt::make<NPCLocator>(hero, rt::Ref<mining::world::Object>(m), false);
  EXPECT_TRUE(areatest::AreaFixture::logged("Bad iconColorScale: tam"));
  EXPECT_EQ(k->getChildAt(2)->getColorTransform()->greenMultiplier, 1);
  // No "locator" tile: logged, the compass has no face and still works.
  tiles::Tile::tiles->remove(rt::String("locator"));
  // The tile table is static too, but SetUp defines the face's tile again, so its removal does not
  // reach the next test.
  auto bare = rt::make<ObjectLocator>(hero, rt::Ref<mining::world::Object>(m));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: locator"));
  placeFrom(m, hero, 0, 40);
  bare->handle_frame(nullptr);
  EXPECT_NEAR(off(bare, 90), 0, 1e-6);
}

TEST_F(NPCLocatorTest, ToggledLocatesSwitchTheCompassOnAndOff) {
  auto n = villager("mira");
  NPCLocator::locate(hero, rt::String("mira"), true);
  rt::Ref<NPCLocator> first = NPCLocator::instance;
  ASSERT_TRUE(first) << "current once on the HUD";
  EXPECT_TRUE(first->get_stage());
  EXPECT_EQ(first->npc.get(), n.get());
  EXPECT_EQ(hero->locateNPC, rt::String("mira"));
  EXPECT_EQ(first->get_alpha(), 0);
  frame(10);
  EXPECT_EQ(first->get_alpha(), 1) << "faded in over 10 frames";
  NPCLocator::locate(hero, rt::String("mira"), true);
  // Both the current compass and the remembered id are dropped within the call, before a frame has
  // run. The sprite lives on to fade out, and `first` keeps it at hand for the checks below.
  EXPECT_FALSE(NPCLocator::instance);
  EXPECT_TRUE(hero->locateNPC.isNull());
  ASSERT_TRUE(fade(first));
  // Nine frames leave the sprite on the HUD and the tenth takes it off, which fixes the length of
  // the fade to the frame.
  frame(9);
  EXPECT_TRUE(first->get_parent());
  frame(1);
  EXPECT_FALSE(first->get_parent()) << "gone after its 10 frames of fading out";
  EXPECT_FALSE(first->get_stage());
}

TEST_F(NPCLocatorTest, AnUntoggledLocateOfTheSameCharacterOnlyShowsItAgain) {
  villager("mira");
  NPCLocator::locate(hero, rt::String("mira"), true);
  rt::Ref<NPCLocator> l = NPCLocator::instance;
  ASSERT_TRUE(l);
  // Only three of the ten fade-in frames run, so that the next locate arrives in the middle of the
  // fade.
  frame(3);
  EXPECT_LT(l->get_alpha(), 1);
  NPCLocator::locate(hero, rt::String("mira"), false);
  EXPECT_EQ(NPCLocator::instance.get(), l.get());
  EXPECT_EQ(l->get_alpha(), 1) << "shown at once, the fade-in stopped";
  EXPECT_FALSE(fade(l));
  EXPECT_TRUE(l->get_stage());
  // Twelve frames outlast a fade of ten, so a fade still running in either direction would have
  // changed the result by now.
  frame(12);
  EXPECT_EQ(NPCLocator::instance.get(), l.get());
  EXPECT_EQ(l->get_alpha(), 1);
}

TEST_F(NPCLocatorTest, LocatingAnotherCharacterReplacesTheCompass) {
  auto a = villager("mira");
  auto b = villager("tam");
  NPCLocator::locate(hero, rt::String("mira"), false);
  rt::Ref<NPCLocator> first = NPCLocator::instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_alpha(), 1);
  NPCLocator::locate(hero, rt::String("tam"), false);
  // The new compass becomes current within the same call. For the length of the fade two sprites
  // are on the HUD, but only the new one is `instance`.
  ASSERT_TRUE(NPCLocator::instance);
  EXPECT_EQ(NPCLocator::instance->npc.get(), b.get());
  EXPECT_EQ(hero->locateNPC, rt::String("tam"));
  EXPECT_TRUE(fade(first)) << "the old compass fades out while the new one shows";
  frame(10);
  EXPECT_FALSE(first->get_parent());
  // An id that finds nobody removes the compass and makes none.
  rt::Ref<NPCLocator> second = NPCLocator::instance;
  NPCLocator::locate(hero, rt::String("nobody"), false);
  EXPECT_FALSE(NPCLocator::instance);
  EXPECT_TRUE(fade(second));
  // A null id is treated like one that finds nobody, even with the toggle on.
  NPCLocator::locate(hero, rt::String(), true);
  EXPECT_FALSE(NPCLocator::instance);
  // Unlocate: only the character pointed at.
  NPCLocator::locate(hero, rt::String("mira"), false);
  NPCLocator::unlocate(hero, rt::String("tam"));
  ASSERT_TRUE(NPCLocator::instance);
  EXPECT_EQ(NPCLocator::instance->npc.get(), a.get());
  NPCLocator::unlocate(hero, rt::String("mira"));
  EXPECT_FALSE(NPCLocator::instance);
  EXPECT_TRUE(hero->locateNPC.isNull());
}

TEST_F(NPCLocatorTest, TheCompassFadesOutOnceTheCharacterIsInView) {
  auto n = villager("mira");
  NPCLocator::locate(hero, rt::String("mira"), true);
  rt::Ref<NPCLocator> l = NPCLocator::instance;
  ASSERT_TRUE(l);
  // At x = 128 the character is well inside the view, so only the fade-in, and after it the open
  // window, holds the compass back.
  auto r = showOnScreen(n, 128, 72);
  frame(3);
  EXPECT_EQ(NPCLocator::instance.get(), l.get()) << "not while fading in";
  // The window opens before the fade-in is over, so there is no frame in which neither holds the
  // compass back. The 3 + 9 = 12 frames then suffice to bring the alpha to 1.
  orvexfl::WindowCount::window_ct = 1;
  frame(9);
  ASSERT_EQ(l->get_alpha(), 1);
  EXPECT_EQ(NPCLocator::instance.get(), l.get()) << "not while a window is open";
  // The renderer has to be moved before the next frame runs, because one frame at x = 128 with no
  // window open would already end the compass.
  orvexfl::WindowCount::window_ct = 0;
  // Within two tiles of the side: not yet in view.
  r->set_x(32);
  frame(2);
  EXPECT_EQ(NPCLocator::instance.get(), l.get());
  // With tiles of 16 pixels the margin is 32, and the comparison is strict: exactly 32 is still
  // out of view, 33 is in view.
  r->set_x(33);
  frame(1);
  EXPECT_FALSE(NPCLocator::instance) << "in view";
  EXPECT_TRUE(hero->locateNPC.isNull());
  frame(10);
  EXPECT_FALSE(l->get_parent());
}

TEST_F(NPCLocatorTest, TheHudBringsTheRememberedCompassBack) {
  auto n = villager("mira");
  hero->locateNPC = rt::String("mira");
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(hero));
  // The id has to be on the player before init(), which looks it up and makes the compass from it.
  hud->init();
  ASSERT_TRUE(NPCLocator::instance);
  rt::Ref<NPCLocator> l = NPCLocator::instance;
  EXPECT_EQ(l->npc.get(), n.get());
  EXPECT_EQ(l->get_alpha(), 1) << "restored without fading in";
  // A rebuilt HUD shows the same compass again.
  auto again = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(hero));
  again->init();
  EXPECT_EQ(NPCLocator::instance.get(), l.get());
  EXPECT_TRUE(l->get_stage());
  // Taken off the HUD, the compass is no longer current but is remembered.
  mining::ui::GUI::clearStaticDisplays();
  // Clearing the HUD leaves locateNPC set, unlike unlocate or a second toggle, which null it. That
  // difference is what lets a later HUD restore the compass.
  EXPECT_FALSE(NPCLocator::instance);
  EXPECT_EQ(hero->locateNPC, rt::String("mira"));
}

TEST_F(NPCLocatorTest, NothingStaysAliveOnceALocatorIsGone) {
  auto n = villager("mira");
  auto r = showOnScreen(n, 10, 72);
  auto once = [&] {
    // A round has to end with no current compass, or this toggled locate would switch one off
    // instead of making one.
    NPCLocator::locate(hero, rt::String("mira"), true);
    frame(12);
    NPCLocator::locate(hero, rt::String("mira"), false);
    NPCLocator::unlocate(hero, rt::String("mira"));
    frame(12);
    NPCLocator::locate(hero, rt::String("mira"), false);
    r->set_x(128);
    frame(12);  // in view: it fades out and leaves
    // Left in view, the character would make the next round's compass fade out by itself before
    // unlocate is reached.
    r->set_x(10);
    // Logged lines would otherwise pile up from round to round and could count as growth.
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
  EXPECT_FALSE(NPCLocator::instance);
}

}  // namespace
