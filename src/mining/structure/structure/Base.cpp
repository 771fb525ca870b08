// Construction, the definition, joining and leaving an area, ids, upgrades,
// sending to the back and naming.

#include "mining/structure/Structure.hpp"

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {

const rt::Atom Structure::UPDATE_NAME("update_name");
const rt::Atom Structure::SEND_TO_BACK("send_to_back");
const rt::Atom Structure::NOTIFY_NPC("notify_npc");
rt::Ref<rt::DynArray> Structure::powerList = rt::make<rt::DynArray>();
int32_t Structure::__current_id = 0;
rt::Ref<rt::IntMap<rt::Dynamic>> Structure::__structures = rt::make<rt::IntMap<rt::Dynamic>>();
// Announces ids taken and given back, as add_structure and rem_structure events. resetIds replaces
// the table but not this dispatcher, so its listeners stay registered across a reset.
rt::Ref<rt::EventDispatcher> Structure::__structure_ids = rt::make<rt::EventDispatcher>();
rt::Ref<rt::DynArray> Structure::__calls;

namespace {
const rt::Atom kAddStructure("add_structure");
const rt::Atom kRemStructure("rem_structure");
const rt::Atom kTick(world::Area::TICK);

// The shared parser of "onTick" and "generatePower" scripts.
rt::Ref<ember::Expr> parseQuietly(const rt::String& text, const char* origin) {
  // No text gives a null expression, which is how the rest of the class recognises that there is
  // no script.
  if (text.isNull()) return nullptr;
  auto& parser = orvexfl::events::EventHandler::parser;
  if (!parser) parser = rt::make<ember::Parser>();
  try {
    return parser->parseString(orvex::common::Lang::escape(text), rt::String(origin));
  } catch (...) {
    // A script that does not parse is treated like a missing one, so a bad definition still yields
    // a usable structure.
    return nullptr;
  }
}

// The text of the first "onTick" child element, or null.
rt::String onTickText(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return rt::String();
  const rt::Dynamic it = xml->elementsNamed(rt::String("onTick"));
  // Without an onTick element the result is a null string, which parseQuietly turns into a null
  // expression. Only the first such element is read.
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return rt::String();
  rt::Ref<rt::Xml> node = orvex::common::iteratorNext(it).as<rt::Xml>();
  if (!node) return rt::String();
  if (node->nodeType() != rt::Xml::Element && node->nodeType() != rt::Xml::Document)
    rt::throwString("Bad node type, expected Element or Document but found " + std::to_string(node->nodeType()));
  rt::Ref<rt::Xml> child = node->firstChild();
  if (!child) return rt::String();
  // The script must be plain text directly inside the element; a nested element throws. This runs
  // before parseQuietly is entered, so its catch does not cover the throw, which leaves through
  // _updateInfo to construct or setInfo.
  if (child->nodeType() == rt::Xml::Element || child->nodeType() == rt::Xml::Document)
    rt::throwString("Bad node type, unexpected " + std::to_string(child->nodeType()));
  return child->get_nodeValue();
}

}  // namespace

Structure::Structure(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

// The definition is stored before _updateInfo, which derives the power, light and script fields
// from it. On a structure that has not joined an area, a power handler made there stays unattached
// until addedToArea.
void Structure::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  __id = -1;
  info = std::move(i);
  xPos = x;
  yPos = y;
  if (canReadInventory(81)) inventory = rt::make<item::Inventory>();
  _updateInfo();
}

namespace {
// Transparent lookups: a name is found by its text without making a string.
struct AttrNameHash {
  using is_transparent = void;
  // Lookup by string_view needs both this hash and std::equal_to<> to be transparent. The standard
  // guarantees that a string and a string_view of the same text hash alike, so stored keys are
  // found.
  size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>()(v); }
};
}  // namespace

// Reads one attribute of the definition. Without a definition or its xml the result is a null
// string, so comparisons such as the one for "powered" simply fail.
rt::String Structure::attr(const char* n) const {
  if (!info || !info->xml) return rt::String();
  // A null name must not reach the cache below, because building a string_view from a null pointer
  // is undefined.
  if (!n) return info->xml->get(rt::String(n));
  // Every structure an area loads asks the same few names: each is made
  // once per thread, found again by its text.
  thread_local std::unordered_map<std::string, rt::String, AttrNameHash, std::equal_to<>> names;
  const std::string_view key(n);
  auto found = names.find(key);
  if (found == names.end()) found = names.emplace(std::string(key), rt::String(key)).first;
  return info->xml->get(found->second);
}

rt::String Structure::scriptPlace(const char* element) const {
  return orvexfl::events::EventHandler::scriptPlace(info ? info->xml : nullptr, rt::String(element));
}

