// The placement services every placing action shares: the placement flags,
// whether an item may be used or placed where the player is, the tile tests,
// the object query that also sees an orbit's station, and the refusals
// (warnings, messages, red previews).
#include "mining/item/Action.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/item/ActionPlant.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/item/PlacementInternal.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::item {

// Decides where an item may be used or placed and shows the player why not. `playerArea` settles
// which area counts, and the checks in this file that start from a player go through it. Tile and
// object tests take an area directly, and `getObjectsOrbit` widens a query to the area paired with
// an orbit. Refusals go through `showWarning`, which shows one popup at a time, while
// `showPlaceWarning` adds a red preview that runs through `hold` and `fade` before it is removed.
// The lists `messages` and `warnings` are filled only when they have been set.
rt::Ref<rt::DynArray> Action::messages;

namespace {

const rt::String kWarningSection("warning");

// A text to show: an observable text as it is, anything else as a fixed one.
rt::Ref<orvex::common::mutables::Mutable> textOf(const rt::Dynamic& text) {
  rt::Ref<orvex::common::mutables::Mutable> t = text.as<orvex::common::mutables::Mutable>();
  // The cast gives null for anything that is not a `Mutable`, plain strings included, so callers
  // can pass either kind.
  if (!t) t = rt::make<orvex::common::mutables::Static>(text);
  return t;
}

void placementWarn(const char* key) {
  Action::showWarning(rt::Dynamic(orvex::common::Lang::getText(kWarningSection, rt::String(key))));
}

// `floor` is needed because a plain cast rounds toward zero: -9 gives -0.0625 and so tile -1,
// where the cast alone would give 0. 39 gives tile 2, and 40 gives tile 3.
int32_t placementTileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

}  // namespace

rt::Ref<world::Area> Action::playerArea(const rt::Ref<mining::Player>& player) {
  if (!player) return nullptr;
  // While riding, the vehicle's area counts, even when it has none to give. The result can be null
  // either way, so callers must check it.
  if (player->vehicle) return player->vehicle->getArea();
  return player->getArea();
}

bool Action::accessArea(const rt::Ref<mining::Player>& player, bool underwater, bool inVehicle) {
  // The one refusal without a warning. The others show their own text, so callers just return.
  if (!player) return false;
  // Tested first, so a rider who may not use the item sees the vehicle warning even when
  // underwater.
  if (!inVehicle && player->vehicle) {
    placementWarn("no_use_vehicle");
    return false;
  }
  rt::Ref<world::Area> area = playerArea(player);
  if (!area) {
    placementWarn("no_use");
    return false;
  }
  // The water test takes the player's own tile, also while riding.
  if (!underwater && area->isWater(placementTileOf(player->xPos), placementTileOf(player->yTile))) {
    placementWarn("no_use_underwater");
    return false;
  }
  return true;
}

bool Action::checkAreaPlace(const rt::Ref<mining::Player>& player) {
  static const rt::String kCanPlace("canPlace"), kFalse("false");
  rt::Ref<world::Area> area = playerArea(player);
  // An area without an id has no definition that could forbid placing, so it is allowed. So is one
  // whose definition is missing or lacks `canPlace`.
  if (!area || area->id.isNull() || area->id.empty()) return true;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(area->id);
  if (def && def->get(kCanPlace) == kFalse) {
    placementWarn("no_place");
    return false;
  }
  return true;
}

bool Action::canPlaceStructure(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                               const rt::Ref<orvexfl::IXml>& x, int32_t px, int32_t py, bool show, bool plant) {
  rt::Ref<world::Area> area = playerArea(player);
  // A renderer is required even when `show` is false.
  if (!area || !info || !area->renderer) return false;
  rt::Ref<_Action::AbstractBuild> rule;
  // Planting needs only the size of the structure. Building gets the whole definition along with
  // the flags read from the same element.
  if (plant) rule = rt::make<_Action::Plant>(player, nullptr, x, info->width, info->height, nullptr);
  else rule = rt::make<SimpleBuild>(player, nullptr, nullptr, info, parseFlags(x, false), x, rt::Dynamic());
  // Null means refused. A rule asked about (160, 96) that answers (160, 80) would shift the
  // structure, which counts as a refusal too.
  rt::Ref<orvex::display::IPoint2D> at = rule->canPlace(true, px, py, show);
  // A rule that would move the structure refuses this very position.
  return at && at->x == px && at->y == py;
}

