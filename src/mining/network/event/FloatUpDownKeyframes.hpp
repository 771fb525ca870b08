#pragma once
// The floater keyframes of one pass over an area (code 112), an event array
// of `FloatUpDownKeyframe`s. Body: u16 count, then each keyframe's body;
// deflated, on the sending user's own sequenced channel of this kind. The
// replay applies them in order; an entry whose object did not resolve is
// skipped. More than 65,535 entries are refused with "Too many events!".

#include "mining/network/event/ArrayNetworkEvent.hpp"
#include "mining/network/event/FloatUpDownKeyframe.hpp"

namespace mining::network::event {

class FloatUpDownKeyframes : public ArrayNetworkEvent {
 public:
  RT_CLASS(FloatUpDownKeyframes)
  static constexpr int32_t CODE = 112;

  FloatUpDownKeyframes() = default;
  explicit FloatUpDownKeyframes(rt::Ref<rt::Array<rt::Ref<NetworkEvent>>> events)
      : ArrayNetworkEvent(std::move(events)) {}

  int32_t getCode() const override { return CODE; }
  rt::Ref<NetworkEvent> newEvent() const override { return rt::make<FloatUpDownKeyframe>(); }
  // Entry i as a keyframe (null past the end or for a hole).
  rt::Ref<FloatUpDownKeyframe> keyframe(int32_t i) const {
    return events ? rt::as<FloatUpDownKeyframe>(events->get(i)) : nullptr;
  }
};

}  // namespace mining::network::event
