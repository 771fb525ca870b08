/*
 * Defines gameplay options and the one list of rows that the window passes to OptionListWindow. An
 * option's getValue reads a static of the game; its setValue writes that static and then hands the
 * value to option_settings::store. Reflection at the end registers the window and the options
 * defined here.
 */
#include "mining/ui/GameplayOptions.hpp"

#include <cmath>

#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/ui/AutoCollect.hpp"
#include "mining/ui/BlueprintPlace.hpp"
#include "mining/ui/HotkeySwitch.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/OptionSettings.hpp"
#include "mining/ui/StorehousePriority.hpp"
#include "mining/ui/TalkQuest.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"

namespace mining::ui {

namespace {

// The push order is the row order. The last entry is a plain string, not a value object, so code
// walking the list must expect both kinds.
rt::Ref<rt::DynArray> gameplayOptionsMakeItems() {
  auto items = rt::make<rt::DynArray>();
  items->push(rt::Dynamic(rt::make<_GameplayOptions::Overweight>()));
  items->push(rt::Dynamic(rt::make<_GameplayOptions::AutoHeal>()));
  items->push(rt::Dynamic(rt::make<_GameplayOptions::AutoStamina>()));
  items->push(rt::Dynamic(rt::make<AutoCollect>()));
  items->push(rt::Dynamic(rt::make<BlueprintPlace>()));
  items->push(rt::Dynamic(rt::make<TalkQuest>()));
  items->push(rt::Dynamic(rt::make<_GameplayOptions::MineWalkways>()));
  items->push(rt::Dynamic(rt::make<HotkeySwitch>()));
  items->push(rt::Dynamic(rt::make<StorehousePriority>()));
  items->push(rt::Dynamic(rt::make<_GameplayOptions::AllowFlash>()));
  items->push(rt::Dynamic(rt::String("back")));
  return items;
}

}  // namespace

// Filled during static initialisation, so the option constructors can run before main and must not
// need a started game.
rt::Ref<rt::DynArray> GameplayOptions::ITEMS = gameplayOptionsMakeItems();

GameplayOptions::GameplayOptions(const rt::Ref<rt::Object>& parent) : OptionListWindow(parent, ITEMS, "gameplay") {}

namespace _GameplayOptions {

Overweight::Overweight() : FloatValue(rt::String("max_overweight")) {}

// RANGE is a double, so the division keeps its fraction: 500 gives 0.25.
double Overweight::getValue() { return renderer::PlayerRenderer::max_overweight / RANGE; }

void Overweight::setValue(double value) {
  // The result is floored and held within 0 to 2000: 0.3333 gives 666, 1.2 gives 2000 and -0.1
  // gives 0. NaN fails the >= test and also becomes 0, so the cast never gets a value outside the
  // int32_t range.
  const double scaled = std::floor(value * RANGE);
  renderer::PlayerRenderer::max_overweight = static_cast<int32_t>(scaled >= 0 ? std::min(scaled, RANGE) : 0);
  // Stores the clamped integer, not the slider position, so the setting has the same unit as the
  // static.
  option_settings::store("max_overweight", rt::Dynamic(renderer::PlayerRenderer::max_overweight));
}

// The boolean options here share one pattern: the id given to the base and the key given to store
// are the same text, and must be changed together to keep matching.
AutoHeal::AutoHeal() : BoolValue(rt::String("auto_heal")) {}
bool AutoHeal::getValue() { return Player::AUTO_HEAL; }
void AutoHeal::setValue(bool value) {
  Player::AUTO_HEAL = value;
  option_settings::store("auto_heal", rt::Dynamic(value));
}

AutoStamina::AutoStamina() : BoolValue(rt::String("auto_stamina")) {}
bool AutoStamina::getValue() { return Player::AUTO_STAMINA; }
void AutoStamina::setValue(bool value) {
  Player::AUTO_STAMINA = value;
  option_settings::store("auto_stamina", rt::Dynamic(value));
}

MineWalkways::MineWalkways() : BoolValue(rt::String("mine_walkways")) {}
bool MineWalkways::getValue() { return world::Area::MINE_WALKWAYS; }
void MineWalkways::setValue(bool value) {
  world::Area::MINE_WALKWAYS = value;
  option_settings::store("mine_walkways", rt::Dynamic(value));
}

AllowFlash::AllowFlash() : BoolValue(rt::String("allow_flash")) {}
bool AllowFlash::getValue() { return Main::ALLOW_FLASH; }
void AllowFlash::setValue(bool value) {
  Main::ALLOW_FLASH = value;
  option_settings::store("allow_flash", rt::Dynamic(value));
}

}  // namespace _GameplayOptions

}  // namespace mining::ui

RT_REGISTER(mining::ui::GameplayOptions, "com.tamsinvoll.mining.ui.GameplayOptions", mining::ui::OptionListWindow)
void mining::ui::GameplayOptions::__reflect(rt::ClassBuilder<GameplayOptions>& b) {
  using W = GameplayOptions;
  b.ctor<rt::Ref<rt::Object>>().staticField("ITEMS", &W::ITEMS);
}

// Registers and reflects one BoolValue option. #Name puts the class name into the registered
// string, so renaming a class also changes the name it is registered under.
#define GAMEPLAY_BOOL(Name)                                                                                  \
  RT_REGISTER(mining::ui::_GameplayOptions::Name, "com.tamsinvoll.mining.ui._GameplayOptions." #Name,        \
              mining::ui::BoolValue)                                                                         \
  void mining::ui::_GameplayOptions::Name::__reflect(rt::ClassBuilder<Name>& b) {                            \
    b.ctor<>().method("getValue", &Name::getValue).method("setValue", &Name::setValue);                      \
  }
GAMEPLAY_BOOL(AutoHeal)
GAMEPLAY_BOOL(AutoStamina)
GAMEPLAY_BOOL(MineWalkways)
GAMEPLAY_BOOL(AllowFlash)
#undef GAMEPLAY_BOOL

RT_REGISTER(mining::ui::_GameplayOptions::Overweight, "com.tamsinvoll.mining.ui._GameplayOptions.Overweight",
            mining::ui::FloatValue)
void mining::ui::_GameplayOptions::Overweight::__reflect(rt::ClassBuilder<Overweight>& b) {
  // Overweight is written out because its base is FloatValue, while the macro names BoolValue.
  b.ctor<>().method("getValue", &Overweight::getValue).method("setValue", &Overweight::setValue);
}
