/*
 * Builds and drives the view of one area, from its floors and structures to its camera and tile
 * cracks. The constructor stacks the layers, init connects them to the area, the stage and the
 * player, and destroy undoes this with the same listener objects. On each stage frame enterFrame
 * hides the indexed sprites and shows again those near the screen. The camera is this sprite's own
 * position: centerOn moves it, and enterFrame and updateLoop read it back to find the visible
 * part. The crack methods share `break_map`, which holds one crack per tile.
 */
#include "mining/renderer/AreaRenderer.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <typeinfo>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/ShakeKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AnimatedFloorRenderer.hpp"
#include "mining/world/vehicle/BGVehicleRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/InvisibleFloorRenderer.hpp"
#include "mining/renderer/LightFloorRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/renderer/VehicleAreaRenderer.hpp"
#include "mining/renderer/WaterBlockRenderer.hpp"
#include "mining/renderer/WaterFloorRenderer.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/renderer/ObjectLayerRenderer.hpp"
#include "mining/renderer/ProjectilesRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RunAction.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/FloorRenderer.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer {

namespace {

using platform::display::DisplayObject;
using platform::display::Sprite;

// An attribute of a definition that may be null.
rt::String attrOf(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  return xml ? xml->get(name) : rt::String();
}
// A missing attribute equals no value, so a negated test such as the one on "lightTiles" holds
// when the attribute or the whole definition is absent.
bool attrIs(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name, std::string_view value) {
  const rt::String v = attrOf(xml, name);
  return !v.isNull() && v.view() == value;
}
// A number attribute when present (a text without a number counts as NaN,
// then the default), else the default.
double numberAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name, double fallback) {
  if (!xml || !xml->exists(rt::String(name))) return fallback;
  const double v = rt::parseFloat(xml->get(rt::String(name)).view());
  return std::isfinite(v) ? v : fallback;
}

// The definition of the area, looked up once (null for no id).
rt::Ref<orvexfl::IXml> definitionOf(const rt::Ref<world::Area>& area) {
  if (!area || area->id.isNull()) return nullptr;
  return world::Generate::get(area->id);
}

// The local player of the running game, or null.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> main = Main::running();
  return main ? rt::as<Player>(main->player) : nullptr;
}

// Whether a keyframe track of the kind runs on the sprite.
bool runs(const lerps::LerpSpriteBase& s, const rt::String& key) {
  // A track found in the map counts as running only while its `to` keyframe is set.
  if (!s.tracks || !s.tracks->tracks) return false;
  const rt::Ref<lerps::LerpTrack>* t = s.tracks->tracks->find(key);
  return t && *t && (*t)->to;
}
rt::Ref<lerps::LerpTrack> runningTrack(const lerps::LerpSpriteBase& s, const rt::String& key) {
  if (!s.tracks || !s.tracks->tracks) return nullptr;
  const rt::Ref<lerps::LerpTrack>* t = s.tracks->tracks->find(key);
  return t && *t && (*t)->to ? *t : nullptr;
}
// A running track whose kind's class name ends with ".<shortName>" (kinds
// built elsewhere and known here only by name).
bool runsNamed(const lerps::LerpSpriteBase& s, std::string_view shortName) {
  if (!s.tracks || !s.tracks->tracks) return false;
  for (const auto& e : *s.tracks->tracks) {
    std::string_view k = e.key.view();
    // The length test comes first so that the subtractions cannot wrap below zero. The dot is
    // needed too: "a.b.FakePositionKeyframe" matches, "a.b.MyFakePositionKeyframe" does not.
    if (k.size() > shortName.size() && k.substr(k.size() - shortName.size()) == shortName &&
        k[k.size() - shortName.size() - 1] == '.' && e.value && e.value->to)
      return true;
  }
  return false;
}

}  // namespace

rt::Ref<platform::geom::Point> AreaRenderer::point;

AreaRenderer::AreaRenderer() : AreaRenderer(rt::Ref<world::Area>()) {}

