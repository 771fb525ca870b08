#include "mining/world/RideableObject.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/VehicleInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

// Numbers an area that has no number yet.
void numberArea(const rt::Ref<Area>& a) {
  if (a && a->__id < 0) a->__assignId();
}

}  // namespace

rt::Ref<rt::Object> RideableObject::getInterior(const rt::Ref<rt::Object>& areas) {
  if (interior) return interior;
  rt::String id;
  if (auto vi = rt::as<VehicleInfo>(info)) id = vi->interior;
  else if (info && info->xml) id = info->xml->get(rt::String("interior"));
  if (id.isNull() || id.length() == 0) return nullptr;
  rt::Ref<Area> a = Generate::create(id, rt::Dynamic(areas), rt::Ref<RideableObject>(this));
  if (!a) return nullptr;
  a->vehicle = rt::Ref<RideableObject>(this);
  interior = a;
  numberArea(a);
  return interior;
}

rt::Ref<rt::Object> RideableObject::readInterior(const rt::String& id, const rt::Ref<rt::io::Input>& in,
                                                 int32_t version) {
  rt::Ref<Area> a = Area::readArea(id, in, version, rt::Ref<RideableObject>(this));
  if (!a) return nullptr;
  a->vehicle = rt::Ref<RideableObject>(this);
  interior = a;
  numberArea(a);
  return interior;
}

void RideableObject::__recycleId() {
  rt::Ref<Area> inside = rt::as<Area>(interior);
  if (!inside) return;
  rt::Ref<Area> outside = getArea();
  if (inside->objects) {
    // Collected first: moving a player out changes the list.
    std::vector<rt::Ref<BaseObject>> players;
    for (const rt::Ref<orvex::pack::Boundable>& b : inside->objects->objectList->items()) {
      rt::Ref<BaseObject> o = rt::as<BaseObject>(b);
      if (o && o->isPlayer(false)) players.push_back(o);
    }
    for (const rt::Ref<BaseObject>& p : players) {
      inside->removeObject(p);
      p->setPosition(xPos, yTile, false);
      if (outside) outside->addObject(p);
    }
  }
  if (inside->__id >= 0) inside->__recycleId();
}

rt::String RideableObject::getName() { return ObjectInfo::getDisplay(info); }

rt::Dynamic RideableObject::getBaseInventory() { return rt::Dynamic(); }

void RideableObject::_init(const rt::Ref<rt::Event>&) {
  if (rt::Ref<Area> inside = rt::as<Area>(interior)) inside->init();
}

void RideableObject::_destroy(const rt::Ref<rt::Event>&) {
  if (rt::Ref<Area> inside = rt::as<Area>(interior)) inside->destroy();
}

bool RideableObject::isPlayer(bool local) {
  rt::Ref<BaseObject> r = rt::as<BaseObject>(rider.lock());
  return r && r.get() != this && r->isPlayer(local);
}

int32_t RideableObject::getLayer() { return ObjectLayer::PLAYER_LAYER; }

bool RideableObject::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }

RT_REGISTER(RideableObject, "com.tamsinvoll.mining.world.RideableObject", TooltipObject)
void RideableObject::__reflect(rt::ClassBuilder<RideableObject>& b) {
  b.ctor<>()
      .field("interior", &RideableObject::interior)
      .field("hasO2", &RideableObject::hasO2)
      .field("destroyedArea", &RideableObject::destroyedArea)
      .method("getInterior", &RideableObject::getInterior)
      .method("readInterior", &RideableObject::readInterior)
      .method("__recycleId", &RideableObject::__recycleId)
      .method("getName", &RideableObject::getName)
      .method("getBaseInventory", &RideableObject::getBaseInventory)
      .method("_init", &RideableObject::_init)
      .method("_destroy", &RideableObject::_destroy);
}

}  // namespace mining::world
