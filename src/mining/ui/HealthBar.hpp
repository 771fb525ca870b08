#pragma once
// The rider's or walker's health bar: health over maximum health, refreshed on
// "change_health".
// Interim: a plain MyBar on the value; see the HUD notes for what it lacks.

#include "mining/ui/MyBar.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class HealthBar : public MyBar {
 public:
  RT_CLASS(HealthBar)

  explicit HealthBar(const rt::Ref<mining::Player>& player);
  explicit HealthBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  rt::WeakRef<mining::Player> player;
  rt::Ref<mining::Player> get_player() const { return player.lock(); }

  // Recomputes the fill (and the visibility) from the value.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown now; NaN when there is nothing to show.
  double fraction() const;

 protected:
  void refresh() override;
};

}  // namespace mining::ui
