#pragma once
// A quest completed on another game (code 29), with the user name of the
// player who did it; body, validity and flags as every quest notice event.

#include "mining/network/event/QuestNoticeEvent.hpp"

namespace mining::network::event {

class CompleteQuest : public QuestNoticeEvent {
 public:
  RT_CLASS(CompleteQuest)
  static constexpr int32_t CODE = 29;

  CompleteQuest() = default;
  CompleteQuest(const rt::String& user, const rt::Ref<npc::Quest>& quest) : QuestNoticeEvent(user, quest) {}

  int32_t getCode() const override { return CODE; }
  // The state completes the quest when it holds it as active, for the local
  // player but neither checking nor settling requirements and giving no
  // experience (the achievement the quest names is granted); then the notice
  // "complete_quest", whether or not anything changed.
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
