// The keyframes a driving game sends for the up-and-down floaters of an area.

#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::network {

void WatchArea::sendFloatKeyframes() {
  if (!area || !area->objects) return;
  auto batch = rt::make<event::FloatUpDownKeyframes>();
  for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items()) {
    auto f = rt::as<enemy::FloatUpDown>(b);
    if (!f || f->parent) continue;
    // A floater shown by another kind of sprite (or by none) has no
    // velocity to send.
    auto r = rt::as<enemy::FloatUpDownRenderer>(f->renderer);
    if (!r) continue;
    batch->events->push(rt::make<event::FloatUpDownKeyframe>(f, f->xPos, f->yTile, r->dy));
  }
  if (batch->events->length() > 0) sentKeyframes->push(rt::Dynamic(batch));
}

}  // namespace mining::network
