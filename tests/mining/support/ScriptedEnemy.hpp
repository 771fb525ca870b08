#pragma once
// An enemy double for tests: its capture rolls and its loot are scripted,
// and it records what traps, shots and kills asked of it.
//
//   auto wolf = enemytest::ScriptedEnemy::make("wolf", 20);     // health 20
//   wolf->rolls = {4, 7};                 // the next attemptCatch answers
//   wolf->lootOf({{ore, 2}, {gem, 1}});   // what getLoot yields on a kill
//
// Without scripted rolls `attemptCatch` runs the real roll (the definition
// and `Enemy.random` decide); without scripted loot `getLoot` is the real
// one. Every call is recorded, whichever answered it. The definition is an
// EnemyInfo made from the XML text given (its "id" and "health" at least),
// so trap and capture code that asks the definition sees a real one.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/ItemCt.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Array.hpp"
#include "runtime/Xml.hpp"

namespace enemytest {

class ScriptedEnemy : public mining::enemy::Enemy {
 public:
  ScriptedEnemy(rt::Ref<mining::world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {}

  // A new enemy at (x, y) pixels of a definition read from `xml` (a whole
  // "enemy" element).
  static rt::Ref<ScriptedEnemy> fromXml(const std::string& xml, double x = 0, double y = 0) {
    auto def = rt::make<mining::enemy::EnemyInfo>(
        rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)),
                                                          rt::String(""))));
    return rt::make<ScriptedEnemy>(def, x, y);
  }
  // A new enemy of definition `id` with maximum and current health `health`;
  // `attributes` are added to the "enemy" element as written.
  static rt::Ref<ScriptedEnemy> make(const std::string& id, int32_t health, double x = 0, double y = 0,
                                     const std::string& attributes = "") {
    return fromXml("<enemy id=\"" + id + "\" health=\"" + std::to_string(health) + "\" " + attributes + "/>", x, y);
  }

  // ---- scripted answers ----
  // The answers of the next attemptCatch calls, first first; empty: the real roll.
  std::deque<int32_t> rolls;
  // When set, what every getLoot yields (fresh stacks of these each call).
  bool scriptedLoot = false;
  std::vector<std::pair<rt::Ref<mining::item::ItemInfo>, int32_t>> loot;
  void lootOf(std::vector<std::pair<rt::Ref<mining::item::ItemInfo>, int32_t>> stacks) {
    scriptedLoot = true;
    loot = std::move(stacks);
  }

  // ---- records ----
  struct Catch {
    double capture;
    int32_t trapping;
    rt::Ref<mining::world::Element> element;
    int32_t answer;
  };
  std::vector<Catch> catches;
  struct LootCall {
    rt::Ref<rt::Object> element;
    bool flag;
  };
  std::vector<LootCall> lootCalls;
  // Who `defeatedBy` credited, in order.
  std::vector<rt::Dynamic> defeats;
  // The local-action flag (TouchAdapter.__is_action_key) at each blow taken.
  std::vector<bool> blowFlags;

  int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                     const rt::Ref<mining::world::Element>& element = nullptr, double direction = 0,
                     bool playSound = true) override {
    blowFlags.push_back(orvexfl::TouchAdapter::__is_action_key);
    return Enemy::loseHealth(amount, flags, attacker, element, direction, playSound);
  }

  int32_t attemptCatch(double capture, int32_t trapping, const rt::Ref<mining::world::Element>& element) override {
    int32_t answer;
    if (rolls.empty()) {
      answer = Enemy::attemptCatch(capture, trapping, element);
    } else {
      answer = rolls.front();
      rolls.pop_front();
    }
    catches.push_back({capture, trapping, element, answer});
    return answer;
  }

  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool flag) override {
    lootCalls.push_back({element, flag});
    if (!scriptedLoot) return Enemy::getLoot(element, flag);
    auto stacks = rt::make<rt::DynArray>();
    for (const auto& [item, count] : loot) stacks->push(rt::Dynamic(rt::make<mining::item::ItemCt>(item, count)));
    return rt::Dynamic(stacks->iterator());
  }

  void defeatedBy(const rt::Dynamic& by) override {
    defeats.push_back(by);
    Enemy::defeatedBy(by);
  }
};

}  // namespace enemytest
