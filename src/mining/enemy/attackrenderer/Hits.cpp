// One hit of an attack on one object: the attack's "onAttack" script, the
// dodge roll, the damage kind against the target's resistances, critical,
// armour and presentation flags, the effects record (knockback, health
// steal, hit effect, sound), the health loss and the loot of a kill.

#include <cmath>
#include <memory>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/AttackableObject.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"

namespace mining::enemy {

rt::Ref<rt::Function> AttackRenderer::hitRandom;
rt::Ref<rt::DynArray> AttackRenderer::handled;

namespace {

const rt::String kTrue("true");
const rt::String kFalse("false");

// Restores the local-action flag when the hit ends, also by a throw.
struct ActionFlag {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  ~ActionFlag() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

// Clears the effects record of the hit being applied, also by a throw.
struct CurrentEffects {
  explicit CurrentEffects(const rt::Ref<world::HitEffects>& e) { world::HitEffects::current = e; }
  ~CurrentEffects() { world::HitEffects::current = nullptr; }
};

double signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The child elements named `name` of the phase element, else of the attack's element, as an array.
rt::Dynamic childrenOf(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name) {
  auto list = rt::make<rt::DynArray>();
  for (const rt::Ref<rt::Xml>& e : AttackRenderer::getElements(attack, xml, name)) list->push(rt::Dynamic(e));
  return rt::Dynamic(list);
}

}  // namespace

double AttackRenderer::rollRandom() {
  if (hitRandom) return rt::callFunction(rt::Dynamic(hitRandom), {}).toFloat();
  return rt::Math::random();
}

rt::Ref<world::Element> AttackRenderer::namedElement(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml,
                                                     const rt::Ref<rt::Object>& fallback) {
  static const rt::String kElement("element");
  const rt::String name = get(attack, xml, kElement);
  // An unknown name is traced by the registry and counts as none.
  if (!name.isNull()) {
    if (rt::Ref<world::Element> e = world::Element::get(name)) return e;
  }
  return rt::as<world::Element>(fallback);
}

int32_t AttackRenderer::_handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                                      const rt::Ref<world::Object>& attacker, double dir,
                                      const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                      const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss) {
  static const rt::String kOnAttack("onAttack");
  static const rt::String kObject("object");
  rt::Ref<AttackRenderer> hold(this);
  ActionFlag flag;
  orvexfl::TouchAdapter::__is_action_key = (attack && attack.get() == __own_attack.get()) ? true : isOwner();
  auto stopped = std::make_shared<bool>(false);
  if (orvexfl::TouchAdapter::__is_action_key && attack && attack->xml &&
      !getElements(attack, nullptr, kOnAttack).empty()) {
    if (auto owner = rt::as<world::AttackableObject>(attacker)) {
      if (!owner->vars) owner->vars = rt::make<rt::DynStringMap>();
      rt::Ref<rt::DynStringMap> vars = owner->vars;
      vars->set(kObject, rt::Dynamic(target));
      // A "stop" in the script cancels the hit.
      // (Shared: a script that waits may stop after this hit was resolved.)
      rt::Ref<rt::Function> onStop = rt::fn([stopped]() { *stopped = true; });
      // Run from the definition's folder: the base of the resources the
      // script names, and how a stop in it is named.
      const rt::String folder = attack->path.isNull() ? rt::String("") : attack->path;
      Main::runEvent(kOnAttack, Main::getLocalPlayer(), rt::make<orvexfl::XmlPath>(attack->xml, folder),
                     rt::Dynamic(rt::Ref<rt::Object>(owner)), nullptr, vars, onStop);
      vars->remove(kObject);
    }
  }
  const bool cancel = *stopped;
  // The fighter's own loot callback takes what its hits kill.
  return cancel ? 0
                : resolveHit(area, element, attacker, dir, target, attack, xml, onMiss,
                             lootHandler ? rt::Dynamic(lootHandler) : rt::Dynamic());
}

int32_t AttackRenderer::handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                                     const rt::Ref<world::Object>& attacker, double dir,
                                     const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                     const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss) {
  return resolveHit(area, element, attacker, dir, target, attack, xml, onMiss, rt::Dynamic());
}

