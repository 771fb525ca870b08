// The attacks that hit through projectiles: "projectile" attacks fire their
// projectile elements ahead or at an angle (with a mirror shot, all at once,
// or again on a repeat timer), "breath" attacks aim them at the target from
// the mouth offsets of their first projectile element.

#include <cmath>

#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Throw.hpp"

namespace mining::enemy {

namespace {

const rt::String kRangedTrue("true");

// Puts the action flag back when the scope ends, by a throw as well, so the value set for one shot
// does not leak into later code.
struct RangedActionFlag {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  ~RangedActionFlag() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

// The value of an offset script, 0 (traced) when it fails or gives no number.
double offsetValue(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    // Infinity and NaN become 0 here, so they cannot spoil the aim that makeBreath computes.
    const double v = orvexfl::events::EventHandler::_execute(script, vars).toFloat();
    return std::isfinite(v) ? v : 0;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                          rt::currentExceptionValue().toString() + rt::String("\n") +
                                                          orvex::common::Lang::escape(script)));
    return 0;
  }
}

}  // namespace

// Turns the facing and the optional angle into a direction for fireProjectile. A positive scaleX
// faces left, hence f is -1 there; without an angle the shot flies level.
void AttackRenderer::_fireProjectile(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  static const rt::String kAngle("angle"), kMinAngle("minAngle"), kMaxAngle("maxAngle"), kLeftRight("leftRight");
  rt::Ref<AttackRenderer> hold(this);
  const double sx = get_scaleX();
  const double f = sx < 0 ? 1 : (sx > 0 ? -1 : 0);
  double dx = f, dy = 0;
  const rt::String angle = get(attack, xml, kAngle);
  const rt::String minA = get(attack, xml, kMinAngle), maxA = get(attack, xml, kMaxAngle);
  bool hasAngle = false;
  double deg = 0;
  // A fixed angle takes precedence, and the random one needs both limits. With limits 10 and 30, a
  // roll of 0.25 gives 7.5 + 7.5 = 15 degrees.
  if (!angle.isNull()) {
    deg = rt::parseFloat(angle.view());
    hasAngle = true;
  } else if (!minA.isNull() && !maxA.isNull()) {
    const double r = rollRandom();
    deg = (1 - r) * rt::parseFloat(minA.view()) + r * rt::parseFloat(maxA.view());
    hasAngle = true;
  }
  // An angle that is no number counts as 0: the shot flies straight ahead, not along NaN.
  if (hasAngle && !std::isfinite(deg)) deg = 0;
  if (hasAngle) {
    // Positive angles point up, since y grows downward: 30 degrees gives dy -0.5 and a dx of about
    // 0.87 toward the side faced.
    const double rad = deg * M_PI / 180;
    dy = -std::sin(rad);
    dx = std::cos(rad) * f;
  }
  fireProjectile(dx, dy, attack, xml);
  // The mirror shot reuses the rolled angle and reverses x alone, so the pair is symmetrical. It
  // is a full second call, which also reloads the repeat count and restarts the animation.
  if (get(attack, xml, kLeftRight) == kRangedTrue) fireProjectile(-dx, dy, attack, xml);
}

// Fixes the aim now and returns the function that fires later, so a target moving in between is
// not followed. That function takes the phase element as its first argument.
rt::Ref<rt::Function> AttackRenderer::makeBreath(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack) {
  static const rt::String kProjectile("projectile"), kOffsetX("offsetX"), kOffsetY("offsetY");
  double dx, dy;
  if (target) {
    rt::Ref<platform::geom::Rectangle> b = target->getBounds();
    const double cx = b->x + b->width * 0.5, cy = b->y + b->height * 0.5;
    dx = cx - get_x();
    // The target's copy nearest the fighter in a wrapping area.
    rt::Ref<world::Area> ta = target->getArea();
    const int32_t loop = ta ? ta->getLoop() : 0;
    if (loop >= 1) {
      const double w = loop * 16.0;
      if (dx > w * 0.5)
        dx -= w;
      else if (dx < -w * 0.5)
        dx += w;
    }
    dy = cy - get_y();
  } else {
    // Without a target the breath repeats the last aim.
    dx = lastDX;
    dy = lastDY;
  }
  // Stored before the mouth offset is taken off; otherwise a later call without a target would
  // subtract the offset twice.
  lastDX = dx;
  lastDY = dy;
  rt::Ref<rt::Xml> p;
  if (attack && attack->xml) {
    std::vector<rt::Ref<rt::Xml>> own = getElements(attack, nullptr, kProjectile);
    if (!own.empty()) p = own.front();
  }
  if (p) {
    // The aim runs from the mouth, so its offset is subtracted, and scaleX mirrors it with the
    // fighter. Facing right at scale -1, an offsetX of -10 puts the mouth 10 to the right, and a
    // target 100 away is then 90 away.
    if (p->exists(kOffsetX)) dx -= offsetValue(p->get(kOffsetX), getVars()) * get_scaleX();
    if (p->exists(kOffsetY)) dy -= offsetValue(p->get(kOffsetY), getVars());
  }
  double n = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that NaN is caught along with 0.
  if (!(n > 0) || !std::isfinite(n)) {
    // No direction: the breath goes the way the fighter faces.
    dx = get_scaleX() < 0 ? 1 : -1;
    dy = 0;
    n = 1;
  }
  // Scaled to length 1, so the target's distance does not matter: 30 and 40 become 0.6 and 0.8.
  const double ux = dx / n, uy = dy / n;
  rt::WeakRef<AttackRenderer> weak(this);
  rt::Ref<Attack> a = attack;
  return rt::nativeFunction([weak, a, ux, uy](rt::Args args) {
    if (rt::Ref<AttackRenderer> self = weak.lock())
      self->fireProjectile(ux, uy, a, rt::arg(args, 0).as<rt::Xml>());
    return rt::Dynamic();
  });
}

