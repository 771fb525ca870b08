// The enemy sprite's reactions: health loss (hit animation, hit flash,
// "loseHealth" and "onHit"), blocked blows ("blocked"), misses, and the
// definition's timed scripts ("cooldown" elements).

#include "mining/Main.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/enemyrenderer/Internal.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/Tile.hpp"

namespace mining::enemy {

namespace {

// Null when no game is running; handleCooldown then skips its scripts.
rt::Ref<rt::Object> localPlayerObject() {
  rt::Ref<Main> main = Main::running();
  return main ? main->player : nullptr;
}

const rt::String COMMON("common");

}  // namespace

// Healing and zero changes are ignored. The "loseHealth" event runs at once, while "onHit" waits
// for the hit animation when one is started.
void EnemyRenderer::damage(const rt::Ref<world::HealthEvent>& e) {
  if (!e || e->delta >= 0 || !enemy) return;
  // The scripts run below may drop the sprite, so this reference keeps it alive until the method
  // ends.
  rt::Ref<EnemyRenderer> hold(this);
  enemy->onHit();
  enemy->onFlip();
  enemy->runEvent(localPlayerObject(), rt::String("loseHealth"), nullptr, rt::String("e"), rt::Dynamic(e));

  rt::Ref<world::Object> attacker = e->attacker.as<world::Object>();
  if (!e->attacker.isNull()) {
    // The health has already been lowered and delta is negative, so subtracting it gives the old
    // value: health 7 with delta -3 was 10.
    const int32_t old = enemy->health - e->delta;
    // An attack in progress is not interrupted, and neither is a sprite hidden by an "overEnemy"
    // attack, whose alpha is 0. Such hits skip the animation but still reach "onHit".
    if (!currentAttack && attr("ignoreHit") != rt::String("true") && get_alpha() > 0) {
      // A hit stops a move in progress.
      if (tracks) tracks->tracks->remove(lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass()));
      setAnimation(getHitAnim(), 0, 0);
      // The animation must end for onComplete to run; a looping one would hold back "onHit".
      loop = false;
      onComplete = _EnemyRenderer::captured(
          {rt::Dynamic(hold), e->attacker}, [old](const rt::DynArray& c, rt::Args args) {
            rt::Ref<EnemyRenderer> self = c.get(0).as<EnemyRenderer>();
            if (self)
              self->afterDamage(old, c.get(1).as<world::Object>(),
                                args.size() > 0 ? args[0] : rt::Dynamic());
            return rt::Dynamic();
          });
    } else {
      // With a null animation, afterDamage leaves the current one playing.
      afterDamage(old, attacker, rt::Dynamic());
    }
  }

  // The flash: every loss, with or without an attacker.
  if (!enemy->hitFx && hitColor != 0) {
    rt::Ref<platform::geom::ColorTransform> ct = getColorTransform();
    // Each colour byte becomes a multiplier from 0 to 1: 0xFF8000 gives red 1, green 128/255
    // (about 0.5) and blue 0. A hitColor of 0 means no flash, not a black one.
    ct->redMultiplier = ((hitColor >> 16) & 255) / 255.0;
    ct->greenMultiplier = ((hitColor >> 8) & 255) / 255.0;
    ct->blueMultiplier = (hitColor & 255) / 255.0;
    setColorTransform(*ct);
    resetCt = HIT_FLASH;
  }
}

// Called at once or when the hit animation ends. The return to idle comes before the health test,
// but an enemy that has died by then runs no "onHit".
void EnemyRenderer::afterDamage(int32_t oldHealth, const rt::Ref<world::Object>& attacker, const rt::Dynamic& anim) {
  if (!anim.isNull()) playIdle(anim);
  if (!enemy || enemy->health <= 0) return;
  if (!enemy->vars) enemy->vars = rt::make<rt::DynStringMap>();
  // Set before the event so that its script can compare the old health with the present one.
  enemy->vars->set(rt::String("old_health"), rt::Dynamic(oldHealth));
  enemy->runEvent(localPlayerObject(), rt::String("onHit"), nullptr, rt::String("attacker"), rt::Dynamic(attacker));
}

// Reached from Enemy::onBlocked. The script gets the attacker, which may be null, and "behind",
// which is overwritten at each block.
void EnemyRenderer::onBlocked(const rt::Ref<world::Object>& attacker, bool behind) {
  if (!enemy) return;
  if (!enemy->vars) enemy->vars = rt::make<rt::DynStringMap>();
  enemy->vars->set(rt::String("behind"), rt::Dynamic(behind));
  enemy->runEvent(localPlayerObject(), rt::String("blocked"), nullptr, rt::String("attacker"),
                  rt::Dynamic(attacker));
}

// With a target, "dodged" appears over it; without one, "miss" appears over the enemy, one tile
// higher. The sound belongs to the enemy's definition in both cases.
void EnemyRenderer::onMiss(const rt::Ref<world::Object>& target) {
  if (!enemy) return;
  if (target)
    target->showPopup(false, orvex::common::Lang::getText(COMMON, rt::String("dodged")));
  else
    enemy->showPopup(false, orvex::common::Lang::getText(COMMON, rt::String("miss")), 0, -tiles::Tile::SIZE);
  rt::Ref<world::ObjectInfo> def = enemy->info;
  using orvexfl::adv::sound::Sound;
  const rt::String sound = Sound::resolve(def ? rt::as<Sound::RoleMap>(def->sounds) : nullptr,
                                          def ? rt::Dynamic(def->xml) : rt::Dynamic(), rt::String("miss"));
  if (!sound.isNull() && enemy->renderer)
    Sound::playLoc(sound, enemy->renderer, nullptr, false, enemy->getSoundScale());
}

// Runs a timed script whose timer has run out, then sets the timer going again. Keys that match no
// "cooldown" element are ignored.
void EnemyRenderer::handleCooldown(int32_t key) {
  // Cooldown elements use negative keys: -1 is index 0 and -3 is index 2. A key of 0 or more gives
  // a negative index and is refused.
  const int32_t index = -key - 1;
  if (!cooldownXml || index < 0 || index >= cooldownXml->length()) return;
  rt::Ref<orvexfl::XmlPath> el = cooldownXml->get(index);
  // A script may remove the enemy and its sprite, yet the timer below is still touched afterwards.
  rt::Ref<EnemyRenderer> hold(this);
  rt::Ref<rt::Object> player = localPlayerObject();
  // Scripts run for the local player: without one there is nobody to run them for.
  if (isOwner() && player) {
    // The script's changes are this machine's own actions: they are sent.
    // The flag comes back as it was, also when the script is stopped.
    orvexfl::transition::ActionKeyScope local(true);
    auto node = rt::make<orvexfl::ENode>(rt::Dynamic(el->xml->elements()), el->path);
    if (!enemy->vars) enemy->vars = rt::make<rt::DynStringMap>();
    npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(rt::Dynamic(node), player,
                                                                rt::Dynamic(enemy), nullptr, enemy->vars,
                                                                rt::Dynamic()));
  }
  // Every machine restarts the timer with its period; the overshoot carries over.
  const double p = npc::NPCEventHandler::parseFrames(rt::Dynamic(el));
  // The entry is looked up after the scripts have run, so one they removed is not put back. The
  // period is added, not assigned: a timer at -2 with period 60 goes to 58, which keeps the rhythm
  // from drifting.
  if (cooldowns) {
    if (double* c = cooldowns->find(key)) *c += p;
  }
}

}  // namespace mining::enemy