// The order of the addChild calls is the drawing order, later over earlier: back floor, water,
// structures, main floor, ore floor, `tiles`, objects, `over_objects`, projectiles, water blocks,
// light, hidden blocks. Moving a call changes what covers what. Cracks are added later and so land
// above all of these.
AreaRenderer::AreaRenderer(const rt::Ref<world::Area>& a) {
  break_map = rt::make<rt::IntMap<rt::Ref<BreakBrick>>>();
  weather = rt::make<rt::DynStringMap>();
  area = a;
  back = rt::make<Sprite>();
  // Outside a vehicle the two names share one sprite, which is not made a child here. Inside a
  // vehicle `parallax_back` is replaced below, and the later test `parallax_back != back` tells
  // the two cases apart.
  parallax_back = back;
  // Without an area the layer sprites exist but stay unattached, so code that touches them needs
  // no null test.
  if (!area) {
    structures = rt::make<Sprite>();
    tiles = rt::make<Sprite>();
    over_objects = rt::make<Sprite>();
    return;
  }

  rt::Ref<orvexfl::IXml> def = definitionOf(area);

  // Inside a vehicle: the outside world behind, the vehicle's exterior over it.
  rt::Ref<orvexfl::IXml> vehicleXml;
  if (rt::Ref<world::RideableObject> vehicle = area->vehicle) {
    rt::Ref<world::RideableInfo> info = vehicle->getRideableInfo();
    vehicleXml = info ? info->xml : nullptr;
    rt::Ref<DisplayObject> exterior;
    // The exterior is shown unless the vehicle's definition says showInterior="false"; a Vehicle
    // gets its own renderer, any other rideable a looping animation of its tile.
    if (info && !attrIs(vehicleXml, "showInterior", "false")) {
      if (rt::Ref<world::vehicle::Vehicle> v = rt::as<world::vehicle::Vehicle>(vehicle)) {
        exterior = rt::make<world::vehicle::BGVehicleRenderer>(v, info);
      } else {
        rt::Ref<tiles::Tile> tile = tiles::Tile::get(info->tile);
        exterior = rt::make<tiles::render::PlayAnimation>(rt::Ref<rt::Object>(tile), vehicle->getBGAnim(),
                                                          numberAttr(vehicleXml, "fps", 15), true, nullptr);
      }
    }
    auto vr = rt::make<VehicleAreaRenderer>(rt::Ref<AreaRenderer>(this), vehicle);
    parallax_back = rt::make<Sprite>();
    parallax_back->addChild(vr->back);
    // Index 0 puts the outside world behind everything added to this sprite later.
    addChildAt(vr, 0);
    if (exterior) {
      if (info->interior) {
        exterior->set_x(info->interior->offsetX);
        exterior->set_y(info->interior->offsetY);
      }
      lerps::DarkenKeyframe::setDarkness(exterior, 0.3);
      addChild(exterior);
    }
  }

  const double scale = numberAttr(def, "tile_scale", 1.0);
  const rt::String tileAnim = attrOf(def, "tile_anim");

  // The plain floors keep their chunk drawings for a reload of this area
  // (see tiles::render::FloorRenderer); the key names the area, the layer
  // and the scale.
  auto keyed = [&](rt::Ref<tiles::render::FloorRenderer> f, int32_t layer) {
    // An area "moon" with layer 3 and scale 1 gets the key "moon/3/1.000000". Without an id the
    // floor gets no key, since nothing would tell its drawings from another area's.
    if (!f || area->id.isNull()) return f;
    // Only a plain floor: a kind drawn over it (light, animation) redraws what it shows.
    const tiles::render::FloorRenderer& floor = *f;
    // typeid compares the exact type; a dynamic_cast would also accept AnimatedFloorRenderer,
    // which derives from the plain floor.
    if (typeid(floor) == typeid(tiles::render::FloorRenderer))
      f->keepKey = rt::String(area->id.std() + "/" + std::to_string(layer) + "/" + std::to_string(scale));
    return f;
  };
  rt::Ref<tiles::render::FloorRenderer> backFloor = keyed(floorRenderer(area, 3, tileAnim, scale), 3);
  lerps::DarkenKeyframe::setDarkness(backFloor, numberAttr(def, "backDarkness", 0.5));
  addChild(backFloor);
  if (rt::Ref<tiles::TileAnimation> water = area->getWaterAnim()) addChild(rt::make<WaterFloorRenderer>(area, water));
  // At this point the children are the outside world, the exterior if there is one, the back floor
  // and perhaps the water. Index 2 therefore puts `back` between the exterior and the back floor,
  // or just above the back floor when there is no exterior.
  if (parallax_back != back) {
    if (attrIs(vehicleXml, "backAboveTiles", "true"))
      addChild(back);
    else
      addChildAt(back, std::min<int32_t>(2, get_numChildren()));
  }

  structures = rt::make<Sprite>();
  addChild(structures);
  addChild(keyed(floorRenderer(area, 0, tileAnim, scale), 0));
  // The ore floor looks for an animation named "ore" unless the definition names another;
  // floorRenderer falls back to a still floor when no such animation exists.
  const rt::String oreAnim = def && def->exists(rt::String("ore_anim")) ? def->get(rt::String("ore_anim"))
                                                                         : rt::String("ore");
  addChild(keyed(floorRenderer(area, 1, oreAnim, scale), 1));

  tiles = rt::make<Sprite>();
  addChild(tiles);
  addChild(rt::make<ObjectLayerRenderer>(rt::Ref<AreaRenderer>(this), area->objects));
  over_objects = rt::make<Sprite>();
  addChild(over_objects);
  addChild(rt::make<ProjectilesRenderer>(area));

  if (rt::Ref<tiles::TileAnimation> block = area->getWaterBlockAnim())
    addChild(rt::make<WaterBlockRenderer>(area, block));
  if (!attrIs(def, "lightTiles", "false")) addChild(rt::make<LightFloorRenderer>(area));
  if (rt::Ref<tiles::TileAnimation> hidden = area->getInvisibleBlockAnim())
    addChild(rt::make<InvisibleFloorRenderer>(area, hidden));

  // Station areas show the vehicles of the planet below, when that area is live.
  const std::string_view id = area->id.view();
  constexpr std::string_view station = ".station";
  if (id.size() >= station.size() && id.substr(id.size() - station.size()) == station) {
    rt::Ref<Player> player = localPlayer();
    if (player && player->areas && player->areas->map) {
      // The planet's id is the station's id without the suffix: "moon.station" looks up "moon".
      const rt::String planetId(std::string(id.substr(0, id.size() - station.size())));
      const rt::Ref<world::Area>* planet = player->areas->map->find(planetId);
      if (planet && *planet && (*planet)->objects) {
        // Stays null for other areas, which is why enterFrame tests it. The sprites hang on
        // `parallax_back`, outside the area's own indexes, so enterFrame loops them separately.
        loopSprites = rt::make<rt::Array<rt::Ref<DisplayObject>>>();
        for (const auto& o : (*planet)->objects->objectList->items())
          if (auto* v = dynamic_cast<world::vehicle::Vehicle*>(o.get()))
            if (rt::Ref<DisplayObject> st = rt::as<DisplayObject>(v->getStation())) {
              parallax_back->addChild(st);
              loopSprites->push(st);
            }
      }
    }
  }
}

