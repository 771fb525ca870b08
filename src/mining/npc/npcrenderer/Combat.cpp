// The attack engine's answers for an NPC: whom it attacks (attackable
// enemies), where its attack events go (the NPC), the target of an attack in
// the direction the sprite faces, its element and the miss feedback.

#include "mining/enemy/Enemy.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::npc {

namespace {
const rt::String COMMON("common");
const rt::String BREATH("breath");
}  // namespace

bool NPCRenderer::shouldAttack(const rt::Ref<world::Object>& target) {
  auto e = rt::as<enemy::Enemy>(target);
  return e && e->canBeAttacked(rt::Dynamic(npc), false);
}

void NPCRenderer::fireEvent(const rt::Ref<rt::Event>& e) {
  if (npc && e) npc->dispatchEvent(e);
}

rt::Ref<world::Object> NPCRenderer::getAttackTarget(const rt::Ref<enemy::Attack>& attack) {
  if (!attack || !npc) return nullptr;
  const int32_t reach = npc->_width + attack->range;
  const int32_t extra = attack->type == BREATH ? reach / 2 : 0;
  if (!canAttackFn_) canAttackFn_ = rt::self(static_cast<enemy::AttackRenderer*>(this), &AttackRenderer::canAttack);
  // Ahead of the sprite only, no tile test; the blocker's bounds come moved
  // to this side of a wrapping area's seam.
  rt::Ref<world::Blocker> found = npc->getClosest(reach, 1, false, rt::Dynamic(canAttackFn_), extra);
  if (!found) return nullptr;
  rt::Ref<world::Object> o = found->object.as<world::Object>();
  if (o && getXDistance(found->bounds) <= attack->range) return o;
  return nullptr;
}

bool NPCRenderer::repeatAttack(const rt::Ref<world::Object>& target) {
  const bool again = AttackRenderer::repeatAttack(target);
  if (!again && npc) npc->dispatchEvent(rt::make<rt::Event>(rt::Atom(AttackRenderer::END_ATTACK)));
  return again;
}

rt::Ref<rt::Object> NPCRenderer::getElement() {
  if (!npc || !npc->info || !npc->info->xml) return nullptr;
  const rt::String id = npc->info->xml->get(rt::String("element"));
  if (id.isNull()) return nullptr;
  // An unknown id is logged by the registry and leaves the NPC without one.
  return world::Element::get(id);
}

rt::Ref<world::Object> NPCRenderer::getAttacker() { return npc; }

void NPCRenderer::onMiss(const rt::Ref<world::Object>& target) {
  if (!npc) return;
  using orvex::common::Lang;
  if (target)
    target->showPopup(false, Lang::getText(COMMON, rt::String("dodged")));
  else
    npc->showPopup(false, Lang::getText(COMMON, rt::String("miss")), -16, 0);
  rt::Ref<world::ObjectInfo> def = npc->info;
  using orvexfl::adv::sound::Sound;
  const rt::String sound = Sound::resolve(def ? rt::as<Sound::RoleMap>(def->sounds) : nullptr,
                                          def ? rt::Dynamic(def->xml) : rt::Dynamic(), rt::String("miss"));
  if (!sound.isNull())
    Sound::playLoc(sound, rt::Ref<platform::display::DisplayObject>(this), nullptr, false, npc->getSoundScale());
}

rt::Ref<platform::geom::Rectangle> NPCRenderer::getRectangle() {
  if (!npc) return rt::make<platform::geom::Rectangle>();
  rt::Ref<platform::geom::Rectangle> b = npc->getBounds();
  return rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
}

bool NPCRenderer::isOwner() {
  rt::Ref<world::Area> a = npc ? npc->getArea() : nullptr;
  return a && a->isActivePlayer();
}

}  // namespace mining::npc
