#pragma once
// A placed trap tried to catch the enemy that set it off (code 99). Body: the
// object header, the enemy's u24 id (its low 24 bits) and the catch result
// as a signed byte (0: the catch failed; a result outside -128..127 is sent
// as the nearest one, with a log line). The event is made with an enemy
// (null throws). An enemy id that names no live enemy here makes the event
// invalid. The replay plays the same attempt (`__attemptCatch`); the enemy
// is not removed by it and its own trap events are not sent on.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class AttemptCatch : public ObjectNetworkEvent {
 public:
  RT_CLASS(AttemptCatch)
  static constexpr int32_t CODE = 99;

  AttemptCatch() = default;
  // `enemy` must not be null; its id is copied.
  AttemptCatch(rt::Ref<world::Object> trap, rt::Ref<world::Object> enemy, int32_t ct);

  rt::Ref<world::Object> enemy;
  int32_t ct = 0;
  int32_t enemy_id = -1;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
