// The fuel gauge and the fuel window: the gauge's amount, bar fraction and
// flashing; refuelling through the count prompt (what it offers, Shift and
// "no_count", the refusals) with every item taken turned into fuel; the
// window's recipes, gauge panel and refresh; nothing left alive after use.

#include "mining/ui/FuelWindow.hpp"

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"

using mining::item::Recipe;
using mining::structure::Fuelable;
using mining::ui::Fuel;
using mining::ui::FuelWindow;
using mining::ui::ItemCountPrompt;

namespace {

// Fixture for the gauge, the count prompt and the window. Each test builds a structure with
// burner(), registers recipes with peatFuel(), stocks the player with hold(), then either calls
// FuelWindow::addFuel through ask() or drives a gauge or window directly. The prompts, windows,
// shift key, NO_COUNT and frame clock it works with are static, so a test that changes them relies
// on TearDown to put them back.
class FuelWindowTest : public storetest::StoreFixture {
 protected:
  // The items are defined before any recipe or inventory call looks them up by id, and structure
  // ids are reset so that they don't depend on which tests ran earlier.
  void SetUp() override {
    StoreFixture::SetUp();
    mining::structure::Structure::resetIds();
    define(R"(<item id="peat" type="material"/>)");
    define(R"(<item id="plank" type="material"/>)");
    // ask() reads the length of this array before each call, so it has to exist, empty, from the
    // start of every test.
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    // frame() overwrites both clock values, so they are kept here for TearDown to restore.
    savedFrameTime_ = orvexfl::OrvexFL::frameTime;
    savedLastTime_ = orvexfl::OrvexFL::lastTime;
    quiet();
  }
  // Runs after a failed ASSERT too, so shift or NO_COUNT left on in the middle of a loop can't
  // leak into the next test. Dropping the two arrays also releases the prompts and windows they
  // hold.
  void TearDown() override {
    ItemCountPrompt::opened = nullptr;
    FuelWindow::shown = nullptr;
    mining::Main::NO_COUNT = false;
    orvexfl::adv::AdvApp::shiftDown = false;
    orvexfl::OrvexFL::frameTime = savedFrameTime_;
    orvexfl::OrvexFL::lastTime = savedLastTime_;
    StoreFixture::TearDown();
  }

  // A fuel-burning structure holding `fuel` of `max` units.
  static rt::Ref<Fuelable> burner(int32_t fuel, int32_t max = 100, const std::string& inner = "") {
    auto info = objects_test::structureInfo("<structure id='burner' type='fuelable' maxFuel='" + std::to_string(max) +
                                            "' width='32' height='32'>" + inner + "</structure>");
    // The amount is written straight to the field and not through addFuel, so it isn't capped at
    // maxFuel and no gauge is told of it. The "overfull" case depends on this to hold 130 of 100.
    auto f = rt::cast<Fuelable>(info->create(0, 0));
    f->fuel = fuel;
    return f;
  }
  // A registered fuel recipe: one peat for `units`.
  static rt::Ref<Recipe> peatFuel(int32_t units, const char* id = "burn_peat") {
    // The recipe has a fuel value and one ingredient but creates nothing, which is what sets it
    // apart from a crafting recipe such as plank_box. Tests that need two fuel recipes at once
    // pass a second id.
    const std::string xml = std::string("<recipe id='") + id + "' fuel='" + std::to_string(units) +
                            "'><item id='peat' count='1'/></recipe>";
    auto r = rt::make<Recipe>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
    Recipe::addRecipe(r);
    return r;
  }
  // Sets the count outright and doesn't add to it, so every case of a loop starts from its own
  // amount whatever the case before left over.
  void hold(const char* id, int32_t n) { player->inventory->setItemCount(def(id), n); }
  int32_t peat() { return count(player->inventory, "peat"); }

