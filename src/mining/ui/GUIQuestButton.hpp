#pragma once
// The HUD's quest-log button: a half-size PlayerButton showing `tile`, bound
// to a controller action, with a small red badge (10 x 10, 0x770000, at
// (22, 22)) counting the quests added since the log was last opened.
//
// While on the stage it hears "add_quest" on the player's state; an event
// carrying a quest raises the count by one. `setQuests(n)` with a new count
// fades a shown badge out over 20 frames before showing the new number
// (fading in over 20 frames), or hides it for 0; the same count changes
// nothing. The button holds its player weakly.

#include <cstdint>

#include "mining/ui/PlayerButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::ui::_GUI {

class QuestButton : public PlayerButton {
 public:
  RT_CLASS(QuestButton)

  QuestButton(const rt::Ref<rt::Object>& player, const rt::String& tile, const rt::Ref<rt::Function>& onClick,
              const rt::String& key, double pos);

  rt::WeakRef<Player> player;
  rt::Ref<Player> getPlayer() const;
  int32_t unread_quests = 0;
  // The badge (a keyframe sprite, so it can fade) and its number.
  rt::Ref<lerps::LerpSprite> indicator;
  rt::Ref<orvex::common::mutables::Mutable> mutable_;

  void add_quest(const rt::Ref<rt::Event>& e);
  void setQuests(int32_t n);
  void update();
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

 private:
  rt::Subscription quests_;
};

}  // namespace mining::ui::_GUI