// Rebuilds everything derived from info, for both construct and setInfo. It drops the light lists
// without taking the lights out of an area, so setInfo has to do that first.
void Structure::_updateInfo() {
  usePower = attr("powered") == rt::String("true");
  if (!usePower) connected = nullptr;

  // Lights stand where the definition puts them over the structure's image.
  lights = nullptr;
  check_lights = nullptr;
  link_lights = nullptr;
  if (info && info->lights && info->lights->length() > 0) {
    const int32_t lx = getRendererX();
    const int32_t ly = getRendererY();
    lights = rt::make<rt::Array<rt::Ref<world::Light>>>();
    for (const rt::Ref<world::LightInfo>& li : info->lights->items()) {
      if (!li) continue;
      auto light = rt::make<world::Light>(li, lx, ly);
      // A light with ifAnim goes to check_lights instead of lights, so addedToArea does not switch
      // it on. link_lights is an extra list over the same objects: a light with ifAnim and
      // linkAnim="true" ends up in check_lights and link_lights, but not in lights.
      if (li->hasAttr(rt::String("ifAnim"))) {
        if (!check_lights) check_lights = rt::make<rt::Array<rt::Ref<world::Light>>>();
        check_lights->push(light);
      } else {
        lights->push(light);
      }
      if (li->attr(rt::String("linkAnim")) == rt::String("true")) {
        if (!link_lights) link_lights = rt::make<rt::Array<rt::Ref<world::Light>>>();
        link_lights->push(light);
      }
    }
  }

  rt::Ref<rt::Object> a = area.lock();
  // An existing handler is kept when the definition still connects to power. One no longer wanted
  // is detached before it is let go, and a new one is attached at once only if the structure is
  // already in an area.
  if (!canConnectPower()) {
    if (powerHandler) {
      detachPower();
      powerHandler = nullptr;
    }
  } else if (!powerHandler) {
    powerHandler = rt::make<PowerHandler>(rt::Ref<rt::Object>(this));
    if (a) attachPower(a);
  }

  // Cleared first because onTickText may throw; the script of the previous definition then does
  // not linger.
  onTick = nullptr;
  onTick = parseQuietly(onTickText(info ? info->xml : nullptr), "onTick");
  generatePower = nullptr;
  if (info && info->xml && info->xml->exists(rt::String("generatePower")))
    generatePower = parseQuietly(attr("generatePower"), "generatePower");
}

void Structure::attachPower(const rt::Ref<rt::Object>& a) {
  auto target = rt::as<world::Area>(a);
  if (!powerHandler || !target) return;
  powerHandler->attach(target, *getInnerBounds(true));
}

void Structure::detachPower() {
  if (powerHandler) powerHandler->detach();
}

// Swaps the definition in a fixed order: leave the area under the old one, change info, inventory
// and lights, rebuild the derived fields, then refile and join again. Null or the current
// definition changes nothing.
void Structure::setInfo(const rt::Ref<StructureInfo>& next) {
  if (!next || next.get() == info.get()) return;
  auto old = rt::make<platform::geom::Rectangle>();
  // The old rectangle is copied before info changes, since reshapeObject needs it afterwards.
  old->copyFrom(*getBounds());
  // This reference is kept because removedFromArea clears the area member, and the structure has
  // to rejoin the same area below.
  rt::Ref<rt::Object> a = area.lock();
  if (a) removedFromArea(a);
  info = next;
  // The inventory follows the definition: one that keeps none drops it (its
  // items are handed on by whoever replaces the definition), one that keeps
  // one gets an empty inventory when it had none.
  if (canReadInventory(81)) {
    if (!inventory) inventory = rt::make<item::Inventory>();
  } else if (inventory) {
    inventory->clear();
    inventory = nullptr;
  }
  // The lights of the old definition leave whatever area they are in.
  for (auto* list : {&lights, &check_lights}) {
    // link_lights needs no pass of its own: each light in it is also in one of these two lists.
    if (!*list) continue;
    for (const rt::Ref<world::Light>& l : (*list)->items())
      if (l) l->removeFromArea(l->get_area());
  }
  _updateInfo();
  if (a) {
    // The index is updated before addedToArea, so the script run there meets a structure already
    // filed under its new bounds.
    if (auto area = rt::as<world::Area>(a); area && area->structures) area->structures->reshapeObject(rt::Ref<orvex::pack::Boundable>(this), old);
    addedToArea(a, false);
  } else if (rt::Ref<rt::Object> r = __reshapeArea.lock()) {
    if (auto area = rt::as<world::Area>(r); area && area->structures)
      area->structures->reshapeObject(rt::Ref<orvex::pack::Boundable>(this), old);
  }
  updateRenderer();
  // addedToArea listened again; at most one "tick" listener remains.
}

