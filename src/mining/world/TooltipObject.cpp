#include "mining/world/TooltipObject.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::world {

RT_REGISTER(TooltipObject, "com.tamsinvoll.mining.world.TooltipObject", Object)
void TooltipObject::__reflect(rt::ClassBuilder<TooltipObject>& b) {
  b.ctor<>().field("tooltip", &TooltipObject::tooltip);
}

}  // namespace mining::world
