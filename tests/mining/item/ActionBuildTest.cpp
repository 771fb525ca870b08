// The blueprint build rule and the item-action services the placement rules
// use: placement flags, objects of an orbit and its station, and the
// interim structure placement through the cursor (including the paths where
// it cannot start).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/structure/Structure.hpp"
#include "mining/Player.hpp"
#include "mining/item/ActionBuild.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/BlueprintPosModal.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Action;
using mining::world::BlueprintObject;
using placementtest::PlacementFixture;

// The area, the player and the picture helpers come from the placement fixture. Pictures are drawn
// in cells of 16 pixels while the rules take pixels, so column 1 of a picture is x 16.
class ActionBuildTest : public PlacementFixture {
 protected:
  // The blueprints standing in the area.
  std::vector<rt::Ref<BlueprintObject>> blueprints() {
    // Filtering by runtime type lets a test count blueprints even when finished structures stand
    // in the same area.
    std::vector<rt::Ref<BlueprintObject>> out;
    auto list = area->objects->objectList;
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto* b = dynamic_cast<BlueprintObject*>(list->get(i).get())) out.emplace_back(b);
    return out;
  }
  // The XML must be assigned before readActions, which builds the item's actions from it.
  rt::Ref<mining::item::ItemInfo> hutItem() {
    auto item = rt::make<mining::item::ItemInfo>(rt::String("hut_kit"));
    item->xml = view("<item id='hut_kit'><action id='build' structure='hut'/></item>");
    item->readActions();
    return item;
  }
};

TEST_F(ActionBuildTest, PlacingPutsABlueprintOfTheItemsStructure) {
  enter(picture({"    ", "####"}));
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::BlueprintInfo>());
  auto hut = structure("<structure id='hut' width='32' height='16'/>");
  // A fresh array makes the recorded builds start at zero, so the lengths checked below belong to
  // this test alone.
  BlueprintObject::builds = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto item = hutItem();
  auto rule = rt::make<mining::item::_Action::Build>(player, item, hut, 0, view("<action/>"), rt::Dynamic());
  EXPECT_FALSE(rule->doBuild);
  // The option is a static of Player and is set explicitly before each placement. With it off, the
  // blueprint stands in the area but no build is recorded.
  mining::Player::BLUEPRINT_PLACE = false;
  rule->onPlace(16, 0);
  ASSERT_EQ(blueprints().size(), 1u);
  auto b = blueprints()[0];
  EXPECT_EQ(b->xPos, 16);
  EXPECT_EQ(b->structure.get(), hut.get());
  // The blueprint keeps the very item and structure objects the rule was given, which is why the
  // pointers are compared and not the ids.
  EXPECT_EQ(b->blueprint.get(), item.get());
  EXPECT_EQ(b->_width, 32);
  EXPECT_EQ(BlueprintObject::builds->length(), 0);
  // With the option on, building starts right after it stands in the area.
  mining::Player::BLUEPRINT_PLACE = true;
  rule->onPlace(48, 0);
  ASSERT_EQ(BlueprintObject::builds->length(), 1);
  // Each recorded build is a dynamic object with the fields "blueprint" and "player". The
  // blueprint must already belong to an area when its build starts, hence the getArea check.
  auto started = BlueprintObject::builds->get(0)->get("blueprint").as<BlueprintObject>();
  EXPECT_TRUE(started->getArea());
  EXPECT_EQ(BlueprintObject::builds->get(0)->get("player").object(), player.get());
  // The started blueprint now blocks its place for the next check; the
  // unbuilt one does not (a blueprint placed over it replaces it).
  EXPECT_EQ(where(rule->canPlace(false, 48, 0, false)), "null");
  EXPECT_EQ(where(rule->canPlace(false, 16, 0, false)), "16,0");
}

