/*
 * Applies the effects of food, eaten by hand or automatically. eat wraps __eat and shows the
 * changes in a popup, while getMaxEat tells how many items of a stack are of use. autoHeal,
 * autoStamina and autoOxygen each use up at most one fitting item and return an adjusted value
 * instead of setting that vital. The yield helpers give these paths the effect of a single item.
 * onEat starts the "full" stat, which blocks both manual and automatic eating while it runs.
 */
#include "mining/Player.hpp"

#include "mining/Iteration.hpp"
#include "mining/player/Internal.hpp"
#include "mining/Stat.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/BarDef.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/ui/StatusBars.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "tiles/TileAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace mining {

using player_detail::clampInt;
using player_detail::eatingInventory;
using player_detail::vitalsPopup;

namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// percent% of base, as the eating rules compute it: the integer product,
// divided by 100 in floating point, floored.
int32_t percentYield(int64_t percent, int64_t base) {
  // 15 percent of 50 is 750 / 100 = 7.5 and gives 7. The floor goes toward the lower number, so
  // -15 percent gives -8.
  return clampInt(static_cast<int64_t>(std::floor(static_cast<double>(percent * base) / 100.0)));
}

// ceil(missing / per) for a positive `per`.
int64_t itemsFor(int64_t missing, int64_t per) { return missing <= 0 ? 0 : (missing + per - 1) / per; }

rt::String eatStorageId(const rt::Ref<item::ItemInfo>& info) {
  return info && info->xml ? info->xml->get(rt::String("eatStorage")) : rt::String();
}

// The "stat" children of a definition's XML, in document order.
std::vector<rt::Ref<orvexfl::IXml>> statChildren(const rt::Ref<item::ItemInfo>& info) {
  std::vector<rt::Ref<orvexfl::IXml>> out;
  if (!info || !info->xml) return out;
  rt::Dynamic it = info->xml->elementPathsNamed(rt::String("stat"));
  while (Iteration::hasNext(it))
    if (rt::Ref<orvexfl::IXml> c = Iteration::next(it).as<orvexfl::IXml>())
      out.push_back(c);
  return out;
}

// `from` must not be empty, as an empty text is found at every position and the loop would not
// end. The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return std::string();
  return text.substr(from, text.find_last_not_of(" \t\r\n") + 1 - from);
}

int32_t xmlNumber(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  std::optional<int32_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? *v : 0;
}

}  // namespace

namespace {
// The health one item gives, negative for one that costs health. With health_p set, a value of 25
// and a maximum health of 80 give 20.
int32_t healYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  return info->health_p ? percentYield(info->health, p.getMaxHealth()) : info->health;
}
int32_t oxygenYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  return info->oxygen_p ? percentYield(info->oxygen, p.getMaxOxygen()) : info->oxygen;
}
int32_t staminaYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  return info->getStamina(rt::Ref<Player>(&p));
}
// The storage a definition's "eatStorage" names, made on demand; null without one.
rt::Ref<item::Storage> eatStorage(Player& p, const rt::Ref<item::ItemInfo>& info) {
  const rt::String id = eatStorageId(info);
  return id.isNull() ? nullptr : p.getStorage(id);
}
// With storage_p set the value is a percentage of the storage's maximum; without a storage that
// maximum counts as 0, and so the yield is 0.
int32_t storageYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  if (!info->storage_p) return info->storage;
  rt::Ref<item::Storage> s = eatStorage(p, info);
  return percentYield(s ? s->getMaxValue() : 0, info->storage);
}
}  // namespace

namespace {

// Whether the eating cooldown runs (the "full" stat at 1 or more); a player
// without the stat has none.
bool isFull(const rt::Ref<Stats>& stats) { return stats && stats->getInt(rt::String("full")) >= 1; }

// The notification of automatic eating: the text of `key` with one item of
// the definition named in red.
void autoEatNotice(const char* key, const rt::Ref<item::ItemInfo>& info) {
  auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
  if (!app || !app->container) return;
  rt::Ref<Mutable> name;
  const rt::String ref = info->xml ? info->xml->get(rt::String("name")) : rt::String();
  if (!ref.isNull()) name = Lang::getTextFromTitle(ref);
  if (!name) name = Lang::getText(rt::String("item.names"), ref.isNull() ? info->id : ref);
  std::string text = Lang::getText(rt::String("common"), rt::String(key))->get().toString().std();
  const std::string itemText = "[color=ff2222]" + item::Item::getIconDisplay(info, rt::String()).std() + " " +
                               name->get().toString().std() + "[/color]";
  // The count is fixed at 1 because the automatic methods use up one item per call.
  text = replaceAll(replaceAll(text, "{count}", "1"), "{item}", itemText);
  mining::seam::NoticeSink::notify(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, rt::String(text), false, 0xFFFFFF, static_cast<int32_t>(0xAA000000)));
}

