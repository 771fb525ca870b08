// The portal window: which structures and objects of which areas it lists,
// where they put the traveller and in which order; how a jump pays its fuel
// or is refused (short of fuel, unpowered, already there); that only the
// first jump counts while the window fades out; and the fuel recipe rows of
// a station that refuel without leaving the window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/support/QueueFixture.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/Location.hpp"
#include "mining/ui/LocationButton.hpp"
#include "mining/ui/PortalWindow.hpp"
#include "mining/ui/PortalWindowRecipeHandler.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::Location;
using mining::ui::LocationButton;
using mining::ui::PortalWindow;

// Gives the player two areas, the base fixture's "field" and a "cave" made here, with helpers that
// place destinations and open the window. What the window does ends up as text in two lists,
// answers and warnings, which the tests compare; a test that opens several windows clears them
// itself where it checks them.
class PortalWindowTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
    cave = rt::make<mining::world::Area>(rt::String("cave"));
    cave->init();
    player->areas->set(rt::String("field"), field);
    player->areas->set(rt::String("cave"), cave);
    gate = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<structure id="gate" width="32" height="32"/>)")), rt::String("data/")));
    mining::structure::StructureInfo::set(gate->id, gate);
    stone = rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<object id="waystone" width="20" height="16"/>)")), rt::String("data/")));
    // The text is copied out at once, so a test can compare it after the popup is gone.
    player->addEventListener(mining::Player::WARNING, rt::nativeFunction([this](rt::Args a) {
      auto e = rt::arg(a, 0).as<orvexfl::events::ObjectEvent>();
      auto popup = e ? e->data.as<orvexfl::ui::Popup>() : nullptr;
      warnings.push_back(textIn(popup));
      player->warning = nullptr;  // the next warning shows too
      return rt::Dynamic();
    }));
    quiet();
  }
  // The prompt list and NO_COUNT are static and outlive the fixture. They are reset here and not
  // only in the test, because a failed ASSERT returns early and would leave them set for the next
  // test. The references go before the base class takes its world down.
  void TearDown() override {
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::Main::NO_COUNT = false;
    cave = nullptr;
    gate = nullptr;
    stone = nullptr;
    StoreFixture::TearDown();
  }

  // x and y are pixels, not tiles: y 165 lies in row 10, since 165 / 16 is 10.3. Without a name
  // the window labels the gate by its area and place.
  rt::Ref<mining::structure::Structure> stand(const rt::Ref<mining::world::Area>& area, int32_t x, int32_t y,
                                              const char* name = nullptr) {
    auto s = gate->create(x, y);
    if (name) s->name = rt::String(name);
    area->__addStructure(s, false);
    return s;
  }
  void waystone(const rt::Ref<mining::world::Area>& area, int32_t x, int32_t y) {
    area->addObject(rt::make<mining::world::Object>(stone, x, y));
  }

  // The first text shown inside a display tree.
  static std::string textIn(const rt::Ref<platform::display::DisplayObject>& d) {
    if (!d) return "";
    // Read by reflection because the tree mixes classes with and without a text. The field may
    // hold a mutable, whose value is returned even when empty, or a plain string, which counts
    // only when not empty. Otherwise the search goes on into the children, depth first.
    const rt::Dynamic v = rt::Reflect::field(rt::Dynamic(d), rt::Atom("text"));
    if (auto t = v.as<orvex::common::mutables::Mutable>()) return t->get().toString().std();
    if (v.isString() && !v.toStringOrNull().empty()) return v.toStringOrNull().std();
    // A leaf gives a null container here, and the loop's test on c then ends the search at once.
    auto c = rt::as<platform::display::DisplayObjectContainer>(d);
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
      if (std::string t = textIn(c->getChildAt(i)); !t.empty()) return t;
    return "";
  }

  // Puts a window for the "gate" structures on layer 2 and lets it settle before returning it. A
  // null filter lists the destinations of both areas, object names a kind of object to list beside
  // the gates, and answer = false leaves out the travel callback.
  rt::Ref<PortalWindow> open(const rt::Ref<rt::Function>& filter, const rt::Ref<rt::Object>& fuel,
                             int32_t cost = 1, const char* object = nullptr, bool answer = true) {
    auto chosen = rt::nativeFunction([this](rt::Args a) {
      auto area = rt::arg(a, 0).as<mining::world::Area>();
      // An answer reads like "cave 154,160": the area's id, then x and y in pixels. A missing area
      // shows as "?" instead of crashing the test.
      answers.push_back((area ? area->id.std() : "?") + " " + rt::arg(a, 1).toString().std() + "," +
                        rt::arg(a, 2).toString().std());
      return rt::Dynamic();
    });
    auto w = rt::make<PortalWindow>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Travel"))),
                                    rt::Ref<rt::Object>(mining::Main::getContainer()), player, rt::String("gate"),
                                    object ? rt::String(object) : rt::String(), nullptr, nullptr,
                                    answer ? chosen : nullptr, filter, fuel, cost);
    // Closing goes into the same list as the jump, so the list also proves their order: the travel
    // answer first, then "closed".
    w->onClose = rt::nativeFunction([this](rt::Args) {
      answers.push_back("closed");
      return rt::Dynamic();
    });
    mining::Main::getContainer()->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  // Keeps the list's order and skips rows of other kinds, so index 0 is the first destination even
  // when recipe rows stand above it.
  static std::vector<rt::Ref<LocationButton>> rows(const rt::Ref<PortalWindow>& w) {
    std::vector<rt::Ref<LocationButton>> out;
    for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i)
      if (auto b = rt::as<LocationButton>(w->list->list->getChildAt(i))) out.push_back(b);
    return out;
  }
  // Gives "label@x,row", such as "Mine (10, 7)@154,7": x is in pixels, while the second number is
  // the tile row.
  static std::vector<std::string> labels(const rt::Ref<PortalWindow>& w) {
    std::vector<std::string> out;
    for (const auto& b : rows(w))
      out.push_back(b->info->getLabel()->get().toString().std() + "@" + std::to_string(b->info->xPos) + "," +
                    std::to_string(b->info->tile_y));
    return out;
  }

  rt::Ref<mining::world::Area> cave;
  rt::Ref<mining::structure::StructureInfo> gate;
  rt::Ref<mining::world::ObjectInfo> stone;
  // Travel answers and "closed", in the order in which they came.
  std::vector<std::string> answers;
  std::vector<std::string> warnings;
};

