#include "mining/world/vehicle/VehicleRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Reflect.hpp"

namespace mining::world::vehicle {

VehicleRenderer::VehicleRenderer(const rt::Ref<world::vehicle::Vehicle>& v) : vehicle(v) {
  if (v) __dispatcher = rt::Ref<rt::EventDispatcher>(v);
}

rt::Ref<world::vehicle::Vehicle> VehicleRenderer::get_vehicle() const { return vehicle.lock(); }

void VehicleRenderer::updateScroll(bool instant) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  rt::Ref<renderer::AreaRenderer> camera = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
  if (!v || !camera) return;
  rt::Ref<Player> rider = rt::as<Player>(v->rider.lock());
  if (!rider || !rider->isPlayer(true) || v->renderer.get() != this) return;
  camera->centerOn(get_x(), get_y(), true, instant);
}

void VehicleRenderer::playIdle() { ++idlePlays; }

double VehicleRenderer::set_scaleX(double value) {
  const double s = lerps::LerpSpriteFL::set_scaleX(value);
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  rt::Ref<Player> rider = v ? rt::as<Player>(v->rider.lock()) : nullptr;
  if (rider && rider->mutex && rider->vehicle == v) {
    rt::Mutex::Lock hold(*rider->mutex);
    rider->__setFacing(s, true);
  }
  return s;
}

void VehicleRenderer::setAnimation(const rt::String& id) { anim_id = id; }

double VehicleRenderer::getCooldown(int32_t index) {
  if (!cooldowns) return 0;
  const double* left = cooldowns->find(index);
  return left && *left > 0 ? *left : 0;
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::VehicleRenderer, "com.tamsinvoll.mining.world.vehicle.VehicleRenderer", lerps::LerpSpriteFL)
void mining::world::vehicle::VehicleRenderer::__reflect(rt::ClassBuilder<VehicleRenderer>& b) {
  using C = VehicleRenderer;
  b.ctor<>()
      .property("vehicle", &C::get_vehicle, nullptr)
      .field("idlePlays", &C::idlePlays)
      .field("camX", &C::camX)
      .field("camY", &C::camY)
      .method("updateScroll", &C::updateScroll, rt::opt(false))
      .method("playIdle", &C::playIdle)
      .field("anim_id", &C::anim_id)
      .method("setAnimation", &C::setAnimation)
      .method("getCooldown", &C::getCooldown)
      .field("cooldowns", &C::cooldowns);
}
