// What item actions share and do by themselves: the action record and its
// "enabled" test, group and projectile matching, the area checks, filling a
// hole next to the player, placing objects and traps, and transforming items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Use.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Function.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

namespace {

using mining::item::Action;
using mining::item::ItemInfo;
using placementtest::PlacementFixture;

// A placeable-item definition whose objects are plain world objects of it,
// on the layer its "layer" attribute gives.
class TestObject : public mining::world::Object {
 public:
  // Passes the position on unchanged and keeps the layer, which is fixed for the life of the
  // object.
  TestObject(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y, int32_t layer)
      : Object(info, x, y), layer_(layer) {}
  int32_t getLayer() override { return layer_; }

 private:
  int32_t layer_;
};

// Registers an object definition together with an item definition built from the same element. Its
// create makes TestObjects, which the tests can tell apart from the player and other objects by
// their type.
class PlaceableInfo : public mining::world::ItemObjectInfo {
 public:
  explicit PlaceableInfo(rt::Ref<orvexfl::IXml> x) : ItemObjectInfo(rt::make<ItemInfo>(x)) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    // Exactly the text "5" selects layer 5. Any other value, a missing attribute and a missing
    // element all end up on layer 2.
    const int32_t layer = xml && xml->exists(rt::String("layer")) ? xml->get(rt::String("layer")).std() == "5" ? 5 : 2 : 2;
    return rt::make<TestObject>(rt::Ref<mining::world::ObjectInfo>(this), x.toInt(), y.toInt(), layer);
  }
};

// Calls the shared action functions mostly without a use in front of them and judges them by three
// things: the warnings shown, the items still held and the objects standing in a cell.
class ActionItemsTest : public PlacementFixture {
 protected:
  void TearDown() override {
    // The definitions added by placeable() sit in a static registry and would still be found by
    // later tests if they were not cleared here.
    mining::world::ObjectInfo::reset();
    PlacementFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const std::string& text) { return playertest::defineItem(text); }
  static void placeable(const std::string& text) {
    mining::world::ObjectInfo::loadInfo(rt::make<PlaceableInfo>(view(text)));
  }
  // The warnings shown, as their keys of section "warning".
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    auto w = Action::warnings;
    for (int32_t i = 0; w && i < w->length(); ++i) {
      // A warning that matches none of the listed texts stays "?". It then makes the comparison
      // fail instead of dropping out of the result unseen.
      std::string id = "?";
      for (const char* k : {"no_place", "no_fill", "place_surface", "place_overlap", "place_no_room", "no_use",
                            "no_use_vehicle", "no_use_underwater"})
        if (w->get(i).object() == text(k).get()) id = k;
      out.push_back(id);
    }
    return out;
  }
  // Takes cells, while objects are placed in pixels: cell 2, 0 matches xPos 32 and yTile 0. The
  // cast leaves the player and other kinds of object out, and an object that is off the grid is
  // not counted.
  int32_t objectsIn(int32_t tx, int32_t ty) {
    int32_t n = 0;
    auto list = area->objects->objectList;
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto* o = dynamic_cast<TestObject*>(list->get(i).get()); o && o->xPos == tx * 16 && o->yTile == ty * 16) ++n;
    return n;
  }
};

TEST_F(ActionItemsTest, TheRecordFallsBackToTheIdOnlyForAMissingName) {
  auto a = Action::fromXML(view("<action id='eat'/>"));
  EXPECT_EQ(a->name, rt::String("eat"));
  // An empty name is a name and stays empty; the id steps in when the attribute is absent
  // altogether.
  EXPECT_EQ(Action::fromXML(view("<action id='eat' name=''/>"))->name, rt::String(""));
  EXPECT_EQ(Action::fromXML(view("<action id='eat' name='munch'/>"))->name, rt::String("munch"));
}

TEST_F(ActionItemsTest, EnabledOffersTheActionOnlyForTheBoolTrue) {
  // A missing condition offers the action. Otherwise the script must yield the bool true itself:
  // the number 1 and the text "true" are both refused. With value set to 5, 'value > 3' passes.
  // Scripts that cannot be parsed or that throw count as a refusal.
  struct Case {
    const char* element;
    bool offered;
  } cases[] = {{"<a/>", true},
               {"<a enabled='true'/>", true},
               {"<a enabled='1 == 1'/>", true},
               {"<a enabled='1'/>", false},
               {"<a enabled='\"true\"'/>", false},
               {"<a enabled='value > 3'/>", true},
               {"<a enabled='((('/>", false},
               {"<a enabled='throw \"no\"'/>", false}};
  for (const auto& c : cases) {
    auto vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("value"), rt::Dynamic(5));
    EXPECT_EQ(Action::__conditionMet(rt::Dynamic(view(c.element)), vars), c.offered) << c.element;
  }
  // With no element there is no condition to evaluate, so the missing variables do no harm.
  EXPECT_TRUE(Action::__conditionMet(rt::Dynamic(), nullptr));
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Script Error"));  // refusals are silent
}

