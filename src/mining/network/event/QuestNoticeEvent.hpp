#pragma once
// What a taken and a completed quest have in common as they travel: the
// quest and the user name of the player whose game made the change. The
// receiving game applies the change to its own state and tells its player,
// in a notice and a chat line, who took or completed which quest.
//
// Body (little-endian): the quest id, then `user`, each a string record (u16
// byte count and UTF-8, 0xFFFF for null). Reading resolves the id in this
// game's quest registry (`Quest.get`: a missing non-empty id logs "No Quest
// found: " + id; a null id is not looked up); valid with a quest and a user
// (an empty name is valid). An event without a quest writes a null id, which
// every receiver drops. Sent to every player and forwarded by the host, never
// back to its sender, on the reliable stream; `users` plays no part.

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/npc/Quest.hpp"

namespace mining::network::event {

class QuestNoticeEvent : public NetworkEvent {
 public:
  RT_CLASS(QuestNoticeEvent)

  QuestNoticeEvent() = default;
  QuestNoticeEvent(const rt::String& user, const rt::Ref<npc::Quest>& quest) : user(user), quest(quest) {}

  rt::String user;
  rt::Ref<npc::Quest> quest;

  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return quest && !user.isNull(); }
  bool sendTo(const rt::String&) const override { return true; }
  bool compress() const override { return false; }
  bool shouldForward() const override { return true; }
  bool forwardSelf() const override { return false; }
  bool blockSendEvents() const override { return false; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }

  // The text of `key` in the section "multiplayer" with "{user}" and
  // "{quest}" (the quest's name as it reads now) filled in, shown as a HUD
  // notice (white on translucent black, through the game's notice sink) and
  // added to the chat as a line without a sender.
  void notice(const rt::String& key);

  // A quest travels as its id; null reads as no quest without a lookup.
  static void writeQuest(const rt::Ref<rt::io::Output>& out, const rt::Ref<npc::Quest>& quest);
  static rt::Ref<npc::Quest> readQuest(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::network::event
