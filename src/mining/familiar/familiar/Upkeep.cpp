// What a familiar costs its summoning item: charges, the upkeep while busy,
// the spawn rules' production, and the hunger, light and mining-bonus state
// that follows the item's value.
#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"

namespace mining::familiar {

namespace {

const rt::String kFamiliarSlot("familiar");
const rt::String kMineSpeed("mine_speed");

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern isn't
  // expanded again. The pattern must not be empty, or the loop would not end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

void Familiar::increaseValue(int32_t n) {
  // 1. Only the local familiar pays; nothing is ever paid back through it.
  if (n <= 0 || !hasControl()) return;
  rt::Ref<Player> p = player.lock();
  if (!p || !p->equipment || !item) return;
  // 2. Only while its item is worn.
  if (p->equipment->getItem(kFamiliarSlot).get() != item.get()) return;
  // 3, 4. Never past the durability.
  const int32_t d = durability();
  // The sum is taken in 64 bits, then cut to what is left: value 98 of 100 with a charge of 5 adds
  // 2. An item already at its durability is not charged.
  const int64_t value = item->value;
  if (value >= d) return;
  int64_t m = n;
  if (value + n >= d) m = d - value;
  // 5.
  p->equipment->increaseValue(rt::Dynamic(p), kFamiliarSlot, static_cast<int32_t>(m));
}

void Familiar::payUpkeep(double delta) {
  // The negated comparison also turns away a NaN cost, which would otherwise spoil partialCost for
  // good.
  if (!type || !(type->costPerFrame > 0) || !std::isfinite(delta) || delta <= 0) return;
  partialCost += delta * type->costPerFrame;
  // Whole units are charged and the fraction is kept: at 0.3 per frame the sum reaches 1.2 on the
  // fourth frame, 1 is charged and 0.2 stays. A sum of exactly 1 waits for the next frame.
  if (partialCost > 1) {
    const double k = std::floor(partialCost);
    increaseValue(rt::floatToInt(std::min(k, 2147483647.0)));
    partialCost -= k;
  }
}

void Familiar::runSpawns(double delta) {
  if (!spawn || !type || !type->spawn) return;
  rt::Ref<Familiar> hold(this);
  // Own references to both arrays, so the loop keeps working on the same ones if a call inside it
  // replaces the members.
  const rt::Ref<rt::Array<double>> timers = spawn;
  const rt::Ref<rt::Array<rt::Ref<Spawn>>> rules = type->spawn;
  for (int32_t i = 0; i < timers->length(); ++i) {
    // Timer i belongs to rule i; timers beyond the rule list are ignored.
    if (i >= rules->length()) break;
    const rt::Ref<Spawn>& rule = rules->get(i);
    if (!rule) continue;
    double t = timers->get(i) + delta;
    // A rule never produces more often than once in its floor, whatever its data says.
    const double cooldown = rule->cooldown < Spawn::MIN_COOLDOWN ? Spawn::MIN_COOLDOWN : rule->cooldown;
    if (t > cooldown) {
      // The surplus is carried over: 60 against a cooldown of 50 leaves 10. Each rule produces at
      // most once per call, even after a long delta.
      t -= cooldown;
      const int64_t value = item ? item->value : 0;
      // A production the item can't pay for is dropped, not postponed, as the cooldown has already
      // been deducted.
      if (value + rule->cost <= durability()) {
        increaseValue(rule->cost);
        if (!rule->animation.isNull()) runAnimation(rule->animation, playIdleFn_);
        if (rt::Ref<item::ItemInfo> info = item::ItemInfo::get(rule->item)) {
          if (rt::Ref<world::ObjectInfo> def = world::ObjectInfo::get(info->id)) {
            rt::Ref<platform::geom::Rectangle> r = getRectangle();
            const double ox = std::floor(r->x + 0.5);
            // The object is placed at the top of the cell row holding the feet: y 40 with height
            // 16 gives floor(55 / 16) * 16 = 48.
            const double oy = std::floor((r->y + r->height - 1) / 16) * 16;
            if (rt::Ref<world::Area> area = getArea())
              if (rt::Ref<world::Object> o = def->create(rt::Dynamic(ox), rt::Dynamic(oy))) area->addObject(o);
          }
        }
      }
    }
    timers->set(i, t);
  }
}

void Familiar::update(const rt::Ref<rt::Event>&) {
  rt::Ref<Familiar> hold(this);
  rt::Ref<world::Area> area = getArea();
  const int32_t d = durability();
  const int32_t value = item ? item->value : 0;
  const int32_t bonus = type ? type->breakPowerMod : 0;
  if (d != 0) {
    // Strictly above nine tenths: 90 of 100 is not hungry, 91 is. The cast avoids an integer
    // division.
    const bool hungry = static_cast<double>(value) / d > 0.9;
    // Acting only on a change gives one notice per crossing, however often update() runs.
    if (hasControl() && hungry != shownHungry) {
      if (!shownHungry) {
        // Items marked breakable get no notice but still flash. The item exists here, since a
        // non-zero durability needs both it and its info.
        if (!(item && item->info && item->info->get_attr(rt::String("breakable")) == rt::String("true"))) {
          using orvex::common::Lang;
          std::string text = Lang::getText(rt::String("common"), rt::String("hungry"))->get().toString().std();
          std::string name;
          if (auto m = item->getName().as<orvex::common::mutables::Mutable>()) name = m->get().toString().std();
          const std::string shown = "[color=ff2222]" + item::Item::getIconDisplay(item->info, item->getCustomName()).std() +
                                    " " + name + "[/color]";
          text = replaceAll(text, "{item}", shown);
          mining::seam::NoticeSink::notify(rt::make<orvexfl::ui::FormattedTooltip>(
              0, 0, rt::String(text), false, 0xFFFFFF, static_cast<int32_t>(0xAA000000)));
        }
        flash_ct = 15;
      }
      shownHungry = hungry;
      // Ends a flash that may have stopped at half alpha.
      set_alpha(1);
    }
    // The light stays in the area while any durability is left and is taken out once the value
    // reaches it.
    if (light) {
      if (value < d && area)
        light->addToArea(area);
      else if (rt::Ref<world::Area> a = light->get_area())
        light->removeFromArea(a);
    }
    if (bonus > 0) {
      // The bonus needs more than its own cost in reserve: with cost 5 and durability 100 it is on
      // at value 94 and off at 95.
      const bool on = static_cast<int64_t>(value) + (type ? type->breakPowerModCost : 0) < d;
      if (on != mine_speed_boost) switchBonus(on);
    }
  } else {
    // With durability 0 there is nothing to wear out, so light and bonus are switched on and
    // hunger is not considered.
    if (light && !light->get_area() && area) light->addToArea(area);
    if (bonus > 0 && !mine_speed_boost) switchBonus(true);
  }
}

void Familiar::switchBonus(bool on) {
  // The buff is added or subtracted as a difference, so callers must call this only when the state
  // changes, or it would stack. The flag is set before equipBuff announces the change, so a nested
  // check already sees the new state.
  mine_speed_boost = on;
  const int32_t bonus = type ? type->breakPowerMod : 0;
  if (bonus == 0) return;
  rt::Ref<Player> p = player.lock();
  if (!p || !p->stats) return;
  // Stat.equipBuff announces "updated" with the stat's name.
  if (rt::Ref<Stat> s = p->stats->get(kMineSpeed)) s->equipBuff(on ? bonus : -bonus);
}

void Familiar::updateMineSpeed() {
  const int32_t d = durability();
  const int32_t value = item ? item->value : 0;
  // The same condition as in update(), applied to the bonus alone, without touching hunger or
  // light.
  const bool on = d == 0 || static_cast<int64_t>(value) + (type ? type->breakPowerModCost : 0) < d;
  if (on != mine_speed_boost) switchBonus(on);
}

void Familiar::useBreakPower() {
  // Going through increaseValue limits the charge to the local familiar's worn item and to the
  // durability it has left.
  if (type && type->breakPowerMod > 0) increaseValue(type->breakPowerModCost);
}

}  // namespace mining::familiar
