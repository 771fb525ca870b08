#include "mining/enemy/AttackRenderer.hpp"

namespace mining::enemy {

AttackRenderer::AttackRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend)
    : TileAnimationRenderer(tile, speed, allowAppend) {}

void AttackRenderer::playIdle() {
  ++idlePlays;
  loop = true;
  if (!idle.isNull()) setAnimation(idle, 0, 0);
}

void AttackRenderer::finish() {
  rt::Ref<rt::Function> done = onComplete;
  onComplete = nullptr;
  if (done) rt::callFunction(rt::Dynamic(done), {});
}

rt::Ref<rt::DynArray> AttackRenderer::handled;

void AttackRenderer::attackWith(const rt::Dynamic& target, const rt::Ref<rt::Object>& attack, const rt::Dynamic&,
                                const rt::Dynamic&, const rt::Dynamic&) {
  if (!attacks) attacks = rt::make<rt::DynArray>();
  auto entry = rt::make<rt::DynArray>();
  entry->push(target);
  entry->push(rt::Dynamic(attack));
  attacks->push(rt::Dynamic(entry));
}

void AttackRenderer::handleAttack(const rt::Ref<rt::Object>& area, const rt::Ref<rt::Object>& element,
                                  const rt::Ref<rt::Object>& attacker, double direction,
                                  const rt::Ref<rt::Object>& target, const rt::Dynamic&, const rt::Ref<rt::Xml>& xml,
                                  const rt::Dynamic&) {
  if (!handled) return;
  auto entry = rt::make<rt::DynArray>();
  entry->push(rt::Dynamic(area));
  entry->push(rt::Dynamic(element));
  entry->push(rt::Dynamic(attacker));
  entry->push(rt::Dynamic(direction));
  entry->push(rt::Dynamic(target));
  entry->push(rt::Dynamic(xml));
  handled->push(rt::Dynamic(entry));
}

rt::Ref<rt::DynStringMap> AttackRenderer::getVars() {
  if (!vars) vars = rt::make<rt::DynStringMap>();
  return vars;
}

void AttackRenderer::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) {
  loop = false;
  onComplete = callback;
  setAnimation(name, 0, 0);
}

rt::Ref<lerps::LerpSpriteBase> AttackRenderer::getSprite() { return rt::Ref<lerps::LerpSpriteBase>(this); }

RT_REGISTER(AttackRenderer, "com.tamsinvoll.mining.enemy.AttackRenderer", tiles::render::TileAnimationRenderer)
void AttackRenderer::__reflect(rt::ClassBuilder<AttackRenderer>& b) {
  b.ctor<rt::Ref<rt::Object>, double, bool>(rt::opt(true))
      .field("loop", &AttackRenderer::loop)
      .field("onComplete", &AttackRenderer::onComplete)
      .field("idle", &AttackRenderer::idle)
      .field("idlePlays", &AttackRenderer::idlePlays)
      .method("playIdle", &AttackRenderer::playIdle)
      .method("finish", &AttackRenderer::finish)
      .method("attackWith", &AttackRenderer::attackWith)
      .field("attacks", &AttackRenderer::attacks)
      .staticMethod("handleAttack", &AttackRenderer::handleAttack)
      .staticField("handled", &AttackRenderer::handled)
      .field("vars", &AttackRenderer::vars)
      .method("getVars", &AttackRenderer::getVars)
      .method("runAnimation", &AttackRenderer::runAnimation)
      .method("getSprite", &AttackRenderer::getSprite)
      .implements(world::RunAnimation::__staticClass());
}

}  // namespace mining::enemy
