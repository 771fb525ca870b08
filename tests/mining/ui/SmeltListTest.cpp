// The smelter window's queue list and its rows: the order of the rows and
// what each draws, the progress bar following its entry, collecting and
// cancelling (one run, Ctrl for all, a count prompt), collect-all grouped by
// item, value and name, abandoning the run in progress, and conservation of
// what goes in and comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/item/ItemValueCt.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/support/SmeltFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"

namespace {

using mining::item::Recipe;
using mining::item::RecipeCount;
using mining::ui::ItemCountPrompt;
using mining::ui::SmeltItemButton;
using mining::ui::SmeltList;
namespace rows = mining::ui::_SmeltItemRenderer;

class SmeltListTest : public smelttest::SmeltFixture {
 protected:
  // The window over the station listing `ids`; its queue list.
  rt::Ref<SmeltList> list(const std::vector<std::string>& ids = {}, const std::string& attrs = "") {
    window = open(station(ids, attrs));
    return window->smeltList;
  }
  static std::vector<rt::Ref<rows::ListButton>> buttons(const rt::Ref<SmeltList>& l) {
    std::vector<rt::Ref<rows::ListButton>> out;
    for (int32_t i = 0; i < l->list->get_numChildren(); ++i)
      if (auto b = rt::as<rows::ListButton>(l->list->getChildAt(i))) out.push_back(b);
    return out;
  }
  // Each row as "all", "progress <recipe>", or "<recipe> <runs> <flag>".
  static std::vector<std::string> shape(const rt::Ref<SmeltList>& l) {
    std::vector<std::string> out;
    for (const auto& b : buttons(l)) {
      if (auto p = rt::as<SmeltItemButton>(b))
        out.push_back("progress " + p->smelt_item->recipe->id.std());
      else if (!b->item)
        out.push_back("all");
      else
        out.push_back(b->item->recipe->id.std() + " " + std::to_string(b->item->count) +
                      (b->item->complete ? " t" : " f"));
    }
    return out;
  }
  // Runs the queue until `n` units of the first recipe are finished.
  void finish(int32_t n) {
    for (int32_t i = 0; i < n; ++i) queue->handleTick(125);
  }
  static std::string text(const rt::Ref<platform::display::DisplayObject>& d) {
    auto t = rt::as<orvexfl::TextSprite>(d);
    return t && t->text ? t->text->get().toString().std() : std::string("(none)");
  }
  rt::Ref<mining::ui::Prompt> prompt() { return find<mining::ui::Prompt>(); }
  static std::string langText(const char* section, const char* id) {
    return orvex::common::Lang::getText(rt::String(section), rt::String(id))->get().toString().std();
  }

