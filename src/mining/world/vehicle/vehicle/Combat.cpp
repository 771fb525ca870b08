// The vehicle in the world's contacts and fights: what it overlaps (and
// rams), what its rider would operate, the combat hooks the attack engine and
// projectiles ask of any target, damage taken, repair from the cargo when a
// hit would destroy it, and its death. A vehicle nobody rides is inert: it
// rams nothing, takes no damage, cannot attack and is not repaired.

#include "mining/world/vehicle/Vehicle.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/LoseHealthEvent.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::world::vehicle {

namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;
using ObjectList = rt::Array<rt::Ref<rt::Object>>;

// A missing definition or xml gives a null string, which equals neither "true" nor "false". So a
// test for "true" is off by default, and a negated test for "false" is on by default; the callers
// below rely on both.
rt::String attrOf(const rt::Ref<ObjectInfo>& info, const char* name) {
  return info && info->xml ? info->xml->get(rt::String(name)) : rt::String();
}
bool attrIs(const rt::Ref<ObjectInfo>& info, const char* name, const char* value) {
  return attrOf(info, name) == rt::String(value);
}
bool attrIs(const rt::Ref<structure::StructureInfo>& info, const char* name, const char* value) {
  return info && info->xml && info->xml->get(rt::String(name)) == rt::String(value);
}

// Zero and NaN both give 0, as neither comparison holds for them.
int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Compares identity, not content; a null list contains nothing.
bool contains(const rt::Ref<ObjectList>& list, const rt::Object* o) {
  if (!list) return false;
  for (const rt::Ref<rt::Object>& e : list->items())
    if (e.get() == o) return true;
  return false;
}

// Order counts: the same objects in another order are a change. A null list never matches, not
// even an empty fresh one, so the first check of a vehicle creates an array even if it overlaps
// nothing.
bool sameObjects(const rt::Ref<ObjectList>& list, const std::vector<rt::Ref<world::Object>>& fresh) {
  if (!list || static_cast<size_t>(list->length()) != fresh.size()) return false;
  for (size_t i = 0; i < fresh.size(); ++i)
    if (list->get(static_cast<int32_t>(i)).get() != fresh[i].get()) return false;
  return true;
}

bool contains(const std::vector<rt::Ref<world::Object>>& list, const rt::Object* o) {
  for (const rt::Ref<world::Object>& e : list)
    if (e.get() == o) return true;
  return false;
}

