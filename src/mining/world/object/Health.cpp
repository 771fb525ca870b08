/*
 * Works out what hits, heals and pushes do to an object and shows the outcome. A hit enters
 * through damage, which checks the area and hands over to loseHealth; that subtracts defence,
 * applies element and critical effects, settles the no-kill and auto-heal cases, and only then
 * stores the new health, dispatches the change and calls onDeath. Healing goes through addHealth,
 * which caps at getMaxHealth. Each method here that changes health sets the field before it
 * dispatches CHANGE_HEALTH, so listeners read the new value. getDamage uses the same effectiveness
 * helpers but changes nothing.
 */
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"

#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/object/Internal.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Trace.hpp"

#include <algorithm>
#include <cmath>

namespace mining::world {

using object_detail::kHideCriticalPopups;
using object_detail::kHideElementPopups;
using object_detail::notificationOptions;
using object_detail::placeObject;
using object_detail::signOf;
using object_detail::widthOf;
using object_detail::xPosOf;
using object_detail::yTileOf;

namespace {

// The gap in pixels to the closest blocker within `range` toward `dir`
// (tiles, and objects unless ignored), or -1 when nothing is that close.
double closestGap(Object& o, int32_t range, double dir, bool ignoreObjects) {
  const int32_t d = dir > 0 ? 1 : -1;
  rt::Dynamic accept =
      ignoreObjects ? rt::Dynamic(rt::fn([](rt::Dynamic) { return false; })) : rt::Dynamic();
  rt::Ref<Blocker> found = o.getClosest(range, d, true, accept);
  // A gap of 0 means touching, so the absence of a blocker needs the separate value -1, which
  // knockback tells apart with gap >= 0.
  if (!found || !found->bounds) return -1;
  return o.getXDistance(found->bounds, d);
}

// The old renderer x moved by whole loop widths next to the new one, so an
// animation in a looping area takes the short way.
double fixOldXOf(const rt::Ref<Area>& area, double oldX, double newX) { return Object::fixOldX(area, oldX, newX); }

}  // namespace
namespace {

// The effectiveness of a hit (0 to 3) and whether resistance or weakness
// applied.
struct Effectiveness {
  // 0 halves the damage, 1 leaves it as it is, and 2 or 3 multiply it.
  int32_t value;
  bool resisted;
  bool effective;
};

// Starts at 1, or 2 for a critical hit, and moves one step when both elements are known. A
// critical hit on a resisting element gives 2 - 1 = 1, the same as a plain hit; on a weak one it
// gives 3. Resistance is tested first, so it wins if both relations hold.
Effectiveness effectivenessOf(bool critical, const rt::Ref<Element>& attack, const rt::Ref<Element>& defence) {
  Effectiveness e{critical ? 2 : 1, false, false};
  if (attack && defence) {
    if (defence->resistsId(attack->id)) {
      e.resisted = true;
      --e.value;
    } else if (attack->criticalId(defence->id)) {
      e.effective = true;
      ++e.value;
    }
  }
  return e;
}

int32_t applyEffectiveness(int32_t d, int32_t effectiveness) {
  // Multiplying a zero difference would leave it zero, so it becomes 1 at effectiveness 2 and 2 at
  // effectiveness 3. A difference of 7 becomes 21 at effectiveness 3, and 3 at effectiveness 0.
  if (effectiveness >= 2) return d == 0 ? effectiveness - 1 : d * effectiveness;
  if (effectiveness <= 0) return static_cast<int32_t>(std::floor(d * 0.5));
  return d;
}

// A difference below zero is blocked at any effectiveness, while zero gets through from
// effectiveness 2 up. Attack 5 against defence 5 is blocked as a plain hit but lands as a critical
// one.
bool blocked(int32_t diff, int32_t effectiveness) { return !((effectiveness >= 2 && diff == 0) || diff >= 1); }

rt::Ref<orvex::common::mutables::Mutable> commonText(const char* key) {
  return orvex::common::Lang::getText(rt::String("common"), rt::String(key));
}

rt::Ref<orvex::common::mutables::Mutable> plainText(const std::string& s) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
}

rt::Ref<orvex::common::mutables::Mutable> fontOf(const rt::Dynamic& font) {
  return font.as<orvex::common::mutables::Mutable>();
}

}  // namespace

