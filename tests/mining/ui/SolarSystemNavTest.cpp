// The solar-system and star-system navigation in a running game: what the
// window lists and in which order, its captions, the accept check, the
// choice after the fade-out, closes ignored during the fades, the world's
// layers and the music given back however the window leaves, switching the
// system from the star window (which lists the available stars, flags the
// current one and answers once), keyboard and gamepad focus, and a census.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/PlanetRenderer.hpp"
#include "mining/ui/SolarSystemNav.hpp"
#include "mining/ui/StarNavClickable.hpp"
#include "mining/ui/StarRenderer.hpp"
#include "mining/ui/StarSystemNav.hpp"
#include "mining/ui/support/NavFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/SharedObject.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::PlanetRenderer;
using mining::ui::SolarSystemNav;
using mining::ui::StarRenderer;
using mining::ui::StarSystemNav;

class SolarSystemNavTest : public navtest::NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    local();
  }
  void TearDown() override {
    chosen.clear();
    NavFixture::TearDown();
  }
  // Opens the window on layer 3 as its callers do; `accept` may be null.
  rt::Ref<SolarSystemNav> open(const rt::Ref<mining::world::SolarSystem>& s,
                               const rt::Ref<rt::Function>& accept = nullptr) {
    auto select = rt::nativeFunction([this](rt::Args a) {
      auto p = rt::arg(a, 0).as<mining::world::Planet>();
      chosen.push_back(p ? p->id.std() : std::string("null"));
      return rt::Dynamic();
    });
    auto w = rt::make<SolarSystemNav>(rt::Ref<rt::Object>(mining::Main::getContainer()), s, select, accept);
    mining::Main::getContainer()->addDisplay(w, 3);
    return w;
  }
  static std::vector<rt::Ref<PlanetRenderer>> icons(const rt::Ref<platform::display::DisplayObjectContainer>& w) {
    std::vector<rt::Ref<PlanetRenderer>> out;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto r = rt::as<PlanetRenderer>(w->getChildAt(i))) out.push_back(r);
    return out;
  }
  static std::vector<rt::Ref<StarRenderer>> stars(const rt::Ref<platform::display::DisplayObjectContainer>& w) {
    std::vector<rt::Ref<StarRenderer>> out;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto r = rt::as<StarRenderer>(w->getChildAt(i))) out.push_back(r);
    return out;
  }
  static std::vector<std::string> ids(const std::vector<rt::Ref<PlanetRenderer>>& r) {
    std::vector<std::string> out;
    for (const auto& i : r) out.push_back(i->planet->xml->get(rt::String("id")).std());
    return out;
  }
  template <class W>
  static rt::Ref<W> topWindow() {
    auto c = mining::Main::getContainer();
    if (c->get_numChildren() <= 3) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(3));
    for (int32_t i = layer ? layer->get_numChildren() - 1 : -1; i >= 0; --i)
      if (auto w = rt::as<W>(layer->getChildAt(i))) return w;
    return nullptr;
  }
  std::vector<std::string> chosen;
};

TEST_F(SolarSystemNavTest, ItListsTheAvailablePlanetsOverTheirOrbitsBelowTheOverlayTextsAndStarButton) {
  auto w = open(far);
  // "hidden" is not available; "rim" names an orbit tile that does not exist: its icon stays.
  EXPECT_EQ(ids(icons(w)), std::vector<std::string>{"rim"});
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Tile found: no_such_orbit"));
  frame(12);
  w->close();
  frame(12);

  w = open(home);
  // Bottom to top: background, two orbits, two icons, the overlay, seven texts, the star button.
  ASSERT_EQ(w->get_numChildren(), 1 + 2 + 2 + 1 + 7 + 1);
  EXPECT_EQ(w->sprites->length(), 4);
  EXPECT_FALSE(rt::as<PlanetRenderer>(w->getChildAt(1)));
  EXPECT_FALSE(rt::as<PlanetRenderer>(w->getChildAt(2)));
  EXPECT_EQ(ids({rt::as<PlanetRenderer>(w->getChildAt(3)), rt::as<PlanetRenderer>(w->getChildAt(4))}),
            (std::vector<std::string>{"terra", "luna"}));
  EXPECT_EQ(w->getChildAt(w->get_numChildren() - 1).get(), static_cast<rt::Object*>(w->nav.get()));
  EXPECT_FALSE(w->nav->get_visible());
  // The star button's rectangle is its tile's frame at the tile's offsets.
  EXPECT_EQ(w->nav->getPos()->x, 214);
  EXPECT_EQ(w->nav->getPos()->y, 118);
  EXPECT_EQ(w->nav->getPos()->width, 20);
}