  rt::Ref<mining::ui::SmeltWindow> window;
};

TEST_F(SmeltListTest, RowsStandInOrderAndFollowTheQueue) {
  rt::Ref<Recipe> a = bars("a"), b = bars("b");
  struct Case {
    const char* attrs;
    std::vector<std::string> rows;
  };
  for (const Case& c : std::vector<Case>{
           {"", {"all", "b 2 f", "progress a", "a 1 t"}},
           {"collectComplete='false'", {"b 2 f", "progress a", "a 1 t"}},
           {"collectComplete='FALSE'", {"all", "b 2 f", "progress a", "a 1 t"}},
       }) {
    SCOPED_TRACE(c.attrs);
    queue->clear();
    rt::Ref<SmeltList> l = list({}, c.attrs);
    queue->addSmeltItem(a, 2);
    queue->addSmeltItem(b, 2);
    finish(1);  // a: one finished, one in progress; b waiting
    EXPECT_EQ(shape(l), c.rows);
    // Heights: 10 for every row, 13 for the one in progress.
    double y = 0;
    for (const auto& row : buttons(l)) {
      EXPECT_EQ(row->get_y(), y);
      y += rt::as<SmeltItemButton>(row) ? 13 : 10;
    }
    window->close();
  }
}

TEST_F(SmeltListTest, RowsDrawIconNameAndAmount) {
  rt::Ref<Recipe> triple = bars("triple", 3);
  rt::Ref<Recipe> stacked = recipe(
      "<recipe id='stacked' creates='bar' incomplete='slag'><item id='ore'/><item id='coal'/></recipe>");
  rt::Ref<Recipe> bare = recipe("<recipe id='bare' creates='bar' incomplete='slag'/>");
  rt::Ref<Recipe> plain = recipe("<recipe id='plain' creates='bar'/>");
  auto renderer = rt::make<mining::ui::SmeltItemRenderer>(nullptr);
  auto row = [&](const rt::Ref<Recipe>& r, int n, bool complete) {
    return rt::cast<rows::ListButton>(renderer->create(rt::Dynamic(rt::make<RecipeCount>(r, n, complete)), 0, 0));
  };
  // A finished row of 3 a run, 2 runs: the made item's icon at 8, "6".
  rt::Ref<rows::ListButton> done = row(triple, 2, true);
  EXPECT_EQ(done->icon->get_x(), 8);
  EXPECT_EQ(done->name->get_x(), tiles::Tile::SIZE + 16);
  EXPECT_EQ(text(done->amount), "6");
  EXPECT_FALSE(row(plain, 1, true)->amount);  // an amount of 1 shows no number
  // Pending, two requirements and an "incomplete" item: three icons 4
  // apart, the incomplete one in front at row x 2.
  rt::Ref<rows::ListButton> waiting = row(stacked, 1, false);
  auto stack = rt::as<platform::display::DisplayObjectContainer>(waiting->icon);
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->get_numChildren(), 3);
  EXPECT_EQ(stack->getChildAt(2)->get_x(), 0);  // the front icon is the last child
  EXPECT_EQ(stack->getChildAt(1)->get_x(), 4);
  EXPECT_EQ(stack->getChildAt(0)->get_x(), 8);
  EXPECT_EQ(waiting->icon->get_x() + stack->getChildAt(2)->get_x(), 2);
  // Without requirements one icon at 6: the incomplete item, else the made one.
  for (const auto& r : {bare, plain}) EXPECT_EQ(row(r, 1, false)->icon->get_x(), 6);
  // The collect-all row: its text only, no item.
  rt::Ref<rows::ListButton> all = rt::cast<rows::ListButton>(renderer->create(rt::Dynamic(), 0, 0));
  EXPECT_FALSE(all->item);
  EXPECT_TRUE(all->label);
  EXPECT_FALSE(all->icon);
  EXPECT_EQ(renderer->getWidth(), 92);
  EXPECT_EQ(renderer->getHeight(rt::Dynamic()), 10);
  EXPECT_EQ(rt::make<mining::ui::Progress>(nullptr, true)->getHeight(rt::Dynamic()), 13);
}