AreaRenderer::~AreaRenderer() = default;

// An animated floor needs ALLOW_FLASH, a name other than "single" and an existing animation of
// that name. In any other case the result is a plain floor, so an unknown name is not an error.
rt::Ref<tiles::render::FloorRenderer> AreaRenderer::floorRenderer(const rt::Ref<world::Area>& area, int32_t layer,
                                                                 const rt::String& anim, double scale) {
  if (Main::ALLOW_FLASH && !anim.isNull() && anim != rt::String("single"))
    if (rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(anim))
      return rt::make<AnimatedFloorRenderer>(area, layer, a, nullptr, scale);
  return rt::make<tiles::render::FloorRenderer>(area, layer, nullptr, true, scale);
}

// --- lifecycle ------------------------------------------------------------------

void AreaRenderer::init(const rt::Ref<rt::Event>&) {
  // The keyframe tracks (camera smoothing, shakes) run on the frame hub.
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  // The removal just before keeps a single hub entry when init runs again without a destroy in
  // between; two entries would step the tracks twice per frame.
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  if (!area) return;
  // The listener functions are made once and kept, because destroy has to hand the very same
  // objects to removeEventListener.
  if (!addStructureListener_) {
    addStructureListener_ = rt::self(this, &AreaRenderer::add_structure);
    remStructureListener_ = rt::self(this, &AreaRenderer::rem_structure);
    frameListener_ = rt::self(this, &AreaRenderer::enterFrame);
    hiddenListener_ = rt::self(this, &AreaRenderer::updateHidden);
  }
  area->addEventListener(rt::Atom("add_structure"), addStructureListener_);
  area->addEventListener(rt::Atom("rem_structure"), remStructureListener_);
  // Loading comes after the listeners are added, so structures the area announces while it loads
  // reach add_structure.
  area->load(rt::Ref<AreaRenderer>(this));
  // Places the structures that were in the area before the listeners were there to hear of them.
  updateStructures();
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, frameListener_);
  // The view pass runs once right away, so the first picture already has the right sprites hidden
  // and does not wait for the next stage frame.
  enterFrame(nullptr);
  updateHidden(nullptr);
  // The player is remembered so that destroy takes the listener off the same one, even if the
  // running game has another player by then.
  _player = localPlayer();
  if (_player && _player->viewHiddenEq)
    _player->viewHiddenEq->addEventListener(rt::Atom("updated"), hiddenListener_);
}

