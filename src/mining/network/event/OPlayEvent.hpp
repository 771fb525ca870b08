#pragma once
// An animation a world object played on the game that runs it (code 95),
// played again on the other games. Body: the object header, then str the
// animation's name (0xFFFF: none). It rides the object's own sequenced
// channel, where only the newest of its kind is kept, and blocks sends while
// it runs, so the "play" the object announces again is not echoed.
//
// The replay marks a vehicle's sprite as attacking, plays the animation with
// `onComplete` as its completion, and `onComplete` gives an attack sprite
// back to its idle animation (clearing a vehicle sprite's attacking mark
// first); any other sprite, or none, is left as the animation left it. An
// animation the object does not know is the object's affair.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class OPlayEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(OPlayEvent)
  static constexpr int32_t CODE = 95;

  OPlayEvent() = default;
  OPlayEvent(rt::Ref<world::Object> object, rt::String animation)
      : ObjectNetworkEvent(std::move(object)), animation(std::move(animation)) {}

  rt::String animation;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  bool blockSendEvents() const override { return true; }
  void execute(IConnection* connection) override;
  // The end of the replayed animation on the event's object.
  void onComplete();
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // What the end of a replayed animation does to the object's sprite.
  static void completeOn(const rt::Ref<world::Object>& object);
};

}  // namespace mining::network::event
