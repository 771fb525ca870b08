/*
 * Keeps a player's health, stamina, oxygen and power within their limits and announces the
 * changes. Maximums are computed on demand from the player's info and stats, with equipment added
 * for oxygen, so the update methods must run after a source changes to cut the current value down.
 * Stamina and oxygen share one scheme: a loss below zero first goes to an automatic refill, and
 * what is still lacking is taken from health. Power lives in a storage entry instead of a field,
 * and a player without that entry reads as having none.
 */
#include "mining/Player.hpp"

#include "mining/player/Internal.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/world/HealthEvent.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace mining {

namespace player_detail {

// Shows nothing unless the running application is an AdvApp with a container and there is a text,
// so callers need not check for either.
void vitalsPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, double drift, int32_t color, int32_t outline,
                 int32_t fadeIn, int32_t hold, int32_t fadeOut) {
  auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
  if (!app || !app->container || !text) return;
  rt::make<orvexfl::ui::Popup>(128, 52, drift, text, color, outline, fadeIn, hold, fadeOut);
}

// The inventory currently in use comes first; the player's own one serves when there is none or it
// is of another kind.
rt::Ref<item::BaseInventory> eatingInventory(Player* p) {
  if (rt::Ref<item::BaseInventory> inv = p->currentInventory().as<item::BaseInventory>()) return inv;
  return p->inventory;
}

}  // namespace player_detail

using player_detail::clampInt;
using player_detail::eatingInventory;
using player_detail::vitalsPopup;

namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// The value of a stat the player may lack; a missing stat counts as 0 and is
// not created.
int32_t vitalStat(const rt::Ref<Stats>& stats, const rt::String& name) {
  return stats ? stats->getInt(name) : 0;
}

// The one-shot low-stamina or low-oxygen warning.
void vitalsWarning(const char* key) {
  // The outline colour needs the cast because 0xFF000000 does not fit a signed 32-bit integer.
  vitalsPopup(Lang::getText(rt::String("warning"), rt::String(key)), 0, 0xFF2222, static_cast<int32_t>(0xFF000000),
              20, 60, 20);
}

// Raises a Bool for the length of a scope, also when it is left by a throw.
struct FlagScope {
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
  bool& flag;
};

}  // namespace

int32_t Player::getMaxHealth() {
  static const rt::String health("health");
  return (info ? info->health : 0) + vitalStat(stats, health);
}

void Player::addHealth(int32_t amount) {
  if (!isPlayer(true)) return;
  world::Object::addHealth(amount);
}

void Player::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  // This is the step from 0 to a positive health. It has to come before the base call, as it
  // depends on the old health.
  if (health == 0 && value > 0) {
    // The hair is recomputed for the living; the colours follow a change.
    const int32_t now = getShowHair(true);
    if (now != showHair) {
      showHair = now;
      updateColors(false);
    }
  }
  world::Object::setHealth(value, kill, attacker);
}

void Player::updateMaxHealth(const rt::Dynamic&) {
  const int32_t max = getMaxHealth();
  // A lower maximum cuts the health down, while a higher one leaves it as it is. With health 80, a
  // maximum of 60 gives 60 and a maximum of 100 keeps 80.
  if (max < health) health = max;
  // The flag stays up during the dispatch, so listeners can tell an adjusted maximum from an
  // ordinary change; the event carries an amount of 0.
  FlagScope adjusting(__adjust_max);
  dispatchEvent(rt::make<world::HealthEvent>(world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), 0));
}

int32_t Player::getStamina() { return stamina; }

int32_t Player::getMaxStamina() {
  static const rt::String stamina("stamina");
  return (info ? info->stamina : 0) + vitalStat(stats, stamina);
}

double Player::getStaminaPercent() {
  const int32_t max = getMaxStamina();
  return max > 0 ? static_cast<double>(stamina) / max : 0.0;
}

