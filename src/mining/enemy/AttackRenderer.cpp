#include "mining/enemy/AttackRenderer.hpp"

#include <cmath>

#include "mining/enemy/Attack.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/AttackableObject.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/WindowCount.hpp"
#include "runtime/Throw.hpp"

namespace mining::enemy {

const rt::String AttackRenderer::ATTACK("attack");
const rt::String AttackRenderer::END_ATTACK("end_attack");

AttackRenderer::AttackRenderer() : PlayAnimation(nullptr, rt::String(), 0, true, nullptr) {}

AttackRenderer::AttackRenderer(const rt::Ref<rt::Object>& t, double speed, bool allowAppend)
    : PlayAnimation(nullptr, rt::String(), speed, false, nullptr) {
  tile = t;
  this->allowAppend = allowAppend;
}

void AttackRenderer::construct(const rt::Ref<rt::Object>& t, const rt::Ref<rt::StringMap<bool>>& ids,
                               const rt::Ref<rt::Array<rt::Ref<Attack>>>& list, double fps, const rt::String& walk,
                               bool cancel) {
  engine_ = true;
  currentAttack = nullptr;
  hit_count = 0;
  lastDX = lastDY = -1;
  lootHandler = nullptr;
  __own_attack = nullptr;
  tile = t;
  deltaFrame = fps / 60;
  allowAppend = true;
  const rt::String first = getAnim(rt::String("idle"));
  if (tile)
    playAnimation(first, true, nullptr);
  else
    loop = true;
  attacks = list ? list : rt::make<rt::Array<rt::Ref<Attack>>>();
  walk_sound = walk;
  cooldownCancelAttack = cancel;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    const rt::Ref<Attack>& a = attacks->get(i);
    if (a && a->cooldown != 0) {
      if (!cooldowns) cooldowns = rt::make<rt::IntMap<double>>();
      cooldowns->set(i, 0);
    }
  }
  attack_ids = ids;
}

// ---- replaced sprite operations ----

bool AttackRenderer::canAdvanceModal() { return canEnterFrame() ? PlayAnimation::canAdvanceModal() : true; }

void AttackRenderer::enter_frame(double delta) {
  if (canEnterFrame()) PlayAnimation::enter_frame(delta);
}

void AttackRenderer::setAnimation(const rt::String& name, double anchorX, double anchorY) {
  // The engine centres what it shows; play-only sprites keep their owner's anchors.
  if (engine_)
    _setAnimation(name, -0.5, -0.5);
  else
    _setAnimation(name, anchorX, anchorY);
}

void AttackRenderer::advanceFrame(double delta) {
  if (!engine_) {
    // A play-only sprite has no frame clock: its owner ends animations (`finish`).
    TileAnimationRenderer::advanceFrame(delta);
    return;
  }
  rt::Ref<AttackRenderer> hold(this);
  if (cooldowns) {
    const bool walking = isWalk();
    const rt::String idleName = getAnim(rt::String("idle"));
    const rt::String hitName = getAnim(rt::String("hit"));
    for (auto& e : *cooldowns) {
      const int32_t k = e.key;
      if (k < 0 && !cooldownCancelAttack && animation != idleName && animation != hitName && !walking) continue;
      double c = e.value;
      if (c > 0) {
        c -= delta;
        e.value = c;
        if (c <= 0 && k < 0) handleCooldown(k);
      }
    }
  }
  if (!tracks && currentAttack) {
    attackRepeat -= delta;
    if (attackRepeat < 0) {
      attackRepeat += attackMaxRepeat;
      rt::Ref<Attack> a = currentAttack;
      if (!repeatAttack(getAttackTarget(a))) afterAttack(a, rt::Dynamic(hold));
    }
  }
  PlayAnimation::advanceFrame(delta);
}

// ---- virtual operations ----

rt::Ref<rt::DynStringMap> AttackRenderer::getVars() {
  if (!vars) vars = rt::make<rt::DynStringMap>();
  return vars;
}

void AttackRenderer::attackComplete(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  if (attack && attack->xml && attack->xml->exists(rt::String("afterAnimation"))) {
    const rt::String name = getAnim(attack->xml->get(rt::String("afterAnimation")));
    setFrame(0);
    playAnimation(name, false, nullptr);
    setAnimation(name, 0, 0);
    if (!idleCallback_) idleCallback_ = rt::self(this, &AttackRenderer::playIdle);
    onComplete = idleCallback_;
  } else if (!sprite.isNull()) {
    playIdle(sprite);
  }
  __own_attack = nullptr;
}

bool AttackRenderer::afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  setFrame(0);
  currentAttack = nullptr;
  hit_count = 0;
  attackComplete(attack, sprite);
  return true;
}

bool AttackRenderer::shouldAttack(const rt::Ref<world::Object>& obj) {
  if (!attack_ids || !obj || !obj->info) return false;
  return attack_ids->exists(obj->info->id) && obj->canAttack();
}

