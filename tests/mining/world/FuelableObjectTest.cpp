// Placed fuel-burning objects: the capacity, adding and burning fuel with
// its events, the item value, the running cost by condition and cadence,
// the switch, the look (animation and light), picking up, the fuel window
// and the record at its version gate.

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

using mining::world::FuelableObject;

namespace {

// Most tests build a brazier definition with burner and turn it into an object with make, which
// leaves it in no area, or with placed, which puts it into the field with a given fuel. Fuel
// events collect in the shared list changes once watchFuel is attached, so looped cases clear that
// list first.
class FuelableObjectTest : public fueltest::FuelObjectFixture {
 protected:
  // The attributes are pasted in as they stand, so callers quote the values with single quotes.
  // Passing an empty string drops even the default durability, which gives an object without
  // capacity; inner becomes the child elements, such as a running cost, a light or foods.
  static std::string burner(const std::string& attrs = "durability='100'", const std::string& inner = "") {
    return "<item id='brazier' object='fuelable' " + attrs + ">" + inner + "</item>";
  }
  // The object's record bytes (its payload after the world-object record's head).
  static std::vector<uint8_t> record(const rt::Ref<FuelableObject>& o) {
    // Calling write directly gives only the object's own bytes. The id, position and length in
    // front of them come from Object::save, which the record test checks separately.
    auto out = rt::make<rt::io::BytesOutput>();
    o->write(out);
    rt::Ref<rt::io::Bytes> b = out->getBytes();
    return std::vector<uint8_t>(b->ptr(), b->ptr() + b->length());
  }
  static rt::Ref<rt::io::BytesInput> input(const std::vector<uint8_t>& bytes) {
    // The buffer is exactly as long as the given bytes, so a case with too few bytes makes the
    // reader meet the real end of the data.
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) b->set(static_cast<int32_t>(i), bytes[i]);
    return rt::make<rt::io::BytesInput>(b);
  }
};

TEST_F(FuelableObjectTest, TheCapacityIsTheItemsDurabilityKeptToTheRecord) {
  struct Case {
    const char* attrs;
    int32_t capacity;
  };
  // A missing, empty or unreadable durability counts as 0, leading digits are enough ("12kg" gives
  // 12), and a negative one is raised to 0. 65535 is the largest number that fits the two bytes
  // the record keeps for the fuel.
  const Case cases[] = {
      {"", 0},
      {"durability=''", 0},
      {"durability='lots'", 0},
      {"durability='100'", 100},
      {"durability='12kg'", 12},
      {"durability='-5'", 0},
      {"durability='65535'", 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<FuelableObject> o = make(burner(c.attrs));
    EXPECT_EQ(o->getMaxFuel(), c.capacity);
    // A new object starts empty whatever its capacity, but switched on and with a full countdown
    // of 60 to its first running cost.
    EXPECT_EQ(o->getFuel(), 0);
    EXPECT_TRUE(o->on);
    EXPECT_EQ(o->second, 60);
    EXPECT_FALSE(o->light);  // made only by updateLight
    EXPECT_TRUE(o->isBack());
  }
}

// The event carries the change that really took place, not the amount asked for, and no event is
// sent when nothing changes.
TEST_F(FuelableObjectTest, AddingFuelStopsAtTheCapacityAndAnnouncesTheChange) {
  struct Case {
    const char* attrs;
    int32_t fuel, add, after;
    std::vector<int32_t> events;
  };
  // From 95, adding 10 stops at 100 and announces 5; from 3, adding -9 stops at 0 and announces
  // -3. Adding 0x7FFFFFFF to 1 would overflow a plain 32-bit sum, yet it has to end at 100 with a
  // change of 99.
  const Case cases[] = {
      {"durability='100'", 95, 10, 100, {5}},
      {"durability='100'", 100, 2, 100, {}},
      {"durability='100'", 40, 0, 40, {}},
      {"durability='100'", 10, -4, 6, {-4}},
      {"durability='100'", 3, -9, 0, {-3}},
      {"durability='100'", 1, 0x7FFFFFFF, 100, {99}},
      {"", 0, 5, 0, {}},
      {"", 7, 1, 0, {-7}},  // a record gave fuel to an object without capacity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + " " + std::to_string(c.fuel) + " + " + std::to_string(c.add));
    rt::Ref<FuelableObject> o = make(burner(c.attrs));
    // Writing health directly sets the fuel without an event and without the limit. The last case
    // depends on that, as it starts with 7 units in an object whose capacity is 0.
    o->health = c.fuel;
    changes.clear();
    watchFuel(o);
    o->addFuel(c.add);
    EXPECT_EQ(o->getFuel(), c.after);
    EXPECT_EQ(changes, c.events);
  }
}

TEST_F(FuelableObjectTest, FuelIsBurntWholeOrNotAtAll) {
  struct Case {
    int32_t fuel, amount, after;
    std::vector<int32_t> events;
  };
  // An amount above the fuel is refused entirely: 3 - 5 leaves 3 and announces nothing. An amount
  // of 0 does succeed and announces 0, unlike addFuel(0), which stays silent. A negative amount is
  // refused, so useFuel cannot be used to add fuel.
  const Case cases[] = {
      {10, 1, 9, {-1}}, {10, 7, 3, {-7}}, {3, 5, 3, {}},  {0, 0, 0, {0}},
      {4, 0, 4, {0}},   {4, 4, 0, {-4}},  {4, -2, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fuel) + " - " + std::to_string(c.amount));
    rt::Ref<FuelableObject> o = placed<FuelableObject>(burner(), c.fuel);
    // With its renderer made, the object also has a look to keep up to date while the fuel
    // changes, as it does when 4 - 4 burns the last of it.
    o->getRenderer();
    changes.clear();
    watchFuel(o);
    o->useFuel(c.amount);
    EXPECT_EQ(o->getFuel(), c.after);
    EXPECT_EQ(changes, c.events);
  }
  // The flag form burns one unit.
  rt::Ref<FuelableObject> o = make(burner());
  o->health = 9;
  o->useFuel();
  EXPECT_EQ(o->getFuel(), 8);
}