TEST_F(PortalWindowTest, ListsTheDestinationsOfTheAcceptedAreasInLabelOrder) {
  model_test::PlainButtonLooks looks;
  // The traveller is 12 wide (the fixture's player): a gate 32 wide at x 96
  // puts it at 96 + 16 - w / 2.
  const double half = player->_width * 0.5;
  // Rounds halves up. The cave's gate at 144, with a traveller 12 wide, gives 144 + 16 - 6 = 154.
  auto at = [&](double left, double width) { return std::to_string(int(std::floor(left + width / 2 - half + 0.5))); };
  stand(field, 96, 165, "alder gate");
  stand(field, 16 * 20, 16 * 2, "Zephyr gate");
  stand(cave, 16 * 9, 16 * 7);
  waystone(cave, 100, 16 * 10);
  cave->set_name(rt::String("Mine"));
  // Takes the place from the object's bounds, not from the 100 it was created with, so the
  // expected value follows where the object really lies.
  auto waystoneAt = [&]() {
    auto o = cave->getObjectsById(rt::String("waystone"))->get(0);
    auto b = o->getBounds();
    return at(b->x, b->width);
  };
  const std::string stoneX = waystoneAt();
  const std::string stoneCol = std::to_string(int(std::floor(std::stoi(stoneX) / 16.0 + 0.5)));
  const std::string gateX = at(144, 32);
  // The column in a label is the traveller's x rounded to the nearest tile, not the gate's own
  // column: 154 / 16 is 9.6, so the label says 10 although the gate starts at column 9.
  const std::string gateCol = std::to_string(int(std::floor(std::stoi(gateX) / 16.0 + 0.5)));
  struct Case {
    bool onlyCave;
    const char* object;
    std::vector<std::string> expected;
  };
  // Labels compare as text, so in the second case the gate's column 10 comes before a waystone
  // column such as 7. The first case names no object, which is why the waystone is missing from
  // its rows.
  const Case cases[] = {
      // Ordinal: upper case sorts before lower case; the cave's gate is named
      // by the area and its place.
      {false, nullptr,
       {"Mine (" + gateCol + ", 7)@" + gateX + ",7", "Zephyr gate@" + at(320, 32) + ",2",
        "alder gate@" + at(96, 32) + ",10"}},
      {true, "waystone", {"Mine (" + gateCol + ", 7)@" + gateX + ",7", "Mine (" + stoneCol + ", 10)@" + stoneX + ",10"}},
  };
  for (const Case& c : cases) {
    rt::Ref<rt::Function> filter;
    if (c.onlyCave)
      filter = rt::nativeFunction([](rt::Args a) {
        // For the field this filter answers null, not false, and the expected rows show that null
        // keeps an area out as well.
        auto area = rt::arg(a, 0).as<mining::world::Area>();
        return area && area->id == rt::String("cave") ? rt::Dynamic(true) : rt::Dynamic();
      });
    auto w = open(filter, nullptr, 1, c.object);
    EXPECT_EQ(labels(w), c.expected);
    // Each window is closed before the next one opens, so the cases do not overlap on the stage.
    w->onCancel();
    model_test::settle(w);
  }
  // A filter answering false leaves every area out; any other value lets it in.
  for (rt::Dynamic answer : {rt::Dynamic(false), rt::Dynamic(1)}) {
    auto w = open(rt::nativeFunction([answer](rt::Args) { return answer; }), nullptr);
    // The only bool in the loop is false, so isBool picks the expectation: no rows for false, all
    // three gates for 1.
    EXPECT_EQ(rows(w).size(), answer.isBool() ? 0u : 3u);
    w->onCancel();
    model_test::settle(w);
  }
}