// Joins an area: lights, connections, the "addedToArea" script, power, then ticks. The area member
// is set first so that code run from here can already reach it. Lights of a structure that uses
// power are not switched on here.
void Structure::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  area = a;
  auto target = rt::as<world::Area>(a);
  if (lights && !usePower && target)
    for (const rt::Ref<world::Light>& l : lights->items())
      if (l) l->addToArea(target);

  const rt::String connectTo = attr("connectTo");
  if (!connectTo.isNull() && target && target->structures) {
    // Works on a copy because the rectangle is widened by 16 on the left and right. Inner bounds
    // with x 100 and width 32 become x 84 and width 64, covering 84 to 148, so neighbours standing
    // beside the structure are found.
    auto q = rt::make<platform::geom::Rectangle>();
    q->copyFrom(*getInnerBounds(true));
    q->x -= 16;
    q->width += 32;
    // Matches are collected first and connected afterwards, so addConnection does not run in the
    // middle of the index search. Each pair is then linked in both directions.
    std::vector<rt::Ref<Structure>> found;
    target->structures->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
      auto s = rt::as<Structure>(b);
      if (s && s.get() != this && s->infoId() == connectTo) found.push_back(s);
      return false;
    });
    for (const auto& s : found) {
      s->addConnection(rt::Dynamic(rt::Ref<rt::Object>(this)));
      addConnection(rt::Dynamic(rt::Ref<rt::Object>(s)));
    }
  }

  runEvent(rt::String("addedToArea"), nullptr, nullptr, a, rt::String("built"), rt::Dynamic(built));

  if (powerHandler) attachPower(a);

  if (onTick) {
    auto d = rt::as<rt::EventDispatcher>(a);
    if (d) {
      if (!tickListener_) tickListener_ = rt::self(this, &Structure::tickHandler);
      // Removing before adding keeps a single registration when the structure joins repeatedly.
      // This relies on tickListener_ being made once and reused, as the same listener must be
      // passed to both calls.
      d->removeEventListener(kTick, tickListener_);
      d->addEventListener(kTick, tickListener_);
    }
  }
}

// The area member is already empty when the "removedFromArea" script runs; the script gets the
// area as an argument instead. Power is detached only after the script.
void Structure::removedFromArea(const rt::Ref<rt::Object>& a) {
  area = nullptr;
  auto target = rt::as<world::Area>(a);
  if (lights && target)
    for (const rt::Ref<world::Light>& l : lights->items())
      if (l && l->get_area().get() == target.get()) l->removeFromArea(target);
  runEvent(rt::String("removedFromArea"), nullptr, nullptr, a);
  if (powerHandler) detachPower();
  // Tests the listener rather than onTick, because the script may have been replaced since the
  // listener was registered.
  if (tickListener_)
    if (auto d = rt::as<rt::EventDispatcher>(a)) d->removeEventListener(kTick, tickListener_);
  // No more ticks here: how often the tick script failed is told now.
  tickFailures_.flush();
}

void Structure::upgradeFrom(const rt::Ref<Structure>& old) {
  if (!old) return;
  // What the old structure held: the inventory it gives access to (a
  // market's stock, a storehouse's items), else its own. The items are
  // gathered into this one's inventory without emptying it first, so that
  // several replaced structures (or two sharing one inventory) all add up;
  // what this one cannot take stays with the old inventory, never dropped.
  rt::Ref<item::BaseInventory> from = old->accessInventory().as<item::BaseInventory>();
  if (!from && old->inventory) from = old->inventory;
  // When both structures share one inventory there is nothing to move, and the loop would add and
  // subtract on the same counts.
  if (inventory && from && from.get() != inventory.get()) {
    for (const auto& e : from->heldEntries()) {
      // Counting before and after shows how much was really accepted. With an entry of 50 and a
      // count going from 10 to 40, taken is 30, so 30 leave the old inventory and 20 stay there.
      const int32_t before = inventory->getItemCount(e->item);
      inventory->addItems(e->item, e->count, e->value, e->name);
      const int32_t taken = inventory->getItemCount(e->item) - before;
      if (taken > 0) from->addItems(e->item, -taken, e->value, e->name);
    }
  }
  set_name(old->name);
  if (info && info->room && old->exits) {
    // The exits are copied into a new array, so later changes to one structure's list do not show
    // in the other's.
    exits = rt::make<rt::Array<int32_t>>();
    for (int32_t i = 0; i < old->exits->length(); ++i) exits->push(old->exits->get(i));
  }
}