// Leaving the hub comes before the early return because init joins it even without an area. The
// listener test covers a destroy with no earlier init, where there is nothing to take off and no
// load to pair with unload.
void AreaRenderer::destroy(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  if (!area || !addStructureListener_) return;
  area->removeEventListener(rt::Atom("add_structure"), addStructureListener_);
  area->removeEventListener(rt::Atom("rem_structure"), remStructureListener_);
  area->unload();
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, frameListener_);
  if (_player && _player->viewHiddenEq)
    _player->viewHiddenEq->removeEventListener(rt::Atom("updated"), hiddenListener_);
}

void AreaRenderer::updateHidden(const rt::Ref<rt::Event>&) {
  if (!area) return;
  auto run = rt::make<world::RunAction>(rt::String("updateHidden"), rt::Ref<AreaRenderer>(this),
                                        rt::Ref<rt::Object>(localPlayer()), 81, area);
  run->run(rt::Dynamic(), nullptr);
}

// --- structures -----------------------------------------------------------------

void AreaRenderer::placeStructure(const rt::Ref<rt::Object>& o) {
  // The layer is chosen by precedence: "onTop" wins over "tileLayer", and both win over isBack(),
  // which picks between `back` and `structures`.
  rt::Ref<structure::Structure> s = rt::as<structure::Structure>(o);
  if (!s) return;
  rt::Ref<orvexfl::IXml> xml = s->info ? s->info->xml : nullptr;
  rt::Ref<Sprite> layer = s->isBack() ? back : structures;
  // Asked for every structure an area shows: the names are made once.
  static const rt::String kOnTop("onTop"), kTileLayer("tileLayer"), kReloadRenderer("reloadRenderer"),
      kBehind("behind");
  if (attrIs(xml, kOnTop, "true"))
    layer = over_objects;
  else if (attrIs(xml, kTileLayer, "true"))
    layer = tiles;
  if (attrIs(xml, kReloadRenderer, "true") && s->renderer) {
    // The replaced sprite leaves its layer, so it is not shown twice.
    removeFromLayers(s->renderer);
    // Cleared after the old sprite has left its layer and before getRenderer() is called, so the
    // structure no longer offers the old sprite.
    s->renderer = nullptr;
  }
  rt::Ref<DisplayObject> r = s->getRenderer();
  if (!r) return;
  // Index 0 puts the sprite behind the others in the same layer; it does not move it to a lower
  // layer.
  if (attrIs(xml, kBehind, "true"))
    layer->addChildAt(r, 0);
  else
    layer->addChild(r);
}

void AreaRenderer::add_structure(const rt::Ref<orvexfl::events::ObjectEvent>& e) {
  if (e) placeStructure(e->data.as<rt::Object>());
}