TEST_F(FuelableObjectTest, TheItemValueSetsTheFuelSilently) {
  struct Case {
    const char* attrs;
    int32_t value, fuel;
  };
  // The value counts wear, so the fuel is the capacity minus the value, held between 0 and the
  // capacity: 100 - 40 gives 60, 100 - 130 gives 0 and 100 - (-5) gives 100. Picking up makes the
  // opposite conversion.
  const Case cases[] = {{"durability='100'", 0, 100},
                        {"durability='100'", 40, 60},
                        {"durability='100'", 130, 0},
                        {"", 0, 0},
                        {"durability='100'", -5, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + " value " + std::to_string(c.value));
    rt::Ref<FuelableObject> o = make(burner(c.attrs));
    changes.clear();
    // The watcher is attached before setValue, so an empty list shows that no event was sent, even
    // where the fuel went from 0 to 100.
    watchFuel(o);
    o->setValue(c.value);
    EXPECT_EQ(o->getFuel(), c.fuel);
    EXPECT_TRUE(changes.empty());
  }
}

TEST_F(FuelableObjectTest, ThePercentIsZeroWithoutCapacity) {
  rt::Ref<FuelableObject> o = make(burner());
  o->health = 40;
  // 40 of 100 gives a fraction, 0.4, and not the number 40.
  EXPECT_DOUBLE_EQ(o->getFuelPercent(), 0.4);
  rt::Ref<FuelableObject> none = make(burner(""));
  EXPECT_EQ(none->getFuelPercent(), 0);
  // Fuel without capacity can come from a record. Dividing 5 by 0 would give infinity, so the
  // result has to be 0 here as well.
  none->health = 5;
  EXPECT_EQ(none->getFuelPercent(), 0);
}