// The modifier's definition the vehicle's name carries (its "m" parameter),
// or null.
rt::Ref<orvexfl::IXml> modifierOf(const rt::String& name) {
  if (name.isNull()) return nullptr;
  return item::ItemInfo::getMod(name);
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the pattern is not
  // replaced again: "a" to "aa" in "aba" gives "aabaa" and ends. The pattern must not be empty, as
  // an empty one matches everywhere.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// The repair notice: "common"/"auto_eat" with one of the item.
void repairNotice(const rt::Ref<item::ItemInfo>& info) {
  rt::Ref<Mutable> name;
  const rt::String ref = info->xml ? info->xml->get(rt::String("name")) : rt::String();
  // The xml name is tried as a title reference first. If that finds nothing, the text comes from
  // "item.names", under the same name or, when the xml has none, under the item's id.
  if (!ref.isNull()) name = Lang::getTextFromTitle(ref);
  if (!name) name = Lang::getText(rt::String("item.names"), ref.isNull() ? info->id : ref);
  std::string text = Lang::getText(rt::String("common"), rt::String("auto_eat"))->get().toString().std();
  const std::string itemText = "[color=ff2222]" + item::Item::getIconDisplay(info, rt::String()).std() + " " +
                               name->get().toString().std() + "[/color]";
  // The count goes in first, so a "{count}" that happened to stand in an item's name would stay as
  // it is.
  text = replaceAll(replaceAll(text, "{count}", "1"), "{item}", itemText);
  // The cast is there because 0xAA000000 is larger than the greatest signed 32-bit integer.
  mining::seam::NoticeSink::notify(rt::make<orvexfl::ui::FormattedTooltip>(
      0, 0, rt::String(text), false, 0xFFFFFF, static_cast<int32_t>(0xAA000000)));
}

// Null both for an empty vehicle and for a rider that is not a Player.
rt::Ref<Player> riderOf(const Vehicle& v) { return rt::as<Player>(v.player); }

// The player is tested first; otherwise an empty vehicle would count as ridden locally whenever
// there is no local player, null being equal to null.
bool ridesLocally(const Vehicle& v) { return v.player && v.player.get() == Main::getLocalPlayer().get(); }

// The repair one unit of an item gives (an item or its definition); 0 for
// items the definition does not name.
int32_t repairAmount(const Vehicle& v, const rt::Ref<rt::Object>& thing) {
  rt::Ref<item::ItemInfo> info = rt::as<item::ItemInfo>(thing);
  if (!info)
    if (rt::Ref<item::Item> it = rt::as<item::Item>(thing)) info = it->info;
  if (!v.vinfo || !v.vinfo->repairMap || !info) return 0;
  const int32_t* a = v.vinfo->repairMap->find(info->id);
  return a ? *a : 0;
}

// Borrows the pointer without taking a reference, so the result is good only while something else
// keeps the object alive.
structure::Structure* asStructure(const rt::Ref<rt::Object>& o) { return dynamic_cast<structure::Structure*>(o.get()); }
world::Object* asObject(const rt::Ref<rt::Object>& o) { return dynamic_cast<world::Object*>(o.get()); }

// Scratch lists of the overlap walk, one pair per nesting level (an onOver
// may move another vehicle), kept so that a steady drive allocates nothing.
struct OverlapScratch {
  std::vector<rt::Ref<world::Object>> over;
  std::vector<rt::Ref<world::Object>> damaged;
};
class ScratchLease {
 public:
  // Takes the pair for the current depth: the outermost walk gets entry 0, a walk started inside
  // it entry 1. The lists sit behind unique_ptr, so growing the pool in a nested walk does not
  // move those the outer walk is using.
  ScratchLease() {
    if (depth_ >= pool().size()) pool().emplace_back(std::make_unique<OverlapScratch>());
    lists_ = pool()[depth_++].get();
  }
  ~ScratchLease() {
    // Clearing lets go of the objects but keeps the vectors' capacity for the next walk. Leases
    // must end in reverse order of their start, which holds as long as they are local variables.
    lists_->over.clear();
    lists_->damaged.clear();
    --depth_;
  }
  // A copy would lower the depth a second time when destroyed.
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  OverlapScratch& operator*() { return *lists_; }

 private:
  static std::vector<std::unique_ptr<OverlapScratch>>& pool() {
    // One pool serves all vehicles and has no lock, so overlap checks have to stay on one thread.
    static std::vector<std::unique_ptr<OverlapScratch>> p;
    return p;
  }
  static inline size_t depth_ = 0;
  OverlapScratch* lists_;
};

}  // namespace

// ---- overlap ----

void Vehicle::objectOverlapCheck() {
  if (!getArea()) return;
  orvexfl::transition::ActionKeyScope action(ridesLocally(*this));
  _objectOverlapCheck(xPos, yTop());
}

