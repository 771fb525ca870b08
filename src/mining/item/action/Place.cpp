// Placing world objects from items: lamps, signs, furnaces and traps at the
// player's feet, and planted objects at a chosen position.
#include "mining/item/Action.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/Stats.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {

namespace {

using action_detail::tileOf;

// Turns an item into an object in the area `playerArea` gives, which is the vehicle's while
// riding. `doPlace` picks the definition, tests the ground at the player's tile and passes on to
// `placeTrap` or `placeObject`. A trap is added at once and answered with true, so the caller
// takes the item. `placeObject` answers false in every case, because its callback takes the item
// itself, possibly after a cost prompt. `addObject` is a separate way in: it takes a pixel
// position, does none of these ground tests and can run the events of an element.
const rt::String kPlaceTrue("true"), kPlaceFalse("false"), kOnAir("on_air"), kPlaceFloating("place_floating"),
    kUnderground("underground"), kNoPlace("no_place"), kTrap("trap"), kObject("object"), kPlaceTile("tile"),
    kPlaceCost("placeCost");

void warn(const char* key) { Action::showWarning(rt::Dynamic(action_detail::text("warning", key))); }

// The object type of a placeable-item definition (its "object" attribute).
rt::String objectType(const world::ItemObjectInfo& info) { return info.xml ? info.xml->get(kObject) : rt::String(); }

// The tile whose sheet cell gives a definition's size; null without one.
rt::Ref<tiles::Tile> sizeTile(const world::ObjectInfo& info) {
  // Both a null and an empty attribute mean no size tile, and `placeObject` then uses a footprint
  // of one cell.
  const rt::String id = info.xml ? info.xml->get(kPlaceTile) : rt::String();
  if (id.isNull() || id.empty()) return nullptr;
  return tiles::Tile::get(id);
}

// Puts a placeable-item definition's object at (x, y) and hands it to
// `placed` through the definition's placing (fuel values, sign texts).
void placeThrough(const rt::Ref<world::ItemObjectInfo>& info, int32_t x, int32_t y, int32_t value,
                  const rt::Ref<rt::Function>& placed) {
  info->place(x, y, value, placed);
}

// Takes one item of the use: through its holder, else from the inventory.
bool takeOne(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
             const rt::String& name, const rt::Dynamic& itemvalue) {
  if (auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get())) {
    // A holder whose item has gone (sold while a prompt was open) has
    // nothing left to give.
    if (!holder->getItem(rt::Dynamic(player))) return false;
    holder->remove(rt::Dynamic(player));
    return true;
  }
  // Only the player's own inventory is tried, and the answer of `addItems` decides whether the
  // object may be placed.
  return player->inventory && player->inventory->addItems(item, -1, value, name);
}

void fadeIn(const rt::Ref<world::Object>& obj) {
  rt::Ref<lerps::LerpSpriteBase> sprite = obj->renderer;
  if (!sprite) return;
  // Alpha goes to 0 first so that the track runs from invisible to full.
  sprite->set_alpha(0);
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(1), 15);
}

}  // namespace

rt::Ref<rt::DynArray> Action::requirementsOf(const rt::Ref<orvexfl::IXml>& element) {
  // Null means there was no element, while an element without usable children gives an empty list.
  // Callers have to expect both.
  if (!element) return nullptr;
  auto list = rt::make<rt::DynArray>();
  rt::Dynamic it = element->elements();
  while (Iteration::hasNext(it)) {
    rt::Ref<orvexfl::IXml> child = Iteration::next(it).as<orvexfl::IXml>();
    if (!child) continue;
    // Children that `fromXML` makes no requirement of are left out of the list.
    if (rt::Ref<npc::Requirement> r = npc::Requirement::fromXML(child)) list->push(rt::Dynamic(r));
  }
  return list;
}

void Action::announcePlaced(const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& x) {
  auto values = rt::make<rt::StringMap<rt::Dynamic>>();
  rt::Ref<rt::Object> shown = itemName(item, rt::String());
  // The item's id stands in when `itemName` gives nothing, so `item` must not be null here.
  values->set(rt::String("{item}"), rt::Dynamic(shown ? shown->toString() : item->id));
  showMessage(rt::Dynamic(
      rt::make<orvex::common::mutables::MutableTemplateStatic>(action_detail::text("common", "placed"), values)));
  const rt::String sound = resolve(item, x, rt::String("place"));
  if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
}

