// Enchanting stations: slots from the definition (and their limit), the
// slot filter, matching the slot contents against recipes, crafting into
// the storehouse (and nothing for a recipe the slots do not make), the
// learned recipe lists, dismantling, upgrades that return what does not
// fit, and the record at its version gates (learned recipes before 66).

#include "mining/structure/Enchant.hpp"

#include <initializer_list>
#include <utility>

#include "mining/Iteration.hpp"
#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/EnchantWindow.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "mining/structure/support/SlotRecords.hpp"

using namespace model_test;
using mining::item::Item;
using mining::item::ItemInfo;
using mining::structure::Enchant;
using mining::item::Recipe;
using mining::structure::Structure;
using objects_test::structureInfo;

namespace {

// Keeps every achievement it is asked to grant.
class RecordingAchievements : public orvexfl::achievement::Achievements {
 public:
  using Achievements::Achievements;
  // The flag is ignored and repeated grants are kept as separate entries, so `gained` shows how
  // often and in what order names were granted. A null name is recorded as the text "(null)",
  // which keeps a grant without a name visible in a failed comparison.
  bool gainAchievement(const rt::String& name, bool) override {
    gained.push_back(name.isNull() ? "(null)" : name.std());
    return true;
  }
  std::vector<std::string> gained;
};

// Registers five plain items and gives the local player a storehouse apart from the inventory
// carried along. The tests rely on that split: crafted results go to the storehouse, while
// dismantled or surplus items go back to the carried inventory, and `stored` and `held` tell the
// two apart.
class EnchantTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    for (const char* text : {"<item id='blade'/>", "<item id='gem'/>", "<item id='dust'/>", "<item id='sword'/>",
                             "<item id='wand'/>"})
      ItemInfo::add(rt::make<ItemInfo>(view(text)));
    player = local();
    // The station's recipe list calls and the record loader are not handed a player, yet the tests
    // look for their results in `player->state`. App and player therefore have to share one state
    // object.
    app->state = player->state;
    auto parts = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
    parts->push(rt::make<mining::item::Inventory>());
    player->storehouseInventory = rt::make<mining::item::CompoundInventory>(parts);
  }
  void TearDown() override {
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // Builds the station from definition text, so attributes and children go through the real
  // parsing. The default `slots='2'` yields three slots. Tests using several stations pass
  // different ids, because a station without a `recipeList` keeps its learned recipes under its
  // own id.
  static rt::Ref<Enchant> station(const std::string& attrs = "slots='2'", const std::string& inner = "",
                                  const char* id = "altar") {
    return rt::cast<Enchant>(structureInfo(std::string("<structure id='") + id +
                                           "' type='enchant' width='32' height='32' " + attrs + ">" + inner +
                                           "</structure>")
                                 ->create(0, 0));
  }
  // A registered recipe creating `creates` from the items in order.
  static rt::Ref<Recipe> recipe(const char* id, const char* creates,
                                std::initializer_list<std::pair<const char*, int>> needs) {
    auto r = rt::make<Recipe>(rt::String(id));
    for (const auto& [need, count] : needs) r->requires_->push(mining::npc::Requirement::createItem(item(need), count));
    r->creates = rt::make<mining::item::ItemValueCt>(item(creates), 1, 0, rt::String(), true);
    // Registration lets a station's `<enchant id=.../>` child or a saved record find the recipe by
    // its id. `matchSlots` is handed its candidates directly and does not depend on it.
    Recipe::addRecipe(r);
    return r;
  }
  // Writes the item field directly: no inventory is touched and no "updated" event fires, so the
  // event counts in the tests come from the station alone. A null id empties its slot, slots past
  // the end of the list keep their content, and the list must not be longer than the station's
  // slots.
  static void fill(const rt::Ref<Enchant>& e, std::initializer_list<const char*> ids) {
    int32_t i = 0;
    for (const char* id : ids) {
      e->slots->get(i)->item = id ? rt::make<Item>(item(id), 0, rt::String()) : nullptr;
      ++i;
    }
  }
  int32_t stored(const char* id) { return player->storehouseInventory->getItemCount(item(id)); }
  int32_t held(const char* id) { return player->inventory->getItemCount(item(id)); }

  rt::Ref<mining::Player> player;
};

