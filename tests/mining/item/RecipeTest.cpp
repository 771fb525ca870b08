/*
 * Checks how recipes are read from XML, registered, listed by type and kept in step with the items
 * they create. The cases either construct a Recipe directly or go through loadRecipe, which puts
 * it into a static table and order list. Those statics, like the item table and the error flag,
 * are shared state, so the first fixture clears the recipes and the flag before each test and
 * defines its own items. Created items are looked up by id at load and again on the reload event.
 * The second fixture works on the core data instead and therefore does not reset.
 */
#include "mining/item/Recipe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/InventoryFixture.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Event.hpp"

using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::npc::Requirement;

namespace {

// A null entry becomes "null", so an unfilled slot can be told from a missing one. A null array
// and an empty one both give an empty vector; where the difference matters, a test looks at the
// pointer itself.
std::vector<std::string> strings(const rt::Ref<rt::Array<rt::String>>& a) {
  std::vector<std::string> out;
  if (a)
    for (const rt::String& s : a->items()) out.push_back(s.isNull() ? "null" : s.std());
  return out;
}

class RecipeTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    bar = def("<item id='bar' durability='100'/>");
    ore = def("<item id='ore'/>");
    kit = def("<item id='kit'/>");
    // The game's start loaded the core recipes: start from none.
    Recipe::reset();
    // Recipe::get raises this static flag on an unknown id, so a test that checks it has to start
    // from false.
    mining::Main::error = false;
  }
  // make only constructs; load goes through loadRecipe, after which the recipe is found by its id,
  // has a place in the order and can replace an earlier one.
  static rt::Ref<Recipe> make(const std::string& xml) { return rt::make<Recipe>(model_test::view(xml)); }
  static rt::Ref<Recipe> load(const std::string& xml) { return Recipe::loadRecipe(model_test::view(xml)); }
  static std::vector<std::string> order() {
    std::vector<std::string> ids;
    rt::Dynamic it(Recipe::getAll());
    while (mining::Iteration::hasNext(it)) ids.push_back(mining::Iteration::next(it).as<Recipe>()->id.std());
    return ids;
  }
  // Uses up the iterator from where it stands, so entries already taken with next() are not in the
  // result. A null iterator, which getByType returns for a null type, gives an empty list.
  static std::vector<std::string> ids(const rt::Ref<mining::item::_Recipe::RecipeTypeIterator>& it) {
    std::vector<std::string> out;
    while (it && it->hasNext()) out.push_back(it->next()->id.std());
    return out;
  }
  rt::Ref<ItemInfo> bar, ore, kit;
};

TEST_F(RecipeTest, WhatARecipeCreates) {
  struct Case {
    std::string xml;
    bool creates;
    // The expected value is durability minus "value": 100 - 30 = 70 for bar, 0 - 30 = -30 for ore.
    // Without a "value" attribute it stays 0 and is not the full durability. A count that is no
    // number reads as 0, while a missing one means 1.
    int count, value, fuel;
    std::string name;
  } cases[] = {
      {"<recipe id='r' creates='bar'/>", true, 1, 0, 0, "-"},
      {"<recipe id='r' creates='bar' count='4' value='30'/>", true, 4, 70, 0, "-"},
      {"<recipe id='r' creates='bar' count='many'/>", true, 0, 0, 0, "-"},
      // An item without "durability" counts it 0.
      {"<recipe id='r' creates='ore' value='30'/>", true, 1, -30, 0, "-"},
      {"<recipe id='r' creates='bar' fuel='12'/>", false, 0, 0, 12, "-"},
      {"<recipe id='r' fuel='x'/>", false, 0, 0, 0, "-"},
      {"<recipe id='r' creates='bar' name='Shiny'><parameter id='m' value='gem'/></recipe>", true, 1, 0, 0,
       ItemInfo::setParameter(rt::String("Shiny"), rt::String("m"), rt::String("gem")).std()},
  };
  for (const Case& c : cases) {
    rt::Ref<Recipe> r = make(c.xml);
    EXPECT_EQ(r->id.std(), "r");
    EXPECT_EQ(r->fuel, c.fuel) << c.xml;
    ASSERT_EQ(r->creates != nullptr, c.creates) << c.xml;
    // A recipe with fuel creates nothing even if it names an item, so there is no entry to look
    // at.
    if (!c.creates) continue;
    EXPECT_TRUE(r->creates->incCount);
    EXPECT_EQ(r->creates->count, c.count) << c.xml;
    EXPECT_EQ(r->creates->value, c.value) << c.xml;
    EXPECT_EQ(str(r->creates->name), c.name) << c.xml;
  }
}