// Gives a null string without a definition or XML. Callers compare with "true" or "false", and so
// choose which way a missing attribute falls: dodging is off by default, knockback is on.
rt::String Object::infoAttr(const char* name) const {
  return info && info->xml ? info->xml->get(rt::String(name)) : rt::String();
}

bool Object::canDodge() { return infoAttr("canDodge") == rt::String("true"); }

int32_t Object::getMaxHealth() { return info ? info->health : 0; }

void Object::onDeath(const rt::Dynamic&, const rt::Ref<Element>&) {
  // loseHealth and setHealth call this with health already at 0, and this guard keeps them from
  // reporting the loss twice. Called on a living object with 30 health, it reports a change of
  // -30.
  if (health <= 0) return;
  const int32_t before = health;
  health = 0;
  dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, rt::Dynamic(), -before));
}

void Object::defeatedBy(const rt::Dynamic&) {}

void Object::addHealth(int32_t amount) {
  // Summed in 64 bits so that a very large amount meets the cap instead of overflowing. At 90 of
  // 100, adding 25 stores 100.
  const int64_t raised = static_cast<int64_t>(health) + amount;
  const int32_t next = static_cast<int32_t>(std::min<int64_t>(raised, getMaxHealth()));
  if (next == health) return;
  health = next;
  dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, rt::Dynamic(), amount));
}

void Object::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  const int32_t v = std::max(value, 0);
  // Setting the current value does nothing, so a kill request on an object already at 0 does not
  // reach onDeath.
  if (v == health) return;
  const int32_t delta = v - health;
  health = v;
  dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, attacker, delta));
  if (health == 0 && kill) onDeath(rt::Dynamic(), nullptr);
}

rt::String Object::getDefaultBlood() { return rt::String("blood"); }
rt::Dynamic Object::getEvasion() { return rt::Dynamic(); }
bool Object::canHit() { return true; }
// Receives the health a lethal hit would leave, and returns the health to go on with; 0 lets the
// object die.
int32_t Object::autoHeal(int32_t) { return 0; }
int32_t Object::getDefense(const rt::Ref<Element>&, bool, bool, bool) { return 0; }

void Object::onBlocked(const rt::Dynamic&, bool playSound_, bool, bool showPopup_) {
  if (renderer && playSound_) playSound(rt::String("blocked"), true, true);
  if (showPopup_) showPopup(true, commonText("blocked"));
}

rt::Ref<Element> Object::getDefenseElement() { return nullptr; }
int32_t Object::modifyAttack(int32_t d, const rt::Dynamic&) { return d; }

