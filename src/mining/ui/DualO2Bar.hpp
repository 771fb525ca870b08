#pragma once
// The oxygen bar of a vessel with its own air: the vessel's oxygen over its
// maximum, refreshed on "change_oxygen" of the vessel or of its rider.
// Interim: a plain MyBar on the value; see the HUD notes for what it lacks.

#include "mining/ui/MyBar.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class Vehicle;
}

namespace mining::ui {

class DualO2Bar : public MyBar {
 public:
  RT_CLASS(DualO2Bar)

  DualO2Bar(const rt::Ref<world::Vehicle>& vehicle, const rt::Ref<mining::Player>& player);
  explicit DualO2Bar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  rt::WeakRef<world::Vehicle> vehicle;
  rt::WeakRef<mining::Player> player;
  rt::Ref<world::Vehicle> get_vehicle() const { return vehicle.lock(); }
  rt::Ref<mining::Player> get_player() const { return player.lock(); }

  // Recomputes the fill (and the visibility) from the value.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown now; NaN when there is nothing to show.
  double fraction() const;

 protected:
  void refresh() override;
};

}  // namespace mining::ui
