/*
 * Builds the rows of the interface options window and connects them to the settings they show. A
 * row keeps no copy of its setting: its getter reads a static that lives in another class, and its
 * setter changes that static, so a change made elsewhere shows up at the next read. Most setters
 * then write the new value through option_settings under the row's key. The registrations at the
 * end expose the window and its row classes to reflection under fixed names.
 */
#include "mining/ui/UIOptions.hpp"

#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemDiscover.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/OptionSettings.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"

namespace mining::ui {

namespace {

// The array mixes option objects with the plain string "back", so code that walks it has to check
// what an entry is before treating it as an option.
rt::Ref<rt::DynArray> makeItems() {
  auto items = rt::make<rt::DynArray>();
  items->push(rt::Dynamic(rt::make<_UIOptions::TextSpeed>(rt::String("textspeed"))));
  items->push(rt::Dynamic(rt::make<_UIOptions::HideNotifications>()));
  items->push(rt::Dynamic(rt::make<_UIOptions::AwayNotifications>()));
  items->push(rt::Dynamic(rt::make<_UIOptions::BlueprintAll>()));
  items->push(rt::Dynamic(rt::make<_UIOptions::MoveAll>()));
  items->push(rt::Dynamic(rt::make<_UIOptions::WarnToss>()));
  items->push(rt::Dynamic(rt::make<ItemDiscover>()));
  items->push(rt::Dynamic(rt::make<_UIOptions::PromptCount>()));
  items->push(rt::Dynamic(rt::make<_UIOptions::FadeUI>()));
  items->push(rt::Dynamic(rt::String("back")));
  return items;
}

// The position in this table is the option value, read as bits: 1 is queue, 2 is element and 4 is
// critical. Value 5 (4 + 1) is therefore hide_queue_critical, and reordering the names would
// mislabel values already stored.
const char* const kNotificationNames[_UIOptions::HideNotifications::VALUES] = {
    "show_all",      "hide_queue",          "hide_element",          "hide_queue_element",
    "hide_critical", "hide_queue_critical", "hide_element_critical", "hide_queue_element_critical"};

}  // namespace

// Filled during static initialisation, so the row constructors must not depend on static objects
// of other source files, whose order of initialisation is not fixed.
rt::Ref<rt::DynArray> UIOptions::ITEMS = makeItems();

UIOptions::UIOptions(const rt::Ref<rt::Object>& parent) : OptionListWindow(parent, ITEMS, "ui") {}

namespace _UIOptions {

TextSpeed::TextSpeed(const rt::String& id) : FloatValue(id) {}

double TextSpeed::getValue() { return orvexfl::RevealText::TEXT_SPEED / RANGE; }

void TextSpeed::setValue(double value) {
  orvexfl::RevealText::TEXT_SPEED = value * RANGE;
  option_settings::store("text_speed", rt::Dynamic(value * RANGE));
}

// The stored number is the speed itself, not the slider fraction, so it is assigned without
// scaling; multiplying again would turn 10 into 200. With nothing stored, the current speed stays.
void TextSpeed::updateSettings() {
  const rt::Dynamic speed = option_settings::stored("text_speed");
  if (!speed.isNull()) orvexfl::RevealText::TEXT_SPEED = speed.toFloat();
}

HideNotifications::HideNotifications() : OptionValue(rt::String("notifications")) {}

const char* HideNotifications::nameId(int32_t value) {
  return value >= 0 && value < VALUES ? kNotificationNames[value] : nullptr;
}

int32_t HideNotifications::getOption() { return NotificationQueue::OPTIONS; }

void HideNotifications::setOption(int32_t index) {
  // A stored value of any size comes back among the eight flag sets.
  const int32_t wanted = option_settings::wrapIndex(index, VALUES);
  // The comparison uses the wrapped value, so an index outside the range that wraps to the current
  // choice writes nothing either.
  if (wanted == NotificationQueue::OPTIONS) return;
  NotificationQueue::OPTIONS = wanted;
  option_settings::store("notifications", rt::Dynamic(wanted));
}

// The index is not wrapped here as it is in setOption: 8 has no name and gives null.
rt::Ref<orvex::common::mutables::Mutable> HideNotifications::optionToString(int32_t index) {
  const char* id = nameId(index);
  return id ? orvex::common::Lang::getText(rt::String("options"), rt::String(id)) : nullptr;
}

double HideNotifications::getSize() { return 0.5; }

AwayNotifications::AwayNotifications() : BoolValue(rt::String("notify_away")) {}
bool AwayNotifications::getValue() { return npc::NPC::NOTIFY_AWAY; }
// The box rows share this pattern: the static changes first, so code reading it sees the choice at
// once, and then the same choice is stored.
void AwayNotifications::setValue(bool value) {
  npc::NPC::NOTIFY_AWAY = value;
  option_settings::store("notify_away", rt::Dynamic(value));
}

BlueprintAll::BlueprintAll() : BoolValue(rt::String("blueprint_all")) {}
bool BlueprintAll::getValue() { return InventoryList::BLUEPRINT_ALL; }
void BlueprintAll::setValue(bool value) {
  InventoryList::BLUEPRINT_ALL = value;
  option_settings::store("blueprint_all", rt::Dynamic(value));
}

// While this setting is on, TransferInventory::moveAllCheck runs its action without showing the
// confirmation.
MoveAll::MoveAll() : BoolValue(rt::String("move_all")) {}
bool MoveAll::getValue() { return Player::MOVE_ALL; }
void MoveAll::setValue(bool value) {
  Player::MOVE_ALL = value;
  option_settings::store("move_all", rt::Dynamic(value));
}

WarnToss::WarnToss() : BoolValue(rt::String("warn_toss")) {}
bool WarnToss::getValue() { return Player::WARN_TOSS; }
void WarnToss::setValue(bool value) {
  Player::WARN_TOSS = value;
  option_settings::store("warn_toss", rt::Dynamic(value));
}

PromptCount::PromptCount() : BoolValue(rt::String("prompt_count")) {}
bool PromptCount::getValue() { return !Main::NO_COUNT; }
// Both the static and the stored key hold the negated tick: ticking the box sets NO_COUNT to false
// and stores false. UncraftWindow::onSelect then asks for a count unless shift is down.
void PromptCount::setValue(bool value) {
  Main::NO_COUNT = !value;
  option_settings::store("no_count", rt::Dynamic(!value));
}

FadeUI::FadeUI() : FloatValue(rt::String("fade_ui")) {}
double FadeUI::getValue() { return GUI::FADE; }
// The value is passed on unscaled, and this row writes no settings key itself; the change goes
// through GUI::setFade.
void FadeUI::setValue(double value) { GUI::setFade(value); }

}  // namespace _UIOptions

}  // namespace mining::ui

