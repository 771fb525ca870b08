#pragma once
// A running game with the navigation windows' real art (the core data's
// nav sheets and tiles), two small solar systems and their captions, for
// the tests of the planet and star icons and the two navigation windows.
//   "home": planets "terra" (tile nav_rust at 120, 62 on the inner orbit)
//           and "luna" (tile nav_vell at 32, 90 on the outer orbit), bgm
//           "home_song";
//   "far":  planet "rim" (60, 38, no orbit image: "orbit" names no tile),
//           and "hidden" whose "available" gives false; no bgm.

#include <string>
#include <vector>

#include "mining/support/CoreArt.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/SolarSystem.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/FormattedText.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "platform/File.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace navtest {

class NavFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    if (rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt")))
      orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
    loadArt();
    orvex::common::Lang::loadLanguage(
        *rt::Xml::parseElement(rt::String(
            "<lang id='en'><section id='system'><text id='home'>Home</text><text id='far'>Far</text></section>"
            "<section id='system.desc'><text id='home'>Warm</text><text id='far'>Cold</text></section>"
            "<section id='system.planet'><text id='terra'>Terra</text><text id='luna'>Luna</text>"
            "<text id='rim'>Rim</text></section><section id='system.planet.desc'><text id='terra'>Blue</text>"
            "<text id='luna'>Grey</text><text id='rim'>Dark</text></section></lang>")),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    // Only these systems: the core data's are not listed.
    mining::world::SolarSystem::reset();
    for (const char* p : {"terra", "luna", "rim", "hidden"})
      areatest::AreaFixture::definePlanet("<planet id='" + std::string(p) + "'/>");
    home = areatest::AreaFixture::defineSystem(
        "<system id='home' tile='star' x='40' y='60' bgm='home_song'>"
        "<planet id='terra' tile='nav_rust' orbit='nav_orbit_inner' offsetX='120' offsetY='62'/>"
        "<planet id='luna' tile='nav_vell' orbit='nav_orbit_outer' offsetX='32' offsetY='90'/></system>");
    far = areatest::AreaFixture::defineSystem(
        "<system id='far' tile='nav_star_red' x='120' y='30'>"
        "<planet id='rim' tile='nav_dusk' orbit='no_such_orbit' offsetX='60' offsetY='38'/>"
        "<planet id='hidden' tile='nav_cinder' available='false'/></system>");
    data("textGroup",
         "<textGroup id='planet.nav'><text id='system'/><text id='system.desc'/><text id='planet'/>"
         "<text id='planet.desc'/><text id='system.hint' text='>>Stars'/><text id='note' text='>>Note'/>"
         "<text text='>>Always'/></textGroup>");
    data("textGroup", "<textGroup id='star.nav'><text id='system'/><text id='system.desc'/><text text='>>Pick'/>"
                      "</textGroup>");
    for (const char* m : {"home_song", "field_song"}) music(m);
    if (rt::Ref<orvexfl::adv::sound::FadeMusic> f = orvexfl::adv::sound::FadeMusic::instance) f->stop();
    orvexfl::adv::sound::Music::current = orvexfl::adv::sound::Music::_get(rt::String("field_song"));
  }
  void TearDown() override {
    if (rt::Ref<orvexfl::adv::sound::FadeMusic> f = orvexfl::adv::sound::FadeMusic::instance) f->stop();
    orvexfl::adv::sound::Music::current = nullptr;
    orvexfl::adv::ModHandler::data = nullptr;
    orvexfl::adv::ModHandler::dataOrdered = nullptr;
    home = far = nullptr;
    LocalPlayerFixture::TearDown();
  }

  static void loadArt() {
    playertest::loadCoreSheet("nav_bg.png", 240, 144);
    playertest::loadCoreSheet("nav_orbits.png", 240, 144);
    playertest::loadCoreSheet("nav_icons.png", 20, 20);
    playertest::loadCoreDefinitions("nav_tiles.xml");
  }
  static void data(const char* kind, const std::string& xml) {
    orvexfl::adv::ModHandler::parseData(rt::String(kind), rt::Dynamic(), rt::Xml::parseElement(rt::String(xml)),
                                        rt::String("data/"));
  }
  static void music(const char* id) {
    rt::Dynamic loader = orvexfl::adv::ModHandler::createActionMap()->get(rt::String("music"));
    rt::Dynamic args[] = {
        rt::Dynamic(rt::Xml::parseElement(rt::String("<music id='" + std::string(id) + "'><track id='t'/></music>"))),
        rt::Dynamic(rt::String("data/mods/m/"))};
    rt::callFunction(loader, rt::Args(args, 2));
  }
  // The id of the music in charge now.
  static std::string musicNow() {
    using orvexfl::adv::sound::FadeMusic;
    using orvexfl::adv::sound::Music;
    rt::Ref<Music> m = FadeMusic::instance ? FadeMusic::instance->music : Music::current;
    return m ? m->id.std() : std::string("(none)");
  }
  // Whether the world's layers below the windows are shown.
  static bool worldShown() {
    auto c = mining::Main::getContainer();
    for (int32_t i = 0; i < std::min(c->get_numChildren(), 3); ++i)
      if (!c->getChildAt(i)->get_visible()) return false;
    return true;
  }
  // The width a caption draws, and the width the same font gives a text.
  static double widthOf(const rt::Ref<orvexfl::FormattedTextBase>& t) {
    auto f = rt::as<orvexfl::FormattedText>(t);
    return f && f->bounds ? f->bounds->width.toFloat() : -1;
  }
  static double widthOf(const char* text) {
    auto f = rt::make<orvexfl::FormattedText>(0, false);
    f->setText(rt::String(text));
    return widthOf(rt::Ref<orvexfl::FormattedTextBase>(f));
  }

  rt::Ref<mining::world::SolarSystem> home, far;
};

}  // namespace navtest