TEST_F(ActionItemsTest, GroupsMatchByIdThenGroupAndNullMatchesNothing) {
  auto arrow = item("<item id='arrow' group='ammo'/>");
  auto plain = item("<item id='stone'/>");
  EXPECT_TRUE(Action::isGroup(rt::String("arrow"), arrow));
  EXPECT_TRUE(Action::isGroup(rt::String("ammo"), arrow));
  EXPECT_FALSE(Action::isGroup(rt::String("ammo"), plain));
  EXPECT_FALSE(Action::isGroup(rt::String(), plain));  // no "group" is no match for a null group
  // The "with" attribute of the bow names the group its projectiles come from, and the arrow
  // belongs to it through its own group.
  auto bow = item("<item id='bow' with='ammo'/>");
  EXPECT_TRUE(Action::isProjectile(arrow, bow));
  EXPECT_FALSE(Action::isProjectile(plain, bow));
  EXPECT_FALSE(Action::isProjectile(arrow, plain));  // no "with"
  player->inventory->addItems(plain, 1);
  // Two arrows with value 3. The search below has to pass over the stone and return the arrow
  // together with that value, not just its definition.
  player->inventory->addItems(arrow, 2, 3);
  auto found = Action::getItemGroup(player, rt::String("ammo"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->info.get(), arrow.get());
  EXPECT_EQ(found->value, 3);
  EXPECT_FALSE(Action::getItemGroup(player, rt::String("bolts")));
}

TEST_F(ActionItemsTest, AccessAreaRefusesWaterUnlessAllowedAndCheckAreaPlaceOnlyExactFalse) {
  enter(picture({"~ ", "##"}).named("pond"));
  EXPECT_FALSE(Action::accessArea(player, false));
  EXPECT_TRUE(Action::accessArea(player, true));
  // One key for two calls: the call that allows water added no warning.
  EXPECT_EQ(keys(), std::vector<std::string>{"no_use_underwater"});
  EXPECT_TRUE(Action::checkAreaPlace(player));  // no definition
  // Spelled in capitals this does not forbid placing, because the attribute is compared with the
  // exact text "false". The same definition in lower case does.
  areatest::AreaFixture::defineArea("<area id='" + area->id.std() + "' canPlace='FALSE'/>");
  EXPECT_TRUE(Action::checkAreaPlace(player));
  areatest::AreaFixture::defineArea("<area id='" + area->id.std() + "' canPlace='false'/>");
  Action::warning = nullptr;
  EXPECT_FALSE(Action::checkAreaPlace(player));
  // Looks at the last key, since the underwater warning from above is still in the list.
  EXPECT_EQ(keys().back(), "no_place");
}

TEST_F(ActionItemsTest, FillPutsTheBackWallIntoTheCellAndRefusesWhatItMayNot) {
  // Without a maxFill the limit is 99, so the default cost of 100 is too much; a maxFill of 100
  // allows it, as the limit is included. A maxFill that is not a number refuses even a cost of 1,
  // and so does shovel='false'. An unknown direction does nothing and does not warn.
  struct Case {
    std::vector<std::string> rows;
    const char* dir;
    const char* maxFill;  // null: absent
    const char* dig;      // the back wall's dig definition, or null
    bool filled;
  } cases[] = {
      {{" .", "##"}, "right", nullptr, "<dig id='stone' cost='50'/>", true},
      {{" .", "##"}, "right", nullptr, nullptr, false},             // cost 100 > 99
      {{" .", "##"}, "right", "100", nullptr, true},
      {{" .", "##"}, "right", "abc", "<dig id='stone' cost='1'/>", false},
      {{" .", "##"}, "right", "500", "<dig id='stone' cost='1' shovel='false'/>", false},
      {{"  ", "##"}, "right", "500", nullptr, false},               // no back wall
      {{" o", "##"}, "right", "500", nullptr, false},               // ore
      {{" #", "##"}, "right", "500", nullptr, false},               // front tile
      {{" .", ".#"}, "down", "500", nullptr, true},
      {{" .", "##"}, "sideways", "500", nullptr, false},
  };
  for (const auto& c : cases) {
    auto pic = picture(c.rows);
    // Adds a legend for 'o': no front tile, stone as the back wall and copper ore in it. The back
    // wall alone would be fillable, so the refusal is due to the ore.
    pic.with('o', {nullptr, "stone", 0, "copper"});
    enter(pic);
    // Drops the dig definition of the previous round. A case without one then really gets the
    // default cost.
    mining::world::Area::dig_map = nullptr;
    if (c.dig) mining::world::Area::setDig(view(c.dig));
    Action::warnings = rt::make<rt::DynArray>();
    Action::warning = nullptr;
    // Puts the player 3 pixels off the grid, so that a fill to the right can be seen to push them
    // back to 0.
    player->setPosition(3, 0);
    const std::string attrs = c.maxFill ? std::string(" maxFill='") + c.maxFill + "'" : "";
    Action::tryFill(player, view("<action id='fill'" + attrs + "/>"), rt::String(c.dir));
    // The cell expected to change: below the player for "down", otherwise the one to the right.
    // For "sideways" that cell is merely checked to have stayed empty.
    const int32_t tx = std::string(c.dir) == "down" ? 0 : 1, ty = std::string(c.dir) == "down" ? 1 : 0;
    const bool front = area->getTileId(tx, ty, 0) >= 0;
    // In the front tile case the cell is occupied from the start. Without this the check below
    // would take the old tile for a successful fill.
    const bool wasFront = c.rows[ty][tx] == '#';
    EXPECT_EQ(front && !wasFront, c.filled) << c.rows[0] << "|" << c.rows[1] << " " << c.dir;
    if (c.filled) { EXPECT_EQ(area->getTile(tx, ty, 0)->id, rt::String("stone")); }
    if (c.filled) { EXPECT_EQ(std::string(c.dir) == "down" ? player->yTile : player->xPos, 0); }
    const bool silent = std::string(c.dir) == "sideways";
    EXPECT_EQ(keys(), c.filled || silent ? std::vector<std::string>{} : std::vector<std::string>{"no_fill"});
  }
}

TEST_F(ActionItemsTest, FillIsRefusedUnderAnyObjectButThePlayer) {
  enter(picture({" .", "##"}));
  placeable("<object id='crate'/>");
  // The crate stands at pixel 16, in the very cell to be filled. The back wall and a maxFill of
  // 500 would allow the fill, which leaves the crate as the reason for refusing.
  area->addObject(mining::world::ObjectInfo::get(rt::String("crate"))->create(rt::Dynamic(16), rt::Dynamic(0)));
  Action::tryFill(player, view("<action maxFill='500'/>"), rt::String("right"));
  EXPECT_LT(area->getTileId(1, 0, 0), 0);
  EXPECT_EQ(keys(), std::vector<std::string>{"no_fill"});
}

TEST_F(ActionItemsTest, PlacingAnObjectChecksSupportAndCellsThenTakesTheItemAndAddsIt) {
  // Each case puts the player in the left cell and varies what is in it or under it. Support may
  // be a front tile, a back wall or water, and on_air does away with the need for it. A back wall
  // behind the player counts as a cave, which the item must allow with underground='true'.
  struct Case {
    std::vector<std::string> rows;
    const char* action;
    const char* itemAttrs;
    const char* warning;  // null: placed
  } cases[] = {
      {{"   ", "###"}, "<action id='place'/>", "", nullptr},
      {{"   ", "..."}, "<action id='place'/>", "", nullptr},        // a back wall below supports
      {{"   ", "   "}, "<action id='place'/>", "", "no_place"},      // mid-air
      {{"   ", "   "}, "<action id='place' on_air='true'/>", "", nullptr},
      {{"~  ", "   "}, "<action id='place'/>", "", nullptr},         // floating
      {{"~  ", "   "}, "<action id='place' place_floating='false'/>", "", "no_place"},
      {{"n  ", "###"}, "<action id='place'/>", "", "no_place"},
      {{"X  ", "###"}, "<action id='place'/>", "", "no_place"},
      {{".  ", "###"}, "<action id='place'/>", "", "place_surface"},  // a cave
      {{".  ", "###"}, "<action id='place'/>", " underground='true'", nullptr},
  };
  for (const auto& c : cases) {
    enter(picture(c.rows));
    Action::warnings = rt::make<rt::DynArray>();
    Action::warning = nullptr;
    auto lamp = item(std::string("<item id='lamp'") + c.itemAttrs + "/>");
    placeable("<object id='lamp'/>");  // after the item, which registers a twin of its own
    player->inventory->addItems(lamp, 2, 0);
    // Answers false even when the lamp is placed. The placing has then already taken the item, and
    // a true would tell the dispatcher to take another.
    EXPECT_FALSE(Action::doPlace(player, lamp, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view(c.action)));
    const bool placed = objectsIn(0, 0) == 1;
    EXPECT_EQ(placed, c.warning == nullptr) << c.rows[0] << " " << c.action;
    EXPECT_EQ(player->inventory->getItemCount(lamp), placed ? 1 : 2) << c.action;
    EXPECT_EQ(keys(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    // Empties the inventory for the next round, which expects to go from exactly 2 lamps to 1.
    player->inventory->addItems(lamp, -player->inventory->getItemCount(lamp));
  }
}

TEST_F(ActionItemsTest, AnObjectIsNotAddedWhenItsItemHasGone) {
  enter(picture({"   ", "###"}));
  auto lamp = item("<item id='lamp'/>");
  placeable("<object id='lamp'/>");
  // No lamp in the inventory: the callback takes nothing and places nothing.
  Action::doPlace(player, lamp, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view("<action id='place'/>"));
  EXPECT_EQ(objectsIn(0, 0), 0);
  // A second object in the same cell overlaps.
  player->inventory->addItems(lamp, 2);
  Action::doPlace(player, lamp, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view("<action id='place'/>"));
  Action::warning = nullptr;
  Action::doPlace(player, lamp, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view("<action id='place'/>"));
  EXPECT_EQ(objectsIn(0, 0), 1);
  // A single warning for three attempts, so the first one, made without a lamp in the inventory,
  // was refused silently.
  EXPECT_EQ(keys(), std::vector<std::string>{"place_overlap"});
}

TEST_F(ActionItemsTest, AWideTallObjectChecksEveryCellOfItsFootprint) {
  // The tile's sheet cell is 48 x 32: three columns, two rows.
  tiles::Tile::setTile(rt::String("big_lamp_tile"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='big_lamp_tile' width='48' height='32'/>")));
  // Allowed underground, so that a back wall could not be what stops it and the footprint is what
  // decides.
  auto big = item("<item id='big_lamp' underground='true'/>");
  placeable("<object id='big_lamp' tile='big_lamp_tile'/>");
  enter(picture({"  F", "   ", "###"}).at(0, 0));
  // Pixel 16, 16 is cell 1, 1 of the picture. A footprint three cells wide and two high around it
  // covers columns 0 to 2 and rows 0 to 1, so the F at column 2, row 0 lies in its far corner. A
  // check of the player's own cell alone would miss it.
  player->setPosition(16, 16);
  player->inventory->addItems(big, 1);
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("big_lamp_tile"));
  ASSERT_TRUE(tile);
  // Gives the tile a sheet of 48 x 32 by hand, because the footprint is taken from the sheet cell
  // of the tile.
  tile->base = rt::make<tiles::TileData>(
      rt::make<orvexfl::AutoTileBitmap>(rt::String("big_lamp_sheet"), rt::make<platform::display::BitmapData>(48, 32),
                                        48, 32, nullptr),
      0, 0, nullptr);
  Action::doPlace(player, big, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view("<action/>"));
  // The front tile one column right and one row up of the player's cell blocks.
  EXPECT_EQ(keys(), std::vector<std::string>{"place_no_room"});
  EXPECT_EQ(player->inventory->getItemCount(big), 1);
}

TEST_F(ActionItemsTest, ATrapIsPlacedAsStrongAsThePlayersTrapStatAndAnswersTrue) {
  enter(picture({"   ", "###"}));
  auto snare = item("<item id='snare'/>");
  placeable("<object id='snare' object='trap' layer='5'/>");
  // No snare was put into the inventory, yet it is placed: unlike an ordinary object, a trap does
  // not take its item while being placed. The answer true leaves that to the caller.
  EXPECT_TRUE(Action::doPlace(player, snare, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view("<action/>")));
  EXPECT_EQ(objectsIn(0, 0), 1);
  EXPECT_FALSE(Action::doPlace(player, snare, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), view("<action/>")));
  EXPECT_EQ(keys(), std::vector<std::string>{"place_overlap"});
}

TEST_F(ActionItemsTest, TheDispatcherTakesAPlacedTrapOnceAndLeavesPlacedObjectsToTheirCallback) {
  enter(picture({"   ", "###"}));
  auto snare = item("<item id='snare'><action id='place'/></item>");
  auto lamp = item("<item id='lamp'><action id='place'/></item>");
  placeable("<object id='snare' object='trap' layer='5'/>");
  placeable("<object id='lamp'/>");
  player->inventory->addItems(snare, 3);
  player->inventory->addItems(lamp, 3);
  // Goes through the dispatcher, which takes one snare because the placing answered true: 3 become
  // 2.
  EXPECT_TRUE(rt::make<mining::item::Use>(snare->getAction(), rt::Dynamic(player), snare, 0, rt::String(),
                                          rt::Dynamic(), rt::Dynamic())->use());
  EXPECT_EQ(player->inventory->getItemCount(snare), 2);
  // Moves the player to cell 2, away from the snare, so that the two objects do not overlap.
  player->setPosition(32, 0);
  EXPECT_FALSE(rt::make<mining::item::Use>(lamp->getAction(), rt::Dynamic(player), lamp, 0, rt::String(),
                                           rt::Dynamic(), rt::Dynamic())->use());
  // The lamp was taken by its own callback and the false answer keeps the dispatcher from taking a
  // second one, which would leave 1.
  EXPECT_EQ(player->inventory->getItemCount(lamp), 2);
  EXPECT_EQ(objectsIn(2, 0), 1);
}

// The wear is multiplied by the durability of the target and divided by that of the source: 40 *
// 50 / 100 = 20. The result is rounded down, so 33 gives 16.5 and then 16. If either item has no
// durability the result is 0.
TEST_F(ActionItemsTest, WearCarriesOverInProportion) {
  auto pick = item("<item id='pick' durability='100'/>");
  auto half = item("<item id='half' durability='50'/>");
  auto none = item("<item id='none'/>");
  auto big = item("<item id='big' durability='200'/>");
  EXPECT_EQ(Action::carryWear(pick, half, 40), 20);
  EXPECT_EQ(Action::carryWear(pick, big, 30), 60);
  EXPECT_EQ(Action::carryWear(pick, none, 40), 0);
  EXPECT_EQ(Action::carryWear(none, pick, 40), 0);
  EXPECT_EQ(Action::carryWear(pick, half, 33), 16);  // floor
}

TEST_F(ActionItemsTest, OnTransformTakesTheSourcesThenGivesTheResult) {
  auto ore = item("<item id='ore'/>");
  auto bar = item("<item id='bar'/>");
  player->inventory->addItems(ore, 3, 0);
  int32_t done = 0;
  // Receives the number of transformations carried out. It writes to a local by reference, so the
  // later checks can tell whether it was called.
  auto onDone = rt::nativeFunction([&](rt::Args a) {
    done = rt::arg(a, 0).toInt();
    return rt::Dynamic();
  });
  // One bar with value 4 per ore transformed, so a count of 2 gives two bars of that value.
  auto into = rt::make<mining::item::ItemValueCt>(bar, 1, 4, rt::String());
  auto source = rt::make<mining::item::Item>(ore, 0, rt::String());
  Action::onTransform(player, into, source, rt::Dynamic(), onDone, 0);  // nothing below 1
  EXPECT_EQ(player->inventory->getItemCount(ore), 3);
  Action::onTransform(player, into, source, rt::Dynamic(), onDone, 2);
  EXPECT_EQ(player->inventory->getItemCount(ore), 1);
  EXPECT_EQ(player->inventory->getItemValueCount(bar, 4, rt::String()), 2);
  EXPECT_EQ(done, 2);
  // More than is held: nothing is taken or given.
  done = 0;
  // Asks for 5 with a single ore left. The whole request is refused rather than cut down to what
  // is held, and the callback is not called, so the counter stays at the 0 it was just reset to.
  Action::onTransform(player, into, source, rt::Dynamic(), onDone, 5);
  EXPECT_EQ(player->inventory->getItemCount(bar), 2);
  EXPECT_EQ(done, 0);
}

}  // namespace
