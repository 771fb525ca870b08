/*
 * Builds the sky and scenery of an area from an XML definition and recolours it with the time of
 * day. The constructor runs the definition as a script; each "layer" element reaches handleLayer,
 * which builds the layer, gives it a parent and files it in the lists for day, night, moon, normal
 * tint and storm. From then on the setters just walk those lists: setTime leads to _setTime, which
 * moves the sprites on their paths and derives ambient colour and daylight from the sun. The
 * static setters for time, storm and orbital alpha act on `instance`, the sky built last, while
 * getSunlight can answer for a sky that was never built.
 */
#include "mining/renderer/Parallax.hpp"

#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Registry.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PosSprite.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/renderer/WaterRenderer.hpp"
#include "mining/renderer/Waves.hpp"

namespace mining::renderer {

using platform::display::DisplayObject;
using rt::String;

rt::Ref<Parallax> Parallax::instance;
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Parallax::parallax;
// Filled by getSunlight, one entry per sky name; a null entry records a sky without a usable sun.
rt::Ref<rt::StringMap<rt::Ref<PosSprite>>> Parallax::suns;
// Not a number until the first setTime, so that "no time set yet" differs from midnight.
double Parallax::hour = std::nan("");

namespace {

void warn(const std::string& text) { RT_TRACE(rt::Dynamic(String("Warning: " + text))); }

bool has(const rt::Ref<rt::Xml>& e, const char* name) { return e && e->exists(String(name)); }

String attr(const rt::Ref<rt::Xml>& e, const char* name) { return has(e, name) ? e->get(String(name)) : String(); }

bool is(const rt::Ref<rt::Xml>& e, const char* name, const char* value) {
  return has(e, name) && e->get(String(name)) == std::string_view(value);
}

// Present but unreadable counts 0.
int32_t integer(const rt::Ref<rt::Xml>& e, const char* name, int32_t fallback) {
  if (!has(e, name)) return fallback;
  return rt::parseInt(e->get(String(name)).view()).value_or(0);
}

// Present but unreadable gives NaN.
double decimal(const rt::Ref<rt::Xml>& e, const char* name, double fallback) {
  if (!has(e, name)) return fallback;
  return rt::parseFloat(e->get(String(name)).view());
}

// Hexadecimal digits without prefix; 0 when unreadable.
int32_t colour(const rt::Ref<rt::Xml>& e, const char* name, int32_t fallback) {
  if (!has(e, name)) return fallback;
  // "ff8000" is read as 0xff8000, that is red 255, green 128, blue 0.
  return rt::parseInt("0x" + std::string(e->get(String(name)).view())).value_or(0);
}

std::string text(const String& s) { return s.isNull() ? std::string("null") : std::string(s.view()); }

// A path that rises and sets at the same hour has no duration: its arc
// would divide by zero.
bool zeroPath(const rt::Ref<rt::Xml>& tile) {
  if (!has(tile, "rise")) return false;
  // A throwaway path without sprite or size, made just to ask for its duration; the negated test
  // below also catches NaN.
  PosSprite p(nullptr, tile, 0, 0);
  return !(p.duration() > 0);
}

// A child element of a layer the layer cannot build a path from is left out
// with a warning (the layer itself checks tile ids, sheets and rates).
bool usableChild(const rt::Ref<rt::Xml>& c) {
  if (c->get_nodeName() != std::string_view("tile") || !zeroPath(c)) return true;
  warn("sky tile rising and setting at the same hour skipped: " + text(attr(c, "id")));
  return false;
}

rt::Ref<world::Area> areaOf(const rt::Ref<AreaRenderer>& r) { return r ? r->area : nullptr; }

rt::Ref<platform::display::Sprite> parallaxBack(const rt::Ref<AreaRenderer>& r) {
  return r ? rt::Ref<platform::display::Sprite>(r->parallax_back) : nullptr;
}

// The list comes by reference because it may still be null: the constructor makes no list for
// no_storm, so the first layer filed there creates it.
void append(rt::Ref<Parallax::DisplayList>& list, const rt::Ref<DisplayObject>& o) {
  if (!list) list = rt::make<Parallax::DisplayList>();
  list->push(o);
}

// The elements of a definition, run as a script with one action: "layer".
void runScript(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& actions,
               const rt::Ref<rt::DynStringMap>& vars) {
  rt::make<orvexfl::events::MapEventHandler>(xml, actions, vars)->start();
}

}  // namespace

// ---- registry ----

void Parallax::loadParallax(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return;
  Registry::store(parallax, xml->get(String("id")), xml, "Overwrite Parallax: ");
}

rt::Ref<orvexfl::IXml> Parallax::get(const String& id) { return Registry::find(parallax, id, nullptr); }

void Parallax::reset() {
  Registry::reset(parallax);
  // The cached suns were read from the definitions just dropped, so they have to go with them.
  suns = nullptr;
}

int32_t Parallax::waterLevel(const String& id) {
  rt::Ref<orvexfl::IXml> sky = get(id);
  // A sky without a water level answers the largest int32, which no other level exceeds; a level
  // that is present but unreadable answers 0.
  if (!sky || !sky->exists(String("waterLevel"))) return 2147483647;
  const String v = sky->get(String("waterLevel"));
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

rt::Ref<Parallax> Parallax::create(const rt::Ref<Player>& player, const rt::Ref<AreaRenderer>& area,
                                   const String& id) {
  rt::Ref<orvexfl::IXml> def = get(id);
  if (!def) {
    // A null or empty id is an ordinary way to ask for no sky and gets no message; only a name
    // that finds nothing is traced.
    if (!id.isNull() && !id.empty()) RT_TRACE(rt::Dynamic(String("No Parallax found: ") + id));
    return nullptr;
  }
  return rt::make<Parallax>(player, area, def);
}

// ---- construction ----

Parallax::Parallax(const rt::Ref<Player>& player, const rt::Ref<AreaRenderer>& r, const rt::Ref<orvexfl::IXml>& xml) {
  const ParallaxLayer::SheetPaths sheets;
  instance = rt::Ref<Parallax>(this);
  // bg is the first child, so whatever handleLayer later adds directly to this sprite (water,
  // waves, layers over water) is drawn above everything in bg.
  bg = rt::make<orvexfl::GlowSprite>();
  addChild(bg);
  area = r;
  named = rt::make<rt::StringMap<rt::Ref<ParallaxLayer>>>();
  day = rt::make<DisplayList>();
  night = rt::make<DisplayList>();
  moon = rt::make<DisplayList>();
  normal = rt::make<DisplayList>();
  layers = rt::make<rt::Array<rt::Ref<ParallaxLayer>>>();
  deferred_ = rt::make<rt::Array<rt::Ref<orvexfl::XmlPath>>>();
  ambient = rt::make<orvex::renderer::Color>(0, 0, 0, 1);

  Parallax* self = this;
  auto actions = rt::make<rt::DynStringMap>();
  actions->set(String("layer"), rt::Dynamic(rt::fn([self, r](const rt::Ref<rt::Xml>& e, const String& path) {
                 // An "onTop" layer waits with its path until the script has ended. Being added
                 // last, it is drawn above the layers its parent already holds.
                 if (is(e, "onTop", "true"))
                   self->deferred_->push(rt::make<orvexfl::XmlPath>(e, path));
                 else
                   self->handleLayer(r, e, path);
               })));

  rt::Ref<world::Area> a = areaOf(r);
  rt::Ref<orvexfl::IXml> def = a ? world::Generate::get(a->id) : nullptr;
  isOrbit_ = def && def->nodeName() == std::string_view("orbit");
  usePlanet = !isOrbit_;

  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  vars->set(String("area"), rt::Dynamic(a));

  if (a && a->planet && !isOrbit_) {
    const rt::Ref<world::Planet> planet = a->planet;
    if (planet->orbit) {
      rt::Ref<orvexfl::IXml> orbitDef = world::Generate::get(planet->orbit->id);
      rt::Ref<orvexfl::IXml> orbitSky = orbitDef ? get(orbitDef->get(String("background"))) : nullptr;
      if (orbitSky) {
        // The sky of the planet's orbit is built first, behind the planet's own. handleLayer reads
        // usePlanet at the moment it is called: false makes it shift these layers by the orbit's
        // height instead of holding them above the ground.
        usePlanet = false;
        runScript(orbitSky, actions, vars);
        // The orbit's deferred layers must be handled before usePlanet turns true again, and the
        // list is replaced afterwards so that the second script's pass does not add them a second
        // time.
        for (int32_t i = 0; i < deferred_->length(); i++) {
          rt::Ref<orvexfl::XmlPath> d = deferred_->get(i);
          handleLayer(r, d->xml, d->path);
        }
        deferred_ = rt::make<rt::Array<rt::Ref<orvexfl::XmlPath>>>();
        usePlanet = true;
      }
    }
    // Its top is the y0 that handleLayer computes for p = 0. Added between the two skies, it
    // covers the orbit layers in bg and lies under the planet's own; it joins no list, so time of
    // day never tints it.
    auto ground = rt::make<ParallaxLayer>(
        r, 0.0, 0.0, 0.0,
        rt::make<platform::geom::Rectangle>(0, 504 - (planet->height - 5) * ::tiles::Tile::SIZE, 0, 0), 10000,
        rt::Ref<rt::Xml>());
    ground->addChild(orvexfl::SolidDrawable(0, 256, 144, 0, 0, 1).create(0, 0));
    bg->addChild(ground);
  }

  runScript(xml, actions, vars);
  for (int32_t i = 0; i < deferred_->length(); i++) {
    rt::Ref<orvexfl::XmlPath> d = deferred_->get(i);
    handleLayer(r, d->xml, d->path);
  }
  // _setTime never passes black, so starting from black makes its first setAmbient see a change
  // and tint the `normal` layers.
  ambient = rt::make<orvex::renderer::Color>(0, 0, 0, 1);
}

// Builds nothing; the null tests in _setTime, setDay, setAr and setAmbient cover the lists that
// were never made.
Parallax::Parallax(rt::EmptyTag) {}
Parallax::~Parallax() = default;

void Parallax::handleLayer(const rt::Ref<AreaRenderer>& r, const rt::Ref<rt::Xml>& e, const String& path) {
  if (!e) return;
  rt::Ref<world::Area> a = areaOf(r);
  // An element with a "type" ends in this branch, so an unknown type is dropped instead of
  // becoming a plain layer.
  if (has(e, "type")) {
    const String type = e->get(String("type"));
    if (type == std::string_view("back")) {
      // The area renderer's own sprite is placed among the children here, so the element's
      // position in the script decides what is drawn behind it.
      if (rt::Ref<platform::display::Sprite> back = parallaxBack(r)) addChild(back);
      return;
    }
    if (type == std::string_view("water")) {
      const String image =
          has(e, "image") ? orvexfl::adv::AdvApp::getResource(path, e->get(String("image"))) : String();
      // Water should precede its waves and the "overWater" layers in the script: Waves is handed
      // `water` as it stands, and such layers take their default depth from it.
      water = rt::make<WaterRenderer>(r, image, integer(e, "max_depth", 1), colour(e, "background", 0),
                                      integer(e, "offsetY", 0));
      addChild(water);
      layers->push(water);
      if (has(e, "name")) named->set(e->get(String("name")), water);
      return;
    }
    if (type == std::string_view("waves")) {
      const String image =
          has(e, "image") ? orvexfl::adv::AdvApp::getResource(path, e->get(String("image"))) : String();
      waves = rt::make<Waves>(r, image, integer(e, "wave_height", 0), decimal(e, "speed", 0.25), water);
      addChild(waves);
      layers->push(waves);
      if (has(e, "name")) named->set(e->get(String("name")), waves);
    }
    return;
  }
  // A repeat of no width would make the layer's repeat index undefined.
  if (has(e, "layerWidth") && integer(e, "layerWidth", 1) <= 0) {
    warn("sky layer with \"layerWidth\" " + text(attr(e, "layerWidth")) + " skipped");
    return;
  }
  const double p = decimal(e, "p", 0);
  const double scroll = decimal(e, "scroll", 0);
  rt::Ref<platform::geom::Rectangle> bounds;
  // Position and size are given in tiles and turned into pixels. A width or height without "x" or
  // "y" makes no bounds.
  if (has(e, "x") || has(e, "y")) {
    const double s = ::tiles::Tile::SIZE;
    bounds = rt::make<platform::geom::Rectangle>(decimal(e, "x", 0) * s, decimal(e, "y", 0) * s,
                                                 decimal(e, "width", 0) * s, decimal(e, "height", 0) * s);
  }
  const rt::Ref<world::Planet> planet = a ? a->planet : nullptr;
  if (usePlanet && planet) {
    // y grows downwards, so y0 lies above 504 by the planet's height less o, in tiles. For a
    // height of 100 a layer with p = 0 starts 95 tiles up, and one that has a p starts 115 tiles
    // up.
    const double o = p == 0 ? 5 : -15;
    const double y0 = 504 - (planet->height - o) * ::tiles::Tile::SIZE;
    if (!bounds) {
      // Missing bounds, or a y of 0, start at y0. A top above y0 is cut down to it with the bottom
      // kept: with y0 = -1000, a y of -1500 and a height of 800 become -1000 and 300. A top below
      // y0 stays.
      bounds = rt::make<platform::geom::Rectangle>(0, y0, 0, 0);
    } else if (bounds->y == 0) {
      bounds->y = y0;
    } else if (bounds->y < y0) {
      const double bottom = bounds->y + bounds->height;
      bounds->y = y0;
      bounds->height = bottom - y0;
    }
  }
  const bool overWater = is(e, "overWater", "true");
  const double py = decimal(e, "py", p);
  const int32_t maxDepth = integer(e, "max_depth", overWater && water ? water->max_depth : 1);
  auto layer = rt::make<ParallaxLayer>(r, p, scroll, py, bounds, maxDepth, e);
  // Holds while the constructor runs the orbit's sky for an area on the planet. With an orbit
  // height of 50 above a planet of 100, d is -149, so the layer moves up by 149 tiles and its
  // max_depth becomes 30 - 100 + 149 = 79.
  if (!isOrbit_ && !usePlanet && planet && planet->orbit && planet->orbit->planet) {
    const double d = 1 - planet->orbit->height - planet->orbit->planet->height;
    layer->offsetY = d * ::tiles::Tile::SIZE;
    layer->max_depth = static_cast<int32_t>(30 - planet->height - d);
  }
  // "maxLoop" counts only beside "minLoop"; without the latter both members keep what the layer's
  // constructor gave them.
  if (has(e, "minLoop")) {
    layer->minLoop = rt::Dynamic(integer(e, "minLoop", 0));
    layer->maxLoop = has(e, "maxLoop") ? integer(e, "maxLoop", 0) : 0;
  }
  {
    const int32_t c = colour(e, "color", 0xFFFFFF);
    const double s = decimal(e, "colorScale", 1);
    rt::Ref<platform::geom::ColorTransform> ct = layer->getColorTransform();
    // "colorScale" may lift a channel above 1: 80 hexadecimal with a scale of 2 gives 128 * 2 /
    // 255, about 1.004.
    ct->redMultiplier = ((c >> 16) & 255) * s / 255;
    ct->greenMultiplier = ((c >> 8) & 255) * s / 255;
    ct->blueMultiplier = (c & 255) * s / 255;
    layer->setColorTransform(*ct);
  }
  layers->push(layer);
  if (has(e, "name")) named->set(e->get(String("name")), layer);
  for (const pugi::xml_node& n : e->node().children()) {
    if (n.type() != pugi::node_element) continue;
    rt::Ref<rt::Xml> c = e->wrap(n);
    if (!usableChild(c)) continue;
    // Sprites that travel a path are gathered over all layers, since _setTime and setOrbitalAlpha
    // walk them without going through their layers.
    rt::Ref<PosSprite> ps = layer->addElement(c, path);
    if (!ps) continue;
    if (!posSprite) posSprite = rt::make<rt::Array<rt::Ref<PosSprite>>>();
    posSprite->push(ps);
  }
  // When finish() answers false the layer gets no parent and joins no tint list, though it stays
  // in `layers` and `named`.
  if (!layer->finish()) return;

  rt::Ref<DisplayObject> d = layer;
  // With bounds, the lists hold a wrapper, so the tint and alpha set through them leave the
  // layer's own transform alone. Comparing d with the layer prevents a second wrapper when two
  // lists take the same layer.
  auto wrap = [&] {
    if (bounds && d.get() == layer.get()) {
      auto w = rt::make<platform::display::Sprite>();
      w->addChild(d);
      d = w;
    }
  };
  const bool hasDay = has(e, "day");
  if (hasDay) {
    wrap();
    // Any value of "day" other than "true" means night, and the two lists are faded against each
    // other.
    append(is(e, "day", "true") ? day : night, d);
  }
  // "moon" blends between ambient and untinted colour, "true" joins neither list and keeps its own
  // colour at every hour, and everything else follows the ambient colour.
  if (is(e, "glow", "moon")) {
    wrap();
    append(moon, d);
  } else if (!is(e, "glow", "true")) {
    wrap();
    append(normal, d);
  }
  if (has(e, "alpha")) {
    // The fixed alpha needs a sprite of its own, because setAr overwrites the alpha of the listed
    // object; nested alphas multiply.
    auto w = rt::make<platform::display::Sprite>();
    w->set_alpha(decimal(e, "alpha", 1));
    w->addChild(d);
    d = w;
  }
  if (is(e, "storm", "false")) {
    // setStorm and setAr both write alpha, so a layer in both kinds of list gets one sprite for
    // each.
    if (hasDay) {
      auto w = rt::make<platform::display::Sprite>();
      w->addChild(d);
      d = w;
    }
    append(no_storm, d);
  }
  if (is(e, "top", "true")) {
    // `top` is only filled here and not added to this sprite, so its content shows once something
    // else gives it a parent.
    if (!top) top = rt::make<platform::display::Sprite>();
    top->addChild(d);
  } else if (overWater) {
    addChild(d);
  } else {
    bg->addChild(d);
  }
}

// ---- time of day ----

void Parallax::setTime(double h) {
  // Wraps into 0 up to but not including 24: 25 becomes 1 and -1 becomes 23. The instance receives
  // the hour unwrapped.
  hour = h - 24 * std::floor(h / 24);
  if (instance) instance->_setTime(h);
}

void Parallax::_setTime(double x) {
  if (!forceTime.isNull()) x = forceTime.toFloat();
  if (!posSprite) return;
  for (int32_t i = 0; i < posSprite->length(); i++) {
    rt::Ref<PosSprite> s = posSprite->get(i);
    if (!s) continue;
    const double g = s->progress(x);
    // A parabola over the path: 1 at both ends (g = 0 and 1), 0 in the middle and above 1 outside.
    const double l = (2 * g - 1) * (2 * g - 1);
    if (s->sprite) {
      // Runs from just outside the left edge to x = 256, rounded to half pixels. A sprite 32 wide
      // is at -32 for g = 0, at 112 for g = 0.5 and at 256 for g = 1.
      s->sprite->set_x(std::floor(2 * ((s->width + 256) * g - s->width) + 0.5) / 2);
      s->sprite->set_y(std::floor(2 * (s->pathHeight * l - s->height * 0.5 + s->top) + 0.5) / 2);
    }
    if (!s->sun) continue;
    // High sun gives white light and full day. With several suns the last one in the list decides.
    if (l < 0.5) {
      setAmbient(1, 1, 1);
      setDay(1);
    } else if (l > 1) {
      // Below the horizon, u runs from 0 at l = 1 to 1 at l = 1.25, fading from the red of sunset
      // to an even 0.2. At l = 1.125 the ambient is 0.725, 0.35, 0.35 and the day half gone.
      // setAmbient goes first because setDay mixes the moon from the new colour.
      double u = (l - 1) * 4;
      u = u < 0 ? 0 : (u > 1 ? 1 : u);
      const double v = 1 - u;
      setAmbient(1.25 * v + 0.2 * u, 0.5 * v + 0.2 * u, 0.5 * v + 0.2 * u);
      setDay(v);
    } else {
      // Low sun: red climbs to 1.25 while green and blue fall to 0.5, which meets the branch above
      // at l = 1. At l = 0.8 the colour is 1.15, 0.8, 0.8.
      double m = 2 - 1.5 * l;
      m = m < 0 ? 0 : (m > 1 ? 1 : m);
      setAmbient((l - 0.5) * 0.5 + 1, m, m);
      setDay(1);
    }
  }
}

void Parallax::setDay(double x) {
  setAr(day, x);
  setAr(night, 1 - x);
  if (!moon) return;
  for (int32_t i = 0; i < moon->length(); i++) {
    rt::Ref<DisplayObject> o = moon->get(i);
    if (!o) continue;
    rt::Ref<platform::geom::ColorTransform> ct = o->getColorTransform();
    // Full ambient tint by day (x = 1) and no tint at night (x = 0), so the moon does not darken
    // with the sky around it.
    ct->redMultiplier = ambient->r * x + (1 - x);
    ct->greenMultiplier = ambient->g * x + (1 - x);
    ct->blueMultiplier = ambient->b * x + (1 - x);
    o->setColorTransform(*ct);
  }
}

void Parallax::setAr(const rt::Ref<DisplayList>& list, double alpha) {
  if (!list) return;
  for (int32_t i = 0; i < list->length(); i++) {
    rt::Ref<DisplayObject> o = list->get(i);
    if (!o) continue;
    o->set_alpha(alpha);
    // Fully faded objects are hidden too, not just drawn with alpha 0.
    o->set_visible(alpha > 0);
  }
}

void Parallax::setAmbient(double r, double g, double b) {
  if (!ambient) ambient = rt::make<orvex::renderer::Color>(0, 0, 0, 1);
  // The layers are recoloured only on a change, but Main is told on every call.
  if (r != ambient->r || g != ambient->g || b != ambient->b) {
    ambient->r = r;
    ambient->g = g;
    ambient->b = b;
    ambient->a = 1;
    if (normal)
      for (int32_t i = 0; i < normal->length(); i++) setColor(normal->get(i), r, g, b);
  }
  Main::setAmbient(area, ambient);
}

void Parallax::setColor(const rt::Ref<DisplayObject>& o, double r, double g, double b) {
  if (!o) return;
  // Only the three colour multipliers are replaced; the rest of the transform goes back as it was
  // read.
  rt::Ref<platform::geom::ColorTransform> ct = o->getColorTransform();
  ct->redMultiplier = r;
  ct->greenMultiplier = g;
  ct->blueMultiplier = b;
  o->setColorTransform(*ct);
}

// Hands out the live object, which setAmbient changes in place, so a caller that wants a snapshot
// must copy it.
rt::Ref<orvex::renderer::Color> Parallax::getAmbient() { return ambient; }

rt::Ref<orvex::renderer::Color> Parallax::getAmbientColor() {
  if (instance) return instance->getAmbient();
  return orvex::renderer::Color::BLACK;
}

double Parallax::getSunlight(const String& name, double x) {
  if (name.isNull()) return 0;
  // A forced time on the current sky also overrides the hour asked for here, whichever sky is
  // named.
  if (instance && !instance->forceTime.isNull()) x = instance->forceTime.toFloat();
  if (!suns) suns = rt::make<rt::StringMap<rt::Ref<PosSprite>>>();
  rt::Ref<PosSprite> sun;
  if (const rt::Ref<PosSprite>* cached = suns->find(name)) {
    sun = *cached;
  } else {
    if (rt::Ref<orvexfl::IXml> def = get(name)) {
      auto actions = rt::make<rt::DynStringMap>();
      // Writes to the local `sun` by reference, so the script has to finish before this function
      // returns. The last tile that qualifies wins.
      actions->set(String("layer"), rt::Dynamic(rt::fn([&sun](const rt::Ref<rt::Xml>& e, const String&) {
                     for (const pugi::xml_node& n : e->node().children("tile")) {
                       rt::Ref<rt::Xml> c = e->wrap(n);
                       if (!has(c, "rise") || !is(c, "sun", "true")) continue;
                       if (zeroPath(c)) {
                         warn("sky tile rising and setting at the same hour skipped: " + text(attr(c, "id")));
                         continue;
                       }
                       rt::Ref<::tiles::Tile> t = ::tiles::Tile::get(c->get(String("id")));
                       if (!t) continue;
                       sun = rt::make<PosSprite>(nullptr, c, t->getWidth(), t->getHeight());
                     }
                   })));
      // Runs with no variables, unlike the constructor, so the cached answer does not depend on a
      // player or an area.
      rt::make<orvexfl::events::MapEventHandler>(def, actions, rt::make<rt::DynStringMap>())->start();
    }
    // Stored even when null, so a sky without a sun is not run again on each call.
    suns->set(name, sun);
  }
  if (!sun) return 0;
  const double l = sun->level(x);
  // The same curve as green and blue in _setTime: 1 for a high sun, 0.5 at l = 1, then down to 0.2
  // from l = 1.25 on. At l = 1.1, u is 0.4 and the result 0.38.
  if (l < 0.5) return 1;
  if (l > 1) {
    double u = (l - 1) * 4;
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    return (1 - u) * 0.5 + 0.2 * u;
  }
  const double m = 2 - 1.5 * l;
  return m < 0 ? 0 : (m > 1 ? 1 : m);
}

void Parallax::setStorm(double alpha) {
  if (!instance || !instance->no_storm) return;
  for (int32_t i = 0; i < instance->no_storm->length(); i++)
    if (rt::Ref<DisplayObject> o = instance->no_storm->get(i)) o->set_alpha(alpha);
}

void Parallax::setOrbitalAlpha(double alpha) {
  if (!instance || !instance->posSprite) return;
  for (int32_t i = 0; i < instance->posSprite->length(); i++) {
    rt::Ref<PosSprite> s = instance->posSprite->get(i);
    // Set on the travelling sprite itself, so it multiplies with the alpha setAr gives the layer
    // around it.
    if (s && s->sprite) s->sprite->set_alpha(alpha);
  }
}

// Null without a current sky, for a null name and for an unknown one; when names repeat, the layer
// handled last is found.
rt::Ref<ParallaxLayer> Parallax::getLayer(const String& name) {
  if (!instance || !instance->named || name.isNull()) return nullptr;
  if (const rt::Ref<ParallaxLayer>* l = instance->named->find(name)) return *l;
  return nullptr;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::Parallax, "com.tamsinvoll.mining.renderer.Parallax", platform::display::Sprite)
void mining::renderer::Parallax::__reflect(rt::ClassBuilder<Parallax>& b) {
  using C = Parallax;
  b.ctor<rt::Ref<Player>, rt::Ref<AreaRenderer>, rt::Ref<orvexfl::IXml>>()
      .field("no_storm", &C::no_storm)
      .field("area", &C::area)
      .field("bg", &C::bg)
      .field("ambient", &C::ambient)
      .field("posSprite", &C::posSprite)
      .field("day", &C::day)
      .field("night", &C::night)
      .field("moon", &C::moon)
      .field("normal", &C::normal)
      .field("top", &C::top)
      .field("forceTime", &C::forceTime)
      .field("usePlanet", &C::usePlanet)
      .field("waves", &C::waves)
      .field("water", &C::water)
      .field("layers", &C::layers)
      .field("named", &C::named)
      .staticMethod("getLayer", &C::getLayer)
      .staticField("instance", &C::instance)
      .staticField("parallax", &C::parallax)
      .staticField("suns", &C::suns)
      .staticField("hour", &C::hour)
      .staticMethod("loadParallax", &C::loadParallax)
      .staticMethod("get", &C::get)
      .staticMethod("reset", &C::reset)
      .staticMethod("create", &C::create)
      .staticMethod("waterLevel", &C::waterLevel)
      .staticMethod("setTime", &C::setTime)
      .method("_setTime", &C::_setTime)
      .method("setDay", &C::setDay)
      .method("setAr", &C::setAr)
      .method("setAmbient", &C::setAmbient)
      .staticMethod("setColor", &C::setColor)
      .method("getAmbient", &C::getAmbient)
      .staticMethod("getAmbientColor", &C::getAmbientColor)
      .staticMethod("getSunlight", &C::getSunlight)
      .staticMethod("setStorm", &C::setStorm)
      .staticMethod("setOrbitalAlpha", &C::setOrbitalAlpha)
      .method("handleLayer", &C::handleLayer);
}
