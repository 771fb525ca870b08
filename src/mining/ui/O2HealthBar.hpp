#pragma once
// The player's health bar for a rider without a vessel of air: health over
// maximum, refreshed on "change_health" and "change_oxygen"; showing or
// hiding tells the holding stack.
// Interim: a plain MyBar on the value; see the HUD notes for what it lacks.

#include "mining/ui/MyBar.hpp"
#include "mining/ui/Bars.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class O2HealthBar : public MyBar {
 public:
  RT_CLASS(O2HealthBar)

  O2HealthBar(const rt::Ref<mining::Player>& player, const rt::Ref<Bars>& bars);
  explicit O2HealthBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  rt::WeakRef<mining::Player> player;
  rt::WeakRef<Bars> bars;
  rt::Ref<mining::Player> get_player() const { return player.lock(); }
  rt::Ref<Bars> get_bars() const { return bars.lock(); }

  // Recomputes the fill (and the visibility) from the value.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown now; NaN when there is nothing to show.
  double fraction() const;

 protected:
  void refresh() override;
};

}  // namespace mining::ui