TEST_F(ActionBuildTest, WithoutABlueprintDefinitionNothingIsPlaced) {
  enter(picture({"    ", "####"}));
  // Clearing the object definitions makes the lookup of the id "blueprint" fail. onPlace must then
  // log that and leave the area unchanged instead of throwing.
  mining::world::ObjectInfo::reset();
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  auto rule = rt::make<mining::item::_Action::Build>(player, hutItem(), hut, 0, view("<action/>"), rt::Dynamic());
  rule->onPlace(16, 0);
  EXPECT_TRUE(blueprints().empty());
  EXPECT_TRUE(areatest::AreaFixture::logged("No Object found: blueprint"));
}

TEST_F(ActionBuildTest, AnUpgradeIsNotBlockedByTheStructureItReplaces) {
  enter(picture({"    ", "####"}));
  auto hut = structure("<structure id='hut' width='32' height='16'/>");
  // Cell coordinates are used here: column 1, row 0 is the pixel position 16,0, and a hut 32 wide
  // covers x 16 to 48. Both rules below are asked about exactly this place.
  auto old = stand(hut, 1, 0);
  auto plain = rt::make<mining::item::_Action::Build>(player, hutItem(), hut, 5, view("<action/>"), rt::Dynamic());
  // The last argument is the structure to be replaced. It is the only difference between the two
  // rules, so the different answers come from leaving that structure out of the collision test.
  auto upgrade = rt::make<mining::item::_Action::Build>(player, hutItem(), hut, 5, view("<action/>"), rt::Dynamic(old));
  EXPECT_EQ(where(plain->canPlace(false, 16, 0, false)), "null");
  EXPECT_EQ(where(upgrade->canPlace(false, 16, 0, false)), "16,0");
}

TEST_F(ActionBuildTest, ParseFlagsReadsEachAttributeAndTheGrassDefault) {
  // The grass member is the default handed to parseFlags, used when the element has no onGrass
  // attribute.
  struct Case {
    const char* attrs;
    bool grass;
    int flags;
  } cases[] = {{"", false, 0},
               {"", true, 8},
               {"onGrass='false'", true, 0},
               {"onGrass='yes'", false, 0},
               {"onGrass='true'", false, 8},
               {"underground='true' onWater='true'", false, 3},
               {"underwater='true'", false, 4},
               {"underwater='only'", false, 32},
               {"on_air='true' allowInterior='true'", false, 80}};
  // The flags are bits that add up: 8 is grass, and underground with onWater gives 3. An explicit
  // onGrass='false' beats a true default, so the third case gives 0. The value "only" for
  // underwater sets 32 by itself, without the 4 that "true" sets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    EXPECT_EQ(Action::parseFlags(view(std::string("<a ") + c.attrs + "/>"), c.grass), c.flags);
  }
  // A null element is allowed and yields just the default, here the grass bit.
  EXPECT_EQ(Action::parseFlags(nullptr, true), 8);
}

TEST_F(ActionBuildTest, AnOrbitsObjectsIncludeItsStationsWhenTheGameHoldsIt) {
  // The station is tied to its orbit by id alone: the orbit's id followed by ".station".
  areatest::AreaFixture::defineArea(R"(<orbit id="ring"/>)");
  areatest::AreaFixture::defineArea(R"(<area id="ring.station"/>)");
  auto ring = rt::make<mining::world::Area>(rt::String("ring"));
  auto station = rt::make<mining::world::Area>(rt::String("ring.station"));
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("crate"), 1, view("<object/>"));
  auto a = rt::make<BlueprintObject>(info, 0, 0);
  auto b = rt::make<BlueprintObject>(info, 0, 0);
  ring->addObject(a);
  station->addObject(b);
  int seen = 0;
  // Both objects stand at 0,0, so this rectangle meets each of them in its own area.
  const platform::geom::Rectangle r(0, 0, 16, 16);
  // Returning false lets the search go on, so the counter ends at the number of objects visited.
  auto count = [&](const rt::Ref<orvex::pack::Boundable>&) {
    ++seen;
    return false;
  };
  // The station exists but is not yet among the local areas, so just the orbit's own object is
  // found.
  Action::getObjectsOrbit(ring, r, count);
  EXPECT_EQ(seen, 1);
  auto areas = mining::world::Areas::local();
  ASSERT_TRUE(areas);
  // Once registered under its id, the station is searched along with the orbit and the count goes
  // from 1 to 2.
  areas->set(rt::String("ring.station"), station);
  seen = 0;
  Action::getObjectsOrbit(ring, r, count);
  EXPECT_EQ(seen, 2);
  seen = 0;
  Action::getObjectsOrbit(station, r, count);  // a station is no orbit
  EXPECT_EQ(seen, 1);
}

