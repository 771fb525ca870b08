#include "mining/world/RideableObject.hpp"

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

rt::Ref<rt::Object> RideableObject::getInterior(const rt::Ref<rt::Object>&) {
  rt::throwString("Vehicle interiors cannot be made: the area registry is not built");
}

rt::String RideableObject::getName() { return ObjectInfo::getDisplay(info); }

RT_REGISTER(RideableObject, "com.tamsinvoll.mining.world.RideableObject", TooltipObject)
void RideableObject::__reflect(rt::ClassBuilder<RideableObject>& b) {
  b.ctor<>()
      .field("destroyedArea", &RideableObject::destroyedArea)
      .method("getInterior", &RideableObject::getInterior)
      .method("getName", &RideableObject::getName);
}

}  // namespace mining::world
