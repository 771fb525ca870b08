#include "mining/world/ObjectLayer.hpp"

#include "mining/world/Area.hpp"

namespace mining::world {

ObjectLayer::ObjectLayer(const rt::Ref<Area>& a, int32_t loop) : orvex::pack::AABBObjectList(loop), area(a) {}

}  // namespace mining::world

RT_REGISTER(mining::world::ObjectLayer, "com.tamsinvoll.mining.world.ObjectLayer", orvex::pack::AABBObjectList)
void mining::world::ObjectLayer::__reflect(rt::ClassBuilder<mining::world::ObjectLayer>&) {}