TEST_F(PortalWindowTest, CompareLocIsOrdinalOnTheLabels) {
  // The area can be null because the label comes from the name given here.
  auto named = [](const char* n) { return rt::make<Location>(nullptr, 0, 0, true, false, rt::String(n)); };
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  };
  for (Case c : {Case{"Zed", "ant", -1}, Case{"ant", "Zed", 1}, Case{"gate", "gate", 0}, Case{"gate", "gates", -1},
                 Case{"b", "a", 1}}) {
    // The result must be exactly -1, 0 or 1, not just of the right sign. "Zed" precedes "ant"
    // because Z is 90 and a is 97; "gate" precedes "gates" because it is a prefix of it.
    EXPECT_EQ(PortalWindow::compareLoc(named(c.a), named(c.b)), c.expected) << c.a << " " << c.b;
  }
}

TEST_F(PortalWindowTest, AJumpPaysItsFuelOrIsRefusedWithAWarning) {
  model_test::PlainButtonLooks looks;
  auto dest = stand(cave, 16 * 9, 165);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->maxFuel = 10;
  // For a traveller 12 wide this is 144 + 16 - 6 = 154.
  const std::string x = std::to_string(int(std::floor(16 * 9 + 16 - player->_width * 0.5 + 0.5)));
  // The expected warnings are read from the language table, so a new wording does not break the
  // test.
  const std::string noFuel = orvex::common::Lang::getText(rt::String("warning"), rt::String("fuel"))->get().toString().std();
  const std::string unpowered =
      orvex::common::Lang::getText(rt::String("warning"), rt::String("not_powered"))->get().toString().std();
  struct Case {
    int32_t fuel;
    int32_t cost;
    bool powered;
    bool travels;
    int32_t fuelAfter;
    std::string warning;
  };
  const Case cases[] = {
      {5, 3, true, true, 2, ""},          // paid
      {5, 8, true, false, 5, noFuel},     // short of fuel: nothing burnt
      {0, 0, true, true, 0, ""},          // a cost of 0 is never missing
      {5, 3, false, false, 5, unpowered}, // unpowered
      {1, 3, false, false, 1, noFuel},    // the fuel test comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fuel) + "/" + std::to_string(c.cost));
    // The destination, the fuel and both lists are shared by the cases, so each round starts by
    // putting them into a known state.
    answers.clear();
    warnings.clear();
    fuel->burns.clear();
    fuel->fuel = c.fuel;
    // Nothing in this test supplies power, so a gate that uses power counts as unpowered and one
    // that does not counts as powered. It is set before the window opens because the label's
    // dimming is checked before any click.
    dest->usePower = !c.powered;
    auto w = open(nullptr, fuel, c.cost);
    auto r = rows(w);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->label->get_alpha(), c.powered ? 1 : 0.5);
    r[0]->onClick();
    EXPECT_EQ(fuel->fuel, c.fuelAfter);
    EXPECT_EQ(warnings.size(), c.warning.empty() ? 0u : 1u);
    // A refused jump must leave no trace: nothing burnt, no answer, the window still up. The test
    // then cancels the window itself, which accounts for the single "closed" expected below.
    if (!c.travels) {
      EXPECT_TRUE(fuel->burns.empty());
      EXPECT_TRUE(answers.empty());
      EXPECT_TRUE(w->get_parent());
      w->onCancel();
    }
    model_test::settle(w);
    // The answer's y is the base row in pixels: y 165 is row 10, 160.
    const std::vector<std::string> expected =
        c.travels ? std::vector<std::string>{"cave " + x + ",160", "closed"} : std::vector<std::string>{"closed"};
    EXPECT_EQ(answers, expected);
  }
}

