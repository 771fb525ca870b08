#pragma once
// A quest dropped on another game (code 28). The receiving game's state drops
// the quest of that id, active or completed, when it holds it; no notice.
//
// Body: the quest id as a string record (null for no quest), resolved in this
// game's quest registry as the other quest events do; valid with a quest.
// Sent to every player and forwarded by the host, never back to its sender,
// on the reliable stream; `users` plays no part.

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/npc/Quest.hpp"

namespace mining::network::event {

class RemoveQuest : public NetworkEvent {
 public:
  RT_CLASS(RemoveQuest)
  static constexpr int32_t CODE = 28;

  RemoveQuest() = default;
  explicit RemoveQuest(const rt::Ref<npc::Quest>& quest) : quest(quest) {}

  rt::Ref<npc::Quest> quest;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return static_cast<bool>(quest); }
  bool sendTo(const rt::String&) const override { return true; }
  bool compress() const override { return false; }
  bool shouldForward() const override { return true; }
  bool forwardSelf() const override { return false; }
  bool blockSendEvents() const override { return false; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }
};

}  // namespace mining::network::event
