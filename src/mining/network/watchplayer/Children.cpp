// The local player watcher's children: one watcher per registered area,
// structure and world object (the local player excepted), following the
// registries' "add"/"remove" events, and the queues of things this joined
// game made whose ids the host has not sent yet.
//

#include "mining/Main.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/network/NewObject.hpp"
#include "mining/network/NewStructure.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/WatchState.hpp"
#include "mining/network/WatchStructure.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/WatchRemotePlayer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObject.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {
using orvexfl::events::ObjectEvent;
const rt::Atom kAddArea{"add_area"};
const rt::Atom kRemoveArea{"remove_area"};
const rt::Atom kAddStructure{"add_structure"};
const rt::Atom kRemStructure{"rem_structure"};
const rt::Atom kStop{"stop"};


int32_t structureId(const rt::Dynamic& s) {
  if (auto st = s.as<structure::Structure>()) return st->__id;
  return rt::Reflect::field(s, rt::Atom("__id")).toInt();
}

// Calls a method by name when the object's class has it; false otherwise.
bool callIfPresent(const rt::Ref<rt::Object>& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  if (!o) return false;
  bool found = false;
  rt::Reflect::callField(rt::Dynamic(o), rt::Atom(name), args, &found);
  return found;
}

// The first sub-object of an enemy, depth first, still without an id: the
// host numbers an enemy's sub-objects before the enemy.
rt::Ref<world::Object> nextSubObject(const rt::Ref<world::Object>& o) {
  auto enemy = rt::as<enemy::Enemy>(o);
  if (!enemy || !enemy->subobjects) return nullptr;
  for (const rt::Ref<world::Object>& sub : enemy->subobjects->items()) {
    if (rt::Ref<world::Object> deeper = nextSubObject(sub)) return deeper;
    if (sub && sub->__id < 0) return sub;
  }
  return nullptr;
}
}  // namespace

// ---- creation of the children ----

rt::Ref<WatchArea> WatchPlayer::makeArea(const rt::Ref<world::Area>& area) {
  return rt::make<WatchArea>(area, sendEvent, structure_queue, object_queue);
}

rt::Ref<rt::Object> WatchPlayer::makeStructure(const rt::Dynamic& s) {
  auto st = s.as<structure::Structure>();
  if (!st) return nullptr;
  return rt::make<WatchStructure>(st, sendEvent);
}

rt::Ref<WatchState> WatchPlayer::makeState() {
  if (!player || !player->state) return nullptr;
  return rt::make<WatchState>(user, player->state, sendEvent);
}

void WatchPlayer::stopWatcher(const rt::Ref<rt::Object>& w) {
  if (!w) return;
  if (auto i = rt::as<IWatchObject>(w)) return i->stop();
  if (auto st = rt::as<WatchStructure>(w)) return st->stop();
  if (auto a = rt::as<WatchArea>(w)) return a->stop();
  callIfPresent(w, "stop", {});
}

void WatchPlayer::handleObject(const rt::Ref<world::Object>& object) {
  if (!object) return;
  if (rt::as<Player>(object)) {
    rt::Ref<Main> app = Main::running();
    if (object == player || (app && app->player.get() == object.get())) return;
    objects->set(object->__id, rt::make<WatchRemotePlayer>(object, sendEvent));
    return;
  }
  objects->set(object->__id, rt::make<WatchObject>(object, sendEvent));
}

// ---- start and stop ----

void WatchPlayer::startChildren(int step) {
  if (step == 6) {
    if (world::Area::__areas)
      for (const auto& entry : *world::Area::__areas)
        if (entry.value) areas->set(entry.key, makeArea(entry.value));
    listen(world::Area::__area_ids, kAddArea, &WatchPlayer::add_area);
    listen(world::Area::__area_ids, kRemoveArea, &WatchPlayer::rem_area);
  } else if (step == 8) {
    if (structure::Structure::__structures)
      for (const auto& entry : *structure::Structure::__structures)
        if (rt::Ref<rt::Object> w = makeStructure(entry.value)) structures->set(entry.key, w);
    listen(structure::Structure::__structure_ids, kAddStructure, &WatchPlayer::add_structure);
    listen(structure::Structure::__structure_ids, kRemStructure, &WatchPlayer::rem_structure);
  } else if (step == 9) {
    if (world::Object::__objects) {
      // A copy: a new watcher may register things of its own.
      for (const rt::Ref<world::Object>& o : world::Object::__objects->values()) handleObject(o);
    }
    listen(world::Object::__object_ids, world::Object::ADD_OBJECT, &WatchPlayer::add_object);
    listen(world::Object::__object_ids, world::Object::REM_OBJECT, &WatchPlayer::rem_object);
  }
}

void WatchPlayer::stopAreas() {
  if (areas)
    for (const auto& entry : *areas)
      if (entry.value) entry.value->stop();
  areas = rt::make<rt::IntMap<rt::Ref<WatchArea>>>();
}

void WatchPlayer::stopStructures() {
  if (structures)
    for (const auto& entry : *structures) stopWatcher(entry.value);
  structures = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
}

