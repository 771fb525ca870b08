#pragma once
// An NPC fades in or out (code 85): its job shows it on a respawn (1) or
// hides it (0). Body: the object header, then u8 `alpha`. The receiver
// cancels the NPC's step and, when it has a sprite, starts the sprite at the
// other end (0 for 1, else 1) and fades it to `alpha` over 30 frame units.
// Valid only for an NPC; reliable; nothing is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class NpcShow : public ObjectNetworkEvent {
 public:
  RT_CLASS(NpcShow)
  static constexpr int32_t CODE = 85;
  // The length of the fade, in frame units.
  static constexpr int32_t FADE_FRAMES = 30;

  NpcShow() = default;
  NpcShow(rt::Ref<world::Object> object, int32_t alpha) : ObjectNetworkEvent(std::move(object)), alpha(alpha) {}

  int32_t alpha = 1;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
