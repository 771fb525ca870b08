/*
 * Reads, counts, spends and displays single conditions or costs. An element becomes a record if
 * its kind is known and, for items, tiles and kills, its id is registered, unless it is marked
 * "defineLater"; during a load an unknown item may instead wait until settling confirms or drops
 * it. Checking runs from isMet through getCount to _getCount, which consults the inventory, the
 * player's state, the world or a script depending on the kind. The source element stays with the
 * record, because location bounds, consumption rules and icon settings are read from it on demand.
 */
#include "mining/npc/Requirement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/LoadBudget.hpp"
#include "runtime/ByName.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Frame.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::npc {

namespace {

using orvex::common::Lang;

// These names are both the element names in the data and the values of a record's type. A new kind
// has to be added to the checks in read and to the cases in _getCount, where an unhandled one
// counts as 0.
const rt::String kItem("item");
const rt::String kKill("kill");
const rt::String kDig("dig");
const rt::String kFlag("flag");
const rt::String kVar("var");
const rt::String kArea("area");
const rt::String kLocation("location");
const rt::String kObject("object");
const rt::String kScript("script");

// Accepts a null element, because records made by createItem are given none; their attributes all
// read as absent.
rt::String attr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml ? xml->get(rt::String(name)) : rt::String();
}

// A number attribute: `absent` when missing, NaN when it is no number.
double numberAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name, double absent) {
  const rt::String v = attr(xml, name);
  return v.isNull() ? absent : rt::parseFloat(v.view());
}

// The game player an object stands for, or null for anything else.
rt::Ref<Player> playerOf(const rt::Ref<rt::Object>& o) { return rt::as<Player>(o); }

// What stands for the player in the world: its vehicle while it rides one.
rt::Ref<world::BaseObject> bodyOf(const Player& p) {
  // A player riding a vehicle is located by the vehicle's area and position, which is what the
  // location checks compare.
  if (p.vehicle) return p.vehicle;
  return rt::Ref<world::BaseObject>(const_cast<Player*>(&p));
}

// Whether the tile registry holds the id.
bool isTile(const rt::String& id) { return !id.isNull() && tiles::Tile::tiles && tiles::Tile::tiles->exists(id); }
// Asks the registry map directly; before that map exists, every id counts as unknown.
bool isItem(const rt::String& id) { return !id.isNull() && item::ItemInfo::items && item::ItemInfo::items->exists(id); }
bool isObject(const rt::String& id) {
  return !id.isNull() && world::ObjectInfo::info && world::ObjectInfo::info->exists(id);
}

// A key that was never recorded counts as 0, the same as a missing map or a null key.
int32_t valueIn(const rt::Ref<rt::StringMap<int32_t>>& map, const rt::String& key) {
  if (!map || key.isNull()) return 0;
  const int32_t* v = map->find(key);
  return v ? *v : 0;
}

// The count of a script expression run with a fresh map bound to the player.
int32_t scriptCount(const rt::Ref<Player>& player, const rt::String& script) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) NPCEventHandler::setPlayerVariables(vars, player);
  try {
    return orvexfl::events::EventHandler::_execute(script, vars).toInt();
  } catch (const rt::LimitExceeded&) {
    // Passed on rather than reported, so that the budget which ran out also ends whatever started
    // this script. Other failures are reported and count as 0.
    throw;
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(script);
    return 0;
  }
}

// The "location" rectangle of the element: a bound that is absent leaves
// its side open; an absent "x" (or "y") leaves the whole axis open, whatever
// "width" (or "height") says.
bool inRectangle(const rt::Ref<orvexfl::IXml>& xml, double column, double row) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The range includes its start and excludes its end: "x" 10 with "width" 5 accepts columns 10 to
  // 14. A bound that is no number becomes NaN, for which both comparisons fail, so nothing
  // matches.
  auto inside = [&](const char* start, const char* extent, double v) {
    if (!xml || !xml->exists(rt::String(start))) return true;
    const double low = numberAttr(xml, start, -inf);
    const double high = xml->exists(rt::String(extent)) ? low + numberAttr(xml, extent, inf) : inf;
    return low <= v && v < high;
  };
  return inside("x", "width", column) && inside("y", "height", row);
}

}  // namespace

Requirement::Requirement(rt::String type, rt::String name, rt::String id, int32_t count, bool hidden)
    : type(std::move(type)), name(std::move(name)), id(std::move(id)), count(count), hidden(hidden) {}

// --- reading ---------------------------------------------------------------------------------

