// The change-equipment station window: which slots it lists and how it is
// laid out, paying for equipment recipes and equipping their items, what a
// replaced item leaves behind, free looks for the vanity slots (and the
// looks that are not given back), the crafting list beside them, the
// station data, and what closing leaves alive.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controls/ListGrid.hpp"
#include "mining/Main.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/Equipment.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/ChangeEquipment.hpp"
#include "mining/ui/EquipmentSlotRendererListButton.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/ItemInfoList.hpp"
#include "mining/ui/RecipeList.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::ui::ChangeEquipment;
using mining::ui::RecipeList;

// Wraps one XML element as the data a loader reads, with "data/core/" as the path it is said to
// come from, so definitions written inline go through the same loaders as those from files.
rt::Ref<orvexfl::IXml> view(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
}

// Each test starts from the same stock: ten bars, a handful of items and recipes, and a player
// whose slots are head, body, feet and looks. Windows are opened with open(), picks in a slot's
// recipe list go through choose(), and held(), worn() and look() read the result from the bag, the
// equipment and the vanity slots.
class ChangeEquipmentTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The "equip" action decides what happens to a replaced item: those that have it come back to
    // the bag, the mask does not. Crown is a look that no recipe creates, and ring names no slot,
    // so each stands for a case the window must leave out.
    for (const char* xml : {
             "<item id='bar' cost='2'/>",
             "<item id='helm' slot='head' cost='4'><action id='equip'/></item>",
             "<item id='cap' slot='head' cost='2'><action id='equip'/></item>",
             "<item id='paper_mask' slot='head' cost='1'/>",  // no "equip" action: used up when replaced
             "<item id='vest' slot='body' cost='3'><action id='equip'/></item>",
             "<item id='hat' slot='looks' cost='5'><action id='equip'/></item>",
             "<item id='crown' slot='looks' cost='9'><action id='equip'/></item>",
             "<item id='ring' cost='7'/>",
         })
      ItemInfo::loadItem(view(xml));
    // The bar counts in the tests follow from these prices: helm 2, cap 1, mask 1, hat 3 bars or
    // one ring, and 4 bars for the ring at the bench.
    recipe("<recipe id='r_helm' creates='helm' type='gear'><item id='bar' count='2'/></recipe>");
    recipe("<recipe id='r_cap' creates='cap' type='gear'><item id='bar'/></recipe>");
    recipe("<recipe id='r_mask' creates='paper_mask' type='gear'><item id='bar'/></recipe>");
    recipe("<recipe id='r_hat' creates='hat' type='gear'><item id='bar' count='3'/></recipe>");
    recipe("<recipe id='r_hat2' creates='hat' type='gear'><item id='ring'/></recipe>");
    recipe("<recipe id='r_ring' creates='ring' type='gear'><item id='bar'/></recipe>");  // no slot: never listed
    recipe("<recipe id='r_ring_craft' creates='ring' type='bench'><item id='bar' count='4'/></recipe>");
    // While this array is set, the recipe lists that open are recorded in it, which is how a test
    // gets hold of a list the window made itself. A fresh array per test makes index 0 the first
    // list of that test.
    RecipeList::built = rt::make<rt::Array<rt::Ref<RecipeList>>>();
    // Head and body are worn; "looks" is both a slot and a vanity slot.
    player = local(type("<slot id='head'/><slot id='body'/><slot id='feet'/><slot id='looks' vanity='true'/>"));
    player->inventory->addItems(def("bar"), 10);
  }
  // The static recorders and the player are let go before the base fixture tears down, so no
  // window, list or player of this test is carried into the next one.
  void TearDown() override {
    RecipeList::built = nullptr;
    ChangeEquipment::opened = nullptr;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static void recipe(const std::string& xml) { Recipe::loadRecipe(view(xml)); }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // These recipes are handed to the window directly as its equipment offer. The ring is among them
  // on purpose, to show that a recipe without a slot is filtered out; the bench recipe is not,
  // since it belongs to the crafting list.
  static rt::Ref<rt::Array<rt::Ref<Recipe>>> gear() {
    auto a = rt::make<rt::Array<rt::Ref<Recipe>>>();
    for (const char* id : {"r_helm", "r_cap", "r_mask", "r_hat", "r_hat2", "r_ring"}) a->push(Recipe::get(rt::String(id)));
    return a;
  }
  // With crafting on, two things change together: the station data names a recipe type and the
  // window gets a second title. The frames after adding it let the window finish opening before a
  // test reads its layout or picks anything.
  rt::Ref<ChangeEquipment> open(bool crafting) {
    auto xml = view(crafting ? "<structure id='s' type='equipment'><recipe type='bench'/></structure>"
                             : "<structure id='s' type='equipment'/>");
    rt::Dynamic craftTitle = crafting ? rt::Dynamic(orvex::common::Lang::getText("common", "craft")) : rt::Dynamic();
    auto w = rt::make<ChangeEquipment>(rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(mining::Main::getContainer())),
                                       rt::Dynamic(orvex::common::Lang::getText("common", "equipment")), craftTitle,
                                       rt::Dynamic(gear()), rt::Dynamic(xml));
    mining::Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  int32_t held(const char* id) { return player->inventory->getItemCount(def(id)); }
  // An empty slot reads as "-", so a test can compare it as text like any item id.
  std::string worn(const char* slot) {
    auto i = player->equipment->getItem(rt::String(slot));
    return i ? i->info->id.std() : "-";
  }
  // Vanity slots are held apart from the equipment, so the slot id "looks" can carry one item here
  // and another in worn().
  std::string look(const char* slot) {
    auto i = player->vanity->getItem(rt::String(slot));
    return i ? i->info->id.std() : "-";
  }
  // Picks in the recipe list the cell of `slot` opens; null is its remove entry.
  void choose(const rt::Ref<ChangeEquipment>& w, const char* slot, const char* recipeId) {
    // The recorder only grows, so its length before the click is the index of the list that the
    // click opens. The assertion on the length guards the lookup: had no list opened, there would
    // be nothing at that index. It leaves only this helper, not the calling test.
    const int32_t before = RecipeList::built->length();
    w->onSelect(rt::Dynamic(rt::String(slot)));
    ASSERT_EQ(RecipeList::built->length(), before + 1);
    auto list = RecipeList::built->get(before);
    frame(12);
    list->onSelect(recipeId ? rt::Dynamic(Recipe::get(rt::String(recipeId))) : rt::Dynamic());
    frame(12);
    // A pick also closes the list; the frames before this give it time to leave the stage.
    EXPECT_FALSE(list->get_parent());
  }
  // Reads the slot ids from the grid's buttons in display order and skips children of other kinds.
  // A slot has two cells, so a listed slot appears twice in a row, as in "head", "head".
  static std::vector<std::string> slotRows(const rt::Ref<ChangeEquipment>& w) {
    std::vector<std::string> out;
    auto grid = w->slots->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<mining::ui::_EquipmentSlotRenderer::ListButton>(grid->getChildAt(i)))
        out.push_back(b->item.std());
    return out;
  }
  // The list of looks is not a RecipeList and so is not in the recorder; it is searched for in the
  // whole display tree. A child that is no container casts to null, which ends that branch. If
  // several lists were open, the last one reached would be returned.
  static rt::Ref<mining::ui::ItemInfoList> lookList() {
    rt::Ref<mining::ui::ItemInfoList> found;
    std::function<void(const rt::Ref<platform::display::DisplayObjectContainer>&)> walk =
        [&](const rt::Ref<platform::display::DisplayObjectContainer>& c) {
          for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
            auto child = c->getChildAt(i);
            if (auto l = rt::as<mining::ui::ItemInfoList>(child)) found = l;
            walk(rt::as<platform::display::DisplayObjectContainer>(child));
          }
        };
    walk(mining::Main::getContainer());
    return found;
  }

  rt::Ref<mining::Player> player;
};

