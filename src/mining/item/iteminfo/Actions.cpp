/*
 * Turns the action entries of an item's type and XML into a list of Action objects and answers
 * questions about it. readActions fills the list and the queries walk it from the front, so list
 * order is priority. Queries that take a player build one variable map per call and test each
 * candidate's condition against it; an action that passes is wrapped in a Use, which ties it to
 * the player, this item, the value and the window. The remaining methods read flags, notices,
 * tiles and vital amounts from the same definition.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/iteminfo/Internal.hpp"
#include "mining/item/Use.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace mining::item {

using namespace iteminfo_detail;

namespace {

// A missing attribute equals no text at all, not even an empty one.
bool isText(const rt::String& s, std::string_view text) { return !s.isNull() && s.view() == text; }

// The variables of one availability test: the standard set, the player's
// own names when a player is given, the custom name and the value.
rt::Ref<rt::DynStringMap> actionVariables(const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) {
    vars->set(rt::String("player"), rt::Dynamic(player));
    // The player's names go in before name and value, so the two set below win if a key is used
    // twice.
    npc::NPCEventHandler::setPlayerVariables(vars, player);
  }
  vars->set(rt::String("name"), rt::Dynamic(name));
  vars->set(rt::String("value"), rt::Dynamic(value));
  return vars;
}

// Flag of an item attribute that its type can supply: present -> the
// attribute's rule; else the type's answer; else true.
bool typeFlag(const rt::Ref<orvexfl::IXml>& xml, const char* attr, bool trueOnlyForTrue, const ItemCategory* type,
              bool ItemCategory::*field) {
  const rt::String v = xml ? xml->get(rt::String(attr)) : rt::String();
  // With trueOnlyForTrue just the exact text "true" turns the flag on. Otherwise everything but
  // "false" does, so an attribute set to "no" or left empty still counts as true.
  if (!v.isNull()) return trueOnlyForTrue ? v.view() == "true" : v.view() != "false";
  return type ? type->*field : true;
}

}  // namespace

// Lists the type's action first, then the action attribute, then the action elements. getAction
// takes entry 0, so a type's action ranks ahead of the item's own. An existing list is appended
// to, not cleared.
void ItemInfo::readActions() {
  if (!actions) actions = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  auto& list = actions->items();
  if (type && !type->action.isNull()) list.push_back(rt::make<Action>(type->action, rt::String(), nullptr));
  if (!xml) return;
  const rt::String attr = xml->get(rt::String("action"));
  if (!attr.isNull()) list.push_back(rt::make<Action>(attr, xml->get(rt::String("actionName")), nullptr));
  rt::Dynamic it = xml->elementPathsNamed(rt::String("action"));
  while (Iteration::hasNext(it)) {
    rt::Ref<orvexfl::IXml> el = Iteration::next(it).as<orvexfl::IXml>();
    if (!el) continue;
    const rt::String ext = el->get(rt::String("extends"));
    // The extended id is looked up among the actions read so far, so an element can override the
    // type's action, the attribute's action or an earlier element. Without a match the element is
    // added below like a plain one.
    const int32_t at = ext.isNull() ? -1 : getActionIndex(ext);
    if (at >= 0) {
      rt::Ref<orvexfl::IXml> base = actionAt(static_cast<size_t>(at))->xml;
      // The base has XML only if it came from an action element; the type's and the attribute's
      // actions are made with null. In that case the element stands alone and must carry its own
      // id, or it is skipped.
      rt::Ref<orvexfl::IXml> view = base ? rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlDual>(el, base)) : el;
      const rt::String id = view->get(rt::String("id"));
      if (id.isNull()) continue;
      // Replacing in place keeps the base's position and with it the priority.
      list[static_cast<size_t>(at)] = rt::make<Action>(id, view->get(rt::String("name")), view);
      continue;
    }
    const rt::String id = el->get(rt::String("id"));
    if (id.isNull()) continue;
    list.push_back(rt::make<Action>(id, el->get(rt::String("name")), el));
    // An alt id becomes a second action on the same element, so getActionXml returns the same
    // attributes for both ids. It is not read for an element that replaced its base above.
    const rt::String alt = el->get(rt::String("alt"));
    if (!alt.isNull()) list.push_back(rt::make<Action>(alt, el->get(rt::String("alt_name")), el));
  }
}

// Null for a missing list, an index past the end or an entry that is not an Action, which is why
// the loops below test each result.
rt::Ref<Action> ItemInfo::actionAt(size_t i) const {
  return actions && i < actions->size() ? rt::as<Action>(actions->items()[i]) : nullptr;
}

rt::Ref<Action> ItemInfo::getAction() { return actionAt(0); }

// Finds the first action with this id. Later duplicates can't be reached this way, while
// actionAvailable goes on to test them.
int32_t ItemInfo::getActionIndex(const rt::String& id) {
  if (!actions) return -1;
  for (size_t i = 0; i < actions->size(); ++i)
    if (rt::Ref<Action> a = actionAt(i); a && a->id == id) return static_cast<int32_t>(i);
  return -1;
}

// Null means either that the id is unknown or that the action was made without XML, as the type's
// action is. Use hasActionId to tell the two apart.
rt::Ref<orvexfl::IXml> ItemInfo::getActionXml(const rt::String& id) {
  const int32_t i = getActionIndex(id);
  return i < 0 ? nullptr : actionAt(static_cast<size_t>(i))->xml;
}

bool ItemInfo::hasActionId(const rt::String& id) { return getActionIndex(id) >= 0; }

bool ItemInfo::actionAvailable(const rt::String& id, const rt::Ref<rt::Object>& player, int32_t value,
                               const rt::String& name) {
  if (!actions) return false;
  rt::Ref<rt::DynStringMap> vars = actionVariables(player, value, name);
  // Several entries may share the id; one whose condition holds is enough.
  for (size_t i = 0; i < actions->size(); ++i)
    if (rt::Ref<Action> a = actionAt(i); a && a->id == id && a->conditionMet(vars)) return true;
  return false;
}

// Returns the first entry that may run, or null. "equip" is passed over unless the caller asks for
// it, and so are actions marked autoSelect="false", which getActionChoices still offers.
rt::Ref<Use> ItemInfo::getFirstAction(const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name,
                                      const rt::Dynamic& window, const rt::Dynamic& itemvalue, bool equip) {
  if (!actions || actions->size() == 0) return nullptr;
  rt::Ref<rt::DynStringMap> vars = actionVariables(player, value, name);
  for (size_t i = 0; i < actions->size(); ++i) {
    rt::Ref<Action> a = actionAt(i);
    if (!a) continue;
    if (!equip && isText(a->id, "equip")) continue;
    if (a->xml && isText(a->xml->get(rt::String("autoSelect")), "false")) continue;
    if (!a->conditionMet(vars)) continue;
    return rt::make<Use>(a, rt::Dynamic(player), rt::Ref<ItemInfo>(this), value, name, window, itemvalue, false);
  }
  return nullptr;
}

bool ItemInfo::hasAction(const rt::Ref<rt::Object>& player, int32_t value) {
  // A Use is built and dropped again; its use method is not called.
  return getFirstAction(player, value, rt::String(), rt::Dynamic(), rt::Dynamic()) != nullptr;
}

// Appends to both arrays in step, so the name and the callback of one choice share an index.
// Neither array is cleared first, which lets a caller collect the choices of several items.
void ItemInfo::getActionChoices(const rt::Ref<rt::Array<rt::String>>& names,
                                const rt::Ref<rt::Array<rt::Ref<rt::Function>>>& callbacks,
                                const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name,
                                const rt::Dynamic& window, const rt::Dynamic& itemValue, bool equip,
                                bool incStorehouse) {
  if (!actions || !names || !callbacks) return;
  rt::Ref<rt::DynStringMap> vars = actionVariables(player, value, name);
  // Conditions tested here can also read itemValue, which the variables of getFirstAction and
  // actionAvailable don't include.
  vars->set(rt::String("itemValue"), itemValue);
  for (size_t i = 0; i < actions->size(); ++i) {
    rt::Ref<Action> a = actionAt(i);
    if (!a) continue;
    if (!equip && isText(a->id, "equip")) continue;
    if (!a->conditionMet(vars)) continue;
    auto u = rt::make<Use>(a, rt::Dynamic(player), rt::Ref<ItemInfo>(this), value, name, window, itemValue,
                           incStorehouse);
    names->push(a->name);
    // The callback holds its own reference to the Use, so the choice still works after this method
    // has returned.
    callbacks->push(rt::fn([u]() { return u->use(); }));
  }
}

bool ItemInfo::canUse(const rt::Ref<mining::Player>& player) {
  rt::Ref<EquipCost> running = rt::as<EquipCost>(equipCost);
  // Without an EquipCost there is nothing to pay, so the answer is true even for a null player.
  if (!running) return true;
  return running->canRun(player, get_attr(rt::String("slot")));
}

bool ItemInfo::canStore() {
  return typeFlag(xml, "canStore", false, type.get(), &ItemCategory::canStore);
}

bool ItemInfo::showCount() {
  return typeFlag(xml, "showCount", false, type.get(), &ItemCategory::showCount);
}

// Unlike canStore and showCount, a present attribute counts only when it is exactly "true". A
// missing one still defers to the type, and to true when there is no type.
bool ItemInfo::syncPlayers() {
  return typeFlag(xml, "syncPlayers", true, type.get(), &ItemCategory::syncPlayers);
}

bool ItemInfo::runEvent(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Dynamic& item,
                        const rt::Ref<rt::Function>& fallback, const rt::Ref<rt::DynStringMap>& vars,
                        const rt::Ref<rt::Function>& onStop) {
  rt::Ref<Main> main = Main::current();
  rt::Ref<rt::Object> local = main ? main->player : nullptr;
  // The scope object lives until this method returns, so it spans the whole event. It is told
  // whether the acting player is the local one.
  orvexfl::transition::ActionKeyScope scope(player == local);
  // Without an explicit item the event gets this definition as its subject.
  const rt::Dynamic self = item.isNull() ? rt::Dynamic(rt::Ref<ItemInfo>(this)) : item;
  return Main::runEvent(name, player, xml, self, fallback, vars, onStop).toBool();
}

// Puts the coloured item label where the message says {item}; bright picks the lighter of two
// reds. A null message or text gives null, which showNotification turns into an empty text.
rt::String ItemInfo::getNotification(const rt::Ref<orvex::common::mutables::Mutable>& message,
                                     const rt::String& name, bool bright) {
  rt::String text = message ? message->get().toStringOrNull() : rt::String();
  if (text.isNull()) return text;
  const rt::String label = rt::String("[color=") + rt::String(bright ? "ff2222" : "770000") + rt::String("]") +
                           notificationLabel(name) + rt::String("[/color]");
  return text.replace(rt::String("{item}"), label);
}

void ItemInfo::showNotification(const rt::Ref<orvex::common::mutables::Mutable>& message, const rt::String& name) {
  const rt::String text = getNotification(message, name, true);
  mining::seam::NoticeSink::notify(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, text.isNull() ? rt::String("") : text, false, 0xFFFFFF,
                                              static_cast<int32_t>(0xAA000000u)));
}

rt::Ref<world::ObjectInfo> ItemInfo::getPlace(const rt::String& param) {
  // loadItem stores an alias's id under "a", so an aliased item is placed as its own object. A
  // missing or unknown alias falls back to the definition's id.
  const rt::String a = getParameter(param, rt::String("a"));
  if (!a.isNull() && world::ObjectInfo::exists(a)) return world::ObjectInfo::get(a);
  return world::ObjectInfo::get(id);
}

// Looks for a tile with the item's own id, then climbs the extends chain until a definition has
// one. The seen list ends a circular chain such as A extends B extends A, and EmptyTile answers
// when the climb finds nothing.
rt::Ref<rt::Object> ItemInfo::getTile() {
  std::vector<const ItemInfo*> seen;
  for (ItemInfo* at = this; at;) {
    if (!at->id.isNull() && tiles::Tile::exists(at->id)) {
      if (rt::Ref<tiles::Tile> t = tiles::Tile::get(at->id)) return t;
      break;
    }
    seen.push_back(at);
    const rt::String ext = at->get_attr(rt::String("extends"));
    if (ext.isNull() || ext == at->id) break;
    rt::Ref<ItemInfo> next = get(ext);
    if (!next || std::find(seen.begin(), seen.end(), next.get()) != seen.end()) break;
    // This is a raw pointer; the items map keeps the definition alive once next goes out of scope.
    at = next.get();
  }
  return tiles::EmptyTile::get();
}

rt::Ref<orvexfl::IXml> ItemInfo::getFamiliar() { return firstNamedChild(xml, "familiar"); }

// Returns an object with the fields item and xml for the first definition, in map order, whose
// action names this structure, or null if there is none.
rt::Dynamic ItemInfo::getBlueprintForStructure(const rt::String& structure) {
  if (!items) return rt::Dynamic();
  for (const auto& e : *items) {
    const rt::Ref<ItemInfo>& item = e.value;
    if (!item) continue;
    // An item that has a build action is judged by that alone; its upgrade action is then not
    // looked at, even if build names another structure.
    rt::Ref<orvexfl::IXml> x = item->hasActionId(rt::String("build")) ? item->getActionXml(rt::String("build"))
                                                                      : item->getActionXml(rt::String("upgrade"));
    if (!x) continue;
    const rt::String s = x->get(rt::String("structure"));
    if (!s.isNull() && !structure.isNull() && s == structure)
      return rt::Dynamic(rt::make<rt::Anon>(
          std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{{rt::Atom("item"), rt::Dynamic(item)},
                                                                  {rt::Atom("xml"), rt::Dynamic(x)}}));
  }
  return rt::Dynamic();
}

namespace {
int32_t percentOf(int32_t amount, int64_t max) {
  // The product is formed in 64 bits, so a large maximum can't overflow it, and the result is
  // rounded down: 33 percent of 50 is 16.5 and gives 16, while -33 percent gives -17.
  return static_cast<int32_t>(std::floor(static_cast<double>(static_cast<int64_t>(amount) * max) / 100.0));
}
}  // namespace

// A plain amount is returned as read. A percentage is taken of the target's maximum, which counts
// as 0 when there is no world::Object, so the result is then 0.
int32_t ItemInfo::getHealth(const rt::Ref<rt::Object>& player) {
  if (!health_p) return health;
  rt::Ref<world::Object> p = rt::as<world::Object>(player);
  return percentOf(health, p ? p->getMaxHealth() : 0);
}

int32_t ItemInfo::getOxygen(const rt::Ref<mining::Player>& player) {
  if (!oxygen_p) return oxygen;
  return percentOf(oxygen, player ? player->getMaxOxygen() : 0);
}

int32_t ItemInfo::getStamina(const rt::Ref<mining::Player>& player) {
  int32_t a = stamina_p ? percentOf(stamina, player ? player->getMaxStamina() : 0) : stamina;
  const rt::String statName = get_attr(rt::String("staminaStat"));
  // Only a positive amount is lowered: a stat must not turn "no stamina"
  // (or a gain) into a cost.
  if (statName.isNull() || a <= 0) return a;
  rt::Ref<Stat> stat = player && player->stats ? player->stats->get(statName) : nullptr;
  const int64_t s = stat ? stat->get() : 0;
  // Each stat point cuts a tenth of the amount, rounded up, and the cap of a - 1 leaves at least
  // 1. With a = 20 and s = 3 the cut is 6 and 14 remain; with s = 15 it would be 30, is capped at
  // 19 and leaves 1. A negative stat raises the amount instead.
  const int64_t cut = static_cast<int64_t>(std::ceil(static_cast<double>(a) * static_cast<double>(s) / 10.0));
  return static_cast<int32_t>(a - std::min<int64_t>(a - 1, cut));
}

}  // namespace mining::item