// Returns the damage dealt, or 0 for a blocked hit. With amount 12, defence 5 and a resisting
// element, the difference is 7, effectiveness 0 halves it to 3, and a health of 10 falls to 7.
int32_t Object::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                           const rt::Ref<Element>& element, double direction, bool playSound_) {
  // A dead object takes no more hits: no second death, no negative damage.
  if (health <= 0) return 0;
  const bool critical = isFlagCritical(flags);
  int32_t effectiveness = critical ? 2 : 1;
  bool popupFree = true;
  int32_t d = amount;
  // With no attacker the amount skips defence, elements and blocking, and only the critical factor
  // applies. onStealHealth relies on this when a steal costs health.
  if (!attacker.isNull()) {
    bool fromBehind = false;
    // The hit counts as from behind when it travels the way the target faces, with the sign of
    // scaleX as the facing.
    if (renderer) fromBehind = signOf(renderer->get_scaleX()) == signOf(direction);
    const int32_t defence = isFlagIgnoreArmor(flags) ? 0 : getDefense(element, fromBehind, critical, true);
    const int32_t diff = amount - defence;
    const Effectiveness rel = effectivenessOf(critical, element, getDefenseElement());
    effectiveness = rel.value;
    if (rel.resisted) {
      showElementPopup(commonText("resist"), element);
      popupFree = false;
    }
    // Decided before modifyAttack runs, so that hook cannot rescue a blocked hit. A resist popup
    // may already be showing; popupFree then stops onBlocked from adding a second one.
    if (blocked(diff, effectiveness)) {
      if (infoAttr("showDamage") != rt::String("false")) onBlocked(attacker, playSound_, fromBehind, popupFree);
      return 0;
    }
    if (rel.effective) {
      showElementPopup(commonText("effective"), element);
      popupFree = false;
    }
    d = modifyAttack(diff, attacker);
  }
  d = applyEffectiveness(d, effectiveness);
  int32_t next = health - d;
  bool changed = true;
  if (next <= 0) {
    // A no-kill hit leaves exactly 1 health: at health 5 a hit of 9 is cut to 4. At health 1 it is
    // cut to 0, so only the no-effect popup appears and no change event follows.
    if (isFlagNoKill(flags)) {
      d = health - 1;
      next = 1;
      if (d == 0) {
        showPopup(true, commonText("no_effect"));
        changed = false;
      }
    } else {
      // autoHeal sees the value at or below zero, and its answer is capped at the maximum. If the
      // object still dies, the damage is cut to the health it had, so a hit of 9 at health 5
      // reports 5.
      next = std::min(autoHeal(next), getMaxHealth());
      if (next <= 0) {
        d = health;
        next = 0;
      }
    }
  }
  if (changed && d != 0) {
    // Must run before health is stored, because damageNotification subtracts d from the old value
    // to decide on the hit sound. The offset lifts the critical text when an element popup is
    // already showing.
    damageNotification(d, critical, attacker, popupFree ? 0 : -17);
    if (canFlip() && renderer && direction != 0) {
      // Turns the object to face where the hit came from, keeping the size given by scaleY. The
      // facing event goes out only when the scale really changes.
      const double wanted = renderer->get_scaleY() * -signOf(direction);
      if (wanted != renderer->get_scaleX()) {
        renderer->set_scaleX(wanted);
        dispatchEvent(rt::make<rt::Event>(rt::Atom("update_facing"), false, false));
      }
    }
  }
  if (next != health) {
    health = next;
    // The flag hides the attacker from the event's listeners only; onDeath below still receives
    // it.
    dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH,
                                        isFlagHideAttacker(flags) ? rt::Dynamic() : attacker, -d));
    // Reads the field again, not next, so a listener that changed health during the event is taken
    // into account.
    if (health == 0) onDeath(attacker, element);
  }
  return d;
}

void Object::knockback(int32_t amount, bool ignoreObjects) {
  if (!getArea() || amount == 0 || !renderer || infoAttr("knockback") == rt::String("false")) return;
  if (auto sprite = rt::as<lerps::LerpSpriteBase>(renderer)) {
    if (sprite->tracks && sprite->tracks->tracks) {
      rt::Ref<lerps::LerpTrack> track =
          sprite->tracks->tracks->get(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass()));
      // A sprite whose position track still has a target is left alone, so pushes do not pile up
      // during a slide.
      if (track && track->to) return;
    }
  }
  const double s = signOf(renderer->get_scaleX() * amount);
  const int32_t range = static_cast<int32_t>(widthOf(*this)) + std::abs(amount);
  const double gap = closestGap(*this, range, -s, ignoreObjects);
  // Shortens the push to the whole pixels free before the blocker and keeps its sign: a gap of 5.7
  // turns -12 into -5. With no blocker in range the full amount stands.
  if (gap >= 0) {
    const int32_t g = static_cast<int32_t>(std::floor(gap));
    if (g < std::abs(amount)) amount = g * (amount > 0 ? 1 : -1);
  }
  const double oldX = renderer->get_x();
  const double oldY = renderer->get_y();
  // The object takes its final place at once, and only the drawing lags behind. The renderer's new
  // position has to be read before it is set back to the old one, as it is the target of the lerp.
  placeObject(*this, xPosOf(*this) + amount, yTileOf(*this), false);
  const double newX = renderer->get_x();
  const double newY = renderer->get_y();
  double fromX = oldX;
  if (isPlayer(true)) fromX = fixOldXOf(getArea(), oldX, newX);
  renderer->set_x(fromX);
  renderer->set_y(oldY);
  if (auto sprite = rt::as<lerps::LerpSpriteBase>(renderer))
    sprite->lerp(rt::make<lerps::PositionKeyframe>(newX, newY), 24);
}