TEST_F(RecipeTest, TypesAndTheirScriptsLineUp) {
  struct Case {
    std::string xml;
    // available[i] is the script of types[i]. The list is filled with null up to the last type
    // that has a script and no further: b without and c with one give {null, s3}, b with and c
    // without give {s1}. The recipe's own "type" and "available" come first, and "available"
    // without a type adds no entry.
    std::vector<std::string> types, available;
  } cases[] = {
      {"<recipe id='r' type='a' available='s1'><type id='b'/><type id='c' available='s3'/></recipe>",
       {"a", "b", "c"},
       {"s1", "null", "s3"}},
      {"<recipe id='r'><type id='b'/><type id='c' available='s3'/></recipe>", {"b", "c"}, {"null", "s3"}},
      {"<recipe id='r'><type id='b' available='s1'/><type id='c'/></recipe>", {"b", "c"}, {"s1"}},
      {"<recipe id='r' available='everywhere'/>", {}, {}},
  };
  for (const Case& c : cases) {
    rt::Ref<Recipe> r = make(c.xml);
    EXPECT_EQ(strings(r->types), c.types) << c.xml;
    EXPECT_EQ(strings(r->available), c.available) << c.xml;
  }
  // With a type but no script the list is null rather than empty, which strings() would not show.
  EXPECT_FALSE(make("<recipe id='r' type='a'/>")->available);
  EXPECT_TRUE(make("<recipe id='r' type='a'/>")->hasType(rt::String("a")));
  EXPECT_FALSE(make("<recipe id='r' type='a'/>")->hasType(rt::String()));
}

TEST_F(RecipeTest, RequirementsInDocumentOrderWithoutTypesOrParameters) {
  rt::Ref<Recipe> r = make(
      "<recipe id='r' creates='bar' title='t' icon='i' description='d' achievement='smith'>"
      "<flag id='trained'/><type id='a'/><item id='ore' count='2'/><parameter id='m' value='x'/>"
      "<craft>ignored</craft><var id='level' count='3'/></recipe>");
  // Flag, item and var are left; type, parameter and craft are not taken as requirements.
  ASSERT_EQ(r->numRequirements(), 3);
  EXPECT_EQ(r->requires_->get(0)->type.std(), "flag");
  EXPECT_EQ(r->requires_->get(1)->id.std(), "ore");
  EXPECT_EQ(r->requires_->get(2)->type.std(), "var");
  EXPECT_EQ(r->getRequirementById(rt::String("ore")), r->requires_->get(1));
  EXPECT_FALSE(r->getRequirementById(rt::String("gem")));
  // The first requirement is no item, so there is no first item.
  EXPECT_FALSE(r->getFirstRequirement());
  EXPECT_EQ(make("<recipe id='q'><item id='ore'/><flag id='f'/></recipe>")->getFirstRequirement(), ore);
  EXPECT_EQ(r->title.std(), "t");
  EXPECT_EQ(r->icon.std(), "i");
  EXPECT_EQ(r->description.std(), "d");
  EXPECT_EQ(r->achievement.std(), "smith");
  // Both sides start from a null name, so the check holds whatever form setParameter gives the
  // result.
  EXPECT_EQ(Recipe::getNameFromXML(r->xml, nullptr),
            ItemInfo::setParameter(rt::String(), rt::String("m"), rt::String("x")));
}

TEST_F(RecipeTest, ItemRequirementsSkipOtherKindsAndMissingItems) {
  rt::Ref<Recipe> r = make(
      "<recipe id='r'><item id='ore' count='2'/><flag id='f'/>"
      "<item id='missing' defineLater='true'/></recipe>");
  // The unknown item still counts as a requirement; only the item iterator passes over it,
  // together with the flag.
  ASSERT_EQ(r->numRequirements(), 3);
  auto it = r->getItemRequirements();
  ASSERT_TRUE(it->hasNext());
  rt::Ref<mining::item::ItemCt> first = it->next();
  EXPECT_EQ(first->item, ore);
  EXPECT_EQ(first->count, 2);
  EXPECT_FALSE(it->hasNext());
  EXPECT_EQ(traced("No Item found: missing"), 1u);
}

