#include "mining/network/event/SurfaceRuns.hpp"

RT_REGISTER(mining::network::event::SurfaceRuns, "com.tamsinvoll.mining.network.event.SurfaceRuns",
            mining::network::event::ArrayNetworkEvent)
void mining::network::event::SurfaceRuns::__reflect(rt::ClassBuilder<SurfaceRuns>& b) {
  b.ctor<>().method("run", &SurfaceRuns::run);
}