rt::Ref<Requirement> Requirement::fromXML(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars) {
  // With waiting switched off, an item that is not registered is refused at once.
  return read(xml, vars, false);
}

rt::Ref<Requirement> Requirement::fromDefinition(const rt::Ref<orvexfl::IXml>& xml) {
  // An unknown item may wait just while a load budget is active; otherwise the result is the same
  // as from fromXML without variables.
  return read(xml, nullptr, orvexfl::events::LoadBudget::current() != nullptr);
}

rt::Ref<Requirement> Requirement::read(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars,
                                       bool awaitItems) {
  // Attribute names built once: every blueprint read back from a saved area
  // parses its requirements again, so this runs once per requirement element.
  static const rt::String kId("id"), kAlternate("alternate"), kDefineLater("defineLater"), kCount("count"),
      kName("name"), kHidden("hidden"), kTrue("true");
  if (!xml) rt::throwNullReference();
  const rt::String kind = xml->nodeName();
  rt::String id = xml->get(kId);
  rt::String alternate = xml->get(kAlternate);
  // Evaluated before the registry checks, so these see the resulting id and not the expression.
  if (vars) id = NPCEventHandler::evalString(id, vars);
  bool awaiting = false;
  // "defineLater" skips every check below, including the one for the kind, so such an element
  // yields a record whatever it names.
  if (xml->get(kDefineLater) != kTrue) {
    if (kind == kDig) {
      if (!isTile(id)) return nullptr;
      // An unknown alternate does not refuse the requirement. It is reset to null, which getCount
      // and useResources take as having none.
      if (!isTile(alternate)) alternate = rt::String();
    } else if (kind == kItem) {
      // An item a later part of the load may still register is checked
      // again when the load ends (`settle`).
      if (!isItem(id)) {
        // A missing or empty id cannot be registered later, so it is refused even while waiting is
        // allowed.
        if (!awaitItems || id.isNull() || id.empty()) {
          RT_TRACE(rt::Dynamic(rt::String("No item: ") + (id.isNull() ? rt::String("null") : id)));
          return nullptr;
        }
        awaiting = true;
      }
      if (!isItem(alternate)) {
        // The alternate can make the record wait by itself: if the id is registered but the
        // alternate is not yet, settling decides later whether the alternate stays.
        if (awaitItems && !alternate.isNull() && !alternate.empty())
          awaiting = true;
        else
          alternate = rt::String();
      }
    } else if (kind == kKill) {
      if (!isObject(id)) return nullptr;
      if (!isObject(alternate)) alternate = rt::String();
    } else if (!(kind == kArea || kind == kFlag || kind == kLocation || kind == kObject || kind == kScript ||
                 kind == kVar)) {
      // Unknown kinds give null without a message, which lets a caller pass all children of an
      // element and keep those that are requirements.
      return nullptr;
    }
  }
  // Without a "count" one is needed; a count that is no number gives 0 when read without
  // variables.
  int32_t n = 1;
  const rt::String c = xml->get(kCount);
  if (!c.isNull()) n = vars ? NPCEventHandler::evalInt(c, vars) : rt::parseInt(c.view()).value_or(0);
  auto r = rt::make<Requirement>(kind, xml->get(kName), id, n,
                                 xml->get(kHidden) == kTrue);
  r->alternate = alternate;
  // Kept because isMet, useResources and createIcon depend on attributes that are not copied into
  // fields.
  r->xml = xml;
  r->awaitingItem = awaiting;
  return r;
}

bool Requirement::settle() {
  // After the first call the stored outcome is returned, so a record shared by several lists can
  // be settled from each of them and logs a missing item once.
  if (!awaitingItem) return !missingItem;
  awaitingItem = false;
  // Losing the alternate does not fail the record; the outcome depends on the id alone.
  if (!isItem(alternate)) alternate = rt::String();
  if (!isItem(id)) {
    missingItem = true;
    RT_TRACE(rt::Dynamic(rt::String("No item: ") + id));
  }
  return !missingItem;
}

int32_t Requirement::settleAll(const rt::Ref<rt::Array<rt::Ref<Requirement>>>& list) {
  if (!list) return 0;
  // Taken by reference, so the caller's list is shortened in place. Null entries are kept. With
  // five entries of which two lack their item, three remain and 2 is returned.
  auto& items = list->items();
  const size_t before = items.size();
  std::erase_if(items, [](const rt::Ref<Requirement>& r) { return r && !r->settle(); });
  return static_cast<int32_t>(before - items.size());
}