bool Object::canCritical() { return true; }
int32_t Object::attackPower(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                            const rt::Dynamic&) {
  return 0;
}
bool Object::canAttack() { return true; }
bool Object::projectileCanHurt(const rt::Dynamic&) { return true; }

double Object::getHealthPercent() { return static_cast<double>(health) / static_cast<double>(getMaxHealth()); }

void Object::heal(int32_t amount) {
  const int32_t before = health;
  addHealth(amount);
  // The number appears only if health rose, so healing at full health shows nothing.
  if (health > before) numberNotification(amount, rt::Dynamic(Main::healFont));
}

void Object::restoreHealth(double fraction) {
  // Rounds to the nearest whole number, halves upward: a maximum of 75 at 0.5 gives 38. Health
  // already above the target is left alone.
  const int32_t target = static_cast<int32_t>(std::floor(getMaxHealth() * fraction + 0.5));
  if (target > health) addHealth(target - health);
}

int32_t Object::damage(int32_t amount, int32_t flags, const rt::Dynamic& attacker, const rt::Ref<Element>& element,
                       double direction, bool playSound_) {
  rt::Ref<Area> inArea = getArea();
  if (!inArea || health == 0) return 0;
  const bool creditsAttacker = projectileKillCollect() && !attacker.isNull();
  // Unless the kill is to be credited to the attacker, the object stands in as its own attacker.
  // That keeps the value non-null, so loseHealth still applies defence and elements, and any loot
  // is then spawned below.
  const rt::Dynamic credited = creditsAttacker ? attacker : rt::Dynamic(rt::Ref<rt::Object>(this));
  const int32_t d = loseHealth(amount, flags, credited, element, direction, playSound_);
  if (!creditsAttacker && health <= 0) {
    // The loot falls into the area the guard checked, even when the death
    // took the object out of it.
    Projectile::spawnLoot(inArea, rt::Ref<rt::Object>(this), attacker, element, rt::Dynamic());
  }
  return d;
}

void Object::damageNotification(int32_t d, bool critical, const rt::Dynamic& attacker, int32_t offsetY_) {
  rt::Ref<platform::geom::Point> p = getPos(0, 0);
  if (!p) return;
  if (critical && (notificationOptions() & kHideCriticalPopups) == 0)
    addPopup(p->x, p->y - 8 + offsetY_, 16, commonText("critical_hit"), 0xFFFFFF, static_cast<int32_t>(0xFF000000),
             20, 20, 20, nullptr, false);
  // Leaving here also skips the hit sound, but the critical popup above has already been added.
  if (infoAttr("showDamage") == rt::String("false")) return;
  if (d >= 1 && !attacker.isNull()) {
    addPopup(p->x, p->y, 8, plainText(std::to_string(d)), 0xFFFFFF, 0, 10, 10, 10, Main::damageFont, false);
    // A fatal hit makes no hit sound: health 8 with damage 8 leaves 0.
    if (health - d > 0) playSound(rt::String("hit"), true, true);
  }
}

void Object::numberNotification(int32_t amount, const rt::Dynamic& font) {
  rt::Ref<platform::geom::Point> p = getPos(0, 0);
  if (!p || amount < 1) return;
  addPopup(p->x, p->y, 8, plainText(std::to_string(amount)), 0xFFFFFF, 0, 10, 10, 10, fontOf(font), false);
}

