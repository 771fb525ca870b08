#pragma once
// One run keyframe of a surface enemy, an element of `SurfaceRuns` (its
// code is -1: it never travels alone). Body: the object move (header, i32
// x, i32 y), then i16 distance left in the run, i8 vertical direction, i8 facing (the sign
// of the owner's scaleX). The replay hands the run to the copy's surface
// sprite; when the sprite does not absorb it (or the object has another
// kind of sprite) the object is moved to (x, y) as a plain move.

#include "mining/network/event/ObjectMove.hpp"

namespace mining::network::event {

class SurfaceRun : public ObjectMove {
 public:
  RT_CLASS(SurfaceRun)

  SurfaceRun() = default;
  SurfaceRun(rt::Ref<world::Object> object, int32_t x, int32_t y, int32_t distance, int32_t dy, int32_t facing)
      : ObjectMove(std::move(object), x, y), distance(distance), dy(dy), facing(facing) {}

  int32_t distance = 0;
  int32_t dy = 0;
  int32_t facing = 0;

  // It travels only inside `SurfaceRuns`: no code of its own.
  int32_t getCode() const override { return -1; }

  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
