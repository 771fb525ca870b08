/*
 * Keeps an area's objects consistent across the inherited list and tree, the live count per
 * definition id, and each object's own link to its area. An added object passes through
 * objectAdded, which counts it, moves it into the area and then announces it. destroyObject runs
 * the other way: it takes the object out of list and tree, has objectRemoved undo the count and
 * the link, and announces the removal last. Listeners on either path therefore see the finished
 * state.
 */
#include "mining/world/ObjectLayer.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RemoveEvent.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/Event.hpp"

namespace mining::world {

namespace {
// Gives a null id for anything that is not a world Object; callers skip the count in that case.
rt::String definitionId(const orvex::pack::Boundable* o) {
  auto obj = rt::CastCache::cast<const Object>(o);
  return obj ? obj->infoId() : rt::String();
}
const rt::Atom kAddObject(ObjectLayer::ADD_OBJECT);
}  // namespace

// The area is held weakly, so the layer does not keep it alive; lock() gives null once the area is
// gone.
ObjectLayer::ObjectLayer(const rt::Ref<Area>& a, int32_t loop) : orvex::pack::AABBObjectList(loop), area(a) {}

rt::Ref<rt::Object> ObjectLayer::get_area() const { return area.lock(); }

void ObjectLayer::incCount(const rt::String& id) {
  if (!counts) counts = rt::make<rt::StringMap<int32_t>>();
  counts->set(id, counts->exists(id) ? counts->get(id) + 1 : 1);
}

void ObjectLayer::decCount(const rt::String& id) {
  if (!counts || !counts->exists(id)) return;
  const int32_t left = counts->get(id) - 1;
  // An entry is dropped at zero instead of being stored as 0: a count of 2 becomes 1 and stays, a
  // count of 1 removes the key. Stored counts thus stay above zero as long as changes go through
  // these two methods.
  if (left > 0) counts->set(id, left);
  else counts->remove(id);
}

int32_t ObjectLayer::getLiveCount(const rt::String& id) const {
  return counts && counts->exists(id) ? counts->get(id) : 0;
}

void ObjectLayer::objectAdded(const rt::Ref<orvex::pack::Boundable>& o) {
  // Raised before any callback runs, so code called from here on already sees a changed number.
  ++revision;
  // One cast serves both the count and the move (world objects are the
  // common case; other BaseObjects are asked again).
  world::Object* obj = dynamic_cast<world::Object*>(o.get());
  if (obj) {
    const rt::String id = obj->infoId();
    if (!id.isNull()) incCount(id);
  }
  BaseObject* b = obj ? obj : dynamic_cast<BaseObject*>(o.get());
  if (b) {
    // A strong reference for the length of the call, so the object outlives whatever addToArea
    // sets off.
    const rt::Ref<BaseObject> held(b);
    b->addToArea(rt::Ref<rt::Object>(area.lock()));
  }
  // The event is made only for a listener: a load adds thousands of objects
  // before anything listens.
  if (hasEventListener(kAddObject))
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(kAddObject, rt::Dynamic(o)));
}

void ObjectLayer::objectRemoved(const rt::Ref<orvex::pack::Boundable>& o) {
  ++revision;
  const rt::String id = definitionId(o.get());
  if (!id.isNull()) decCount(id);
  rt::Ref<BaseObject> b = rt::as<BaseObject>(o);
  rt::Ref<Area> mine = area.lock();
  if (b) {
    b->removeFromArea(rt::Ref<rt::Object>(mine));
    return;
  }
  orvex::common::Utils::printStackTrace(rt::Dynamic(rt::String("No area to remove from")));
}

void ObjectLayer::destroyObject(const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<rt::Object>& killer,
                                const rt::Ref<rt::Object>& element) {
  rt::Ref<BaseObject> b = rt::as<BaseObject>(o);
  rt::Ref<Area> mine = area.lock();
  // Compares the areas by identity before anything is changed. An object that has already left
  // fails this test, so destroying it twice announces it once.
  if (!b || !mine || b->area.unsafeGet() != static_cast<rt::Object*>(mine.get())) return;
  // The list decides whether the object is indexed; on failure the tree, the count and the area
  // link are still untouched.
  if (!objectList->remove(o)) {
    orvex::common::Utils::printStackTrace(rt::Dynamic(rt::String("Destroy Object Error")));
    return;
  }
  objects->removeLeaf(o->aabb_id);
  objectRemoved(o);
  // The object has left the area by now, which is why the layer's event carries the area in
  // `mine`, locked at the start.
  o->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_OBJECT), rt::Dynamic(o)));
  dispatchEvent(rt::make<RemoveEvent>(rt::Atom(REM_OBJECT), rt::Dynamic(o), killer, element, mine));
}

// A linear scan by identity, so its cost grows with the number of listed objects.
bool ObjectLayer::contains(const orvex::pack::Boundable* o) const {
  for (const rt::Ref<orvex::pack::Boundable>& b : objectList->items())
    if (b.get() == o) return true;
  return false;
}

}  // namespace mining::world

RT_REGISTER(mining::world::ObjectLayer, "com.tamsinvoll.mining.world.ObjectLayer", orvex::pack::AABBObjectList)
void mining::world::ObjectLayer::__reflect(rt::ClassBuilder<mining::world::ObjectLayer>& b) {
  using L = mining::world::ObjectLayer;
  b.property("area", &L::get_area, nullptr)
      .field("counts", &L::counts)
      .method("incCount", &L::incCount)
      .method("decCount", &L::decCount)
      .method("getLiveCount", &L::getLiveCount)
      .method("destroyObject", &L::destroyObject)
      .staticValue("BACK_LAYER", L::BACK_LAYER)
      .staticValue("BUSH_LAYER", L::BUSH_LAYER)
      .staticValue("ITEM_LAYER", L::ITEM_LAYER)
      .staticValue("NPC_LAYER", L::NPC_LAYER)
      .staticValue("ENEMY_LAYER", L::ENEMY_LAYER)
      .staticValue("TRAP_LAYER", L::TRAP_LAYER)
      .staticValue("PLAYER_LAYER", L::PLAYER_LAYER)
      .staticValue("TOP_LAYER", L::TOP_LAYER)
      .staticValue("ADD_OBJECT", rt::String(L::ADD_OBJECT))
      .staticValue("REM_OBJECT", rt::String(L::REM_OBJECT));
}
