// The smelter window: its layout (the two lists, the panels, the fuel gauge
// only for a station that burns fuel, the close button), queueing with and
// without a count prompt, refusals that change nothing, fuelling, the
// details pane beside each list, the queue advancing with the frames while
// the open window pauses a single-player world, and nothing left alive once
// it has closed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/CloseButton.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/DefaultScrollUI.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/MainFixture.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/ScrollbarUI.hpp"
#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/details/SmeltRecipeDetails.hpp"
#include "mining/ui/support/SmeltFixture.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::Recipe;
using mining::ui::ItemCountPrompt;
using mining::ui::SmeltWindow;

class SmeltWindowTest : public smelttest::SmeltFixture {
 protected:
  void TearDown() override {
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    SmeltFixture::TearDown();
  }
  template <class T>
  static rt::Ref<T> child(const rt::Ref<SmeltWindow>& w) {
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto t = rt::as<T>(w->getChildAt(i))) return t;
    return nullptr;
  }
  void closeAndSettle(const rt::Ref<SmeltWindow>& w) {
    model_test::settle(w);
    w->close();
    model_test::settle(w);
  }
};

TEST_F(SmeltWindowTest, ListsPanelsGaugeAndCloseButtonStandSideBySide) {
  bars("a");
  // The game's scroll look is 7 wide, one more than the fallback look: the
  // window measures its lists with the installed one.
  struct LookGuard {
    rt::Ref<rt::Object> saved = controls::scroll::Scrollbar::ui;
    ~LookGuard() { controls::scroll::Scrollbar::ui = saved; }
  } guard;
  controls::scroll::Scrollbar::ui = rt::make<mining::ui::ScrollbarUI>();
  const double bar = controls::scroll::Scrollbar::uiWidth();
  ASSERT_NE(bar, rt::make<controls::scroll::DefaultScrollUI>()->getWidth());
  for (int maxFuel : {100, 0}) {
    SCOPED_TRACE(maxFuel);
    holder->maxFuel = maxFuel;
    rt::Ref<SmeltWindow> w = open(station({"a"}), false);
    const double rw = w->recipeWidth(), sw = w->queueWidth(), rh = w->recipeHeight(), sh = w->queueHeight();
    EXPECT_EQ(sw, 89 + bar);
    EXPECT_EQ(rw, controls::ListItemRenderer::widthOf(w->recipeList->renderer) * w->recipeList->cols + bar - 3);
    EXPECT_EQ(sh, 70);
    EXPECT_EQ(w->recipeList->get_x(), 4);
    EXPECT_EQ(w->recipeList->get_y(), 4);
    EXPECT_EQ(w->smeltList->get_x(), rw + 12);
    EXPECT_EQ(w->smeltList->get_y(), 4);
    EXPECT_EQ(w->details->get_x(), rw + 3);
    auto bg = rt::as<orvexfl::CompoundDrawable>(w->bg);
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->drawables->length(), maxFuel > 0 ? 3 : 2);
    EXPECT_EQ(bg->width, rw + sw + 16);
    EXPECT_EQ(bg->height, rh + 8);
    // Each panel's size and offset: behind the recipes, behind the queue, and
    // (a station that burns fuel) under the queue for the gauge.
    struct Panel {
      double w, h, x, y;
    };
    std::vector<Panel> panels = {{rw + 8, rh + 8, 0, 0}, {sw + 9, sh + 8, rw + 7, 0}};
    if (maxFuel > 0) panels.push_back({sw + 9, rh - sh + 1, rw + 7, sh + 7});
    for (int32_t i = 0; i < bg->drawables->length() && i < static_cast<int32_t>(panels.size()); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(orvexfl::Drawable::widthOf(bg->drawables->get(i)), panels[i].w);
      EXPECT_EQ(orvexfl::Drawable::heightOf(bg->drawables->get(i)), panels[i].h);
      EXPECT_EQ(bg->points->get(i)->x, panels[i].x);
      EXPECT_EQ(bg->points->get(i)->y, panels[i].y);
    }
    // Both scroll bars end one pixel inside the right edge of their panel.
    for (const auto& [list, panel] : {std::pair{rt::Ref<controls::ScrollList>(w->recipeList), panels[0]},
                                      std::pair{rt::Ref<controls::ScrollList>(w->smeltList), panels[1]}}) {
      ASSERT_TRUE(list->scrollbar);
      EXPECT_EQ(list->get_x() + list->scrollbar->get_x() + bar, panel.x + panel.w - 1);
    }
    rt::Ref<controls::CloseButton> close = child<controls::CloseButton>(w);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->get_x(), rw + sw + 16);
    rt::Ref<mining::ui::Fuel> gauge = child<mining::ui::Fuel>(w);
    EXPECT_EQ(static_cast<bool>(gauge), maxFuel > 0);
    if (gauge) {
      EXPECT_EQ(gauge->get_x(), w->smeltList->get_x());
      EXPECT_EQ(gauge->get_y(), 4 + sh + 6);
    }
    // The pane is the last child, over the lists.
    EXPECT_EQ(w->getChildAt(w->get_numChildren() - 1), w->details);
    EXPECT_EQ(w->fuelName.std(), "fuel");
  }
  // The window stands 6 pixels left of where the fraction puts it.
  auto left = rt::make<SmeltWindow>(player->inventory, rt::Dynamic(), queue, rt::Ref<rt::Object>(app->container),
                                    false, station({"a"}), nullptr, rt::Dynamic(), 0.0, 0.5, rt::String("coal"));
  EXPECT_EQ(left->get_x(), -6);
  EXPECT_EQ(left->fuelName.std(), "coal");
}