void Player::addStamina(int32_t amount) {
  // The sum is made in 64 bits so that a large amount cannot overflow before the maximum caps it.
  const int32_t next = clampInt(std::min<int64_t>(static_cast<int64_t>(stamina) + amount, getMaxStamina()));
  if (next == stamina) return;
  stamina = next;
  // A change made here arms the warning again, so the next time stamina runs out it can be shown
  // once more.
  staminaWarning = true;
  if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
}

void Player::loseStamina(int32_t amount) {
  int64_t v = static_cast<int64_t>(stamina) - amount;
  if (v < 0) {
    // A shortfall that would use up all the health is critical. With stamina 5, a loss of 12
    // leaves -7, which is critical at health 7 but not at health 8.
    const bool critical = -v >= health;
    v = autoStamina(clampInt(v), critical);
    v = std::min<int64_t>(v, getMaxStamina());
    if (v < 0) {
      // The refill did not cover the loss: stamina is set to 0 and announced before the remainder
      // is taken from health, so listeners of either change already see the empty stamina. A
      // remainder of -7 costs 7 health.
      stamina = 0;
      if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
      loseHealth(clampInt(-v), 0, rt::Dynamic(), nullptr, 0, true);
      if (staminaWarning) {
        if (isPlayer(true)) vitalsWarning("stamina");
        staminaWarning = false;
      }
      return;
    }
  }
  if (v != stamina) {
    stamina = clampInt(v);
    if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
  }
}

void Player::setStamina(int32_t value) {
  // Going through the two methods keeps their caps, events and warnings. A negative value
  // therefore costs health: from stamina 5, setting -3 is a loss of 8, which falls short by 3.
  if (value < stamina)
    loseStamina(clampInt(static_cast<int64_t>(stamina) - value));
  else
    addStamina(clampInt(static_cast<int64_t>(value) - stamina));
}

void Player::restoreStamina(double fraction) {
  // Rounds to the nearest whole point, halves upwards: half of a maximum of 75 is 37.5 and gives
  // 38. A target at or below the present stamina changes nothing.
  const int64_t target = rt::floatToInt(std::floor(getMaxStamina() * fraction + 0.5));
  if (target - stamina > 0) addStamina(clampInt(target - stamina));
}

void Player::updateMaxStamina(const rt::Dynamic&) {
  const int32_t max = getMaxStamina();
  if (max < stamina) stamina = max;
  FlagScope adjusting(__adjust_max);
  if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
}

int32_t Player::getOxygen() { return oxygen; }

int32_t Player::getMaxOxygen() {
  // Equipment adds its own share here, which the other maximums do not have; the 64-bit sum keeps
  // the three parts from overflowing.
  const int64_t eq = eq_oxygen ? eq_oxygen->get().toInt() : 0;
  static const rt::String oxygenStat("oxygen");
  return clampInt(static_cast<int64_t>(info ? info->oxygen : 0) + vitalStat(stats, oxygenStat) + eq);
}

double Player::getOxygenPercent() {
  const int32_t max = getMaxOxygen();
  return max > 0 ? static_cast<double>(oxygen) / max : 0.0;
}

void Player::addOxygen(int32_t amount) {
  const int32_t next = clampInt(std::min<int64_t>(static_cast<int64_t>(oxygen) + amount, getMaxOxygen()));
  if (next == oxygen) return;
  oxygen = next;
  oxygenWarning = true;
  if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
}

void Player::loseOxygen(int32_t amount) {
  int64_t v = static_cast<int64_t>(oxygen) - amount;
  const int32_t max = getMaxOxygen();
  // Set as soon as a loss leaves oxygen below its maximum, even if a refill then makes up for it.
  if (v < max && state) state->setFlag(rt::String("show_oxygen"), true);
  if (v < 0) {
    v = std::min<int64_t>(autoOxygen(clampInt(v)), max);
    if (v < 0) {
      oxygen = 0;
      if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
      // Each missing point of oxygen costs OXYGEN_TO_HEALTH points of health, multiplied in 64
      // bits and clamped afterwards.
      loseHealth(clampInt(-v * OXYGEN_TO_HEALTH), 0, rt::Dynamic(), nullptr, 0, true);
      if (oxygenWarning) {
        if (isPlayer(true)) vitalsWarning("oxygen");
        oxygenWarning = false;
      }
      return;
    }
  }
  if (v != oxygen) {
    oxygen = clampInt(v);
    if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
  }
}

