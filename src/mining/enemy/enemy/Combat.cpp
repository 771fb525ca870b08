// The enemy in a fight: what it drops, how hard it can be hit and pushed,
// what its death does (leaving the area, the kill bookkeeping of a player's
// kill, the "onDeath" event), its hover text and what clicking it does.

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/enemy/Internal.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitLog.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;

// The text of an element's first child when it is text, else null.
rt::String firstText(const rt::Ref<rt::Xml>& e) {
  rt::Ref<rt::Xml> c = e ? e->firstChild() : nullptr;
  if (!c) return rt::String();
  const rt::Xml::Type t = c->nodeType();
  if (t != rt::Xml::PCData && t != rt::Xml::CData) return rt::String();
  return c->get_nodeValue();
}

// Runs an "if" test; a failing script counts as false.
bool passes(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    return EventHandler::_execute(script, vars).toBool();
  } catch (const rt::LimitExceeded&) {
    // A stop by the run limit must pass through; swallowed here, it would look like a failed test
    // and the caller would go on running scripts.
    throw;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The loot comes from the definition and depends on the element that made the kill. The flag is
// ignored, and without a definition the result is null.
rt::Dynamic Enemy::getLoot(const rt::Ref<rt::Object>& element, bool) {
  rt::Ref<EnemyInfo> def = getInfo();
  if (!def) return rt::Dynamic();
  return rt::Dynamic(def->getLoot(rt::as<world::Element>(element)));
}

// The blow is logged before the base class applies it, so the log holds the amount asked for, not
// the health that was lost.
int32_t Enemy::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                          const rt::Ref<world::Element>& element, double direction, bool playSound) {
  world::HitLog::blow(hits, amount, flags, attacker, element, direction);
  return world::RideableObject::loseHealth(amount, flags, attacker, element, direction, playSound);
}

// The order matters to scripts: the base death comes first, then removal from the area, then the
// kill bookkeeping, and the enemy's own event last, when it is already off the object layer.
void Enemy::onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& element) {
  world::Object::onDeath(attacker, element);
  rt::Ref<world::Area> a = getArea();
  // The base call may already have taken the enemy off the layer, so membership is tested before
  // it is destroyed.
  if (a && a->objects && a->objects->contains(this))
    a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(this), attacker.as<rt::Object>(), element);
  if (attacker.as<Player>()) defeatedBy(attacker);
  // The event runs for the local player, whoever made the kill; the killer is passed as a variable
  // and need not be a player.
  rt::Ref<Main> app = Main::current();
  runEvent(app ? app->player : nullptr, rt::String("onDeath"), nullptr, rt::String("killer"), attacker);
}