RT_REGISTER(mining::ui::UIOptions, "com.tamsinvoll.mining.ui.UIOptions", mining::ui::OptionListWindow)
void mining::ui::UIOptions::__reflect(rt::ClassBuilder<UIOptions>& b) {
  using W = UIOptions;
  b.ctor<rt::Ref<rt::Object>>().staticField("ITEMS", &W::ITEMS);
}

// Registers a box row. The registered name is made from the class name, so renaming a class also
// changes the name reflection knows it by. The class needs a constructor without arguments.
#define UI_BOOL(Name)                                                                                       \
  RT_REGISTER(mining::ui::_UIOptions::Name, "com.tamsinvoll.mining.ui._UIOptions." #Name, mining::ui::BoolValue) \
  void mining::ui::_UIOptions::Name::__reflect(rt::ClassBuilder<Name>& b) {                                 \
    b.ctor<>().method("getValue", &Name::getValue).method("setValue", &Name::setValue);                     \
  }
UI_BOOL(AwayNotifications)
UI_BOOL(BlueprintAll)
UI_BOOL(MoveAll)
UI_BOOL(WarnToss)
UI_BOOL(PromptCount)
#undef UI_BOOL

RT_REGISTER(mining::ui::_UIOptions::TextSpeed, "com.tamsinvoll.mining.ui._UIOptions.TextSpeed",
            mining::ui::FloatValue)
void mining::ui::_UIOptions::TextSpeed::__reflect(rt::ClassBuilder<TextSpeed>& b) {
  using O = TextSpeed;
  // This row takes its id from the caller, hence the string argument; the other rows fix their ids
  // in their own constructors.
  b.ctor<rt::String>()
      .method("getValue", &O::getValue)
      .method("setValue", &O::setValue)
      .method("updateSettings", &O::updateSettings);
}

RT_REGISTER(mining::ui::_UIOptions::FadeUI, "com.tamsinvoll.mining.ui._UIOptions.FadeUI", mining::ui::FloatValue)
void mining::ui::_UIOptions::FadeUI::__reflect(rt::ClassBuilder<FadeUI>& b) {
  b.ctor<>().method("getValue", &FadeUI::getValue).method("setValue", &FadeUI::setValue);
}

RT_REGISTER(mining::ui::_UIOptions::HideNotifications, "com.tamsinvoll.mining.ui._UIOptions.HideNotifications",
            mining::ui::OptionValue)
void mining::ui::_UIOptions::HideNotifications::__reflect(rt::ClassBuilder<HideNotifications>& b) {
  using O = HideNotifications;
  b.ctor<>()
      .method("getOption", &O::getOption)
      .method("setOption", &O::setOption)
      .method("optionToString", &O::optionToString)
      .method("getSize", &O::getSize);
}