// `x` and `y` are tile coordinates, and a missing area or object list counts as empty. Unlike
// `hasBlueprintInTile`, this looks at the given area only, not at a paired one.
bool Action::hasObjectInTile(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  if (!area || !area->objects) return false;
  bool met = false;
  area->objects->__objectsInTile(x, y, 1, 1, nullptr, [&](orvex::pack::Boundable& b, int32_t) {
    // Once something is found, further calls are skipped, so the result holds even if the walk
    // goes on after the stop.
    if (met || orvex::pack::AABBObjectList::inBounds(0, b) != orvex::pack::HitBehavior::INCLUDE)
      return orvex::pack::HitBehavior::SKIP;
    // A placed item object is an object of a placeable-item definition.
    auto* o = dynamic_cast<world::Object*>(&b);
    if (!o || !rt::as<world::ItemObjectInfo>(o->info)) return orvex::pack::HitBehavior::SKIP;
    met = true;
    return orvex::pack::HitBehavior::STOP;
  });
  return met;
}

bool Action::hasBlueprintInTile(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  if (!area) return false;
  static const rt::Ref<platform::geom::Rectangle> square = rt::make<platform::geom::Rectangle>();
  // The rectangle is shared by all calls and set anew in each one. Tile (3, 2) becomes the square
  // from (48, 32) to (64, 48).
  square->setTo(x * 16.0, y * 16.0, 16, 16);
  bool met = false;
  getObjectsOrbit(area, *square, [&](const rt::Ref<orvex::pack::Boundable>& b) {
    auto* o = dynamic_cast<world::BlueprintObject*>(b.get());
    // Only blueprints on layer 1 with at least 1 health count; other objects leave the tile free.
    if (!o || o->getLayer() != 1 || o->health < 1) return false;
    met = true;
    return true;
  });
  // `getObjectsOrbit` returns nothing, so the finding is carried out of the visitor in `met`.
  return met;
}

int32_t Action::parseFlags(const rt::Ref<orvexfl::IXml>& xml, bool grassDefault) {
  static const rt::String kUnderground("underground"), kOnWater("onWater"), kUnderwater("underwater"),
      kOnGrass("onGrass"), kOnAir("on_air"), kAllowInterior("allowInterior"), kTrue("true"), kFalse("false"),
      kOnly("only");
  // A null element matches nothing, so without one the only flag that can be set is `ON_GRASS`,
  // through `grassDefault`.
  auto is = [&](const rt::String& name, const rt::String& value) { return xml && xml->get(name) == value; };
  int32_t flags = 0;
  if (is(kUnderground, kTrue)) flags |= UNDERGROUND;
  if (is(kOnWater, kTrue)) flags |= ON_WATER;
  if (is(kUnderwater, kTrue)) flags |= UNDERWATER;
  // With `grassDefault` only an explicit "false" clears the flag; without it only an explicit
  // "true" sets it. A missing `onGrass` therefore follows the default.
  if (grassDefault ? !is(kOnGrass, kFalse) : is(kOnGrass, kTrue)) flags |= ON_GRASS;
  if (is(kOnAir, kTrue)) flags |= ON_AIR;
  // "only" sets this flag without `UNDERWATER`, so code that tests for water placing has to look
  // at both.
  if (is(kUnderwater, kOnly)) flags |= UNDERWATER_ONLY;
  if (is(kAllowInterior, kTrue)) flags |= ALLOW_INTERIOR;
  return flags;
}

