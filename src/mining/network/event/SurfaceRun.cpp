#include "mining/network/event/SurfaceRun.hpp"

#include <algorithm>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"

namespace mining::network::event {

void SurfaceRun::execute(IConnection* connection) {
  if (!object) return;
  if (auto s = rt::as<enemy::SurfaceRenderer>(object->renderer)) {
    if (s->setKeyframe(x, y, distance, dy, facing)) return;
  }
  ObjectMove::execute(connection);
}

void SurfaceRun::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  ObjectMove::write(out, users);
  // A run longer than the field holds is sent as the longest it can carry.
  out->writeInt16(std::clamp(distance, -32768, 32767));
  out->writeInt8(std::clamp(dy, -128, 127));
  out->writeInt8(std::clamp(facing, -128, 127));
}

void SurfaceRun::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  ObjectMove::read(in, users);
  distance = in->readInt16();
  dy = in->readInt8();
  facing = in->readInt8();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SurfaceRun, "com.tamsinvoll.mining.network.event.SurfaceRun",
            mining::network::event::ObjectMove)
void mining::network::event::SurfaceRun::__reflect(rt::ClassBuilder<SurfaceRun>& b) {
  b.ctor<>()
      .field("distance", &SurfaceRun::distance)
      .field("dy", &SurfaceRun::dy)
      .field("facing", &SurfaceRun::facing);
}