TEST_F(SmeltWindowTest, AWindowWithoutQueueOrInventoryStillOpensAndDoesNothing) {
  rt::Ref<Recipe> a = bars("a");
  auto w = rt::make<SmeltWindow>(nullptr, rt::Dynamic(), nullptr, rt::Ref<rt::Object>(app->container), false, nullptr,
                                 nullptr, rt::Dynamic());
  app->container->addDisplay(w, 2);
  mining::Main::NO_COUNT = true;
  w->onSelect(rt::Dynamic(a));
  w->doCraft(a, 1);
  w->smeltList->onSelect(rt::Dynamic());
  minetest::MainFixture::frame(3);
  EXPECT_FALSE(w->queue());
  EXPECT_FALSE(child<mining::ui::Fuel>(w));
  closeAndSettle(w);
}

TEST_F(SmeltWindowTest, AQueueWhoseStationIsGoneStaysAsItIsWhileTheWindowIsOpen) {
  rt::Ref<Recipe> a = bars("a");
  holder->maxFuel = 0;  // no gauge, which would keep the station alive
  rt::Ref<SmeltWindow> w = open(station({"a"}));
  queue->addSmeltItem(a, 1);
  const int32_t work = queue->current->fuel;
  holder = nullptr;  // the station (held by the queue and the window weakly) is gone
  ASSERT_FALSE(queue->get_fuelable());
  EXPECT_NO_THROW(minetest::MainFixture::frame(3));
  EXPECT_NO_THROW(w->step(1));
  EXPECT_EQ(queue->current->fuel, work);
  closeAndSettle(w);
}

