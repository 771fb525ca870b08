#include "mining/world/vehicle/BGVehicleRenderer.hpp"

#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "tiles/Tile.hpp"

namespace mining::world::vehicle {

namespace {
rt::Ref<rt::Object> tileOf(const rt::Ref<world::RideableInfo>& info) {
  if (!info || info->tile.isNull()) return nullptr;
  return tiles::Tile::get(info->tile);
}
}  // namespace

BGVehicleRenderer::BGVehicleRenderer(const rt::Ref<world::vehicle::Vehicle>& vehicle, const rt::Ref<world::RideableInfo>& info)
    : PlayAnimation(tileOf(info), vehicle ? vehicle->getBGAnim() : rt::String(), 15, true, nullptr),
      vehicle(vehicle),
      info(info) {}

BGVehicleRenderer::~BGVehicleRenderer() = default;

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::BGVehicleRenderer, "com.tamsinvoll.mining.world.vehicle.BGVehicleRenderer",
            tiles::render::PlayAnimation)
void mining::world::vehicle::BGVehicleRenderer::__reflect(rt::ClassBuilder<BGVehicleRenderer>& b) {
  using R = BGVehicleRenderer;
  b.ctor<rt::Ref<world::vehicle::Vehicle>, rt::Ref<world::RideableInfo>>()
      .field("vehicle", &R::vehicle)
      .field("info", &R::info);
}