void Vehicle::_objectOverlapCheck(int32_t x, int32_t y) {
  rt::Ref<Area> a = getArea();
  if (!a || !a->objects) return;
  rt::Ref<Player> rider = riderOf(*this);
  // A reference of its own, so that every callback of this walk gets the same rider even if one of
  // them changes the player field.
  const rt::Ref<rt::Object> riderObj = player;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  platform::geom::Rectangle box;
  // The place comes from the caller and only the size from the vehicle's bounds, so a position
  // other than the current one can be checked.
  box.setTo(x, y, b->width, b->height);
  // The fresh lists are gathered here first; a new array replaces the old
  // only when what is overlapped changed, so a steady drive allocates none.
  ScratchLease lease;
  std::vector<rt::Ref<world::Object>>& over = (*lease).over;
  std::vector<rt::Ref<world::Object>>& damaged = (*lease).damaged;
  // Keeps the previous list alive and unchanged in identity, even if a callback runs a nested
  // check that puts another array into overObjects.
  const rt::Ref<ObjectList> oldOver = overObjects;
  const Vehicle* self = this;
  a->objects->getObjects(
      box,
      [&](const rt::Ref<orvex::pack::Boundable>& thing, const rt::Ref<platform::geom::Rectangle>&) {
        world::Object* o = dynamic_cast<world::Object*>(thing.get());
        if (!o || o == self) return false;
        // Holds the object through its own onOver, which may remove it from the area.
        const rt::Ref<world::Object> held(o);
        if (attrIs(o->info, "overlapVehicle", "true")) {
          over.push_back(held);
          // Only newcomers are told. With A and B in the old list and B and C found now, C gets
          // onOver here, B hears nothing, and A gets onOut after the walk.
          if (!contains(oldOver, o)) {
            o->onOver(riderObj);
            // onOver can take the vehicle out of its area, and then there is nothing left to check
            // against.
            if (!getArea()) return true;
          }
        }
        if (!attrIs(o->info, "overlapDamage", "false") && hitDamage >= 1) {
          // Used as a test only: objects on which the ram would do less than 1 are left out.
          // Another vehicle answers 0 here when nobody rides it or when PVP is off, because the
          // last argument marks the hit as a player's.
          const int32_t d = o->attackPower(rt::Dynamic(hitDamage), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(),
                                           rt::Dynamic(true));
          if (d >= 1) damaged.push_back(held);
        }
        return false;
      },
      nullptr, 0.5);
  if (oldOver)
    for (const rt::Ref<rt::Object>& o : oldOver->items())
      if (world::Object* gone = asObject(o); gone && !contains(over, gone)) gone->onOut(riderObj);
  // Compares with the field and not with oldOver, since a callback may have replaced the array
  // meanwhile.
  if (!sameObjects(overObjects, over)) {
    auto fresh = rt::make<ObjectList>();
    for (const rt::Ref<world::Object>& o : over) fresh->push(o);
    overObjects = fresh;
  }
  const rt::Ref<ObjectList> oldEnemies = overEnemies;
  // Only the game whose own player rides deals ram damage. The list of touched objects is still
  // kept up below for other riders.
  if (!damaged.empty() && rider && ridesLocally(*this)) {
    const double facing = renderer ? signOf(renderer->get_scaleX()) : 1;
    for (const rt::Ref<world::Object>& o : damaged) {
      // An object is hit when contact begins and not again while it lasts. It has to drop out of
      // overEnemies before it can be rammed anew.
      if (contains(oldEnemies, o.get())) continue;
      const int32_t dealt = o->loseHealth(hitDamage, 0, rt::Dynamic(riderObj), nullptr, facing, true);
      if (!addExp) continue;
      int64_t m = 0;
      if (rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(o)) m = e->getMinDefense();
      // Experience is the damage dealt times the enemy's least defense plus one: 12 dealt against
      // a defense of 3 gives 12 * 4 = 48, and 12 against something that is no enemy gives 12. The
      // product is 64-bit so that it cannot overflow before the cap.
      int64_t exp = static_cast<int64_t>(dealt) * (m + 1);
      // A negative product still earns 1, while a hit that dealt nothing earns nothing.
      if (exp < 0) exp = 1;
      if (exp == 0) continue;
      rider->addExp(static_cast<int32_t>(std::min<int64_t>(exp, INT32_MAX)));
    }
  }
  if (damaged.empty()) {
    // With nothing touched the list is dropped, so the next contact with the same object counts as
    // new.
    overEnemies = nullptr;
  } else if (!sameObjects(oldEnemies, damaged)) {
    auto fresh = rt::make<ObjectList>();
    for (const rt::Ref<world::Object>& o : damaged) fresh->push(o);
    overEnemies = fresh;
  }
}

void Vehicle::updateOverlap(int32_t x, int32_t y) {
  rt::Ref<Area> a = getArea();
  if (!a) return;
  orvexfl::transition::ActionKeyScope action(ridesLocally(*this));
  _objectOverlapCheck(x, y);
  // Asked again because the callbacks of the object check may have taken the vehicle out of the
  // area.
  a = getArea();
  if (!a) return;
  rt::Ref<structure::Structure> s = rt::as<structure::Structure>(getStructure(x, y));
  // A structure without the attribute counts as none, so driving from a marked one onto a plain
  // one still sends onOut to the first.
  if (s && !attrIs(s->info, "overlapVehicle", "true")) s = nullptr;
  if (s.get() == overStructure.get()) return;
  if (structure::Structure* old = asStructure(overStructure)) old->onOut(player);
  // Set between the two calls, so that onOver already finds the new structure recorded.
  overStructure = s;
  if (s) s->onOver(player);
}

void Vehicle::clearOverlap() {
  if (overObjects) {
    // Holds the array while its objects get onOut, in case one of those calls replaces the field.
    const rt::Ref<ObjectList> was = overObjects;
    for (const rt::Ref<rt::Object>& o : was->items())
      if (world::Object* w = asObject(o)) w->onOut(player);
    was->resize(0);
  } else {
    overObjects = rt::make<ObjectList>();
  }
  if (rt::Ref<structure::Structure> s = rt::as<structure::Structure>(overStructure)) s->onOut(player);
  overStructure = nullptr;
}

