#pragma once
// The plain move of a world object (code 70). Body: the object header, then
// i32 x and i32 y in pixels. Sent often: on the object's own sequenced
// channel, where a newer position overtakes an older one still under way
// (intermediate positions may be dropped, only the newest counts).
//
// The replay places the object at once. A sprite shown on the stage in an
// area is put back where it was drawn and slides to the new place over
// SLIDE_FRAMES frame units. A tile walk running on the sprite (a
// `world.MoveKeyframe` track) is stopped: the object idles, and the host
// tells every other game with a stopping `SetEnemyTile` (speed 0 at this
// move's position); see `execute`.
//
// `__blockSend` is what `blockSendEvents` answers: true from construction
// and after reading, false only around the stopping send, so nothing else
// the replay causes is sent on.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ObjectMove : public ObjectNetworkEvent {
 public:
  RT_CLASS(ObjectMove)
  static constexpr int32_t CODE = 70;
  // Frame units of the slide to a received position.
  static constexpr int32_t SLIDE_FRAMES = 6;

  ObjectMove() = default;
  ObjectMove(rt::Ref<world::Object> object, int32_t x, int32_t y)
      : ObjectNetworkEvent(std::move(object)), x(x), y(y) {}

  int32_t x = 0;
  int32_t y = 0;
  bool __blockSend = true;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  bool blockSendEvents() const override { return __blockSend; }
  // Places the object, stopping a tile walk and sliding a shown sprite.
  //
  // The stop of a walk leaves only from the host and only when the event
  // being run does not block sends (a plain move does; a `MovementSeek` and
  // the floater keyframes inside their array do not): it goes to every
  // joined game but the one this move came from (`connection->fromUser()`;
  // all of them for a move the host replays itself). The move's sender is
  // where the position comes from and must not be stopped by its own move.
  // A joined game stops its walk only here: every other game got the same
  // move from the host, and the host it came through may be its sender.
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

 protected:
  // Sends the stopping `SetEnemyTile` at (x, y) as told at `execute`.
  void sendStop(IConnection* connection);
};

}  // namespace mining::network::event
