// The crafting service: counting and asking, paying and making, refusals
// that change nothing, the owner's craft hook, and placing what a recipe
// builds beside its owner.
#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/AchievementInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/item/support/QueueFixture.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Trace.hpp"

using mining::item::Recipe;
using mining::ui::CraftingWindow;
using mining::ui::ItemCountPrompt;
using mining::ui::ItemPopup;

namespace {

// An inventory that refuses to take one kind of item.
class RefusingInventory : public mining::item::Inventory {
 public:
  // Goes together with the registration and __reflect at the end of the file, which complete the
  // runtime class.
  RT_CLASS(RefusingInventory)
  RefusingInventory() = default;
  rt::String refused;
  // The default values are repeated here because C++ takes them from the static type of the call,
  // and the tests call through RefusingInventory directly.
  bool addItems(const rt::Ref<mining::item::ItemInfo>& item, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override {
    // Only additions are refused. A negative count of the same item still reaches the base class,
    // and a refusal returns before anything has changed.
    if (count > 0 && item && item->id == refused) return false;
    return Inventory::addItems(item, count, value, name);
  }
};

// Fixture for crafting through CraftingWindow::craft, which may ask for a count first, and
// doCraft, which pays and makes at once. Prompts and popups are collected in static arrays, so a
// test can answer a prompt itself with choose() and then compare ore, bars, experience and
// warnings. These statics and the two mode flags are set up before each test and cleared after it,
// since they would otherwise leak into the next one.
class CraftingWindowCraftTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Recipe::reset();
    define(R"(<item id="bar" type="material"/>)");
    // With an array in place the prompts opened are recorded there, and the tests answer them by
    // calling choose() on an entry.
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    ItemPopup::shown = rt::make<rt::Array<rt::Ref<ItemPopup>>>();
    mining::Main::NO_COUNT = false;
    orvexfl::adv::AdvApp::shiftDown = false;
    quiet();
    // "smith" is an achievement of this game.
    auto mine = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
    // Registered by hand so that recipes can award it. The guards skip this when the achievements
    // instance is missing or is of another class.
    if (mine && mine->achievement_map) mine->achievement_map->set(rt::String("smith"), rt::make<mining::AchievementInfo>());
  }
  // Releases the recorders and resets the flags before the base fixture tears down the player and
  // the rest.
  void TearDown() override {
    ItemCountPrompt::opened = nullptr;
    ItemPopup::shown = nullptr;
    mining::Main::NO_COUNT = false;
    orvexfl::adv::AdvApp::shiftDown = false;
    Recipe::reset();
    StoreFixture::TearDown();
  }
  static rt::Ref<Recipe> recipe(const std::string& xml) { return Recipe::loadRecipe(model_test::view(xml)); }
  // Two ore make three bars.
  static rt::Ref<Recipe> bars(const std::string& attrs = "") {
    return recipe("<recipe id='bars' creates='bar' count='3' " + attrs + "><item id='ore' count='2'/></recipe>");
  }
  // Sets the amount held to exactly n; it does not add to what is there.
  void hold(const char* id, int32_t n) { player->inventory->setItemCount(def(id), n); }
  int32_t has(const char* id) { return count(player->inventory, id); }
  // A recorder of the crafting hook's calls: (recipe id, count).
  rt::Ref<rt::Function> hook(std::vector<std::pair<std::string, int32_t>>& calls) {
    return rt::fn([&calls](rt::Dynamic, rt::Dynamic r, rt::Dynamic n) {
      calls.emplace_back(r.as<Recipe>()->id.std(), n.toInt());
    });
  }
};