TEST_F(SmeltListTest, TheProgressBarFollowsItsEntryWhileOnTheStage) {
  rt::Ref<Recipe> a = bars("a");
  queue->addSmeltItem(a, 1);
  rt::Ref<mining::item::SmeltItem> entry = queue->current;
  auto progress = rt::make<mining::ui::Progress>(nullptr, true);
  auto bar = rt::cast<SmeltItemButton>(progress->create(rt::Dynamic(entry), 0, 0));
  EXPECT_TRUE(bar->progress->get_visible());
  EXPECT_EQ(bar->progress->get_y(), 11);
  EXPECT_EQ(SmeltItemButton::fractionDone(entry), 0);
  // Off the stage it does not follow; on it, every tick redraws the bar.
  queue->handleTick(25);
  const double off = bar->progress->progress->get_scaleX();
  app->container->addChild(bar);
  app->container->addChild(bar);  // added twice: still one listener
  queue->handleTick(25);
  EXPECT_DOUBLE_EQ(SmeltItemButton::fractionDone(entry), 0.4);
  EXPECT_NE(bar->progress->progress->get_scaleX(), off);
  EXPECT_EQ(entry->listenerCount(mining::item::SmeltItem::UPDATE_PERCENT), 1);
  app->container->removeChild(bar);
  EXPECT_EQ(entry->listenerCount(mining::item::SmeltItem::UPDATE_PERCENT), 0);
  // An entry with no work left shows no bar; one whose total work is 0 has
  // no fraction: an empty bar. A reverse queue draws the made item.
  entry->fuel = 0;
  EXPECT_FALSE(rt::cast<SmeltItemButton>(progress->create(rt::Dynamic(entry), 0, 0))->progress->get_visible());
  auto idle = rt::make<mining::item::SmeltItem>(a);
  idle->fuel_cost = 0;
  idle->fuel = 0;
  auto empty = rt::cast<SmeltItemButton>(progress->create(rt::Dynamic(idle), 0, 0));
  EXPECT_TRUE(empty->progress->get_visible());
  EXPECT_EQ(empty->progress->progress->get_scaleX(), 0);
  auto reverse = rt::cast<SmeltItemButton>(
      rt::make<mining::ui::Progress>(nullptr, false)->create(rt::Dynamic(entry), 0, 0));
  EXPECT_EQ(reverse->icon->get_x(), 8);
}

TEST_F(SmeltListTest, SelectingARowTakesOneAllOrTheCountChosen) {
  rt::Ref<Recipe> a = bars("a");
  struct Case {
    const char* name;
    bool noCount, shift, ctrl;
    int runs;       // runs in the finished row
    int prompted;   // the count chosen in a prompt, -1 for none expected
    int taken;
  };
  for (const Case& c : std::vector<Case>{
           {"prompt", false, false, false, 3, 2, 2},
           {"prompt of zero", false, false, false, 3, 0, 0},
           {"one run", false, false, false, 1, -1, 1},
           {"no count", true, false, true, 3, -1, 1},
           {"shift", false, true, false, 3, -1, 1},
           {"ctrl", false, false, true, 3, -1, 3},
       }) {
    SCOPED_TRACE(c.name);
    queue->clear();
    hold("bar", 0);
    rt::Ref<SmeltList> l = list();
    queue->addSmeltItem(a, c.runs);
    finish(c.runs);
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    const int32_t exp = player->experience;
    mining::Main::NO_COUNT = c.noCount;
    orvexfl::adv::AdvApp::shiftDown = c.shift;
    orvexfl::adv::AdvApp::ctrlDown = c.ctrl;
    l->onSelect(rt::Dynamic(rt::make<RecipeCount>(a, c.runs, true)));
    resetKeys();
    if (c.prompted >= 0) {
      ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
      rt::Ref<ItemCountPrompt> p = ItemCountPrompt::opened->get(0);
      EXPECT_EQ(p->max, c.runs);
      EXPECT_EQ(p->spinner->value, c.runs);  // starting at the whole row
      EXPECT_EQ(p->label->markup.std(), langText("common", "retrieve_item"));
      EXPECT_EQ(has("bar"), 0);  // nothing before the answer
      p->choose(c.prompted);
    } else {
      EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
    }
    EXPECT_EQ(has("bar"), c.taken);
    EXPECT_EQ(finished(a), c.runs - c.taken);
    EXPECT_EQ(player->experience - exp, 3 * c.taken);
    window->close();
  }
}

