#include "mining/item/Action.hpp"

#include "mining/structure/Structure.hpp"
#include "runtime/Trace.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/PlacementInternal.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/item/Use.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<Use>>> Action::uses;
rt::Ref<orvexfl::ui::Popup> Action::warning;
rt::Ref<rt::DynArray> Action::warnings;

Action::Action(rt::String id_, rt::String name_, rt::Ref<orvexfl::IXml> xml_)
    : id(std::move(id_)), name(name_.isNull() ? id : std::move(name_)), xml(std::move(xml_)) {}

bool Action::conditionMet(const rt::Ref<rt::DynStringMap>& vars) {
  if (!xml || !xml->exists(rt::String("enabled"))) return true;
  return orvexfl::events::EventHandler::eval(vars, xml->get(rt::String("enabled"))).toBool();
}

rt::Ref<rt::Object> Action::getDescription() {
  static const rt::String kSection("item.descriptions");
  if (id.isNull() || !orvex::common::Lang::hasText(kSection, id)) return nullptr;
  return orvex::common::Lang::getText(kSection, id);
}

bool Action::use(const rt::Ref<Use>& u) {
  if (uses && u) uses->push(u);
  // Blocks are built on the free cell ahead of the player until the build
  // and object placement with their reach and support checks exist; an item
  // that is no tile is refused there.
  if (u && u->action && (u->action->id == rt::String("build") || u->action->id == rt::String("place")))
    return u->place();
  return false;
}

int32_t Action::parseFlags(const rt::Ref<orvexfl::IXml>& xml, bool grassDefault) {
  static const rt::String kUnderground("underground"), kOnWater("onWater"), kUnderwater("underwater"),
      kOnGrass("onGrass"), kOnAir("on_air"), kAllowInterior("allowInterior"), kTrue("true"), kFalse("false"),
      kOnly("only");
  auto is = [&](const rt::String& name, const rt::String& value) { return xml && xml->get(name) == value; };
  int32_t flags = 0;
  if (is(kUnderground, kTrue)) flags |= UNDERGROUND;
  if (is(kOnWater, kTrue)) flags |= ON_WATER;
  if (is(kUnderwater, kTrue)) flags |= UNDERWATER;
  if (grassDefault ? !is(kOnGrass, kFalse) : is(kOnGrass, kTrue)) flags |= ON_GRASS;
  if (is(kOnAir, kTrue)) flags |= ON_AIR;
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
  auto objectVisit = [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
    return onObject ? onObject(o) : false;
  };
  auto tileVisit = [&](int32_t tx, int32_t ty) { return onTile ? onTile(tx, ty) : false; };
  if (onTile) area->objects->getObjects(rect, objectVisit, tileVisit, overlap);
  else area->objects->getObjects(rect, objectVisit, nullptr, overlap);
  if (!orbitDefinition(*area)) return;
  rt::Ref<world::Area> other = pairedArea(*area);
  if (!other || other == area || !other->objects) return;
  // The query works on its own copy: the caller's rectangle stays as it was.
  if (onTile) other->objects->getObjects(rect, objectVisit, tileVisit, overlap);
  else other->objects->getObjects(rect, objectVisit, nullptr, overlap);
}

void Action::_getObjectsOrbitDyn(const rt::Ref<world::Area>& area, const rt::Ref<platform::geom::Rectangle>& rect,
                                 const rt::Dynamic& onObject, const rt::Dynamic& onTile, double overlap) {
  if (!rect) rt::throwNullReference();
  ObjectVisit objects;
  TileVisit cells;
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
  if (warnings) warnings->push(text);
  // Warnings neither queue nor stack: one still on the screen drops the next.
  if (warning && warning->stageRaw()) return;
  orvexfl::adv::sound::Sound::play(kWarningSound);
  if (!rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) return;
  rt::Ref<orvex::common::mutables::Mutable> t = text.as<orvex::common::mutables::Mutable>();
  if (!t) t = rt::make<orvex::common::mutables::Static>(text);
  warning = rt::make<orvexfl::ui::Popup>(128, 52, 0, t, 0xFF2222, static_cast<int32_t>(0xFF000000u), 20, 60, 20,
                                         nullptr, true, true);
}

