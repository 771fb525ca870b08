// The run keyframes a driving game sends for the moving enemies of an area.

#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::network {

namespace {
// Nominal frames between two keyframe passes.
constexpr double kKeyframePeriod = 20;
}  // namespace

void WatchArea::startKeyframes() {
  // Zero makes the first frame send a report at once: a delta of 1 takes the timer to -1, which
  // passes the test in `enter_frame` and leaves it at 19.
  keyframeTimer = 0;
  orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(this));
}

void WatchArea::stopKeyframes() { orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this)); }

void WatchArea::enter_frame(double delta) {
  if (tileQueue && tileQueue->length() > 0) flushQueue();
  keyframeTimer -= delta;
  if (keyframeTimer > 0) return;
  // Adding the period keeps the overshoot, so the average rate holds: 0.5 less a delta of 1.2 is
  // -0.7, and the next wait is 19.3. After one very long frame, reports run on consecutive frames
  // until the timer is positive again.
  keyframeTimer += kKeyframePeriod;
  if (area && area->isActivePlayer()) sendKeyframes();
}

void WatchArea::sendKeyframes() {
  if (!area || !area->objects) return;
  auto runs = rt::make<event::SurfaceRuns>();
  for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items()) {
    auto s = rt::as<enemy::Surface>(b);
    if (!s || s->parent || s->health <= 0) continue;
    auto r = rt::as<enemy::SurfaceRenderer>(s->renderer);
    if (!r) continue;
    const double sx = r->get_scaleX();
    // Only the sign of the scale is sent, so a sprite scaled to -2.5 reports -1.
    const int32_t facing = sx > 0 ? 1 : (sx < 0 ? -1 : 0);
    runs->events->push(rt::make<event::SurfaceRun>(s, s->xPos, s->yTile, r->runDist, r->deltaY, facing));
  }
  if (runs->events->length() > 0) sentKeyframes->push(rt::Dynamic(runs));
  sendFloatKeyframes();
}

}  // namespace mining::network
