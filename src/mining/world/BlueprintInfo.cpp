/*
 * Defines the blueprint object in code, with a fixed id and zero health, and makes such objects on
 * request. `create` leaves the new object without an item, so the caller has to give it one with
 * `setBlueprint` before it can become a structure.
 */
#include "mining/world/BlueprintInfo.hpp"

#include "mining/world/BlueprintObject.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

BlueprintInfo::BlueprintInfo() : ObjectInfo(rt::String(ID), 0, nullptr) {}

rt::Ref<world::Object> BlueprintInfo::create(rt::Dynamic x, rt::Dynamic y) {
  return rt::make<BlueprintObject>(rt::Ref<ObjectInfo>(this), x.toFloat(), y.toFloat());
}

rt::Dynamic BlueprintInfo::createIcon() {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("blueprint.ico"));
  return tile ? rt::Dynamic(tile) : rt::Dynamic();
}

}  // namespace mining::world

RT_REGISTER(mining::world::BlueprintInfo, "com.tamsinvoll.mining.world.BlueprintInfo", mining::world::ObjectInfo)
void mining::world::BlueprintInfo::__reflect(rt::ClassBuilder<BlueprintInfo>& b) {
  b.ctor<>().method("create", &BlueprintInfo::create).method("createIcon", &BlueprintInfo::createIcon);
}