TEST_F(FuelableObjectTest, TheRunningCostComesDueEverySixtyUnitsWhileOn) {
  rt::Ref<FuelableObject> o = placed<FuelableObject>(burner("durability='100'", "<equipCost durability='2'/>"), 50);
  watchFuel(o);
  // The countdown starts at 60; 30 and 29 together leave 1, so nothing is due yet.
  tick(30);
  tick(29);
  EXPECT_TRUE(changes.empty());
  tick(1.5);  // 60.5 units: one step, 59.5 to the next
  EXPECT_EQ(changes, std::vector<int32_t>{-2});
  EXPECT_DOUBLE_EQ(o->second, 59.5);
  // Switching off keeps the countdown where it stands instead of resetting it, so switching on
  // again continues from 59.5.
  o->setOn(false);
  tick(500);  // frozen while off
  EXPECT_DOUBLE_EQ(o->second, 59.5);
  EXPECT_EQ(o->getFuel(), 48);
  o->setOn(true);
  // 59.5 - 1000 is far below zero, and one step of 60 does not bring it back above. The countdown
  // is therefore set to 0 and the missed steps are dropped, so a long pause costs 2 units and not
  // the price of some sixteen steps.
  tick(1000);  // a huge delta: one step, the countdown starts at 0
  EXPECT_EQ(changes, (std::vector<int32_t>{-2, -2}));
  EXPECT_EQ(o->second, 0);
  // Out of the area nothing ticks.
  field->removeObject(o);
  // With the countdown at 0 a step would be due on the very next tick, so the unchanged 46 shows
  // that the removed object no longer runs.
  tick(100);
  EXPECT_EQ(o->getFuel(), 46);
}

TEST_F(FuelableObjectTest, ACostAboveTheFuelBurnsNothingAndAGainStopsAtTheCapacity) {
  rt::Ref<FuelableObject> o = placed<FuelableObject>(burner("durability='100'", "<equipCost durability='5'/>"), 3);
  o->getRenderer();
  watchFuel(o);
  // Each tick of 61 passes the end of the countdown once, which makes five steps. Each asks for 5
  // units where 3 are left and is refused whole, so the fuel never drains to 0 and the object
  // still counts as powered.
  for (int i = 0; i < 5; ++i) tick(61);
  EXPECT_EQ(o->getFuel(), 3);
  EXPECT_TRUE(o->isPowered());
  EXPECT_TRUE(changes.empty());

  // A negative cost produces fuel. The first burner is still in the field and watched into the
  // same list, but it adds no entries because its steps are refused.
  rt::Ref<FuelableObject> gain = placed<FuelableObject>(burner("durability='100'", "<equipCost durability='-2'/>"), 97);
  changes.clear();
  watchFuel(gain);
  for (int i = 0; i < 3; ++i) tick(61);
  EXPECT_EQ(gain->getFuel(), 100);
  EXPECT_EQ(changes, (std::vector<int32_t>{2, 1}));  // 97 -> 99 -> 100; the third step finds no room
}

TEST_F(FuelableObjectTest, TheRunningCostFollowsDaylightAndTheHour) {
  // A sky whose sun stands high at noon and on the horizon (half light) at 18.
  tiles::Tile::setTile(rt::String("sun"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='sun'/>")));
  // The area definition names the sky as its background, and the sky holds the sun that rises at 6
  // and sets at 18. Through this chain an object in the meadow can tell how much daylight it has.
  mining::renderer::Parallax::loadParallax(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(
          rt::String("<parallax id='sky'><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>")),
      rt::String("data/")));
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<area id='meadow' background='sky'/>")), rt::String("data/")));
  auto meadow = rt::make<mining::world::Area>(rt::String("meadow"));
  // A null perStep means that no cost applies at that hour; a number is the fuel taken per step,
  // negative for a gain.
  struct Case {
    const char* cost;
    double hour;
    rt::Dynamic perStep;
  };
  // A durability of 0 gives null and not 0. The half light at 18 does not count as daylight, so
  // daylight='true' yields nothing then while daylight='false' already applies. For day, hour 20
  // is still day, whereas 21 and 4.5 are night. The value 'no' behaves as false and limits the
  // cost to the night.
  const Case cases[] = {
      {"<equipCost durability='3'/>", 12, rt::Dynamic(3)},
      {"<equipCost durability='0'/>", 12, rt::Dynamic()},
      {"<equipCost durability='-1' daylight='true'/>", 12, rt::Dynamic(-1)},
      {"<equipCost durability='-1' daylight='true'/>", 18, rt::Dynamic()},
      {"<equipCost durability='1' daylight='false'/>", 18, rt::Dynamic(1)},
      {"<equipCost durability='1' daylight='false'/>", 12, rt::Dynamic()},
      {"<equipCost durability='1' day='true'/>", 20, rt::Dynamic(1)},  // night is after 20
      {"<equipCost durability='1' day='true'/>", 21, rt::Dynamic()},
      {"<equipCost durability='1' day='true'/>", 4.5, rt::Dynamic()},
      {"<equipCost durability='1' day='no'/>", 21, rt::Dynamic(1)},
      {"<equipCost durability='1' day='no'/>", 12, rt::Dynamic()},
      {"", 12, rt::Dynamic()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cost) + " at " + std::to_string(c.hour));
    app->setGameTime(c.hour);
    rt::Ref<FuelableObject> o = make(burner("durability='100'", c.cost), 0, 16);
    // Even the unconditional cost of 3 is null here, so being in an area is required before the
    // conditions matter.
    EXPECT_TRUE(o->getFuelPerSecond().isNull());  // in no area
    meadow->addObject(o);
    EXPECT_EQ(o->getFuelPerSecond(), c.perStep);
    // Taking the object out again leaves the meadow empty for the next case, which uses the same
    // position.
    meadow->removeObject(o);
  }
}