TEST_F(SmeltWindowTest, SelectingARecipeAsksTheCountOrQueuesOne) {
  rt::Ref<Recipe> a = bars("a");
  rt::Ref<Recipe> cart = recipe("<recipe id='cart' object='cart'><item id='ore' count='2'/></recipe>");
  if (!cart->object) cart->object = rt::make<mining::world::ObjectInfo>(rt::String("cart"), 1, nullptr);
  struct Case {
    const char* name;
    bool noCount, shift;
    bool object;
    int chosen;  // the answer of the prompt; -1: no prompt expected
    int queued;
  };
  for (const Case& c : std::vector<Case>{
           {"prompt", false, false, false, 2, 2},
           {"prompt of zero", false, false, false, 0, 0},
           {"no count", true, false, false, -1, 1},
           {"shift", false, true, false, -1, 1},
           {"object", false, false, true, -1, 1},
       }) {
    SCOPED_TRACE(c.name);
    queue->clear();
    hold("ore", 7);
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    rt::Ref<SmeltWindow> w = open(station({"a"}));
    mining::Main::NO_COUNT = c.noCount;
    orvexfl::adv::AdvApp::shiftDown = c.shift;
    const rt::Ref<Recipe>& r = c.object ? cart : a;
    w->onSelect(rt::Dynamic(r));
    resetKeys();
    if (c.chosen >= 0) {
      ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
      rt::Ref<ItemCountPrompt> p = ItemCountPrompt::opened->get(0);
      EXPECT_EQ(p->max, 3);
      EXPECT_EQ(p->spinner->value, 1);
      EXPECT_EQ(has("ore"), 7);  // nothing before the answer
      p->choose(c.chosen);
    } else {
      EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
    }
    EXPECT_EQ(pending(r) + (queue->current ? 1 : 0), c.queued);
    EXPECT_EQ(has("ore"), 7 - 2 * c.queued);
    EXPECT_EQ(warnings(), 0);
    closeAndSettle(w);
  }
}

TEST_F(SmeltWindowTest, RefusalsChangeNothing) {
  rt::Ref<Recipe> a = bars("a");
  rt::Ref<Recipe> ghost = recipe("<recipe id='ghost' creates='nothing_here'><item id='ore'/></recipe>");
  rt::Ref<SmeltWindow> w = open(station({"a"}));
  // Nothing to pay with: the warning and the red popup.
  hold("ore", 1);
  w->onSelect(rt::Dynamic(a));
  EXPECT_TRUE(played("sfx/warning_test"));
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_FALSE(queue->current);
  EXPECT_EQ(has("ore"), 1);
  // The ingredients went between asking and answering: nothing queued.
  hold("ore", 4);
  w->onSelect(rt::Dynamic(a));
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  hold("ore", 1);
  ItemCountPrompt::opened->get(0)->choose(2);
  EXPECT_FALSE(queue->current);
  EXPECT_EQ(has("ore"), 1);
  // Counts below 1 and a recipe whose item is missing queue nothing either.
  hold("ore", 4);
  for (int n : {0, -3}) w->doCraft(a, n);
  mining::Main::NO_COUNT = true;
  w->onSelect(rt::Dynamic(ghost));
  EXPECT_FALSE(queue->current);
  EXPECT_EQ(has("ore"), 4);
}

TEST_F(SmeltWindowTest, AFuelRecipeFeedsTheStationAndNeverReachesTheQueue) {
  rt::Ref<Recipe> coal = Recipe::createFuel(def("coal"), 10);
  holder->fuel = 50;
  hold("coal", 3);
  rt::Ref<SmeltWindow> w = open(station({}));
  mining::Main::NO_COUNT = true;  // one run, no prompt
  w->onSelect(rt::Dynamic(coal));
  EXPECT_EQ(holder->fuel, 60);
  EXPECT_EQ(has("coal"), 2);
  EXPECT_FALSE(queue->current);
  EXPECT_EQ(pending(coal), 0);
}

