/*
 * Reads a vehicle definition from its XML view and makes vehicles that keep a reference to it, so
 * vehicles made from one definition share it.
 */
#include "mining/world/VehicleInfo.hpp"

#include "mining/world/Vehicle.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

namespace {
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  rt::String v = xml->get(name);
  // An absent attribute and text without digits both give 0.
  if (v.isNull()) return 0;
  return rt::parseInt(v.view()).value_or(0);
}
}  // namespace

VehicleInfo::VehicleInfo(rt::Ref<orvexfl::IXml> view)
    : ObjectInfo(view->get("id"), intAttr(view, "health"), view) {
  interior = view->get("interior");
  x = intAttr(view, "x");
  y = intAttr(view, "y");
  bgm = view->get("bgm");
}

rt::Ref<world::Object> VehicleInfo::create(rt::Dynamic x, rt::Dynamic y) {
  auto v = rt::make<Vehicle>(rt::Ref<VehicleInfo>(this));
  // The position is set here because the vehicle's constructor takes only the definition.
  v->setPosition(x.toInt(), y.toInt(), false);
  return v;
}

RT_REGISTER(VehicleInfo, "com.tamsinvoll.mining.world.VehicleInfo", ObjectInfo)
void VehicleInfo::__reflect(rt::ClassBuilder<VehicleInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("interior", &VehicleInfo::interior)
      .field("x", &VehicleInfo::x)
      .field("y", &VehicleInfo::y)
      .field("bgm", &VehicleInfo::bgm);
}

}  // namespace mining::world