TEST_F(FuelableObjectTest, TheSwitchChangesTheLookAndAnnouncesItselfOnlyOnAChange) {
  tiles::Tile::setTile(rt::String("glow"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='glow'/>")));
  rt::Ref<FuelableObject> o =
      placed<FuelableObject>(burner("durability='100'", "<light tile='glow' color='ffb060'/>"), 20);
  int switched = 0;
  o->addEventListener(FuelableObject::UPDATE_ON, rt::nativeFunction([&](rt::Args) {
                        ++switched;
                        return rt::Dynamic();
                      }));
  // Asking for the renderer is what brings the light into being for this burning object; a freshly
  // made object has none.
  auto anim = rt::cast<tiles::render::PlayAnimation>(o->getRenderer());
  ASSERT_TRUE(o->light);
  EXPECT_EQ(o->light->get_area(), field);
  EXPECT_TRUE(anim->loop);

  // The object is already on, so this call must not send the event.
  o->setOn(true);
  EXPECT_EQ(switched, 0);
  o->setOn(false);
  EXPECT_EQ(switched, 1);
  EXPECT_FALSE(o->light);
  // The light has to leave the area's list as well as the object; dropping only the object's
  // reference would leave it shining in the field.
  EXPECT_EQ(field->lights->objectList->length(), 0);
  o->toggleOn();  // no window: only the switch
  EXPECT_TRUE(o->on);
  EXPECT_EQ(switched, 2);
  ASSERT_TRUE(o->light);

  // Running out puts the light out; fuel lights it again.
  o->useFuel(20);
  // The light needs both the switch and some fuel. Burning all 20 units puts it out with the
  // switch still on, so a single added unit is enough to bring it back.
  EXPECT_FALSE(o->light);
  o->addFuel(1);
  EXPECT_TRUE(o->light);
  // Leaving the area takes the light with it; coming back burning brings it back.
  field->removeObject(o);
  EXPECT_EQ(field->lights->objectList->length(), 0);
  field->addObject(o);
  ASSERT_TRUE(o->light);
  EXPECT_EQ(o->light->get_area(), field);
  // Exactly one light is expected, so the one from before the removal must not still be in the
  // list beside the new one.
  EXPECT_EQ(field->lights->objectList->length(), 1);
}

TEST_F(FuelableObjectTest, PickingUpGivesTheItemBackWornByTheFuelBurnt) {
  rt::Ref<mining::Player> p = local();
  struct Case {
    int32_t fuel, value;
  };
  // The item's value is the capacity minus the fuel left: 40 units give 100 - 40 = 60. Fuel above
  // the capacity, as in the case with 130, gives 0 and not -30.
  for (const Case& c : {Case{40, 60}, Case{100, 0}, Case{0, 100}, Case{130, 0}}) {
    SCOPED_TRACE(c.fuel);
    // The object is built straight from this definition so that the test can later look up the
    // same item. The custom name has to travel with it, since the count below asks for the name as
    // well as the value.
    auto info = def(burner(), rt::String("Old faithful"));
    auto o = rt::create<FuelableObject>(info, 32, 48);
    o->health = c.fuel;
    field->addObject(o);
    // Emptying the inventory each round makes the count of 1 belong to this case alone.
    p->inventory->clear();
    o->collect(p);
    EXPECT_FALSE(o->getArea());
    EXPECT_FALSE(field->objects->contains(o.get()));
    EXPECT_EQ(p->inventory->getItemValueCount(info->item->info, c.value, rt::String("Old faithful")), 1);
  }
  // Outside an area nothing happens; without a player the object stays.
  rt::Ref<FuelableObject> loose = make(burner());
  p->inventory->clear();
  loose->collect(p);
  EXPECT_EQ(p->inventory->getItemCount(loose->getInfo()->item->info), 0);
  rt::Ref<FuelableObject> kept = placed<FuelableObject>(burner(), 10);
  kept->collect(nullptr);
  EXPECT_EQ(kept->getArea(), field);
}

TEST_F(FuelableObjectTest, OperatingOpensTheFuelWindowWithTheFoodRecipesAndTheSwitch) {
  rt::Ref<mining::Player> p = local();
  // Both lists are static, so fresh arrays make sure that they hold only the window and the
  // collect button this test opens.
  mining::ui::FuelWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::FuelWindow>>>();
  mining::world::ItemObject::collected = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  // Four foods are listed but two recipes result: coal with 40, and ore with 0. The unknown item
  // is reported and left out, and the food without an id is skipped.
  rt::Ref<FuelableObject> o = placed<FuelableObject>(
      burner("durability='100' onSwitch='true' fuelName='station.fuel'",
             "<food id='coal' value='40'/><food id='nothing' value='3'/><food value='2'/><food id='ore' value='x'/>"),
      10);
  o->doOperate(p);
  ASSERT_EQ(mining::ui::FuelWindow::shown->length(), 1);
  rt::Ref<mining::ui::FuelWindow> w = mining::ui::FuelWindow::shown->get(0);
  EXPECT_EQ(rt::as<FuelableObject>(w->structure), o);
  EXPECT_EQ(w->fuelName.std(), "station.fuel");
  EXPECT_EQ(w->player.as<mining::Player>(), p);
  auto recipes = w->extra.as<rt::DynArray>();
  ASSERT_TRUE(recipes);
  ASSERT_EQ(recipes->length(), 2);
  EXPECT_EQ(recipes->getDyn(0).as<mining::item::Recipe>()->fuel, 40);
  EXPECT_EQ(recipes->getDyn(1).as<mining::item::Recipe>()->fuel, 0);  // "x" is no number
  EXPECT_TRUE(logged("No Item found: nothing"));
  // The switch button is kept on the object and is a child of the window, which is how toggleOn
  // can relabel it later.
  ASSERT_TRUE(o->toggle);
  EXPECT_EQ(o->toggle->get_parent().get(), w.get());

  // The switch button switches and relabels itself.
  o->toggleOn();
  EXPECT_FALSE(o->on);
  // The label names what the next press will do, so an object that is now off offers to turn on.
  EXPECT_EQ(rt::Ref<rt::Object>(rt::cast<mining::ui::TextButton>(o->toggle)->getLabel()),
            rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("actions"), rt::String("turn_on"))));

  // The collect button stands beside the window, below its (empty) recipe list;
  // pressing it closes the window and gives the item back.
  ASSERT_TRUE(mining::world::ItemObject::collected);
  ASSERT_EQ(mining::world::ItemObject::collected->length(), 1);
  rt::Ref<rt::Anon> collect = mining::world::ItemObject::collected->get(0);
  EXPECT_EQ(collect->get("window").as<mining::ui::FuelWindow>(), w);
  EXPECT_EQ(collect->get("height").toFloat(), w->list->viewportHeight + 8);
  EXPECT_TRUE(collect->get("label").isNull() ||
              collect->get("label").as<rt::Object>() ==
                  rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("actions"), rt::String("collect"))));
  model_test::settle(w);  // a window closes once it has slid in
  collect->get("button").as<mining::ui::TextButton>()->press();
  // The second wait lets the closing run to its end before the area and the inventory are checked.
  model_test::settle(w);
  EXPECT_FALSE(o->getArea());
  // 10 units of 100 were left, so the item returns with the value 100 - 10 = 90 and without a
  // custom name.
  EXPECT_EQ(p->inventory->getItemValueCount(o->getInfo()->item->info, 90, rt::String()), 1);

  // Without onSwitch="true" there is no switch button, and the one kept stays.
  rt::Ref<platform::display::DisplayObject> kept = o->toggle;
  rt::Ref<FuelableObject> plain = placed<FuelableObject>(burner("durability='100' onSwitch='yes'"), 10);
  plain->doOperate(p);
  EXPECT_FALSE(plain->toggle);
  EXPECT_EQ(o->toggle, kept);
}

