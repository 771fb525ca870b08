#pragma once
// The floater keyframes of one pass over an area (code 112). Body: u16
// count, then each `FloatUpDownKeyframe` body. The replay applies them in
// order; an entry whose object did not resolve is skipped. A batch longer
// than a u16 count sends its first 65,535 entries.

#include "mining/network/event/FloatUpDownKeyframe.hpp"
#include "runtime/Array.hpp"

namespace mining::network::event {

class FloatUpDownKeyframes : public NetworkEvent {
 public:
  RT_CLASS(FloatUpDownKeyframes)
  static constexpr int32_t CODE = 112;
  // The most entries one event carries.
  static constexpr int32_t MAX_KEYFRAMES = 65535;

  FloatUpDownKeyframes() = default;

  rt::Ref<rt::Array<rt::Ref<FloatUpDownKeyframe>>> keyframes = rt::make<rt::Array<rt::Ref<FloatUpDownKeyframe>>>();

  int32_t getCode() const override { return CODE; }
  bool blockSendEvents() const override { return true; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
