#pragma once
// A dragon boss switched to another attack set (code 115). Body: the object
// header, then i8 `attacks` (the dragon's set number, negative while it has
// not woken; a number outside -128..127 fails the write with "Overflow").
// Valid only for a dragon; the replay hands the number to `Dragon.__setAttacks`
// (the first change away from a negative number wakes the sprite with its
// roar). One sequenced channel, 115, for every dragon; nothing is sent while
// it runs.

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
  int32_t getChannel(const rt::String&, const Users&) override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
