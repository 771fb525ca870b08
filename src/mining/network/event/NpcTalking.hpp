#pragma once
// An NPC started or stopped talking with a player (code 84). Body: the
// object header, then one talk byte: bit 7 `idleAnim`, bits 0-6 the talking
// player's place in the session's user list + 1 (0: nobody). A name the
// list lacks, or one at place 127 or later (which seven bits cannot carry),
// goes as nobody rather than as another player. A read place beyond the
// receiver's list reads as nobody.
//
// `idleAnim`: the talk was tied to a running script's player by the event
// commands (`NPCEventHandler.__npc_talking_idle`); the receiving NPC keeps
// its idle pose rather than its talk loop.
//
// The receiver sets the NPC's talk state to the remote player of that name
// (none when it does not know one), cancels its step without idling, then:
// with a name, loops "talk", or with `idleAnim` turns a walk into the idle
// loop and leaves any other animation alone; without one, plays "idle".
// Valid only for an NPC; on the NPC's own sequenced channel.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class NpcTalking : public ObjectNetworkEvent {
 public:
  RT_CLASS(NpcTalking)
  static constexpr int32_t CODE = 84;
  // The last user place the talk byte can name.
  static constexpr int32_t MAX_PLACE = 126;

  NpcTalking() = default;
  // `player`: the one the NPC talks with (its user name is kept), or null.
  NpcTalking(rt::Ref<world::Object> npc, rt::Ref<rt::Object> player, bool idleAnim);

  // The user name of the player talked with, or null.
  rt::String talking;
  bool idleAnim = false;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