namespace {

// Whether the area's definition element is named "orbit".
bool orbitDefinition(const world::Area& area) {
  static const rt::String kOrbit("orbit");
  if (area.id.isNull() || area.id.empty()) return false;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(area.id);
  return def && def->nodeName() == kOrbit;
}

// The live area paired with an orbit: its station, or from a station id
// the orbit itself; null when the game holds none.
rt::Ref<world::Area> pairedArea(const world::Area& area) {
  static const std::string kSuffix(".station");
  const std::string id = area.id.std();
  // Works both ways: "moon" gives "moon.station", and "moon.station" gives "moon". The size test
  // is strict, so cutting the suffix never leaves an empty id.
  const std::string other = id.size() > kSuffix.size() && id.compare(id.size() - kSuffix.size(), kSuffix.size(),
                                                                    kSuffix) == 0
                                ? id.substr(0, id.size() - kSuffix.size())
                                : id + kSuffix;
  rt::Ref<world::Areas> areas = world::Areas::local();
  const rt::String key(other);
  if (!areas || !areas->exists(key)) return nullptr;
  return areas->get(key);
}

}  // namespace

void Action::getObjectsOrbit(const rt::Ref<world::Area>& area, const platform::geom::Rectangle& rect,
                             const ObjectVisit& onObject, const TileVisit& onTile, double overlap) {
  if (!area || !area->objects) return;
  // Adapts the two-argument visitor of the object list to `ObjectVisit`, dropping the rectangle.
  // Without a visitor each object is answered with false.
  auto objectVisit = [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
    return onObject ? onObject(o) : false;
  };
  auto tileVisit = [&](int32_t tx, int32_t ty) { return onTile ? onTile(tx, ty) : false; };
  // The tile visitor is passed on only when the caller gave one; otherwise the list gets null.
  if (onTile) area->objects->getObjects(rect, objectVisit, tileVisit, overlap);
  else area->objects->getObjects(rect, objectVisit, nullptr, overlap);
  // The definition decides, not the id: an area whose element is not named "orbit" is never
  // paired, even if its id ends in the suffix.
  if (!orbitDefinition(*area)) return;
  rt::Ref<world::Area> other = pairedArea(*area);
  // Comparing with `area` keeps its objects from being visited twice.
  if (!other || other == area || !other->objects) return;
  // The query works on its own copy: the caller's rectangle stays as it was.
  if (onTile) other->objects->getObjects(rect, objectVisit, tileVisit, overlap);
  else other->objects->getObjects(rect, objectVisit, nullptr, overlap);
}

void Action::_getObjectsOrbitDyn(const rt::Ref<world::Area>& area, const rt::Ref<platform::geom::Rectangle>& rect,
                                 const rt::Dynamic& onObject, const rt::Dynamic& onTile, double overlap) {
  // Thrown before the area is looked at, so a null rectangle fails even when there is nothing to
  // search.
  if (!rect) rt::throwNullReference();
  ObjectVisit objects;
  TileVisit cells;
  // A null callback leaves the function empty, which is what `getObjectsOrbit` tests for. The
  // lambdas capture by reference and are meant for this one call.
  if (!onObject.isNull())
    objects = [&](const rt::Ref<orvex::pack::Boundable>& o) {
      return rt::callFunction(onObject, {rt::Dynamic(o), rt::Dynamic(rect)}).toBool();
    };
  if (!onTile.isNull())
    cells = [&](int32_t tx, int32_t ty) {
      return rt::callFunction(onTile, {rt::Dynamic(tx), rt::Dynamic(ty)}).toBool();
    };
  getObjectsOrbit(area, *rect, objects, cells, overlap);
}