  // addFuel from the player's inventory; the prompt it opened, if any.
  rt::Ref<ItemCountPrompt> ask(const rt::Ref<Fuelable>& holder, const rt::Ref<Recipe>& recipe,
                               const rt::Dynamic& callback = rt::Dynamic()) {
    // A new prompt lands at the index equal to the old length. If the length hasn't grown, addFuel
    // either refused or burnt at once, and the result is null.
    const int32_t before = ItemCountPrompt::opened->length();
    FuelWindow::addFuel(rt::Dynamic(rt::Ref<rt::Object>(holder)), rt::Dynamic(player->inventory),
                        rt::Dynamic(recipe), rt::Dynamic(), callback);
    return ItemCountPrompt::opened->length() > before ? ItemCountPrompt::opened->get(before) : nullptr;
  }

  // One stage frame of one frame unit (the frame hub, when hooked, takes a
  // first frame's delta of 1).
  static void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Both values are set anew before every event, so that each dispatch counts as exactly one
      // frame unit however much real time has passed. The countdown checks, such as 29 frames and
      // then one more, need this.
      orvexfl::OrvexFL::lastTime = -1;
      orvexfl::OrvexFL::frameTime = 1;
      platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
    }
  }
  // The red part of the text colour: 0 while the text is black, Fuel::FLASH_RED while it is dark
  // red.
  static double red(const rt::Ref<Fuel>& g) { return g->text->getColorTransform()->redMultiplier; }

  double savedFrameTime_ = 1;
  double savedLastTime_ = -1;
};

// ---- the count prompt ----

TEST_F(FuelWindowTest, ThePromptOffersWhatFitsAndEveryItemTakenBecomesFuel) {
  // The largest count is the missing fuel divided by the units per item, rounded up; the
  // suggestion is the same rounded down; both are capped by the items held. With 0 of 100 at 30
  // units, 100 / 30 = 3.33 gives 4 and 3. With 95 of 100 at 10 units, 5 / 10 gives 1 and 0.
  struct Case {
    int32_t fuel, max, units, held;
    int32_t largest, suggested;
  };
  // The last item may overfill (its excess is lost); the suggestion wastes nothing.
  for (const Case c : {Case{95, 100, 10, 5, 1, 0}, Case{40, 100, 10, 3, 3, 3}, Case{40, 100, 10, 10, 6, 6},
                       Case{0, 100, 30, 10, 4, 3}, Case{0, 1000000, 1, 2, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.fuel) + "/" + std::to_string(c.max) + " by " + std::to_string(c.units));
    auto holder = burner(c.fuel, c.max);
    auto recipe = peatFuel(c.units);
    hold("peat", c.held);
    rt::Ref<ItemCountPrompt> prompt = ask(holder, recipe);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->max, c.largest);
    EXPECT_EQ(prompt->spinner->value, c.suggested);
    EXPECT_EQ(prompt->item.as<mining::item::ItemInfo>(), def("peat"));
    EXPECT_EQ(holder->fuel, c.fuel);  // nothing before the answer
    // Answers with the largest count, not the suggested one, so that the overfilling cases are
    // reached: four items of 30 units make 120, of which 100 are kept.
    prompt->choose(c.largest);
    const int32_t taken = c.held - peat();
    EXPECT_EQ(taken, c.largest);
    EXPECT_EQ(holder->fuel, std::min(c.max, c.fuel + taken * c.units));
    EXPECT_TRUE(played("sfx/warning_test") == false);
  }
}

// With no ingredient there is no stock to limit the count, so only the room does: (100 - 40) / 10
// = 6. Choosing 2 adds 20 units.
TEST_F(FuelWindowTest, AFuelOfNoItemAsksWithoutAnIcon) {
  auto spark = rt::make<Recipe>(rt::Ref<orvexfl::IXml>(model_test::view("<recipe id='spark' fuel='10'/>")));
  Recipe::addRecipe(spark);
  auto holder = burner(40);
  rt::Ref<ItemCountPrompt> prompt = ask(holder, spark);
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(prompt->item.isNull());
  EXPECT_EQ(prompt->max, 6);
  prompt->choose(2);
  EXPECT_EQ(holder->fuel, 60);
}

