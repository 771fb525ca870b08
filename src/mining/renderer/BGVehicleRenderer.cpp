/*
 * Plays a vehicle's background animation by passing a tile and an animation name to the
 * PlayAnimation base, with a missing info, tile name or vehicle turned into a null argument
 * instead of being dereferenced.
 */
#include "mining/renderer/BGVehicleRenderer.hpp"

#include "mining/world/RideableInfo.hpp"
#include "mining/world/Vehicle.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

namespace {
rt::Ref<rt::Object> tileOf(const rt::Ref<world::RideableInfo>& info) {
  if (!info || info->tile.isNull()) return nullptr;
  return tiles::Tile::get(info->tile);
}
}  // namespace

// The base is built before the fields, so its arguments come from the constructor's parameters,
// not from the members set after it.
BGVehicleRenderer::BGVehicleRenderer(const rt::Ref<world::Vehicle>& vehicle, const rt::Ref<world::RideableInfo>& info)
    : PlayAnimation(tileOf(info), vehicle ? vehicle->getBGAnim() : rt::String(), 15, true, nullptr),
      vehicle(vehicle),
      info(info) {}

BGVehicleRenderer::~BGVehicleRenderer() = default;

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::BGVehicleRenderer, "com.tamsinvoll.mining.renderer.BGVehicleRenderer",
            tiles::render::PlayAnimation)
void mining::renderer::BGVehicleRenderer::__reflect(rt::ClassBuilder<BGVehicleRenderer>& b) {
  using R = BGVehicleRenderer;
  b.ctor<rt::Ref<world::Vehicle>, rt::Ref<world::RideableInfo>>()
      .field("vehicle", &R::vehicle)
      .field("info", &R::info);
}
