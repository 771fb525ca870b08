#pragma once
// The keyframe of one floating enemy, an entry of `FloatUpDownKeyframes`
// (code -1: it travels only inside the batch). Body: the plain move
// (object header, i32 x, i32 y), then f32 `dy`, the floater's vertical
// speed on the game that runs its area.
//
// The replay hands the keyframe to the floater's behaviour
// (`FloatUpDownRenderer.setKeyframe`, which takes the speed): a copy
// already at or past `y` in the direction of `dy` stops its vertical motion
// and ends its position slide where the slide was going, and is not moved;
// otherwise, and for an object of any other kind, it is the plain move.

#include "mining/network/event/ObjectMove.hpp"

namespace mining::network::event {

class FloatUpDownKeyframe : public ObjectMove {
 public:
  RT_CLASS(FloatUpDownKeyframe)

  FloatUpDownKeyframe() = default;
  FloatUpDownKeyframe(rt::Ref<world::Object> object, int32_t x, int32_t y, double dy)
      : ObjectMove(std::move(object), x, y), dy(dy) {}

  double dy = 0;

  int32_t getCode() const override { return -1; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