TEST_F(SolarSystemNavTest, CaptionsNameTheSystemAndTheHoveredPlanet) {
  auto w = open(home);
  auto caption = [&](const char* id) { return w->text->get(rt::String(id)); };
  EXPECT_TRUE(caption("system")->get_visible());
  EXPECT_EQ(widthOf(caption("system")), widthOf("Home"));
  EXPECT_EQ(widthOf(caption("system.desc")), widthOf("Warm"));
  EXPECT_TRUE(caption("system.hint")->get_visible());  // starts with "system": shown, never filled
  EXPECT_FALSE(caption("planet")->get_visible());
  EXPECT_FALSE(caption("note")->get_visible());
  EXPECT_EQ(w->text->size(), 6);
  EXPECT_TRUE(w->getChildAt(12)->get_visible());  // the text without an id
  frame(12);
  auto r = icons(w);
  w->clickables->setSelectedItem(r[1]);
  EXPECT_TRUE(caption("planet")->get_visible());
  EXPECT_EQ(widthOf(caption("planet")), widthOf("Luna"));
  EXPECT_EQ(widthOf(caption("planet.desc")), widthOf("Grey"));
  EXPECT_TRUE(r[1]->selector->get_visible());
  w->clickables->setSelectedItem(r[0]);  // the first hears false before the second hears true
  EXPECT_FALSE(r[1]->selector->get_visible());
  EXPECT_EQ(widthOf(caption("planet")), widthOf("Terra"));
  w->onHover(rt::Dynamic());
  EXPECT_FALSE(caption("planet")->get_visible());
  EXPECT_FALSE(caption("planet.desc")->get_visible());
}

TEST_F(SolarSystemNavTest, AChoiceWaitsForTheAcceptCheckAndAnswersOnceAfterTheFadeOut) {
  rt::Ref<rt::Function> later;
  int asked = 0;
  auto accept = rt::nativeFunction([&](rt::Args a) {
    ++asked;
    later = rt::arg(a, 1).as<rt::Function>();
    return rt::Dynamic();  // neither true nor false: wait
  });
  auto w = open(home, accept);
  frame(12);
  auto r = icons(w);
  w->clickables->setSelectedItem(r[1]);
  EXPECT_TRUE(r[1]->onClick());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w->get_parent());
  EXPECT_FALSE(w->fading());
  w->clickables->setSelectedItem(r[0]);  // hovering elsewhere keeps the accept valid
  ASSERT_TRUE(later);
  later->call(rt::Args());
  EXPECT_TRUE(chosen.empty());  // only after the window has gone
  frame(5);
  later->call(rt::Args());  // a second accept during the fade-out does nothing more
  frame(8);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(chosen, std::vector<std::string>{"luna"});

  // An accept that comes after a cancel changes nothing: the cancel stands.
  chosen.clear();
  auto c = open(home, accept);
  frame(12);
  icons(c)[0]->onClick();
  c->onCancel();
  later->call(rt::Args());
  frame(12);
  EXPECT_FALSE(c->get_parent());
  EXPECT_TRUE(chosen.empty());

  // No accept check: the choice is made at once; "true" does the same.
  chosen.clear();
  auto yes = rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); });
  for (const rt::Ref<rt::Function>& check : {rt::Ref<rt::Function>(), yes}) {
    auto v = open(far, check);
    frame(12);
    icons(v)[0]->onClick();
    frame(12);
    EXPECT_FALSE(v->get_parent());
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"rim", "rim"}));
}

