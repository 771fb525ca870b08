#pragma once
// The solar-system navigation: the window in which the player picks a
// planet of one solar system to travel to. Over its background
// ("nav.bg.planet") it shows each planet's orbit image ("orbit", moved by
// "orbitOffX"/"orbitOffY"), one PlanetRenderer per available planet, the
// overlay "nav.bg.top" (animated when an animation of that id exists), the
// captions of the text group "planet.nav" and the star button, which opens
// the star-system navigation and lets the player switch this window to
// another solar system (`changeSystem`).
//
// new(parent, system, selectPlanet, acceptPlanet): the opener adds it on
// layer 3 of the application container. It fades in over 10 frames, then
// hides the world's layers below 3; the system's "bgm" cross-fades in over
// 60 frames, and the music that was current (`old_bgm`) comes back when it
// closes. Choosing a planet asks acceptPlanet(entry, accept) first when
// there is one (true chooses at once; otherwise `accept()` chooses later),
// then the window closes with selectPlanet(planet, planet xml) as its
// `onClose`, which runs once the fade-out has removed it. A choice while the
// window fades or after it left does nothing, so a late accept cannot
// replace a cancel. `close` shows the
// layers again, nudges the game clock by 1/1500 hour and restores the
// music; it is ignored during either fade. However the window leaves the
// stage (removed by anything else too), the layers it hid and the music it
// changed come back (`destroy`).
//
// Captions: "system" and "system.desc" name the shown system; "planet" and
// "planet.desc" the hovered planet (hidden while none is); other captions
// with an id starting with "system" show, the rest with an id start hidden,
// and those without one always show.
//
// The planet icons and the star button hold the window weakly.

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/PlanetData.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace _SolarSystemNav {
class StarNavClickable;
}

class SolarSystemNav : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(SolarSystemNav)

  SolarSystemNav(const rt::Ref<rt::Object>& parent, const rt::Ref<world::SolarSystem>& system,
                 const rt::Ref<rt::Function>& selectPlanet, const rt::Ref<rt::Function>& acceptPlanet);

  rt::Ref<world::SolarSystem> system;
  rt::String old_bgm;
  rt::Ref<rt::Array<rt::Ref<platform::display::DisplayObject>>> sprites;
  rt::Ref<rt::Function> acceptPlanet;
  rt::Ref<rt::StringMap<rt::Ref<orvexfl::FormattedTextBase>>> text;
  rt::Ref<rt::Function> selectPlanet;
  rt::Ref<_SolarSystemNav::StarNavClickable> nav;
  rt::Ref<rt::DynStringMap> vars;

  // An icon of the tile moved by the planet element's "orbitOffX"/"orbitOffY".
  static rt::Ref<platform::display::DisplayObject> makeOrbit(const rt::Ref<tiles::Tile>& tile,
                                                             const rt::Ref<orvexfl::IXml>& xml);
  // Shows another system in this window (nothing for the one shown).
  void changeSystem(const rt::Ref<world::SolarSystem>& s);
  void doSelect(const rt::Ref<world::PlanetData>& planet);
  void hideBelow();

  // ItemHandler (the planet entries).
  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic&) override { return true; }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void close() override;
  void onCancel() override;

  // Whether an alpha fade runs on the window now.
  bool fading() const;

 private:
  void addPlanets(bool insert);
  void setCaption(const char* id, const rt::Ref<orvex::common::mutables::Mutable>& value, bool show);
  // The layers below the window are hidden by it now.
  bool hidBelow_ = false;
  // The music this window started still plays in place of old_bgm.
  bool musicChanged_ = false;
  bool closing_ = false;
  bool onStage_ = false;
};

}  // namespace mining::ui