bool Action::doPlace(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                     const rt::String& name, const rt::Dynamic& window, const rt::Dynamic& itemvalue,
                     const rt::Ref<orvexfl::IXml>& x) {
  if (!player || !item) return false;
  // Parameter "a" counts only if a definition of that name exists; otherwise the item's own id is
  // looked up.
  const rt::String other = ItemInfo::getParameter(name, rt::String("a"));
  rt::Ref<world::ObjectInfo> info = !other.isNull() && world::ObjectInfo::exists(other)
                                        ? world::ObjectInfo::get(other)
                                        : world::ObjectInfo::get(item->id);
  if (!info) return false;
  rt::Ref<world::Area> area = playerArea(player);
  if (!area) return false;
  // Rounds to the nearest tile: an `xPos` of 23 gives tile 1, and 24 gives tile 2.
  const int32_t tx = tileOf(player->xPos), ty = tileOf(player->yTile);
  auto is = [&](const rt::String& attr, const rt::String& v) { return x && x->get(attr) == v; };
  // One of four things is enough: `on_air`, a front tile below, a back wall below, or water at the
  // player's tile unless `place_floating` is "false".
  const bool supported = is(kOnAir, kPlaceTrue) || area->getTileId(tx, ty + 1, 0) >= 0 ||
                         area->getTileId(tx, ty + 1, world::Area::BACK_LAYER) >= 0 ||
                         (area->isWater(tx, ty) && !is(kPlaceFloating, kPlaceFalse));
  rt::Ref<tiles::Tile> back = area->getTile(tx, ty, world::Area::BACK_LAYER);
  rt::Ref<world::ItemObjectInfo> placeable = rt::as<world::ItemObjectInfo>(info);
  // A definition that is not an `ItemObjectInfo` gets the same warning as bad ground. Past this
  // point `placeable` is not null.
  if (!supported || (back && back->id == kNoPlace) || area->isBlockVehicle(tx, ty) || area->isBlockPlayer(tx, ty) ||
      !placeable) {
    warn("no_place");
    return false;
  }
  if (objectType(*placeable) == kTrap) return placeTrap(player, item, placeable, x);
  return placeObject(player, item, value, name, window, placeable, itemvalue, x);
}

bool Action::placeObject(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                         const rt::String& name, const rt::Dynamic& window, const rt::Ref<world::ItemObjectInfo>& info,
                         const rt::Dynamic& itemvalue, const rt::Ref<orvexfl::IXml>& x) {
  if (!player || !item || !info) return false;
  rt::Ref<world::Area> area = playerArea(player);
  if (!area) return false;
  const int32_t tx = tileOf(player->xPos), ty = tileOf(player->yTile);
  // The footprint stands on the player's row, grows upward and is centred
  // on the player's column.
  int32_t half = 0, up = 0;
  if (rt::Ref<tiles::Tile> tile = sizeTile(*info)) {
    // A sheet cell of 48 by 32 pixels gives w = 3 and h = 2, so `half` is 1 and `up` is 1: three
    // columns and two rows. Because `half` is rounded up, a width of 32 also tests three columns.
    const double w = tile->getTileWidth(0, 0) / 16.0, h = tile->getTileHeight(0, 0) / 16.0;
    half = std::max(0, static_cast<int32_t>(std::ceil((w - 1) * 0.5)));
    up = std::max(0, static_cast<int32_t>(std::ceil(h - 1)));
  }
  // Read from the item's definition, not from `x`, which may be the action's own element.
  const bool underground = item->xml && item->xml->get(kUnderground) == kPlaceTrue;
  for (int32_t cy = ty - up; cy <= ty; ++cy) {
    for (int32_t cx = tx - half; cx <= tx + half; ++cx) {
      const bool front = area->getTileId(cx, cy, 0) >= 0;
      // Above ground both layers must be empty. With `underground` a back wall is allowed, but a
      // front tile is still refused by the last test in the loop.
      if (!underground && (front || area->getTileId(cx, cy, world::Area::BACK_LAYER) >= 0)) {
        warn("place_surface");
        return false;
      }
      if (hasObjectInTile(area, cx, cy)) {
        warn("place_overlap");
        return false;
      }
      if (front) {
        warn("place_no_room");
        return false;
      }
    }
  }
  // Copies for the callbacks, which can run after this method has returned, when a prompt or a
  // text entry is answered.
  rt::Ref<mining::Player> who = player;
  rt::Ref<ItemInfo> used = item;
  rt::Ref<orvexfl::IXml> element = x;
  rt::String custom = name;
  rt::Dynamic shownIn = window, holder = itemvalue;
  auto placed = rt::nativeFunction([who, used, element, custom, value, shownIn, holder](rt::Args a) {
    rt::Ref<world::Object> obj = rt::arg(a, 0).as<world::Object>();
    // Looked up again, as the player may have changed areas since the checks. Without an object or
    // an area the callback stops before the item is taken.
    rt::Ref<world::Area> into = playerArea(who);
    if (!obj || !into) return rt::Dynamic(false);
    // The item goes first: an item that has gone meanwhile (a sign's text
    // was asked for while it was sold) places nothing.
    if (!takeOne(who, used, value, custom, holder)) return rt::Dynamic(false);
    announcePlaced(used, element);
    into->addObject(obj);
    updatePlayer(who, shownIn);
    return rt::Dynamic(true);
  });
  // Snaps to the tile's corner: a player at `xPos` 83 is on tile 5, so the object goes to 80.
  const int32_t px = tx * 16, py = ty * 16;
  rt::Ref<world::ItemObjectInfo> def = info;
  // Wraps the placing so that it can either go to the cost prompt as a callback or run directly
  // below.
  auto place = rt::nativeFunction([def, px, py, value, placed](rt::Args) {
    placeThrough(def, px, py, value, placed);
    return rt::Dynamic();
  });
  if (x) {
    rt::Dynamic costs = x->elementPathsNamed(kPlaceCost);
    while (Iteration::hasNext(costs)) {
      rt::Ref<rt::DynArray> reqs = requirementsOf(Iteration::next(costs).as<orvexfl::IXml>());
      // Elements without requirements are passed over. The first one that has some opens the
      // prompt and ends the method, so later ones are not read.
      if (!reqs || reqs->length() == 0) continue;
      const rt::String label = itemLabel(item, value, name);
      auto prompt = mining::seam::WindowOpener::open(
          "buildPrompt", {rt::Dynamic(action_detail::text("structure", "place_cost")), action_detail::uiContainer(),
                          player, rt::Dynamic(label), rt::Dynamic(player->getInv(true)), rt::Dynamic(reqs), place,
                          nullptr, rt::Dynamic(action_detail::text("common", "yes"))});
      action_detail::showOnUI(prompt);
      return false;
    }
  }
  // No cost applies, so the placing starts now. The answer is still false, since `placed` takes
  // the item; true would make the dispatcher take a second one.
  rt::callFunction(rt::Dynamic(place), {});
  return false;
}

