/*
 * Turns experience into levels and levels into skill points, and applies the abilities and item
 * stat changes that alter the player as play goes on. Level is not stored: getLevel works it out
 * from the experience field on a 1.5-fold curve, and the thresholds used for progress and caps
 * come from the inverse of that curve, so the two must be changed together. A gain goes through
 * addExp, which announces a level-up before it stores the new total and refills health and stamina
 * after it. Points derive from the level and the difficulty mode in force.
 */
#include "mining/Player.hpp"

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/Skill.hpp"
#include "mining/Stat.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/ByName.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace mining {

using player_detail::clampInt;
using player_detail::progStat;
using player_detail::progXml;

namespace {
constexpr double kExpBase = 40;
constexpr double kExpGrowth = 1.5;
// The thresholds are rounded down, so without this share of a point a total exactly on one would
// miss its level: level 4 needs 162.5 by the curve, its threshold is 162, and 162.99999 passes.
constexpr double kLevelAllowance = 0.99999;

// floor(40 * 1.5^power) - 40, kept in 64 bits.
int64_t progThreshold(int32_t power) {
  const double t = std::floor(kExpBase * std::pow(kExpGrowth, power)) - kExpBase;
  // Also catches an infinite power. Half of the 64-bit range leaves callers room to add or
  // subtract without overflowing.
  if (!(t < 4e18)) return INT64_MAX / 2;
  return static_cast<int64_t>(t);
}

// A missing or unparsable attribute counts as 0.
int32_t progInt(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

const rt::Atom kUpdateHotkeys("updateHotkeys");

// Redraws the hotkey bar of the player's HUD. `gui` is a field scripts may
// set: a HUD that is not one of ours is asked by name.
void refreshHotkeys(const rt::Ref<rt::Object>& gui) {
  if (!gui) return;
  if (auto* hud = dynamic_cast<seam::Hud*>(gui.get()))
    hud->updateHotkeys();
  else
    rt::ByName::callScript(rt::Dynamic(gui), kUpdateHotkeys);
}

}  // namespace

// Inverse of progThreshold: 19 experience gives level 0, 20 gives 1 and 50 gives 2, up to the
// maxLevel of info. Without info the level is 0.
int32_t Player::levelFromExperience(int32_t exp) {
  double x = (static_cast<double>(exp) + kLevelAllowance) + kExpBase;
  x /= kExpBase;
  double y = std::log(x) / std::log(kExpGrowth);
  // Written as a negated test so that the NaN from the logarithm of a negative number becomes 0
  // too.
  if (!(y >= 0)) y = 0;
  const rt::Ref<PlayerInfo>& type = info;
  const int32_t maxLevel = type ? type->maxLevel : 0;
  if (y > maxLevel) y = maxLevel;
  return rt::floatToInt(std::floor(y));
}

int32_t Player::experienceToNextLevel(int32_t level) {
  return clampInt(progThreshold(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(level) + 1, INT32_MAX))));
}

int32_t Player::getLevel() { return levelFromExperience(experience); }

// Share of the way from the current level's threshold to the next: 35 experience lies between 20
// and 50 and gives 0.5. Saturated, equal thresholds give 0 instead of a division by zero.
double Player::getExpPercent() {
  const int32_t level = getLevel();
  const int64_t base = progThreshold(level);
  const int64_t next = progThreshold(level + 1);
  if (next <= base) return 0;
  return static_cast<double>(experience - base) / static_cast<double>(next - base);
}

void Player::addExp(int32_t amount) {
  const rt::Ref<PlayerInfo>& type = info;
  const int32_t maxLevel = type ? type->maxLevel : 0;
  // The sum in 64 bits: a huge gain clamps at the cap instead of wrapping
  // into a loss.
  int64_t t = static_cast<int64_t>(experience) + amount;
  // The total stops one point short of the level after maxLevel: with maxLevel 2 the cap is 95 - 1
  // = 94.
  const int64_t cap = std::min<int64_t>(progThreshold(maxLevel + 1) - 1, INT32_MAX);
  if (t > cap) t = cap;
  if (t < 0) t = 0;
  if (t == experience) return;
  const int64_t next = experienceToNextLevel(levelFromExperience(experience));
  const bool up = t >= next;
  // Must run before the total is stored, because levelUp reads the old level from experience.
  if (up) levelUp(levelFromExperience(static_cast<int32_t>(t)));
  experience = static_cast<int32_t>(t);
  if (up) onLevelUp();
  dispatchEvent(rt::make<rt::Event>(ADD_EXP));
}

// Scales the amount by factor + 1, so 5 with factor 2 gives 15. A negative product still earns 1
// point and a zero one earns nothing.
void Player::addAttackExp(const rt::Dynamic&, int32_t amount, int32_t factor) {
  const int64_t e = static_cast<int64_t>(amount) * (static_cast<int64_t>(factor) + 1);
  if (e < 0)
    addExp(1);
  else if (e > 0)
    addExp(clampInt(e));
}

void Player::levelUp(int32_t newLevel) {
  if (!isPlayer(true)) return;
  const int32_t oldLevel = levelFromExperience(experience);
  // The points gained are the difference of two totals, so a jump over several levels is counted
  // in full.
  const int32_t gained = getPointsForLevel(newLevel) - getPointsForLevel(oldLevel);
  mining::seam::WindowOpener::open("levelUp", {rt::Ref<rt::Object>(this), oldLevel, newLevel, gained});
  // Levels count from 0 here, while the submitted score counts from 1.
  if (auto a = orvexfl::achievement::Achievements::instance)
    a->submitScore(rt::String("level"), static_cast<int32_t>(static_cast<int64_t>(newLevel) + 1));
}