rt::Ref<Requirement> Requirement::fromXML(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& vars) {
  if (!xml) rt::throwNullReference();
  return fromXML(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(xml, rt::String(""))), vars);
}

// Makes a record without a source element, so its items are consumed, equipped ones are not
// counted and the icon is the item's own.
rt::Ref<Requirement> Requirement::createItem(const rt::Ref<item::ItemInfo>& info, int32_t count, bool hidden) {
  if (!info) {
    RT_TRACE(rt::Dynamic(rt::String("Item requirement without an item definition")));
    return nullptr;
  }
  return rt::make<Requirement>(kItem, rt::String(), info->id, count, hidden);
}

// --- counting --------------------------------------------------------------------------------

int32_t Requirement::_getCount(const rt::Ref<rt::Object>& who, const rt::String& identifier,
                               const rt::Ref<item::BaseInventory>& inventory) {
  // Handled before the player is looked at, so an item count needs just the inventory and works
  // for any object, or none.
  if (type == kItem) {
    if (!inventory) return 0;
    return inventory->getItemCount(item::ItemInfo::get(identifier));
  }
  rt::Ref<Player> player = playerOf(who);
  // For something that is not a player, the other kinds report the required count itself, which
  // makes isMet succeed.
  if (!player) return count;
  // Presence is reported as 1 or 0, here and for flags, locations and objects, while digs, kills
  // and variables return the stored number.
  if (type == kArea) return player->areas && player->areas->map && player->areas->map->exists(identifier) ? 1 : 0;
  if (type == kDig) return valueIn(player->state ? player->state->tiles : nullptr, identifier);
  if (type == kFlag) return player->state && player->state->flags && player->state->flags->exists(identifier) ? 1 : 0;
  if (type == kKill) return valueIn(player->state ? player->state->enemies : nullptr, identifier);
  if (type == kVar) return valueIn(player->state ? player->state->vars : nullptr, identifier);
  if (type == kLocation) {
    rt::Ref<world::BaseObject> body = bodyOf(*player);
    rt::Ref<world::Area> area = body->getArea();
    if (!area || !(area->id == identifier)) return 0;
    // Positions are divided by 16 and rounded down before the comparison: an xPos of 40 gives 2.5
    // and so column 2.
    return inRectangle(xml, std::floor(body->xPos / 16.0), std::floor(body->yTile / 16.0)) ? 1 : 0;
  }
  if (type == kObject) {
    rt::Ref<world::Area> area = player->getArea();
    return area && area->getObject(identifier) ? 1 : 0;
  }
  // For this kind the id is the script text, so getCount also runs an alternate as a second script
  // and adds its result.
  if (type == kScript) return scriptCount(player, identifier);
  return 0;
}

int32_t Requirement::getCount(const rt::Ref<rt::Object>& who, const rt::Ref<item::BaseInventory>& inventory) {
  int32_t amount = _getCount(who, id, inventory);
  // Id and alternate are interchangeable and add up: 2 of one and 1 of the other satisfy a count
  // of 3.
  if (!alternate.isNull()) amount += _getCount(who, alternate, inventory);
  rt::Ref<Player> player = playerOf(who);
  // Equipped items are counted on request of the element and for items alone. Each of the two ids
  // adds at most 1, however many slots hold it.
  if (player && type == kItem && xml && xml->get(rt::String("allowEquipped")) == rt::String("true") &&
      player->equipment) {
    auto equipped = [&](const rt::String& which) {
      rt::Ref<item::ItemInfo> info = item::ItemInfo::get(which);
      return info && player->equipment->isEquipped(info);
    };
    if (equipped(id)) amount += 1;
    if (!alternate.isNull() && equipped(alternate)) amount += 1;
  }
  return amount;
}

bool Requirement::isMet(const rt::Ref<rt::Object>& who, const rt::Ref<item::BaseInventory>& inventory) {
  // Without a given inventory the storehouse is preferred and the player's own inventory is the
  // fallback. If both are null, items count as 0, while the other kinds do not need an inventory.
  rt::Ref<item::BaseInventory> inv = inventory;
  if (!inv) {
    rt::Ref<Player> player = playerOf(who);
    if (!player) {
      // Nothing to count in: the requirement cannot be judged.
      RT_TRACE(rt::Dynamic(rt::String("Requirement ") + type + " " + (id.isNull() ? rt::String("null") : id) +
                           " checked without a player or an inventory"));
      return false;
    }
    inv = player->storehouseInventory;
    if (!inv) inv = player->inventory;
  }
  return getCount(who, inv) >= count;
}

