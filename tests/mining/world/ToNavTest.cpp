/*
 * Sends a test pilot through the upward exit of an orbit and checks what follows: the navigation
 * window, the choice of a planet, the price of a jump and the arrival. The fixture builds two star
 * systems and hangs the pilot into a fresh application, since windows and prompts are found as
 * children of its container. Most tests open the window with openNav, choose an entry with pick
 * and then read what the pilot recorded in its events, warnings and teleports. Fades matter to the
 * order: pick steps them before and after the selection, and a paid jump happens only after the
 * window has gone.
 */
#include "mining/world/ToNav.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/SolarSystemNav.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/Pilot.hpp"

using areatest::AreaFixture;
using areatest::Atlas;
using areatest::Pilot;
using mining::ui::BuildPrompt;
using mining::ui::SolarSystemNav;
using mining::world::Area;
using mining::world::Planet;
using mining::world::SolarSystem;
using mining::world::ToNav;

namespace {

// Terra and Luna in the system "sol" (with Bare, which has no orbit), Rim in
// the system "far"; the local player floats in Terra's orbit at y 50.
class ToNavTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    platform::Lib::reset();
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    orvex::common::Lang::loadLanguage(
        *rt::Xml::parseElement(rt::String(
            "<lang id='en'><section id='warning'><text id='no_jump'>No drive</text></section><section id='vehicle'>"
            "<text id='jump'>Jump</text><text id='jump_cost'>Jump to {planet}?</text></section></lang>")),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    app = rt::make<mining::Main>();
    for (const char* p : {R"(<planet id="terra"><orbit id="terra_orbit" width="100"/></planet>)",
                          R"(<planet id="luna"><orbit id="luna_orbit" width="100"/></planet>)",
                          R"(<planet id="bare"/>)", R"(<planet id="rim"><orbit id="rim_orbit" width="41"/></planet>)"})
      definePlanet(p);
    // The entries keep the order written here, and the tests rely on it: index 0 of sol is terra,
    // where the pilot starts, and index 1 is luna.
    sol = defineSystem(R"(<system id="sol"><planet id="terra"/><planet id="luna"/><planet id="bare"/></system>)");
    far = defineSystem(R"(<system id="far"><planet id="rim" name=">>Rim"/></system>)");
    atlas = rt::make<Atlas>();
    // Each area gets a width of 100, also rim_orbit, whose definition says 41. The arrival at x
    // 328 in the far system therefore shows that a jump measures the definition and not this
    // object.
    for (const char* id : {"terra_orbit", "luna_orbit", "rim_orbit"}) atlas->add(rt::make<Area>(rt::String(id), 100));
    pilot = rt::make<Pilot>();
    pilot->areas = rt::Dynamic(atlas);
    pilot->area = rt::Dynamic(atlas->get(rt::String("terra_orbit")));
    pilot->y = 50;
    app->player = pilot;
  }
  void TearDown() override {
    // A window left open would count as open in the next test of the same process.
    for (auto& nav : shown<SolarSystemNav>()) shut(nav);
    // The loop above finds the windows through app, so app may be let go only after it. The calls
    // below clear state that is shared by the whole process and would otherwise reach the next
    // test.
    app = nullptr;
    orvexfl::DeveloperConsole::end();
    platform::Lib::reset();
    orvex::common::Lang::reset();
    AreaFixture::TearDown();
  }
  // Reads the pilot's area anew on each call, so here()->up follows a test that puts the pilot
  // somewhere else.
  rt::Ref<Area> here() { return pilot->area.as<Area>(); }
  // The displays of one kind on the window layer.
  template <class T>
  std::vector<rt::Ref<T>> shown() {
    std::vector<rt::Ref<T>> out;
    // The window layer is the child at index 3, so a container with three children or fewer has no
    // such layer yet and the answer is an empty list.
    if (app->container->get_numChildren() <= 3) return out;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(3));
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto d = rt::as<T>(layer->getChildAt(i))) out.push_back(d);
    return out;
  }
  // Closes a window as the player would once it has faded in, and lets it fade out.
  static void shut(const rt::Ref<SolarSystemNav>& nav) {
    model_test::settle(nav);
    nav->close();
    model_test::settle(nav);
  }
  // Chooses a planet entry once the window has faded in; a window that
  // closes fades out.
  static void pick(const rt::Ref<SolarSystemNav>& nav, const rt::Ref<mining::world::PlanetData>& entry) {
    model_test::settle(nav);
    nav->onSelect(rt::Dynamic(entry));
    model_test::settle(nav);
  }
  // Takes the upward exit and hands back the window. The answer is null when there is no window or
  // more than one, so an ASSERT_TRUE on it also catches duplicates.
  rt::Ref<SolarSystemNav> openNav() {
    here()->up->enter(pilot, 0, 0);
    auto navs = shown<SolarSystemNav>();
    return navs.size() == 1 ? navs[0] : nullptr;
  }

  rt::Ref<mining::Main> app;
  rt::Ref<SolarSystem> sol, far;
  rt::Ref<Atlas> atlas;
  rt::Ref<Pilot> pilot;
};