TEST_F(EnchantTest, SlotsFollowTheDefinitionUpToTheRecordLimit) {
  // The attribute counts the slots beyond the first, so 2 gives 3, a missing or unreadable number
  // gives 1, and -1 gives none. The total stops at 255 because the record stores the slot count in
  // one byte: 254 just fits, while 300 would make 301 and is cut.
  struct Case {
    const char* attrs;
    int32_t slots;
  } cases[] = {{"slots='2'", 3}, {"", 1}, {"slots='-1'", 0}, {"slots='x'", 1}, {"slots='254'", 255},
               {"slots='300'", 255}};
  for (const Case& c : cases) {
    rt::Ref<Enchant> e = station(c.attrs);
    EXPECT_EQ(e->slots->length(), c.slots) << c.attrs;
    // With zero slots the last index is -1, which answers null, so the second operand lets that
    // case through.
    EXPECT_TRUE(e->getSlot(c.slots - 1) || c.slots == 0) << c.attrs;
    EXPECT_FALSE(e->getSlot(c.slots)) << c.attrs;
    EXPECT_FALSE(e->getSlot(-1)) << c.attrs;
  }
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Warning: enchanting station altar asks for 300 more slots"));

  // A station without slots crafts nothing.
  rt::Ref<Enchant> none = station("slots='-1'");
  // The recipe needs nothing, and on a station with empty slots it would match. The refusal here
  // therefore comes from the lack of slots, not from the recipe.
  EXPECT_FALSE(none->craft(player, recipe("free", "wand", {})));
  EXPECT_EQ(stored("wand"), 0);
}

TEST_F(EnchantTest, TheFilterAdmitsTheListedItemsOnly) {
  rt::Ref<Enchant> e = station("slots='2'", "<item id='gem'/><item id='dust'/>");
  EXPECT_TRUE(e->filterSlot(item("gem")));
  EXPECT_TRUE(e->filterSlot(item("dust")));
  EXPECT_FALSE(e->filterSlot(item("blade")));
  EXPECT_TRUE(e->filterSlot(nullptr));
}

TEST_F(EnchantTest, TheSlotsMatchARecipeExactly) {
  rt::Ref<Recipe> twice = recipe("twice", "sword", {{"gem", 2}});
  rt::Ref<Recipe> twicePlus = recipe("twice_plus", "sword", {{"gem", 2}, {"dust", 1}});
  rt::Ref<Recipe> once = recipe("once", "sword", {{"gem", 1}});
  rt::Ref<Recipe> mixed = recipe("mixed", "wand", {{"blade", 1}, {"dust", 1}, {"gem", 1}});
  rt::Ref<Recipe> free = recipe("free", "wand", {});
  // A match has to cover the needs and leave nothing over. For two gems, `twicePlus` lacks its
  // dust and `once` would leave a gem behind, so only `twice` fits. The wrong candidates come
  // first in the list, which would expose a match that stops at the first partial fit.
  struct Case {
    std::initializer_list<const char*> slots;
    std::vector<rt::Ref<Recipe>> offered;
    Recipe* expected;
  } cases[] = {
      {{"gem", "gem", nullptr}, {twicePlus, once, twice}, twice.get()},
      {{"gem", "gem", nullptr}, {twicePlus, once}, nullptr},
      {{"gem", nullptr, "gem"}, {twice}, twice.get()},
      {{"dust", "gem", "blade"}, {twice, mixed}, mixed.get()},  // slot order does not matter
      {{"dust", "gem", nullptr}, {mixed}, nullptr},
      {{nullptr, nullptr, nullptr}, {twice, free}, free.get()},  // empty slots: a recipe needing nothing
      {{"gem", nullptr, nullptr}, {free, once}, once.get()},
  };
  // One station serves all the cases. It has three slots and each case names three entries, so
  // `fill` overwrites whatever the case before left behind.
  rt::Ref<Enchant> e = station();
  int n = 0;
  for (const Case& c : cases) {
    fill(e, c.slots);
    rt::Ref<Recipe> got = e->matchSlots(c.offered);
    EXPECT_EQ(got.get(), c.expected) << "case " << n;
    ++n;
  }
}

