#pragma once
// The window of a power plant: the fuel window of the plant (its fuel
// recipes and fuel gauge) with a second gauge for the housed animal's food,
// the animal's icon above it (both hidden while no animal is housed), and a
// row at the end of the recipe list for the animal slot when the plant
// accepts animals. The row is an item-value row over the plant (the
// "familiar" caption of section "equipment", the animal's icon and name or
// "none"); it is reached like any row, by pointer, keys or gamepad.
// Hovering or focusing it shows the animal in the details pane (an empty
// plant clears it), choosing it runs the plant's `selectAnimal` (the
// animal's actions, "switch" and "remove", or the picker at once).
//
// The food gauge is a fuel gauge pointed at the window itself: the window is
// a fuel holder (`IFuelable`) that answers with the animal's food (D its
// "durability", value the food eaten): fuel D - value, capacity D, percent
// 1 - value / D (0 without an animal or with D <= 0), adding feeds (lowers
// the value), using eats. It turns the animal's "update_value" into its own
// "update_fuel", so the gauge redraws. The gauge stands on its panel above
// the fuel gauge, right of the window.
//
// The window listens to the plant's "updated" and to at most one animal's
// "update_value", from init (added to the stage, or called) to destroy
// (removed, or called): a closed window holds no listener.
//
// Built in two steps (rt::create: a blank window, then `construct`). The
// crafting window asks for a subclass's rows before it lists the recipes;
// the animal row belongs after them, so the window adds it once the fuel
// window is built.

#include <cstdint>

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {
class Powerplant;
}

namespace mining::ui {

class PowerplantWindow;

namespace _Powerplant {

// The item handler of the animal row. It belongs to the window (the row's
// renderer holds it weakly) and points back at it weakly.
class Handler : public rt::Object {
 public:
  RT_CLASS(Handler)
  explicit Handler(const rt::Ref<PowerplantWindow>& window);
  explicit Handler(rt::EmptyTag) {}

  rt::Ref<PowerplantWindow> get_wnd() const { return wnd_.lock(); }
  void set_wnd(const rt::Ref<PowerplantWindow>& w) { wnd_ = w; }

  bool isEnabled(const rt::Dynamic& row);
  // The details pane shows the row's animal (a null row or an empty plant
  // clears it).
  void onHover(const rt::Dynamic& row);
  // The plant's selectAnimal for the local player.
  void onSelect(const rt::Dynamic& row);

 private:
  rt::WeakRef<PowerplantWindow> wnd_;
};

}  // namespace _Powerplant

class PowerplantWindow : public FuelWindow, public structure::IFuelable {
 public:
  RT_CLASS(PowerplantWindow)

  PowerplantWindow() = default;
  explicit PowerplantWindow(rt::EmptyTag) : ui::FuelWindow(rt::EmptyTag{}) {}
  void construct(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Ref<structure::Powerplant>& plant,
                 const rt::Dynamic& layer, const rt::Dynamic& player, const rt::Dynamic& fuelName);

  // The food gauge, and the animal's icon above it.
  rt::Ref<ui::Fuel> feed;
  rt::Ref<item::Item> item;
  rt::Ref<platform::display::Sprite> feedLabel;

  rt::Ref<structure::Powerplant> plant() const;
  // The animal row in the list, or null (a plant that accepts no animal).
  rt::Ref<platform::display::DisplayObject> animalRow() const { return row_; }

  void init(const rt::Ref<rt::Event>& event = nullptr) override;
  void destroy(const rt::Ref<rt::Event>& event = nullptr) override;
  // The animal row at the end of the list, when the plant accepts animals.
  void addItems() override;
  // Follows the plant's housed animal (on init and on every "updated").
  void update(const rt::Ref<rt::Event>& event);
  // "update_fuel" on the window: the food gauge redraws.
  void dispatch(const rt::Ref<rt::Event>& event);

  // ---- IFuelable, about the animal's food ----
  int32_t getFuel() override;
  int32_t getUsableFuel() override;
  int32_t getMaxFuel() override;
  double getFuelPercent() override;
  void addFuel(int32_t amount) override;
  void useFuel(int32_t amount = 1) override;
  bool spawnVehicle(const rt::Ref<item::Recipe>& recipe) override;
  rt::String getFuelName() override;
  double getMultiplier() override;
  void playFuelSFX() override;
  rt::EventDispatcher* fuelDispatcher() override { return this; }

  // The food gauge's width and its panel's.
  static constexpr int32_t FEED_WIDTH = 92;
  static constexpr int32_t PANEL_WIDTH = 100;

 private:
  void makeFeed();
  rt::Ref<_Powerplant::Handler> handler_;
  rt::Ref<platform::display::DisplayObject> row_;
  rt::Subscription plant_;
  rt::Subscription value_;
  // While the fuel window lists its recipes: the animal row waits for them.
  bool listing_ = false;
  bool live_ = false;
};

}  // namespace mining::ui