TEST_F(CraftingWindowCraftTest, TheCountPromptRunsToTheMostThatCanBeMadeAndMakesTheChosenCount) {
  rt::Ref<Recipe> r = bars();
  hold("ore", 7);
  std::vector<std::pair<std::string, int32_t>> calls;
  const int32_t exp = player->experience;
  CraftingWindow::craft(hook(calls), player->inventory, r, nullptr);
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  rt::Ref<ItemCountPrompt> prompt = ItemCountPrompt::opened->get(0);
  // 7 ore at 2 per craft allow 3 crafts, with the odd one left over.
  EXPECT_EQ(prompt->max, 3);
  EXPECT_EQ(has("bar"), 0);  // nothing happens before the answer
  // Two crafts cost 4 of the 7 ore and yield 2 * 3 = 6 bars.
  prompt->choose(2);
  EXPECT_EQ(has("ore"), 3);
  EXPECT_EQ(has("bar"), 6);
  EXPECT_EQ(player->experience - exp, 4);  // two per craft
  // The hook runs once for the whole order and is given the number of crafts, 2, while the popup
  // shows the number of items, 6.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::pair<std::string, int32_t>("bars", 2)));
  ASSERT_EQ(ItemPopup::shown->length(), 1);
  EXPECT_EQ(ItemPopup::shown->get(0)->count, 6);
  EXPECT_EQ(warnings(), 0);
}

TEST_F(CraftingWindowCraftTest, NoCountShiftAndObjectsMakeExactlyOneWithoutAsking) {
  struct Case {
    const char* name;
    bool noCount, shift;
  } cases[] = {{"no_count", true, false}, {"shift", false, true}};
  for (const Case& c : cases) {
    rt::Ref<Recipe> r = bars();
    // Stocks are set anew in each round because the inventory is shared between the cases.
    hold("ore", 6);
    hold("bar", 0);
    mining::Main::NO_COUNT = c.noCount;
    orvexfl::adv::AdvApp::shiftDown = c.shift;
    CraftingWindow::craft(nullptr, player->inventory, r, nullptr);
    EXPECT_EQ(ItemCountPrompt::opened->length(), 0) << c.name;
    EXPECT_EQ(has("ore"), 4) << c.name;
    // One craft is one run of the recipe, so its count of 3 bars applies: 2 of the 6 ore are paid
    // and 3 bars come out.
    EXPECT_EQ(has("bar"), 3) << c.name;
  }
}

TEST_F(CraftingWindowCraftTest, RefusalsWarnAndChangeNothing) {
  // The cases differ in why nothing can be made: too little ore (1 of 2), a recipe without any
  // result, and an object recipe for which no placer is passed. In the last two there is enough
  // ore, so the refusal has to come from the result.
  struct Case {
    const char* name;
    std::string xml;
    int32_t ore;
  } cases[] = {
      {"short", "<recipe id='a' creates='bar'><item id='ore' count='2'/></recipe>", 1},
      {"makes nothing", "<recipe id='b'><item id='ore'/></recipe>", 5},
      {"object but nowhere to place it", "<recipe id='c' object='nothing_here'><item id='ore'/></recipe>", 5},
  };
  for (const Case& c : cases) {
    quiet();
    hold("ore", c.ore);
    const int32_t exp = player->experience;
    // Compared as a difference, so that each case is judged by its own single warning.
    const int32_t before = warnings();
    CraftingWindow::craft(nullptr, player->inventory, recipe(c.xml), nullptr);
    EXPECT_EQ(ItemCountPrompt::opened->length(), 0) << c.name;
    EXPECT_EQ(has("ore"), c.ore) << c.name;
    EXPECT_EQ(has("bar"), 0) << c.name;
    EXPECT_EQ(player->experience, exp) << c.name;
    EXPECT_TRUE(played("sfx/warning_test")) << c.name;
    EXPECT_EQ(warnings(), before + 1) << c.name;
  }
}

TEST_F(CraftingWindowCraftTest, WithoutRequirementsUpTo9999CanBeAskedFor) {
  CraftingWindow::craft(nullptr, player->inventory, recipe("<recipe id='free' creates='bar'/>"), nullptr);
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  // Nothing limits a recipe without ingredients, so this fixed bound becomes the prompt's maximum.
  EXPECT_EQ(ItemCountPrompt::opened->get(0)->max, 9999);
  ItemCountPrompt::opened->get(0)->choose(0);  // a count of 0 makes nothing
  EXPECT_EQ(has("bar"), 0);
  EXPECT_EQ(ItemPopup::shown->length(), 0);
}