// Exactly "false" keeps the items; a missing attribute, or a record without an element, means they
// are consumed.
bool Requirement::keepsItems() { return xml && xml->get(rt::String("consume")) == rt::String("false"); }

// Expects the inventory to hold enough, for instance after isMet has succeeded, because the amount
// taken from the alternate is not compared with what is there.
void Requirement::useResources(const rt::Ref<item::BaseInventory>& inventory, int32_t times) {
  if (!(type == kItem) || !inventory || keepsItems()) return;
  const int32_t need = count * times;
  rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id);
  const int32_t have = info ? inventory->getItemCount(info) : 0;
  if (have >= need) {
    // The definition can still be null here, when nothing is needed and the id names no item.
    if (info) inventory->addItems(info, -need);
    return;
  }
  // The main item is used up first and the alternate covers the rest. With count 5, times 2 and 7
  // held, all 7 go and the alternate changes by 7 - 10 = -3.
  if (info) inventory->addItems(info, -have);
  if (alternate.isNull()) return;
  if (rt::Ref<item::ItemInfo> other = item::ItemInfo::get(alternate)) inventory->addItems(other, have - need);
}

bool Requirement::_inLocation(const rt::Ref<rt::Object>& who, const rt::String& areaId, int32_t x, int32_t y,
                              int32_t width, int32_t height) {
  rt::Ref<Player> player = playerOf(who);
  if (!player) return false;
  rt::Ref<world::BaseObject> body = bodyOf(*player);
  rt::Ref<world::Area> area = body->getArea();
  if (!area || !(area->id == areaId)) return false;
  // Rounds to the nearest tile, unlike the "location" kind, which rounds down: an xPos of 40 gives
  // floor(2.5 + 0.5) = 3.
  const int64_t column = static_cast<int64_t>(std::floor(body->xPos / 16.0 + 0.5));
  const int64_t row = static_cast<int64_t>(std::floor(body->yTile / 16.0 + 0.5));
  // The sums are made in 64 bits, so a large x plus width cannot overflow. The end is excluded: x
  // 10 with width 3 covers columns 10 to 12.
  return x <= column && column < static_cast<int64_t>(x) + width && y <= row && row < static_cast<int64_t>(y) + height;
}

// --- display ---------------------------------------------------------------------------------

rt::Dynamic Requirement::getName() {
  // A name given in the data wins for every kind. Without one, items fall back to their
  // definition's name and the other kinds to the general "unknown_reqs" text.
  if (rt::Ref<orvex::common::mutables::Mutable> t = Lang::getTextFromTitle(name)) return rt::Dynamic(t);
  if (!(type == kItem)) return rt::Dynamic(Lang::getText(rt::String("quests"), rt::String("unknown_reqs")));
  if (rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id)) return rt::Dynamic(info->getName());
  // A definition named for later that never came: its id's item name.
  return rt::Dynamic(Lang::getText(rt::String("item.names"), id));
}

rt::Dynamic Requirement::getElement() {
  if (!(type == kItem)) return rt::Dynamic();
  rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id);
  return info ? rt::Dynamic(info->getElement()) : rt::Dynamic();
}

rt::Dynamic Requirement::createIcon() {
  // An icon named by the element takes precedence over the one the kind implies, so that kinds
  // without a picture, such as flags or scripts, can have one.
  const rt::String tile = attr(xml, "tile");
  if (isTile(tile)) return rt::Dynamic(makeIcon(rt::Dynamic(tiles::Tile::get(tile)), rt::Dynamic(), xml));
  auto objectIcon = [&](const rt::String& objectId) -> rt::Dynamic {
    rt::Ref<world::ObjectInfo> def = world::ObjectInfo::get(objectId);
    if (!def) return rt::Dynamic();
    return rt::Dynamic(makeIcon(def->createIcon(), def->getIconFrame(), xml));
  };
  if (xml && xml->exists(rt::String("objectTile"))) {
    rt::Dynamic icon = objectIcon(attr(xml, "objectTile"));
    // An "objectTile" that gives no icon is passed over, and the kind's own icon is tried next.
    if (!icon.isNull()) return icon;
  }
  if (type == kDig) return rt::Dynamic(makeIcon(rt::Dynamic(tiles::Tile::get(id)), rt::Dynamic(), xml));
  if (type == kItem) {
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id);
    return info ? rt::Dynamic(info->createIcon()) : rt::Dynamic();
  }
  if (type == kKill) return objectIcon(id);
  // Areas, flags, variables, locations, objects and scripts have no icon of their own, so callers
  // must expect null.
  return rt::Dynamic();
}