TEST_F(FuelWindowTest, ShiftOrNoCountBurnsExactlyOneWithoutAsking) {
  for (const bool shift : {true, false}) {
    SCOPED_TRACE(shift ? "shift" : "no_count");
    // Just one of the two switches is on in each pass, which shows that either is enough by
    // itself.
    orvexfl::adv::AdvApp::shiftDown = shift;
    mining::Main::NO_COUNT = !shift;
    auto holder = burner(40);
    auto recipe = peatFuel(10);
    hold("peat", 10);
    std::vector<int32_t> counts;
    // The callback gets the recipe and the number of runs burnt. It captures counts by reference,
    // which works because the list is declared before it in the same pass.
    auto cb = rt::nativeFunction([&](rt::Args a) {
      EXPECT_EQ(a[0].as<Recipe>(), recipe);
      counts.push_back(a[1].toInt());
      return rt::Dynamic();
    });
    // A null prompt means that nothing was asked; the checks below then tell this apart from a
    // refusal, as one peat is gone and 10 units have arrived.
    EXPECT_FALSE(ask(holder, recipe, rt::Dynamic(cb)));
    EXPECT_EQ(peat(), 9);
    EXPECT_EQ(holder->fuel, 50);
    EXPECT_EQ(counts, std::vector<int32_t>({1}));
  }
}

TEST_F(FuelWindowTest, RefusalsWarnAndChangeNothing) {
  struct Case {
    const char* name;
    int32_t fuel, max, units, held;
  };
  // Each case has one reason to refuse. Zero units and zero capacity matter most for the
  // arithmetic, since the room is divided by the units and the fraction by the capacity.
  for (const Case c : {Case{"full", 100, 100, 10, 5}, Case{"overfull", 130, 100, 10, 5},
                       Case{"no ingredients", 0, 100, 10, 0}, Case{"a recipe worth nothing", 0, 100, 0, 5},
                       Case{"no capacity", 0, 0, 10, 5}}) {
    SCOPED_TRACE(c.name);
    quiet();
    // Popups add up over the cases, so each one compares with the count at its own start.
    const int32_t popups = warnings();
    auto holder = burner(c.fuel, c.max);
    auto recipe = peatFuel(c.units);
    hold("peat", c.held);
    int calls = 0;
    auto cb = rt::nativeFunction([&](rt::Args) {
      ++calls;
      return rt::Dynamic();
    });
    EXPECT_FALSE(ask(holder, recipe, rt::Dynamic(cb)));
    EXPECT_EQ(warnings(), popups + 1);
    EXPECT_TRUE(played("sfx/warning_test"));
    EXPECT_EQ(peat(), c.held);
    EXPECT_EQ(holder->fuel, c.fuel);
    EXPECT_EQ(calls, 0);
    // Shift does not get past a refusal either.
    orvexfl::adv::AdvApp::shiftDown = true;
    EXPECT_FALSE(ask(holder, recipe, rt::Dynamic(cb)));
    orvexfl::adv::AdvApp::shiftDown = false;
    EXPECT_EQ(peat(), c.held);
    EXPECT_EQ(calls, 0);
  }
}

TEST_F(FuelWindowTest, TheFullTextIsNamedAfterTheFuel) {
  // The text key is "max_" followed by the fuel's name, and a null name falls back to "fuel".
  EXPECT_EQ(rt::Ref<rt::Object>(FuelWindow::getMaxFuel(rt::Dynamic())),
            rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("warning"), rt::String("max_fuel"))));
  EXPECT_EQ(rt::Ref<rt::Object>(FuelWindow::getMaxFuel(rt::Dynamic(rt::String("feed")))),
            rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("warning"), rt::String("max_feed"))));
}

