#include "mining/ui/UncraftWindow.hpp"

#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemWindowFixture.hpp"
#include "mining/ui/support/CostLines.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "support/LiveCensus.hpp"

#include <algorithm>

namespace {

using mining::item::Recipe;
using mining::ui::UncraftWindow;

// An inventory that takes no more of one kind in.
class RefusingInventory : public mining::item::Inventory {
 public:
  RT_CLASS(RefusingInventory)
  RefusingInventory() = default;
  rt::String refused;
  bool addItems(const rt::Ref<mining::item::ItemInfo>& info, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override {
    if (count > 0 && info && info->id == refused) return false;
    return Inventory::addItems(info, count, value, name);
  }
};

class UncraftWindowTest : public invwintest::ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    Recipe::reset();
    for (const char* id : {"axe", "plank", "stick", "bun", "cup", "clay", "pot", "charm"})
      items[id] = def(std::string("<item id='") + id + "' type='tools'/>");
    load("<recipe id='axe_first' creates='axe'><item id='plank' count='2'/><item id='stick' count='0'/></recipe>");
    load("<recipe id='axe_second' creates='axe'><item id='stick' count='1'/></recipe>");
    load("<recipe id='buns' creates='bun' count='2'><item id='clay' count='1'/></recipe>");
    load("<recipe id='cup_free' creates='cup'/>");
    load("<recipe id='cup' creates='cup'><item id='clay' count='3'/></recipe>");
    load("<recipe id='pot' creates='pot'><item id='clay' count='5'/></recipe>");
    load("<recipe id='charm' creates='charm'><flag id='blessed'/></recipe>");
    mining::Main::NO_COUNT = false;
  }
  void TearDown() override {
    mining::Main::NO_COUNT = false;
    Recipe::reset();
    ItemWindowFixture::TearDown();
  }
  static void load(const std::string& xml) { Recipe::loadRecipe(model_test::view(xml)); }
  rt::Ref<UncraftWindow> open(const rt::Ref<rt::Function>& handle = nullptr,
                              const rt::Ref<rt::Function>& filter = nullptr) {
    auto w = rt::make<UncraftWindow>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container),
                                     nullptr, nullptr, handle, filter);
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    frame();
    return w;
  }
  int32_t of(const char* id) { return count(items[id]); }

  std::map<std::string, rt::Ref<mining::item::ItemInfo>> items;
};

TEST_F(UncraftWindowTest, TheFirstRecipeOfOneItemWithRequirementsIsTheOneUndone) {
  auto noPot = rt::fn([](rt::Ref<Recipe> r) { return r->id != rt::String("pot"); });
  const struct {
    const char* what;
    rt::Ref<rt::Function> filter;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"no filter takes all", nullptr,
       {{"axe", "axe_first"}, {"cup", "cup"}, {"pot", "pot"}, {"charm", "charm"}}},
      {"the filter leaves recipes out", noPot, {{"axe", "axe_first"}, {"cup", "cup"}, {"charm", "charm"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto map = UncraftWindow::collect(c.filter);
    std::map<std::string, std::string> got;
    for (const auto& key : map->keys()) got[key.std()] = map->get(key)->id.std();
    EXPECT_EQ(got, c.expected);
  }
  held(items["axe"], 1);
  held(items["bun"], 2);
  auto w = open(nullptr, noPot);
  EXPECT_TRUE(w->isRecipe(items["axe"]));
  EXPECT_FALSE(w->isRecipe(items["bun"]));  // made two at a time
  EXPECT_FALSE(w->isRecipe(items["pot"]));
  EXPECT_FALSE(w->includeCost());
  w->close();
}

std::vector<std::string>* traced = nullptr;
void capture(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

TEST_F(UncraftWindowTest, ARecipeOfAMissingItemIsLoggedAndLeftOut) {
  std::vector<std::string> lines;
  traced = &lines;
  rt::TraceFn old = rt::Trace::setFunction(&capture);
  load("<recipe id='ghost_cup' creates='no_such_cup'><item id='clay' count='1'/></recipe>");
  auto map = UncraftWindow::collect(nullptr);
  rt::Trace::setFunction(old);
  traced = nullptr;
  EXPECT_FALSE(map->exists(rt::String("no_such_cup")));
  EXPECT_EQ(map->get(rt::String("cup"))->id.std(), "cup");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Uncraft recipe without an item: ghost_cup"), lines.end());
}

TEST_F(UncraftWindowTest, TakingApartGivesTheIngredientsBackExactly) {
  const struct {
    const char* what;
    const char* item;
    int32_t held, count;
    int32_t left, planks, clay;
  } cases[] = {
      {"one axe", "axe", 3, 1, 2, 2, 0},
      {"two axes", "axe", 3, 2, 1, 4, 0},
      {"every cup", "cup", 2, 2, 0, 0, 6},
      {"more than held: nothing", "cup", 2, 3, 2, 0, 0},
      {"a count of 0: nothing", "cup", 2, 0, 2, 0, 0},
      {"only non-item requirements: removed, nothing back", "charm", 1, 1, 0, 0, 0},
  };
  auto w = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player->inventory->clear();
    auto row = held(items[c.item], c.held);
    w->doUncraft(row, w->recipes->get(rt::String(c.item)), c.count);
    EXPECT_EQ(of(c.item), c.left);
    EXPECT_EQ(of("plank"), c.planks);
    EXPECT_EQ(of("stick"), 0);  // a count of 0 gives nothing
    EXPECT_EQ(of("clay"), c.clay);
  }
  w->close();
}

TEST_F(UncraftWindowTest, OnlyTheChosenVariantIsTakenAndACallbackTakesOverTheRefund) {
  auto w0 = open();
  held(items["axe"], 2);
  auto worn = held(items["axe"], 1, 40, rt::String("&old"));
  w0->doUncraft(worn, w0->recipes->get(rt::String("axe")), 1);
  EXPECT_EQ(player->inventory->getItemValueCount(items["axe"], 40, rt::String("&old")), 0);
  EXPECT_EQ(player->inventory->getItemValueCount(items["axe"], 0, rt::String()), 2);
  EXPECT_EQ(of("plank"), 2);
  w0->close();

  std::vector<std::pair<std::string, int32_t>> handed;
  auto handle = rt::fn([&](rt::Ref<Recipe> r, int32_t n) { handed.emplace_back(r->id.std(), n); });
  player->inventory->clear();
  auto w = open(handle);
  auto row = held(items["cup"], 3);
  w->doUncraft(row, w->recipes->get(rt::String("cup")), 2);
  EXPECT_EQ(of("cup"), 1);
  EXPECT_EQ(of("clay"), 0);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], (std::pair<std::string, int32_t>{"cup", 2}));
  // A refused removal calls nothing.
  w->doUncraft(row, w->recipes->get(rt::String("cup")), 2);
  EXPECT_EQ(handed.size(), 1u);
  w->close();
}