void Action::showPlaceWarning(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& tile,
                              const rt::String& anim, int32_t x, int32_t y, const rt::Dynamic& text) {
  showWarning(text);
  rt::Ref<world::Area> area = player ? rt::as<world::Area>(player->currentArea()) : nullptr;
  if (!area || !area->renderer || !tile) return;
  auto flash = rt::make<tiles::render::StaticPlayAnimation>(tile, anim, 10.0, true, nullptr);
  flash->setColorTransform(*placement_detail::refusedTint());
  const int32_t h = placement_detail::sheetHeight(tile);
  flash->set_x(x);
  flash->set_y(y + placement_detail::kTile - h);
  flash->set_alpha(0);
  rt::WeakRef<lerps::LerpSpriteBase> sprite(flash.get());
  flash->lerp(rt::make<lerps::AlphaKeyframe>(0.5), 10, rt::fn([sprite]() { Action::hold(sprite.lock()); }));
  area->renderer->addChild(flash);
}

rt::String Action::getStructAnim(const rt::Ref<structure::StructureInfo>& info) {
  static const rt::String kIdle("idle");
  if (!info) return kIdle;
  const rt::String named = info->attr("blueprint");
  if (!named.isNull() && !named.empty()) return named;
  return kIdle;
}

void Action::hold(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  if (!sprite) return;
  sprite->set_alpha(0.5);
  // The callbacks hold the sprite weakly: a sprite that never finishes (its
  // renderer went away) is not kept alive by its own track.
  rt::WeakRef<lerps::LerpSpriteBase> weak(sprite.get());
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(0.5), 30, rt::fn([weak]() { Action::fade(weak.lock()); }));
}

void Action::fade(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  if (!sprite) return;
  rt::WeakRef<lerps::LerpSpriteBase> weak(sprite.get());
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(0), 10, rt::fn([weak]() {
    if (rt::Ref<lerps::LerpSpriteBase> s = weak.lock()) orvexfl::OrvexFL::remove(s);
  }));
}

