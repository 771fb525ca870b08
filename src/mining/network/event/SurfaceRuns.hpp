#pragma once
// The run keyframes of one pass over an area (code 113). Body: u16 count,
// then each `SurfaceRun` body. The replay applies them in order; an entry
// whose object did not resolve is skipped.

#include "mining/network/event/SurfaceRun.hpp"
#include "runtime/Array.hpp"

namespace mining::network::event {

class SurfaceRuns : public NetworkEvent {
 public:
  RT_CLASS(SurfaceRuns)
  static constexpr int32_t CODE = 113;
  // The most entries one event carries.
  static constexpr int32_t MAX_RUNS = 65535;

  SurfaceRuns() = default;

  rt::Ref<rt::Array<rt::Ref<SurfaceRun>>> runs = rt::make<rt::Array<rt::Ref<SurfaceRun>>>();

  int32_t getCode() const override { return CODE; }
  bool blockSendEvents() const override { return true; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
