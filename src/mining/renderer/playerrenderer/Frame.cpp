/*
 * Turns elapsed time and held keys into what the player does in a frame. advanceFrame works in a
 * fixed order: countdowns, running animations, water and the periodic tick, falling, and last the
 * input, where the first action that applies takes the frame. Its later exits go through
 * finishFrame, which advances the sprite, applies the loop sound and moves the camera. Taps come
 * separately through onKey, which handles selecting and entering structures.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/playerrenderer/Internal.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/ui/Popup.hpp"

#include <cmath>

namespace mining::renderer {

using namespace playerrenderer_detail;

namespace {

// Indexes of the game's logical actions.
enum Action : int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, SELECT = 4, ATTACK = 5, DEFEND = 6 };

}  // namespace

void PlayerRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayerObjectRenderer::init(event);
  if (controls::Controller::instance)
    controls::Controller::instance->addEventListener(controls::Controller::TAP, onKeyFunction());
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // Matching wasUnderwater to the start position keeps advanceFrame from playing the enter sound
  // for a player who begins in water.
  const bool w = isWater(tileX(), tileY());
  if (w != wasUnderwater) {
    wasUnderwater = w;
    equipmentChanged();
  }
  if (p->renderer.get() == this && !mining::seam::Hud::current())
    if (rt::Ref<mining::seam::Hud> gui = rt::as<mining::seam::Hud>(p->gui)) gui->init();
}

const rt::Ref<rt::Function>& PlayerRenderer::onKeyFunction() {
  if (!onKeyFn_) onKeyFn_ = rt::self(this, &PlayerRenderer::onKey);
  return onKeyFn_;
}

void PlayerRenderer::onKey(const rt::Ref<controls::CEvent>& e) {
  rt::Ref<Player> p = player.lock();
  // A renderer that has left the stage or been replaced removes its own listeners at the next tap.
  // The null event leaves the HUD alone, as it may now serve the new renderer.
  if (!get_stage() || !p || p->renderer.get() != this) {
    destroy(nullptr);
    return;
  }
  rt::Ref<world::Area> area = p->getArea();
  if (!area || !e) return;
  static const rt::String select("select"), up("up"), onlySelect("only_select");
  if (e->key == select) {
    if (!equipComplete) p->onSelect();
    return;
  }
  // canEnterStructure goes false after a successful step up and true again once up is released, so
  // holding up to climb does not also enter a structure on arrival.
  if (e->key != up || tracks || !canEnterStructure) return;
  rt::Ref<structure::Structure> s = area->getStructure(p->getBounds());
  if (!s) return;
  if (rt::Ref<item::Equipment> f = p->getFlight().as<item::Equipment>(); f && f->flight) {
    // Up is negative. With a flight height of 10, yTile = -100 gives -6, which is greater than
    // -10, so entry is refused; yTile = -200 gives -12 and passes.
    if (std::ceil((p->yTile + 1) / 16.0) > -f->flight->height) return;
  }
  if (p->willConsumePlayerMove()) return;
  if (s->info && s->info->xml && s->info->xml->get(onlySelect) == kTrue) return;
  const int32_t x = tileX(), y = tileY();
  // Both the lowest and the highest byte of the player's cell must be 0 for the structure to be
  // entered.
  if ((area->cellAt(x, y) & 0xFF) != 0 || ((area->cellAt(x, y) >> 24) & 0xFF) != 0) return;
  if (isWater(x, y)) return;
  s->prepareOperate(p);
}

void PlayerRenderer::enter_frame(double delta) {
  // While a window is open the local player does nothing at all.
  if (orvexfl::WindowCount::window_ct != 0) return;
  PlayerObjectRenderer::enter_frame(delta);
}

bool PlayerRenderer::canAdvanceModal() { return true; }

// A very large delta, or a renderer that is not the player's current one, advances the animations
// only: no input, oxygen or damage.
void PlayerRenderer::advanceFrame(double delta) {
  rt::Ref<Player> p = player.lock();
  if (!p || p->health <= 0) return;
  digging = false;
  if (delta > 999 || p->renderer.get() != this) {
    _advanceFrame(delta);
    return;
  }
  // delta shrinks below as animations use it up; full keeps the whole frame time for the tick,
  // oxygen and the sprite.
  const double full = delta;
  // NaN marks a position not yet recorded. It compares unequal to everything, so without this test
  // the first frame would count as movement.
  if (std::isnan(old_x)) move_frames = 0;
  else if (get_x() != old_x || get_y() != old_y) move_frames += delta;
  else move_frames = 0;
  old_x = get_x();
  old_y = get_y();

  rt::Ref<world::Area> area = p->getArea();
  if (area && p->isPlayer(true)) {
    rt::Dynamic o = p->getActionObject();
    if (o.as<rt::Object>().get() != p->object.get())
      p->onOverlap(area->getStructure(p->getBounds()), o);
    p->_objectOverlapCheck();
  }
  // Chosen early and applied in finishFrame, so a shield lowered later in the frame can still
  // change it.
  if (area) next_loop = shieldRaised(*p) ? shieldLoop(*p) : loop_sfx_name;
  set_alpha(1);
  if (turn_ct > 0) turn_ct -= delta;
  if (clamp_ct > 0) clamp_ct -= delta;
  if (resetCt > 0) {
    resetCt -= delta;
    if (resetCt <= 0) resetTint();
  }
  static const rt::String hit("hit");
  // Stun time does not run down while the hit animation is showing.
  if (anim_id != hit && stunCt > 0) stunCt -= delta;
  if (p->hitFx.isNull() && hitEffectCooldown > 0) hitEffectCooldown -= delta;

  // A running position animation takes its remaining frames out of this
  // frame's time; input waits until it has ended.
  double remaining = -1;
  if (tracks && tracks->tracks) {
    static const rt::String posKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
    if (const rt::Ref<lerps::LerpTrack>* t = tracks->tracks->find(posKey); t && *t && (*t)->to)
      remaining = (*t)->to->getFrame() - (*t)->frame;
    else if (t && *t)
      remaining = 0;
  }
  _advanceFrame(delta);
  // With 3 frames left on the track and a delta of 5, 2 remain for input; with a delta of 2 the
  // result is -1 and input stays closed.
  if (remaining >= 0) delta -= remaining;

  if (p->_pump && p->_pump->pump && p->_pump->xml) {
    static const rt::String slot("slot");
    if (p->_pump->pump->canRun(p, p->_pump->xml->get(slot))) doPump();
  }

  const bool w = isWater(tileX(), tileY());
  const bool hasOxygen = !w && area && area->hasOxygen();
  second -= full;

  if (!area || !w) {
    crushWarning = nullptr;
  } else {
    const int32_t maxDepth = p->max_depth ? p->max_depth->get().toInt() : 0;
    // At yTile = 170 the row is 11, so a max_depth of 8 gives a depth of 3 and a loss of 15 health
    // per tick.
    const int32_t depth = static_cast<int32_t>(roundHalf(p->yTile / 16.0)) - maxDepth;
    if (depth <= 0) {
      crushWarning = nullptr;
    } else {
      if (!crushWarning) {
        static const rt::String section("warning"), crush("crush");
        crushWarning = rt::make<orvexfl::ui::Popup>(128, 52, 0, orvex::common::Lang::getText(section, crush),
                                                    0xFF2222, static_cast<int32_t>(0xFF000000), 20, 60, 20);
      } else if (!crushWarning->get_stage() && second < 0) {
        p->loseHealth(depth * 5);
      }
    }
  }

  // This has to follow the crush check, which reads the same negative value before it is refilled.
  // From 5, a frame of 10 leaves -5 and then 55. A frame of 100 leaves -35, which is raised to 0,
  // so a long frame gives one tick and not several.
  if (second < 0) {
    second += 60;
    if (second < 0) second = 0;
    if (!hasOxygen) p->loseOxygen(1);
    if (p->getArea()) p->handleSecond();
    // The sprite has already advanced this frame: a player taken out of its
    // area by the tick only stops here.
    if (!p->getArea()) return;
    equipmentChanged();
    if (sprite) sprite->updateEquipment();
  }

  if (hasOxygen) {
    // Whole units are added and the fraction carried over: two frames of 1.6 add 1 and then 2,
    // leaving 0.2.
    double n = std::floor(full);
    o2partial += full - n;
    if (o2partial >= 1) {
      n += 1;
      o2partial -= 1;
    }
    p->addOxygen(static_cast<int32_t>(n));
  }

  if (w != wasUnderwater) {
    wasUnderwater = w;
    static const rt::String enter("ocean_enter"), exit("ocean_exit");
    playNamed(w ? enter : exit);
    equipmentChanged();
  }

  // For whole positions the row here is yTile / 16 rounded down, unlike tileY, which rounds to the
  // nearest: yTile = 40 is row 2 here and row 3 there. Falling takes the whole frame, so held keys
  // have no effect.
  if (p->canFall(static_cast<int32_t>(roundHalf(p->xPos / 16.0)),
                 static_cast<int32_t>(std::ceil((p->yTile + 1) / 16.0)) - 1)) {
    if (delta > 0) move(0, 1, delta, 3);
    playIdle();
    finishFrame(full);
    return;
  }

  // Alpha was set to 1 earlier in this frame, so 0 means that a later step has hidden the player;
  // input is then closed.
  if (get_alpha() == 0) delta = 0;

  bool gate = !onComplete && delta > 0 && orvexfl::WindowCount::window_ct == 0;
  // A pending equipment animation normally blocks input, but a melee swing near its end lets the
  // next action in.
  if (gate && equipComplete) gate = meleeFollowUp();
  if (!gate) {
    attackRepeatStep(delta, w);
    finishFrame(full);
    return;
  }

  area = p->getArea();
  if (p->slideX != 0 || p->slideY != 0) {
    // A slide repeats until a step fails. Clearing it then lets the keys below act in this same
    // frame.
    if (!move(p->slideX, p->slideY, delta, 1)) {
      p->slideX = 0;
      p->slideY = 0;
    }
    playIdle();
  } else if (held(DEFEND)) {
    ActionKey key;
    if (!shieldRaised(*p) && p->equipment) {
      static const rt::String shieldSlot("shield"), use("use");
      rt::Ref<item::Item> s = p->equipment->getItemUsed(shieldSlot);
      rt::Ref<item::ItemInfo> info = s ? s->getInfo() : nullptr;
      if (info && info->xml && info->xml->exists(use) && useOffhand(s, w)) {
        finishFrame(full);
        return;
      }
    }
  } else if (shieldRaised(*p)) {
    // Defend was released: the shield is lowered and its loop sound dropped at once.
    p->shield->set(rt::Dynamic());
    clearNextLoop();
  }

  // Read again, because the slide or the offhand item may have taken the player out of its area.
  area = p->getArea();
  if (!area || p->slideX != 0 || p->slideY != 0) {
    finishFrame(full);
    return;
  }

  // Holding attack uses up the frame even when no attack starts, so the player does not walk
  // meanwhile.
  if (!shieldRaised(*p) && held(ATTACK) && !equipComplete) {
    ActionKey key;
    bool started = false;
    if (!attacking && p->equipment) {
      static const rt::String weaponSlot("weapon");
      if (rt::Ref<item::Item> weapon = p->equipment->getItemUsed(weaponSlot)) {
        ++attack_ct;
        started = doAttack(weapon, w);
      }
    }
    if (!started) playIdle();
    finishFrame(full);
    return;
  }

  const bool left = held(LEFT), right = held(RIGHT), upKey = held(UP), down = held(DOWN);
  if (!upKey) canEnterStructure = true;
  if (left != right) {
    // Equal scales mean facing left; negating scaleX turns the player round. The turn_ct of 5
    // holds back the first step, so a short tap turns without moving.
    const bool facingLeft = get_scaleX() == get_scaleY();
    if (facingLeft != left) {
      set_scaleX(-get_scaleX());
      turn_ct = 5;
      p->onPositionChanged();
      playIdle();
    }
    if (turn_ct <= 0) move(left ? -1 : 1, 0, delta);
  } else if (upKey != down && clamp_ct <= 0) {
    if (move(0, upKey ? -1 : 1, delta) && upKey) canEnterStructure = false;
  } else if (!equipComplete) {
    playIdle();
  }
  finishFrame(full);
}

void PlayerRenderer::finishFrame(double delta) {
  rt::Ref<Player> p = player.lock();
  if (sprite && sprite->sprite) {
    // With a callback waiting, the animation is not allowed to loop, so that its end is reported
    // here.
    const bool ok = sprite->setFrame(sprite->sprite->frame + delta, !onComplete);
    // A frame without time leaves the frame where it stands, which is not
    // the end of the animation.
    if (!ok && delta > 0) {
      sprite->setFrame(0);
      if (onComplete) {
        rt::Ref<rt::Function> f = onComplete;
        // Cleared before the call, so the callback can set a new onComplete without it being wiped
        // afterwards.
        onComplete = nullptr;
        f->call(rt::Args());
      }
    }
  }
  incEquipFrame(delta, attackRepeat > 0);
  setLoopSfx(next_loop);
  if (p && orvexfl::WindowCount::window_ct == 0 && p->isPlayer(true) && p->renderer.get() == this && p->getArea()) {
    if (auto ar = rt::as<AreaRenderer>(Main::currentAreaRenderer)) ar->centerOn(get_x(), get_y(), litFlag(*p));
  }
  if (!digging) last_dig_x = -1000;
}

// Bit 1 of the mask accepts "enemy" and bit 2 accepts "tree", so 3 accepts both; other types never
// match.
bool PlayerRenderer::isType(const rt::String& type, int32_t mask) {
  static const rt::String enemy("enemy"), tree("tree");
  if (type == enemy) return (mask & 1) != 0;
  if (type == tree) return (mask & 2) != 0;
  return false;
}

void PlayerRenderer::nothing() {}

bool PlayerRenderer::isWater(int32_t x, int32_t y) {
  rt::Ref<Player> p = player.lock();
  rt::Ref<world::Area> area = p ? p->getArea() : nullptr;
  return area && area->isWater(x, y);
}

// Rounds to the nearest column: xPos = 23 is column 1 and xPos = 24 is column 2. Without a player
// it is 0.
int32_t PlayerRenderer::tileX() {
  rt::Ref<Player> p = player.lock();
  return p ? static_cast<int32_t>(roundHalf(p->xPos / 16.0)) : 0;
}

int32_t PlayerRenderer::tileY() {
  rt::Ref<Player> p = player.lock();
  return p ? static_cast<int32_t>(roundHalf(p->yTile / 16.0)) : 0;
}

bool PlayerRenderer::held(int32_t action) {
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  if (!c || !c->handler || !c->handler->keys) return false;
  const rt::Ref<rt::Array<bool>>& keys = c->handler->keys;
  // Each action has two neighbouring key entries, so LEFT (2) reads 4 and 5. Entries beyond the
  // end of the array count as not held.
  const int32_t i = 2 * action;
  return (i < keys->length() && keys->get(i)) || (i + 1 < keys->length() && keys->get(i + 1));
}

bool PlayerRenderer::equipPending() const { return static_cast<bool>(equipComplete); }

// True only when the pending callback is the end of a melee attack and its animation is more than
// 60% through: frame 7 of 10 passes, frame 6 does not.
bool PlayerRenderer::meleeFollowUp() {
  if (!endMeleeFn_) endMeleeFn_ = rt::self(this, &PlayerRenderer::endMeleeAttack);
  if (!equipComplete || !equipComplete->equals(*endMeleeFn_)) return false;
  auto active = sprite ? sprite->active : nullptr;
  if (!active) return false;
  const double max = active->getMaxFrame();
  return max > 0 && active->frame / max > 0.6;
}

void PlayerRenderer::attackRepeatStep(double delta, bool underwater) {
  rt::Ref<Player> p = player.lock();
  if (!p || !attacking || attackRepeat <= 0 || delta <= 0) return;
  // An attack played by the sprite's active animation is kept up by the attack key, any other by
  // the defend key. Letting go of that key ends the repeat.
  const bool withAttack = sprite && attacking.get() == sprite->active.get();
  if (!held(withAttack ? ATTACK : DEFEND)) {
    endAttackRepeat();
    return;
  }
  attackRepeat -= delta;
  if (attackRepeat > 0) return;
  // The frame is saved because doAttack may start the animation over; putting it back lets the
  // swing carry on smoothly. The item is looked up again by slot, and if it is gone the repeat
  // ends.
  const double f = attacking->frame;
  rt::Ref<item::Item> item;
  if (p->equipment && !attackRepeatSlot.isNull()) item = p->equipment->getItem(attackRepeatSlot);
  ActionKey key;
  if (item && doAttack(item, underwater, true)) attacking->setFrame(f, true);
  else endAttackRepeat();
}

void PlayerRenderer::resetTint() {
  if (!sprite) return;
  // The changed transform has to be set on the sprite again; parts other than the three
  // multipliers keep their values.
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  ct->redMultiplier = 1;
  ct->greenMultiplier = 1;
  ct->blueMultiplier = 1;
  sprite->setColorTransform(*ct);
}

const rt::Ref<rt::Function>& PlayerRenderer::clearEquipmentFunction() {
  if (!clearEquipmentFn_) clearEquipmentFn_ = rt::self(this, &PlayerRenderer::clearEquipment);
  return clearEquipmentFn_;
}

}  // namespace mining::renderer