void WatchPlayer::stopObjects() {
  if (!objects) {
    objects = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
    return;
  }
  for (const auto& entry : *objects) stopWatcher(entry.value);
  // Emptied in place: its storage stays for the next start, and the many
  // small frees of the watchers are not followed at once by the large ones.
  objects->clear();
}

void WatchPlayer::stopQueue(const rt::Ref<orvex::common::Dequeue>& queue) {
  if (!queue) return;
  const int32_t n = queue->length();
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<rt::Object> w = queue->at(i).as<rt::Object>();
    // No answer comes for it any more: what its placing cost is not held.
    if (auto pending = rt::as<NewStructure>(w)) NewStructure::forgetCost(pending->structure);
    stopWatcher(w);
  }
  queue->clear();
  queue->head = queue->tail = 0;
}

// ---- the registries ----

void WatchPlayer::add_area(const rt::Ref<rt::Event>& e) {
  auto area = ObjectEvent::dataOf(e).as<world::Area>();
  if (!area) return;
  if (rt::Ref<WatchArea>* old = areas->find(area->__id); old && *old) (*old)->stop();
  areas->set(area->__id, makeArea(area));
}

void WatchPlayer::rem_area(const rt::Ref<rt::Event>& e) {
  auto area = ObjectEvent::dataOf(e).as<world::Area>();
  if (!area) return;
  if (rt::Ref<WatchArea>* old = areas->find(area->__id); old && *old) (*old)->stop();
  areas->remove(area->__id);
}

void WatchPlayer::add_structure(const rt::Ref<rt::Event>& e) {
  const rt::Dynamic s = ObjectEvent::dataOf(e);
  if (s.isNull()) return;
  const int32_t id = structureId(s);
  if (rt::Ref<rt::Object>* old = structures->find(id)) stopWatcher(*old);
  if (rt::Ref<rt::Object> w = makeStructure(s))
    structures->set(id, w);
  else
    structures->remove(id);
}

void WatchPlayer::rem_structure(const rt::Ref<rt::Event>& e) {
  const rt::Dynamic s = ObjectEvent::dataOf(e);
  if (s.isNull()) return;
  const int32_t id = structureId(s);
  if (rt::Ref<rt::Object>* old = structures->find(id)) stopWatcher(*old);
  structures->remove(id);
}

void WatchPlayer::add_object(const rt::Ref<rt::Event>& e) {
  auto object = ObjectEvent::dataOf(e).as<world::Object>();
  if (!object) return;
  if (rt::Ref<rt::Object>* old = objects->find(object->__id)) stopWatcher(*old);
  objects->remove(object->__id);
  handleObject(object);
}

void WatchPlayer::rem_object(const rt::Ref<rt::Event>& e) {
  auto object = ObjectEvent::dataOf(e).as<world::Object>();
  if (!object) return;
  if (rt::Ref<rt::Object>* old = objects->find(object->__id)) stopWatcher(*old);
  objects->remove(object->__id);
}

// ---- ids from the host ----

void WatchPlayer::receiveObjectId(int32_t id) {
  if (!object_queue || object_queue->isEmpty()) return;
  auto entry = object_queue->at(0).as<NewObject>();
  if (id == REFUSED_ID) {
    object_queue->shift();
    if (!entry) return;
    // A placed item turns back into the items it stands for, in the
    // player's inventory, as collecting it would: the item spent on the
    // refused placement is not lost. What its collection sends meanwhile
    // waits in the entry, and the refusal drops it.
    if (auto placed = rt::as<world::ItemObject>(entry->object); placed && player && placed->getArea())
      placed->doCollect(player, false);
    entry->refuse();
    return;
  }
  if (entry)
    if (rt::Ref<world::Object> sub = nextSubObject(entry->object)) {
      sub->__loadId(id);
      return;
    }
  object_queue->shift();
  if (entry) entry->receiveId(id, sendEvent);
}

void WatchPlayer::receiveStructureId(int32_t id) {
  if (!structure_queue || structure_queue->isEmpty()) return;
  auto entry = structure_queue->shift().as<NewStructure>();
  if (!entry) return;
  entry->receiveId(id, sendEvent);
  if (!entry->refused()) return;
  // Refused: nothing it held is sent, and the structure leaves the world.
  rt::Ref<structure::Structure> s = entry->structure;
  if (!s) return;
  RT_TRACE(rt::Dynamic(rt::String("Structure " + s->infoId().std() + " at " + std::to_string(s->xPos) + ", " +
                                  std::to_string(s->yPos) + " was refused by the host and leaves this world")));
  // What the player put into it while the answer was on its way (its own
  // inventory, its slots) goes back to the player, as a dismantling gives
  // it: those moves reached the host as changes of the player's inventory,
  // and the refund reaches it the same way. An inventory the structure
  // only gives access to (a pooled one) is not its own and stays.
  // What placing it cost (a planted seed and its cost) comes back too.
  NewStructure::giveBackCost(s);
  if (player) {
    rt::Ref<rt::Object> access = s->accessInventory().as<rt::Object>();
    if (!s->inventory || !access || access.get() == static_cast<rt::Object*>(s->inventory.get()))
      s->onDismantle(player);
  }
  if (auto area = rt::as<world::Area>(s->getArea())) area->removeStructure(s);
}

}  // namespace mining::network