// Tops health and stamina up to their maxima; a value already at or above its maximum is left
// alone.
void Player::onLevelUp() {
  const int32_t h = getMaxHealth() - health;
  if (h > 0) addHealth(h);
  const rt::Ref<PlayerInfo>& type = info;
  const int64_t s = static_cast<int64_t>(type ? type->stamina : 0) + progStat(stats, "stamina") - stamina;
  if (s > 0) addStamina(clampInt(s));
}

// Total points up to a level, not those of one level: before the difficulty mode adjusts it, level
// 1 gives 10, level 2 gives 24 and level 3 gives 42. The adjusted value is floored at 0 and
// rounded to the nearest whole number.
int32_t Player::getPointsForLevel(int32_t level) {
  if (level <= 0) return 0;
  const int32_t v = ((4 * level + 16) >> 1) * level;
  const rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
  const double m = mode ? DifficultyMode::modify(v, mode->pointsA, mode->pointsB) : v;
  return rt::floatToInt(std::floor(std::max(0.0, m) + 0.5));
}

int32_t Player::getMaxSkillPoints() { return getPointsForLevel(getLevel()); }

int32_t Player::getUsedSkillPoints() {
  const rt::Ref<PlayerInfo>& type = info;
  if (!type || !type->skills_ordered) return 0;
  int32_t used = 0;
  for (const rt::String& id : type->skills_ordered->items()) {
    // Ids with no registered skill cost nothing.
    if (!Skill::exists(id)) continue;
    rt::Ref<Skill> skill = Skill::_get(id);
    if (!skill) continue;
    used += skill->getCost(skills ? skills->get(id) : 0);
  }
  return used;
}

void Player::adjustSkills() {
  Main::runEvent(rt::String("adjustSkills"), rt::Ref<Player>(this), progXml(info), rt::Dynamic(rt::Ref<Player>(this)),
                 nullptr, nullptr, nullptr);
}

void Player::setAbility(const rt::Dynamic& ability) {
  rt::Ref<world::vehicle::Ability> a = ability.as<world::vehicle::Ability>();
  if (!a) return;
  if (!abilities) abilities = rt::make<rt::IntMap<rt::Ref<world::vehicle::Ability>>>();
  // An ability already on this hotkey is displaced.
  abilities->set(a->hotkey, a);
  refreshHotkeys(gui);
}

void Player::removeAbility(const rt::Dynamic& ability) {
  // Before the first setAbility there is nothing to unbind and no hotkey bar
  // of abilities to rebuild.
  if (!abilities) return;
  rt::Ref<world::vehicle::Ability> a = ability.as<world::vehicle::Ability>();
  if (a) {
    const rt::Ref<world::vehicle::Ability>* held = abilities->find(a->hotkey);
    // Unbinds just this very ability: if another has since taken the hotkey, that one stays.
    if (held && *held == a) abilities->remove(a->hotkey);
  }
  refreshHotkeys(gui);
}

rt::Ref<world::vehicle::Ability> Player::getAbility(int32_t hotkey) {
  if (!abilities) return nullptr;
  const rt::Ref<world::vehicle::Ability>* a = abilities->find(hotkey);
  return a ? *a : nullptr;
}

// Applies the item's stat elements and tells whether something took effect. A timed buff ignores
// count; permanent ones are multiplied by it.
bool Player::applyMod(const rt::Dynamic& definition, int32_t count) {
  if (count < 1) return false;
  // The definition of the item applied; anything else applies nothing.
  rt::Ref<item::ItemInfo> info = definition.as<item::ItemInfo>();
  if (!info || !info->xml) return false;
  const rt::Dynamic xml(info->xml);
  rt::Dynamic it = ElementValue::elementsNamed(xml, rt::String("stat"));
  bool changed = false;
  while (!it.isNull() && Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> e = Iteration::next(it).as<rt::Xml>();
    if (!e) continue;
    const int32_t value = progInt(e->get("value"));
    rt::Ref<Stat> stat = stats->get(e->get("id"));
    if (!stat) continue;
    if (e->exists("time")) {
      // A running buff is never shortened nor replaced by a shorter one.
      if (value != 0 && stat->tempBuff(value, progInt(e->get("time")))) changed = true;
    } else if (e->exists("max")) {
      const int32_t m = progInt(e->get("max"));
      if (stat->perma_buff >= m) continue;
      // Adds no more than the room left under max: value 2 with count 5 asks for 10, but with max
      // 8 and a buff of 3 it adds 5.
      const int32_t n = clampInt(std::min<int64_t>(static_cast<int64_t>(value) * count,
                                                    static_cast<int64_t>(m) - stat->perma_buff));
      if (n != 0) stat->permaBuff(n);
      changed = true;
    } else {
      const int32_t n = clampInt(static_cast<int64_t>(value) * count);
      if (n != 0) stat->permaBuff(n);
      changed = true;
    }
  }
  return changed;
}

rt::Ref<DifficultyMode> Player::getDifficulty() { return difficulty; }

void Player::setDifficulty(const rt::Ref<DifficultyMode>& mode) {
  if (mode == difficulty) return;
  difficulty = mode;
  // Runs after the new mode is stored, so the weight is worked out under it.
  update_weight();
}

}  // namespace mining