// One line of the eating popup: the tile tag, then the signed change.
void eatLine(std::string& text, const std::string& tile, int64_t change) {
  if (change == 0) return;
  text += " [tile=" + tile + "] ";
  if (change >= 1) text += "+";
  text += orvex::common::Utils::largeNumberFormat(clampInt(change)).std();
}

}  // namespace

// Gains are applied first, then the outcome is compared with the state before, and only then come
// the losses and the removal of the items. A false return means that this call used up no item and
// started no cooldown.
bool Player::__eat(const rt::Ref<item::ItemValueCt>& stack, int32_t count) {
  if (isFull(stats)) return false;
  if (!stack || !stack->item || count < 1 || stack->count < count) return false;
  // The entry may tell of more than is left (a prompt stayed open while the
  // items went elsewhere): nothing is gained from items not held.
  if (!inventory || inventory->getItemValueCount(stack->item, stack->value, stack->name) < count) return false;
  rt::Ref<item::ItemInfo> info = stack->item;
  const int32_t h0 = health, s0 = stamina, o0 = oxygen;
  const int64_t heal = healYield(*this, info);
  const int64_t stam = staminaYield(*this, info);
  const int64_t oxy = oxygenYield(*this, info);
  rt::Ref<item::Storage> pool = eatStorage(*this, info);
  const int64_t store = pool ? storageYield(*this, info) : 0;
  const int32_t v0 = pool ? pool->getValue() : 0;

  // The product is formed in 64 bits and clamped afterwards, so a large count cannot wrap around.
  if (heal >= 1) addHealth(clampInt(count * heal));
  if (stam >= 1) addStamina(clampInt(count * stam));
  if (oxy >= 1) addOxygen(clampInt(count * oxy));
  if (store >= 1) pool->addValue(clampInt(count * store));
  const bool storageChanged = pool && pool->getValue() != v0;

  // This has to run whatever the vitals did, since its result is part of the test below. Losses
  // are not applied yet, so an item that only takes away ends in the prompt too, unless applyMod
  // reports a change.
  const bool changed = applyMod(rt::Dynamic(info), count);
  if (!changed && !storageChanged && health == h0 && stamina == s0 && oxygen == o0) {
    // Nothing would come of it: the player may drop the items instead.
    auto text = rt::make<orvex::common::mutables::Concat2>(
        rt::make<orvex::common::mutables::Concat>(Lang::getText(rt::String("warning"), rt::String("no_effect")),
                                                  rt::String("\n")),
        Lang::getText(rt::String("warning"), rt::String("drop_instead")));
    rt::Ref<Player> self(this);
    rt::Ref<item::ItemValueCt> held = stack;
    auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
    auto prompt = mining::seam::WindowOpener::open("prompt", {app ? rt::Ref<rt::Object>(app->container) : nullptr, text,
                                                              rt::nativeFunction([self, held, count](rt::Args) {
                                                                self->drop(held, count);
                                                                return rt::Dynamic();
                                                              })});
    if (app)
      if (app->container) app->container->addDisplay(prompt, app->getUILayer());
    return false;
  }

  // Without an attacker loseHealth goes past shield and armor, yet a pause or the "invulnerable"
  // stat still spares the player this cost.
  if (heal < 0) loseHealth(clampInt(count * -heal), 0, rt::Dynamic(), nullptr, 0, true);
  if (stam < 0) loseStamina(clampInt(count * -stam));
  if (oxy < 0) loseOxygen(clampInt(count * -oxy));
  if (store < 0 && pool) pool->loseValue(clampInt(count * -store));
  if (isPlayer(true) && info->xml) {
    const rt::String sound = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(info->xml), rt::String("eat"));
    if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
  }
  // Value and name are the same as in the count check above, so that the items taken are the ones
  // that were counted.
  inventory->addItems(info, -count, stack->value, stack->name);
  onEat();
  return true;
}