void AreaRenderer::removeFromLayers(const rt::Ref<DisplayObject>& r) {
  platform::display::DisplayObjectContainer* p = r ? r->parentRaw() : nullptr;
  // The sprite is detached only from one of this renderer's four structure layers; if something
  // else has taken it over, it stays there.
  if (p && (p == structures.get() || p == back.get() || p == over_objects.get() || p == tiles.get()))
    p->removeChild(r);
}

void AreaRenderer::rem_structure(const rt::Ref<orvexfl::events::ObjectEvent>& e) {
  if (!e) return;
  rt::Ref<structure::Structure> s = e->data.as<structure::Structure>();
  if (!s) return;
  removeFromLayers(s->getRenderer());
}

void AreaRenderer::updateStructures() {
  if (!area || !area->structures) return;
  // Just the `structures` layer is emptied; `back`, `tiles` and `over_objects` also hold structure
  // sprites and keep their children.
  orvexfl::OrvexFL::removeAllChildren(structures);
  // A copy: a sprite built here may announce itself to the area.
  auto list = area->structures->objectList->items();
  for (const auto& s : list) placeStructure(s);
}

// --- per-frame view pass --------------------------------------------------------

void AreaRenderer::enterFrame(const rt::Ref<rt::Event>&) {
  // `parallax_back` is not made a child of this sprite here, so it has to copy the camera position
  // itself. This happens before the early return and so also works without an area.
  parallax_back->set_x(get_x());
  parallax_back->set_y(get_y());
  if (!stageRaw() || !area) return;
  // Three tiles of 16 units on each side, so a sprite is already visible shortly before it scrolls
  // into view.
  constexpr double pad = 3 * 16;
  if (!point) point = rt::make<platform::geom::Point>();
  // The stage's corners in the renderer's coordinates, converted in place
  // (the scratch point is reused; nothing is allocated per frame).
  const platform::display::Affine inv = __getWorldTransform().inverse();
  point->x = 0;
  point->y = 0;
  const double left = inv.mapX(point->x, point->y) - pad, top = inv.mapY(point->x, point->y) - pad;
  point->x = stageRaw()->get_stageWidth();
  point->y = stageRaw()->get_stageHeight();
  const double right = inv.mapX(point->x, point->y) + pad, bottom = inv.mapY(point->x, point->y) + pad;
  // With the renderer at x = -160, an unscaled view and a stage 800 wide, left is 160 - 48 = 112
  // and right is 960 + 48 = 1008, a width of 896. The rectangle is a static shared with
  // world::Object, so its values are meant for this pass and must not be kept.
  if (!world::Object::rectangle) world::Object::rectangle = rt::make<platform::geom::Rectangle>();
  platform::geom::Rectangle& rect = *world::Object::rectangle;
  rect.x = left;
  rect.y = top;
  rect.width = right - left;
  rect.height = bottom - top;

  if (loopSprites)
    for (const auto& s : loopSprites->items()) updateLoop(s, area);

  // The area's indexes hold only their own kind (structures, world objects,
  // lights: every way in is typed), so their entries are cast statically.
  if (area->structures) {
    // Everything is hidden first and the hits are shown again in the same call, so nothing has to
    // remember what was visible last frame. Objects and lights below follow the same pattern, and
    // all three queries use the one rectangle.
    for (const auto& o : area->structures->objectList->items())
      if (DisplayObject* r = static_cast<structure::Structure*>(o.get())->renderer.get()) r->set_visible(false);
    area->structures->getObjects(rect, [](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
      auto* s = static_cast<structure::Structure*>(o.get());
      if (s->renderer) s->renderer->set_visible(true);
      // The loop shift runs just for structures the query returned, so a structure far from the
      // view costs no more than the hiding step.
      s->updateRendererLoop();
      return false;
    });
  }
  if (area->objects) {
    for (const auto& o : area->objects->objectList->items())
      if (DisplayObject* r = static_cast<world::BaseObject*>(o.get())->renderer.get()) r->set_visible(false);
    area->objects->getObjects(rect, [](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
      auto* b = static_cast<world::BaseObject*>(o.get());
      if (b->renderer) b->renderer->set_visible(true);
      b->updateRendererLoop();
      return false;
    });
  }
  if (area->lights) {
    for (const auto& o : area->lights->objectList->items())
      if (DisplayObject* r = static_cast<world::Light*>(o.get())->renderer.get()) r->set_visible(false);
    area->lights->getObjects(rect, [](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
      auto* l = static_cast<world::Light*>(o.get());
      if (l->renderer) {
        l->renderer->set_visible(true);
        // A light's sprite is shifted here directly, with the light's own area, where structures
        // and objects do it through updateRendererLoop.
        updateLoop(l->renderer, l->get_area());
      }
      return false;
    });
  }
}