bool Structure::sendToBack() {
  auto a = rt::as<world::Area>(area.lock());
  if (!a || !a->structures || !a->structures->objectList) return false;
  // This reference keeps the structure alive while objectList lets go of it and takes it back at
  // index 0.
  rt::Ref<orvex::pack::Boundable> self(this);
  if (!a->structures->objectList->remove(self)) return false;
  a->structures->objectList->insert(0, self);
  dispatchEvent(rt::make<rt::Event>(SEND_TO_BACK));
  return true;
}

void Structure::removeStructure(const rt::Ref<rt::Object>& player) {
  auto a = rt::as<world::Area>(area.lock());
  if (!a) return;
  a->removeStructure(rt::Ref<Structure>(this), player);
  if (auto p = rt::as<mining::Player>(player)) p->onPositionChanged();
}

void Structure::removeBy(const rt::Ref<rt::Object>& player) {
  // The callback holds the structure weakly, so keeping the callback does not keep the structure
  // alive; if it is gone by then, _removeBy is skipped.
  rt::WeakRef<Structure> self(rt::Ref<Structure>(this));
  rt::Ref<rt::Object> who = player;
  runEvent(rt::String("removeBy"), player, rt::nativeFunction([self, who](rt::Args) {
             if (rt::Ref<Structure> s = self.lock()) s->_removeBy(who);
             return rt::Dynamic();
           }));
  // Windows are closed only when the player's current structure is this one.
  if (auto p = rt::as<mining::Player>(player); p && p->structure.get() == this) {
    mining::Main::closeWindows(nullptr);
    p->onPositionChanged();
  }
}

void Structure::_removeBy(const rt::Ref<rt::Object>&) {}

void Structure::onDismantle(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  if (!inventory || !p || !p->inventory) return;
  p->inventory->addAll(inventory);
}

void Structure::loadXML(const rt::Ref<orvexfl::IXml>&, const rt::Ref<rt::DynStringMap>&) {}

void Structure::set_name(const rt::String& value) {
  // Null-ness is compared separately, so a change between a null and a non-null name counts even
  // where == finds them equal.
  if (value == name && value.isNull() == name.isNull()) return;
  name = value;
  dispatchEvent(rt::make<rt::Event>(UPDATE_NAME));
}

// ---- ids ----

void Structure::__assignId() {
  // A structure that already has an id keeps it, so repeated calls register and announce it once.
  // Otherwise it takes the counter's value: at 7 it gets id 7 and the next one gets 8.
  if (__id >= 0) return;
  __id = __current_id++;
  if (!__structures) __structures = rt::make<rt::IntMap<rt::Dynamic>>();
  __structures->set(__id, rt::Dynamic(rt::Ref<Structure>(this)));
  __structure_ids->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(kAddStructure, rt::Dynamic(rt::Ref<Structure>(this))));
}

void Structure::__loadId(int32_t id) {
  // An id taken over from a record replaces the one held before, which goes
  // back to the pool first: the old entry would otherwise stay behind.
  if (__id >= 0 && __id != id) __recycleId();
  __id = id;
  if (!__structures) __structures = rt::make<rt::IntMap<rt::Dynamic>>();
  // Overwrites any other structure registered under this id. That one still carries the number,
  // which is why __recycleId compares identity before removing an entry.
  __structures->set(__id, rt::Dynamic(rt::Ref<Structure>(this)));
  __structure_ids->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(kAddStructure, rt::Dynamic(rt::Ref<Structure>(this))));
}

void Structure::__recycleId() {
  if (__id < 0) return;
  // Only the entry that is this structure goes: another structure may have
  // loaded the same id since.
  if (__structures) {
    const rt::Dynamic held = __structures->get(__id);
    if (held.as<rt::Object>().get() == this) __structures->remove(__id);
  }
  // Sent while __id still has its value, so listeners can read which id is going, though the table
  // entry is already gone.
  __structure_ids->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(kRemStructure, rt::Dynamic(rt::Ref<Structure>(this))));
  __id = -1;
}

// The fallback is returned when there is no table, no entry for the id, or an entry that is not a
// Structure.
rt::Ref<Structure> Structure::getById(int32_t id, const rt::Ref<Structure>& fallback) {
  if (!__structures) return fallback;
  const rt::Dynamic* held = __structures->find(id);
  if (!held) return fallback;
  rt::Ref<Structure> s = held->as<Structure>();
  return s ? s : fallback;
}

// Empties the table and restarts numbering at 0 without sending rem_structure events. Structures
// that hold an id keep it in __id.
void Structure::resetIds() {
  __structures = rt::make<rt::IntMap<rt::Dynamic>>();
  __current_id = 0;
}

bool Structure::exists(const rt::Dynamic& powered) { return IPowered::exists(powered); }

}  // namespace mining::structure