// Runs __eat between two readings of the vitals and the storage, so the popup shows their net
// change and not the nominal yield.
bool Player::eat(const rt::Ref<item::ItemValueCt>& stack, int32_t count) {
  if (!stack || !stack->item) return false;
  rt::Ref<item::ItemInfo> info = stack->item;
  const rt::String storeId = eatStorageId(info);
  auto storeValue = [&]() -> int64_t {
    if (storeId.isNull() || !storage) return 0;
    const rt::Ref<item::Storage>* s = storage->find(storeId);
    return s && *s ? (*s)->getValue() : 0;
  };
  const int64_t h0 = health, s0 = stamina, o0 = oxygen, v0 = storeValue();
  if (!__eat(stack, count)) return false;

  std::string text;
  eatLine(text, "health", health - h0);
  eatLine(text, "stamina", stamina - s0);
  eatLine(text, "oxygen", oxygen - o0);
  if (const int64_t dv = storeValue() - v0) {
    std::string tile = storeId.std();
    if (ui::StatusBars::barDefs)
      if (const rt::Ref<ui::BarDef>* bar = ui::StatusBars::barDefs->find(storeId))
        if (*bar && !(*bar)->tile.isNull()) tile = (*bar)->tile.std();
    if (tiles::TileAnimation::anims && tiles::TileAnimation::anims->exists(rt::String(tile))) tile += " anim=" + tile;
    eatLine(text, tile, dv);
  }
  if (count >= 1)
    for (const rt::Ref<orvexfl::IXml>& st : statChildren(info)) {
      // Stat entries are not measured: they show the value from the XML times the count, so 2 with
      // 3 items reads +6.
      const int64_t v = xmlNumber(st, "value");
      text += " [tile=stat." + st->get(rt::String("id")).std() + "] ";
      if (v >= 1) text += "+";
      text += orvex::common::Utils::largeNumberFormat(clampInt(v * count)).std();
    }
  text = trimmed(text);
  if (!text.empty())
    vitalsPopup(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(text))), -16, 0xFFFFFF,
                static_cast<int32_t>(0xFF000000), 20, 45, 20);
  return true;
}

// The result is the largest need among the effects, so that many items can be more than the others
// call for. If health needs 3 items and stamina 2, it is 3, provided the stack holds as many.
int32_t Player::getMaxEat(const rt::Ref<item::ItemValueCt>& stack) {
  if (!stack || !stack->item) return 0;
  rt::Ref<item::ItemInfo> info = stack->item;
  int64_t n = 0;
  const int64_t heal = healYield(*this, info);
  const int64_t stam = staminaYield(*this, info);
  const int64_t oxy = oxygenYield(*this, info);
  // 45 missing points at 20 per item take (45 + 19) / 20 = 3 items.
  if (heal >= 1) n = itemsFor(static_cast<int64_t>(getMaxHealth()) - health, heal);
  if (stam >= 1) n = std::max(n, itemsFor(static_cast<int64_t>(getMaxStamina()) - stamina, stam));
  if (oxy >= 1) n = std::max(n, itemsFor(static_cast<int64_t>(getMaxOxygen()) - oxygen, oxy));
  if (rt::Ref<item::Storage> pool = eatStorage(*this, info)) {
    const int64_t store = storageYield(*this, info);
    if (store >= 1) n = std::max(n, itemsFor(static_cast<int64_t>(pool->getMaxValue()) - pool->getValue(), store));
  }
  for (const rt::Ref<orvexfl::IXml>& st : statChildren(info)) {
    rt::Ref<Stat> stat = stats->get(st->get(rt::String("id")));
    if (st->exists(rt::String("time"))) {
      // A timed buff asks for one item at most, and only if nothing before it asked for any and
      // less time is left than the item gives.
      if (n == 0 && stat->temp_buff_time < xmlNumber(st, "time")) n = 1;
    } else if (st->exists(rt::String("max"))) {
      // A buff of 0 per item never reaches the maximum: it asks for no item.
      const int64_t value = xmlNumber(st, "value");
      // With max 10, perma_buff 4 and value 4 the need is ceil(6 / 4) = 2. For a positive value, a
      // buff past the maximum gives 0 or less, which leaves n as it was.
      if (value != 0)
        n = std::max<int64_t>(n, static_cast<int64_t>(std::ceil(
                                     static_cast<double>(xmlNumber(st, "max") - static_cast<int64_t>(stat->perma_buff)) /
                                     static_cast<double>(value))));
    } else {
      // Without a time or a maximum there is no bound to work out a need from, so the whole stack
      // counts.
      n = stack->count;
    }
  }
  return clampInt(std::min<int64_t>(n, stack->count));
}

