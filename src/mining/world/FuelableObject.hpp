#pragma once
// A placed item object that holds fuel and can be switched on and off: a
// brazier, a lantern; the base of the placed smelters (`SmelterObject`) and
// power plants (`PowerplantObject`). Its definition's `type` is "fuelable".
//
// The fuel is the placed item's durability: the capacity is the item
// definition's "durability" (0 to 65,535; 0 when absent or not a number),
// an item that has used part of it is put down with that much less fuel
// (`setValue`), and picking the object up gives back an item whose used
// durability is what the object lacks of a full load. The current fuel is
// the object's `health`.
//
// While it is on and has fuel (`isPowered`) it plays its "on" animation and
// shows its definition's light; otherwise "off" and no light. Every 60 time
// units of the area's tick while on, the item definition's running cost
// (`equipCost`: its durability, under its daylight or day condition) burns
// fuel, or adds it when negative. Operating it opens the fuel window (fuel
// from the definition's "food" children; a switch button with
// onSwitch="true") with the collect button beside it.
//
// Events on the object: "update_fuel" (IntEvent, the change of the fuel;
// also 0 for a burn of nothing) and "update_on" (after the switch changed).
//
// Record: the world-object payload (the fuel, u16), the subclass's inner
// part (`innerWrite`), then the switch (u8, 1 on) from save version 74.

#include <cstdint>

#include "mining/structure/IFuelable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/LightInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace mining::world {

class FuelableObject : public ItemObject, public structure::IFuelable {
 public:
  RT_CLASS(FuelableObject)
  FuelableObject() = default;
  explicit FuelableObject(rt::EmptyTag) : ItemObject(rt::EmptyTag{}) {}
  // The switch on and the countdown full, then the item object's
  // construction (no light: see getLight). The fuel is 0 until `setValue`
  // or a record sets it.
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

  // ---- fields, in declaration order ----
  bool on = true;
  // Time units to the next running-cost step.
  double second = 60;
  // The switch button of the open fuel window, relabelled by toggleOn.
  rt::Ref<platform::display::DisplayObject> toggle;

  // "update_on": the switch changed.
  static const rt::Atom UPDATE_ON;
  // The save version from which the record carries the switch.
  static constexpr int32_t SWITCH_VERSION = 74;
  // The largest capacity: the record keeps the fuel in 16 bits.
  static constexpr int32_t MAX_CAPACITY = 0xFFFF;
  // Time units between two running-cost steps.
  static constexpr double STEP = 60;

  // ---- IFuelable ----
  int32_t getFuel() override { return health; }
  int32_t getUsableFuel() override { return health; }
  // The item definition's "durability", read afresh, kept to 0..65,535.
  int32_t getMaxFuel() override;
  // Fuel over capacity; 0 for a capacity of 0.
  double getFuelPercent() override;
  // Adds (or, negative, takes) fuel, kept to 0..capacity; a change
  // dispatches "update_fuel" and refreshes the look.
  void addFuel(int32_t count) override;
  // Burns `amount` when the fuel holds that much (never in part), with
  // "update_fuel" (also for 0); the look is refreshed when the fuel ran out.
  void useFuel(int32_t amount = 1) override;
  bool spawnVehicle(const rt::Ref<item::Recipe>& recipe) override;
  // The definition's "fuelName", null when absent.
  rt::String getFuelName() override;
  double getMultiplier() override { return 1; }
  // The item definition's "fuel" sound at the sprite.
  void playFuelSFX() override;
  rt::EventDispatcher* fuelDispatcher() override { return this; }

  // ---- the fuel ----
  // Sets the fuel from a placed item's used durability: capacity - value,
  // at least 0. Announces nothing.
  void setValue(int32_t value);
  // Fuel per running-cost step (an integer, negative when gained), or null
  // when the object is in no area, has no running cost, its condition fails
  // or it is 0.
  rt::Dynamic getFuelPerSecond();
  // The area's "tick" listener.
  void handleTick(const rt::Ref<rt::Event>& event);
  // Switches; a change refreshes the look and dispatches "update_on".
  void setOn(bool value);
  // Flips the switch and relabels the window's switch button.
  void toggleOn();

  // ---- the look ----
  // Plays "on" while powered, else "off" (looping), and follows with the light.
  void update();
  // Lights the definition's light while powered, puts it out otherwise.
  void updateLight();
  // The item definition's animation id for a state ("single" when it has none).
  rt::String getAnim(const rt::String& name);

  // ---- virtual operations, in slot order ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Only listens to the area's tick: the front tile stays and the light
  // follows updateLight.
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  bool isBack() override { return true; }
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool loop) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  // Always null: the light is lit and put out by updateLight alone.
  rt::Ref<LightInfo> getLight(const rt::Ref<ObjectInfo>& info) override;
  void doOperate(const rt::Ref<rt::Object>& player) override;

  // Introduced here:
  // The running-cost step once 60 time units have passed while on.
  virtual void enter_frame(double delta);
  // On with fuel (the argument, a power test's visited list, is ignored).
  virtual bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr);
  // Gives the player the item back worn by the fuel burnt and removes the
  // object; nothing outside an area or without a player.
  virtual void collect(const rt::Ref<rt::Object>& player);
  // The subclasses' part of the record, between the fuel and the switch.
  virtual void innerWrite(const rt::Ref<rt::io::Output>& out);
  virtual void innerRead(const rt::Ref<rt::io::Input>& in, int32_t version);

 protected:
  // The fuel recipes of the definition's "food" children ("No Item found: "
  // for an id without an item).
  rt::Ref<rt::DynArray> foodRecipes();
  // Opens the fuel window with the recipes (null: none), the switch button
  // when `withSwitch`, and the collect window beside it.
  void openFuelWindow(const rt::Ref<rt::Object>& player, const rt::Ref<rt::DynArray>& recipes, bool withSwitch);
  // Whether `collect` can pick the object up: it stands in an area and a
  // player takes it.
  bool canCollect(const rt::Ref<rt::Object>& player);
  // Plays a sound of the item definition (by role) at the sprite, scaled by getSoundScale.
  void playItemSound(const rt::String& role);
  // The attribute of the item definition's element, null when absent.
  rt::String itemAttr(const rt::String& name);
  // The attribute of the object definition's element, null when absent.
  rt::String infoAttribute(const rt::String& name);

 private:
  void dispatchFuelChange(int32_t change);
  rt::Subscription tick_;
};

}  // namespace mining::world