TEST_F(UncraftWindowTest, ChoosingAsksForACountUnlessCountsAreOff) {
  auto w = open();
  auto row = held(items["cup"], 3);
  w->onSelect(rt::Dynamic(row));
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  auto prompt = mining::ui::ItemCountPrompt::opened->get(0);
  EXPECT_EQ(prompt->max, 3);
  EXPECT_EQ(of("cup"), 3);  // nothing before the answer
  prompt->choose(2);
  EXPECT_EQ(of("cup"), 1);
  EXPECT_EQ(of("clay"), 6);

  mining::Main::NO_COUNT = true;
  w->onSelect(rt::Dynamic(held(items["cup"], 0)));
  EXPECT_EQ(of("cup"), 0);
  EXPECT_EQ(of("clay"), 9);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  w->onSelect(rt::Dynamic(held(items["bun"], 1)));  // nothing to undo
  EXPECT_EQ(of("bun"), 1);
  w->close();
}

TEST_F(UncraftWindowTest, TheDetailsListWhatComesBack) {
  auto w = open();
  auto sprite = rt::make<platform::display::Sprite>();
  const double line = mining::ui::ItemRenderer::lineHeight();
  EXPECT_EQ(w->showAdditional(items["bun"], sprite, 100, 2, 30), 30);
  EXPECT_EQ(w->showAdditional(items["axe"], sprite, 100, 2, 30), 30 + 3 * line);
  auto lines = costlines::texts(sprite);
  // The heading, the planks with their count, the sticks without one.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text,
            orvex::common::Lang::getText(rt::String("common"), rt::String("requires"))->toString().std());
  EXPECT_EQ(lines[2].text, "2");
  w->close();
}

TEST_F(UncraftWindowTest, AClosedWindowLeavesNothingAlive) {
  auto cycle = [&] {
    auto row = held(items["axe"], 1);
    auto w = open();
    w->doUncraft(row, w->recipes->get(rt::String("axe")), 1);
    w->close();
    model_test::settle(w);
    player->inventory->clear();
    frame();
  };
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

TEST_F(UncraftWindowTest, AnIngredientTheInventoryRefusesUndoesTheWholeTakingApart) {
  // The axe gives 2 planks and 0 sticks; the cup 3 clay. A refused
  // ingredient puts the taken items back and keeps what was given so far out.
  auto w = open();
  const struct {
    const char* what;
    const char* item;
    const char* refused;
    int32_t cups, axes, planks, clay;
  } cases[] = {
      {"the only ingredient refused", "cup", "clay", 2, 0, 0, 0},
      {"an ingredient of another kind refused: all given", "axe", "clay", 0, 1, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto inv = rt::make<RefusingInventory>();
    inv->addItems(items["cup"], 2);
    inv->addItems(items["axe"], 2);
    inv->refused = rt::String(c.refused);
    auto row = rt::make<mining::item::ItemParent>(inv, items[c.item], 2, 0, rt::String());
    w->doUncraft(row, w->recipes->get(rt::String(c.item)), 1);
    EXPECT_EQ(inv->getItemCount(items["cup"]), c.item == std::string("cup") ? c.cups : 2);
    EXPECT_EQ(inv->getItemCount(items["axe"]), c.item == std::string("axe") ? c.axes : 2);
    EXPECT_EQ(inv->getItemCount(items["plank"]), c.planks);
    EXPECT_EQ(inv->getItemCount(items["clay"]), c.clay);
  }
  w->close();
}

}  // namespace

RT_REGISTER(RefusingInventory, "test.uncraft.RefusingInventory", mining::item::Inventory)
void RefusingInventory::__reflect(rt::ClassBuilder<RefusingInventory>& b) { b.ctor<>(); }