TEST_F(RecipeTest, RegistrationOrderOverwritesAndLookups) {
  load("<recipe id='a'/>");
  load("<recipe id='x'/>");
  load("<recipe id='b'/>");
  rt::Ref<Recipe> second = load("<recipe id='x' count='2'/>");
  EXPECT_EQ(traced("Overwrite Recipe: x"), 1u);
  EXPECT_EQ(Recipe::get(rt::String("x")), second);
  // Overwriting moves x to the end; it does not keep its old place between a and b.
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "x"}));
  load("<recipe id='f1' first='true'/>");
  load("<recipe id='f2' first='true'/>");
  load("<recipe id='f3' first='yes'/>");
  // A "first" recipe goes to the very front, so the one loaded last leads. The value has to be
  // "true"; with "yes" the recipe is appended like an ordinary one.
  EXPECT_EQ(order(), (std::vector<std::string>{"f2", "f1", "a", "b", "x", "f3"}));

  // A null or empty id is answered quietly with null. An unknown id is quiet with _get, but get()
  // reports it and raises Main::error, so the quiet calls have to be checked first.
  EXPECT_FALSE(Recipe::get(rt::String()));
  EXPECT_FALSE(Recipe::get(rt::String("")));
  EXPECT_FALSE(mining::Main::error);
  EXPECT_FALSE(Recipe::_get(rt::String("nope")));
  EXPECT_EQ(traced("No Recipe found"), 0u);
  EXPECT_FALSE(Recipe::get(rt::String("nope")));
  EXPECT_EQ(traced("No Recipe found: nope"), 1u);
  EXPECT_TRUE(mining::Main::error);
  EXPECT_TRUE(Recipe::exists(rt::String("a")));
  EXPECT_FALSE(Recipe::exists(rt::String()));

  Recipe::reset();
  // reset() leaves both statics null instead of empty, so the lookups below have to work without a
  // table.
  EXPECT_FALSE(Recipe::recipes);
  EXPECT_FALSE(Recipe::recipe_order);
  EXPECT_TRUE(order().empty());
  EXPECT_FALSE(Recipe::getByType(rt::String("a")));
  EXPECT_FALSE(Recipe::exists(rt::String("a")));
}

TEST_F(RecipeTest, AnObjectRecipeGetsAnUncraftRecipeThatGoesWithItsOverwrite) {
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::world::ObjectInfo>(model_test::view("<object id='cart' item='kit' title='Cart'/>")));
  // The object is registered before this, because the recipe takes its title, its icon and the
  // item to uncraft into from it while loading.
  rt::Ref<Recipe> r = load("<recipe id='cart' object='cart' type='build'><item id='ore' count='3'/>"
                           "<flag id='f'/><item id='bar'/></recipe>");
  ASSERT_TRUE(r->object);
  EXPECT_EQ(r->title.std(), "Cart");
  EXPECT_EQ(r->icon, r->object->getDisplayTile());
  rt::Ref<Recipe> uncraft = Recipe::get(rt::String("!!uncraft_cart"));
  ASSERT_TRUE(uncraft && uncraft->creates);
  EXPECT_EQ(uncraft->creates->item, kit);
  EXPECT_EQ(uncraft->creates->count, 1);
  EXPECT_EQ(uncraft->creates->value, 0);
  EXPECT_TRUE(uncraft->creates->name.isNull());
  EXPECT_EQ(uncraft->types->size(), 0u);
  ASSERT_EQ(uncraft->numRequirements(), 2);
  // The flag between the two items is dropped, and the Requirement objects are shared, not copied:
  // a change to one would show in both recipes.
  EXPECT_EQ(uncraft->requires_->get(0), r->requires_->get(0));
  EXPECT_EQ(uncraft->requires_->get(1), r->requires_->get(2));
  EXPECT_EQ(order(), (std::vector<std::string>{"cart", "!!uncraft_cart"}));
  // With the third argument false the object recipe is left out of the listing; by default it is
  // in.
  EXPECT_EQ(ids(Recipe::getByType(rt::String("build"), nullptr, false)), std::vector<std::string>{});
  EXPECT_EQ(ids(Recipe::getByType(rt::String("build"))), std::vector<std::string>{"cart"});

  // A later definition without an object leaves no uncraft recipe behind.
  load("<recipe id='cart' creates='bar'/>");
  // Asked with _get, because get() would report the missing recipe as an error.
  EXPECT_FALSE(Recipe::_get(rt::String("!!uncraft_cart")));
  EXPECT_EQ(order(), std::vector<std::string>{"cart"});
  // An object whose item is not registered gets none, with a report.
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::world::ObjectInfo>(model_test::view("<object id='raft' item='planks'/>")));
  load("<recipe id='raft' object='raft'/>");
  EXPECT_FALSE(Recipe::_get(rt::String("!!uncraft_raft")));
  EXPECT_EQ(traced("No Item found: planks"), 1u);
  load("<recipe id='boat' object='no_boat'/>");
  EXPECT_EQ(traced("No Object found: no_boat"), 1u);
}