TEST_F(CraftingWindowCraftTest, AStaleCountPaysNothingAndMakesNothing) {
  rt::Ref<Recipe> r = bars();
  hold("ore", 6);
  CraftingWindow::craft(nullptr, player->inventory, r, nullptr);
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  hold("ore", 3);  // moved away under the open prompt
  // The prompt was opened with 6 ore and offered 3 crafts. By the time of the answer only 3 ore
  // remain, enough for one craft, but the order is refused as a whole and not cut down to what is
  // affordable. The stock therefore has to be checked again after the prompt.
  ItemCountPrompt::opened->get(0)->choose(3);
  EXPECT_EQ(has("ore"), 3);
  EXPECT_EQ(has("bar"), 0);
  // A negative count is refused as well and leaves the ore alone.
  EXPECT_FALSE(CraftingWindow::doCraft(nullptr, player->inventory, r, nullptr, -2));
  EXPECT_EQ(has("ore"), 3);
}

TEST_F(CraftingWindowCraftTest, AnInventoryThatRefusesTheResultGetsItsIngredientsBack) {
  // The inventory refuses bars only, so ore can be put in beforehand and also handed back
  // afterwards.
  auto inv = rt::make<RefusingInventory>();
  inv->refused = rt::String("bar");
  inv->addItems(def("ore"), 4);
  rt::Ref<Recipe> r = bars("achievement='smith'");
  std::vector<std::pair<std::string, int32_t>> calls;
  const int32_t exp = player->experience;
  // Two crafts take all 4 ore before the bars are refused, so finding 4 again means a full refund.
  // Hook, popup, experience and achievement must follow only once the result has been accepted,
  // which is why none of them may show a trace here.
  EXPECT_FALSE(CraftingWindow::doCraft(hook(calls), inv, r, nullptr, 2));
  EXPECT_EQ(inv->getItemCount(def("ore")), 4);
  EXPECT_EQ(inv->getItemCount(def("bar")), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ItemPopup::shown->length(), 0);
  EXPECT_EQ(player->experience, exp);
  EXPECT_EQ(warnings(), 1);
  auto* a = orvexfl::achievement::Achievements::instance.get();
  EXPECT_FALSE(a && a->hasAchievement(rt::String("smith")));
}

TEST_F(CraftingWindowCraftTest, ACraftGainsTheAchievementAndRecordsTheItemAsSeen) {
  ASSERT_TRUE(orvexfl::achievement::Achievements::instance);
  // The player is replaced before any stock is set, because hold() writes to the inventory of
  // whoever is the player at that moment.
  player = local(type("", "foundItemPopup='true'"));
  player->seen_items = rt::make<rt::StringMap<bool>>();
  define(R"(<item id="token" type="none"/>)");
  hold("ore", 4);
  mining::ui::ItemFound::shown = rt::make<rt::Array<rt::Ref<mining::item::ItemInfo>>>();
  EXPECT_TRUE(CraftingWindow::doCraft(nullptr, player->inventory, bars("achievement='smith'"), nullptr, 1));
  EXPECT_TRUE(orvexfl::achievement::Achievements::instance->hasAchievement(rt::String("smith")));
  EXPECT_TRUE(player->hasSeenItem(rt::String("bar")));
  ASSERT_EQ(mining::ui::ItemFound::shown->length(), 1);  // the first one found
  EXPECT_EQ(mining::ui::ItemFound::shown->get(0), def("bar"));
  // The second craft uses up the remaining 2 ore. Bar has been seen by now, so no further notice
  // is added.
  EXPECT_TRUE(CraftingWindow::doCraft(nullptr, player->inventory, bars(), nullptr, 1));
  EXPECT_EQ(mining::ui::ItemFound::shown->length(), 1);
  // An item of no category is never recorded.
  EXPECT_TRUE(CraftingWindow::doCraft(nullptr, player->inventory, recipe("<recipe id='t' creates='token'/>"),
                                      nullptr, 1));
  EXPECT_EQ(count(player->inventory, "token"), 1);
  EXPECT_FALSE(player->hasSeenItem(rt::String("token")));
  EXPECT_EQ(mining::ui::ItemFound::shown->length(), 1);
  // This recorder is not among those that TearDown clears, so the test releases it itself.
  mining::ui::ItemFound::shown = nullptr;
}