// The prompt's limit is worked out when it opens, but fuel and stock can change before the answer.
// These steps change one or the other in between and expect the count to be worked out again from
// the current state.
TEST_F(FuelWindowTest, NothingIsBurntForNoFuel) {
  auto recipe = peatFuel(10);
  int calls = 0;
  auto cb = rt::nativeFunction([&](rt::Args) {
    ++calls;
    return rt::Dynamic();
  });
  // An answer of 0 takes nothing.
  auto holder = burner(40);
  hold("peat", 5);
  // The prompt is used without a null check: at 40 of 100 with five peat in hand, one has to open.
  ask(holder, recipe, rt::Dynamic(cb))->choose(0);
  EXPECT_EQ(peat(), 5);
  EXPECT_EQ(holder->fuel, 40);
  // Filled while the prompt was open: nothing is taken.
  rt::Ref<ItemCountPrompt> prompt = ask(holder, recipe, rt::Dynamic(cb));
  holder->addFuel(60);
  prompt->choose(3);
  EXPECT_EQ(peat(), 5);
  // Nearly filled meanwhile: only the run that still adds fuel is burnt.
  holder->fuel = 40;
  prompt = ask(holder, recipe, rt::Dynamic(cb));
  // The prompt opened with room for 60 units, but now 5 are missing. Of the 4 runs chosen, the
  // first fills the holder to 100 and the other three would add nothing, so one peat goes.
  holder->fuel = 95;
  prompt->choose(4);
  EXPECT_EQ(peat(), 4);
  EXPECT_EQ(holder->fuel, 100);
  // One call for the whole test so far: the answer of 0 and the full holder did not reach the
  // callback.
  EXPECT_EQ(calls, 1);
  // The items went elsewhere meanwhile: nothing is added.
  holder->fuel = 0;
  prompt = ask(holder, recipe, rt::Dynamic(cb));
  hold("peat", 0);
  prompt->choose(2);
  EXPECT_EQ(holder->fuel, 0);
  EXPECT_EQ(calls, 1);
}

// ---- the gauge ----

TEST_F(FuelWindowTest, TheGaugeShowsAmountFractionAndEmptiness) {
  // Whole thousands are shortened to K, 1500 stays as it is, and 12345 becomes 12.3K. The fraction
  // still comes from the exact numbers: 12345 / 20000 = 0.61725. A capacity of 0 gives a fraction
  // of 0 instead of a division by zero, and no flashing, even though the holder is empty.
  struct Case {
    int32_t fuel, max;
    const char* amount;
    double percent;
    bool flashing;
  };
  for (const Case c : {Case{1000, 1000, "1K/1K", 1, false}, Case{1500, 2000, "1500/2K", 0.75, false},
                       Case{12345, 20000, "12.3K/20K", 0.61725, false}, Case{0, 100, "0/100", 0, true},
                       Case{0, 0, "0/0", 0, false}, Case{5, 0, "5/0", 0, false}}) {
    SCOPED_TRACE(c.amount);
    auto holder = burner(c.fuel, c.max);
    auto gauge = rt::make<Fuel>(rt::Ref<rt::Object>(holder), 92, rt::String("fuel"));
    EXPECT_GT(gauge->_height, 7);
    EXPECT_EQ(gauge->progress->get_x(), 16);  // the 60-pixel bar centred under 92
    gauge->update();
    EXPECT_EQ(gauge->fuel_num->get().toString().std(), c.amount);
    EXPECT_DOUBLE_EQ(gauge->percent(), c.percent);
    EXPECT_EQ(gauge->flashing > 0, c.flashing);
  }
  // A change of the fraction slides the fill there over 5 frames; a second
  // change on the way turns it to the latest fraction.
  auto holder = burner(0);
  auto gauge = rt::make<Fuel>(rt::Ref<rt::Object>(holder), 92, rt::String("fuel"));
  // The fill's horizontal scale is the fraction shown. This gauge is never put on the stage, so
  // the test moves the slide on by hand with advanceFrame.
  rt::Ref<lerps::LerpSprite> fill = gauge->progress->progress;
  holder->fuel = 80;
  // Needed because the fuel was set through the field, which does not notify the gauge.
  gauge->update();
  fill->advanceFrame(2);
  EXPECT_GT(fill->get_scaleX(), 0);
  EXPECT_LT(fill->get_scaleX(), 0.8);
  holder->fuel = 50;
  gauge->update();
  // Five frames from the second change, not from the first: the slide starts over from wherever
  // the fill stood and ends exactly on 0.5.
  for (int i = 0; i < 5; ++i) fill->advanceFrame(1);
  EXPECT_DOUBLE_EQ(fill->get_scaleX(), 0.5);
  EXPECT_FALSE(fill->tracks);
  // The bar alone: 60 x 3, a translucent fill over the frame tile.
  auto bar = Fuel::createFuelBar(0.5);
  EXPECT_EQ(bar->progress->get_alpha(), 0.75);
  // The bar comes without a parent, so the caller has to place it.
  EXPECT_FALSE(bar->get_parent());
}