TEST_F(SmeltWindowTest, TheDetailsPaneStandsBesideTheListItBelongsTo) {
  rt::Ref<Recipe> a = bars("a");
  rt::Ref<SmeltWindow> w = open(station({"a"}));
  w->onHover(rt::Dynamic(a));
  EXPECT_EQ(w->details->get_x(), w->recipeWidth() + 3);
  EXPECT_EQ(w->details->get_y(), std::floor((w->recipeHeight() + 8 - w->details->_height) * 0.5 + 0.5));
  w->showSmeltItem(rt::Dynamic(a));
  EXPECT_EQ(w->details->get_x() + w->details->_width, w->smeltList->get_x());
  // Hovering a queue row shows its recipe there; the collect-all row hides it.
  w->smeltList->onHover(rt::Dynamic(rt::make<mining::item::RecipeCount>(a, 1, true)));
  EXPECT_EQ(w->details->get_x() + w->details->_width, w->smeltList->get_x());
  w->smeltList->onHover(rt::Dynamic());
  EXPECT_EQ(w->details->get_x() + w->details->_width, w->smeltList->get_x());
}

TEST_F(SmeltWindowTest, TheOpenWindowAdvancesTheQueueOnlyInAPausedSinglePlayerWorld) {
  rt::Ref<Recipe> a = bars("a");
  hold("ore", 4);
  rt::Ref<SmeltWindow> w = open(station({"a"}));
  mining::Main::NO_COUNT = true;
  w->onSelect(rt::Dynamic(a));
  w->onSelect(rt::Dynamic(a));
  ASSERT_TRUE(queue->current);
  rt::Ref<mining::item::SmeltItem> entry = queue->current;
  auto progressRow = [&]() -> rt::Ref<mining::ui::SmeltItemButton> {
    for (int32_t i = 0; i < w->smeltList->list->get_numChildren(); ++i)
      if (auto b = rt::as<mining::ui::SmeltItemButton>(w->smeltList->list->getChildAt(i))) return b;
    return nullptr;
  };
  ASSERT_TRUE(progressRow());
  // 60 frames of 1: 60 of the 125 units of work, the bar following.
  minetest::MainFixture::frame(60);
  EXPECT_EQ(entry->fuel, 65);
  EXPECT_NEAR(progressRow()->progress->progress->get_scaleX(), 60.0 / 125, 1e-9);
  // Hosting or joined: the station's own tick advances it, not the window.
  for (int which : {0, 1}) {
    if (which == 0) mining::network::Server::instance = rt::make<mining::network::Server>();
    if (which == 1) mining::network::Client::instance = rt::make<mining::network::Client>();
    minetest::MainFixture::frame(10);
    EXPECT_EQ(entry->fuel, 65);
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
  }
  // The run completes: the rows are rebuilt with it finished.
  minetest::MainFixture::frame(65);
  EXPECT_EQ(finished(a), 1);
  ASSERT_TRUE(progressRow());
  EXPECT_NE(progressRow()->smelt_item, entry);
  closeAndSettle(w);
  // Closed: nothing advances it any more.
  const int32_t left = queue->current->fuel;
  minetest::MainFixture::frame(5);
  EXPECT_EQ(queue->current->fuel, left);
}

TEST_F(SmeltWindowTest, NothingStaysAliveOnceTheWindowHasClosed) {
  rt::Ref<Recipe> a = bars("a");
  testsupport::expectNoLiveGrowth(
      [&]() {
        hold("ore", 6);
        rt::Ref<SmeltWindow> w = open(station({"a"}));
        mining::Main::NO_COUNT = true;
        for (int i = 0; i < 3; ++i) w->onSelect(rt::Dynamic(a));
        minetest::MainFixture::frame(130);
        w->onHover(rt::Dynamic(a));
        w->smeltList->onSelect(rt::Dynamic());
        w->smeltList->collectCurrent(queue->current);
        w->smeltList->onSelect(rt::Dynamic(rt::make<mining::item::RecipeCount>(a, 1, false)));
        resetKeys();
        closeAndSettle(w);
        queue->clear();
      },
      1, 3,
      [&]() {
        mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
        mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
        mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
        minetest::MainFixture::frame(200);  // popups and notices fade away
      });
  EXPECT_EQ(queue->listenerCount(mining::item::SmeltQueue::UPDATE), 0);
}

}  // namespace
