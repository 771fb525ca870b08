// The area watcher's stage frame: the structures announced since the last
// frame, the tile batch, and every 20 frame units (while a player is in the
// area) the movement of the area's surface-running and floating enemies.

#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::network {

void WatchArea::enter_frame(const rt::Ref<rt::Event>&) {
  if (!new_structures->items().empty()) {
    // Taken first: announcing one may add further structures for next frame.
    std::vector<rt::Dynamic> waiting;
    waiting.swap(new_structures->items());
    for (const rt::Dynamic& s : waiting) addStructure(s.as<structure::Structure>());
  }
  if (!tile_list->items().empty()) flushQueue();
  keyframe -= orvexfl::OrvexFL::frameTime;
  if (keyframe > 0) return;
  keyframe += KEYFRAME_PERIOD;
  if (area && area->isActivePlayer()) sendKeyframes();
}

void WatchArea::sendKeyframes() {
  if (!area || !area->objects || !area->objects->objectList) return;
  rt::Ref<rt::Array<rt::Ref<event::NetworkEvent>>> runs, floats;
  for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items()) {
    auto o = rt::as<world::Object>(b);
    if (!o || o->health <= 0 || !o->renderer || o->parent) continue;
    if (auto s = rt::as<enemy::Surface>(o)) {
      auto r = rt::as<enemy::SurfaceRenderer>(s->renderer);
      if (!r) continue;
      if (!runs) runs = rt::make<rt::Array<rt::Ref<event::NetworkEvent>>>();
      // The run takes its facing from the sprite.
      runs->push(rt::make<event::SurfaceRun>(s, s->xPos, s->yTile, r->runDist, r->deltaY));
    } else if (auto f = rt::as<enemy::FloatUpDown>(o)) {
      auto r = rt::as<enemy::FloatUpDownRenderer>(f->renderer);
      if (!r) continue;
      if (!floats) floats = rt::make<rt::Array<rt::Ref<event::NetworkEvent>>>();
      floats->push(rt::make<event::FloatUpDownKeyframe>(f, f->xPos, f->yTile, r->dy));
    }
  }
  if (runs) send(rt::make<event::SurfaceRuns>(runs));
  if (floats) send(rt::make<event::FloatUpDownKeyframes>(floats));
}

}  // namespace mining::network