TEST_F(PortalWindowTest, ByDefaultAJumpCostsOneAndWithoutACallbackStillClosesTheWindow) {
  model_test::PlainButtonLooks looks;
  stand(cave, 16 * 9, 16 * 7);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->fuel = 5;
  // Built directly, because open() passes a cost each time and would hide the constructor's
  // default.
  auto w = rt::make<PortalWindow>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Travel"))),
                                  rt::Ref<rt::Object>(mining::Main::getContainer()), player, rt::String("gate"),
                                  rt::String(), nullptr, nullptr, nullptr, nullptr, fuel);
  EXPECT_EQ(w->fuelCost, 1);
  mining::Main::getContainer()->addDisplay(w, 2);
  model_test::settle(w);
  rows(w)[0]->onClick();
  model_test::settle(w);
  EXPECT_EQ(fuel->burns, std::vector<int32_t>{1});
  EXPECT_FALSE(w->get_parent());
}

TEST_F(PortalWindowTest, OnlyTheFirstJumpCountsWhileTheWindowFadesOut) {
  model_test::PlainButtonLooks looks;
  stand(cave, 16 * 9, 16 * 7);
  stand(cave, 16 * 19, 16 * 7, "East");
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->fuel = 5;
  auto w = open(nullptr, fuel, 2);
  // Holding the rows here keeps the buttons alive through the clicks, even if the window drops
  // them on closing.
  auto r = rows(w);
  ASSERT_EQ(r.size(), 2u);
  r[0]->onClick();
  // The window slides out; more clicks and answers reach it meanwhile.
  r[1]->onClick();
  // This goes past the buttons to the window's own handler, so a guard in the buttons alone would
  // not be enough.
  w->onSelect(rt::Dynamic(r[0]->info));
  model_test::settle(w);
  // One burn of 2 out of 5. The 3 left would pay for a second jump, so it is not a lack of fuel
  // that stops it.
  EXPECT_EQ(fuel->burns, std::vector<int32_t>{2});
  // One travel answer and one "closed". The size is asserted because answers[1] is read next.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], "closed");
}

TEST_F(PortalWindowTest, TheDestinationUnderTheTravellerIsTintedAndGoesNowhere) {
  model_test::PlainButtonLooks looks;
  field->addObject(player);
  auto b = player->getBounds();
  const double px = b->x, py = b->y;
  // The gate reaches from 8 left of the player's left edge to 24 right of it, at the height of the
  // feet, so the player stands in front of it. The second gate has the same y, so only x tells the
  // two apart.
  stand(field, static_cast<int32_t>(px) - 8, static_cast<int32_t>(py + b->height) - 16, "Here");
  stand(field, static_cast<int32_t>(px) + 200, static_cast<int32_t>(py + b->height) - 16, "There");
  auto w = open(nullptr, nullptr);
  auto r = rows(w);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0]->info->at);
  EXPECT_FALSE(r[1]->info->at);
  auto ct = r[0]->label->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 0);
  EXPECT_NEAR(ct->greenMultiplier, 0.4, 1e-9);
  EXPECT_NEAR(ct->blueMultiplier, 0.6, 1e-9);
  EXPECT_DOUBLE_EQ(r[1]->label->getColorTransform()->greenMultiplier, 0);  // the rows' dark text
  r[0]->onClick();
  // Empty also means that the window has not reported closing.
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(w->get_parent());
  w->onCancel();
  model_test::settle(w);
}

