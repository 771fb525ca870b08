#pragma once
// A dragon's behaviour state changed on the game that runs it (code 115).
// Body: the object header, then i8 attacks (-1 asleep, 0 at home, 1..4
// flying). The replay hands the value to the copy when it is a dragon
// (`Dragon.__setAttacks`); nothing is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class DragonAttacks : public ObjectNetworkEvent {
 public:
  RT_CLASS(DragonAttacks)
  static constexpr int32_t CODE = 115;

  DragonAttacks() = default;
  DragonAttacks(rt::Ref<world::Object> object, int32_t attacks)
      : ObjectNetworkEvent(std::move(object)), attacks(attacks) {}

  int32_t attacks = -1;

  int32_t getCode() const override { return CODE; }
  // Only the newest state matters: on a sequenced channel of its own.
  int32_t getChannel(const rt::String&, const Users&) override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