rt::Ref<platform::display::DisplayObject> Requirement::makeIcon(const rt::Dynamic& icon, const rt::Dynamic& frame,
                                                                const rt::Ref<orvexfl::IXml>& xml) {
  if (icon.isNull()) return nullptr;
  // Without a frame the cell at 0, 0 is used, both for measuring and for drawing.
  rt::Ref<tiles::Frame> f = frame.as<tiles::Frame>();
  const int32_t fx = f ? f->x : 0, fy = f ? f->y : 0;
  // The size is asked for by method name because the icon arrives as a dynamic value and may be a
  // tile or whatever an object definition supplies.
  const double w = rt::ByName::callReflected(icon, rt::Atom("getTileWidth"), {rt::Dynamic(fx), rt::Dynamic(fy)}).toInt();
  const double h =
      rt::ByName::callReflected(icon, rt::Atom("getTileHeight"), {rt::Dynamic(fx), rt::Dynamic(fy)}).toInt();
  const double size = tiles::Tile::SIZE;
  // Shrinks to fit one tile in width and 12 in height but never enlarges. An icon twice as wide as
  // a tile and 16 high gets min(1, 0.5, 0.75) = 0.5.
  double scale = std::min({1.0, size / w, 12.0 / h});
  double offsetX = 0, offsetY = 0;
  if (xml) {
    offsetX = numberAttr(xml, "offsetX", offsetX);
    offsetY = numberAttr(xml, "offsetY", offsetY);
    // Replaces the fitted scale instead of multiplying it, so the element may also enlarge the
    // icon. The positions below use the scale chosen here.
    scale = numberAttr(xml, "tileScale", scale);
  }
  // Centres the icon horizontally; dividing by the tile size gives a fraction of a tile, the unit
  // the offsets are added in. An unscaled icon half a tile wide starts at 0.25.
  const double x = (size - w) * scale * 0.5 / size + offsetX;
  // A height of 10 gives 0, and taller icons start further up: height 16 at scale 0.75 gives -4.5
  // divided by the tile size.
  const double y = (10 - h) * scale / size + offsetY;
  rt::Ref<platform::display::DisplayObject> sprite;
  const rt::String animation = attr(xml, "animation");
  if (!animation.isNull()) {
    // The frame rate matters just for animated icons and is 10 unless the element sets it.
    const double fps = numberAttr(xml, "fps", 10);
    sprite = rt::make<tiles::render::StaticPlayAnimation>(icon.as<rt::Object>(), animation, fps, true, nullptr, x, y);
  } else {
    sprite = tiles::Tile::makeIcon(icon, x, y, fx, fy, true, 0);
  }
  sprite->set_scaleY(scale);
  sprite->set_scaleX(scale);
  return sprite;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Requirement, "com.tamsinvoll.mining.npc.Requirement", rt::Object)
void mining::npc::Requirement::__reflect(rt::ClassBuilder<Requirement>& b) {
  using R = Requirement;
  using FromView = rt::Ref<R> (*)(const rt::Ref<orvexfl::IXml>&, const rt::Ref<rt::DynStringMap>&);
  // The optional values repeat the C++ defaults for script callers; leaving out the inventory of
  // isMet selects the player's own stores. The waiting and settling of items is not exposed to
  // scripts.
  b.ctor<rt::String, rt::String, rt::String, int32_t, bool>(rt::opt(1), rt::opt(false))
      .implements(item::Iconable::__staticClass())
      .field("type", &R::type)
      .field("name", &R::name)
      .field("id", &R::id)
      .field("alternate", &R::alternate)
      .field("count", &R::count)
      .field("hidden", &R::hidden)
      .field("xml", &R::xml)
      .staticMethod("fromXML", static_cast<FromView>(&R::fromXML), rt::opt(nullptr))
      .staticMethod("createItem", &R::createItem, rt::opt(1), rt::opt(false))
      .staticMethod("makeIcon", &R::makeIcon)
      .staticMethod("_inLocation", &R::_inLocation)
      .method("getCount", &R::getCount)
      .method("_getCount", &R::_getCount)
      .method("isMet", &R::isMet, rt::opt(nullptr))
      .method("useResources", &R::useResources, rt::opt(1))
      .method("getName", &R::getName)
      .method("getElement", &R::getElement)
      .method("createIcon", &R::createIcon);
}