int32_t AttackRenderer::resolveHit(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                                   const rt::Ref<world::Object>& attacker, double dir,
                                   const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                   const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss,
                                   const rt::Dynamic& lootHandler) {
  static const rt::String kIgnoreArmor("ignoreArmor"), kHideAttacker("hideAttacker"), kCritical("critical"),
      kDodge("dodge"), kDamage("damage"), kCut("cut"), kSpirit("spirit"), kKnockback("knockback"),
      kHpSteal("hpSteal"), kAllowDefaultSfx("allowDefaultSfx"), kHitSfx("hit_sfx"), kAttack("attack"),
      kSpawnLoot("spawnLoot"), kMelee("melee");
  if (handled) {
    auto entry = rt::make<rt::DynArray>();
    for (const rt::Dynamic& v : {rt::Dynamic(area), rt::Dynamic(element), rt::Dynamic(attacker), rt::Dynamic(dir),
                                 rt::Dynamic(target), rt::Dynamic(xml)})
      entry->push(v);
    handled->push(rt::Dynamic(entry));
  }
  if (!target) return 0;
  rt::Ref<world::Object> hitTarget = target;

  // Flags: armour, a hidden attacker, a touch hit.
  int32_t flags = 0;
  const rt::String ignoreArmor = get(attack, xml, kIgnoreArmor);
  const bool spiritAttacker = attacker && attacker->infoAttr("spirit") == kTrue;
  if (spiritAttacker ? ignoreArmor != kFalse : ignoreArmor == kTrue) flags |= world::Object::IGNORE_ARMOR;
  if (get(attack, xml, kHideAttacker) == kTrue) flags |= world::Object::HIDE_ATTACKER;
  if (attack && attack->type == kMelee && attack->range == 0) flags |= world::Object::FLAG_16;

  // Critical: forced either way, else a blow on the back of a target facing
  // the attacker's way (the signs of the facings agree).
  const rt::String c = get(attack, xml, kCritical);
  bool critical = c == kTrue;
  if (!critical && c != kFalse && hitTarget->renderer && hitTarget->canCritical())
    critical = signOf(hitTarget->renderer->get_scaleX()) == signOf(dir);

  // Dodge.
  const double r = rollRandom();
  double evasion = hitTarget->getEvasion().toFloat();
  if (!std::isfinite(evasion)) evasion = 0;
  const double chance = std::pow(r, (evasion + 8) / 10);
  if (hitTarget->canDodge() && !critical && chance < 0.1 && !onMiss.isNull() && get(attack, xml, kDodge) != kFalse) {
    rt::callFunction(onMiss, {rt::Dynamic(hitTarget)});
    return 0;
  }

  // Element and damage kind.
  rt::Ref<world::Element> e = namedElement(attack, xml, element);
  const rt::Dynamic de(e);
  const rt::Dynamic no(false);
  int32_t damage = 0;
  if (hitTarget->attackPower(rt::Dynamic(1), rt::Dynamic(0), rt::Dynamic(0), de, no) >= 1) {
    damage = attack ? attack->damage : 0;
    if (xml && xml->exists(kDamage)) damage = getInt(nullptr, xml, kDamage, 0);
  } else if (hitTarget->attackPower(rt::Dynamic(0), rt::Dynamic(1), rt::Dynamic(0), de, no) >= 1) {
    damage = getInt(attack, xml, kCut, 0);
  } else if (hitTarget->attackPower(rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(1), de, no) >= 1) {
    damage = getInt(attack, xml, kSpirit, 0);
  }

  // Knockback, steal, effect, sound.
  int32_t k = attack ? attack->knockback : 0;
  if (!get(attack, xml, kKnockback).isNull()) k = getInt(attack, xml, kKnockback, 0);
  auto effects = rt::make<world::HitEffects>();
  if (k >= 1) effects->knockback = static_cast<int32_t>(-signOf(dir) * k);
  const rt::String steal = get(attack, xml, kHpSteal);
  if (!steal.isNull()) effects->steal = rt::parseFloat(steal.view());
  rt::Ref<Attack> a = attack;
  rt::Ref<rt::Xml> phase = xml;
  rt::Ref<world::HitEffect> fx = world::ObjectInfo::_getHitEffect(
      rt::Dynamic(attacker), e, rt::Dynamic(rt::fn([a, phase](rt::String n) { return AttackRenderer::get(a, phase, n); })),
      rt::Dynamic(rt::fn([a, phase](rt::String n) { return childrenOf(a, phase, n); })));
  effects->hitEffect = rt::make<world::HitEffectEvent>(world::HitEffectEvent::HIT_EFFECT, fx, rt::Dynamic(),
                                                       rt::Dynamic(), false, 1.0);
  if (get(attack, xml, kAllowDefaultSfx) != kFalse && area && area->renderer && hitTarget->renderer) {
    const rt::String sfx = get(attack, xml, kHitSfx);
    if (!sfx.isNull()) {
      effects->sfx = sfx;
    } else if (attacker && attacker->info) {
      effects->sfx = orvexfl::adv::sound::Sound::resolve(
          rt::as<orvexfl::adv::sound::Sound::RoleMap>(attacker->info->sounds), rt::Dynamic(attacker->info->xml), kAttack);
    }
  }

  // A touch hit on what cannot be touched now does nothing (after the roll).
  if ((flags & world::Object::FLAG_16) != 0 && !hitTarget->canHit()) return 0;
  if (critical) flags |= world::Object::CRITICAL;

  int32_t result = 0;
  {
    CurrentEffects current(effects);
    result = hitTarget->loseHealth(damage, flags, rt::Dynamic(attacker), e, dir, true);
  }
  effects->execute(hitTarget, rt::Dynamic(attacker), area ? rt::Dynamic(area->renderer) : rt::Dynamic(), result);

  if (result >= 1 && !(attacker && attacker->isPlayer()) && get(attack, xml, kSpawnLoot) != kFalse && area &&
      hitTarget->health <= 0)
    world::Projectile::spawnLoot(area, hitTarget, rt::Dynamic(attacker), rt::as<world::Element>(element), lootHandler);
  return result;
}

}  // namespace mining::enemy