TEST_F(FuelableObjectTest, TheActionIsOfferedWhileVisibleAndTheFuelSoundIsTheItems) {
  rt::Ref<FuelableObject> o = make(burner("durability='10' fuel_sfx='stoke'"));
  EXPECT_FALSE(o->getAction(nullptr).isNull());
  local();  // a local player that does not see hidden things
  // This renderer hides the object from the local player, and a hidden object offers no action.
  rt::Ref<FuelableObject> ghost = make(burner("durability='10' renderer='spirit'"));
  EXPECT_TRUE(ghost->getAction(nullptr).isNull());

  recordSounds({"stoke"});
  o->playFuelSFX();  // no sprite yet: nothing to play at
  EXPECT_TRUE(soundIds().empty());
  o->getRenderer();
  o->playFuelSFX();
  EXPECT_EQ(soundIds(), std::vector<std::string>{"stoke"});
}

TEST_F(FuelableObjectTest, TheRecordKeepsTheFuelAndTheSwitchFromVersion74) {
  rt::Ref<FuelableObject> o = make(burner());
  o->health = 0x1234;
  // The fuel takes two bytes with the low one first, so 0x1234 becomes 0x34, 0x12; the third byte
  // is the switch, 1 for on.
  EXPECT_EQ(record(o), (std::vector<uint8_t>{0x34, 0x12, 1}));
  o->on = false;
  EXPECT_EQ(record(o), (std::vector<uint8_t>{0x34, 0x12, 0}));
  // In an object list: the definition id, the position, the payload's length, the payload.
  auto out = rt::make<rt::io::BytesOutput>();
  mining::world::Object::save(o, out);
  rt::Ref<rt::io::Bytes> b = out->getBytes();
  // The first two bytes are the length of the id, 7 for "brazier". After its letters come x = 32
  // and y = 48 in four bytes each, then the payload length 3 in two bytes, all with the low byte
  // first.
  EXPECT_EQ(
      std::vector<uint8_t>(b->ptr(), b->ptr() + b->length()),
      (std::vector<uint8_t>{7, 0, 'b', 'r', 'a', 'z', 'i', 'e', 'r', 32, 0, 0, 0, 48, 0, 0, 0, 3, 0, 0x34, 0x12, 0}));

  struct Case {
    std::vector<uint8_t> bytes;
    int32_t version;
    int32_t fuel;
    bool on;
  };
  // From version 74 on, a switch byte counts as on just for 1; the 2 reads as off.
  const Case cases[] = {
      {{7, 0}, 73, 7, true},     // no switch byte before 74
      {{7, 0, 0}, 73, 7, true},  // the byte is not read
      {{7, 0, 0}, 74, 7, false}, {{7, 0, 1}, 74, 7, true},
      {{7, 0, 2}, 81, 7, false}, {{7, 0}, 74, 7, true},  // the record ends early: on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    rt::Ref<FuelableObject> r = make(burner());
    // The switch starts opposite to the expected result, so read has to set it for the check to
    // pass. Records before version 74 carry no switch; there the object starts on, as a new one
    // does, and must stay so.
    r->on = !c.on;
    if (c.version < 74) r->on = true;
    // The log is emptied for each case, as the warning is expected in the last one only, where
    // version 74 meets a record of two bytes.
    fueltest::lines().clear();
    r->read(input(c.bytes), c.version);
    EXPECT_EQ(r->getFuel(), c.fuel);
    EXPECT_EQ(r->on, c.on);
    EXPECT_EQ(logged("Warning: the record of brazier ends before its switch"), c.version >= 74 && c.bytes.size() < 3);
  }
}

}  // namespace