bool AttackRenderer::hasAttack() { return attacks && attacks->length() > 0; }

bool AttackRenderer::canAttack(const rt::Ref<world::Object>& obj) { return hasAttack() && shouldAttack(obj); }

bool AttackRenderer::canUseAttack(const rt::Ref<Attack>& attack) {
  if (!attack) return false;
  if (attack->cooldown != 0 && cooldowns) {
    const int32_t i = indexOf(attack);
    if (i >= 0) {
      if (const double* c = cooldowns->find(i)) return *c <= 0;
    }
  }
  return true;
}

int32_t AttackRenderer::getAttackRange(const rt::String& type) {
  int32_t best = -1;
  if (!attacks) return best;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    rt::Ref<Attack> a = attacks->get(i);
    if (!a) continue;
    if (type.isNull() ? a->type == rt::String("bomb") : a->type != type) continue;
    if (a->range < best) continue;
    if (canUseAttack(a)) best = a->range;
  }
  return best;
}

bool AttackRenderer::incType(const rt::String& type) { return type != rt::String("bomb"); }

bool AttackRenderer::allowAttack() { return true; }

bool AttackRenderer::doAttack(const rt::Ref<world::Object>& target, double dist, const rt::String& type) {
  if (!allowAttack() || !attacks) return false;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    rt::Ref<Attack> a = attacks->get(i);
    if (!a) continue;
    const bool fits = (type.isNull() && incType(a->type)) || (!type.isNull() && a->type == type) ||
                      (type == rt::String("notarget") && a->xml &&
                       a->xml->get(rt::String("requireTarget")) == rt::String("false"));
    if (!fits) continue;
    if (attackInRange(target, a, dist) && canUseAttack(a)) {
      hit_count = 0;
      attackWith(target, a);
      return true;
    }
  }
  return false;
}

void AttackRenderer::handleCooldown(int32_t) {}

void AttackRenderer::attackWith(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                const rt::String&, bool, int32_t) {
  __own_attack = attack;
  if (attack && attack->cooldown != 0 && cooldowns) {
    const int32_t i = indexOf(attack);
    if (double* c = i >= 0 ? cooldowns->find(i) : nullptr) *c += attack->cooldown;
  }
  if (!started) started = rt::make<rt::DynArray>();
  auto entry = rt::make<rt::DynArray>();
  entry->push(rt::Dynamic(target));
  entry->push(rt::Dynamic(attack));
  started->push(rt::Dynamic(entry));
}

void AttackRenderer::onHit(const rt::Ref<Attack>&, const rt::Ref<world::Object>&, int32_t, int32_t) {}

bool AttackRenderer::allowUnderwater() { return false; }

void AttackRenderer::updateProjectile(const rt::Ref<rt::Object>&) {}

void AttackRenderer::fireEvent(const rt::Ref<rt::Event>&) {}

void AttackRenderer::showAttack(const rt::Ref<Attack>&, const rt::Ref<rt::Function>&, const rt::String&, int32_t,
                                bool) {}

rt::Ref<world::Object> AttackRenderer::getAttackTarget(const rt::Ref<Attack>&) { abstractMethod(); }

bool AttackRenderer::repeatAttack(const rt::Ref<world::Object>& target) {
  if (!currentAttack) return false;
  if (!target) {
    double total = anim ? anim->totalLength() / deltaFrame : 1;
    const double progress = total > 0 && std::isfinite(total) ? frame / total : frame;
    const bool requireTarget = !(currentAttack->xml &&
                                 currentAttack->xml->get(rt::String("requireTarget")) == rt::String("false"));
    if (progress >= 0.5 && requireTarget) return false;
  }
  attackWith(target, currentAttack, rt::String("pre"), false);
  return true;
}

bool AttackRenderer::isWalk() {
  if (!engine_) return false;
  return animation == getAnim(rt::String("walk"));
}

void AttackRenderer::beginWalk() {}

void AttackRenderer::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) {
  const rt::String shown = engine_ ? getAnim(name) : name;
  loop = !callback && engine_;
  onComplete = callback;
  setAnimation(shown, 0, 0);
  if (!engine_) loop = false;
}

void AttackRenderer::_setAnimation(const rt::String& name, double ax, double ay) {
  TileAnimationRenderer::setAnimation(name, ax, ay);
}

void AttackRenderer::onFlip() {}

rt::Ref<rt::Object> AttackRenderer::getElement() { abstractMethod(); }
rt::Ref<world::Object> AttackRenderer::getAttacker() { abstractMethod(); }
rt::Ref<world::Object> AttackRenderer::getSelf() { return getAttacker(); }

rt::Ref<world::Area> AttackRenderer::getArea() {
  rt::Ref<world::Object> a = getAttacker();
  return a ? a->getArea() : nullptr;
}

void AttackRenderer::onMiss(const rt::Ref<world::Object>&) { abstractMethod(); }
rt::Ref<platform::geom::Rectangle> AttackRenderer::getRectangle() { abstractMethod(); }
rt::String AttackRenderer::getAnim(const rt::String&) { abstractMethod(); }
bool AttackRenderer::isOwner() { abstractMethod(); }

