/*
 * Carries a surface walker's run from the sprite that shows it to the copy of that sprite in
 * another game. The constructor samples the facing, `write` and `read` append three narrow fields
 * to the plain move, and `execute` prefers the sprite's keyframe over moving the object.
 */
#include "mining/network/event/SurfaceRun.hpp"

#include <algorithm>
#include <string>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

namespace {

// `v` within [lo, hi]; a value outside is logged under the field's name.
int32_t fitted(int32_t v, int32_t lo, int32_t hi, const char* field) {
  // A `runDist` of 40000 goes out as 32767 with a log line; the event's own field keeps 40000.
  const int32_t written = std::clamp(v, lo, hi);
  if (written != v)
    RT_TRACE(rt::Dynamic(rt::String("SurfaceRun: " + std::string(field) + " " + std::to_string(v) + " is outside " +
                                    std::to_string(lo) + ".." + std::to_string(hi) + ", sent as " +
                                    std::to_string(written))));
  return written;
}

}  // namespace

// `facingOf` must read the member: the parameter of the same name has already been moved from.
SurfaceRun::SurfaceRun(rt::Ref<world::Object> object, int32_t x, int32_t y, int32_t runDist, int32_t deltaY)
    : ObjectMove(std::move(object), x, y), runDist(runDist), deltaY(deltaY), facing(facingOf(this->object)) {}

int32_t SurfaceRun::facingOf(const rt::Ref<world::Object>& object) {
  if (!object || !object->renderer) return 1;
  const double sx = object->renderer->get_scaleX();
  // A scale of -0.5 gives -1; a scale of exactly 0 gives 0, not a default side.
  return sx > 0 ? 1 : (sx < 0 ? -1 : 0);
}

void SurfaceRun::execute(IConnection* connection) {
  if (!object) return;
  if (auto s = rt::as<enemy::SurfaceRenderer>(object->renderer)) {
    // True means the sprite has taken the run over, so the plain move below must not also run.
    if (s->setKeyframe(x, y, runDist, deltaY, facing)) return;
  }
  ObjectMove::execute(connection);
}

void SurfaceRun::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  ObjectMove::write(out, users);
  out->writeInt16(fitted(runDist, -32768, 32767, "runDist"));
  out->writeInt8(fitted(deltaY, -128, 127, "deltaY"));
  out->writeInt8(fitted(facing, -128, 127, "facing"));
}

void SurfaceRun::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  // The move's header and position come first on the wire, so the base must read before these
  // fields.
  ObjectMove::read(in, users);
  runDist = in->readInt16();
  deltaY = in->readInt8();
  facing = in->readInt8();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SurfaceRun, "com.tamsinvoll.mining.network.event.SurfaceRun",
            mining::network::event::ObjectMove)
void mining::network::event::SurfaceRun::__reflect(rt::ClassBuilder<SurfaceRun>& b) {
  using E = SurfaceRun;
  // By name: (object, x, y, runDist, deltaY).
  b.ctor<rt::Ref<mining::world::Object>, int32_t, int32_t, int32_t, int32_t>()
      .field("runDist", &E::runDist)
      .field("deltaY", &E::deltaY)
      .field("facing", &E::facing);
}
