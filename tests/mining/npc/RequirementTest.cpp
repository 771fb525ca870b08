// Requirements: reading the element of each kind, counting what a player
// has, the "location" rectangle, taking item costs, and the display face.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::npc::Requirement;

// Readings here run against a small known registry: three items and one object kind are defined,
// while ids such as 'ghost' and 'wolf' stay undefined so that lookups can fail. The helpers read a
// requirement from a line of XML and place the player.
class RequirementTest : public equiptest::EquipFixture {
 protected:
  // The base fixture is set up before the definitions are added. Only the cap has a slot and an
  // equip action, so it serves the test of worn items.
  void SetUp() override {
    EquipFixture::SetUp();
    ore = def("<item id='ore'/>");
    gem = def("<item id='gem'/>");
    cap = def("<item id='cap' slot='head' defense='1'><action id='equip'/></item>");
    objects_test::thingInfo("<object id='bat'/>");
  }
  // Passes on whatever fromXML gives, null included, so a test can check a refusal. With null vars
  // the attributes are taken as written instead of being evaluated.
  static rt::Ref<Requirement> read(const std::string& xml, const rt::Ref<rt::DynStringMap>& vars = nullptr) {
    return Requirement::fromXML(rt::Xml::parseElement(rt::String(xml)), vars);
  }
  // A requirement that must read.
  static rt::Ref<Requirement> req(const std::string& xml) {
    // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function that
    // returns a value. The XML is printed to tell which requirement failed to read.
    rt::Ref<Requirement> r = read(xml);
    EXPECT_TRUE(r) << xml;
    return r;
  }
  // The player standing at the pixel position in the field.
  void stand(int32_t x, int32_t y) {
    // The player joins the field only when it is in no area yet, so a loop can call this for row
    // after row and merely move it.
    if (!player->getArea()) field->addObject(player);
    player->setPosition(x, y);
  }

  rt::Ref<mining::item::ItemInfo> ore, gem, cap;
};