// Creates the projectiles for one direction and then plays the animation. With no projectile
// element, attacker or area nothing is shot, but the animation still plays.
void AttackRenderer::fireProjectile(double dx, double dy, const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  static const rt::String kRepeat("repeat"), kProjectile("projectile"), kFireAll("fireAll"), kDamage("damage"),
      kCut("cut"), kSpirit("spirit"), kUnderwater("underwater"), kAnimation("animation");
  rt::Ref<AttackRenderer> hold(this);
  rt::String name = xml && xml->exists(kAnimation) ? xml->get(kAnimation) : (attack ? attack->animation : rt::String());
  {
    RangedActionFlag flag;
    orvexfl::TouchAdapter::__is_action_key = (attack && attack.get() == __own_attack.get()) || isOwner();
    const rt::String repeat = get(attack, xml, kRepeat);
    // An attack with a repeat becomes the current one with a full count, before it is known
    // whether a shot can be made.
    if (!repeat.isNull()) {
      currentAttack = attack;
      attackMaxRepeat = getInt(attack, xml, kRepeat, 0);
      attackRepeat = attackMaxRepeat;
    }
    std::vector<rt::Ref<rt::Xml>> elements = getElements(attack, xml, kProjectile);
    rt::Ref<world::Object> attacker = getAttacker();
    rt::Ref<world::Area> area = getArea();
    if (!elements.empty() && attacker && area) {
      rt::Ref<world::Element> e = namedElement(attack, xml, getElement());
      const bool fireAll = get(attack, xml, kFireAll) == kRangedTrue;
      const bool underwater = get(attack, xml, kUnderwater) == kRangedTrue || allowUnderwater();
      rt::WeakRef<AttackRenderer> weak(this);
      rt::Ref<Attack> a = attack;
      for (const rt::Ref<rt::Xml>& p : elements) {
        int32_t damage = attack ? attack->damage : 0;
        if (xml && xml->exists(kDamage)) damage = getInt(nullptr, xml, kDamage, 0);
        const int32_t cut = getInt(attack, xml, kCut, 0), spirit = getInt(attack, xml, kSpirit, 0);
        const rt::String anim = name;
        // The projectile asks this whether the fighter may still fire under that animation name;
        // once the sprite is gone the answer is false.
        rt::Ref<rt::Function> firing = rt::fn([weak, anim]() {
          rt::Ref<AttackRenderer> self = weak.lock();
          return self && self->canFire(anim);
        });
        rt::Ref<rt::Function> hit = rt::fn([weak, a](rt::Ref<world::Object> obj, int32_t dealt, int32_t defense) {
          if (rt::Ref<AttackRenderer> self = weak.lock()) self->onHit(a, obj, dealt, defense);
        });
        // The reach is 16 more than the attack's range, so 80 becomes 96.
        auto shot = rt::make<world::Projectile>(attacker, p, damage, cut, spirit, (attack ? attack->range : 0) + 16.0,
                                                e, dx, dy, deltaFrame,
                                                rt::Ref<platform::display::DisplayObject>(this), rt::Dynamic(firing),
                                                rt::Dynamic(lootHandler), rt::Dynamic(hit), getVars());
        // The projectile is fully set up, flag included, before the area receives it.
        updateProjectile(shot);
        if (underwater) shot->setFlag(world::Projectile::UNDERWATER, true);
        area->addProjectile(shot);
        // Unless fireAll is "true", the first element is the one used.
        if (!fireAll) break;
      }
    }
  }
  // Runs after the action flag has been restored. Unlike startAttackAnimation, a null name leaves
  // the current animation running.
  if (!name.isNull()) playAttackAnimation(attack, name);
}


}  // namespace mining::enemy
