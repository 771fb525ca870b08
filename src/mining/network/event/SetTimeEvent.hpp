#pragma once
// A joined player's action set the time of day (code 105); the host sets its
// clock the same way and passes it on to no one. It travels on sequenced
// channel 105 (a later setting supersedes an earlier one), so the body has no
// code byte.
//
// `frames` is how many frames the clock takes to get there (0: at once) and
// `forwards` whether it runs forward; the body carries frames in 16 bits, so
// a longer fade is written as the longest it can carry (65535) and a
// negative one as 0.
//
// Body: f32 time (hours), u16 frames, u8 forwards (only 1 reads as true).
// A time that is not a finite number of hours within +-MAX_HOURS is
// refused when read ("SetTimeEvent: time ... is out of range"): no clock
// takes a NaN or an infinity from the wire.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class SetTimeEvent : public NetworkEvent {
 public:
  RT_CLASS(SetTimeEvent)
  static constexpr int32_t CODE = 105;
  static constexpr int32_t MAX_FRAMES = 0xFFFF;
  // The largest distance from hour 0 a received time may name.
  static constexpr double MAX_HOURS = 24.0 * 366 * 1000;

  SetTimeEvent() = default;
  SetTimeEvent(double time, int32_t frames, bool forwards) : time(time), frames(frames), forwards(forwards) {}

  double time = 0;
  int32_t frames = 0;
  bool forwards = false;

  int32_t getCode() const override { return CODE; }
  // Sets this game's clock (`Main.__setGameTime`).
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool shouldForward() const override { return false; }
  int32_t getChannel(const rt::String& /*fromUser*/, const Users& /*users*/) override { return CODE; }
};

}  // namespace mining::network::event