void AttackRenderer::playIdle(const rt::Dynamic&) {
  ++idlePlays;
  if (!engine_ || !idle.isNull()) {
    // Owners that name their idle animation keep it looping.
    loop = true;
    if (!idle.isNull()) setAnimation(idle, 0, 0);
    return;
  }
  setFrame(0);
  setAnimation(getAnim(rt::String("idle")), 0, 0);
  loop = false;
  if (!idleCallback_) idleCallback_ = rt::self(this, &AttackRenderer::playIdle);
  onComplete = idleCallback_;
}

bool AttackRenderer::canEnterFrame() {
  if (orvexfl::WindowCount::window_ct == 0) return true;
  rt::Ref<world::Area> a = engine_ ? getArea() : nullptr;
  return !a || a->__id >= 0;
}

// ---- other operations ----

double AttackRenderer::getCooldown(int32_t index) {
  if (!cooldowns) return 0;
  const double* c = cooldowns->find(index);
  return c ? *c : 0;
}

bool AttackRenderer::hasAttackType(const rt::String& type) {
  if (!attacks) return false;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (attacks->get(i) && attacks->get(i)->type == type) return true;
  return false;
}

bool AttackRenderer::hasNonProjectile() {
  if (!attacks) return false;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (attacks->get(i) && attacks->get(i)->type != rt::String("projectile")) return true;
  return false;
}

bool AttackRenderer::canFire(const rt::String& name) { return name.isNull() || animation == getAnim(name); }

rt::Ref<lerps::LerpSpriteBase> AttackRenderer::getSprite() { return rt::Ref<lerps::LerpSpriteBase>(this); }

void AttackRenderer::__advanceFrame(double delta) { PlayAnimation::advanceFrame(delta); }

void AttackRenderer::finish() {
  rt::Ref<rt::Function> done = onComplete;
  onComplete = nullptr;
  if (done) rt::callFunction(rt::Dynamic(done), {});
}

rt::Ref<rt::StringMap<bool>> AttackRenderer::getTargets(const std::vector<rt::Ref<rt::Xml>>& elements) {
  if (elements.empty()) return nullptr;
  auto ids = rt::make<rt::StringMap<bool>>();
  for (const auto& e : elements)
    if (e) ids->set(e->get(rt::String("id")), true);
  return ids;
}

int32_t AttackRenderer::indexOf(const rt::Ref<Attack>& attack) const {
  if (!attacks) return -1;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (attacks->get(i).get() == attack.get()) return i;
  return -1;
}

void AttackRenderer::abstractMethod() { rt::throwString(rt::kAbstractMethod); }

RT_REGISTER(AttackRenderer, "com.tamsinvoll.mining.enemy.AttackRenderer", tiles::render::PlayAnimation)
void AttackRenderer::__reflect(rt::ClassBuilder<AttackRenderer>& b) {
  using R = AttackRenderer;
  b.ctor<rt::Ref<rt::Object>, double, bool>(rt::opt(true))
      .field("attack_ids", &R::attack_ids)
      .field("attacks", &R::attacks)
      .field("walk_sound", &R::walk_sound)
      .field("cooldowns", &R::cooldowns)
      .field("cooldownCancelAttack", &R::cooldownCancelAttack)
      .field("onFrame", &R::onFrame)
      .field("currentAttack", &R::currentAttack)
      .field("attackRepeat", &R::attackRepeat)
      .field("attackMaxRepeat", &R::attackMaxRepeat)
      .field("hit_count", &R::hit_count)
      .field("lastDX", &R::lastDX)
      .field("lastDY", &R::lastDY)
      .field("lootHandler", &R::lootHandler)
      .field("walk_sfx", &R::walk_sfx)
      .field("__own_attack", &R::__own_attack)
      .field("idle", &R::idle)
      .field("idlePlays", &R::idlePlays)
      .field("started", &R::started)
      .field("vars", &R::vars)
      .staticField("ATTACK", &R::ATTACK)
      .staticField("END_ATTACK", &R::END_ATTACK)
      .staticField("handled", &R::handled)
      .method("getVars", &R::getVars)
      .method("hasAttack", &R::hasAttack)
      .method("getAttackRange", &R::getAttackRange, rt::opt(rt::String()))
      .method("getCooldown", &R::getCooldown)
      .method("playIdle", &R::playIdle, rt::opt(rt::Dynamic()))
      .method("finish", &R::finish)
      .method("runAnimation", &R::runAnimation)
      .method("getSprite", &R::getSprite)
      .method("getAnim", &R::getAnim)
      .method("isOwner", &R::isOwner)
      .method("canEnterFrame", &R::canEnterFrame)
      .staticMethod("handleAttack", &R::handleAttack)
      .implements(world::RunAnimation::__staticClass());
}

}  // namespace mining::enemy