TEST_F(RecipeTest, TypeScriptsRunLazilyAndAFailureExcludes) {
  load("<recipe id='a' type='t'/>");
  // The script that counts is the one in the slot of the type asked for, here the second.
  load("<recipe id='b'><type id='u'/><type id='t' available='trace(\"ran b\"); true'/></recipe>");
  load("<recipe id='c' type='t' available='trace(\"ran c\"); false'/>");
  load("<recipe id='d' type='t' available='nothing.at.all'/>");
  load("<recipe id='e' type='t' available='trace(\"ran e\"); 1'/>");
  load("<recipe id='f' type='t' available='true'/>");
  load("<recipe id='g' type='other'/>");
  auto vars = orvexfl::events::EventHandler::createVariables();
  auto it = Recipe::getByType(rt::String("t"), vars);
  ASSERT_TRUE(it);
  // Made: the first match is known, no script ran yet.
  EXPECT_EQ(it->current->id.std(), "a");
  EXPECT_EQ(traced("ran b"), 0u);
  EXPECT_EQ(it->next()->id.std(), "a");
  // next() returns the entry found before and at once searches for the following one: handing out
  // a runs b's script but not c's.
  EXPECT_EQ(traced("ran b"), 1u);
  EXPECT_EQ(traced("ran c"), 0u);
  // Only exactly true admits: false, an error and 1 do not.
  EXPECT_EQ(ids(it), (std::vector<std::string>{"b", "f"}));
  EXPECT_EQ(traced("Script Error: "), 1u);
  EXPECT_FALSE(Recipe::getByType(rt::String()));
}

TEST_F(RecipeTest, RecipeWideAvailability) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  EXPECT_TRUE(make("<recipe id='r'/>")->isAvailable(vars));
  EXPECT_TRUE(make("<recipe id='r' available='1 + 1 == 2'/>")->isAvailable(vars));
  // The string "true" is not the boolean, so it does not admit.
  EXPECT_FALSE(make("<recipe id='r' available='\"true\"'/>")->isAvailable(vars));
  EXPECT_FALSE(make("<recipe id='r' available='no.such.thing'/>")->isAvailable(vars));
  EXPECT_EQ(traced("Script Error: "), 1u);
  // With a type the attribute belongs to the type, but is still the
  // element's recipe-wide script.
  EXPECT_FALSE(make("<recipe id='r' type='t' available='false'/>")->isAvailable(vars));
}

TEST_F(RecipeTest, CreatedItemsResolveAgainAfterEachLoad) {
  rt::Ref<Recipe> later = load("<recipe id='later' creates='anvil' count='2' value='10' name='Old'/>");
  EXPECT_EQ(traced("No Item found: anvil"), 1u);
  // The entry waits for its item with its count and name.
  ASSERT_TRUE(later->creates);
  EXPECT_FALSE(later->creates->item);
  EXPECT_EQ(later->createdId.std(), "anvil");
  rt::Ref<Recipe> smelt = load("<recipe id='smelt' creates='bar'/>");
  load("<recipe id='coal' creates='bar' fuel='3'/>");

  rt::Ref<ItemInfo> anvil = def("<item id='anvil' durability='50'/>");
  // Defining bar again makes a new ItemInfo; smelt still points to the old one until fixCreates
  // looks the id up again.
  rt::Ref<ItemInfo> newBar = def("<item id='bar' durability='80'/>");
  Recipe::fixCreates();
  EXPECT_EQ(later->creates->item, anvil);
  EXPECT_EQ(later->creates->count, 2);
  // Worked out from the durability that is known only now: 50 - 10 = 40.
  EXPECT_EQ(later->creates->value, 40);
  EXPECT_EQ(later->creates->name.std(), "Old");
  EXPECT_EQ(smelt->creates->item, newBar);
  EXPECT_FALSE(Recipe::get(rt::String("coal"))->creates);

  // An item that is gone is reported and leaves the entry without one.
  ItemInfo::reset();
  // Loading "later" has already reported anvil once; without clearing, the count below would be 2.
  model_test::traces().clear();
  Recipe::fixCreates();
  EXPECT_FALSE(smelt->creates->item);
  EXPECT_EQ(traced("No Item found: bar"), 1u);
  EXPECT_EQ(traced("No Item found: anvil"), 1u);
}