rt::Ref<rt::Object> Action::placeStructure(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& buildInfo,
                                           const rt::Ref<structure::StructureInfo>& structureInfo,
                                           const rt::Ref<orvexfl::IXml>& element,
                                           const rt::Ref<rt::DynStringMap>& vars,
                                           const rt::Ref<rt::Function>& onPlaced,
                                           const rt::Ref<rt::Function>& onCancelled,
                                           const rt::Ref<rt::Function>& onFinished, int32_t frames) {
  // A placement that cannot start says why, then ends as a cancelled one.
  auto refuse = [&](const char* why) -> rt::Ref<rt::Object> {
    RT_TRACE(rt::Dynamic(rt::String(std::string("Cannot place ") +
                                    (structureInfo ? structureInfo->id.std() : std::string("nothing")) + ": " + why)));
    if (onCancelled) rt::callFunction(rt::Dynamic(onCancelled), {});
    if (onFinished) rt::callFunction(rt::Dynamic(onFinished), {});
    return nullptr;
  };
  if (!player) return refuse("no player");
  if (!structureInfo) return refuse("no structure definition");
  if (!_Action::AbstractBuild::checkAreaConstraints(player, element)) return refuse("the area does not allow it");
  rt::Ref<world::Area> area = rt::as<world::Area>(player->currentArea());
  if (!area || !area->renderer) return refuse("the area is not shown");
  // Placing builds the structure where the cursor was accepted (a crop is
  // placed as its structure for now) and hands it to on-placed.
  rt::Ref<structure::StructureInfo> building = structureInfo;
  rt::Ref<orvexfl::IXml> view = element;
  rt::Ref<rt::DynStringMap> scriptVars = vars;
  rt::Ref<rt::Function> placed = onPlaced;
  auto doBuild = rt::nativeFunction([building, view, scriptVars, placed](rt::Args a) {
    auto builder = rt::arg(a, 0).as<mining::Player>();
    rt::Ref<rt::Object> where = builder ? builder->currentArea() : nullptr;
    rt::Ref<structure::Structure> built =
        building->build(builder, where, rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt(), view, scriptVars);
    if (placed) rt::callFunction(rt::Dynamic(placed), {rt::Dynamic(built)});
    return rt::Dynamic();
  });
  auto rule = rt::make<SimpleBuild>(player, doBuild, rt::as<ItemInfo>(buildInfo), structureInfo, parseFlags(element, false), element,
                                    rt::Dynamic());
  const structure::StructureInfo& info = *structureInfo;
  const int32_t w = placement_detail::pixelWidth(info), h = placement_detail::pixelHeight(info);
  // The cursor starts on the tile the player stands on, the structure
  // centred over it.
  const int32_t sx = static_cast<int32_t>(std::floor((player->getCenterX() - w * 0.5) / 16.0 + 0.5)) * 16;
  const int32_t sy = player->yTile;
  rt::Ref<_Action::AbstractBuild> held = rule;
  auto canPlace = rt::nativeFunction([held](rt::Args a) {
    return rt::Dynamic(held->canPlace(true, rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toBool()));
  });
  auto onPlace = rt::nativeFunction([held](rt::Args a) {
    held->onPlace(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt());
    return rt::Dynamic();
  });
  rt::Ref<rt::Function> cancelled = onCancelled;
  auto onCancel = rt::nativeFunction([cancelled](rt::Args) {
    if (cancelled) rt::callFunction(rt::Dynamic(cancelled), {});
    return rt::Dynamic();
  });
  rt::Ref<rt::Function> finished = onFinished;
  auto onClose = rt::nativeFunction([finished](rt::Args) {
    if (finished) rt::callFunction(rt::Dynamic(finished), {});
    return rt::Dynamic();
  });
  rt::Ref<rt::Object> sheet = placement_detail::sheetOf(info);
  return rt::make<BlueprintPos>(area->renderer, sheet, getStructAnim(structureInfo), true, sx, sy, w, h,
                                static_cast<double>(placement_detail::offsetX(info)), placement_detail::offsetY(info),
                                canPlace, onPlace, onCancel, onClose, true, 256, 144, frames);
}

}  // namespace mining::item

RT_REGISTER(mining::item::Action, "com.tamsinvoll.mining.item.Action", rt::Object)
void mining::item::Action::__reflect(rt::ClassBuilder<Action>& b) {
  b.ctor<rt::String, rt::String, rt::Ref<orvexfl::IXml>>()
      .field("id", &Action::id)
      .field("name", &Action::name)
      .field("xml", &Action::xml)
      .method("conditionMet", &Action::conditionMet)
      .method("getDescription", &Action::getDescription)
      .staticField("uses", &Action::uses)
      .staticMethod("use", &Action::use)
      .staticField("warning", &Action::warning)
      .staticField("warnings", &Action::warnings)
      .staticMethod("parseFlags", &Action::parseFlags, rt::opt(false))
      .staticMethod("getObjectsOrbit", &Action::_getObjectsOrbitDyn, rt::opt(rt::Dynamic()), rt::opt(0.0))
      .staticMethod("showWarning", &Action::showWarning)
      .staticMethod("showPlaceWarning", &Action::showPlaceWarning)
      .staticMethod("getStructAnim", &Action::getStructAnim)
      .staticMethod("hold", &Action::hold)
      .staticMethod("fade", &Action::fade)
      .staticMethod("placeStructure", &Action::placeStructure, rt::opt(0));
}
