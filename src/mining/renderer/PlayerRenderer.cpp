/*
 * Registers the player renderer class with the runtime, so that its fields and methods can be
 * reached by name, and defines its constructor and one static setting. Construction is left to
 * PlayerObjectRenderer, and the registration names that class as the base. The member list is
 * built in groups on one builder: frame step, movement, death, mining, melee and item use.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "controls/CEvent.hpp"
#include "mining/Player.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

// One value shared by all instances. It is not constant and is registered as a static field, so
// 1000 is only its starting value.
int32_t PlayerRenderer::max_overweight = 1000;

// Passes the player on, so the base's handling of a null player and its creation of the light
// apply here too. The class's own fields get no values here beyond their in-class initialisers.
PlayerRenderer::PlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

}  // namespace mining::renderer

// Base fields such as stunCt and onComplete are registered with the base class and are not
// repeated in the list below.
RT_REGISTER(mining::renderer::PlayerRenderer, "com.tamsinvoll.mining.renderer.PlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::PlayerRenderer::__reflect(rt::ClassBuilder<PlayerRenderer>& b) {
  using C = PlayerRenderer;
  // The strings are the names used for lookup, so renaming a C++ member does not rename its entry.
  // Static members need staticField or staticMethod, as with checkSwing and fireProjectile, while
  // _checkSwing is registered as an instance method. The rt::opt values stand for arguments left
  // out: 0 for move and _move, false for doAttack, and null and false for _useEquipment. Names the
  // base also registers, such as kill and clearNextLoop, are listed again through this class.
  b.ctor<rt::Ref<mining::Player>>()
      .staticField("max_overweight", &C::max_overweight)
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
      .staticMethod("projectileSourceOf", &C::projectileSourceOf)
      .method("canFire", &C::canFire)
      .method("alwaysFire", &C::alwaysFire);
  // ==== end reflect use ====
}