TEST_F(RecipeTest, ARecipeWhoseItemIsMissingCraftsNothingAndTakesNothing) {
  rt::Ref<Recipe> lost = load("<recipe id='lost' creates='anvil'><item id='ore' count='2'/></recipe>");
  auto inv = rt::make<mining::item::Inventory>();
  inv->addItems(ore, 5);
  // Five ore would pay for the two required, so only the missing item can stop the craft, and it
  // has to do so before anything is removed.
  EXPECT_FALSE(inv->craft(lost));
  EXPECT_EQ(inv->getItemCount(ore), 5);
  EXPECT_EQ(traced("Recipe lost creates a missing item: anvil"), 1u);
}

TEST_F(RecipeTest, TheGameResolvesCreatedItemsOnEveryReload) {
  rt::Ref<Recipe> later = load("<recipe id='later' creates='anvil'/>");
  rt::Ref<ItemInfo> anvil = def("<item id='anvil'/>");
  // fixCreates is not called here: a listener on the mod dispatcher has to get the item resolved.
  orvexfl::adv::ModHandler::dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("reload")));
  EXPECT_EQ(later->creates->item, anvil);
}

// The core data's recipes, as the game's start loaded them.
class CoreRecipesTest : public playertest::LocalPlayerFixture {
 protected:
  // Creates the variables anew for each call, so a flag set on the player in between reaches the
  // scripts.
  std::vector<std::string> smelting(const rt::Ref<mining::Player>& player) {
    std::vector<std::string> ids;
    for (auto it = Recipe::getByType(rt::String("smelt"), mining::npc::NPCEventHandler::createVariables(player));
         it->hasNext();)
      ids.push_back(it->next()->id.std());
    return ids;
  }
};

TEST_F(CoreRecipesTest, SmeltingFuelSmithingAndRepairRecipesLoad) {
  rt::Ref<Recipe> bulk = Recipe::get(rt::String("iron_bar_bulk"));
  ASSERT_TRUE(bulk && bulk->creates && bulk->creates->item);
  EXPECT_EQ(bulk->creates->item->id.std(), "iron_bar");
  EXPECT_EQ(bulk->creates->count, 3);
  EXPECT_EQ(bulk->xml->get(rt::String("fuel_cost")).std(), "150");
  EXPECT_EQ(strings(bulk->available), std::vector<std::string>{"getFlag('bulk_smelting')"});
  // The batch is listed once the player knows how.
  rt::Ref<mining::Player> player = local();
  EXPECT_EQ(smelting(player), (std::vector<std::string>{"copper_bar", "iron_bar"}));
  // The script of iron_bar_bulk asks for this flag, so setting it adds that one recipe and leaves
  // the other two as they were.
  player->setFlag(rt::String("bulk_smelting"), true);
  EXPECT_EQ(smelting(player), (std::vector<std::string>{"copper_bar", "iron_bar", "iron_bar_bulk"}));
  EXPECT_EQ(Recipe::get(rt::String("burn_coal"))->fuel, 25);
  EXPECT_EQ(Recipe::get(rt::String("burn_coal"))->getFirstRequirement()->id.std(), "coal");
  rt::Ref<Recipe> hammer = Recipe::get(rt::String("iron_hammer"));
  EXPECT_EQ(hammer->creates->value, 10);  // durability 160 - 150
  // The hammer listed first at an anvil, by its "first" attribute.
  EXPECT_EQ(Recipe::recipe_order->get(0)->id.std(), "copper_hammer");
  rt::Ref<Recipe> repair = ItemInfo::get(rt::String("iron_hammer"))->getRepair(100, rt::String(), false);
  ASSERT_TRUE(repair);
  EXPECT_EQ(repair->numRequirements(), 2);
  rt::Ref<Recipe> copper = ItemInfo::get(rt::String("copper_hammer"))->getRepair(10, rt::String(), true);
  ASSERT_TRUE(copper);
  EXPECT_EQ(copper->requires_->get(0)->id.std(), "copper_bar");
}

}  // namespace