bool Action::placeTrap(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item,
                       const rt::Ref<world::ItemObjectInfo>& info, const rt::Ref<orvexfl::IXml>& x) {
  if (!player || !item || !info) return false;
  rt::Ref<world::Area> area = playerArea(player);
  if (!area) return false;
  const int32_t tx = tileOf(player->xPos), ty = tileOf(player->yTile);
  // Only the player's own tile is tested; the size of the trap's tile plays no part.
  if (area->hasObjectInTile(tx, ty, 5)) {
    warn("place_overlap");
    return false;
  }
  rt::Ref<world::Object> obj = info->create(rt::Dynamic(tx * 16), rt::Dynamic(ty * 16));
  // Checked before the message and sound, so a failed creation announces nothing and the item is
  // kept.
  if (!obj) return false;
  announcePlaced(item, x);
  // The player's "trap" stat, or 0 without stats. It is set before the trap joins the area, so the
  // trap never stands there without it.
  const int32_t strength = player->stats ? player->stats->getInt(rt::String("trap")) : 0;
  if (auto trap = rt::as<world::TrapObject>(obj)) trap->trapping = strength;
  area->addObject(obj);
  // True lets `place` update the player and the dispatcher take the item, neither of which is done
  // here.
  return true;
}

rt::Dynamic Action::addObject(const rt::Ref<Item>& item, const rt::Ref<orvexfl::IXml>& x, bool removeBushes,
                              const rt::Ref<world::ObjectInfo>& info, const rt::Ref<mining::Player>& player,
                              int32_t px, int32_t py) {
  // A null answer does not tell failure from success: it is also returned when the object was
  // added but there is no element to run.
  if (!info) return rt::Dynamic();
  rt::Ref<world::Area> area = playerArea(player);
  if (!area) return rt::Dynamic();
  // A bush or tree is centred on the tile by its tile's width.
  int32_t d = 0;
  if (auto bush = rt::as<world::BushInfo>(info))
    d = static_cast<int32_t>(std::floor((bush->getTileWidth() - 16) * 0.5 + 0.5));
  rt::Ref<world::Object> obj = info->create(rt::Dynamic(px + d), rt::Dynamic(py));
  if (!obj) return rt::Dynamic();
  // Bushes and trees start ungrown.
  if (auto plant = rt::as<world::Bush>(obj)) plant->setGrowth(0);
  if (removeBushes) {
    rt::Ref<platform::geom::Rectangle> bounds = obj->getBounds();
    // Widens the bounds by `d` on both sides: x 96 and width 48 with `d` = 16 become x 80 and
    // width 80.
    auto wide = rt::make<platform::geom::Rectangle>(bounds->x - d, bounds->y, bounds->width + 2.0 * d, bounds->height);
    // Runs before the new object is added, so the object cannot be cleared by its own removal.
    area->removeObjects(wide, 1);
  }
  area->addObject(obj);
  fadeIn(obj);
  if (!x) return rt::Dynamic();
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  // Lets the element's events reach the new object under the name "object".
  vars->set(rt::String("object"), rt::Dynamic(obj));
  return npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(
      x->elements(), rt::Ref<rt::Object>(player), rt::Dynamic(item), nullptr, vars, rt::Dynamic()));
}

}  // namespace mining::item
