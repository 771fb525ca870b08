#pragma once
// The run keyframes of one pass over an area (code 113), an event array of
// `SurfaceRun`s. Body: u16 count, then each run's body; deflated, on the
// sending user's own sequenced channel of this kind. The replay applies them
// in order; an entry whose object did not resolve is skipped. More than
// 65,535 entries are refused with "Too many events!".

#include "mining/network/event/ArrayNetworkEvent.hpp"
#include "mining/network/event/SurfaceRun.hpp"

namespace mining::network::event {

class SurfaceRuns : public ArrayNetworkEvent {
 public:
  RT_CLASS(SurfaceRuns)
  static constexpr int32_t CODE = 113;

  SurfaceRuns() = default;
  explicit SurfaceRuns(rt::Ref<rt::Array<rt::Ref<NetworkEvent>>> events) : ArrayNetworkEvent(std::move(events)) {}

  int32_t getCode() const override { return CODE; }
  rt::Ref<NetworkEvent> newEvent() const override { return rt::make<SurfaceRun>(); }
  // Entry i as a run (null past the end or for a hole).
  rt::Ref<SurfaceRun> run(int32_t i) const { return events ? rt::as<SurfaceRun>(events->get(i)) : nullptr; }
};

}  // namespace mining::network::event