TEST_F(CraftingWindowCraftTest, ARecipeScriptRunsFirstAndThenMakesOneWithoutAPrompt) {
  rt::Ref<Recipe> r = recipe(
      "<recipe id='scripted' creates='bar'><item id='ore'/>"
      "<craft><set id='crafted' value='this.id' global='true'/></craft></recipe>");
  hold("ore", 5);
  CraftingWindow::craft(nullptr, player->inventory, r, nullptr);
  // 5 ore would be enough for several crafts, but a recipe with its own craft element makes
  // exactly one and never asks.
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_EQ(has("ore"), 4);
  EXPECT_EQ(has("bar"), 1);
}

TEST_F(CraftingWindowCraftTest, AnObjectRecipePaysOnceAndHandsTheRecipeToThePlacer) {
  objects_test::thingInfo("<object id='cart'/>");
  rt::Ref<Recipe> r = recipe("<recipe id='cart' object='cart'><item id='ore' count='2'/></recipe>");
  ASSERT_TRUE(r->object);
  hold("ore", 9);
  std::vector<std::string> placed;
  bool answer = true;
  // The placer captures answer by reference, so changing the variable further down turns the same
  // function into one that fails.
  auto placer = rt::fn([&](rt::Dynamic rec) {
    placed.push_back(rec.as<Recipe>()->id.std());
    return answer;
  });
  const int32_t exp = player->experience;
  CraftingWindow::craft(nullptr, player->inventory, r, placer);  // no prompt for objects
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_EQ(placed, std::vector<std::string>{"cart"});
  EXPECT_EQ(has("ore"), 7);
  EXPECT_EQ(player->experience, exp);
  // The count of 5 is ignored for objects: 2 ore are paid, not 10, taking the stock from 7 to 5.
  EXPECT_TRUE(CraftingWindow::doCraft(nullptr, player->inventory, r, placer, 5));  // one, whatever the count
  EXPECT_EQ(has("ore"), 5);
  // A placer that finds no place gives the ingredients back.
  answer = false;
  EXPECT_FALSE(CraftingWindow::doCraft(nullptr, player->inventory, r, placer, 1));
  // The 2 ore taken for this attempt are back, so the stock is again what it was before the call.
  EXPECT_EQ(has("ore"), 5);
  EXPECT_EQ(warnings(), 1);
}

TEST_F(CraftingWindowCraftTest, ASmeltedObjectWithNowhereToGoGivesItsIngredientsBack) {
  // The queue is paid when a unit is queued; the object is placed when it
  // is done, so a holder with no place left returns what was paid.
  objects_test::thingInfo("<object id='cart'/>");
  rt::Ref<Recipe> r = recipe("<recipe id='cart' object='cart'><item id='ore' count='2'/></recipe>");
  // Both outcomes run through the same steps, and the stock is set to 2 at the start of each so
  // that nothing carries over.
  for (const bool places : {true, false}) {
    SCOPED_TRACE(places);
    hold("ore", 2);
    auto holder = rt::make<queue_test::ScriptedFuel>();
    holder->places = places;
    auto q = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(holder), true);
    // Paying is the caller's part: addSmeltItem takes a unit that is already paid for, and the
    // test must do so itself before queuing.
    ASSERT_TRUE(player->inventory->useIngredients(r, 1));
    q->addSmeltItem(r, 1);
    q->handleTick(1000);
    // The holder notes the attempt in either case, so a failed placing still shows up here.
    EXPECT_EQ(holder->spawned, std::vector<std::string>{"cart"});
    EXPECT_EQ(has("ore"), places ? 0 : 2);
    // The unit leaves the queue even when it could not be placed. It is refunded once and not
    // tried again.
    EXPECT_EQ(q->getCount(r, true), 0);
  }
}