// --- camera and looping ---------------------------------------------------------

void AreaRenderer::updateSkyLayers() {
  rt::Ref<Parallax> sky = Parallax::instance;
  if (!sky || !sky->layers) return;
  auto layers = sky->layers->items();  // a copy: a layer may change the list
  for (const auto& layer : layers)
    if (layer) layer->update();
}

// The inverse of the horizontal scale of the application's first child: a scale of 2 gives 0.5. A
// missing container or child, or a scale that is 0, NaN or infinite, gives 1, so callers can
// multiply by the result without a test.
double AreaRenderer::gameScale() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app || !app->container || app->container->get_numChildren() == 0) return 1.0;
  const double s = app->container->getChildAt(0)->get_scaleX();
  return s != 0 && std::isfinite(s) ? 1.0 / s : 1.0;
}

// Moves this sprite so that the point (x, y) lands at 128 across the view, and at 72 down with
// `center` or 24 above 144 without it. At game scale 1 the point (500, 300) gives x = -372 and y =
// -228 centred, or y = -180 otherwise. onComplete is used only on the paths that end with a
// running track.
void AreaRenderer::centerOn(double x, double y, bool center, bool instant, const rt::Ref<rt::Function>& onComplete) {
  static const rt::String shakeKey = lerps::Tracks::keyOf(lerps::ShakeKeyframe::__staticClass());
  static const rt::String posKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  static const rt::String yKey = lerps::Tracks::keyOf(lerps::YKeyframe::__staticClass());
  // A shake or a "FakePositionKeyframe" track controls the position while it runs, and writing x
  // or y here would fight with it.
  if (runs(*this, shakeKey) || runsNamed(*this, "FakePositionKeyframe")) return;
  if (area && attrIs(definitionOf(area), "camera", "fixed")) return;
  const double k = gameScale();
  const double tx = std::floor(128 * k - x + 0.5);
  const double ty = center ? std::floor(72 * k - y + 0.5) : std::floor(144 * k - y - 1.5 * 16 + 0.5);
  // A running pan is redirected, not cut off: its end point moves to the new target and the track
  // carries on. This comes before the `instant` test, so an instant request also just redirects
  // the pan. The callback is replaced even by null.
  if (rt::Ref<lerps::LerpTrack> t = runningTrack(*this, posKey)) {
    if (auto* to = dynamic_cast<lerps::PositionKeyframe*>(t->to.get())) {
      if (to->x != tx || to->y != ty) {
        to->x = tx;
        to->y = ty;
      }
    }
    t->onComplete = onComplete;
    return;
  }
  // The horizontal position follows at once; easing applies to the vertical one alone.
  set_x(tx);
  if (instant) {
    // The vertical track goes first; left running, its next step would pull y away from the value
    // set below.
    if (tracks && tracks->tracks) tracks->tracks->remove(yKey);
    set_y(ty);
    // The sky layers are brought up to date at once, so they do not lag behind the camera after a
    // jump.
    updateSkyLayers();
    return;
  }
  if (rt::Ref<lerps::LerpTrack> t = runningTrack(*this, yKey)) {
    if (auto* to = dynamic_cast<lerps::YKeyframe*>(t->to.get())) {
      // While the target stays the same, both the ease and its earlier callback are left alone, so
      // repeated calls for a point at rest do not disturb it.
      if (to->y != ty) {
        to->y = ty;
        t->onComplete = onComplete;
      }
    }
    return;
  }
  // Vertical moves under two tiles (32 units) snap and larger ones ease: from -228, a target of
  // -250 is set directly, while -270 starts a track of 40 frames.
  if (std::fabs(ty - get_y()) < 2 * 16) {
    set_y(ty);
    return;
  }
  lerp(rt::make<lerps::YKeyframe>(ty), 40, onComplete);
}