TEST_F(SolarSystemNavTest, ClosingIsIgnoredDuringTheFadesAndGivesBackTheWorldClockAndMusic) {
  // The clock may pass a day's end: hours are compared modulo 24.
  auto since = [](double before) { return std::fmod(mining::Main::_getGameTime() - before + 48, 24); };
  auto w = open(home);
  EXPECT_EQ(musicNow(), "home_song");
  EXPECT_EQ(w->old_bgm.std(), "field_song");
  frame(3);
  w->onCancel();  // during the fade-in: nothing
  EXPECT_TRUE(worldShown());
  frame(9);
  EXPECT_FALSE(worldShown());  // the fade-in ended: the world below is hidden
  EXPECT_TRUE(w->get_parent());
  const double before = mining::Main::_getGameTime();
  w->onCancel();
  EXPECT_TRUE(worldShown());
  EXPECT_EQ(musicNow(), "field_song");
  EXPECT_NEAR(since(before), 1.0 / 1500, 1e-9);
  w->close();  // during the fade-out: nothing more
  EXPECT_NEAR(since(before), 1.0 / 1500, 1e-9);
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_TRUE(chosen.empty());

  // A system without music leaves the music alone, on opening and closing.
  auto v = open(far);
  EXPECT_EQ(musicNow(), "field_song");
  EXPECT_TRUE(v->old_bgm.isNull());
  frame(12);
  v->close();
  frame(12);
  EXPECT_EQ(musicNow(), "field_song");
}

TEST_F(SolarSystemNavTest, AWindowTakenAwayByAnythingElseGivesBackTheLayersAndTheMusic) {
  auto w = open(home);
  frame(12);
  ASSERT_FALSE(worldShown());
  // Say every window is closed at once (a new game, the game's end): no close, no fade.
  rt::as<platform::display::DisplayObjectContainer>(mining::Main::getContainer()->getChildAt(3))->removeChild(w);
  EXPECT_TRUE(worldShown());
  EXPECT_EQ(musicNow(), "field_song");
  // Taken away during its fade-in, it hides nothing afterwards.
  auto v = open(home);
  frame(3);
  rt::as<platform::display::DisplayObjectContainer>(mining::Main::getContainer()->getChildAt(3))->removeChild(v);
  frame(12);
  EXPECT_TRUE(worldShown());
  EXPECT_EQ(musicNow(), "field_song");
}

TEST_F(SolarSystemNavTest, SwitchingSystemsRebuildsThePlanetsAndKeepsTheMusicToRestore) {
  auto w = open(home);
  frame(12);
  w->changeSystem(home);  // the system shown: nothing at all
  EXPECT_EQ(ids(icons(w)), (std::vector<std::string>{"terra", "luna"}));
  w->changeSystem(far);
  EXPECT_EQ(ids(icons(w)), std::vector<std::string>{"rim"});
  EXPECT_EQ(w->sprites->length(), 1);
  EXPECT_TRUE(rt::as<PlanetRenderer>(w->getChildAt(1)));  // just above the background
  EXPECT_EQ(widthOf(w->text->get(rt::String("system"))), widthOf("Far"));
  EXPECT_EQ(musicNow(), "home_song");  // "far" has no music of its own
  w->changeSystem(home);
  w->close();
  EXPECT_EQ(musicNow(), "field_song");  // the music from before the window
  frame(12);

  // Opened without music and switched to a system with music: that music goes on.
  auto v = open(far);
  frame(12);
  v->changeSystem(home);
  EXPECT_EQ(musicNow(), "home_song");
  v->close();
  frame(12);
  EXPECT_EQ(musicNow(), "home_song");
}

