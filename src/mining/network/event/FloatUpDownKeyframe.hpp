#pragma once
// The keyframe of one up-and-down floater, sent by the game that drives its
// area: the plain object move (object header, i32 x, i32 y) followed by the
// floater's velocity (f32 dy). The replay hands it to the floater's
// behaviour (`FloatUpDownRenderer.setKeyframe`): a copy that has already
// reached the sender's position waits there (a glide still running toward
// an older keyframe is stopped); otherwise, and for an object of any other
// kind, it is the plain move. Travels inside `FloatUpDownKeyframes`.

#include "mining/network/event/ObjectMove.hpp"

namespace mining::network::event {

class FloatUpDownKeyframe : public ObjectMove {
 public:
  RT_CLASS(FloatUpDownKeyframe)

  FloatUpDownKeyframe() = default;
  FloatUpDownKeyframe(rt::Ref<world::Object> object, int32_t x, int32_t y, double dy)
      : ObjectMove(std::move(object), x, y), dy(dy) {}

  double dy = 0;

  // It travels only inside the batch: no code of its own.
  int32_t getCode() const override { return -1; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
