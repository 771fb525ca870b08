#include "mining/network/event/SurfaceRuns.hpp"

#include <algorithm>

namespace mining::network::event {

void SurfaceRuns::execute(IConnection* connection) {
  if (!runs) return;
  for (const rt::Ref<SurfaceRun>& r : runs->items())
    if (r && r->isValid()) r->execute(connection);
}

void SurfaceRuns::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // A script may drop the list or leave holes in it: a hole goes out as an
  // entry of no object, which the replay skips.
  const int32_t n = runs ? std::min(runs->length(), MAX_RUNS) : 0;
  out->writeUInt16(n);
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<SurfaceRun> r = runs->get(i);
    if (!r) r = rt::make<SurfaceRun>();
    r->write(out, users);
  }
}

void SurfaceRuns::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  runs = rt::make<rt::Array<rt::Ref<SurfaceRun>>>();
  const int32_t n = in->readUInt16();
  for (int32_t i = 0; i < n; ++i) {
    auto r = rt::make<SurfaceRun>();
    r->read(in, users);
    runs->push(r);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SurfaceRuns, "com.tamsinvoll.mining.network.event.SurfaceRuns",
            mining::network::event::NetworkEvent)
void mining::network::event::SurfaceRuns::__reflect(rt::ClassBuilder<SurfaceRuns>& b) {
  b.ctor<>().field("runs", &SurfaceRuns::runs);
}