TEST_F(PortalWindowTest, AStationOffersItsFuelRecipesFirstAndRefuelsFromTheList) {
  model_test::PlainButtonLooks looks;
  // The setup goes from items to recipes to the structure, since each step names by id what an
  // earlier one defined.
  define(R"(<item id="peat" type="material"/>)");
  define(R"(<item id="plank" type="material"/>)");
  auto burn = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(
      model_test::view("<recipe id='burn_peat' fuel='10'><item id='peat' count='1'/></recipe>")));
  mining::item::Recipe::addRecipe(burn);
  // This recipe makes an item instead of fuel. It is listed like the other one, but selecting it
  // must have no effect.
  auto box = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(
      model_test::view("<recipe id='plank_box' creates='plank'><item id='peat' count='1'/></recipe>")));
  mining::item::Recipe::addRecipe(box);
  auto info = objects_test::structureInfo(
      "<structure id='pylon' type='fuelable' maxFuel='100' width='32' height='32'>"
      "<recipe id='burn_peat'/><recipe id='plank_box'/></structure>");
  auto station = rt::cast<mining::structure::Fuelable>(info->create(0, 0));
  station->fuel = 0;
  stand(cave, 16 * 9, 16 * 7, "Deep gate");
  // Each peat burns for 10, so choosing 2 below gives 20 fuel and leaves 4 of the 6.
  player->inventory->setItemCount(def("peat"), 6);
  // With an array in place the prompt opened below can be found in it and answered directly,
  // without clicks on its controls.
  mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
  auto w = open(nullptr, rt::Ref<rt::Object>(station), 10);
  ASSERT_TRUE(w->recipeRenderer);
  // The recipe rows first, then the destination.
  std::vector<std::string> order;
  // rows() would drop the recipe rows, so the list is walked here and both kinds are recorded in
  // one order.
  for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i) {
    auto row = w->list->list->getChildAt(i);
    if (auto r = rt::as<mining::ui::_RecipeRenderer::ListButton>(row)) order.push_back(r->recipe->id.std());
    if (auto l = rt::as<LocationButton>(row)) order.push_back(l->info->name.std());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"burn_peat", "plank_box", "Deep gate"}));
  // Too little fuel for the jump.
  rows(w)[0]->onClick();
  // The station is empty and the jump costs 10. The refusal keeps the window open, so the same
  // window can be refuelled from next.
  EXPECT_EQ(warnings.size(), 1u);
  // A recipe that creates an item does nothing here.
  auto handler = rt::cast<mining::ui::_PortalWindow::RecipeHandler>(w->recipeRenderer->get_handler());
  // The flag is static and is set only around this one call, because the fuel recipe below is
  // expected to open the count prompt.
  mining::Main::NO_COUNT = true;
  handler->onSelect(rt::Dynamic(box));
  EXPECT_EQ(count(player->inventory, "plank"), 0);
  mining::Main::NO_COUNT = false;
  // Fuel from the list: the count prompt, the fuel, the pane redrawn.
  handler->onSelect(rt::Dynamic(burn));
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  mining::ui::ItemCountPrompt::opened->get(0)->choose(2);
  EXPECT_EQ(station->fuel, 20);
  EXPECT_EQ(count(player->inventory, "peat"), 4);
  EXPECT_EQ(w->details->getInfo().as<mining::item::Recipe>(), burn);
  // Now the jump is paid.
  rows(w)[0]->onClick();
  model_test::settle(w);
  // 20 - 10: the jump burns the fuel gained while the window was open, not an amount noted when it
  // opened.
  EXPECT_EQ(station->fuel, 10);
  // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back(), "closed");
}

TEST_F(PortalWindowTest, AFuelableThatIsNoStructureGivesNoRecipeRows) {
  model_test::PlainButtonLooks looks;
  stand(cave, 16 * 9, 16 * 7);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  auto w = open(nullptr, fuel);
  EXPECT_FALSE(w->recipeRenderer);
  // The one child is the cave's gate, so no heading or spacer is left where the recipe rows would
  // stand.
  EXPECT_EQ(w->list->list->get_numChildren(), 1);
  w->onCancel();
  model_test::settle(w);
}

TEST_F(PortalWindowTest, AClosedWindowLeavesNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  model_test::PlainButtonLooks looks;
  stand(cave, 16 * 9, 16 * 7);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  // Enough for repeated runs at 1 each; a jump refused for lack of fuel would leave its window
  // open and spoil the count.
  fuel->fuel = 100;
  testsupport::expectNoLiveGrowth([&] {
    answers.clear();
    auto w = open(nullptr, fuel, 1);
    rows(w)[0]->onClick();
    model_test::settle(w);
    // The test's own reference has to go before the objects are counted, or the closed window
    // would pass for a leak.
    w = nullptr;
    orvexfl::DeveloperConsole::clear();
  });
}

}  // namespace