void Action::showWarning(const rt::Dynamic& text) {
  static const rt::String kWarningSound("warning");
  // Recorded before the test below, so the list also holds warnings that never reached the screen.
  if (warnings) warnings->push(text);
  // Warnings neither queue nor stack: one still on the screen drops the
  // next, its sound too.
  if (warning && warning->stageRaw()) return;
  // Played before the application is checked, so it is asked for even when no popup can follow.
  orvexfl::adv::sound::Sound::play(kWarningSound);
  if (!rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) return;
  rt::Ref<orvex::common::mutables::Mutable> t = textOf(text);
  // A longer warning stays longer: a frame per character, at least 20.
  const int32_t shown = std::max<int32_t>(20, t->toString().length());
  // Kept in `warning` so that the next call can see whether it is still on the stage. A text of 12
  // characters gets the minimum of 20, one of 45 gets 45.
  warning = rt::make<orvexfl::ui::Popup>(128, 36, 0, t, 0xFF2222, static_cast<int32_t>(0xFF000000u), 20, shown, 20,
                                         nullptr, true, true);
}

void Action::showMessage(const rt::Dynamic& text) {
  if (!rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) {
    // What is listed depends on the application: the bare text without an `AdvApp`, the popup with
    // one.
    if (messages) messages->push(text);
    return;
  }
  auto popup = rt::make<orvexfl::ui::Popup>(128, 36, 0, textOf(text));
  if (messages) messages->push(rt::Dynamic(popup));
}

void Action::showPlaceWarning(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& tile,
                              const rt::String& anim, int32_t x, int32_t y, const rt::Dynamic& text) {
  showWarning(text);
  // The red preview flashes even when the warning itself was dropped.
  rt::Ref<world::Area> area = playerArea(player);
  if (!area || !area->renderer || !tile) return;
  auto flash = rt::make<tiles::render::StaticPlayAnimation>(tile, anim, 10.0, true, nullptr);
  // Keeps red in full and cuts the other two channels to 0.4. It is made once and shared by every
  // preview.
  static const rt::Ref<platform::geom::ColorTransform> kRed = rt::make<platform::geom::ColorTransform>(1.0, 0.4, 0.4);
  flash->setColorTransform(*kRed);
  int32_t h = placement_detail::sheetHeight(tile);
  // A sheet without a usable height counts as one tile high.
  if (h <= 0) h = placement_detail::kTile;
  flash->set_x(x);
  // Lines the preview up with the bottom of the tile at `y`: a sheet two tiles high starts one
  // tile above it, and one a single tile high starts at `y`.
  flash->set_y(y + placement_detail::kTile - h);
  flash->set_alpha(0);
  rt::WeakRef<lerps::LerpSpriteBase> sprite(flash.get());
  // The first of three tracks: 10 up to half alpha, 30 held by `hold`, and 10 down in `fade`, 50
  // in all.
  flash->lerp(rt::make<lerps::AlphaKeyframe>(0.5), 10, rt::fn([sprite]() { Action::hold(sprite.lock()); }));
  area->renderer->addChild(flash);
}

void Action::hold(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  // The sprite is null when it was released before its track ended, and the chain then stops here.
  if (!sprite) return;
  sprite->set_alpha(0.5);
  // The callbacks hold the sprite weakly: a sprite that never finishes (its
  // renderer went away) is not kept alive by its own track.
  rt::WeakRef<lerps::LerpSpriteBase> weak(sprite.get());
  // Start and end alpha are equal, so this track changes nothing visible and serves as the wait
  // before `fade`.
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(0.5), 30, rt::fn([weak]() { Action::fade(weak.lock()); }));
}

void Action::fade(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  if (!sprite) return;
  rt::WeakRef<lerps::LerpSpriteBase> weak(sprite.get());
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(0), 10, rt::fn([weak]() {
    // The sprite is locked again at the end of the track, as it may have gone during the fade;
    // then nothing is left to remove.
    if (rt::Ref<lerps::LerpSpriteBase> s = weak.lock()) orvexfl::OrvexFL::remove(s);
  }));
}

}  // namespace mining::item