TEST_F(CraftingWindowCraftTest, TheOwnersCraftHookAsksForImmediateAndRunsTheCraftEvent) {
  struct Case {
    const char* xml;
    bool immediate;
  } cases[] = {
      {"<station/>", false},
      {"<station><craft immediate='true'/></station>", true},
      {"<station><craft immediate='yes'/><craft immediate='true'/></station>", false},
  };
  // Without a craft element the answer is false. In the third case the first element decides: its
  // "yes" does not count as true, and the "true" of the second one is not looked at.
  for (const Case& c : cases)
    EXPECT_EQ(CraftingWindow::_onCraft(rt::Dynamic(player), rt::Dynamic(model_test::view(c.xml)), rt::Dynamic(),
                                       rt::Dynamic()),
              c.immediate)
        << c.xml;
  rt::Ref<Recipe> r = bars();
  // Cleared first, so that the value found afterwards can only have been set by the event of this
  // call.
  orvexfl::events::EventHandler::setGlobal(rt::String("made"), rt::Dynamic());
  EXPECT_FALSE(CraftingWindow::_onCraft(
      rt::Dynamic(player),
      rt::Dynamic(model_test::view("<station><craft><set id='made' value='recipe.id' global='true'/></craft></station>")),
      rt::Dynamic(), rt::Dynamic(r)));
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("made")).toString().std(), "bars");
}

// Adds what placing an object needs: a player standing in a live area that its areas map knows, a
// bench as the owner, and a recipe for a cart. Tests call spawn() with a station's XML and then
// read the carts of an area back as tile positions, so both the answer and the place can be
// checked.
class SpawnTest : public CraftingWindowCraftTest {
 protected:
  void SetUp() override {
    CraftingWindowCraftTest::SetUp();
    player->areas->set(rt::String("field"), field);
    field->addObject(player);
    objects_test::thingInfo("<object id='cart'/>");
    cart = recipe("<recipe id='cart' object='cart'/>");
    // Positions are given in pixels at 16 per tile, which puts the bench on tile (5, 7). The
    // expected places below are all derived from that.
    owner = objects_test::thing(objects_test::thingInfo("<object id='bench'/>"), 5 * 16, 7 * 16);
    field->addObject(owner);
  }
  void TearDown() override {
    // The references are dropped before the base fixture takes the world down.
    owner = nullptr;
    cart = nullptr;
    CraftingWindowCraftTest::TearDown();
  }
  // The carts of the area at their tiles.
  static std::vector<std::pair<int32_t, int32_t>> carts(const rt::Ref<mining::world::Area>& area) {
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const auto& o : area->objects->objectList->items()) {
      auto t = rt::as<objects_test::Thing>(o);
      if (t && t->info && t->info->id == rt::String("cart")) at.emplace_back(t->xPos, t->yTile);
    }
    return at;
  }
  bool spawn(const std::string& station) {
    return CraftingWindow::_spawnVehicle(rt::Dynamic(player), rt::Dynamic(model_test::view(station)),
                                         rt::Dynamic(owner), rt::Dynamic(cart));
  }
  rt::Ref<Recipe> cart;
  rt::Ref<objects_test::Thing> owner;
};

TEST_F(SpawnTest, ThePlaceFollowsTheOwnersScriptsAndBadScriptsCountAsZero) {
  // Without scripts the cart goes one tile to the right of the bench: (5 + 1, 7). The second case
  // gives 5 - 2 = 3 and 7 + 1 + height = 8, with height being 0 here. 2.6 is rounded to 3. A
  // script that does not parse or yields text counts as 0 and does not fall back to the default,
  // hence (3, 0) and (0, 7).
  struct Case {
    const char* station;
    std::pair<int32_t, int32_t> at;
  } cases[] = {
      {"<station/>", {6, 7}},
      {"<station spawnX='this.tile_x - 2' spawnY='this.tile_y + 1 + height'/>", {3, 8}},
      {"<station spawnX='2.6' spawnY='((('/>", {3, 0}},
      {"<station spawnX='\"east\"'/>", {0, 7}},
  };
  for (const Case& c : cases) {
    // Carts of earlier cases stay in the field, so each case checks for one more than before and
    // looks at the last entry, which relies on new objects being appended to the list.
    const size_t before = carts(field).size();
    EXPECT_TRUE(spawn(c.station)) << c.station;
    auto now = carts(field);
    ASSERT_EQ(now.size(), before + 1) << c.station;
    EXPECT_EQ(now.back(), c.at) << c.station;
  }
}

