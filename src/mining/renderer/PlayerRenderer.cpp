#include "mining/renderer/PlayerRenderer.hpp"

#include "mining/Player.hpp"
#include "controls/CEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Mutex.hpp"

namespace mining::renderer {

int32_t PlayerRenderer::max_overweight = 1000;

PlayerRenderer::PlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

void PlayerRenderer::doPump() { ++pumps; }

// ==== frame ====

void PlayerRenderer::init(const rt::Ref<rt::Event>& event) { PlayerObjectRenderer::init(event); }

void PlayerRenderer::onKey(const rt::Ref<controls::CEvent>&) {}

void PlayerRenderer::enter_frame(double delta) { PlayerObjectRenderer::enter_frame(delta); }

bool PlayerRenderer::canAdvanceModal() { return true; }

void PlayerRenderer::advanceFrame(double delta) { PlayerObjectRenderer::advanceFrame(delta); }

void PlayerRenderer::finishFrame(double) {}

bool PlayerRenderer::isType(const rt::String& type, int32_t mask) {
  if (type == rt::String("enemy")) return (mask & 1) != 0;
  if (type == rt::String("tree")) return (mask & 2) != 0;
  return false;
}

void PlayerRenderer::nothing() {}

bool PlayerRenderer::isWater(int32_t, int32_t) { return false; }
int32_t PlayerRenderer::tileX() { return 0; }
int32_t PlayerRenderer::tileY() { return 0; }
bool PlayerRenderer::held(int32_t) { return false; }

// ==== end frame ====

// ==== movement ====

bool PlayerRenderer::move(int32_t dx, int32_t dy, double delta, int32_t mode) { return _move(dx, dy, delta, mode); }
bool PlayerRenderer::_move(int32_t, int32_t, double, int32_t) { return false; }
void PlayerRenderer::doMove(int32_t, int32_t, double, double, int32_t) {}
bool PlayerRenderer::isBlockedX(int32_t, int32_t, int32_t) { return false; }
bool PlayerRenderer::isBlockedY(int32_t, int32_t, int32_t) { return false; }

double PlayerRenderer::set_scaleX(double value) {
  if (rt::Ref<Player> p = player.lock(); p && p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    p->__flags = (p->__flags & ~1) | (value > 0 ? 1 : 0);
  }
  return PlayerObjectRenderer::set_scaleX(value);
}

void PlayerRenderer::setAnimation(const rt::String& name) { PlayerObjectRenderer::setAnimation(name); }

// ==== end movement ====

// ==== death ====

void PlayerRenderer::kill() { PlayerObjectRenderer::kill(); }
void PlayerRenderer::advanceDeath(const rt::Ref<rt::Event>&) {}
void PlayerRenderer::destroy(const rt::Ref<rt::Event>& e) { PlayerObjectRenderer::destroy(e); }
void PlayerRenderer::clearNextLoop() {}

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
  b.field("nextLoop", &C::nextLoop)
      .field("canEnterStructure", &C::canEnterStructure)
      .field("attack_ct", &C::attack_ct)
      .field("isMining", &C::isMining)
      .field("moveCost", &C::moveCost)
      .field("fallCost", &C::fallCost)
      .field("partial", &C::partial)
      .field("last_pump_x", &C::last_pump_x)
      .field("last_pump_y", &C::last_pump_y)
      .field("digging", &C::digging)
      .field("last_dig_x", &C::last_dig_x)
      .field("last_dig_y", &C::last_dig_y)
      .field("attackRepeat", &C::attackRepeat)
      .field("attackRepeatSlot", &C::attackRepeatSlot)
      .field("turn_ct", &C::turn_ct)
      .field("clamp_ct", &C::clamp_ct)
      .field("second", &C::second)
      .field("allowFlight", &C::allowFlight)
      .field("next_loop", &C::next_loop)
      .field("o2partial", &C::o2partial)
      .field("wasUnderwater", &C::wasUnderwater)
      .field("move_frames", &C::move_frames)
      .field("old_x", &C::old_x)
      .field("old_y", &C::old_y)
      .field("crushWarning", &C::crushWarning)
      .field("death_ct", &C::death_ct)
      .method("init", &C::init)
      .method("onKey", &C::onKey)
      .method("enter_frame", &C::enter_frame)
      .method("canAdvanceModal", &C::canAdvanceModal)
      .method("advanceFrame", &C::advanceFrame)
      .method("finishFrame", &C::finishFrame)
      .staticMethod("isType", &C::isType)
      .staticMethod("nothing", &C::nothing);
  // ==== end reflect frame ====
  // ==== reflect movement ====
  b.method("move", &C::move, rt::opt(0))
      .method("_move", &C::_move, rt::opt(0))
      .method("doMove", &C::doMove)
      .method("isBlockedX", &C::isBlockedX)
      .method("isBlockedY", &C::isBlockedY)
      .method("set_scaleX", &C::set_scaleX)
      .method("setAnimation", &C::setAnimation);
  // ==== end reflect movement ====
  // ==== reflect death ====
  b.method("kill", &C::kill)
      .method("advanceDeath", &C::advanceDeath)
      .method("destroy", &C::destroy)
      .method("clearNextLoop", &C::clearNextLoop);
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
