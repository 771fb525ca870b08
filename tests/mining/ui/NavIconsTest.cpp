// The planet and star icons of the navigation windows: which tile they
// draw (still or animated, and at what rate), where they stand, the
// rectangle the selection grid sees, where the selection animation sits and
// that hover and click reach their window, held weakly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/ui/PlanetRenderer.hpp"
#include "mining/ui/StarRenderer.hpp"
#include "mining/ui/support/NavFixture.hpp"
#include "mining/world/PlanetData.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::ui::PlanetRenderer;
using mining::ui::StarRenderer;

// Records what its icons tell it.
class Listener : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(Listener)
  std::vector<std::string> heard;
  void onSelect(const rt::Dynamic& item) override { heard.push_back("select " + name(item)); }
  void onHover(const rt::Dynamic& item) override { heard.push_back("hover " + name(item)); }
  bool isEnabled(const rt::Dynamic&) override { return true; }
  static std::string name(const rt::Dynamic& item) {
    if (auto p = item.as<mining::world::PlanetData>()) return p->xml->get(rt::String("id")).std();
    if (auto s = item.as<mining::world::SolarSystem>()) return s->id.std();
    return "null";
  }
};

class NavIconsTest : public navtest::NavFixture {
 protected:
  static rt::Ref<mining::world::PlanetData> entry(const std::string& attrs) {
    return rt::make<mining::world::PlanetData>(
        nullptr, rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<planet id='p' " + attrs + "/>")),
                                            rt::String("")));
  }
  static rt::Ref<tiles::render::StaticPlayAnimation> animated(const rt::Ref<platform::display::Sprite>& icon) {
    return rt::as<tiles::render::StaticPlayAnimation>(icon->getChildAt(0));
  }
};

TEST_F(NavIconsTest, APlanetStandsWhereItsEntrySaysAndCentresItsSelection) {
  struct Case {
    const char* attrs;
    double x, y;
  } cases[] = {
      {"tile='nav_rust' offsetX='100' orbitOffX='20'", 120, 0},
      {"tile='nav_rust' orbitOffX='20' orbitOffY='-3'", 20, -3},
      {"tile='nav_rust' offsetX='7' offsetY='9'", 7, 9},
      {"tile='nav_rust' offsetX='wide' offsetY='5'", 0, 5},  // text that does not parse counts 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto r = rt::make<PlanetRenderer>(entry(c.attrs), nullptr);
    EXPECT_EQ(r->get_x(), c.x);
    EXPECT_EQ(r->get_y(), c.y);
    // The frame of a 20 x 20 cell at the icon's place; the ring's origin on its centre.
    EXPECT_EQ(r->getPos()->x, c.x);
    EXPECT_EQ(r->getPos()->y, c.y);
    EXPECT_EQ(r->getPos()->width, 20);
    EXPECT_EQ(r->getPos()->height, 20);
    EXPECT_EQ(r->selector->get_x(), 10);
    EXPECT_EQ(r->selector->get_y(), 10);
    EXPECT_FALSE(r->selector->get_visible());
    EXPECT_EQ(r->getChildAt(r->get_numChildren() - 1).get(), static_cast<rt::Object*>(r->selector.get()));
  }
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Bad offsetX in p: wide"));
}