TEST_F(SpawnTest, TheNamedAreaIsUsedOnlyWhenLiveAndACraftObjectEventPlacesLater) {
  areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
  auto yard = rt::make<mining::world::Area>(rt::String("yard"));
  yard->init();
  // An area that cannot be had: the player's own.
  EXPECT_EQ(CraftingWindow::spawnArea(rt::Dynamic(player), rt::Dynamic(model_test::view("<s spawnArea='nowhere'/>")),
                                      rt::Dynamic(owner))
                .get(),
            field.get());
  // Only now does the player's map know the yard, so the same kind of attribute can lead there.
  // Its value is a script, which is why joining two strings names the area.
  player->areas->set(rt::String("yard"), yard);
  EXPECT_TRUE(spawn("<s spawnArea=\"'ya' + 'rd'\"/>"));
  EXPECT_EQ(carts(yard).size(), 1u);
  // A rider places into the vehicle's area.
  auto ride = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view(R"(<vehicle id="raft" health="40"/>)")));
  // The vehicle is in the yard while the player object is still in the field, so the answer shows
  // which of the two is asked first.
  yard->addObject(ride);
  player->vehicle = ride;
  EXPECT_EQ(CraftingWindow::spawnArea(rt::Dynamic(player), rt::Dynamic(model_test::view("<s/>")), rt::Dynamic(owner))
                .get(),
            yard.get());
  // The rider gets off and the vehicle leaves, so the spawn that follows starts from the player's
  // own area again.
  player->vehicle = nullptr;
  yard->removeObject(ride);
  // A craftObject event decides when the object goes in.
  EXPECT_TRUE(spawn("<s><craftObject><set id='placing' value='object != null' global='true'/></craftObject></s>"));
  EXPECT_TRUE(orvexfl::events::EventHandler::getGlobal(rt::String("placing")).toBool());
}

TEST_F(SpawnTest, APlayerWithoutALiveAreaPlacesNothing) {
  field->removeObject(player);
  EXPECT_FALSE(spawn("<station/>"));
  EXPECT_TRUE(carts(field).empty());
  // Through the crafting service: the ingredients come back.
  hold("ore", 2);
  rt::Ref<Recipe> paid = recipe("<recipe id='paid' object='cart'><item id='ore'/></recipe>");
  // This placer learns that there is no place only when it is called, after payment, so the stock
  // of 2 ore is right again only through the refund.
  auto placer = rt::fn([this](rt::Dynamic rec) {
    return CraftingWindow::_spawnVehicle(rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(owner), rec);
  });
  EXPECT_FALSE(CraftingWindow::doCraft(nullptr, player->inventory, paid, placer, 1));
  EXPECT_EQ(has("ore"), 2);
  // The station's own hook is asked for the place before anything is paid.
  int32_t seen = -1;
  auto watch = rt::nativeFunction([&](rt::Args) {
    seen = has("ore");
    return rt::Dynamic();
  });
  player->inventory->addEventListener(rt::Atom("item_added"), watch);
  // Unlike the plain placer above, this hook can be asked for the place in advance, so a refusal
  // needs no refund.
  rt::Ref<rt::Function> hook = CraftingWindow::spawnHook(rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(owner));
  EXPECT_FALSE(CraftingWindow::doCraft(nullptr, player->inventory, paid, hook, 1));
  EXPECT_EQ(seen, -1);  // nothing was taken, not even for a moment
  EXPECT_EQ(has("ore"), 2);
  // The listener writes to a local variable by reference and the inventory outlives this test
  // body, so it has to be removed before the end.
  player->inventory->removeEventListener(rt::Atom("item_added"), watch);
  // The same hook succeeds once the player is back, which shows that it looks up the area at each
  // craft and not when it is created. One ore of 2 is paid and one cart appears.
  field->addObject(player);
  EXPECT_TRUE(CraftingWindow::doCraft(nullptr, player->inventory, paid, hook, 1));
  EXPECT_EQ(has("ore"), 1);
  EXPECT_EQ(carts(field).size(), 1u);
}

}  // namespace

// Registers the class under a test name with Inventory as its base; __reflect offers only the
// default constructor.
RT_REGISTER(RefusingInventory, "test.crafting.RefusingInventory", mining::item::Inventory)
void RefusingInventory::__reflect(rt::ClassBuilder<RefusingInventory>& b) { b.ctor<>(); }