void Player::setOxygen(int32_t value) {
  if (value < oxygen)
    loseOxygen(clampInt(static_cast<int64_t>(oxygen) - value));
  else
    addOxygen(clampInt(static_cast<int64_t>(value) - oxygen));
}

void Player::restoreOxygen() { addOxygen(clampInt(static_cast<int64_t>(getMaxOxygen()) - oxygen)); }

void Player::updateMaxOxygen(const rt::Dynamic&) {
  const int32_t max = getMaxOxygen();
  if (max < oxygen) oxygen = max;
  FlagScope adjusting(__adjust_max);
  if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
}

namespace {
// Null stands both for no storages at all and for no "power" entry, so callers have one case to
// test.
rt::Ref<item::Storage> powerStorage(const rt::Ref<rt::StringMap<rt::Ref<item::Storage>>>& storages) {
  if (!storages) return nullptr;
  const rt::Ref<item::Storage>* s = storages->find(rt::String("power"));
  return s ? *s : nullptr;
}
}  // namespace

int32_t Player::getPower() {
  rt::Ref<item::Storage> s = powerStorage(storage);
  return s ? s->getValue() : 0;
}

int32_t Player::getMaxPower() {
  rt::Ref<item::Storage> s = powerStorage(storage);
  return s ? s->getMaxValue() : 0;
}

double Player::getPowerPercent() {
  rt::Ref<item::Storage> s = powerStorage(storage);
  // A maximum of 0 would divide by zero. The result is a fraction despite the name: 30 of 40 gives
  // 0.75.
  if (!s || s->getMaxValue() == 0) return 0.0;
  return static_cast<double>(s->getValue()) / s->getMaxValue();
}

void Player::losePower(int32_t amount) {
  if (rt::Ref<item::Storage> s = powerStorage(storage)) s->loseValue(amount);
}

void Player::restorePower(bool showText) {
  rt::Ref<item::Storage> s = powerStorage(storage);
  if (!s) return;
  rt::Ref<Mutable> text;
  // Without showText the storage is handed a null text.
  if (showText) text = Lang::getText(rt::String("common"), rt::String("restore_power"));
  s->restoreValue(text);
}

void Player::restorePowerFrom(const rt::Dynamic& source, int32_t rate) {
  rt::Ref<item::Storage> s = powerStorage(storage);
  if (!s) return;
  const int64_t missing = static_cast<int64_t>(s->getMaxValue()) - s->getValue();
  // A full storage returns before the source is asked for fuel, so none is used and no popup
  // appears.
  if (missing <= 0) return;
  // A rate below 1 turns no fuel into power (and keeps the fuel count free
  // of a division by zero).
  const int64_t fuel = rate >= 1 ? rt::ByName::callScript(source, rt::Atom("getUsableFuel")).toInt() : 0;
  const int64_t available = std::max<int64_t>(0, fuel) * std::max(rate, 0);
  const bool partial = missing > available;
  const int64_t amount = partial ? available : missing;
  if (isPlayer(true))
    vitalsPopup(Lang::getText(rt::String("common"), rt::String(partial ? "restore_power_partial" : "restore_power")),
                0, orvexfl::ui::Tooltip::DEFAULT_COLOR, orvexfl::ui::Tooltip::DEFAULT_BG, 20, 20, 20);
  s->addValue(clampInt(amount));
  // Fuel is rounded up to whole units. At rate 10 with 25 missing, 5 units offer 50, so 25 is
  // added and 3 units are used; 2 units offer 20, so 20 is added and both are used. An amount of 0
  // skips the division, which also covers a rate of 0.
  const int64_t used = amount > 0 ? (amount + rate - 1) / rate : 0;
  rt::ByName::callScript(source, rt::Atom("useFuel"), {rt::Dynamic(clampInt(used))});

}

}  // namespace mining