// Starts the killer's "onKill" event, then runs this enemy's "defeatedBy", then grants the
// achievement. An attacker that is not a player changes nothing.
void Enemy::defeatedBy(const rt::Dynamic& by) {
  rt::Ref<Player> killer = by.as<Player>();
  if (!killer) return;
  const rt::String id = infoId();
  const rt::Ref<orvex::common::mutables::Mutable> who = killer->getUsername();
  RT_TRACE(rt::Dynamic(rt::String("Defeated: " + id.std() + " by " + (who ? who->get().toString().std() : "a player"))));
  auto values = rt::make<rt::Anon>();
  values->set("id", rt::Dynamic(id));
  values->set("count", rt::Dynamic(1));
  // The kill counts once the player's "onKill" event has run (at once
  // without one).
  rt::WeakRef<State> state(killer->state);
  // The state is held weakly, since the event may end later: if the state is gone by then, the
  // kill is dropped. The id is copied, so the enemy itself need not live that long.
  rt::Ref<rt::Function> count = rt::fn([state, id]() {
    if (rt::Ref<State> s = state.lock()) s->addKillCount(id, 1);
  });
  Main::runEvent(rt::String("onKill"), killer, killer->info ? killer->info->xml : nullptr, rt::Dynamic(values), count,
                 nullptr, nullptr);
  // This does not wait for the count callback, so a script here cannot rely on the new kill being
  // counted.
  runEvent(killer, rt::String("defeatedBy"), nullptr, rt::String("killer"), by);
  rt::Ref<Main> app = Main::current();
  // Kills by other players end here: an achievement is granted just on the machine whose local
  // player is the killer.
  if (!app || app->player.get() != killer.get()) return;
  const rt::String achievement = info && info->xml ? info->xml->get(rt::String("kill_achievement")) : rt::String();
  if (!achievement.isNull() && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(achievement);
}

// The renderer part runs the "blocked" event; a missing renderer, or one of another type, skips
// it.
void Enemy::onBlocked(const rt::Dynamic& attacker, bool playSound, bool fromBehind, bool showPopup) {
  world::Object::onBlocked(attacker, playSound, fromBehind, showPopup);
  if (rt::Ref<EnemyRenderer> r = rt::as<EnemyRenderer>(renderer))
    r->onBlocked(attacker.as<world::Object>(), fromBehind);
}

// Caps a blow at max_damage: with a cap of 5, damage 12 becomes 5 and damage 3 stays 3.
int32_t Enemy::modifyAttack(int32_t damage, const rt::Dynamic&) { return std::min(max_damage, damage); }

// The push is logged before the speed test, so an enemy that cannot be moved still leaves a
// knockback entry in the log.
void Enemy::knockback(int32_t amount, bool ignoreObjects) {
  if (hits) {
    auto rec = rt::make<rt::Anon>();
    rec->set("knockback", rt::Dynamic(amount));
    hits->push(rec);
  }
  // Compared as text: a "speed" of exactly "0" marks an enemy that is never pushed.
  if (info && info->xml && info->xml->get(enemy_detail::attrName("speed")).view() == "0") return;
  world::Object::knockback(amount, ignoreObjects);
}

// An invisible enemy takes no damage, and the renderer's canHurt, which asks for a power above 0,
// then rejects it as a target.
int32_t Enemy::attackPower(const rt::Dynamic& attack, const rt::Dynamic& cut, const rt::Dynamic& spirit,
                           const rt::Dynamic& element, const rt::Dynamic& flag) {
  if (!isVisible()) return 0;
  return world::AttackableObject::attackPower(attack, cut, spirit, element, flag);
}

// The hover text comes from the definition's "tooltip" elements if it has any; the general enemy
// text is used just for definitions without them.
rt::Dynamic Enemy::getAction(const rt::Ref<rt::Object>& player) {
  static const rt::String kTooltip("tooltip"), kIf("if"), kSection("section"), kId("id");
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  rt::Dynamic it = xml ? xml->elementsNamed(kTooltip) : rt::Dynamic();
  if (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    // These are the enemy's own variables, shared with its events, so a test can also read values
    // such as "old_health" that the renderer stored.
    if (!vars) vars = EventHandler::createVariables();
    npc::NPCEventHandler::setPlayerVariables(vars, player);
    rt::Ref<rt::Xml> chosen;
    // The first element with no "if" or a passing one wins; later tests are not run.
    while (!chosen && orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
      if (e && (!e->exists(kIf) || passes(e->get(kIf), vars))) chosen = e;
    }
    // When every tooltip is refused, no text is shown, and there is no fall back to the general
    // one.
    if (!chosen) return rt::Dynamic();
    rt::String section = chosen->get(kSection);
    if (section.isNull()) section = rt::String("object.tooltip");
    rt::String id = chosen->get(kId);
    // Without an "id", the element's text is a script whose result names the text to show, so the
    // hover text can change with the variables.
    if (id.isNull()) {
      const rt::String script = Lang::escape(firstText(chosen));
      rt::Dynamic result;
      try {
        result = EventHandler::_execute(script, vars);
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        orvex::common::Utils::printExceptionTrace(rt::Dynamic(
            rt::String("Script Error: ") + rt::currentExceptionValue().toString() + rt::String("\n") + script));
      }
      id = result.toString();
    }
    // An id without a text in its section shows nothing.
    if (!Lang::hasText(section, id)) return rt::Dynamic();
    return rt::Dynamic(Lang::getText(section, id));
  }
  // The same weapon test as in doOperate, so the hint is not offered to a player who has no weapon
  // for this enemy.
  rt::Ref<Player> p = rt::as<Player>(player);
  if (p && p->getMeleeWeapon(rt::Ref<rt::Object>(this)))
    return rt::Dynamic(Lang::getText(rt::String("object.tooltip"), rt::String("enemy")));
  return rt::Dynamic();
}

// A click attacks: the player's renderer uses the melee weapon picked for this enemy. Without such
// a weapon the click does nothing.
void Enemy::doOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p) return;
  rt::Ref<item::Item> weapon = p->getMeleeWeapon(rt::Ref<rt::Object>(this));
  if (!weapon || !p->isPlayer(true)) return;
  if (rt::Ref<renderer::PlayerRenderer> r = rt::as<renderer::PlayerRenderer>(p->renderer))
    r->useEquipment(weapon, nullptr);
}

}  // namespace mining::enemy
