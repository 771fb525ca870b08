// The call record the player code's tests read of the movement and
// operating hooks.

#include "mining/structure/Structure.hpp"

namespace mining::structure {

void Structure::record(const char* hook, const rt::Ref<rt::Object>& player) {
  if (!__calls) return;
  __calls->push(rt::Dynamic(rt::String(hook)));
  __calls->push(rt::Dynamic(rt::Ref<rt::Object>(this)));
  __calls->push(rt::Dynamic(player));
}

}  // namespace mining::structure