// The player's own difficulty goes before the shared current one. Without either, or with a
// cooldown of 0 or less, no cooldown is started.
void Player::onEat() {
  rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::current;
  const int32_t d = mode ? mode->eatCooldown : 0;
  if (d <= 0) return;
  // tempBuff only ever lengthens a running buff, so a longer cooldown stays.
  stats->get(rt::String("full"))->tempBuff(1, d);
}

// Only autoEat="false" takes an item out here; a number in the same attribute ranks it in
// healPriority.
bool Player::healthRestoringItem(const rt::Ref<item::ItemInfo>& info) {
  return info && info->hasActionId(rt::String("eat")) && healYield(*this, info) > 0 &&
         !(info->xml && info->xml->get(rt::String("autoEat")) == rt::String("false"));
}

// Outside a critical call an item that changes health in either direction is passed over. Unlike
// in healthRestoringItem, the mere presence of autoEat rules the item out, whatever its value.
bool Player::staminaRestoringItem(bool critical, const rt::Ref<item::ItemInfo>& info) {
  return info && info->hasActionId(rt::String("eat")) && staminaYield(*this, info) > 0 &&
         (critical || healYield(*this, info) == 0) && !(info->xml && info->xml->exists(rt::String("autoEat")));
}

bool Player::oxygenRestoringItem(const rt::Ref<item::ItemInfo>& info) {
  return info && info->hasActionId(rt::String("eat")) && oxygenYield(*this, info) > 0;
}

// The key is autoEat times 1000 plus the heal, so autoEat decides as long as the heals differ by
// less than 1000. An item with autoEat 1 and heal 30 has key 1030; against a plain heal of 500 the
// result is 530. A missing or unreadable number counts as 0.
int32_t Player::healPriority(const rt::Ref<item::ItemData>& a, const rt::Ref<item::ItemData>& b) {
  auto key = [this](const rt::Ref<item::ItemData>& d) -> int64_t {
    rt::Ref<item::ItemInfo> info = d ? d->item : nullptr;
    if (!info) return 0;
    std::optional<int32_t> p =
        info->xml ? rt::parseInt(info->xml->get(rt::String("autoEat")).view()) : std::optional<int32_t>();
    return static_cast<int64_t>(p.value_or(0)) * 1000 + healYield(*this, info);
  };
  return clampInt(key(a) - key(b));
}

namespace {
// The stacks of an inventory that pass `keep`, as `getItems` lists them
// (sorted by `order` when one is given).
std::vector<rt::Ref<item::ItemData>> stacksOf(const rt::Ref<item::BaseInventory>& inv,
                                              std::function<bool(const rt::Ref<item::ItemInfo>&)> keep,
                                              std::function<int32_t(const rt::Ref<item::ItemData>&,
                                                                    const rt::Ref<item::ItemData>&)> order) {
  std::vector<rt::Ref<item::ItemData>> out;
  if (!inv) return out;
  rt::Ref<rt::Function> filter = rt::nativeFunction([keep](rt::Args a) {
    return rt::Dynamic(keep(a.size() > 0 ? a[0].as<item::ItemInfo>() : nullptr));
  });
  rt::Ref<rt::Function> sort;
  if (order)
    sort = rt::nativeFunction([order](rt::Args a) {
      return rt::Dynamic(order(a.size() > 0 ? a[0].as<item::ItemData>() : nullptr,
                               a.size() > 1 ? a[1].as<item::ItemData>() : nullptr));
    });
  // The list is copied out completely, so callers can take items from the inventory afterwards
  // without a live iterator.
  rt::Ref<item::_Inventory::ItemIterator> it = inv->getItems(filter, sort);
  while (it && it->hasNext())
    if (rt::Ref<item::ItemData> d = it->next()) out.push_back(d);

  return out;
}
}  // namespace

