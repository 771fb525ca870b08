#pragma once
// An object started a scripted movement around another (code 123). Body:
// the body of `MovementSeek` (with `data` the start angle in radians), then
// f32 `radius` in tiles.
//
// The replay does not place the object first: it starts the same circle
// (`Movement.circle` from that start angle, driven by the frame hub), which
// puts the object on the circle itself. Validity, channel and blocking as
// `MovementSeek`, and the radius must be a number too.

#include "mining/network/event/MovementSeek.hpp"

namespace mining::network::event {

class MovementCircle : public MovementSeek {
 public:
  RT_CLASS(MovementCircle)
  static constexpr int32_t CODE = 123;

  MovementCircle() = default;
  MovementCircle(rt::Ref<world::Object> object, rt::Ref<world::Object> target, double speed, double offX, double offY,
                 double data, double radius)
      : MovementSeek(std::move(object), std::move(target), speed, offX, offY, data), radius(radius) {}

  double radius = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