TEST_F(FuelWindowTest, AnEmptyGaugeFlashesUntilFuelArrives) {
  auto holder = burner(0);
  auto gauge = rt::make<Fuel>(rt::Ref<rt::Object>(holder), 92, rt::String("fuel"));
  platform::Lib::stage()->addChild(gauge);  // init: updates at once
  EXPECT_EQ(gauge->flashing, 30);
  // The countdown goes from 30 to 1 with the colour unchanged. The next frame brings it to 0,
  // which switches the colour and loads 30 again.
  frame(29);
  EXPECT_EQ(red(gauge), 0);
  frame();  // 30 frame units: dark red
  EXPECT_EQ(red(gauge), Fuel::FLASH_RED);
  EXPECT_EQ(gauge->flashing, 30);
  // Off the stage: no listener, the countdown kept; back on: resumes.
  platform::Lib::stage()->removeChild(gauge);
  frame();
  EXPECT_EQ(gauge->flashing, 30);
  platform::Lib::stage()->addChild(gauge);
  // A second frame listener would count down twice per frame and leave 28 below instead of 29.
  gauge->init(nullptr);  // twice on: still one listener of each
  frame();
  EXPECT_EQ(gauge->flashing, 29);
  frame(29);
  EXPECT_EQ(red(gauge), 0);  // back to black after another 30
  // Fuel stops the flashing; the next frame turns the texts black.
  holder->addFuel(10);
  EXPECT_EQ(gauge->flashing, 0);
  EXPECT_EQ(gauge->fuel_num->get().toString().std(), "10/100");
  frame();
  EXPECT_EQ(red(gauge), 0);
  platform::Lib::stage()->removeChild(gauge);
  holder->addFuel(10);
  EXPECT_EQ(gauge->fuel_num->get().toString().std(), "10/100");  // destroy removed every listener
}

// ---- the window ----

TEST_F(FuelWindowTest, TheWindowListsItsRecipesAndRefuels) {
  // fuel_extra isn't named in the structure's xml and reaches the window only through the array of
  // further recipes; the other two are found through the ids in that xml.
  auto extraFuel = peatFuel(5, "fuel_extra");
  peatFuel(10);
  auto box = rt::make<Recipe>(rt::Ref<orvexfl::IXml>(
      model_test::view("<recipe id='plank_box' creates='plank'><item id='peat' count='1'/></recipe>")));
  Recipe::addRecipe(box);
  auto holder = burner(40, 100, "<recipe id='burn_peat'/><recipe id='plank_box'/>");
  hold("peat", 6);
  // Windows created from here on are recorded in this array.
  FuelWindow::shown = rt::make<rt::Array<rt::Ref<FuelWindow>>>();
  auto extra = rt::make<rt::DynArray>();
  extra->push(rt::Dynamic(extraFuel));
  auto w = rt::create<FuelWindow>(rt::Dynamic(player->inventory), rt::Dynamic(rt::String("Stove")),
                                  rt::Dynamic(rt::Ref<rt::Object>(holder)), rt::Dynamic(app->container),
                                  rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(holder->info->xml),
                                  rt::Dynamic(extra));
  ASSERT_EQ(FuelWindow::shown->length(), 1);
  // The fuel name was passed as null, so the default applies.
  EXPECT_EQ(w->fuelName.std(), "fuel");
  // Rows in order: the further recipes first.
  std::vector<std::string> ids;
  // Children of the list that aren't recipe buttons are skipped.
  for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i)
    if (auto r = rt::as<mining::ui::_RecipeRenderer::ListButton>(w->list->list->getChildAt(i)))
      ids.push_back(r->recipe->id.std());
  EXPECT_EQ(ids, std::vector<std::string>({"fuel_extra", "burn_peat", "plank_box"}));
  // The gauge panel stands right of the window, bottoms aligned, behind it.
  ASSERT_TRUE(w->gauge);
  // Child 0 is drawn first and so lies behind everything else in the window. The cast makes both
  // sides pointers to the same base type.
  EXPECT_EQ(w->getChildAt(0).get(), static_cast<platform::display::DisplayObject*>(w->gauge.get()));
  EXPECT_EQ(w->gauge->get_x(), w->__width + 6);
  EXPECT_EQ(w->gauge->get_y() + w->gauge->_height + 4, w->__height);
  // A fuel recipe asks the count and refreshes the pane with the new counts.
  w->onSelect(rt::Dynamic(Recipe::get(rt::String("burn_peat"))));
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  ItemCountPrompt::opened->get(0)->choose(2);
  // Two peat at 10 units each: 40 + 20 = 60, and 6 - 2 = 4 peat remain.
  EXPECT_EQ(holder->fuel, 60);
  EXPECT_EQ(peat(), 4);
  EXPECT_EQ(w->details->getInfo().as<Recipe>(), Recipe::get(rt::String("burn_peat")));
  // A recipe that creates something crafts as in any crafting window.
  mining::Main::NO_COUNT = true;
  w->onSelect(rt::Dynamic(box));
  EXPECT_EQ(count(player->inventory, "plank"), 1);
  EXPECT_EQ(peat(), 3);
  EXPECT_EQ(holder->fuel, 60);
}