TEST_F(EnchantTest, CraftingConsumesTheSlotsAndStoresTheResultOnlyForTheRecipeTheyMake) {
  rt::Ref<Recipe> twice = recipe("twice", "sword", {{"gem", 2}});
  rt::Ref<Recipe> wand = recipe("wand_recipe", "wand", {{"blade", 1}});
  // The type is what ties this recipe to the station's `<enchant type='altar'/>` child. The wand
  // recipe has no type and is offered through its id instead.
  twice->types->push(rt::String("altar"));
  twice->achievement = rt::String("first_enchant");
  // The recorder takes over the settings of the instance it replaces. Crafting grants through the
  // global instance, so the swap has to come before the craft.
  auto achievements = rt::make<RecordingAchievements>(orvexfl::achievement::Achievements::instance->settings);
  orvexfl::achievement::Achievements::instance = achievements;
  rt::Ref<Enchant> e = station("slots='2'", "<enchant type='altar'/><enchant id='wand_recipe'/>");
  int updates = 0;
  for (int i = 0; i < 3; ++i)
    e->slots->get(i)->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) { ++updates; }));
  // The gap in the middle shows that empty slots are passed over when matching. It also makes the
  // later event count meaningful: two of three slots change, so two events are expected, not
  // three.
  fill(e, {"gem", nullptr, "gem"});
  EXPECT_EQ(e->slotCreates(player).get(), twice.get());

  // A recipe the slots do not make consumes nothing and gives nothing.
  EXPECT_FALSE(e->craft(player, wand));
  EXPECT_TRUE(e->slots->get(0)->item);
  EXPECT_EQ(stored("wand"), 0);
  EXPECT_EQ(updates, 0);

  // Without a player to receive the result nothing is consumed.
  EXPECT_FALSE(e->craft(nullptr, twice));
  EXPECT_TRUE(e->slots->get(0)->item);
  EXPECT_TRUE(e->slots->get(2)->item);
  EXPECT_EQ(updates, 0);

  // Read just before the craft, so that the check below measures the gain and not the player's
  // total.
  const int32_t exp = player->experience;
  EXPECT_TRUE(e->craft(player, twice));
  EXPECT_FALSE(e->slots->get(0)->item);
  EXPECT_FALSE(e->slots->get(2)->item);
  EXPECT_EQ(updates, 2);  // the slots that held an item
  EXPECT_EQ(stored("sword"), 1);
  EXPECT_EQ(held("sword"), 0);
  EXPECT_EQ(held("gem"), 0);  // consumed, not returned
  EXPECT_EQ(player->experience, exp + 2);
  EXPECT_EQ(achievements->gained, (std::vector<std::string>{"first_enchant"}));

  // The id child is offered too; the slots emptied, nothing more is made.
  fill(e, {"blade", nullptr, nullptr});
  EXPECT_EQ(e->slotCreates(player).get(), wand.get());
  fill(e, {nullptr, nullptr, nullptr});
  EXPECT_FALSE(e->slotCreates(player));
  // A recipe that was craftable earlier is refused once the slots are empty, so holding on to an
  // old match cannot produce a second sword.
  EXPECT_FALSE(e->craft(player, twice));
}

TEST_F(EnchantTest, LearnedRecipesLiveInThePlayersStateUnderTheListId) {
  rt::Ref<Enchant> own = station("slots='2'");
  rt::Ref<Enchant> shared = station("recipeList='altars'", "", "shrine");
  rt::Ref<Enchant> other = station("recipeList='altars'", "", "chapel");
  EXPECT_EQ(own->getRecipeId(), rt::String("altar"));
  EXPECT_EQ(shared->getRecipeId(), rt::String("altars"));

  rt::Ref<Recipe> a = recipe("a", "sword", {{"gem", 1}}), b = recipe("b", "wand", {{"dust", 1}});
  // The shared list goes from [a] to [b, a] when b is made first, then to [a, b] when a is moved
  // to the front through the other station. Moving does not duplicate an entry, and the boolean
  // tells whether the list changed.
  EXPECT_TRUE(shared->addRecipe(a));
  EXPECT_FALSE(shared->addRecipe(a));
  EXPECT_TRUE(shared->setFirstRecipe(b));  // added, then made first
  EXPECT_FALSE(other->setFirstRecipe(b));  // already first: nothing changes
  EXPECT_TRUE(other->setFirstRecipe(a));
  std::vector<std::string> listed;
  mining::Iteration::forEach(rt::Dynamic(other->iterator()),
                             [&](const rt::Dynamic& r) { listed.push_back(r.as<Recipe>()->id.std()); });
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "b"}));
  // `own` has no `recipeList` and so uses its own id "altar", a list that nothing above has
  // touched.
  EXPECT_FALSE(mining::Iteration::hasNext(rt::Dynamic(own->iterator())));
}

TEST_F(EnchantTest, DismantlingReturnsEveryItemAndOperatingOpensTheWindow) {
  // Starts an empty list of opened windows, so the count below covers only the window this test
  // opens.
  mining::ui::EnchantWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::EnchantWindow>>>();
  rt::Ref<Enchant> e = station();
  e->onOperate(player);
  ASSERT_EQ(mining::ui::EnchantWindow::opened->length(), 1);
  auto w = mining::ui::EnchantWindow::opened->get(0);
  EXPECT_EQ(w->structure.get(), e.get());
  EXPECT_EQ(w->player.as<mining::Player>().get(), player.get());
  EXPECT_TRUE(w->inventory.as<mining::item::BaseInventory>());
  EXPECT_EQ(w->get_parent()->get_parent().get(), app->container.get());

  fill(e, {"gem", nullptr, "gem"});
  e->onDismantle(player);
  // `fill` did not take the gems from the inventory, so the player started with none and both come
  // from the dismantled station.
  EXPECT_EQ(held("gem"), 2);
  EXPECT_FALSE(e->slots->get(0)->item);
}

