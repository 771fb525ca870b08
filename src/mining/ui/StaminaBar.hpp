#pragma once
// The player's stamina bar: `Player.getStaminaPercent()`, sliding over 5
// frames on every "change_stamina" while on the stage.

#include "mining/Player.hpp"
#include "mining/ui/MyBar.hpp"

namespace mining::ui {

class StaminaBar : public MyBar {
 public:
  RT_CLASS(StaminaBar)

  explicit StaminaBar(const rt::Ref<mining::Player>& player);
  explicit StaminaBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  // Whose stamina is shown (held weakly).
  rt::WeakRef<mining::Player> player;
  rt::Ref<mining::Player> get_player() const { return player.lock(); }

  // Reads the current stamina (the event is ignored) and animates to it.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown; 0 without a player or a maximum.
  double fraction() const;

 protected:
  void refresh() override;
};

}  // namespace mining::ui