void Vehicle::overObject(const rt::Ref<rt::Object>& o) {
  // Asking again for the same object does nothing, so a steady check sends no repeated enter or
  // exit.
  if (o.get() == object.get()) return;
  orvexfl::transition::ActionKeyScope action(ridesLocally(*this));
  if (rt::Ref<world::Object> old = rt::as<world::Object>(object)) {
    old->onExit(player);
    old->onOut(player);
  }
  // Cleared after the old object was told and set before the new one is, so a callback never finds
  // the field naming an object already left. It stays null when the argument is null or no world
  // object.
  object = nullptr;
  if (rt::Ref<world::Object> next = rt::as<world::Object>(o)) {
    object = next;
    next->onEnter(player);
    next->onOver(player);
  }
}

void Vehicle::_overStructure(const rt::Ref<rt::Object>& s) {
  if (s.get() == structure.get()) return;
  orvexfl::transition::ActionKeyScope action(ridesLocally(*this));
  if (rt::Ref<structure::Structure> old = rt::as<structure::Structure>(structure)) old->onExit(player);
  structure = nullptr;
  if (rt::Ref<structure::Structure> next = rt::as<structure::Structure>(s)) {
    structure = next;
    next->onEnter(player);
  }
}

namespace {
struct InteractContext {
  Vehicle* vehicle;
};
// The area's search takes a plain function pointer, so the vehicle travels through the context.
// That context lives on the caller's stack and is valid only during the search.
bool interactFilter(void* context, const rt::Ref<world::Object>& o, int32_t layer) {
  return static_cast<InteractContext*>(context)->vehicle->canInteract(rt::Ref<rt::Object>(o), layer);
}
}  // namespace

bool Vehicle::checkObjectStructure() {
  // Picks one thing for the rider to act on: dismounting first if it has priority, then an object,
  // then a structure. Each way out clears what was not chosen, so an object and a structure are
  // never both current. The result tells whether there was anything.
  rt::Ref<Area> a = getArea();
  if (!a || !player || !renderer) {
    overObject(nullptr);
    _overStructure(nullptr);
    return false;
  }
  if (dismountPriority() && canDismount()) {
    overObject(nullptr);
    _overStructure(nullptr);
    rt::Ref<Mutable> dismount = Lang::getText(rt::String("vehicle"), rt::String("dismount"));
    // Shown only when no tooltip is up or it has another text, so repeated checks do not build it
    // again.
    if (!tooltip || tooltipText.get() != dismount.get()) showTooltip(rt::String("select"), dismount);
    return true;
  }
  InteractContext context{this};
  rt::Ref<world::Object> o = a->getActionObject(getInteractBounds(), player, &interactFilter, &context);
  if (o) {
    overObject(o);
    _overStructure(nullptr);
    hideTooltip();
    return true;
  }
  overObject(nullptr);
  rt::Ref<rt::Object> s = getStructure(xPos, yTop());
  if (s && canInteractStructure(s)) {
    _overStructure(s);
    hideTooltip();
    return true;
  }
  _overStructure(nullptr);
  return false;
}

rt::Ref<rt::Object> Vehicle::getStructure(int32_t x, int32_t y, const rt::Dynamic& hit, const rt::Dynamic& filter) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // One rectangle shared by all vehicles and overwritten by each call, so its contents must not be
  // relied on after the search returns.
  static rt::Ref<platform::geom::Rectangle> box = rt::make<platform::geom::Rectangle>();
  box->setTo(x, y, b->width, b->height);
  // A hit argument left out counts as true; only an explicit value can turn it off.
  return a->getStructure(box, hit.isNull() || hit.toBool(), filter);
}

// ---- combat values ----

int32_t Vehicle::attackPower(const rt::Dynamic& damage, const rt::Dynamic& v, const rt::Dynamic& spiritDamage,
                             const rt::Dynamic& element, const rt::Dynamic& byPlayer) {
  if (!player) return 0;
  if (byPlayer.toBool() && !Player::PVP) return 0;
  // PVP has been settled above, so the base class is not told that a player is attacking.
  return RideableObject::attackPower(damage, v, spiritDamage, element, rt::Dynamic());
}