TEST_F(SolarSystemNavTest, TheStarWindowListsAvailableStarsAndSwitchesTheWindowBelowOnce) {
  areatest::AreaFixture::defineSystem("<system id='closed' available='false'/>");
  areatest::AreaFixture::defineSystem("<system id='broken' available='nope('/>");
  auto w = open(home);
  frame(12);
  EXPECT_TRUE(w->nav->onClick());
  auto s = topWindow<StarSystemNav>();
  ASSERT_TRUE(s);
  std::vector<std::string> listed;
  for (const auto& r : stars(s)) listed.push_back(r->star->id.std());
  EXPECT_EQ(listed, (std::vector<std::string>{"home", "far"}));
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Bad available in system broken"));
  ASSERT_TRUE(s->currentStar);
  EXPECT_EQ(s->currentStar->star, home);
  // The current system's icon carries the flag above its ring, and starts selected.
  EXPECT_TRUE(rt::as<tiles::render::StaticPlayAnimation>(
      s->currentStar->getChildAt(s->currentStar->get_numChildren() - 1)));
  EXPECT_EQ(s->clickables->selected.get(), static_cast<rt::Object*>(s->currentStar.get()));
  EXPECT_TRUE(s->currentStar->selector->get_visible());
  EXPECT_EQ(widthOf(s->text->get(rt::String("system"))), widthOf("Home"));
  s->onCancel();  // during its fade-in: nothing
  frame(12);
  ASSERT_TRUE(s->get_parent());

  auto farIcon = stars(s)[1];
  farIcon->onClick();
  EXPECT_EQ(ids(icons(w)), std::vector<std::string>{"rim"});  // at once, while it fades out above
  EXPECT_TRUE(s->get_parent());
  w->changeSystem(home);
  farIcon->onClick();  // during the fade-out: no second switch
  // Rebuilt icons each go in just above the background, so they stand in reverse.
  EXPECT_EQ(ids(icons(w)), (std::vector<std::string>{"luna", "terra"}));
  frame(12);
  EXPECT_FALSE(s->get_parent());
  EXPECT_TRUE(w->get_parent());

  // Choosing the flagged star only closes.
  w->nav->onClick();
  s = topWindow<StarSystemNav>();
  frame(12);
  s->currentStar->onClick();
  frame(12);
  EXPECT_FALSE(s->get_parent());
  EXPECT_EQ(ids(icons(w)), (std::vector<std::string>{"luna", "terra"}));
}

TEST_F(SolarSystemNavTest, KeysAndTheGamepadMoveAVisibleFocusAndChooseOnce) {
  rt::Ref<controls::Controller> controller;
  if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
  auto w = open(home);
  frame(12);
  EXPECT_FALSE(w->clickables->selected);  // nothing is selected on opening
  auto r = icons(w);
  playertest::StageKeys keys;
  keys.keyDown(39);  // right: the leftmost column first (luna at x 32)
  keys.releaseKeys();
  ASSERT_TRUE(w->clickables->selected);
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(r[1].get()));
  EXPECT_TRUE(r[1]->selector->get_visible());
  keys.keyDown(39);  // on to terra
  keys.releaseKeys();
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(r[0].get()));
  EXPECT_FALSE(r[1]->selector->get_visible());
  keys.keyDown(39);  // on to the star button, which lights up
  keys.releaseKeys();
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(w->nav.get()));
  EXPECT_TRUE(w->nav->get_visible());
  keys.keyDown(37);  // back to terra
  keys.releaseKeys();
  EXPECT_FALSE(w->nav->get_visible());
  keys.keyDown(13);
  keys.releaseKeys();
  keys.keyDown(13);  // again while it fades out
  keys.releaseKeys();
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(chosen, std::vector<std::string>{"terra"});

  // Gamepad: the controller's logical actions.
  chosen.clear();
  auto g = open(home);
  frame(12);
  auto* c = controls::Controller::instance.get();
  for (const char* action : {"right", "right", "right", "select"}) {
    c->press(rt::String(action), -1);
    c->release(rt::String(action), -1);
  }
  auto s = topWindow<StarSystemNav>();
  ASSERT_TRUE(s);  // the star button opened the stars
  frame(12);
  c->press(rt::String("right"), -1);  // from the flagged home star to the far one
  c->release(rt::String("right"), -1);
  EXPECT_TRUE(stars(s)[1]->selector->get_visible());
  c->press(rt::String("select"), -1);
  c->release(rt::String("select"), -1);
  frame(12);
  EXPECT_FALSE(s->get_parent());
  EXPECT_EQ(ids(icons(g)), std::vector<std::string>{"rim"});
  c->press(rt::String("cancel"), -1);
  c->release(rt::String("cancel"), -1);
  frame(12);
  EXPECT_FALSE(g->get_parent());
  EXPECT_TRUE(chosen.empty());
  controller = nullptr;
}

TEST_F(SolarSystemNavTest, ClosedWindowsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  testsupport::expectNoLiveGrowth(
      [&] {
        orvexfl::DeveloperConsole::clear();
        auto w = open(home);
        frame(12);
        w->nav->onClick();
        frame(12);
        if (auto s = topWindow<StarSystemNav>()) s->close();
        frame(12);
        icons(w)[0]->onClick();
        frame(12);
        chosen.clear();
        orvexfl::DeveloperConsole::clear();
      },
      2, 3);
}

}  // namespace
