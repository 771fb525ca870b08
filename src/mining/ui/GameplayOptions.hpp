#pragma once
// The "gameplay" window of the options menu: one row per gameplay option and
// a last row "back", a title tab ("gameplay" of section "options") and, to
// the right, a pane with the description of the row under the selection
// (section "option.descriptions", hidden when there is none).
//
// Each option is a value object tied to one static of the game and one key
// of the "settings" store: a change takes effect at once (the game reads the
// static) and is written into the store, which is flushed when the window
// leaves the stage. The objects hold no state of their own, so every window
// shows the statics as they are. Rows in order (`ITEMS`, shared by every
// window):
//   max_overweight   slider  PlayerRenderer.max_overweight / 2000 (floored back)
//   auto_heal        box     Player.AUTO_HEAL
//   auto_stamina     box     Player.AUTO_STAMINA
//   auto_collect     choice  Player.AUTO_COLLECT: -1 "no", 0 "default", 1 "yes"
//   blueprint_place  box     Player.BLUEPRINT_PLACE
//   talk_quest       box     Player.TALK_QUEST
//   mine_walkways    box     Area.MINE_WALKWAYS
//   hotkey_switch    box     Player.HOTKEY_SWITCH
//   storehouse_priority box  Player.STOREHOUSE_PRIORITY (the local player's
//                            combined inventory is rebuilt on a change)
//   allow_flash      box     Main.ALLOW_FLASH
//   back
// The id of each option is its label (section "options"), its description
// and its settings key.
//
// "left" and "right" step a slider or choice row (the "move" sound when the
// value changed) and are stopped there; on a check box or "back" they pass.
// The window listens to the controller's "tap" one above the open windows'
// priority while it is on the stage.

#include <cstdint>

#include "mining/ui/BoolValue.hpp"
#include "mining/ui/FloatValue.hpp"
#include "mining/ui/OptionListWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class GameplayOptions : public OptionListWindow {
 public:
  RT_CLASS(GameplayOptions)

  explicit GameplayOptions(const rt::Ref<rt::Object>& parent);

  static rt::Ref<rt::DynArray> ITEMS;
};

namespace _GameplayOptions {

class Overweight : public FloatValue {
 public:
  RT_CLASS(Overweight)
  static constexpr double RANGE = 2000;
  Overweight();
  explicit Overweight(rt::EmptyTag e) : FloatValue(e) {}
  double getValue() override;
  void setValue(double value) override;
};

class AutoHeal : public BoolValue {
 public:
  RT_CLASS(AutoHeal)
  AutoHeal();
  explicit AutoHeal(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class AutoStamina : public BoolValue {
 public:
  RT_CLASS(AutoStamina)
  AutoStamina();
  explicit AutoStamina(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class MineWalkways : public BoolValue {
 public:
  RT_CLASS(MineWalkways)
  MineWalkways();
  explicit MineWalkways(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class AllowFlash : public BoolValue {
 public:
  RT_CLASS(AllowFlash)
  AllowFlash();
  explicit AllowFlash(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

}  // namespace _GameplayOptions

}  // namespace mining::ui
