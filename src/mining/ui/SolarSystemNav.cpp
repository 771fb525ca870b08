/*
 * Runs the planet-choice window from fade-in to removal. The constructor builds the children from
 * bottom to top; init, hideBelow, close and destroy then act as the window enters the stage,
 * finishes its fade-in, starts its fade-out and leaves. A choice goes from onSelect through the
 * optional acceptPlanet to doSelect, which stores the callback in onClose before it calls close.
 * The flags hidBelow_ and musicChanged_ record what must be undone, and whichever of close and
 * destroy comes first clears them, so nothing is restored twice.
 */
#include "mining/ui/SolarSystemNav.hpp"

#include "mining/world/Planet.hpp"

#include <utility>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/NavInternal.hpp"
#include "mining/ui/PlanetRenderer.hpp"
#include "mining/ui/StarNavClickable.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileDrawable.hpp"

namespace mining::ui {

namespace {

using orvexfl::adv::sound::FadeMusic;
using orvexfl::adv::sound::Music;

constexpr int32_t kFade = 10;
constexpr double kMusicFade = 60;
// How far closing the window moves the game clock: 1/1500 of an hour.
constexpr double kClockNudge = 0.0006666666666666666;

// Null when the tile is missing; the base window is then given no background.
rt::Ref<rt::Object> background() {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("nav.bg.planet"));
  return tile ? rt::Ref<rt::Object>(rt::make<tiles::TileDrawable>(tile)) : nullptr;
}

// The id of the music in charge: the one a running cross-fade goes to,
// else the one last started.
rt::String currentMusic() {
  rt::Ref<Music> m = FadeMusic::instance ? FadeMusic::instance->music : Music::current;
  return m ? m->id : rt::String();
}

// Built anew on each call: the event variables, with the player's values added when there is a
// local player. getPlanets receives them.
rt::Ref<rt::DynStringMap> planetVariables() {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (rt::Ref<rt::Object> player = Main::getLocalPlayer()) npc::NPCEventHandler::setPlayerVariables(vars, player);
  return vars;
}

// Null when the system, its xml or the attribute is missing; callers take null as "leave the music
// as it is".
rt::String bgmOf(const rt::Ref<world::SolarSystem>& s) {
  return s && s->xml && s->xml->exists(rt::String("bgm")) ? s->xml->get(rt::String("bgm")) : rt::String();
}

// Null both for an entry without an "orbit" attribute and for one whose tile is not found; either
// way the planet simply gets no orbit image.
rt::Ref<tiles::Tile> orbitTile(const rt::Ref<world::PlanetData>& p) {
  if (!p || !p->xml || !p->xml->exists(rt::String("orbit"))) return nullptr;
  return tiles::Tile::get(p->xml->get(rt::String("orbit")));
}

}  // namespace