TEST_F(RequirementTest, ReadingChecksTheRegistriesOfItemsKillsAndTiles) {
  // An unknown main id refuses the whole requirement, but an unknown alternate is only dropped:
  // ore with the alternate 'ghost' is still made, with a null alternate. With defineLater='true'
  // both are kept unchecked.
  struct Case {
    const char* xml;
    bool made;
    const char* alternate;  // "-" for null
    int32_t count;
    const char* message;    // a line the read logs, or ""
  } cases[] = {
      {"<item id='ore' count='3'/>", true, "-", 3, ""},
      {"<item id='ghost'/>", false, "-", 0, "No item: ghost"},
      {"<item id='ore' alternate='gem'/>", true, "gem", 1, ""},
      {"<item id='ore' alternate='ghost'/>", true, "-", 1, ""},
      {"<kill id='bat' count='2'/>", true, "-", 2, ""},
      {"<kill id='wolf'/>", false, "-", 0, ""},
      {"<kill id='wolf' defineLater='true'/>", true, "-", 1, ""},
      {"<dig id='dirt' alternate='stone'/>", true, "stone", 1, ""},
      {"<dig id='marble'/>", false, "-", 0, ""},
      {"<dig id='dirt' alternate='marble'/>", true, "-", 1, ""},
      {"<dig id='marble' alternate='slate' defineLater='true'/>", true, "slate", 1, ""},
      {"<flag id='met'/>", true, "-", 1, ""},
      {"<var id='gold' count='abc'/>", true, "-", 0, ""},  // always met
      {"<area id='cave'/>", true, "-", 1, ""},
      {"<location id='field'/>", true, "-", 1, ""},
      {"<object id='bat'/>", true, "-", 1, ""},
      {"<script id='1'/>", true, "-", 1, ""},
      {"<canComplete/>", false, "-", 0, ""},
      {"<anything defineLater='true'/>", true, "-", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Cleared for each row, so a line logged by an earlier one cannot satisfy or spoil this check.
    logged.clear();
    rt::Ref<Requirement> r = read(c.xml);
    ASSERT_EQ(static_cast<bool>(r), c.made);
    if (*c.message) {
      EXPECT_TRUE(loggedLine(c.message));
    }
    if (!r) {
      // A refusal with no message listed must be silent: an unknown item is logged, an unknown
      // kill or tile is not.
      if (!*c.message) {
        EXPECT_TRUE(logged.empty());
      }
      continue;
    }
    // The type is the element's name as it stands, which is why even 'anything' gives a usable
    // type once defineLater lets it through.
    EXPECT_EQ(r->type.std(), rt::Xml::parseElement(rt::String(c.xml))->get_nodeName().std());
    EXPECT_EQ(r->alternate.isNull() ? "-" : r->alternate.std(), c.alternate);
    EXPECT_EQ(r->count, c.count);
    EXPECT_TRUE(r->xml);
  }
}

// A mod whose recipes come before its items: the data load reads every
// item requirement of a recipe and settles it when the load ends, so an
// item defined later in the same load counts and one never defined is
// logged once, then and there, and leaves the recipe (and the quest that
// shares the recipe's requirements).
TEST_F(RequirementTest, RecipeItemsDefinedLaterInTheSameLoadCountWhenTheLoadEnds) {
  using mining::item::Recipe;
  // The mod is written to disk under the fixture's home directory because the loader reads real
  // files.
  const std::filesystem::path root = home / "mods";
  std::filesystem::create_directories(root / "late");
  // The include order is the point of the test: recipes.xml is read while late_gem does not exist
  // yet. Each stream is a temporary that closes at the end of its statement, so the files are
  // complete before the load starts.
  std::ofstream(root / "late" / "mod.xml")
      << "<mod><name>Late Items</name><init><include id='recipes.xml'/><include id='items.xml'/></init></mod>";
  // One recipe for each outcome: item known beforehand, item defined later, item never defined,
  // one good and one bad alternate, and an undefined item excused by defineLater. The flag in
  // r_never shows that only the bad entry leaves the list.
  std::ofstream(root / "late" / "recipes.xml") << R"(<data>
    <recipe id='r_before' creates='ore'><item id='ore' count='2'/></recipe>
    <recipe id='r_later' creates='ore'><item id='late_gem' count='3'/></recipe>
    <recipe id='r_never' creates='ore'><item id='ghost_ore'/><flag id='met'/></recipe>
    <recipe id='r_alternates' creates='ore'>
      <item id='ore' alternate='late_gem'/><item id='ore' alternate='ghost_alt'/>
    </recipe>
    <recipe id='r_define_later' creates='ore'><item id='ghost_later' defineLater='true'/></recipe>
    <quest id='q_never' recipe='r_never'/>
  </data>)";
  std::ofstream(root / "late" / "items.xml") << "<data><item id='late_gem' type='material'/></data>";
  orvexfl::adv::ModHandler::modRoots =
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String(root.string())});
  // From here the log holds only what the load itself writes, which the exact counts below depend
  // on.
  logged.clear();
  orvexfl::adv::ModHandler::loadMods(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String((root / "late" / "mod.xml").string())}),
      orvexfl::adv::ModHandler::createActionMap());
  ASSERT_TRUE(mining::item::ItemInfo::exists(rt::String("late_gem")));

  // "id:alternate:count" of each requirement, in order.
  auto requirements = [](const rt::Ref<rt::Array<rt::Ref<Requirement>>>& list) {
    // Flattens a list to strings, so that one comparison covers order, type, id, alternate and
    // count, and a failure prints readably. A null alternate becomes "-".
    std::vector<std::string> out;
    for (const rt::Ref<Requirement>& r : list->items())
      out.push_back(r->type.std() + " " + r->id.std() + ":" + (r->alternate.isNull() ? "-" : r->alternate.std()) +
                    ":" + std::to_string(r->count));
    return out;
  };
  struct Case {
    const char* recipe;
    std::vector<std::string> kept;
  } cases[] = {
      {"r_before", {"item ore:-:2"}},
      {"r_later", {"item late_gem:-:3"}},
      {"r_never", {"flag met:-:1"}},
      {"r_alternates", {"item ore:late_gem:1", "item ore:-:1"}},
      {"r_define_later", {"item ghost_later:-:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    rt::Ref<Recipe> r = Recipe::_get(rt::String(c.recipe));
    ASSERT_TRUE(r);
    // In r_alternates the first entry keeps late_gem, defined later in the load, while the second
    // loses ghost_alt and remains as plain ore.
    EXPECT_EQ(requirements(r->requires_), c.kept);
  }
  // Matches line endings, so a prefix in front of the message does not matter. Within this test
  // the lambda hides the count(item) helper used elsewhere.
  auto count = [this](const std::string& line) {
    return std::count_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.ends_with(line); });
  };
  // Once, although both the recipe and the quest that refers to it depend on that item.
  EXPECT_EQ(count("No item: ghost_ore"), 1);
  EXPECT_EQ(count("No item: late_gem"), 0);
  // An alternate that never appears is dropped without a message, unlike a missing main item.
  EXPECT_EQ(count("No item: ghost_alt"), 0);
  EXPECT_EQ(count("No item: ghost_later"), 0);
  rt::Ref<mining::npc::Quest> quest = mining::npc::Quest::_get(rt::String("q_never"));
  ASSERT_TRUE(quest);
  EXPECT_EQ(requirements(quest->requires_), std::vector<std::string>{"flag met:-:1"});

  // Outside a load the item is checked at once, as before.
  logged.clear();
  // No load is running now, so nothing is put off: the result is null and the message is there as
  // soon as the call returns.
  EXPECT_FALSE(Requirement::fromDefinition(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='ghost_ore'/>")), rt::String(""))));
  EXPECT_EQ(count("No item: ghost_ore"), 1);
}

TEST_F(RequirementTest, VariablesEvaluateTheIdAndTheCountButNotTheAlternate) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("n"), rt::Dynamic(2));
  // With variables, id and count are run as scripts: 'o' + 're' gives ore, and n + 1 with n = 2
  // gives 3. The alternate is looked up literally, quotes and plus sign included, and so is
  // dropped.
  rt::Ref<Requirement> r = read("<item id=\"'o' + 're'\" alternate=\"'g' + 'em'\" count='n + 1' name='>>Ore' hidden='true'/>",
                                vars);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id.std(), "ore");
  EXPECT_TRUE(r->alternate.isNull());  // checked as written: no item of that id
  EXPECT_EQ(r->count, 3);
  // The field keeps the ">>" marker; it is resolved only when getName is called.
  EXPECT_EQ(r->name.std(), ">>Ore");
  EXPECT_TRUE(r->hidden);
  EXPECT_EQ(read("<item id='ore' alternate='gem'/>", vars)->alternate.std(), "gem");
  // Just having the attribute is not enough: 'yes' does not hide the requirement.
  EXPECT_FALSE(req("<flag id='a' hidden='yes'/>")->hidden);
  // Without variables the count is parsed, not evaluated.
  EXPECT_EQ(req("<flag id='a' count='n + 1'/>")->count, 0);
  // Only elements are requirements.
  auto text = rt::Xml::parse(rt::String("<r>words</r>"))->firstElement()->firstChild();
  // The first child of the r element is a text node, which is rejected by an exception and not by
  // a null result.
  EXPECT_ANY_THROW(Requirement::fromXML(text));
}