TEST_F(EnchantTest, AnUpgradeIntoFewerSlotsReturnsTheRest) {
  rt::Ref<Enchant> old = station("slots='2'");
  fill(old, {"blade", "gem", "dust"});
  // Held from before the upgrade, so the check can tell a moved item from an equal copy.
  rt::Ref<Item> first = old->slots->get(0)->item;
  rt::Ref<Enchant> now = station("slots='1'", "", "small_altar");
  int updates = 0;
  now->slots->get(0)->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) { ++updates; }));
  now->upgradeFrom(old);
  EXPECT_EQ(now->slots->get(0)->item.get(), first.get());  // the same object
  EXPECT_EQ(now->slots->get(1)->item->info.get(), item("gem").get());
  // Only slot 0 has a listener, so this is one event for that slot and not a total for the
  // upgrade.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(held("dust"), 1);  // no slot for it: back to the player
  EXPECT_EQ(held("gem"), 0);
  // The old station has to let go of the item it returned, or the dust would exist twice.
  EXPECT_FALSE(old->slots->get(2)->item);
}

TEST_F(EnchantTest, TheRecordHoldsTheSlotsAndOldRecordsTheLearnedRecipes) {
  recipe("a", "sword", {{"gem", 1}});
  recipe("b", "wand", {{"dust", 1}});
  rt::Ref<Enchant> e = station();
  fill(e, {"gem", nullptr, "blade"});
  // A value other than zero shows that the record carries it along with the item's id.
  e->slots->get(0)->item->value = 3;
  // The layout is a count byte followed by one entry per slot, with empty slots written too, so
  // that items keep their positions.
  RecordWriter payload;
  payload.u8(3);
  structuretest::heldItem(payload, "gem", 3);
  structuretest::emptySlot(payload);
  structuretest::heldItem(payload, "blade", 0);
  EXPECT_EQ(structuretest::save(e), structuretest::framed("altar", payload).bytes);

  // From version 66 on the record ends there; a record of more slots than the station drops the rest.
  RecordWriter more;
  more.u8(4);
  structuretest::heldItem(more, "dust", 0);
  structuretest::emptySlot(more);
  structuretest::heldItem(more, "blade", 0);
  structuretest::heldItem(more, "gem", 0);
  RecordWriter w = structuretest::framed("altar", more, 66);
  w.end();
  auto got = structuretest::load(w, 66);
  ASSERT_EQ(got.size(), 1u);
  auto back = rt::as<Enchant>(got[0]);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->slots->get(0)->item->info.get(), item("dust").get());
  EXPECT_FALSE(back->slots->get(1)->item);
  EXPECT_EQ(back->slots->get(2)->item->info.get(), item("blade").get());

  // Version 65 carries learned recipe ids; an unknown one is reported and skipped.
  for (int32_t version : {65, 55}) {
    // A fresh map for each version keeps the recipes learned in the first pass out of the second
    // pass's count.
    player->state->recipes = rt::make<rt::StringMap<rt::Ref<mining::State::RecipeList>>>();
    RecordWriter old = payload;
    // The ids follow the slots directly, and 0xFFFF in place of a further name ends the list. Of
    // three ids, "gone" is not registered, so two remain in their order.
    old.name("a").name("gone").name("b").u16(0xFFFF);
    RecordWriter r = structuretest::framed("altar", old, version);
    r.end();
    auto loaded = structuretest::load(r, version);
    ASSERT_EQ(loaded.size(), 1u) << version;
    auto list = player->state->recipes->get(rt::String("altar"));
    ASSERT_TRUE(list) << version;
    ASSERT_EQ(list->length(), 2) << version;
    EXPECT_EQ(list->get(0)->id, rt::String("a"));
    EXPECT_EQ(list->get(1)->id, rt::String("b"));
    EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Recipe found: gone"));
  }

  // A record cut inside its items leaves the slots as they were, with a warning.
  RecordWriter cut;
  // The count promises three slots but only one follows. The gem itself is readable and still does
  // not reach slot 0, because the items are applied only once the whole list has been read.
  cut.u8(3);
  structuretest::heldItem(cut, "gem", 0);
  RecordWriter c = structuretest::framed("altar", cut);
  c.end();
  int32_t left = 0;
  auto partial = structuretest::load(c, 80, &left);
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_FALSE(rt::as<Enchant>(partial[0])->slots->get(0)->item);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Warning: the slot record of altar ends early"));
}

}  // namespace