TEST_F(ChangeEquipmentTest, ListsTheOfferedSlotsWithTheirVanityCells) {
  // The purse is removed first so that opening the window has to make it; the listener then counts
  // how often a storage is added. The second opening must find the existing purse, which keeps the
  // count at 1.
  if (player->storage) player->storage->remove(rt::String("coins"));
  int added = 0;
  player->addEventListener(rt::Atom("add_storage"), rt::nativeFunction([&](rt::Args) {
                             ++added;
                             return rt::Dynamic();
                           }));
  auto w = open(false);
  EXPECT_EQ(added, 1);  // the purse is made once
  EXPECT_TRUE(player->storage->exists(rt::String("coins")));
  // Body and feet have no recipe; the ring names no slot.
  EXPECT_EQ(slotRows(w), (std::vector<std::string>{"head", "head", "looks", "looks"}));
  EXPECT_FALSE(w->recipeList);
  const double A = w->__width;
  // The details pane starts 3 pixels to the right of the window's own width.
  EXPECT_EQ(w->details->get_x(), A + 3);
  // A quarter of the free room lies left of the window, rounded to the nearest pixel: with 202
  // pixels free, 50.5 + 0.5 gives 51.
  EXPECT_EQ(w->get_x(), std::floor((mining::Main::getContainer()->getWidth() - A) * 0.25 + 0.5));
  w->close();
  frame(12);
  auto again = open(false);
  EXPECT_EQ(added, 1);
  again->close();
  frame(12);
}