bool Vehicle::canAttack() {
  // The vehicle has no say of its own: it can attack when its rider can, and never without one.
  rt::Ref<world::Object> rider = rt::as<world::Object>(player);
  return rider && rider->canAttack();
}

bool Vehicle::canCritical() { return !attrIs(info, "canCritical", "false"); }

int32_t Vehicle::modifyAttack(int32_t damage, const rt::Dynamic&) {
  rt::Ref<Player> rider = riderOf(*this);
  if (!rider) return damage;
  double v = damage;
  if (rider->difficulty) v = DifficultyMode::modify(damage, rider->difficulty->damageA, rider->difficulty->damageB);
  // With a rider the result is at least 1, even for a damage of 0; without one the damage is
  // returned untouched above.
  if (!(v >= 1)) v = 1;  // NaN too
  // Rounds halves up: 2.5 becomes 3 and 2.4 becomes 2. The test below caps the value before the
  // conversion, which could not hold a larger one.
  const double r = std::floor(v + 0.5);
  return r >= 2147483647.0 ? INT32_MAX : rt::floatToInt(r);
}

int32_t Vehicle::getDefense(const rt::Ref<Element>& element, bool fromBehind, bool critical, bool flag) {
  // Kept in 64 bits so that adding the modifier cannot overflow; the sum is clamped on return. A
  // base of 10 and a modifier of "5" give 15, and a modifier that is no number adds 0.
  int64_t d = RideableObject::getDefense(element, fromBehind, critical, flag);
  if (rt::Ref<orvexfl::IXml> mod = modifierOf(name)) {
    const rt::String extra = mod->get(rt::String("defense"));
    if (!extra.isNull()) d += rt::parseInt(extra.view()).value_or(0);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

rt::Ref<Element> Vehicle::getDefenseElement() {
  rt::String id = attrOf(info, "element");
  if (rt::Ref<orvexfl::IXml> mod = modifierOf(name)) {
    const rt::String own = mod->get(rt::String("element"));
    // The modifier's element replaces the vehicle's own. An empty one is not null, so it replaces
    // it too and leaves the vehicle without a defense element.
    if (!own.isNull()) id = own;
  }
  if (id.isNull() || id.empty()) return nullptr;
  return Element::get(id);
}

int32_t Vehicle::loseHealth(int32_t damage, int32_t flags, const rt::Dynamic& attacker,
                            const rt::Ref<Element>& element, double direction, bool popup) {
  if (renderer && !attacker.isNull() && blocking) {
    // The direction is the way the blow travels: a vehicle facing 1 that is struck in direction 1
    // is hit from behind. Such a hit passes the block unless the definition has
    // block_behind="true", and a hit flagged IGNORE_ARMOR passes it from either side.
    const bool fromBehind = signOf(renderer->get_scaleX()) == signOf(direction);
    const bool behindCounts = fromBehind && !attrIs(info, "block_behind", "true");
    if (!behindCounts && (flags & Object::IGNORE_ARMOR) == 0) {
      if (rt::Ref<VehicleRenderer> vr = rt::as<VehicleRenderer>(renderer)) vr->onBlocked(fromBehind);
      // The renderer shows the block whoever rides; the vehicle's own reaction runs only for the
      // local rider.
      if (ridesLocally(*this)) onBlocked(attacker, popup, fromBehind, true);
      return 0;
    }
  }
  if (!player) return 0;
  if (ridesLocally(*this)) {
    orvexfl::transition::ActionKeyScope action(true);
    return RideableObject::loseHealth(damage, flags, attacker, element, direction, popup);
  }
  // For a rider who is not the local player the hit is only announced and 0 is returned. A caller
  // that counts damage dealt, such as the ram check's experience, therefore gets nothing from it.
  dispatchEvent(
      rt::make<LoseHealthEvent>(Player::LOSE_HEALTH, attacker, damage, flags, element, direction, popup));
  return 0;
}

void Vehicle::knockback(int32_t, bool) {}

// Takes the health a hit would leave and returns the health after the repair, or 0 when nothing in
// the cargo can save the vehicle.
int32_t Vehicle::autoHeal(int32_t h) {
  if (!player || !Player::AUTO_HEAL || health == getMaxHealth()) return 0;
  if (!inventory) return 0;
  const int32_t max = getMaxHealth();
  rt::Ref<item::ItemInfo> chosen;
  int64_t saved = 0;
  rt::Ref<item::_Inventory::ItemIterator> it = inventory->getItems();
  while (it && it->hasNext()) {
    rt::Ref<item::ItemData> d = it->next();
    if (!d || !d->item || !healthRestoringItem(rt::Ref<rt::Object>(d->item))) continue;
    const int64_t a = repairAmount(*this, rt::Ref<rt::Object>(d->item));
    // The repair counts only when it leaves the vehicle alive; the room for
    // it is what the hit left below the maximum.
    const int64_t after = std::min<int64_t>(static_cast<int64_t>(h) + a, max);
    // The first item that suffices is taken, not the best one. With -30 left and a maximum of 200,
    // an item worth 20 gives -10 and is passed over, one worth 50 gives 20, and one worth 500 is
    // held to 200.
    if (after < 1) continue;
    chosen = d->item;
    saved = after;
    break;
  }
  if (!chosen) return 0;
  // One unit is used up only after the search is over, so the inventory does not change under its
  // iterator.
  inventory->addItems(chosen, -1);
  repairNotice(chosen);
  return static_cast<int32_t>(saved);
}

bool Vehicle::healthRestoringItem(const rt::Ref<rt::Object>& item) { return repairAmount(*this, item) > 0; }

bool Vehicle::isBlocking(const rt::Ref<ObjectInfo>& other) {
  rt::Ref<Player> rider = riderOf(*this);
  if (!rider) return false;
  if (rider->paused && rider->paused->get().toInt() != 0) return false;
  if (!other) return !_hidden;
  // For spirits only the rider's viewHidden counts; whether the vehicle itself is hidden is not
  // asked.
  if (attrIs(other, "spirit", "true")) return rider->viewHidden && rider->viewHidden->get().toInt() != 0;
  // A hidden vehicle blocks only those whose definition lets them see hidden things.
  return !_hidden || attrIs(other, "seeHidden", "true");
}

void Vehicle::onDeath(const rt::Dynamic& a, const rt::Ref<Element>& b) {
  RideableObject::onDeath(a, b);
  static const rt::String event("onDeath");
  if (player && info && Main::mayHaveEvent(info->xml, event)) {
    // The callback may run after this function has returned, so it holds the vehicle and its own
    // copies of the killer and element. destroy is reached on one branch only: after the event, or
    // at once when there is none.
    const rt::Ref<Vehicle> self(this);
    const rt::Dynamic killer = a;
    const rt::Ref<Element> element = b;
    runEvent(player, event,
             rt::fn([self, killer, element]() { self->destroy(killer, rt::Dynamic(element)); }));
  } else {
    destroy(a, rt::Dynamic(b));
  }
}

// The rider's own projectiles do not hurt the vehicle. The second test matters when nobody rides:
// a projectile without an owner would otherwise match the empty player field and be taken for the
// rider's.
bool Vehicle::projectileCanHurt(const rt::Dynamic& owner) { return owner.object() != player.get() || !player; }

bool Vehicle::projectileKillCollect() { return true; }

bool Vehicle::isCollectable(const rt::Ref<rt::Object>& thing) {
  rt::Ref<world::Object> o = rt::as<world::Object>(thing);
  if (!player || !o) return false;
  // With accessObject a lying item is collectable whatever action it offers; other objects have to
  // offer "collect" below.
  if (attrIs(info, "accessObject", "true") && rt::as<ItemObject>(o)) return true;
  const rt::Dynamic t = o->getAction(player);
  if (t.isNull()) return false;
  rt::Ref<Mutable> objectCollect = Lang::getText(rt::String("object.tooltip"), rt::String("collect"));
  rt::Ref<Mutable> actionsCollect = Lang::getText(rt::String("actions"), rt::String("collect"));
  rt::Object* shown = t.object();
  // The action may come as one of the shared texts themselves, recognised by identity, as a plain
  // string, compared by content, or as a template around a text. Only the first two forms are
  // matched against both "collect" texts; templates match the object tooltip's text alone.
  if (shown && (shown == objectCollect.get() || shown == actionsCollect.get())) return true;
  if (t.isString()) {
    const rt::String text = t.toString();
    if (text == objectCollect->get().toString() || text == actionsCollect->get().toString()) return true;
  }
  if (auto tpl = t.as<orvex::common::mutables::MutableTemplate>()) return tpl->mutable_.get() == objectCollect.get();
  if (auto tpl = t.as<orvex::common::mutables::MutableTemplateStatic>())
    return tpl->mutable_.get() == objectCollect.get();
  return false;
}

}  // namespace mining::world::vehicle