SolarSystemNav::SolarSystemNav(const rt::Ref<rt::Object>& parent, const rt::Ref<world::SolarSystem>& system,
                               const rt::Ref<rt::Function>& selectPlanet, const rt::Ref<rt::Function>& acceptPlanet)
    : controls::ClickableWindow(parent, background(), true, false, false) {
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), kFade, rt::self(this, &SolarSystemNav::hideBelow));
  const rt::String bgm = bgmOf(system);
  if (!bgm.isNull()) {
    // Must be read before FadeMusic::set: once the cross-fade runs, currentMusic names the track
    // it goes to, and the one to return to would be lost.
    old_bgm = currentMusic();
    FadeMusic::set(bgm, kMusicFade);
    musicChanged_ = true;
  }
  // The list, the variables and the system must all be in place before addPlanets, which reads the
  // last two and pushes into the first.
  sprites = rt::make<rt::Array<rt::Ref<platform::display::DisplayObject>>>();
  vars = planetVariables();
  this->system = system;
  addPlanets(false);

  // Added after the planets, so the overlay lies above them; changeSystem keeps that by inserting
  // its planets at index 1.
  if (rt::Ref<tiles::Tile> top = tiles::Tile::get(rt::String("nav.bg.top"))) {
    if (tiles::TileAnimation::find(rt::String("nav.bg.top")))
      addChild(rt::make<tiles::render::StaticPlayAnimation>(top, rt::String("nav.bg.top"), 10, true, nullptr));
    else
      addChild(tiles::Tile::makeIcon(rt::Dynamic(top)));
  }

  text = rt::make<rt::StringMap<rt::Ref<orvexfl::FormattedTextBase>>>();
  rt::Ref<SolarSystemNav> self(this);
  // The callback gets a caption's id and its text object. A caption without an id goes on stage
  // too but not into the map, so setCaption cannot reach it.
  nav_detail::eachText("planet.nav", rt::nativeFunction([self](rt::Args a) {
    auto t = rt::arg(a, 1).as<orvexfl::FormattedTextBase>();
    const rt::String id = rt::arg(a, 0).toStringOrNull();
    if (!id.isNull()) {
      self->text->set(id, t);
      // A prefix test: "system.desc" matches at position 0 and shows, while "planet" does not and
      // stays hidden until a hover.
      t->set_visible(id.view().rfind("system", 0) == 0);
      if (id == rt::String("system"))
        self->setCaption("system", self->system ? self->system->getName() : nullptr, true);
      else if (id == rt::String("system.desc"))
        self->setCaption("system.desc", self->system ? self->system->getDesc() : nullptr, true);
    }
    self->addChild(t);
    return rt::Dynamic();
  }));

  // Added last, so the star button is the topmost child and comes after the planets in the
  // clickable list.
  nav = rt::make<_SolarSystemNav::StarNavClickable>(self);
  addChild(nav);
  clickables->clickables->addClickable(nav, self, true);
  this->selectPlanet = selectPlanet;
  this->acceptPlanet = acceptPlanet;
}

// Creates an icon for each listed planet and an orbit image where one is defined. The sprites list
// gets both, so changeSystem can take them off again; only the icons become clickable.
void SolarSystemNav::addPlanets(bool insert) {
  rt::Ref<rt::Array<rt::Ref<world::PlanetData>>> planets = system ? system->getPlanets(vars) : nullptr;
  if (!planets) return;
  rt::Ref<SolarSystemNav> self(this);
  auto icons = [&] {
    for (const rt::Ref<world::PlanetData>& p : planets->items()) {
      auto r = rt::make<PlanetRenderer>(p, self);
      if (insert)
        addChildAt(r, 1);
      else
        addChild(r);
      clickables->clickables->addClickable(r, self, true);
      sprites->push(r);
    }
  };
  auto orbits = [&] {
    for (const rt::Ref<world::PlanetData>& p : planets->items())
      if (rt::Ref<tiles::Tile> tile = orbitTile(p)) {
        rt::Ref<platform::display::DisplayObject> s = makeOrbit(tile, p->xml);
        if (insert)
          addChildAt(s, 1);
        else
          addChild(s);
        sprites->push(s);
      }
  };
  // Orbits below the icons: added first, or inserted last above the background.
  if (insert) {
    // Each insertion at index 1 pushes the earlier ones up. For planets A and B the icons go in as
    // B, A; the orbits then land beneath them, giving orbit B, orbit A, icon B, icon A from the
    // bottom.
    icons();
    orbits();
  } else {
    orbits();
    icons();
  }
}

// The offsets are added to the position the icon already has, and a missing one leaves its axis
// alone: an icon at x = -16 with "orbitOffX" 5 ends at -11.
rt::Ref<platform::display::DisplayObject> SolarSystemNav::makeOrbit(const rt::Ref<tiles::Tile>& tile,
                                                                   const rt::Ref<orvexfl::IXml>& xml) {
  rt::Ref<platform::display::DisplayObject> s = tiles::Tile::makeIcon(rt::Dynamic(tile));
  if (auto dx = nav_detail::intAttr(xml, "orbitOffX")) s->set_x(s->get_x() + *dx);
  if (auto dy = nav_detail::intAttr(xml, "orbitOffY")) s->set_y(s->get_y() + *dy);
  return s;
}