// The trace hook is a plain function and cannot capture a local, so it writes through this
// pointer. Null means that lines are dropped.
std::vector<std::string>* traced = nullptr;
void capture(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

// No definition exists for ghost_helm, so the recipe loads but its item cannot be found. The
// window must report it by the recipe's id and still list the other slots.
TEST_F(ChangeEquipmentTest, ARecipeOfAMissingItemIsLoggedAndLeftOut) {
  recipe("<recipe id='r_ghost' creates='ghost_helm' type='gear'><item id='bar'/></recipe>");
  auto offered = gear();
  offered->push(Recipe::get(rt::String("r_ghost")));
  std::vector<std::string> lines;
  traced = &lines;
  rt::TraceFn old = rt::Trace::setFunction(&capture);
  auto w = rt::make<ChangeEquipment>(rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(mining::Main::getContainer())),
                                     rt::Dynamic(), rt::Dynamic(), rt::Dynamic(offered), rt::Dynamic());
  // The old hook goes back, and the pointer to the local vector is cleared, before any check runs.
  // Otherwise a later trace could write into a vector that no longer exists.
  rt::Trace::setFunction(old);
  traced = nullptr;
  bool logged = false;
  for (const auto& l : lines) logged = logged || l.find("r_ghost") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_EQ(slotRows(w), (std::vector<std::string>{"head", "head", "looks", "looks"}));
}