TEST_F(ActionBuildTest, APlacementThatCannotStartCancelsThenFinishes) {
  enter(picture({"    ", "####"}));
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  std::vector<std::string> calls;
  // The calls vector is captured by reference and must outlive the returned functions, while the
  // label is captured by value because it is a parameter of this lambda.
  auto note = [&](const char* what) {
    return rt::nativeFunction([&calls, what](rt::Args) {
      calls.push_back(what);
      return rt::Dynamic();
    });
  };
  // No area renderer to show the cursor in.
  EXPECT_FALSE(Action::placeStructure(player, nullptr, hut, view("<a/>"), nullptr, note("placed"), note("cancelled"),
                                      note("finished")));
  EXPECT_EQ(calls, (std::vector<std::string>{"cancelled", "finished"}));
  // A failing area constraint.
  areatest::AreaFixture::giveView(area);
  calls.clear();
  // No cancel function is passed this time. The refusal must skip it and still call the finish
  // function, so a caller waiting for the end is told either way.
  EXPECT_FALSE(Action::placeStructure(player, nullptr, hut,
                                      view("<a><areaConstraint enabled='false' fail='>>not here'/></a>"), nullptr,
                                      note("placed"), nullptr, note("finished")));
  EXPECT_EQ(calls, (std::vector<std::string>{"finished"}));
}

TEST_F(ActionBuildTest, APlacementThroughTheCursorBuildsAtTheAcceptedSpot) {
  enter(picture({"        ", "########"}));
  // The view has to exist before placeStructure is called, since the cursor cannot start without
  // an area renderer.
  areatest::AreaFixture::giveView(area);
  player->setPosition(48, 0);
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  std::vector<std::string> calls;
  // The function receives the built structure as its first argument. The text "placed nothing"
  // makes a null structure show up as a readable mismatch.
  auto placed = rt::nativeFunction([&](rt::Args a) {
    auto built = rt::arg(a, 0).as<mining::structure::Structure>();
    calls.push_back(built ? "placed " + std::to_string(built->xPos) + "," + std::to_string(built->yPos)
                          : std::string("placed nothing"));
    return rt::Dynamic();
  });
  auto finished = rt::nativeFunction([&](rt::Args) {
    calls.push_back("finished");
    return rt::Dynamic();
  });
  // Holding the cursor in a reference keeps it alive after the placement has ended, so its
  // position can still be read for the last check.
  auto cursor = rt::as<mining::item::BlueprintPos>(
      Action::placeStructure(player, nullptr, hut, view("<a/>"), nullptr, placed, nullptr, finished));
  ASSERT_TRUE(cursor);
  EXPECT_TRUE(cursor->valid);
  // Calling the modal directly takes the place of the player's click that accepts the spot. The
  // cursor has to be valid at this point, which is why that is checked first.
  cursor->modal->onEmptySelect();
  // The x comes from the cursor and not from a fixed number, because the cursor chooses its own
  // starting spot. The order matters too: the structure is reported before the finish.
  EXPECT_EQ(calls, (std::vector<std::string>{"placed " + std::to_string(cursor->_x) + ",0", "finished"}));
}

}  // namespace