// Does nothing when the text group has no caption of that id. Hiding keeps the old text; showing
// with a null value sets a null string.
void SolarSystemNav::setCaption(const char* id, const rt::Ref<orvex::common::mutables::Mutable>& value, bool show) {
  rt::Ref<orvexfl::FormattedTextBase> t = text ? text->get(rt::String(id)) : nullptr;
  if (!t) return;
  if (!show) {
    t->set_visible(false);
    return;
  }
  t->set_visible(true);
  t->setText(value ? value->get().toStringOrNull() : rt::String());
}

void SolarSystemNav::changeSystem(const rt::Ref<world::SolarSystem>& s) {
  if (s == system) return;
  system = s;
  // This drops the star button along with the old planet icons, so it has to be added again below.
  clickables->clickables->clear();
  // The star button, overlay and captions are not in this list and therefore stay on stage.
  for (const rt::Ref<platform::display::DisplayObject>& d : sprites->items())
    if (d->get_parent().get() == this) removeChild(d);
  sprites = rt::make<rt::Array<rt::Ref<platform::display::DisplayObject>>>();
  const rt::String bgm = bgmOf(s);
  if (!bgm.isNull()) {
    FadeMusic::set(bgm, kMusicFade);
  }
  // Fresh variables serve this one listing, so it sees the player as he is now; the window's own
  // set is put back right after.
  rt::Ref<rt::DynStringMap> keep = std::exchange(vars, planetVariables());
  addPlanets(true);
  vars = keep;
  if (text) {
    if (text->exists(rt::String("system")))
      if (auto t = text->get(rt::String("system"))) {
        auto name = s ? s->getName() : nullptr;
        t->setText(name ? name->get().toStringOrNull() : rt::String());
      }
    if (text->exists(rt::String("system.desc")))
      if (auto t = text->get(rt::String("system.desc"))) {
        auto desc = s ? s->getDesc() : nullptr;
        t->setText(desc ? desc->get().toStringOrNull() : rt::String());
      }
  }
  rt::Ref<SolarSystemNav> self(this);
  // Added after the new planets, which gives the same order as in the constructor.
  clickables->clickables->addClickable(nav, self, true);
  // The selection may still point at an icon that was just removed.
  clickables->setSelected(nullptr, 0, 0);
}

void SolarSystemNav::onSelect(const rt::Dynamic& item) {
  rt::Ref<world::PlanetData> planet = item.as<world::PlanetData>();
  if (!planet) return;
  if (acceptPlanet) {
    rt::Ref<SolarSystemNav> self(this);
    // Holds the window strongly, so a later accept() still finds it; doSelect then decides whether
    // the choice still counts.
    auto accept = rt::fn([self, planet]() { self->doSelect(planet); });
    const rt::Dynamic args[] = {rt::Dynamic(planet), rt::Dynamic(accept)};
    const rt::Dynamic answer = acceptPlanet->call(rt::Args(args, 2));
    // Anything but a boolean true leaves the choice open until accept() is called. If acceptPlanet
    // calls accept() itself and also returns true, the second doSelect meets the running fade-out
    // and returns.
    if (!(answer.isBool() && answer.toBool())) return;
  }
  doSelect(planet);
}

void SolarSystemNav::doSelect(const rt::Ref<world::PlanetData>& planet) {
  // Only a window that can close now chooses: a late accept while it fades
  // (after a cancel, or a second accept) or after it left changes nothing.
  if (!planet || !get_parent() || fading()) return;
  rt::WeakRef<SolarSystemNav> weak{rt::Ref<SolarSystemNav>(this)};
  const rt::Dynamic chosen(planet->planet), xml(planet->xml);
  // The window owns onClose, so a strong reference to itself here would form a cycle and keep it
  // alive. The planet and its xml are captured as values of their own.
  onClose = rt::fn([weak, chosen, xml]() {
    rt::Ref<SolarSystemNav> w = weak.lock();
    rt::Ref<rt::Function> f = w ? w->selectPlanet : nullptr;
    if (!f) return;
    const rt::Dynamic args[] = {chosen, xml};
    f->call(rt::Args(args, 2));
  });
  close();
}