TEST_F(SmeltListTest, CancellingPendingRunsGivesTheIngredientsBackWithoutExperience) {
  rt::Ref<Recipe> a = bars("a");
  rt::Ref<SmeltList> l = list();
  queue->addSmeltItem(a, 4);  // one in progress, three waiting
  const int32_t exp = player->experience;
  auto row = rt::make<RecipeCount>(a, 3, false);
  l->onSelect(rt::Dynamic(row));
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(ItemCountPrompt::opened->get(0)->label->markup.std(), langText("common", "cancel_item"));
  ItemCountPrompt::opened->get(0)->choose(2);
  EXPECT_EQ(has("ore"), 4);
  EXPECT_EQ(pending(a), 1);
  EXPECT_EQ(player->experience, exp);
  // More than the queue holds, or nothing: ignored.
  for (int n : {5, 0, -1}) l->collect(row, n);
  EXPECT_EQ(pending(a), 1);
  EXPECT_EQ(has("ore"), 4);
  // The pending side of a reverse queue cannot be taken back.
  auto reverse = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(holder), false);
  reverse->addSmeltItem(a, 3);
  auto other = rt::create<SmeltList>(player->inventory, reverse, rt::Dynamic(app->container), true);
  orvexfl::adv::AdvApp::shiftDown = true;
  other->onSelect(rt::Dynamic(rt::make<RecipeCount>(a, 2, true)));
  EXPECT_EQ(reverse->getCount(a, true), 2);
  EXPECT_EQ(has("bar"), 0);
}

TEST_F(SmeltListTest, ResultsKeepTheirValueAndNameAndCollectAllGroupsByThem) {
  rt::Ref<Recipe> a = bars("a"), b = bars("b", 2);
  rt::Ref<Recipe> named = recipe("<recipe id='named' creates='bar' name='Ruby Bar'><item id='ore'/></recipe>");
  rt::Ref<Recipe> worn = recipe("<recipe id='worn' creates='blade' value='7'><item id='ore'/></recipe>");
  rt::Ref<SmeltList> l = list();
  for (const auto& r : {a, b, named, worn}) queue->addSmeltItem(r, 1);
  finish(4);
  ASSERT_EQ(finished(a) + finished(b) + finished(named) + finished(worn), 4);
  // One finished row collected alone keeps its recipe's value.
  l->collect(rt::make<RecipeCount>(worn, 1, true), 1);
  EXPECT_EQ(player->inventory->getItemValueCount(def("blade"), worn->creates->value, worn->creates->name), 1);
  const int32_t exp = player->experience;
  l->onSelect(rt::Dynamic());  // collect all
  // a and b merge into 3 plain bars; the named bar is its own line.
  EXPECT_EQ(player->inventory->getItemValueCount(def("bar"), 0, rt::String()), 3);
  EXPECT_EQ(player->inventory->getItemValueCount(def("bar"), named->creates->value, named->creates->name), 1);
  EXPECT_FALSE(named->creates->name.isNull());
  ASSERT_EQ(mining::ui::NotificationQueue::texts->length(), 2);
  // One notice a line: the merged one with its sum, the single one without a count.
  std::vector<std::string> notices;
  for (int i = 0; i < 2; ++i) notices.push_back(mining::ui::NotificationQueue::texts->get(i).std());
  std::sort(notices.begin(), notices.end(), [](const std::string& x, const std::string& y) {
    return (x.find(" x") != std::string::npos) > (y.find(" x") != std::string::npos);
  });
  EXPECT_NE(notices[0].find("[icon=bar]"), std::string::npos);
  EXPECT_EQ(notices[0].substr(notices[0].size() - 3), " x3");
  EXPECT_NE(notices[1].find("Ruby Bar"), std::string::npos);
  EXPECT_EQ(notices[1].find(" x"), std::string::npos);
  EXPECT_EQ(player->experience - exp, 9);
  EXPECT_EQ(queue->complete->get(a) + queue->complete->get(b) + queue->complete->get(named), 0);
  // Nothing finished: nothing given, no experience.
  l->onSelect(rt::Dynamic());
  EXPECT_EQ(player->experience - exp, 9);
  EXPECT_EQ(mining::ui::NotificationQueue::texts->length(), 2);
}