TEST_F(ToNavTest, FlyingUpOpensOneNavigationWindowForAJumpCapablePlayer) {
  // The exit is one shared object, which is why other tests can call ToNav::get() directly and
  // mean the same exit.
  ASSERT_EQ(here()->up.get(), ToNav::get().get());
  pilot->jumpable = false;
  here()->up->enter(pilot, 0, 0);
  EXPECT_TRUE(shown<SolarSystemNav>().empty());

  pilot->jumpable = true;
  auto nav = openNav();
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->system, sol);
  here()->up->enter(pilot, 0, 0);  // no second window while one is open
  EXPECT_EQ(shown<SolarSystemNav>().size(), 1u);
  shut(nav);
  // Closing must leave nothing behind that still counts as an open window, or this second opening
  // would be refused.
  EXPECT_TRUE(openNav());
}

TEST_F(ToNavTest, TheEventsOfTheAreaLeftRunFirstAndMayStopTheWay) {
  // A plain stop holds the pilot back, while a stop with complete="true" runs and still lets the
  // pilot go on. Each script is tried on both ways up: from the surface through toOrbit, and from
  // the orbit through toNav.
  const struct {
    const char* script;
    bool goes;
  } cases[] = {{"<stop/>", false}, {R"(<stop complete="true"/>)", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Both rounds define the same ids, so the second definition has to replace the first for the
    // second script to be the one that runs.
    definePlanet(std::string(R"(<planet id="gate"><orbit id="gate_orbit" width="10"><area id="pad" x="0"/><toNav>)") +
                 c.script + "</toNav></orbit></planet>");
    defineSystem(R"(<system id="gates"><planet id="gate"/></system>)");
    defineArea(std::string(R"(<area id="pad" planet="gate"><toOrbit>)") + c.script + "</toOrbit></area>");
    pilot->teleports.clear();
    pilot->area = rt::Dynamic(rt::make<Area>(rt::String("pad"), -1));
    here()->up->enter(pilot, 0, 0);
    EXPECT_EQ(pilot->teleports.size(), c.goes ? 1u : 0u);
    // The pilot is placed in the orbit by hand, because in the stopped case the step before did
    // not take it there.
    pilot->area = rt::Dynamic(rt::make<Area>(rt::String("gate_orbit"), 10));
    here()->up->enter(pilot, 0, 0);
    auto navs = shown<SolarSystemNav>();
    EXPECT_EQ(navs.size(), c.goes ? 1u : 0u);
    for (const auto& n : navs) shut(n);
  }
}

TEST_F(ToNavTest, NoWindowWithoutAPlanetInASystem) {
  defineArea(R"(<area id="void"/>)");
  auto nowhere = rt::make<Area>(rt::String("void"), -1);
  pilot->area = rt::Dynamic(nowhere);
  // The area void names no planet at all; stray_orbit below has a planet, but no system lists it.
  // Either gap is enough to keep the window shut.
  ToNav::get()->enter(pilot, 0, 0);
  definePlanet(R"(<planet id="stray"><orbit id="stray_orbit" width="10"/></planet>)");
  pilot->area = rt::Dynamic(rt::make<Area>(rt::String("stray_orbit"), 10));
  ToNav::get()->enter(pilot, 0, 0);
  EXPECT_TRUE(shown<SolarSystemNav>().empty());
}

TEST_F(ToNavTest, AJumpInsideTheSystemCostsNothingAndArrivesMidOrbit) {
  auto nav = openNav();
  ASSERT_TRUE(nav);
  pick(nav, sol->planets->get(1));
  EXPECT_TRUE(shown<SolarSystemNav>().empty());  // selecting closed it
  EXPECT_TRUE(shown<BuildPrompt>().empty());
  EXPECT_EQ(pilot->events, std::vector<std::string>{"onJump"});
  ASSERT_EQ(pilot->teleports.size(), 1u);
  EXPECT_EQ(pilot->teleports[0].area, "luna_orbit");
  // The middle of the orbit: 100 tiles of 16 make 1600, and half of that is 800. The height is not
  // reset, so y is still the 50 that SetUp gave the pilot.
  EXPECT_EQ(pilot->teleports[0].x, 800);
  EXPECT_EQ(pilot->teleports[0].y, 50);
}

// Calls the jump methods directly, without a window. An empty event list matters as much as the
// missing teleport: onJump must not be announced for a jump that does not take place.
TEST_F(ToNavTest, JumpsThatGoNowhereDoNothing) {
  ToNav::get()->ftlJump(Planet::get(rt::String("terra")), sol->planets->get(0)->xml);  // the planet it is at
  ToNav::get()->doJump(Planet::get(rt::String("bare")));                                // no orbit
  ToNav::get()->doJump(nullptr);
  EXPECT_TRUE(pilot->events.empty());
  EXPECT_TRUE(pilot->teleports.empty());
}

TEST_F(ToNavTest, AShipThatCannotJumpSystemsIsWarnedOnTheWindowLayer) {
  // The text "false" as the cost means that the ship cannot leave its system; other texts are
  // looked up as the id of a recipe.
  pilot->jumpCost = rt::String("false");
  auto nav = openNav();
  ASSERT_TRUE(nav);
  pick(nav, far->planets->get(0));
  EXPECT_EQ(pilot->warnings, std::vector<std::string>{"No drive"});
  EXPECT_EQ(shown<platform::display::Sprite>().size(), 2u);  // the window stays, the warning joins it
  EXPECT_TRUE(pilot->teleports.empty());
}

TEST_F(ToNavTest, AJumpCostWithoutRequirementsJumpsAtOnce) {
  // No recipe is registered under this id in this test, so there is nothing to ask for and the
  // jump goes ahead without a prompt.
  pilot->jumpCost = rt::String("free_jump");
  auto nav = openNav();
  ASSERT_TRUE(nav);
  pick(nav, far->planets->get(0));
  EXPECT_TRUE(shown<BuildPrompt>().empty());
  ASSERT_EQ(pilot->teleports.size(), 1u);
  EXPECT_EQ(pilot->teleports[0].area, "rim_orbit");
  EXPECT_EQ(pilot->teleports[0].x, 328);  // floor(41 x 8 + 0.5)
}

TEST_F(ToNavTest, AJumpCostWithRequirementsAsksFirstAndJumpsOncePaid) {
  auto fuel = rt::make<mining::item::Recipe>(rt::String("warp_fuel"));
  // The jump asks for 2 crystals and the hold gets 3, so exactly 1 must be left after the prompt
  // is accepted.
  fuel->requires_->push(rt::make<mining::npc::Requirement>(rt::String("item"), rt::String(), rt::String("crystal"), 2, false));
  mining::item::Recipe::addRecipe(fuel);
  pilot->jumpCost = rt::String("warp_fuel");
  auto crystal = mining::item::ItemInfo::create(model_test::view("<item id='crystal'/>"));
  mining::item::ItemInfo::add(crystal);
  auto hold = rt::make<mining::item::Inventory>();
  hold->addItems(crystal, 3);
  pilot->inventory = rt::Dynamic(hold);
  model_test::PlainButtonLooks looks;  // the cost prompt draws skinned buttons
  auto nav = openNav();
  ASSERT_TRUE(nav);
  pick(nav, far->planets->get(0));
  auto prompts = shown<BuildPrompt>();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(pilot->teleports.empty());
  auto reqs = prompts[0]->reqs.as<rt::ArrayBase>();
  ASSERT_TRUE(reqs);
  ASSERT_EQ(reqs->length(), 1);
  EXPECT_EQ(reqs->getDyn(0).as<mining::npc::Requirement>()->count, 2);
  // The recipe keeps its own list: the prompt got a copy.
  EXPECT_NE(reqs.get(), static_cast<rt::ArrayBase*>(fuel->requires_.get()));
  // The planet is named ">>Rim" in the system's definition; the leading marks must not show up in
  // the prompt.
  EXPECT_EQ(prompts[0]->text.toString().std(), "Jump to Rim?");
  ASSERT_TRUE(prompts[0]->label.as<orvex::common::mutables::Mutable>());
  EXPECT_EQ(prompts[0]->label.as<orvex::common::mutables::Mutable>()->get().toString().std(), "Jump");
  EXPECT_TRUE(prompts[0]->accept());
  EXPECT_EQ(hold->getItemCount(crystal), 1);
  // Accepting takes the crystals at once, but the teleport waits for the fade, so the frames have
  // to be stepped before it can be checked.
  model_test::settle(nav);  // the window fades out before the jump
  ASSERT_EQ(pilot->teleports.size(), 1u);
  EXPECT_EQ(pilot->teleports[0].area, "rim_orbit");
  // Recipes are registered for the whole process, so warp_fuel is removed again for the tests that
  // follow.
  mining::item::Recipe::reset();
}

TEST_F(ToNavTest, AnUnknownJumpRecipeCostsNothing) {
  pilot->jumpCost = rt::String("no_such_recipe");
  auto nav = openNav();
  ASSERT_TRUE(nav);
  pick(nav, far->planets->get(0));
  EXPECT_TRUE(shown<BuildPrompt>().empty());
  EXPECT_EQ(pilot->teleports.size(), 1u);
  // The failed lookup is reported once for the whole jump, and the jump still goes ahead.
  EXPECT_EQ(AreaFixture::loggedCount("No Recipe found: no_such_recipe"), 1u);
}

}  // namespace