// Moves a sprite by one whole loop width when it lies wholly beyond one side of the view, so an
// area that wraps around shows it near the seam. One call shifts it at most once, so a sprite
// several widths away needs several calls.
void AreaRenderer::updateLoop(const rt::Ref<DisplayObject>& sprite, const rt::Ref<world::Area>& area) {
  if (!sprite || !area || !area->renderer || !area->structures) return;
  const int32_t loop = area->structures->loop;
  if (loop < 1) return;
  // The loop is counted in tiles of 16 units: 100 tiles make a width of 1600. A loop below 1 means
  // the area does not wrap, and the sprite stays put.
  const double W = loop * 16.0;
  // The bounds are measured once in the sprite's own coordinates, widened by 128 on each side and
  // kept on the sprite, so later calls only add its x. The margin delays the shift until the
  // sprite is well out of view.
  if (!sprite->__loopBoundsSet) {
    rt::Ref<platform::geom::Rectangle> b = sprite->getBounds(sprite);
    sprite->__loopLeft = b->x - 128;
    sprite->__loopRight = b->x + b->width + 128;
    sprite->__loopBoundsSet = true;
  }
  const double left = sprite->get_x() + sprite->__loopLeft;
  const double right = sprite->get_x() + sprite->__loopRight;
  const double camera = area->renderer->get_x();
  // The negated camera x is the left edge of the view in area units. With the camera at -1700, a
  // sprite at 10 whose kept right bound is 150 ends at 160, left of 1700, so it moves on by 1600
  // to 1610.
  if (-camera > right) {
    sprite->set_x(sprite->get_x() + W);
    return;
  }
  // The width of the view, 256 units per whole step of the game scale. With the camera at 0 and a
  // scale of 1 the view ends at 256, so a sprite at 1500 with a left bound of -128 starts at 1372
  // and moves back to -100.
  const double t = std::floor(gameScale() + 0.5) * 256;
  if (left > t - camera) sprite->set_x(sprite->get_x() - W);
}

// --- cracks ---------------------------------------------------------------------

rt::Ref<BreakBrick> AreaRenderer::getBrickBreak(int32_t x, int32_t y) {
  const int32_t key = tileKey(x, y);
  const rt::Ref<BreakBrick>* found = break_map->find(key);
  rt::Ref<BreakBrick> b = found ? *found : nullptr;
  // A crack without a parent has left the display, so it counts as gone and a new one takes its
  // place in the map.
  if (!b || !b->parentRaw()) {
    b = rt::make<BreakBrick>(x, y, rt::Ref<AreaRenderer>(this));
    addChild(b);
    break_map->set(key, b);
  }
  return b;
}

void AreaRenderer::fullBrickBreak(int32_t x, int32_t y) {
  rt::Ref<BreakBrick> b = getBrickBreak(x, y);
  // The last running sum divided by the crack's deltaFrame is the frame at the animation's end: a
  // length of 4 with a deltaFrame of 0.5 gives 8. An animation without lengths gives 0, and a
  // crack without an animation uses 1.
  double f = 1;
  if (b->anim) {
    const auto& cdf = b->anim->cdf;
    f = !cdf || cdf->length() == 0 ? 0.0 : cdf->get(cdf->length() - 1) / b->deltaFrame;
  }
  b->setFrame(f);
}