TEST_F(SmeltListTest, CollectAllLeavesFinishedRunsThatGiveNothingQueued) {
  rt::Ref<Recipe> a = bars("a");
  rt::Ref<Recipe> none = recipe("<recipe id='makes_nothing' fuel_cost='1'><item id='ore'/></recipe>");
  rt::Ref<SmeltList> l = list();
  queue->addSmeltItem(a, 1);
  finish(1);
  queue->complete->set(none, 2);  // finished runs whose result is gone
  l->onSelect(rt::Dynamic());
  EXPECT_EQ(has("bar"), 1);
  EXPECT_EQ(finished(a), 0);
  EXPECT_EQ(queue->complete->get(none), 2);
  // Its row is still listed (collect-all, then the finished one).
  EXPECT_EQ(shape(l), (std::vector<std::string>{"all", "makes_nothing 2 t"}));
}

TEST_F(SmeltListTest, CollectAllOfAReverseQueueGivesTheRequirementsWithoutExperience) {
  rt::Ref<Recipe> a = bars("a");
  auto reverse = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(holder), false);
  reverse->addSmeltItem(a, 2);
  for (int i = 0; i < 2; ++i) reverse->handleTick(125);
  ASSERT_EQ(reverse->getCount(a, false), 2);
  auto l = rt::create<SmeltList>(player->inventory, reverse, rt::Dynamic(app->container), true);
  const int32_t exp = player->experience;
  l->onSelect(rt::Dynamic());
  EXPECT_EQ(has("ore"), 4);
  EXPECT_EQ(player->experience, exp);
}

TEST_F(SmeltListTest, AbandoningTheRunInProgressReturnsOneRunsIngredients) {
  rt::Ref<Recipe> a = bars("a"), b = bars("b");
  rt::Ref<SmeltList> l = list();
  queue->addSmeltItem(a, 1);
  queue->addSmeltItem(b, 1);
  queue->handleTick(60);  // half the work of a done
  rt::Ref<mining::item::SmeltItem> entry = queue->current;
  l->onSelectProgress(entry);
  rt::Ref<mining::ui::Prompt> ask = prompt();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->text, orvex::common::Lang::getText(rt::String("warning"), rt::String("collect_progress")));
  EXPECT_EQ(has("ore"), 0);
  model_test::settle(ask);  // a window answers once it has slid in
  ask->accept();
  model_test::settle(ask);
  EXPECT_EQ(has("ore"), 2);  // one run's ingredients, the work is lost
  ASSERT_TRUE(queue->current);
  EXPECT_EQ(queue->current->recipe, b);
  // A stale entry, or a reverse queue, abandons nothing.
  l->collectCurrent(entry);
  EXPECT_EQ(has("ore"), 2);
  auto reverse = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(holder), false);
  reverse->addSmeltItem(a, 1);
  auto other = rt::create<SmeltList>(player->inventory, reverse, rt::Dynamic(app->container), true);
  other->onSelectProgress(reverse->current);
  EXPECT_FALSE(prompt());
}

TEST_F(SmeltListTest, WhatGoesInComesOutOrStaysQueued) {
  rt::Ref<Recipe> a = bars("a");
  hold("ore", 10);
  window = open(station({"a"}));
  mining::Main::NO_COUNT = true;
  for (int i = 0; i < 5; ++i) window->doCraft(a, 1);
  EXPECT_EQ(has("ore"), 0);
  finish(2);  // two finished, one in progress, two waiting
  rt::Ref<SmeltList> l = window->smeltList;
  l->onSelect(rt::Dynamic(rt::make<RecipeCount>(a, 2, false)));  // one cancelled
  l->collectCurrent(queue->current);                              // one abandoned
  l->onSelect(rt::Dynamic());                                     // the finished ones
  const int32_t queued = pending(a) + finished(a) + (queue->current ? 1 : 0);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(2 * has("bar") + has("ore") + 2 * queued, 10);
}

}  // namespace