// newHealth is the value to be rescued, and it may be below 0. The first listed item that lifts it
// above 0 is eaten. Returns newHealth plus the gain, or 0 when nothing was eaten; the health
// itself is not set here.
int32_t Player::autoHeal(int32_t newHealth) {
  if (isFull(stats) || !AUTO_HEAL || health == getMaxHealth()) return 0;
  rt::Ref<item::ItemData> chosen;
  int64_t heal = 0;
  for (const rt::Ref<item::ItemData>& d :
       stacksOf(eatingInventory(this), [this](const rt::Ref<item::ItemInfo>& i) { return healthRestoringItem(i); },
                [this](const rt::Ref<item::ItemData>& a, const rt::Ref<item::ItemData>& b) {
                  return healPriority(a, b);
                })) {
    const int64_t h = healYield(*this, d->item);
    // The test ignores the cap at the maximum health.
    if (static_cast<int64_t>(newHealth) + h <= 0) continue;
    chosen = d;
    heal = h;
    break;
  }
  if (!chosen) return 0;
  rt::Ref<item::ItemInfo> info = chosen->item;
  eatingInventory(this)->addItems(info, -1);
  // Only the heal goes through the return value; the stamina of the item is added directly.
  addStamina(staminaYield(*this, info));
  staminaWarning = false;
  if (isPlayer(true)) autoEatNotice("auto_eat", info);
  onEat();
  // The gain is capped by the current health, not by newHealth. With health 90 of 100, a heal of
  // 30 and newHealth -5, the gain is 10 and the result 5.
  return clampInt(std::min<int64_t>(health + heal, getMaxHealth()) - health + newHealth);
}

// When nothing is eaten newStamina comes back unchanged, where autoHeal returns 0. A critical call
// also works with AUTO_HEAL alone switched on. A sum of exactly 0 is enough for an item to be
// chosen, while autoHeal needs more.
int32_t Player::autoStamina(int32_t newStamina, bool critical) {
  if (isFull(stats) || !(AUTO_STAMINA || (critical && AUTO_HEAL)) || stamina == getMaxStamina()) return newStamina;
  rt::Ref<item::ItemData> chosen;
  int64_t gain = 0;
  for (const rt::Ref<item::ItemData>& d : stacksOf(
           eatingInventory(this),
           [this, critical](const rt::Ref<item::ItemInfo>& i) { return staminaRestoringItem(critical, i); }, nullptr)) {
    const int64_t g = staminaYield(*this, d->item);
    if (static_cast<int64_t>(newStamina) + g < 0) continue;
    chosen = d;
    gain = g;
    break;
  }
  if (!chosen) return newStamina;
  rt::Ref<item::ItemInfo> info = chosen->item;
  eatingInventory(this)->addItems(info, -1);
  // This matters for critical calls only, since otherwise the filter lets through just items with
  // a health yield of 0.
  addHealth(healYield(*this, info));
  if (isPlayer(true)) autoEatNotice("auto_eat_stamina", info);
  onEat();
  return clampInt(std::min<int64_t>(stamina + gain, getMaxStamina()) - stamina + newStamina);
}

// Follows the AUTO_STAMINA switch and takes the first item that keeps the new value from falling
// below 0. As in autoStamina, newOxygen comes back unchanged when nothing is eaten.
int32_t Player::autoOxygen(int32_t newOxygen) {
  if (isFull(stats) || !AUTO_STAMINA || oxygen == getMaxOxygen()) return newOxygen;
  rt::Ref<item::ItemData> chosen;
  int64_t gain = 0;
  for (const rt::Ref<item::ItemData>& d : stacksOf(
           eatingInventory(this), [this](const rt::Ref<item::ItemInfo>& i) { return oxygenRestoringItem(i); }, nullptr)) {
    const int64_t g = oxygenYield(*this, d->item);
    if (static_cast<int64_t>(newOxygen) + g < 0) continue;
    chosen = d;
    gain = g;
    break;
  }
  if (!chosen) return newOxygen;
  rt::Ref<item::ItemInfo> info = chosen->item;
  eatingInventory(this)->addItems(info, -1);
  oxygenWarning = true;
  if (isPlayer(true)) autoEatNotice("auto_eat_oxygen", info);
  onEat();
  return clampInt(std::min<int64_t>(oxygen + gain, getMaxOxygen()) - oxygen + newOxygen);
}

// Fills up health and stamina and leaves oxygen alone. A value at or above its maximum is not
// touched, so nothing is lowered.
void Player::fullRestore() {
  const int64_t h = static_cast<int64_t>(getMaxHealth()) - health;
  if (h > 0) addHealth(clampInt(h));
  const int64_t s = static_cast<int64_t>(getMaxStamina()) - stamina;
  if (s > 0) addStamina(clampInt(s));
}

}  // namespace mining
