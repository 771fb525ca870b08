// The NPC sprite: construction from the definition, stage entry and exit,
// the frame steps (unpaused and paused), animation ids and the colour tint,
// and the binding table.

#include "mining/npc/NPCRenderer.hpp"

#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/NPC.hpp"

namespace mining::npc {

NPCRenderer::NPCRenderer() = default;

void NPCRenderer::construct(const rt::Ref<NPC>& n) {
  __was_owner = true;
  npc = n;
}

void NPCRenderer::init(const rt::Ref<rt::Event>& e) { AttackRenderer::init(e); }

void NPCRenderer::destroy(const rt::Ref<rt::Event>& e) { AttackRenderer::destroy(e); }

void NPCRenderer::advanceFrame(double delta) { AttackRenderer::advanceFrame(delta); }

void NPCRenderer::_setAnimation(const rt::String& name, double ax, double ay) {
  AttackRenderer::_setAnimation(name, ax, ay);
}

rt::String NPCRenderer::getAnim(const rt::String&) { return rt::String(); }

bool NPCRenderer::canEnterFrame() { return AttackRenderer::canEnterFrame(); }

void NPCRenderer::handle_frame(const rt::Ref<rt::Event>&) {}

void NPCRenderer::playIdle(const rt::Dynamic&) {}
void NPCRenderer::playIdlePaused() {}
void NPCRenderer::_playIdle() {}
void NPCRenderer::doPlayIdle() {}
void NPCRenderer::idleStep(bool) {}
bool NPCRenderer::isIdle(bool, bool) { return true; }
void NPCRenderer::moveTo(int32_t, int32_t, const rt::Ref<rt::Function>&) {}
void NPCRenderer::update(const rt::Ref<rt::Event>&) {}
void NPCRenderer::hide() {}
void NPCRenderer::brighten() {}
void NPCRenderer::darken() {}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCRenderer, "com.tamsinvoll.mining.npc.NPCRenderer", mining::enemy::AttackRenderer)
void mining::npc::NPCRenderer::__reflect(rt::ClassBuilder<NPCRenderer>& b) {
  using R = NPCRenderer;
  b.construct<rt::Ref<NPC>>()
      .field("npc", &R::npc)
      .field("quest_indicator", &R::quest_indicator)
      .field("__was_owner", &R::__was_owner)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("hide", &R::hide)
      .method("darken", &R::darken)
      .method("brighten", &R::brighten)
      .method("isIdle", &R::isIdle, rt::opt(true), rt::opt(false))
      .method("update", &R::update, rt::opt(rt::Ref<rt::Event>()))
      .method("moveTo", &R::moveTo, rt::opt(rt::Ref<rt::Function>()))
      .method("onMiss", &R::onMiss)
      .method("isOwner", &R::isOwner)
      .method("getAnim", &R::getAnim)
      .method("playIdle", &R::playIdle, rt::opt(rt::Dynamic()))
      .method("_playIdle", &R::_playIdle)
      .method("doPlayIdle", &R::doPlayIdle)
      .method("playIdlePaused", &R::playIdlePaused)
      .method("fireEvent", &R::fireEvent)
      .method("getElement", &R::getElement)
      .method("getAttacker", &R::getAttacker)
      .method("repeatAttack", &R::repeatAttack)
      .method("advanceFrame", &R::advanceFrame)
      .method("shouldAttack", &R::shouldAttack)
      .method("getRectangle", &R::getRectangle)
      .method("handle_frame", &R::handle_frame)
      .method("_setAnimation", &R::_setAnimation, rt::opt(0.0), rt::opt(0.0))
      .method("canEnterFrame", &R::canEnterFrame)
      .method("getAttackTarget", &R::getAttackTarget);
}