void AreaRenderer::endBrickBreak(int32_t x, int32_t y, bool unpaused) {
  const int32_t key = tileKey(x, y);
  const rt::Ref<BreakBrick>* found = break_map->find(key);
  // A tile with no crack entry gets no closing animation, so a second call for the same tile does
  // nothing.
  if (!found) return;
  rt::Ref<BreakBrick> b = *found;
  // The map entry goes before the sprite, so if taking the sprite off leads back to removeBreak,
  // no entry is found there.
  break_map->remove(key);
  if (!b) return;
  if (b->parentRaw() == this) removeChild(b);
  rt::Ref<orvexfl::IXml> def = definitionOf(area);
  // One name serves as both the tile and its animation, and a definition's "tile_break" attribute
  // can replace it.
  const rt::String name =
      def && def->exists(rt::String("tile_break")) ? def->get(rt::String("tile_break")) : rt::String("tile_break");
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(name);
  if (!tile) return;
  // The animation plays once and takes itself off the display at its end, so nothing has to keep
  // track of it; it is not entered in `break_map`.
  rt::Ref<tiles::render::PlayAnimation> anim =
      unpaused ? rt::Ref<tiles::render::PlayAnimation>(rt::make<tiles::render::StaticPlayAnimation>(
                     tile, name, 10, false, tiles::render::PlayAnimation::removeOnCompleteFunction()))
               : rt::make<tiles::render::PlayAnimation>(tile, name, 10, false,
                                                        tiles::render::PlayAnimation::removeOnCompleteFunction());
  double w = 0, h = 0;
  if (tile->base && tile->base->sheet) {
    w = tile->base->sheet->tileWidth;
    h = tile->base->sheet->tileHeight;
  }
  // Centres the sheet cell on the tile: a 24 by 24 cell is offset by -4, so tile (2, 3) puts it at
  // (28, 44). Without a sheet the size counts as 0 and the offset is 8, the middle of the tile.
  anim->set_x(x * 16 + (16 - w) * 0.5);
  anim->set_y(y * 16 + (16 - h) * 0.5);
  // The fade and the move are different keyframe kinds and run side by side over 90 frames, so the
  // sprite rises 10 units while it fades out. The move starts from the x and y set just above, so
  // those have to come first.
  anim->lerp(rt::make<lerps::AlphaKeyframe>(0), 90);
  anim->lerp(rt::make<lerps::PositionKeyframe>(anim->get_x(), anim->get_y() - 10), 90);
  addChild(anim);
}

void AreaRenderer::removeBreak(const rt::Ref<BreakBrick>& crack) {
  if (!crack) return;
  const int32_t key = tileKey(crack->tile_x, crack->tile_y);
  const rt::Ref<BreakBrick>* found = break_map->find(key);
  // The entry is removed only if it still holds this very crack; if a newer crack has taken the
  // tile, that one stays registered while the old sprite is taken off.
  if (found && found->get() == crack.get()) break_map->remove(key);
  if (crack->parentRaw() == this) removeChild(crack);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AreaRenderer, "com.tamsinvoll.mining.renderer.AreaRenderer", lerps::LerpSpriteFL)
void mining::renderer::AreaRenderer::__reflect(rt::ClassBuilder<mining::renderer::AreaRenderer>& b) {
  using R = mining::renderer::AreaRenderer;
  b.ctor<rt::Ref<world::Area>>()
      .field("area", &R::area)
      .field("structures", &R::structures)
      .field("over_objects", &R::over_objects)
      .field("back", &R::back)
      .field("tiles", &R::tiles)
      .field("light", &R::light)
      .field("weather", &R::weather)
      .field("loopSprites", &R::loopSprites)
      .field("parallax_back", &R::parallax_back)
      .field("_player", &R::_player)
      .field("break_map", &R::break_map)
      .staticField("point", &R::point)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("enterFrame", &R::enterFrame)
      .method("add_structure", &R::add_structure)
      .method("rem_structure", &R::rem_structure)
      .method("updateStructures", &R::updateStructures)
      .method("updateHidden", &R::updateHidden)
      .staticMethod("floorRenderer", &R::floorRenderer)
      .method("centerOn", &R::centerOn, rt::opt(true), rt::opt(false), rt::opt(nullptr))
      .staticMethod("updateLoop", &R::updateLoop)
      .staticMethod("gameScale", &R::gameScale)
      .staticMethod("tileKey", &R::tileKey)
      .method("getBrickBreak", &R::getBrickBreak)
      .method("fullBrickBreak", &R::fullBrickBreak)
      .method("endBrickBreak", &R::endBrickBreak, rt::opt(false))
      .method("removeBreak", &R::removeBreak);
}
