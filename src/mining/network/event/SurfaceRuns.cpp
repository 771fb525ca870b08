/*
 * Registers the event array for use by name; the cast picks the const entry getter, since `run` is
 * overloaded and its bare address would be ambiguous.
 */
#include "mining/network/event/SurfaceRuns.hpp"

RT_REGISTER(mining::network::event::SurfaceRuns, "com.tamsinvoll.mining.network.event.SurfaceRuns",
            mining::network::event::ArrayNetworkEvent)
void mining::network::event::SurfaceRuns::__reflect(rt::ClassBuilder<SurfaceRuns>& b) {
  using E = SurfaceRuns;
  // By name: (the list of runs).
  b.ctor<rt::Ref<rt::Array<rt::Ref<mining::network::event::NetworkEvent>>>>()
      .method("run", static_cast<rt::Ref<mining::network::event::SurfaceRun> (E::*)(int32_t) const>(&E::run))
      .staticValue("CODE", E::CODE);
}