// The state is filled with distinct numbers, so a count read from the wrong place would show up in
// the table.
TEST_F(RequirementTest, EachKindCountsWhatThePlayerHas) {
  field->addObject(player);
  player->state->setKillCount(rt::String("bat"), 4);
  player->state->setDigCount(rt::String("dirt"), 7);
  player->state->setDigCount(rt::String("stone"), 2);
  player->state->flags->set(rt::String("met"), false);  // the key counts, not its value
  player->state->setVar(rt::String("gold"), 12);
  // A fresh map holding only 'field' makes that area known to the player and leaves 'cave'
  // unknown.
  player->areas->map = rt::make<rt::StringMap<rt::Ref<mining::world::Area>>>();
  player->areas->map->set(rt::String("field"), field);
  field->addObject(objects_test::thing(mining::world::ObjectInfo::get(rt::String("bat")), 0, 0));
  give(ore, 2);
  // A dig adds its alternate: 7 dirt and 2 stone make 9, enough for count='9'. A variable never
  // set counts 0, which still meets count='0', and a script giving text instead of a number counts
  // 0.
  struct Case {
    const char* xml;
    int32_t count;
    bool met;
  } cases[] = {
      {"<item id='ore' count='2'/>", 2, true},
      {"<item id='ore' count='3'/>", 2, false},
      {"<kill id='bat' count='4'/>", 4, true},
      {"<dig id='dirt' alternate='stone' count='9'/>", 9, true},
      {"<dig id='stone' count='3'/>", 2, false},
      {"<flag id='met'/>", 1, true},
      {"<flag id='other'/>", 0, false},
      {"<var id='gold' count='13'/>", 12, false},
      {"<var id='silver' count='0'/>", 0, true},
      {"<area id='field'/>", 1, true},
      {"<area id='cave'/>", 0, false},
      {"<object id='bat'/>", 1, true},
      {"<object id='wolf'/>", 0, false},
      {"<script id=\"player.getVar('gold') * 2\" count='24'/>", 24, true},
      {"<script id=\"'words'\"/>", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    rt::Ref<Requirement> r = req(c.xml);
    EXPECT_EQ(r->getCount(player, player->inventory), c.count);
    // isMet gets no inventory here, so the ore rows also show that it falls back on the player's
    // own.
    EXPECT_EQ(r->isMet(player), c.met);
  }
}

TEST_F(RequirementTest, AFailingScriptCountsNothingAndIsReported) {
  // The error is caught inside getCount, which turns it into 0 and logs both the error and the
  // script's text.
  rt::Ref<Requirement> r = req("<script id='nosuch.call()' count='0'/>");
  logged.clear();
  EXPECT_EQ(r->getCount(player, nullptr), 0);
  EXPECT_TRUE(loggedLine("Script Error: "));
  EXPECT_TRUE(loggedLine("nosuch.call()"));
  // Without a count attribute 1 is needed, so the 0 from the failed script falls short.
  EXPECT_FALSE(req("<script id='nosuch.call()'/>")->isMet(player));
}

TEST_F(RequirementTest, WithoutAPlayerOnlyItemsAreCounted) {
  auto inv = rt::make<mining::item::Inventory>();
  inv->addItems(ore, 1);
  // With no player to ask, getCount returns the required count itself, so these are met. The
  // script would yield 0 if it were run, so getting 2 shows that it is not.
  for (const char* xml : {"<flag id='met' count='5'/>", "<kill id='bat' count='3'/>", "<script id='nosuch()' count='2'/>"}) {
    SCOPED_TRACE(xml);
    EXPECT_EQ(req(xml)->getCount(nullptr, inv), req(xml)->count);
    EXPECT_TRUE(req(xml)->isMet(nullptr, inv));
  }
  // Items are still really counted: one ore in the inventory against the two required.
  EXPECT_EQ(req("<item id='ore' count='2'/>")->getCount(nullptr, inv), 1);
  EXPECT_EQ(req("<item id='ore'/>")->getCount(player, nullptr), 0);  // items need an inventory
  // With neither a player nor an inventory nothing can be judged: unmet.
  logged.clear();
  EXPECT_FALSE(req("<flag id='met'/>")->isMet(nullptr, nullptr));
  EXPECT_TRUE(loggedLine("checked without a player or an inventory"));
}

TEST_F(RequirementTest, EquippedItemsCountWhenAllowed) {
  give(cap, 3);
  player->equipItem(rt::String("cap"));
  ASSERT_TRUE(player->isEquipped(rt::String("cap")));
  // Equipping moves one of the three caps out of the inventory. The worn one is added back only
  // with allowEquipped='true', giving 2 + 1 = 3.
  EXPECT_EQ(count(cap), 2);
  rt::Ref<Requirement> allowed = req("<item id='cap' count='3' allowEquipped='true'/>");
  EXPECT_EQ(allowed->getCount(player, player->inventory), 3);
  EXPECT_TRUE(allowed->isMet(player));
  rt::Ref<Requirement> plain = req("<item id='cap' count='3'/>");
  EXPECT_EQ(plain->getCount(player, player->inventory), 2);
  EXPECT_FALSE(plain->isMet(player));
}

TEST_F(RequirementTest, ALocationIsATileRectangleOfOneArea) {
  // The rectangle includes its start and excludes its end: x='10' width='4' covers columns 10 to
  // 13, and y='5' height='3' covers rows 5 to 7. A start without an extent is open towards larger
  // values.
  struct Case {
    const char* bounds;
    int32_t column, row;
    bool inside;
  } cases[] = {
      {"x='10' y='5' width='4' height='3'", 10, 5, true},
      {"x='10' y='5' width='4' height='3'", 13, 7, true},
      {"x='10' y='5' width='4' height='3'", 14, 7, false},
      {"x='10' y='5' width='4' height='3'", 9, 6, false},
      {"x='10' y='5' width='4' height='3'", 12, 8, false},
      {"x='10' y='5' width='4' height='3'", 12, 4, false},
      {"x='10' y='5'", 500, 300, true},
      {"x='10' y='5'", 9, 300, false},
      {"", 3, 2, true},
      // Without "x" (or "y") the axis has no bound, whatever the extent says.
      {"width='4' y='5' height='3'", 100, 6, true},
      {"x='10' width='4' height='3'", 11, -50, true},
      // A bound that is no number contains nobody.
      {"x='ten'", 10, 5, false},
      {"x='10' width='wide'", 11, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bounds) + " at " + std::to_string(c.column) + "," + std::to_string(c.row));
    // Any pixel of the tile counts as that tile.
    stand(c.column * 16 + 15, c.row * 16 + 3);
    EXPECT_EQ(req(std::string("<location id='field' ") + c.bounds + "/>")->isMet(player), c.inside);
  }
  // No bounds are given, so only the area's id can fail here; the player is still in the field.
  EXPECT_FALSE(req("<location id='cave'/>")->isMet(player));
}