TEST_F(NavIconsTest, TheSelectionSitsOnTheNearestPixelOfAnOddFrame) {
  // A 31-pixel frame four pixels right of the icon: 4 + 15.5 + 0.5 = 20.
  tiles::Tile::setTile(rt::String("odd"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='odd' sheet='nav_bg.png' x='0' y='0' offsetX='4'/>")));
  auto r = rt::make<PlanetRenderer>(entry("tile='odd' offsetX='50'"), nullptr);
  EXPECT_EQ(r->getPos()->x, 54);
  EXPECT_EQ(r->getPos()->width, 240);
  EXPECT_EQ(r->selector->get_x(), 4 + 120);
  EXPECT_EQ(r->selector->get_y(), 72);
}

TEST_F(NavIconsTest, AnimatedIconsPlayAtTheirRateAndMissingTilesLeaveAnEmptyClickableIcon) {
  auto still = rt::make<PlanetRenderer>(entry("tile='nav_rust'"), nullptr);
  EXPECT_FALSE(animated(still));
  auto ten = rt::make<PlanetRenderer>(entry("tile='nav_rust' animation='nav.select'"), nullptr);
  ASSERT_TRUE(animated(ten));
  EXPECT_DOUBLE_EQ(animated(ten)->deltaFrame, 10.0 / 60);
  auto four = rt::make<PlanetRenderer>(entry("tile='nav_rust' animation='nav.select' fps='4'"), nullptr);
  EXPECT_DOUBLE_EQ(animated(four)->deltaFrame, 4.0 / 60);
  // A rate that is no number above 0 is logged and plays at 10.
  auto bad = rt::make<PlanetRenderer>(entry("tile='nav_rust' animation='nav.select' fps='-2'"), nullptr);
  EXPECT_DOUBLE_EQ(animated(bad)->deltaFrame, 10.0 / 60);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Bad fps in p: -2"));

  auto none = rt::make<PlanetRenderer>(entry("tile='no_such_tile' offsetX='30'"), nullptr);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Tile found: no_such_tile"));
  EXPECT_EQ(none->get_numChildren(), 1);  // the selection ring only
  EXPECT_EQ(none->getPos()->width, 0);
  EXPECT_EQ(none->getPos()->x, 0);
  EXPECT_TRUE(none->canSelect());
  none->set_visible(false);
  EXPECT_FALSE(none->canSelect());
}

TEST_F(NavIconsTest, AStarWithoutATileShowsTheSunAndKeepsItsSelectionAtItsOrigin) {
  auto plain = areatest::AreaFixture::defineSystem("<system id='plain' x='12' y='34'/>");
  auto r = rt::make<StarRenderer>(plain, nullptr);
  EXPECT_EQ(r->get_x(), 12);
  EXPECT_EQ(r->get_y(), 34);
  EXPECT_EQ(r->getPos()->x, 12);
  EXPECT_EQ(r->getPos()->width, 20);  // the tile "star"
  EXPECT_EQ(r->selector->get_x(), 0);
  EXPECT_EQ(r->selector->get_y(), 0);
  EXPECT_EQ(r->selector->animation.std(), "nav.star.select");
}

TEST_F(NavIconsTest, TheOverlayEntryDrawsBetweenTheIconAndItsSelection) {
  // "this" in a condition is the entry shown.
  data("renderOverlay",
       "<renderOverlay id='planet'><tile id='nav_vell'/><tile id='nav_dusk' if=\"this.xml.get('id') == 'ringed'\"/>"
       "</renderOverlay>");
  auto plain = rt::make<PlanetRenderer>(entry("tile='nav_rust'"), nullptr);
  EXPECT_EQ(plain->get_numChildren(), 3);  // icon, one overlay, ring
  auto ringed = rt::make<mining::world::PlanetData>(
      nullptr, rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<planet id='ringed' tile='nav_rust'/>")),
                                          rt::String("")));
  auto r = rt::make<PlanetRenderer>(ringed, nullptr);
  EXPECT_EQ(r->get_numChildren(), 4);
  EXPECT_EQ(r->getChildAt(3).get(), static_cast<rt::Object*>(r->selector.get()));
  // Stars take the entry "star", which is not there: no overlay.
  EXPECT_EQ(rt::make<StarRenderer>(far, nullptr)->get_numChildren(), 2);
}

TEST_F(NavIconsTest, HoverShowsTheRingAndTellsTheWindowWhichItemOrNone) {
  auto handler = rt::make<Listener>();
  auto a = rt::make<PlanetRenderer>(home->planets->get(0), handler);
  auto b = rt::make<PlanetRenderer>(home->planets->get(1), handler);
  a->onHover(true);
  EXPECT_TRUE(a->selector->get_visible());
  a->onHover(false);
  b->onHover(true);
  EXPECT_FALSE(a->selector->get_visible());
  EXPECT_TRUE(b->selector->get_visible());
  EXPECT_TRUE(b->onClick());
  auto star = rt::make<StarRenderer>(far, handler);
  star->onHover(true);
  EXPECT_TRUE(star->onClick());
  EXPECT_EQ(handler->heard, (std::vector<std::string>{"hover terra", "hover null", "hover luna", "select luna",
                                                       "hover far", "select far"}));
  // The icons hold their window weakly: once it is gone they tell nobody.
  handler = nullptr;
  EXPECT_FALSE(a->get_handler());
  a->onHover(true);
  EXPECT_TRUE(a->onClick());
}

}  // namespace

RT_REGISTER(Listener, "test.navicons.Listener", rt::Object)
void Listener::__reflect(rt::ClassBuilder<Listener>& b) {
  b.implements(controls::ItemHandler::__staticClass())
      .method("onSelect", &Listener::onSelect)
      .method("onHover", &Listener::onHover)
      .method("isEnabled", &Listener::isEnabled);
}
