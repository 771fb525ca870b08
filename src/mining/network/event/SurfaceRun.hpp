#pragma once
// One surface walker's run, an entry of `SurfaceRuns` (its code is -1: it
// never travels alone). Body: the object move (header, i32 x, i32 y), then
// i16 `runDist` (pixels left in the walker's run), i8 `deltaY` (its vertical
// direction) and i8 `facing` (the sign of the walker's sprite's horizontal
// scale: 1, 0 or -1; 1 without a sprite). A run or direction wider than its
// field is sent as the nearest value the field holds, with a log line.
//
// The replay hands the run to the copy's surface sprite
// (`SurfaceRenderer.setKeyframe`); when the sprite does not take it over, or
// the object has no sprite or another kind of one, the object is moved to
// (x, y) as a plain move. Like every move it blocks sends while it replays.

#include "mining/network/event/ObjectMove.hpp"

namespace mining::network::event {

class SurfaceRun : public ObjectMove {
 public:
  RT_CLASS(SurfaceRun)

  SurfaceRun() = default;
  // The facing is taken from the object's sprite now.
  SurfaceRun(rt::Ref<world::Object> object, int32_t x, int32_t y, int32_t runDist, int32_t deltaY);

  int32_t runDist = 0;
  int32_t deltaY = 0;
  int32_t facing = 0;

  // 1, 0 or -1 by the sign of the sprite's horizontal scale; 1 without one.
  static int32_t facingOf(const rt::Ref<world::Object>& object);

  // It travels only inside `SurfaceRuns`: no code of its own.
  int32_t getCode() const override { return -1; }

  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
