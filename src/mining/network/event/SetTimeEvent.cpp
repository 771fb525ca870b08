/*
 * Carries a clock setting over the wire and hands it to the game clock on execution, checking the
 * time as it is read.
 */
#include "mining/network/event/SetTimeEvent.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void SetTimeEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  out->writeFloat(time);
  // Clamping comes before the 16-bit write, so 70000 frames goes out as 65535 and -5 as 0 instead
  // of wrapping.
  out->writeUInt16(std::clamp(frames, 0, MAX_FRAMES));
  out->writeByte(forwards ? 1 : 0);
}

void SetTimeEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  time = in->readFloat();
  frames = in->readUInt16();
  forwards = in->readByte() == 1;
  // NaN needs its own test because comparing it with the limit of 8,784,000 hours yields false.
  if (!std::isfinite(time) || std::fabs(time) > MAX_HOURS)
    rt::throwString("SetTimeEvent: time " + std::to_string(time) + " is out of range");
}

void SetTimeEvent::execute(IConnection*) { Main::__setGameTime(time, frames, forwards); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetTimeEvent, "com.tamsinvoll.mining.network.event.SetTimeEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::SetTimeEvent::__reflect(rt::ClassBuilder<SetTimeEvent>& b) {
  using E = SetTimeEvent;
  b.ctor<>().field("time", &E::time).field("frames", &E::frames).field("forwards", &E::forwards);
}
