#pragma once
// The HUD's inventory button (`_GUI.InventoryButton`): a half-size
// PlayerButton at vertical place `pos` whose release opens the inventory,
// showing how full the inventory is: the bag "inventory.bag" posed at the
// frame of its animation that matches the load, and an upright fill bar
// (50 x 4, `Main.PROGRESS_COL`, at (28, 32)) that blinks red every 30 time
// units while the load is above the capacity.
//
// The load is the ridden vehicle's cargo weight over its "max_weight" (a
// drone uses the player's own), else the player's inventory weight over its
// capacity. A capacity of 0 or less reads as empty without a load and as full
// (and over capacity: flashing) under one, so nothing divides by 0. Entering
// or leaving the over-capacity state tells the player (`updateWeight`). While
// on the stage it follows the inventory's "item_added", the capacity's
// "updated" and, when the button was made for a rider, the vehicle cargo's
// "item_added". The button holds the player and vehicle weakly.

#include "controls/ProgressBar.hpp"
#include "mining/ui/PlayerButton.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining {
class Player;
}
namespace mining::world::vehicle {
class Vehicle;
}

namespace mining::ui::_GUI {

class InventoryButton : public PlayerButton {
 public:
  RT_CLASS(InventoryButton)

  InventoryButton(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onClick, const rt::String& key,
                  double pos);

  rt::WeakRef<Player> player;
  rt::Ref<Player> getPlayer() const;
  rt::Ref<controls::ProgressBar> progress;
  // Time left until the bar's next colour toggle; 0 while not flashing.
  double flashing = 0;
  rt::Ref<tiles::render::TileAnimationRenderer> tile;
  rt::WeakRef<world::vehicle::Vehicle> vehicle;
  rt::Ref<world::vehicle::Vehicle> getVehicle() const;

  // The load fraction, 0 to 1; starts or stops the flashing.
  double getPercent();
  void update_percent(const rt::Ref<rt::Event>& e = nullptr);
  void handle_frame(const rt::Ref<rt::Event>& event) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

 private:
  rt::Subscription items_;
  rt::Subscription capacity_;
  rt::Subscription cargo_;
};

}  // namespace mining::ui::_GUI
