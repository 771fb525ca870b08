#pragma once
// A quest taken on another game (code 27), with the user name of the
// player who did it; body, validity and flags as every quest notice event.

#include "mining/network/event/QuestNoticeEvent.hpp"

namespace mining::network::event {

class AddQuest : public QuestNoticeEvent {
 public:
  RT_CLASS(AddQuest)
  static constexpr int32_t CODE = 27;

  AddQuest() = default;
  AddQuest(const rt::String& user, const rt::Ref<npc::Quest>& quest) : QuestNoticeEvent(user, quest) {}

  int32_t getCode() const override { return CODE; }
  // The state takes the quest as active (a completed one becomes active
  // again; nothing changes when it is active already); then the notice
  // "add_quest", whether or not anything changed.
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