TEST_F(ChangeEquipmentTest, AnEquipmentRecipeIsPaidAndWornAndTheOldItemReturnsByItsAction) {
  auto w = open(false);
  choose(w, "head", "r_helm");
  EXPECT_EQ(worn("head"), "helm");
  // The helm costs 2 of the 10 bars and goes straight into the slot, which is why none is counted
  // in the bag.
  EXPECT_EQ(held("bar"), 8);
  EXPECT_EQ(held("helm"), 0);
  // Mind the sense of the result: it is false for the item that sits in the slot and true for
  // another one that could take its place.
  EXPECT_FALSE(w->isEquipped(rt::String("head"), Recipe::get(rt::String("r_helm"))));  // dimmed: already worn
  EXPECT_TRUE(w->isEquipped(rt::String("head"), Recipe::get(rt::String("r_cap"))));

  // The steps build on each other, starting from the worn helm and 8 bars. Mask and cap cost one
  // bar each, 8 to 7 to 6, and removing costs nothing.
  const struct {
    const char* recipe;
    const char* worn;
    int32_t bars;
    const char* back;  // what the inventory gained
  } steps[] = {
      {"r_mask", "paper_mask", 7, "helm"},  // the helm has "equip": back in the bag
      {"r_cap", "cap", 6, nullptr},         // the mask has none: used up
      {nullptr, "-", 6, "cap"},             // remove: the slot empties, the cap returns
  };
  for (const auto& s : steps) {
    // Counts are taken before each step because returned items stay in the bag: the helm from the
    // first step is still there in the third and must not be taken for a new return.
    const int32_t helms = held("helm"), caps = held("cap"), masks = held("paper_mask");
    choose(w, "head", s.recipe);
    EXPECT_EQ(worn("head"), s.worn);
    EXPECT_EQ(held("bar"), s.bars);
    EXPECT_EQ(held("helm") - helms, std::string(s.back ? s.back : "") == "helm" ? 1 : 0);
    EXPECT_EQ(held("cap") - caps, std::string(s.back ? s.back : "") == "cap" ? 1 : 0);
    EXPECT_EQ(held("paper_mask"), masks);
  }
  w->close();
  frame(12);
}

// The list is kept while the window is closed and the test's own reference to it ends with the
// inner block. A pick made afterwards must still take the bar, 10 to 9, and fill the slot, so
// paying may not depend on the window being open.
TEST_F(ChangeEquipmentTest, APaidRecipeReachesTheSlotAfterTheWindowClosed) {
  rt::Ref<RecipeList> list;
  {
    auto w = open(false);
    w->onSelect(rt::Dynamic(rt::String("head")));
    list = RecipeList::built->get(0);
    frame(12);
    w->close();
    frame(12);
  }
  list->onSelect(rt::Dynamic(Recipe::get(rt::String("r_cap"))));
  frame(12);
  EXPECT_EQ(held("bar"), 9);
  EXPECT_EQ(worn("head"), "cap");
}

TEST_F(ChangeEquipmentTest, ARecipeThatCannotBePaidChangesNothing) {
  // A negative count takes items out: 10 - 9 leaves one bar, one short of the helm's price.
  player->inventory->addItems(def("bar"), -9);  // one bar left
  auto w = open(false);
  // Puts the cap on without a recipe, so the single bar is untouched. A failed purchase must leave
  // both: the cap may not be taken off before the payment is known to succeed.
  player->equipment->forceEquip(rt::String("head"), rt::Dynamic(player), def("cap")->asItem());
  const int32_t before = RecipeList::built->length();
  w->onSelect(rt::Dynamic(rt::String("head")));
  auto list = RecipeList::built->get(before);
  frame(12);
  list->onSelect(rt::Dynamic(Recipe::get(rt::String("r_helm"))));
  frame(12);
  EXPECT_EQ(worn("head"), "cap");
  EXPECT_EQ(held("bar"), 1);
  list->close();
  w->close();
  frame(12);
}