// An item that is not a planet entry, null included, hides both planet captions.
void SolarSystemNav::onHover(const rt::Dynamic& item) {
  rt::Ref<world::PlanetData> planet = item.as<world::PlanetData>();
  if (planet) {
    setCaption("planet", planet->getName(), true);
    setCaption("planet.desc", planet->getDesc(nullptr), true);
  } else {
    setCaption("planet", nullptr, false);
    setCaption("planet.desc", nullptr, false);
  }
}

// Completion of the fade-in. The layers stay visible until then because the window is still partly
// transparent.
void SolarSystemNav::hideBelow() {
  // A window taken off the stage during its fade-in hides nothing.
  if (!get_parent() || closing_) return;
  Main::setAmbient(nullptr, orvex::renderer::Color::WHITE);
  Main::layersBelowVisible(3, false);
  hidBelow_ = true;
}

void SolarSystemNav::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  // Set only after the base init, so that the destroy call made inside it still finds false and
  // returns early.
  onStage_ = true;
  clickables->setSelected(nullptr, 0, 0);
}

void SolarSystemNav::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::destroy(event);
  // The clean-up call at the start of init is no leaving.
  if (!std::exchange(onStage_, false)) return;
  // Whatever took the window away, the world and its music come back.
  if (std::exchange(hidBelow_, false)) Main::layersBelowVisible(3, true);
  if (std::exchange(musicChanged_, false) && !old_bgm.isNull()) FadeMusic::set(old_bgm, kMusicFade);
}

// True during the fade-in as well as the fade-out, since both run on the same alpha track; a
// window without tracks is not fading.
bool SolarSystemNav::fading() const {
  static const rt::String kAlpha = lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass());
  return tracks && tracks->tracks && tracks->tracks->exists(kAlpha);
}

void SolarSystemNav::close() {
  if (!get_parent() || fading()) return;
  closing_ = true;
  // Shown again before the fade-out starts, so the world appears through the window as it turns
  // transparent.
  if (std::exchange(hidBelow_, false)) Main::layersBelowVisible(3, true);
  // 1/1500 of an hour is 2.4 seconds of game time.
  Main::__setGameTime(Main::_getGameTime() + kClockNudge, 0);
  if (std::exchange(musicChanged_, false) && !old_bgm.isNull()) FadeMusic::set(old_bgm, kMusicFade);
  lerp(rt::make<lerps::AlphaKeyframe>(0.0), kFade, rt::self(this, &SolarSystemNav::doClose));
}

// Leaves onClose untouched, so cancelling does not call selectPlanet.
void SolarSystemNav::onCancel() { close(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::SolarSystemNav, "com.tamsinvoll.mining.ui.SolarSystemNav", controls::ClickableWindow)
void mining::ui::SolarSystemNav::__reflect(rt::ClassBuilder<SolarSystemNav>& b) {
  using C = SolarSystemNav;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<world::SolarSystem>, rt::Ref<rt::Function>, rt::Ref<rt::Function>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("system", &C::system)
      .field("old_bgm", &C::old_bgm)
      .field("sprites", &C::sprites)
      .field("text", &C::text)
      .field("nav", &C::nav)
      .field("vars", &C::vars)
      .field("acceptPlanet", &C::acceptPlanet)
      .field("selectPlanet", &C::selectPlanet)
      .staticMethod("makeOrbit", &C::makeOrbit)
      .method("changeSystem", &C::changeSystem)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("doSelect", &C::doSelect)
      .method("hideBelow", &C::hideBelow)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("close", &C::close)
      .method("onCancel", &C::onCancel);
}