void Object::showElementPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, const rt::Ref<Element>& element) {
  if ((notificationOptions() & kHideElementPopups) != 0) return;
  auto params = rt::make<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>>();
  // Without an element or an icon the tile tag carries the word null, so the placeholder is still
  // replaced.
  const std::string icon = element && !element->icon.isNull() ? element->icon.std() : std::string("null");
  params->set(rt::String("{element}"), plainText("[tile=" + icon + "]"));
  showPopup(false, rt::make<orvex::common::mutables::MutableTemplate>(text, params));
}

void Object::stealHealth(int32_t d, const rt::String& steal) { onStealHealth(d, parseStealHealth(steal)); }

void Object::onStealHealth(int32_t d, double fraction) {
  // Rounds halves upward: 7 damage at 0.5 heals 4, 3 damage at 0.1 does nothing, and 10 damage at
  // -0.5 costs 5 health.
  const double raw = std::floor(d * fraction + 0.5);
  // Converting NaN or an infinity to an integer is undefined, so such results are dropped first.
  if (!std::isfinite(raw)) return;
  // The lower bound is one above the smallest int, so negating v below cannot overflow.
  const int32_t v = static_cast<int32_t>(std::clamp(raw, -2147483647.0, 2147483647.0));
  if (v >= 1) {
    heal(v);
  } else if (v < 0) {
    loseHealth(-v, 0, rt::Dynamic(), nullptr, 0, true);
    // Shown separately because damageNotification draws no number for a hit without an attacker.
    numberNotification(-v, rt::Dynamic(Main::damageFont));
  }
}

// An attribute of "false" yields a null string, any other present value is returned as it is, and
// an absent one falls back to getDefaultBlood.
rt::String Object::getBlood() {
  if (info && info->xml && info->xml->exists(rt::String("blood"))) {
    rt::String b = info->xml->get(rt::String("blood"));
    return b == rt::String("false") ? rt::String() : b;
  }
  return getDefaultBlood();
}

bool Object::isSpirit() { return infoAttr("spirit") == rt::String("true"); }

// Computes a hit from bare numbers, without flags, modifyAttack or any object's health. Attack 20
// against defence 12, critical and without elements, gives 8 * 2 = 16.
int32_t Object::getDamage(int32_t attack, int32_t defence, const rt::Ref<Element>& attackElement,
                          const rt::Ref<Element>& defenceElement, bool critical) {
  const int32_t d = attack - defence;
  const Effectiveness e = effectivenessOf(critical, attackElement, defenceElement);
  if (blocked(d, e.value)) return 0;
  return applyEffectiveness(d, e.value);
}

double Object::parseStealHealth(const rt::String& text) {
  // No text means the whole damage is stolen, a fraction of 1.
  if (text.isNull()) return 1.0;
  return rt::parseFloat(text.view());
}

void Object::showDamageMessage(double x, double y, double rise, const rt::Ref<orvex::common::mutables::Mutable>& text,
                               bool flag) {
  if ((notificationOptions() & kHideCriticalPopups) != 0) return;
  addPopup(x, y, rise, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 20, 20, 20, nullptr, flag);
}

rt::Ref<rt::Object> Object::addPopup(double x, double y, double rise,
                                     const rt::Ref<orvex::common::mutables::Mutable>& text, int32_t color,
                                     int32_t outline, int32_t fadeIn, int32_t hold, int32_t fadeOut,
                                     const rt::Ref<orvex::common::mutables::Mutable>& font, bool flag) {
  auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
  // Returns null when the running application is not an AdvApp or has no container yet, so a
  // caller that uses the popup must check for it.
  if (!app || !app->container) return nullptr;
  auto popup = rt::make<orvexfl::ui::Popup>(x, y, rise, text, color, outline, fadeIn, hold, fadeOut, font, flag);
  app->container->addDisplay(popup, 2);
  return popup;
}

}  // namespace mining::world