TEST_F(ChangeEquipmentTest, LooksAreFreeAndTheOnesTheStationOffersAreNotGivenBack) {
  auto w = open(false);
  w->vanity->onSelect(rt::Dynamic(rt::String("looks")));
  frame(12);
  auto list = lookList();
  ASSERT_TRUE(list);
  // The two hat recipes list the hat twice; an empty entry comes first.
  EXPECT_EQ(w->offeredFor(rt::String("looks"))->length(), 2);
  w->vanity->select(rt::String("looks"), def("hat"));
  list->close();
  frame(12);
  EXPECT_EQ(look("looks"), "hat");
  EXPECT_EQ(held("bar"), 10);  // nothing paid
  // The hat was neither paid for in bars nor through its other recipe, which asks for a ring the
  // player does not have.
  EXPECT_EQ(held("ring"), 0);

  // Replacing the free hat gives nothing back; so does emptying the slot.
  w->vanity->select(rt::String("looks"), nullptr);
  EXPECT_EQ(look("looks"), "-");
  // The hat has an "equip" action and would come back if that alone decided. Since the look was
  // free, returning it would put a new hat in the bag with each change.
  EXPECT_EQ(held("hat"), 0);
  // A look the station does not offer goes back by its "equip" action.
  player->vanity->forceEquip(rt::String("looks"), rt::Dynamic(), def("crown")->asItem());
  w->vanity->select(rt::String("looks"), def("hat"));
  EXPECT_EQ(held("crown"), 1);
  EXPECT_EQ(look("looks"), "hat");

  // A cell without a vanity slot of its id warns.
  EXPECT_FALSE(player->warning);
  w->vanity->onSelect(rt::Dynamic(rt::String("head")));
  EXPECT_TRUE(player->warning);
  w->close();
  frame(12);
}

// Wearing one item can empty a second slot. Whatever is pushed out there follows the same rule as
// the item directly replaced, which the two body items show, one with the action and one without.
TEST_F(ChangeEquipmentTest, ItemsPushedAsideByTheNewOneAreHandedBackLikeTheReplacedOne) {
  // The hood also covers the body; the vest has "equip", the shawl has not.
  ItemInfo::loadItem(view("<item id='hood' slot='head'><use slot='body'/><action id='equip'/></item>"));
  ItemInfo::loadItem(view("<item id='shawl' slot='body'/>"));
  recipe("<recipe id='r_hood' creates='hood' type='gear'><item id='bar'/></recipe>");
  auto w = open(false);
  const struct {
    const char* body;  // worn on the body before the hood goes on
    int32_t vests, shawls;
  } cases[] = {{"vest", 1, 0}, {"shawl", 0, 0}};
  for (const auto& c : cases) {
    // Clears what the previous case left: the vest in the bag and the cap on the head. Without
    // this the shawl case would count the vest returned in the first one.
    player->inventory->addItems(def("vest"), -held("vest"));
    player->equipment->forceEquip(rt::String("head"), rt::Dynamic(player), nullptr);
    player->equipment->forceEquip(rt::String("body"), rt::Dynamic(player), def(c.body)->asItem());
    // Called directly, without opening a list, so the case tests only the exchange. Four such
    // changes at one bar each stay within the ten bars.
    w->changeEquip(rt::String("head"), Recipe::get(rt::String("r_hood")));
    EXPECT_EQ(worn("head"), "hood") << c.body;
    EXPECT_EQ(worn("body"), "-") << c.body;
    EXPECT_EQ(held("vest"), c.vests) << c.body;
    EXPECT_EQ(held("shawl"), c.shawls) << c.body;
    // A cap in the hood's place returns the hood.
    w->changeEquip(rt::String("head"), Recipe::get(rt::String("r_cap")));
    EXPECT_EQ(held("hood"), 1) << c.body;
    // Takes the returned hood away again so that the next case also expects exactly one.
    player->inventory->addItems(def("hood"), -1);
  }
  w->close();
  frame(12);
}

TEST_F(ChangeEquipmentTest, ALookTheStationDoesNotOfferIsNeverHandedOut) {
  auto w = open(false);
  // Three different reasons for a refusal: the crown fits the slot but no recipe offers it, the
  // helm is offered but for the head, and the last slot does not exist. The calls skip the list,
  // so select() itself has to check them.
  const struct {
    const char* slot;
    const char* look;
  } refused[] = {{"looks", "crown"}, {"looks", "helm"}, {"missing", "hat"}};
  for (const auto& c : refused) {
    w->vanity->select(rt::String(c.slot), def(c.look));
    EXPECT_EQ(look("looks"), "-") << c.look;
  }
  // An offered look goes through the same call, which shows that the refusals above came from the
  // check and not from a call that never does anything.
  w->vanity->select(rt::String("looks"), def("hat"));
  EXPECT_EQ(look("looks"), "hat");
  EXPECT_EQ(held("bar"), 10);
  w->close();
  frame(12);
}

