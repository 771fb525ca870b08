#include "mining/renderer/PlayerRenderer.hpp"

#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Mutex.hpp"

namespace mining::renderer {

int32_t PlayerRenderer::max_overweight = 0;

PlayerRenderer::PlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

void PlayerRenderer::doPump() { ++pumps; }

double PlayerRenderer::set_scaleX(double value) {
  const double v = PlayerObjectRenderer::set_scaleX(value);
  if (rt::Ref<Player> p = player.lock(); p && p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    p->__setFacing(v, (p->__flags & 2) != 0);
  }
  return v;
}

// ==== frame ====
// ==== end frame ====

// ==== movement ====
// ==== end movement ====

// ==== death ====
// ==== end death ====

// ==== mining ====
void PlayerRenderer::doMine(const rt::Ref<item::Item>&, int32_t, int32_t, double, double, int32_t, int32_t) {}

void PlayerRenderer::_mine(const rt::Ref<item::Item>&, const rt::Ref<item::Equipment>&, int32_t, int32_t, double,
                           double, bool) {}
// ==== end mining ====

// ==== melee ====
bool PlayerRenderer::doAttack(const rt::Ref<item::Item>&, bool, bool) { return false; }

void PlayerRenderer::swing(const rt::Ref<item::Item>&, const rt::Ref<item::Equipment>&, const rt::Ref<item::Item>&,
                           const rt::Ref<item::Equipment>&) {}

void PlayerRenderer::_checkSwing(const rt::Ref<item::Item>&, const rt::Ref<item::Equipment>&, const rt::Dynamic&) {}

void PlayerRenderer::checkSwing(const rt::Ref<rt::Object>&, const rt::Dynamic&, const rt::Ref<item::Item>&,
                                const rt::Ref<item::Equipment>&, double) {}

void PlayerRenderer::__checkSwing(const rt::Ref<rt::Object>&, const rt::Dynamic&, const rt::Ref<item::Item>&,
                                  const rt::Ref<item::Equipment>&, double) {}

void PlayerRenderer::runDoAttack(const rt::Ref<item::Equipment>&, int32_t) {}

void PlayerRenderer::endMeleeAttack(bool) {}

void PlayerRenderer::endRangedAttack(bool) {}

void PlayerRenderer::endAttackRepeat() { attackRepeat = 0; }
// ==== end melee ====

// ==== use ====
void PlayerRenderer::useEquipment(const rt::Ref<item::Item>&, const rt::Ref<item::ItemInfo>&) {}

bool PlayerRenderer::_useEquipment(const rt::Ref<item::Item>&, const rt::Ref<item::Item>&,
                                   const rt::Ref<item::ItemInfo>&, bool) {
  return false;
}

bool PlayerRenderer::useOffhand(const rt::Ref<item::Item>&, bool) { return false; }

void PlayerRenderer::useItem(const rt::Ref<item::ItemInfo>&) {}

rt::Ref<world::Projectile> PlayerRenderer::fireProjectile(const rt::Ref<Player>&, const rt::Ref<world::Area>&,
                                                          const rt::Ref<item::ItemInfo>&, const rt::Ref<item::Item>&,
                                                          const rt::Ref<rt::Object>&, double, const rt::Dynamic&,
                                                          const rt::Dynamic&, const rt::Dynamic&,
                                                          const rt::Dynamic&) {
  return nullptr;
}

bool PlayerRenderer::canFire(int32_t ct) { return attack_ct == ct && anim_id == rt::String("action"); }

bool PlayerRenderer::alwaysFire() { return true; }
// ==== end use ====

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerRenderer, "com.tamsinvoll.mining.renderer.PlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::PlayerRenderer::__reflect(rt::ClassBuilder<PlayerRenderer>& b) {
  using C = PlayerRenderer;
  b.ctor<>()
      .staticField("max_overweight", &C::max_overweight)
      .field("pumps", &C::pumps)
      .method("doPump", &C::doPump);
  // ==== reflect frame ====
  // ==== end reflect frame ====
  // ==== reflect movement ====
  // ==== end reflect movement ====
  // ==== reflect death ====
  // ==== end reflect death ====
  // ==== reflect mining ====
  b.method("doMine", &C::doMine)
      .method("_mine", &C::_mine);
  // ==== end reflect mining ====
  // ==== reflect melee ====
  b.method("doAttack", &C::doAttack, rt::opt(false))
      .method("swing", &C::swing)
      .method("_checkSwing", &C::_checkSwing)
      .staticMethod("checkSwing", &C::checkSwing)
      .staticMethod("__checkSwing", &C::__checkSwing)
      .method("runDoAttack", &C::runDoAttack)
      .method("endMeleeAttack", &C::endMeleeAttack)
      .method("endRangedAttack", &C::endRangedAttack)
      .method("endAttackRepeat", &C::endAttackRepeat);
  // ==== end reflect melee ====
  // ==== reflect use ====
  b.method("useEquipment", &C::useEquipment)
      .method("_useEquipment", &C::_useEquipment, rt::opt(rt::Dynamic()), rt::opt(false))
      .method("useOffhand", &C::useOffhand)
      .method("useItem", &C::useItem)
      .staticMethod("fireProjectile", &C::fireProjectile)
      .method("canFire", &C::canFire)
      .method("alwaysFire", &C::alwaysFire);
  // ==== end reflect use ====
}