TEST_F(FuelWindowTest, AGaugeNeedsAFuelBurningObject) {
  auto holder = burner(10);
  auto w = rt::create<FuelWindow>(rt::Dynamic(player->inventory), rt::Dynamic(rt::String("Stove")),
                                  rt::Dynamic(rt::Ref<rt::Object>(holder)), rt::Dynamic(app->container),
                                  rt::Dynamic(player), rt::Dynamic(rt::String("feed")), rt::Dynamic(), rt::Dynamic());
  const int32_t children = w->get_numChildren();
  // First an object that holds no fuel, then a target that is no window. Both are turned down
  // before a child is added.
  EXPECT_FALSE(FuelWindow::addFuelDisplay(rt::Ref<rt::Object>(w), rt::make<rt::Object>(), rt::Dynamic()));
  EXPECT_FALSE(FuelWindow::addFuelDisplay(rt::make<rt::Object>(), rt::Ref<rt::Object>(holder), rt::Dynamic()));
  EXPECT_EQ(w->get_numChildren(), children);
  EXPECT_TRUE(FuelWindow::addFuelDisplay(rt::Ref<rt::Object>(w), rt::Ref<rt::Object>(holder), rt::Dynamic()));
  EXPECT_EQ(w->get_numChildren(), children + 1);
}

// Runs a whole life of the window over and over: open, flash, refuel through the prompt, close. A
// listener or reference left behind by any step would show up as growth in live objects.
TEST_F(FuelWindowTest, AClosedWindowLeavesNothingAlive) {
  auto holder = burner(0, 100, "<recipe id='burn_peat'/>");
  peatFuel(10);
  // Each run burns one peat, so the stock has to outlast all of them, or the prompt would no
  // longer open.
  hold("peat", 100);
  testsupport::expectNoLiveGrowth(
      [&] {
        auto w = rt::create<FuelWindow>(rt::Dynamic(player->inventory), rt::Dynamic(rt::String("Stove")),
                                        rt::Dynamic(rt::Ref<rt::Object>(holder)), rt::Dynamic(app->container),
                                        rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(holder->info->xml),
                                        rt::Dynamic());
        app->container->addDisplay(w, 2);
        model_test::settle(w);
        // Longer than the 30-frame countdown, so the empty gauge changes colour at least once
        // before the window is used.
        for (int i = 0; i < 40; ++i) frame();
        w->onSelect(rt::Dynamic(Recipe::get(rt::String("burn_peat"))));
        rt::Ref<ItemCountPrompt> prompt = ItemCountPrompt::opened->get(ItemCountPrompt::opened->length() - 1);
        model_test::settle(prompt);
        prompt->choose(1);
        model_test::settle(prompt);
        w->close();
        model_test::settle(w);
        // The holder outlives the runs, so it is emptied again for the next one to start with a
        // flashing gauge.
        holder->fuel = 0;
      },
      2, 3, [] { ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>(); });
}

}  // namespace
