#pragma once
// An object started a scripted movement toward another (code 122). Body:
// the plain move (object header, i32 x, i32 y: where the object stood when
// the movement began), u24 the target's id (its low 24 bits; 0xFFFFFF for
// none), then f32 `speed`, `offX`, `offY` and `data` (the catch-up
// distance, -1 for none), the arguments of the sender's `Movement.seek`.
//
// The replay puts the object at (x, y) as the plain move does (a tile walk
// is stopped here only: the seek blocks every send) and starts the same
// seek, driven by the frame hub, so every game then moves the object
// itself.
//
// Valid when the object and the target resolved and every number is one
// (a NaN or an infinity would reach the movement's pixel arithmetic).
// Travels reliably: a movement starts once and must not be lost.

#include "mining/network/event/ObjectMove.hpp"

namespace mining::network::event {

class MovementSeek : public ObjectMove {
 public:
  RT_CLASS(MovementSeek)
  static constexpr int32_t CODE = 122;

  MovementSeek() = default;
  // x and y: the object's position now.
  MovementSeek(rt::Ref<world::Object> object, rt::Ref<world::Object> target, double speed, double offX, double offY,
               double data);

  rt::Ref<world::Object> target;
  double speed = 0;
  double offX = 0;
  double offY = 0;
  double data = -1;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }
  bool blockSendEvents() const override { return true; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