TEST_F(ChangeEquipmentTest, TheCraftingListCraftsBesideTheSlots) {
  auto w = open(true);
  ASSERT_TRUE(w->recipeList);
  // With the crafting list beside the slots the window starts at the left edge instead of at a
  // quarter of the free room.
  EXPECT_EQ(w->get_x(), 0);
  EXPECT_GT(w->recipeList->get_x(), w->slots->get_x());
  auto handler = w->recipeList->recipeRenderer()->get_handler();
  const rt::Dynamic ring(Recipe::get(rt::String("r_ring_craft")));
  controls::ItemHandler::hoverOf(handler, ring);  // the pane moves left of the recipe list
  // The pane's right edge touches the left edge of the recipe list, so it does not cover the
  // recipes.
  EXPECT_EQ(w->details->get_x(), w->recipeList->get_x() - w->details->_width);
  // This flag is static and would carry over into later tests, so it is on only around the
  // selection.
  mining::Main::NO_COUNT = true;
  controls::ItemHandler::selectOf(handler, ring);
  frame(12);
  mining::Main::NO_COUNT = false;
  // Unlike the equipment recipes, a crafted item goes into the bag: one ring for 4 bars, 10 to 6.
  EXPECT_EQ(held("ring"), 1);
  EXPECT_EQ(held("bar"), 6);
  w->close();
  frame(12);
}

// Uses the game's own definition files instead of the inline ones, and opens the window by
// operating the station rather than building it. The recorder set here is the way to reach the
// window that the station creates.
TEST_F(ChangeEquipmentTest, TheStationOpensTheWindowOverTheOutfittersRecipes) {
  auto loaders = rt::make<rt::DynStringMap>();
  mining::Main::addActionEntries(loaders);
  for (const char* file : {"recipes.xml", "looks_items.xml", "equipment.xml", "equip_items.xml", "change_station.xml"})
    minetest::loadCoreDefs(loaders, file);
  ChangeEquipment::opened = rt::make<rt::Array<rt::Ref<ChangeEquipment>>>();
  // The expected rows follow the order in which these five slots are declared, two cells for each,
  // ten in all.
  auto miner = local(type("<slot id='head'/><slot id='body'/><slot id='feet'/>"
                          "<slot id='vanity_head' vanity='true'/><slot id='vanity_body' vanity='true'/>"));
  auto info = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String("change_station")));
  ASSERT_TRUE(info);
  auto station = rt::cast<mining::structure::Equipment>(info->create(0, 0));
  station->onOperate(miner);
  ASSERT_EQ(ChangeEquipment::opened->length(), 1);
  auto w = ChangeEquipment::opened->get(0);
  EXPECT_EQ(slotRows(w), (std::vector<std::string>{"head", "head", "body", "body", "feet", "feet", "vanity_head",
                                                   "vanity_head", "vanity_body", "vanity_body"}));
  w->close();
  frame(12);
  ChangeEquipment::opened = nullptr;
}

// One run goes through a purchase, hovering in both columns, a free look and closing. It is
// repeated to see that the number of live objects does not grow.
TEST_F(ChangeEquipmentTest, ClosingLeavesNothingAlive) {
  auto once = [&] {
    auto w = open(true);
    choose(w, "head", "r_cap");
    w->vanity->onHover(rt::Dynamic(rt::String("looks")));
    w->onHover(rt::Dynamic(rt::String("head")));
    w->vanity->select(rt::String("looks"), def("hat"));
    w->close();
    frame(12);
    // The recorder, the player's warning and the console keep references of their own. They are
    // emptied within the run, or what they hold would be counted as left behind by the window.
    RecipeList::built = rt::make<rt::Array<rt::Ref<RecipeList>>>();
    if (player->warning) player->warning = nullptr;
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
