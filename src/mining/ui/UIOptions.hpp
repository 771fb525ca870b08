#pragma once
// The "ui" window of the options menu: the interface options, laid out and
// driven as the gameplay list is (GameplayOptions): one row per option and a
// last row "back", the title tab "ui" of section "options", the description
// pane at the right, "left"/"right" stepping slider and choice rows, and a
// flush of the "settings" store when the window leaves the stage.
//
// Rows in order (`ITEMS`, shared by every window), with their settings keys:
//   textspeed      slider "text_speed"    RevealText.TEXT_SPEED / 20
//   notifications  choice "notifications" NotificationQueue.OPTIONS, 0 to 7,
//                  named at half size by the texts of section "options"
//                  (show_all, hide_queue, ... hide_queue_element_critical)
//   notify_away    box    "notify_away"   NPC.NOTIFY_AWAY
//   blueprint_all  box    "blueprint_all" InventoryList.BLUEPRINT_ALL
//   move_all       box    "move_all"      Player.MOVE_ALL
//   warn_toss      box    "warn_toss"     Player.WARN_TOSS
//   item_discover  box    "item_discover" Player.ITEM_DISCOVER
//   prompt_count   box    "no_count"      Main.NO_COUNT, shown inverted
//   fade_ui        slider "fade_ui"       GUI.FADE (through GUI.setFade)
//   back

#include <cstdint>

#include "mining/ui/BoolValue.hpp"
#include "mining/ui/FloatValue.hpp"
#include "mining/ui/OptionListWindow.hpp"
#include "mining/ui/OptionValue.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class UIOptions : public OptionListWindow {
 public:
  RT_CLASS(UIOptions)

  explicit UIOptions(const rt::Ref<rt::Object>& parent);

  static rt::Ref<rt::DynArray> ITEMS;
};

namespace _UIOptions {

class TextSpeed : public FloatValue {
 public:
  RT_CLASS(TextSpeed)
  static constexpr double RANGE = 20;
  explicit TextSpeed(const rt::String& id);
  explicit TextSpeed(rt::EmptyTag e) : FloatValue(e) {}
  double getValue() override;
  void setValue(double value) override;
  // Takes a stored "text_speed" when there is one.
  void updateSettings() override;
};

class HideNotifications : public OptionValue {
 public:
  RT_CLASS(HideNotifications)
  static constexpr int32_t VALUES = 8;
  HideNotifications();
  explicit HideNotifications(rt::EmptyTag e) : OptionValue(e) {}
  int32_t getOption() override;
  // Any index, wrapped into 0 to 7; only a change is written.
  void setOption(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index) override;
  double getSize() override;
  // The text id naming a value 0 to 7; null for any other.
  static const char* nameId(int32_t value);
};

class AwayNotifications : public BoolValue {
 public:
  RT_CLASS(AwayNotifications)
  AwayNotifications();
  explicit AwayNotifications(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class BlueprintAll : public BoolValue {
 public:
  RT_CLASS(BlueprintAll)
  BlueprintAll();
  explicit BlueprintAll(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class MoveAll : public BoolValue {
 public:
  RT_CLASS(MoveAll)
  MoveAll();
  explicit MoveAll(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class WarnToss : public BoolValue {
 public:
  RT_CLASS(WarnToss)
  WarnToss();
  explicit WarnToss(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

// Ticked while the processing windows ask for an amount: the inverse of
// Main.NO_COUNT, which is what "no_count" stores.
class PromptCount : public BoolValue {
 public:
  RT_CLASS(PromptCount)
  PromptCount();
  explicit PromptCount(rt::EmptyTag e) : BoolValue(e) {}
  bool getValue() override;
  void setValue(bool value) override;
};

class FadeUI : public FloatValue {
 public:
  RT_CLASS(FadeUI)
  FadeUI();
  explicit FadeUI(rt::EmptyTag e) : FloatValue(e) {}
  double getValue() override;
  void setValue(double value) override;
};

}  // namespace _UIOptions

}  // namespace mining::ui
