#include "mining/enemy/EnemyRenderer.hpp"

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/HealthEvent.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::enemy {

rt::Ref<platform::geom::Rectangle> EnemyRenderer::__rect;

EnemyRenderer::EnemyRenderer() = default;

void EnemyRenderer::construct(const rt::Ref<Enemy>& e) {
  enemy = e;
  AttackRenderer::construct(nullptr, nullptr, nullptr, DEFAULT_FPS, rt::String());
}

rt::Ref<EnemyInfo> EnemyRenderer::info() const { return enemy ? enemy->getEnemyInfo() : nullptr; }
rt::String EnemyRenderer::attr(const char*) const { return rt::String(); }

void EnemyRenderer::__renderGL(platform::render::RenderSession& rs) { AttackRenderer::__renderGL(rs); }
bool EnemyRenderer::set_visible(bool v) { return AttackRenderer::set_visible(v); }
void EnemyRenderer::init(const rt::Ref<rt::Event>& e) { AttackRenderer::init(e); }
void EnemyRenderer::destroy(const rt::Ref<rt::Event>& e) { AttackRenderer::destroy(e); }
void EnemyRenderer::advanceFrame(double dt) { AttackRenderer::advanceFrame(dt); }
void EnemyRenderer::enter_frame(double dt) { AttackRenderer::enter_frame(dt); }
rt::Ref<rt::DynStringMap> EnemyRenderer::getVars() { return AttackRenderer::getVars(); }
void EnemyRenderer::attackComplete(const rt::Ref<Attack>& a, const rt::Dynamic& s) {
  AttackRenderer::attackComplete(a, s);
}
bool EnemyRenderer::afterAttack(const rt::Ref<Attack>& a, const rt::Dynamic& s) {
  return AttackRenderer::afterAttack(a, s);
}
bool EnemyRenderer::shouldAttack(const rt::Ref<world::Object>& o) { return AttackRenderer::shouldAttack(o); }
bool EnemyRenderer::canAttack(const rt::Ref<world::Object>& o) { return AttackRenderer::canAttack(o); }
bool EnemyRenderer::allowAttack() { return AttackRenderer::allowAttack(); }
void EnemyRenderer::handleCooldown(int32_t key) { AttackRenderer::handleCooldown(key); }
void EnemyRenderer::fireEvent(const rt::Ref<rt::Event>& e) { AttackRenderer::fireEvent(e); }
void EnemyRenderer::showAttack(const rt::Ref<Attack>& a, const rt::Ref<rt::Function>& hit, const rt::String& phase,
                               int32_t index, bool fire) {
  AttackRenderer::showAttack(a, hit, phase, index, fire);
}
rt::Ref<world::Object> EnemyRenderer::getAttackTarget(const rt::Ref<Attack>&) { return nullptr; }
bool EnemyRenderer::repeatAttack(const rt::Ref<world::Object>& t) { return AttackRenderer::repeatAttack(t); }
void EnemyRenderer::_setAnimation(const rt::String& n, double ax, double ay) { AttackRenderer::_setAnimation(n, ax, ay); }
void EnemyRenderer::onFlip() {}
int32_t EnemyRenderer::attackObject(const rt::Ref<world::Object>& t, const rt::Ref<Attack>& a,
                                    const rt::Ref<rt::Xml>& x) {
  return AttackRenderer::attackObject(t, a, x);
}
rt::Ref<rt::Object> EnemyRenderer::getElement() { return nullptr; }
rt::Ref<world::Object> EnemyRenderer::getAttacker() { return enemy; }
void EnemyRenderer::onMiss(const rt::Ref<world::Object>&) {}
rt::Ref<platform::geom::Rectangle> EnemyRenderer::getRectangle() { return rt::make<platform::geom::Rectangle>(); }
rt::String EnemyRenderer::getAnim(const rt::String& s) { return s; }
bool EnemyRenderer::isOwner() { return true; }
bool EnemyRenderer::canEnterFrame() { return AttackRenderer::canEnterFrame(); }

void EnemyRenderer::resetAlpha() {}
void EnemyRenderer::moveTo(int32_t, int32_t, double, const rt::Ref<rt::Function>&) {}
void EnemyRenderer::onBlocked(const rt::Ref<world::Object>&, bool) {}
void EnemyRenderer::afterDamage(int32_t, const rt::Ref<world::Object>&, const rt::Dynamic&) {}
void EnemyRenderer::damage(const rt::Ref<world::HealthEvent>&) {}

void EnemyRenderer::__playWalk() {}
rt::String EnemyRenderer::getHitAnim() { return getAnim(rt::String("hit")); }
bool EnemyRenderer::shouldSleep() { return false; }
void EnemyRenderer::handle_frame(const rt::Ref<rt::Event>&) {}
void EnemyRenderer::updateHidden(const rt::Ref<rt::Event>&) {}
void EnemyRenderer::superRenderGL(platform::render::RenderSession& rs) { AttackRenderer::__renderGL(rs); }

bool EnemyRenderer::isHostile(const rt::Ref<rt::Object>&) { return false; }
bool EnemyRenderer::canHurt(const rt::Ref<world::Object>&) { return false; }
bool EnemyRenderer::dualFunc(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) { return false; }
rt::Ref<world::Blocker> EnemyRenderer::getClosestForAttack(const rt::Dynamic&, int32_t) { return nullptr; }
rt::Ref<Attack> EnemyRenderer::getMeleeAttack() { return nullptr; }
bool EnemyRenderer::hasTarget(int32_t) { return false; }
void EnemyRenderer::moveIntoRange(const rt::Ref<world::Object>&, const rt::Ref<rt::Function>&, double) {}
void EnemyRenderer::setTile(int32_t, int32_t, double) {}
void EnemyRenderer::__setTile(int32_t, int32_t, double) {}
void EnemyRenderer::_tryAttack(const rt::Ref<world::Object>&, const rt::Ref<rt::Function>&) {}
double EnemyRenderer::walkPace(double) { return 1; }
void EnemyRenderer::checkAttack(const rt::Ref<rt::Function>&, const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}
void EnemyRenderer::checkDisplayOver(const rt::Ref<world::Object>&, const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemyRenderer, "com.tamsinvoll.mining.enemy.EnemyRenderer", mining::enemy::AttackRenderer)
void mining::enemy::EnemyRenderer::__reflect(rt::ClassBuilder<EnemyRenderer>& b) {
  using R = EnemyRenderer;
  b.construct<rt::Ref<Enemy>>()
      .field("enemy", &R::enemy)
      .field("bgm", &R::bgm)
      .field("hitColor", &R::hitColor)
      .field("glow", &R::glow)
      .field("sleep", &R::sleep)
      .field("identify", &R::identify)
      .field("cooldownXml", &R::cooldownXml)
      .field("floating", &R::floating)
      .field("start_music", &R::start_music)
      .field("resetCt", &R::resetCt)
      .field("__was_owner", &R::__was_owner)
      .method("resetAlpha", &R::resetAlpha)
      .method("moveTo", &R::moveTo)
      .method("onBlocked", &R::onBlocked)
      .method("afterDamage", &R::afterDamage)
      .method("damage", &R::damage)
      .method("__playWalk", &R::__playWalk)
      .method("getHitAnim", &R::getHitAnim)
      .method("shouldSleep", &R::shouldSleep)
      .method("handle_frame", &R::handle_frame)
      .method("updateHidden", &R::updateHidden)
      .method("canHurt", &R::canHurt)
      .method("getClosestForAttack", &R::getClosestForAttack, rt::opt(0))
      .method("getMeleeAttack", &R::getMeleeAttack)
      .method("hasTarget", &R::hasTarget)
      .method("moveIntoRange", &R::moveIntoRange, rt::opt(1.0))
      .method("setTile", &R::setTile, rt::opt(1.0))
      .method("__setTile", &R::__setTile)
      .method("_tryAttack", &R::_tryAttack)
      .method("checkAttack", &R::checkAttack)
      .method("checkDisplayOver", &R::checkDisplayOver)
      .staticMethod("isHostile", &R::isHostile)
      .staticMethod("dualFunc", &R::dualFunc);
}