TEST_F(RequirementTest, ARiderIsWhereItsVehicleStands) {
  // The player's own tile 0,0 lies outside the tested rectangle, so a match can come only from the
  // cart at tile 10,5.
  stand(0, 0);
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<vehicle id='cart'/>")), rt::String("")));
  auto cart = rt::make<mining::world::vehicle::Vehicle>(info);
  field->addObject(cart);
  cart->setPosition(10 * 16, 5 * 16);
  player->set_vehicle(cart);
  EXPECT_TRUE(req("<location id='field' x='10' y='5' width='1' height='1'/>")->isMet(player));
  // The form called by scripts must follow the vehicle just as the element does.
  EXPECT_TRUE(Requirement::_inLocation(player, rt::String("field"), 10, 5, 1, 1));
  player->set_vehicle(nullptr);
  // The position is set again after leaving the cart, so the last check does not depend on where
  // dismounting puts the rider.
  player->setPosition(0, 0);
  EXPECT_FALSE(req("<location id='field' x='10' y='5' width='1' height='1'/>")->isMet(player));
}

TEST_F(RequirementTest, TheScriptLocationTestRoundsToTheNearestTile) {
  // Halves round up: x = 168 is 10.5 tiles and becomes 11, outside, while 152 is 9.5 and becomes
  // 10, inside. The location element instead keeps every pixel of a tile in that tile, so the two
  // can disagree near an edge.
  struct Case {
    int32_t x, y;
    bool inside;
  } cases[] = {{167, 80, true}, {168, 80, false}, {152, 80, true}, {151, 80, false}, {160, 71, false}, {160, 72, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    stand(c.x, c.y);
    EXPECT_EQ(Requirement::_inLocation(player, rt::String("field"), 10, 5, 1, 1), c.inside);
  }
  // The player's tile would fit this large rectangle, so the area's id alone makes it false. A
  // null player is simply nowhere.
  EXPECT_FALSE(Requirement::_inLocation(player, rt::String("cave"), 0, 0, 100, 100));
  EXPECT_FALSE(Requirement::_inLocation(nullptr, rt::String("field"), 0, 0, 100, 100));
}

TEST_F(RequirementTest, UsingResourcesTakesTheShortfallFromTheAlternate) {
  // The amount is count times the third number: 2 x 2 takes 4 of 5 ores and leaves 1, gems
  // untouched. Needing 4 with 2 ores takes both and then 2 gems, leaving 3. A flag takes nothing
  // even when its id matches an item.
  struct Case {
    const char* xml;
    int32_t ores, gems, times;
    int32_t oresLeft, gemsLeft;
  } cases[] = {
      {"<item id='ore' alternate='gem' count='4'/>", 2, 5, 1, 0, 3},
      {"<item id='ore' alternate='gem' count='4' consume='false'/>", 2, 5, 1, 2, 5},
      {"<item id='ore' alternate='gem' count='2'/>", 5, 5, 2, 1, 5},
      {"<item id='ore' count='4'/>", 2, 5, 1, 0, 5},  // no alternate: the shortfall is not reported
      {"<flag id='ore' count='4'/>", 2, 5, 1, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // A new inventory for each row keeps the leftovers of one from feeding the next.
    auto inv = rt::make<mining::item::Inventory>();
    inv->addItems(ore, c.ores);
    inv->addItems(gem, c.gems);
    req(c.xml)->useResources(inv, c.times);
    EXPECT_EQ(inv->getItemCount(ore), c.oresLeft);
    EXPECT_EQ(inv->getItemCount(gem), c.gemsLeft);
  }
  req("<item id='ore'/>")->useResources(nullptr);  // nothing to take from
}

TEST_F(RequirementTest, RecordsOfAnItemDefinition) {
  rt::Ref<Requirement> r = Requirement::createItem(ore, 3, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->type.std(), "item");
  EXPECT_EQ(r->id.std(), "ore");
  EXPECT_EQ(r->count, 3);
  EXPECT_TRUE(r->hidden);
  EXPECT_TRUE(r->name.isNull());
  EXPECT_TRUE(r->alternate.isNull());
  // Built from the item and not from an element, so code that uses xml must allow for null here.
  EXPECT_FALSE(r->xml);
  EXPECT_EQ(Requirement::createItem(ore)->count, 1);
  logged.clear();
  // A null item gives a null requirement and a log line, not an exception.
  EXPECT_FALSE(Requirement::createItem(nullptr));
  EXPECT_FALSE(logged.empty());
}

TEST_F(RequirementTest, NamesComeFromTheReferenceTheItemOrTheUnknownText) {
  using orvex::common::Lang;
  // getName returns a mutable text inside a Dynamic; get() reads its present value.
  auto text = [](const rt::Dynamic& d) { return d.as<orvex::common::mutables::Mutable>()->get().toString().std(); };
  EXPECT_EQ(text(req("<flag id='met' name='>>Met the smith'/>")->getName()), "Met the smith");
  // These compare object identity, not wording: getName must hand out the very text object that
  // Lang or the item holds, not a copy.
  EXPECT_EQ(req("<flag id='met'/>")->getName().as<rt::Object>().get(),
            Lang::getText(rt::String("quests"), rt::String("unknown_reqs")).get());
  EXPECT_EQ(req("<item id='ore'/>")->getName().as<rt::Object>().get(), ore->getName().get());
  // An id with no item behind it still gets a name, looked up under item.names by that id.
  EXPECT_EQ(req("<item id='ghost' defineLater='true'/>")->getName().as<rt::Object>().get(),
            Lang::getText(rt::String("item.names"), rt::String("ghost")).get());
  EXPECT_TRUE(req("<flag id='met'/>")->getElement().isNull());
  EXPECT_TRUE(req("<item id='ghost' defineLater='true'/>")->getElement().isNull());
  EXPECT_TRUE(req("<flag id='met'/>")->createIcon().isNull());
  EXPECT_TRUE(req("<item id='ghost' defineLater='true'/>")->createIcon().isNull());
  EXPECT_FALSE(req("<item id='ore'/>")->createIcon().isNull());
  rt::Ref<Requirement> row = req("<flag id='met'/>");
  // The check goes through the runtime class registry by name, so it covers the registered
  // interface and not just the C++ base class.
  EXPECT_TRUE(rt::ClassInfo::byName("com.tamsinvoll.mining.item.Iconable")->isInstance(row.get()));
}

TEST_F(RequirementTest, IconsFitTheirTileIntoTheRow) {
  playertest::loadCoreArt("core_tiles.png", 16, 16, "tiles.xml");
  rt::Ref<tiles::Tile> dirt = tiles::Tile::get(rt::String("dirt"));
  ASSERT_TRUE(dirt);
  // The expected scales below are worked out from a 16 by 16 tile, so other art must stop the test
  // here.
  ASSERT_EQ(dirt->getWidth(), 16);
  ASSERT_EQ(dirt->getHeight(), 16);
  EXPECT_FALSE(Requirement::makeIcon(rt::Dynamic(), rt::Dynamic(), nullptr));
  auto still = Requirement::makeIcon(rt::Dynamic(dirt), rt::Dynamic(), nullptr);
  ASSERT_TRUE(still);
  EXPECT_DOUBLE_EQ(still->get_scaleX(), 0.75);  // min(1, 16 / 16, 12 / 16)
  EXPECT_DOUBLE_EQ(still->get_scaleY(), 0.75);
  // tileScale replaces the fitted scale and does not multiply it: the result is 2.0, not 0.75 x 2
  // = 1.5.
  auto scaled = Requirement::makeIcon(rt::Dynamic(dirt), rt::Dynamic(),
                                      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig tileScale='2'/>")),
                                                                 rt::String("")));
  EXPECT_DOUBLE_EQ(scaled->get_scaleX(), 2.0);
  // An animation attribute turns the still icon into a looping player, which is fitted to the row
  // by the same 0.75.
  auto playing = req("<dig id='dirt' animation='crack' fps='5'/>")->createIcon().as<tiles::render::StaticPlayAnimation>();
  ASSERT_TRUE(playing);
  EXPECT_TRUE(playing->loop);
  EXPECT_DOUBLE_EQ(playing->get_scaleY(), 0.75);
  // "tile" names the icon of any kind; one that is no tile is passed over.
  EXPECT_FALSE(req("<flag id='met' tile='dirt'/>")->createIcon().isNull());
  // With 'marble' passed over, a flag has no icon of its own to fall back on, so the result is
  // null.
  EXPECT_TRUE(req("<flag id='met' tile='marble'/>")->createIcon().isNull());
}

}  // namespace
