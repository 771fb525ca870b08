#pragma once
// The runs of an area's surface walkers in one pass (code 113), an event
// array of `SurfaceRun`s that the area watcher sends every 20 frame units
// while this game runs the area. Body: u16 count, then each run's body;
// deflated, on the sending user's own sequenced channel of this kind. The
// replay applies the valid runs in order; a run whose object did not resolve
// is skipped and the others still apply. An array without runs is invalid;
// more than 65,535 are refused with "Too many events!". It blocks sends while
// it replays, so applying the runs sends nothing.

#include <utility>

#include "mining/network/event/ArrayNetworkEvent.hpp"
#include "mining/network/event/SurfaceRun.hpp"

namespace mining::network::event {

class SurfaceRuns : public ArrayNetworkEvent {
 public:
  RT_CLASS(SurfaceRuns)
  static constexpr int32_t CODE = 113;

  SurfaceRuns() = default;
  explicit SurfaceRuns(rt::Ref<rt::Array<rt::Ref<NetworkEvent>>> runs) : ArrayNetworkEvent(std::move(runs)) {}

  int32_t getCode() const override { return CODE; }
  rt::Ref<NetworkEvent> newEvent() const override { return rt::make<SurfaceRun>(); }
  // The event's own run (validity, then the replay) beside the entry getter.
  using NetworkEvent::run;
  // Entry i as a run (null past the end or for a hole).
  rt::Ref<SurfaceRun> run(int32_t i) const { return events ? rt::as<SurfaceRun>(events->get(i)) : nullptr; }
  // The same on a changeable event: a call with a literal 0 then prefers the
  // entry getter plainly, rather than weighing it against run(IConnection*).
  rt::Ref<SurfaceRun> run(int32_t i) { return std::as_const(*this).run(i); }
};

}  // namespace mining::network::event
