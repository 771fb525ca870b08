#include "mining/renderer/PlayerRenderer.hpp"

#include <cmath>
#include <type_traits>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/DigEvent.hpp"
#include "mining/Main.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/ItemAnimationRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "mining/Player.hpp"

#include "controls/CEvent.hpp"
#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/FrameClock.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/GUI.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Mutex.hpp"

namespace mining::renderer {

int32_t PlayerRenderer::max_overweight = 1000;

PlayerRenderer::PlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

// ==== frame ====

namespace {

const rt::String kTrue("true");

// Raises the local-action flag for a scope and puts back what it was on
// every exit, exceptions too.
struct ActionKey {
  bool was = orvexfl::TouchAdapter::__is_action_key;
  ActionKey() { orvexfl::TouchAdapter::__is_action_key = true; }
  ~ActionKey() { orvexfl::TouchAdapter::__is_action_key = was; }
  ActionKey(const ActionKey&) = delete;
  ActionKey& operator=(const ActionKey&) = delete;
};

// Indexes of the game's logical actions.
enum Action : int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, SELECT = 4, ATTACK = 5, DEFEND = 6 };

// The item held up as a shield, or null.
rt::Ref<item::Item> raisedShield(Player& p) {
  if (!p.shield) return nullptr;
  return p.shield->get().as<item::Item>();
}
bool shieldRaised(Player& p) { return static_cast<bool>(raisedShield(p)); }

// The looping sound of a raised shield: "blockLoop", else "loop" (null
// when neither or no shield is raised).
rt::String shieldLoop(Player& p) {
  rt::Ref<item::Item> s = raisedShield(p);
  if (!s) return rt::String();
  rt::Ref<item::ItemInfo> info = s->getInfo();
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return rt::String();
  static const rt::String blockLoop("blockLoop"), loop("loop");
  if (xml->exists(blockLoop)) return xml->get(blockLoop);
  return xml->exists(loop) ? xml->get(loop) : rt::String();
}

// Plays a registered sound by name at its registered volume; nothing for
// a name without a sound.
void playNamed(const rt::String& name) { SoundSink::playSound(name); }

// The camera's lit flag: true unless the "pickaxe" slot definition names a
// "flag" the player's state does not have.
bool litFlag(Player& p) {
  static const rt::String pick("pickaxe");
  const rt::String flag = p.equipment ? p.equipment->getSlotFlag(pick) : rt::String();
  if (flag.isNull()) return true;
  rt::Ref<Player> owner = p.getOwner();
  return owner && owner->state && owner->state->getFlag(flag);
}

double roundHalf(double v) { return std::floor(v + 0.5); }

}  // namespace

void PlayerRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayerObjectRenderer::init(event);
  if (controls::Controller::instance)
    controls::Controller::instance->addEventListener(controls::Controller::TAP, onKeyFunction());
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const bool w = isWater(tileX(), tileY());
  if (w != wasUnderwater) {
    wasUnderwater = w;
    equipmentChanged();
  }
  if (p->renderer.get() == this && !ui::GUI::static_elements)
    if (rt::Ref<ui::GUI> gui = rt::as<ui::GUI>(p->gui)) gui->init();
}

const rt::Ref<rt::Function>& PlayerRenderer::onKeyFunction() {
  if (!onKeyFn_) onKeyFn_ = rt::self(this, &PlayerRenderer::onKey);
  return onKeyFn_;
}

void PlayerRenderer::onKey(const rt::Ref<controls::CEvent>& e) {
  rt::Ref<Player> p = player.lock();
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
  if (e->key != up || tracks || !canEnterStructure) return;
  rt::Ref<structure::Structure> s = area->getStructure(p->getBounds());
  if (!s) return;
  if (rt::Ref<item::Equipment> f = p->getFlight().as<item::Equipment>(); f && f->flight) {
    if (std::ceil((p->yTile + 1) / 16.0) > -f->flight->height) return;
  }
  if (p->willConsumePlayerMove()) return;
  if (s->info && s->info->xml && s->info->xml->get(onlySelect) == kTrue) return;
  const int32_t x = tileX(), y = tileY();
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

void PlayerRenderer::advanceFrame(double delta) {
  rt::Ref<Player> p = player.lock();
  if (!p || p->health <= 0) return;
  digging = false;
  if (delta > 999 || p->renderer.get() != this) {
    _advanceFrame(delta);
    return;
  }
  const double full = delta;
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
  if (area) next_loop = shieldRaised(*p) ? shieldLoop(*p) : loop_sfx_name;
  set_alpha(1);
  if (turn_ct > 0) turn_ct -= delta;
  if (clamp_ct > 0) clamp_ct -= delta;
  if (resetCt > 0) {
    resetCt -= delta;
    if (resetCt <= 0) resetTint();
  }
  static const rt::String hit("hit");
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

  if (p->canFall(static_cast<int32_t>(roundHalf(p->xPos / 16.0)),
                 static_cast<int32_t>(std::ceil((p->yTile + 1) / 16.0)) - 1)) {
    if (delta > 0) move(0, 1, delta, 3);
    playIdle();
    finishFrame(full);
    return;
  }

  if (get_alpha() == 0) delta = 0;

  bool gate = !onComplete && delta > 0 && orvexfl::WindowCount::window_ct == 0;
  if (gate && equipComplete) gate = meleeFollowUp();
  if (!gate) {
    attackRepeatStep(delta, w);
    finishFrame(full);
    return;
  }

  area = p->getArea();
  if (p->slideX != 0 || p->slideY != 0) {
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
    p->shield->set(rt::Dynamic());
    clearNextLoop();
  }

  area = p->getArea();
  if (!area || p->slideX != 0 || p->slideY != 0) {
    finishFrame(full);
    return;
  }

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
    const bool ok = sprite->setFrame(sprite->sprite->frame + delta, !onComplete);
    // A frame without time leaves the frame where it stands, which is not
    // the end of the animation.
    if (!ok && delta > 0) {
      sprite->setFrame(0);
      if (onComplete) {
        rt::Ref<rt::Function> f = onComplete;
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
  const int32_t i = 2 * action;
  return (i < keys->length() && keys->get(i)) || (i + 1 < keys->length() && keys->get(i + 1));
}

bool PlayerRenderer::equipPending() const { return static_cast<bool>(equipComplete); }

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
  const bool withAttack = sprite && attacking.get() == sprite->active.get();
  if (!held(withAttack ? ATTACK : DEFEND)) {
    endAttackRepeat();
    return;
  }
  attackRepeat -= delta;
  if (attackRepeat > 0) return;
  const double f = attacking->frame;
  rt::Ref<item::Item> item;
  if (p->equipment && !attackRepeatSlot.isNull()) item = p->equipment->getItem(attackRepeatSlot);
  ActionKey key;
  if (item && doAttack(item, underwater, true)) attacking->setFrame(f, true);
  else endAttackRepeat();
}

void PlayerRenderer::resetTint() {
  if (!sprite) return;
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

// ==== end frame ====

// ==== movement ====

namespace {

bool hasFront(const world::Area& a, int32_t x, int32_t y) { return (a.cellAt(x, y) & 0xFF) != 0; }
bool hasBack(const world::Area& a, int32_t x, int32_t y) { return ((a.cellAt(x, y) >> 24) & 0xFF) != 0; }
bool openCell(const world::Area& a, int32_t x, int32_t y) { return !hasFront(a, x, y) && !hasBack(a, x, y); }

// The palette's tile of a layer of a cell, or null.
rt::Ref<tiles::Tile> cellTile(const world::Area& a, int32_t x, int32_t y, bool back) {
  const int32_t c = a.cellAt(x, y);
  const int32_t entry = (back ? (c >> 24) & 0xFF : c & 0xFF) - 1;
  if (entry < 0 || !a.tile_index) return nullptr;
  return rt::Ref<tiles::Tile>(a.tile_index->find(entry));
}

// The area shown by the area's renderer (normally the area itself).
rt::Ref<world::Area> shownArea(const rt::Ref<world::Area>& area) {
  if (area && area->renderer && area->renderer->area) return area->renderer->area;
  return area;
}

// Whether the tile the player stands on slides: the back tile of its own
// cell in the shown area, else the front (or back) tile of the cell below
// in its own area, whose dig definition says slide="true".
bool standsOnSlide(Player& p) {
  rt::Ref<world::Area> area = p.getArea();
  if (!area) return false;
  const int32_t x = static_cast<int32_t>(roundHalf(p.xPos / 16.0));
  const int32_t y = static_cast<int32_t>(roundHalf(p.yTile / 16.0));
  rt::Ref<tiles::Tile> t;
  if (rt::Ref<world::Area> shown = shownArea(area)) t = cellTile(*shown, x, y, true);
  if (!t) t = cellTile(*area, x, y + 1, false);
  if (!t) t = cellTile(*area, x, y + 1, true);
  if (!t) return false;
  rt::Ref<orvexfl::IXml> dig = world::Area::getDig(t);
  static const rt::String slide("slide");
  return dig && dig->get(slide) == kTrue;
}

}  // namespace

bool PlayerRenderer::move(int32_t dx, int32_t dy, double delta, int32_t mode) {
  ActionKey key;
  return _move(dx, dy, delta, mode);
}

bool PlayerRenderer::_move(int32_t dx, int32_t dy, double delta, int32_t mode) {
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  const bool normal = (mode & 1) == 0;
  const bool fall = (mode & 2) != 0;
  if (normal) {
    if (!p->canMove(dx, dy, delta)) {
      playIdle();
      return false;
    }
    if (max_overweight >= 1 && p->overweight() > max_overweight) {
      static const rt::String section("warning"), key("overweight");
      p->showWarning(rt::Dynamic(orvex::common::Lang::getText(section, key)));
      return false;
    }
  }
  if (dx < 0) set_scaleX(get_scaleY());
  else if (dx >= 1) set_scaleX(-get_scaleY());

  double speed = p->getSpeed();
  const bool shieldUp = shieldRaised(*p);
  if (shieldUp) speed *= 2;
  if (fall) speed = 2;
  double used = delta;
  int32_t id = -1;
  bool blocked = false;
  bool jump = false;
  rt::Ref<world::Area> area = p->getArea();
  const int32_t px = static_cast<int32_t>(roundHalf(p->xPos / 16.0));
  const int32_t py = static_cast<int32_t>(roundHalf(p->yTile / 16.0));
  int32_t tx = 0, ty = 0;
  if (dx != 0) {
    tx = static_cast<int32_t>(dx > 0 ? std::ceil(p->xPos / 16.0 + 1) : std::floor(p->xPos / 16.0 - 1));
    ty = py;
    bool full = false;
    if (p->_canEnterTile(tx, ty, dy)) {
      id = Player::_getTileBlockId(area, px, py, tx, ty);
      if (id < 0) {
        blocked = isBlockedX(tx, ty, dy);
        full = !blocked;
      }
    }
    if (!full && area && area->isWater(tx, ty + 1) && openCell(*area, tx, ty) && openCell(*area, tx, ty - 1) &&
        p->canJumpIntoWater())
      full = true;
    if (!full) {
      const double t = speed * (16.0 * (tx - dx) - p->xPos) / (16.0 * dx);
      if (t <= delta) used = t;
    }
  } else {
    tx = px;
    ty = static_cast<int32_t>(dy > 0 ? std::ceil(p->yTile / 16.0 + 1) : std::floor(p->yTile / 16.0 - 1));
    const bool flying = p->isFlying();
    if (dy >= 1 && flying) {
      rt::Ref<world::Area> shown = shownArea(area);
      jump = shown && hasBack(*shown, tx, ty);
    }
    if (dy < 0 && !flying && !(area && hasFront(*area, tx, ty)) && !p->enterTileWalk(tx, ty)) {
      jump = true;
      p->showFlightWarning(ty + 1);
    }
    if (jump && allowFlight) {
      allowFlight = false;
      jump = false;
    }
    bool boundary = false;
    if ((dy <= 0 || (normal && flying)) && !p->_canEnterTile(tx, ty, dy)) boundary = true;
    if (!boundary) {
      if (jump) {
        boundary = true;
      } else {
        id = Player::_getTileBlockId(area, px, py, tx, ty);
        if (id >= 0) {
          boundary = true;
        } else {
          blocked = isBlockedY(tx, ty, dy);
          boundary = blocked;
        }
      }
    }
    if (boundary) {
      const double t = speed * (16.0 * (ty - dy) - p->yTile) / (16.0 * dy);
      if (t <= delta) used = t;
      if (jump && t < delta) {
        clamp_ct = 10;
        if (dy < 0) allowFlight = true;
      }
    }
  }
  if (used > 0) doMove(dx, dy, used, speed, mode);
  if (used >= delta) return true;
  area = p->getArea();
  if (!area) return true;
  if (blocked) {
    const double ox = get_x(), oy = get_y();
    p->setPosition(dx != 0 ? p->xPos : 16 * tx, dy != 0 ? p->yTile : 16 * ty);
    const double nx = world::Object::fixOldX(area, ox, get_x());
    const double frames = roundHalf(std::abs(oy - get_y() + nx - get_x()) * speed / 16.0);
    if (frames >= 1) {
      const double gx = get_x(), gy = get_y();
      set_x(nx);
      set_y(oy);
      lerp(rt::make<lerps::PositionKeyframe>(gx, gy), static_cast<int32_t>(frames));
    }
    return used > 0;
  }
  if (id >= 0 && id != Player::WALL && !shieldUp && normal && !equipPending()) {
    static const rt::String pickSlot("pickaxe"), durability("durability"), durabilityWarning("durabilityWarning");
    rt::Ref<item::Item> pick = p->equipment ? p->equipment->getItemUsed(pickSlot) : nullptr;
    if (!pick) {
      playIdle();
      return used > 0;
    }
    rt::Ref<item::ItemInfo> info = pick->getInfo();
    rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
    if (xml && xml->exists(durability)) {
      const int32_t d = rt::Dynamic(xml->get(durability)).toInt();
      if (d >= 1 && pick->value >= 1 && pick->value >= d) {
        rt::Dynamic text;
        rt::String ref = xml->get(durabilityWarning);
        if (!ref.isNull() && !ref.empty()) {
          if (auto t = orvex::common::Lang::getTextFromTitle(ref)) text = rt::Dynamic(t);
        }
        if (text.isNull()) {
          static const rt::String section("warning");
          text = rt::Dynamic(orvex::common::Lang::getText(section, durability));
        }
        p->showWarning(text);
        playIdle();
        return used > 0;
      }
    }
    doMine(pick, tx, ty, delta, used, dx, dy);
    return used > 0;
  }
  if (used != 0) return used > 0;
  playIdle();
  return false;
}

void PlayerRenderer::doMove(int32_t dx, int32_t dy, double time, double speed, int32_t mode) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const double px = 16.0 / speed * time;
  double stepsF = std::floor(px);
  partial += px - stepsF;
  if (partial >= 1) {
    partial -= 1;
    stepsF += 1;
  }
  const int32_t steps = static_cast<int32_t>(stepsF);
  const bool fall = (mode & 2) != 0;
  const bool slide = (mode & 1) != 0 && !fall;
  if (fall) {
    fallCost += time * 2;
    if (fallCost >= 1) {
      const double k = std::floor(fallCost);
      p->loseHealth(static_cast<int32_t>(k));
      fallCost -= k;
    }
  } else if (slide) {
    if (!standsOnSlide(*p)) {
      p->slideX = 0;
      p->slideY = 0;
    }
  } else {
    moveCost += p->getStepCost() * px / 16.0;
    if (moveCost >= 1) {
      const double k = std::floor(moveCost);
      p->loseStamina(static_cast<int32_t>(k));
      if (!p->getArea()) return;
      moveCost -= k;
    }
    if (steps != 0 && p->overObjects && p->overObjects->length() > 0) {
      // A snapshot: a reaction may change the list.
      const int32_t n = p->overObjects->length();
      for (int32_t i = 0; i < n && i < p->overObjects->length(); ++i)
        if (rt::Ref<world::Object> o = p->overObjects->get(i).as<world::Object>())
          o->onPlayerMove(rt::Dynamic(p), rt::Dynamic(steps * dx), rt::Dynamic(steps * dy), rt::Dynamic(time));
    }
    playWalk(false);
  }
  if (!p->getArea()) return;
  int32_t newY = p->yTile + steps * dy;
  if (p->_offsetY != 0 && !p->isFlying() && p->isFlying(rt::Dynamic(newY))) {
    set_y(get_y() - p->_offsetY);
    newY += p->_offsetY;
  }
  const int32_t newX = p->xPos + steps * dx;
  if (p->checkConnections(newX, newY, dx, dy)) p->setPosition(newX, newY);
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return;
  area->lightTiles(static_cast<int32_t>(roundHalf(p->xPos / 16.0)), static_cast<int32_t>(roundHalf(p->yTile / 16.0)),
                   p->getLightRange());
  if (!slide && standsOnSlide(*p)) {
    p->slideX = dx;
    p->slideY = dy;
  }
}

bool PlayerRenderer::isBlockedX(int32_t x, int32_t y, int32_t dir) {
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  int32_t r;
  if (p->yTile < 16 * y) r = y - 1;
  else if (p->yTile > 16 * y) r = y + 1;
  else return false;
  const int32_t id = Player::_getTileBlockId(p->getArea(), static_cast<int32_t>(roundHalf(p->xPos / 16.0)),
                                             static_cast<int32_t>(roundHalf(p->yTile / 16.0)), x, r);
  return id >= 0 || !p->_canEnterTile(x, r, dir);
}

bool PlayerRenderer::isBlockedY(int32_t x, int32_t y, int32_t dir) {
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  int32_t c;
  if (p->xPos < 16 * x) c = x - 1;
  else if (p->xPos > 16 * x) c = x + 1;
  else return false;
  const int32_t id = Player::_getTileBlockId(p->getArea(), static_cast<int32_t>(roundHalf(p->xPos / 16.0)),
                                             static_cast<int32_t>(roundHalf(p->yTile / 16.0)), c, y);
  return id >= 0 || !p->_canEnterTile(c, y, dir);
}

double PlayerRenderer::set_scaleX(double value) {
  if (rt::Ref<Player> p = player.lock(); p && p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    // Bit 0 is the facing; bit 1 (riding) belongs to the vehicle setter.
    p->__flags = (p->__flags & ~1) | (value > 0 ? 1 : 0);
  }
  return PlayerObjectRenderer::set_scaleX(value);
}

void PlayerRenderer::setAnimation(const rt::String& name) {
  rt::Ref<Player> p = player.lock();
  static const rt::String death("death");
  if ((!p || !p->getArea()) && name != death) return;
  PlayerObjectRenderer::setAnimation(name);
  nextLoop = nullptr;
  if (isMining || equipPending()) {
    nextLoop = clearEquipmentFunction();
    isMining = false;
  } else {
    clearEquipment();
  }
}

// ==== end movement ====

// ==== death ====

void PlayerRenderer::kill() {
  rt::Ref<Player> p = player.lock();
  static const rt::String deathSound("player_death"), death("death");
  playNamed(deathSound);
  if (auto ar = rt::as<AreaRenderer>(Main::currentAreaRenderer))
    ar->centerOn(get_x(), get_y(), p ? litFlag(*p) : true, true);
  setAnimation(death);
  // The controller lets go of its listeners and its looping sound, while the
  // player's light stays where it is.
  auto kept = light;
  light = nullptr;
  destroy(nullptr);
  light = kept;
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    stage->addEventListener(rt::Event::ENTER_FRAME, advanceDeathFunction());
  death_ct = 68;
}

const rt::Ref<rt::Function>& PlayerRenderer::advanceDeathFunction() {
  if (!advanceDeathFn_) advanceDeathFn_ = rt::self(this, &PlayerRenderer::advanceDeath);
  return advanceDeathFn_;
}

void PlayerRenderer::advanceDeath(const rt::Ref<rt::Event>&) {
  const double dt = FrameClock::delta();
  _advanceFrame(dt);
  if (arms) {
    const bool loop = arms->loop;
    arms->loop = false;
    arms->advanceFrame(dt);
    arms->loop = loop;
  }
  if (!sprite || !sprite->sprite) return;
  const bool ok = sprite->setFrame(sprite->sprite->frame + dt, false);
  // Only a frame with time can bring the death animation to its end; a
  // frame of 0 leaves it where it stands.
  if (!ok && dt > 0) {
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      stage->removeEventListener(rt::Event::ENTER_FRAME, advanceDeathFunction());
    if (rt::Ref<Player> p = player.lock()) p->gameOver();
    return;
  }
  if (death_ct > 0) {
    death_ct -= dt;
    if (death_ct <= 0) {
      static const rt::String death("death");
      auto effect = rt::make<tiles::render::StaticPlayAnimation>(tiles::Tile::get(death), death, 15.0, false,
                                                                 nullptr, 0.0, 0.0);
      effect->set_x(-8);
      effect->set_y(-24);
      addChild(effect);
    }
  }
}

void PlayerRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayerObjectRenderer::destroy(e);
  if (controls::Controller::instance && onKeyFn_)
    controls::Controller::instance->removeEventListener(controls::Controller::TAP, onKeyFn_);
  if (advanceDeathFn_)
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      stage->removeEventListener(rt::Event::ENTER_FRAME, advanceDeathFn_);
  if (!e) return;
  rt::Ref<Player> p = player.lock();
  if (p && p->renderer.get() == this)
    if (rt::Ref<ui::GUI> gui = rt::as<ui::GUI>(p->gui)) gui->destroy();
}

void PlayerRenderer::clearNextLoop() {
  rt::Ref<Player> p = player.lock();
  next_loop = p ? shieldLoop(*p) : rt::String();
}

// ==== end death ====

// ==== mining ====
namespace {

// The action-key flag raised for the scope and put back on every exit, so
// that the replication watchers see the change as the local player's action.
class ActionKeyScope {
 public:
  ActionKeyScope() : saved_(orvexfl::TouchAdapter::__is_action_key) { orvexfl::TouchAdapter::__is_action_key = true; }
  ~ActionKeyScope() { orvexfl::TouchAdapter::__is_action_key = saved_; }
  ActionKeyScope(const ActionKeyScope&) = delete;
  ActionKeyScope& operator=(const ActionKeyScope&) = delete;

 private:
  bool saved_;
};

int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// An attribute read as an Int: 0 when absent or not a number.
int32_t attrInt(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return 0;
  const rt::String v = xml->get(name);
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

int32_t attrInt(const rt::Xml& xml, const rt::String& name) {
  const rt::String v = xml.get(name);
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

// An attribute read as a Float: 0 when absent or not a number.
double attrFloat(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return 0;
  const rt::String v = xml->get(name);
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}

bool attrTrue(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  return xml && xml->get(name) == rt::String("true");
}

// Each child element of an iterator value (hasNext/next) as an rt::Xml.
template <class F>
void eachElement(const rt::Dynamic& it, F&& f) {
  static const rt::Atom hasNext("hasNext");
  static const rt::Atom next("next");
  while (!it.isNull() && rt::Reflect::callField(it, hasNext, {}).toBool()) {
    const rt::Dynamic v = rt::Reflect::callField(it, next, {});
    if (rt::Ref<rt::Xml> x = v.as<rt::Xml>()) {
      f(*x);
    } else if (rt::Ref<orvexfl::IXml> ix = v.as<orvexfl::IXml>()) {
      f(ix);
    }
  }
}

// The first child element of that name, or null.
rt::Dynamic firstNamed(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return rt::Dynamic();
  static const rt::Atom hasNext("hasNext");
  static const rt::Atom next("next");
  const rt::Dynamic it = xml->elementsNamed(name);
  if (!it.isNull() && rt::Reflect::callField(it, hasNext, {}).toBool()) return rt::Reflect::callField(it, next, {});
  return rt::Dynamic();
}

// Plays a sound id as an effect at its registered volume (nothing for an id
// without a loaded sound).
void playSound(const rt::String& id) {
  if (!id.isNull() && !id.empty()) SoundSink::playSound(id);
}

}  // namespace

rt::Ref<ItemAnimationRenderer> PlayerRenderer::itemLayer(const rt::String& slot) const {
  if (!sprite || !sprite->items || slot.isNull()) return nullptr;
  const rt::Ref<ItemAnimationRenderer>* layer = sprite->items->find(slot);
  return layer ? *layer : nullptr;
}

double PlayerRenderer::spriteFps() const { return sprite && sprite->fps > 0 ? sprite->fps : DEFAULT_FPS; }

void PlayerRenderer::readDigPattern(const rt::Ref<item::Equipment>& definition) {
  if (patternOf_.lock() == definition) return;
  patternOf_ = definition;
  digAll_.clear();
  digHoriz_.clear();
  digVert_.clear();
  const rt::Ref<orvexfl::IXml> xml = definition ? definition->xml : nullptr;
  if (!xml) return;
  static const rt::String dig("dig"), horiz("horiz"), vert("vert"), ax("x"), ay("y");
  auto offsets = [&](const rt::Dynamic& it, std::vector<std::pair<int32_t, int32_t>>& out) {
    eachElement(it, [&](const auto& e) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, rt::Xml>) {
        if (e.get_nodeName() == dig) out.emplace_back(attrInt(e, ax), attrInt(e, ay));
      } else {
        if (e->nodeName() == dig) out.emplace_back(attrInt(e, ax), attrInt(e, ay));
      }
    });
  };
  offsets(xml->elementsNamed(dig), digAll_);
  // Only the first "horiz" and the first "vert" element count.
  auto inner = [&](const rt::String& name, std::vector<std::pair<int32_t, int32_t>>& out) {
    const rt::Dynamic first = firstNamed(xml, name);
    if (rt::Ref<rt::Xml> x = first.as<rt::Xml>()) {
      offsets(rt::Dynamic(x->elementsNamed(dig)), out);
    } else if (rt::Ref<orvexfl::IXml> ix = first.as<orvexfl::IXml>()) {
      offsets(ix->elementsNamed(dig), out);
    }
  };
  inner(horiz, digHoriz_);
  inner(vert, digVert_);
}

void PlayerRenderer::doPump() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return;
  const int32_t x = static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5));
  const int32_t y = static_cast<int32_t>(std::floor(p->yTile / 16.0 + 0.5));
  // Only water standing on a back wall is pumped: open water below the
  // area's water level has none.
  const int32_t cell = area->cellAt(x, y);
  if (tiles::TileMap::layerValue(cell, 3) < 0 || (((cell >> 16) & 0xFF) & world::Area::FLAG_WATER) == 0) return;
  if (x != last_pump_x || y != last_pump_y) {
    p->addExp(2);
    last_pump_x = x;
    last_pump_y = y;
  }
  {
    ActionKeyScope raised;
    area->removeWater(x, y);
  }
  setItemAnimation(p->doPump(), rt::String(), false, true);
}

void PlayerRenderer::applyOre(const rt::Ref<Player>& p, const rt::String& ore, const rt::Ref<orvexfl::IXml>& xml) {
  static const rt::String ACHIEVEMENT("achievement"), ELEMENT("element"), DAMAGE("damage"), HIT_SFX("hit_sfx"),
      ATTACK("attack");
  if (xml->exists(ACHIEVEMENT) && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(xml->get(ACHIEVEMENT), true);
  rt::Ref<world::Element> el = xml->exists(ELEMENT) ? world::Element::get(xml->get(ELEMENT)) : nullptr;
  if (xml->exists(DAMAGE)) {
    if (p->loseHealth(attrInt(xml, DAMAGE), 0, rt::Dynamic(p), el, 0.0) > 0)
      playSound(xml->exists(HIT_SFX) ? xml->get(HIT_SFX) : ATTACK);
  }
  p->hitEffect(world::ObjectInfo::getHitEffectI(rt::Dynamic(p), el, rt::Dynamic(xml)), rt::Dynamic(), rt::Dynamic());
  // The ore's child elements are an event script run for the player.
  const rt::Dynamic children = xml->elements();
  static const rt::Atom hasNext("hasNext");
  if (!children.isNull() && rt::Reflect::callField(children, hasNext, {}).toBool()) {
    auto node = rt::make<orvexfl::ENode>(xml->elements(), xml->getPathForAttr(rt::String("id")));
    npc::NPCEventHandler::runAll(
        rt::make<npc::NPCEventHandler>(rt::Dynamic(node), p, rt::Dynamic(ore), nullptr, nullptr, rt::Dynamic()));
  }
}

void PlayerRenderer::doMine(const rt::Ref<item::Item>& pickaxe, int32_t x, int32_t y, double time, double used,
                            int32_t dx, int32_t dy) {
  if (!pickaxe) return;
  rt::Ref<item::Equipment> definition = rt::as<item::Equipment>(pickaxe->info);
  if (!definition) return;
  readDigPattern(definition);
  const int32_t hs = signOf(get_scaleX());
  const int32_t vs = dy < 0 ? -1 : 1;
  _mine(pickaxe, definition, x, y, time, used, true);
  for (const auto& [ox, oy] : digAll_) _mine(pickaxe, definition, x + ox * hs, y + oy * vs, time, used, false);
  for (const auto& [ox, oy] : dx != 0 ? digHoriz_ : digVert_)
    _mine(pickaxe, definition, x + ox * hs, y + oy * vs, time, used, false);
}

void PlayerRenderer::_mine(const rt::Ref<item::Item>& pickaxe, const rt::Ref<item::Equipment>& definition, int32_t x,
                           int32_t y, double time, double used, bool primary) {
  static const rt::String PICKAXE("pickaxe"), ACTION("action"), MINE("mine"), MINE_LOOP("mineLoop"), LOOP("loop"),
      SFX("sfx"), SWING("swing"), HIDE_OFFHAND("hideOffhand"), SHIELD("shield"), DIG("dig");
  rt::Ref<Player> p = player.lock();
  if (!p || !pickaxe || !definition || !p->equipment) return;
  if (p->equipment->getItemUsed(PICKAXE) != pickaxe) return;
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return;
  const int32_t index = area->getTileId(x, y, 0);
  rt::Ref<tiles::Tile> tile = index < 0 ? nullptr : area->getTile(x, y, 0);
  if (!tile) return;
  const int32_t cost = world::Area::getMineCost(tile, true);
  const rt::String customName = pickaxe->getNameStr();
  int32_t strength = definition->mine + p->statOrZero(MINE);
  if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(customName)) strength += attrInt(mod, MINE);
  const int32_t diff = strength - cost;
  if (diff < -1 || !p->canMineTile(definition, rt::Dynamic(tile), x, y, cost)) {
    playIdle();
    return;
  }
  const rt::Ref<orvexfl::IXml>& xml = definition->xml;
  if (anim_id != ACTION) {
    rt::String loop;
    if (xml) loop = xml->exists(MINE_LOOP) ? xml->get(MINE_LOOP) : xml->get(LOOP);
    if (xml && xml->exists(SFX)) {
      playSound(xml->get(SFX));
    } else if (xml) {
      playSound(orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(xml), SWING));
    }
    useTool(definition, nullptr, pickaxe->name, PICKAXE);
    next_loop = loop;
    if (attrTrue(xml, HIDE_OFFHAND)) {
      if (auto layer = itemLayer(SHIELD)) layer->set_alpha(0);
    }
  }
  if (primary) {
    if (!digging && (x != last_dig_x || y != last_dig_y)) {
      static const rt::Atom DIG_TYPE("dig");
      p->dispatchEvent(rt::make<DigEvent>(DIG_TYPE, definition, nullptr,
                                          pickaxe->name ? pickaxe->getNameStr() : rt::String(), PICKAXE, x, y));
    }
    digging = true;
    last_dig_x = x;
    last_dig_y = y;
  }
  if (diff < 1) return;
  rt::Ref<AreaRenderer> view = area->renderer;
  if (!view) return;
  rt::Ref<BreakBrick> brick = view->getBrickBreak(x, y);
  if (!brick) return;
  const double increment = (diff + p->getBreakPower(definition, false) - 1) * (time - used);
  brick->setFrame(brick->frame + increment);
  if (brick->frame < brick->getMaxFrame() - 0.001) return;

  view->endBrickBreak(x, y, false);
  p->getBreakPower(definition, true);
  isMining = true;
  const rt::String ore = area->mine(x, y, index, p->getLightRange(), p);
  world::Area::onDig(p, tile);
  if (!ore.isNull()) {
    if (rt::Ref<orvexfl::IXml> oreXml = world::Area::getOre(ore)) applyOre(p, ore, oreXml);
  }
  rt::Ref<item::ItemCt> loot;
  if (!ore.isNull()) {
    if (rt::Ref<item::ItemInfo> info = item::ItemInfo::_get(ore)) loot = rt::make<item::ItemCt>(info, 1);
  }
  p->mineTile(pickaxe, rt::Dynamic(tile), x, y, loot, cost);
}
// ==== end mining ====

// ==== melee ====
namespace {

// frames of a wait given in 60ths of a second at the sprite's own rate.
int32_t scaledFrames(double delay, double fps) {
  const double scale = fps / 60.0;
  return static_cast<int32_t>(std::floor(delay / (scale > 0 ? scale : 1.0) + 0.5));
}

bool isClass(const rt::Ref<rt::Object>& o, const char* name) {
  const rt::ClassInfo* c = rt::ClassInfo::byName(name);
  return c && c->isInstance(o.get());
}

}  // namespace

bool PlayerRenderer::doAttack(const rt::Ref<item::Item>& weapon, bool underwater, bool repeated) {
  static const rt::String UNDERWATER("underwater"), REPEAT("repeat"), SLOT("slot"), WARNING("warning"),
      NO_USE("no_use_underwater");
  rt::Ref<Player> p = player.lock();
  if (!p || !weapon) return false;
  rt::Ref<item::Item> use = p->getUseItem(weapon, true);
  if (!use || !use->info) return false;
  const rt::Ref<orvexfl::IXml>& xml = use->info->xml;
  if (underwater && !attrTrue(xml, UNDERWATER)) {
    p->showWarning(rt::Dynamic(orvex::common::Lang::getText(WARNING, NO_USE)));
    return false;
  }
  if (xml && xml->exists(REPEAT)) {
    attackRepeat = attrFloat(xml, REPEAT);
    attackRepeatSlot = weapon->info && weapon->info->xml ? weapon->info->xml->get(SLOT) : rt::String();
  } else {
    attackRepeat = 0;
  }
  return _useEquipment(use, weapon, nullptr, repeated);
}

void PlayerRenderer::swing(const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& useDef,
                           const rt::Ref<item::Item>& weapon, const rt::Ref<item::Equipment>& weaponDef) {
  static const rt::String DELAY("delay"), LOOP("loop"), WEAPON("weapon"), HIT("hit");
  const rt::Ref<orvexfl::IXml> xml = useDef ? useDef->xml : nullptr;
  const int32_t delay = xml && xml->exists(DELAY) ? attrInt(xml, DELAY) : 2;
  const rt::String loop = xml ? xml->get(LOOP) : rt::String();
  useTool(weaponDef, nullptr, weapon ? weapon->name : nullptr, WEAPON);
  next_loop = loop;
  onComplete = nullptr;
  equipComplete = rt::self(this, &PlayerRenderer::endMeleeAttack);
  if (delay > 0) {
    const rt::Dynamic hits = xml ? xml->elementsNamed(HIT) : rt::Dynamic();
    rt::WeakRef<PlayerRenderer> self(this);
    lerp(rt::make<lerps::AlphaKeyframe>(1), scaledFrames(delay, spriteFps()),
         rt::nativeFunction([self, use, useDef, hits](rt::Args) {
           if (rt::Ref<PlayerRenderer> r = self.lock()) r->_checkSwing(use, useDef, hits);
           return rt::Dynamic();
         }));
  }
}

void PlayerRenderer::_checkSwing(const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& useDef,
                                 const rt::Dynamic& hits) {
  static const rt::String DELAY("delay");
  static const rt::Atom hasNext("hasNext");
  static const rt::Atom next("next");
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const double fps = spriteFps();
  checkSwing(p, rt::Dynamic(p), use, useDef, fps);
  if (hits.isNull() || !rt::Reflect::callField(hits, hasNext, {}).toBool()) return;
  const rt::Dynamic hit = rt::Reflect::callField(hits, next, {});
  rt::String text;
  if (rt::Ref<rt::Xml> x = hit.as<rt::Xml>()) {
    text = x->get(DELAY);
  } else if (rt::Ref<orvexfl::IXml> ix = hit.as<orvexfl::IXml>()) {
    text = ix->get(DELAY);
  }
  const int32_t delay = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  // Each further hit test pays the item's use cost again.
  if (delay <= 0 || !p->useEquipment(use, nullptr, nullptr) || !p->getArea()) return;
  rt::WeakRef<PlayerRenderer> self(this);
  lerp(rt::make<lerps::AlphaKeyframe>(1), scaledFrames(delay, fps),
       rt::nativeFunction([self, use, useDef, hits](rt::Args) {
         if (rt::Ref<PlayerRenderer> r = self.lock()) r->_checkSwing(use, useDef, hits);
         return rt::Dynamic();
       }));
}

void PlayerRenderer::checkSwing(const rt::Ref<rt::Object>& source, const rt::Dynamic& holder,
                                const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& def, double fps) {
  ActionKeyScope raised;
  __checkSwing(source, holder, use, def, fps);
}

void PlayerRenderer::__checkSwing(const rt::Ref<rt::Object>& source, const rt::Dynamic& holder,
                                  const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& def, double fps) {
  static const rt::String MELEE_RANGE("melee_range"), EXPAND_TOP("expandTop"), EXPAND_BOTTOM("expandBottom"),
      BUILD("build"), ATTACK("attack"), CUT("cut"), SPIRIT("spirit"), ON_HIT("onHit"), TYPE("type"),
      ENEMY("enemy"), TREE("tree"), TILE("tile"), ANIMATION("animation"), COMMON("common"), MISS("miss");
  rt::Ref<world::BaseObject> src = rt::as<world::BaseObject>(source);
  if (!src || !def) return;
  rt::Ref<lerps::LerpSpriteBase> r = src->renderer;
  rt::Ref<world::Area> area = src->getArea();
  if (!r || !area || !area->objects) return;
  const int32_t dir = signOf(r->get_scaleX());
  const rt::Ref<orvexfl::IXml>& xml = def->xml;

  platform::geom::Rectangle b;
  if (rt::Ref<platform::geom::Rectangle> bounds = src->getBounds()) {
    b.x = bounds->x;
    b.y = bounds->y;
    b.width = bounds->width;
    b.height = bounds->height;
  }
  if (xml && xml->exists(MELEE_RANGE)) {
    const double range = 16 * attrFloat(xml, MELEE_RANGE);
    if (dir < 0) {
      b.width += range;
    } else {
      b.x -= range;
      b.width += range;
    }
  }
  if (xml && xml->exists(EXPAND_TOP)) {
    const double up = 16 * attrFloat(xml, EXPAND_TOP);
    b.y -= up;
    b.height += up;
  }
  if (xml && xml->exists(EXPAND_BOTTOM)) b.height += 16 * attrFloat(xml, EXPAND_BOTTOM);
  b.width -= 8;
  b.x -= 16 * dir * 0.75 - 4;

  const int32_t build = attrInt(xml, BUILD);
  const rt::String customName = use ? use->getNameStr() : rt::String();
  const rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(customName);
  const int32_t attack = def->attack + attrInt(mod, ATTACK);
  const int32_t cut = def->cut + attrInt(mod, CUT);
  const int32_t spirit = def->spirit + attrInt(mod, SPIRIT);
  rt::Ref<world::Element> element = use && use->info ? use->info->_getElement(customName) : nullptr;

  int32_t flags = 0;
  std::vector<rt::Ref<world::Object>> hit;
  std::vector<rt::Ref<world::Object>> built;
  area->objects->getObjects(
      b,
      [&](const rt::Ref<orvex::pack::Boundable>& candidate, const rt::Ref<platform::geom::Rectangle>& pass) {
        rt::Ref<world::Object> o = rt::as<world::Object>(candidate);
        if (!o || o.get() == source.get()) return false;
        rt::Ref<platform::geom::Rectangle> box = o->getHitbox(true);
        if (!box || !box->intersects(pass ? *pass : b)) return false;
        if (o->attackPower(rt::Dynamic(attack), rt::Dynamic(cut), rt::Dynamic(spirit), rt::Dynamic(element),
                           rt::Dynamic(true)) > 0) {
          flags |= isClass(o, "com.tamsinvoll.mining.enemy.Enemy") ? 1 : 2;
          hit.push_back(o);
        }
        if (build > 0 && o->health > 0 && isClass(o, "com.tamsinvoll.mining.item.BlueprintObject"))
          built.push_back(o);
        return false;
      },
      nullptr, 0.5);

  if (hit.empty() && built.empty()) {
    if (rt::Ref<world::Object> so = rt::as<world::Object>(source))
      so->showPopup(true, orvex::common::Lang::getText(COMMON, MISS), 0, -16);
    return;
  }
  static const rt::Atom GET_OWNER("getOwner");
  const rt::Dynamic owner = holder.isNull() ? rt::Dynamic() : rt::Reflect::callField(holder, GET_OWNER, {});
  rt::Ref<world::Object> attacker = rt::as<world::Object>(source);
  for (const auto& o : hit) Player::attackObject(attacker, owner.as<Player>(), use, o);
  for (const auto& o : built) o->heal(build);
  Player::_increaseValue(holder, use, 1);

  if (!xml) return;
  eachElement(xml->elementsNamed(ON_HIT), [&](const auto& e) {
    auto get = [&](const rt::String& n) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, rt::Xml>) {
        return e.get(n);
      } else {
        return e->get(n);
      }
    };
    const rt::String type = get(TYPE);
    if (!type.isNull()) {
      if (!((type == ENEMY && (flags & 1)) || (type == TREE && (flags & 2)))) return;
    }
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(get(TILE));
    auto anim = rt::make<tiles::render::PlayAnimation>(
        tile, get(ANIMATION), fps, false, tiles::render::PlayAnimation::removeOnCompleteFunction(), -0.5, -0.5);
    r->addChild(anim);
  });
}

void PlayerRenderer::runDoAttack(const rt::Ref<item::Equipment>& def, int32_t ct) {
  static const rt::String DO_ATTACK("doAttack");
  if (!def || !canFire(ct)) return;
  rt::Ref<Player> p = player.lock();
  ActionKeyScope raised;
  Main::runEvent(DO_ATTACK, p, def->xml, rt::Dynamic(def), nullptr, nullptr, nullptr);
}

void PlayerRenderer::endMeleeAttack(bool) {
  static const rt::String IDLE("idle");
  endToolAction();
  setAnimation(IDLE);
}

void PlayerRenderer::endRangedAttack(bool) {
  static const rt::String IDLE("idle");
  endToolAction();
  setAnimation(IDLE);
}

void PlayerRenderer::endAttackRepeat() {
  rt::Ref<Player> p = player.lock();
  if (p && p->equipment && !attackRepeatSlot.isNull()) {
    if (rt::Ref<item::Item> it = p->equipment->getItemUsed(attackRepeatSlot); it && it->info) {
      if (rt::Ref<item::ItemInfo> src = projectileSourceOf(it, rt::as<item::Equipment>(it->info)))
        src->projectiles = rt::Dynamic();
      it->info->projectiles = rt::Dynamic();
    }
  }
  attackRepeat = 0;
  if (p) {
    if (rt::Ref<platform::geom::Rectangle> bounds = p->getBounds()) {
      set_x(bounds->x + bounds->width * 0.5);
      set_y(bounds->y + bounds->height * 0.5 + p->_offsetY);
    }
  }
}
// ==== end melee ====

// ==== use ====
rt::Ref<item::ItemInfo> PlayerRenderer::projectileSourceOf(const rt::Ref<item::Item>& use,
                                                           const rt::Ref<item::Equipment>& useDef) {
  static const rt::String P("p"), PROJECTILE("projectile");
  rt::Ref<item::ItemInfo> chosen;
  const rt::String p = use ? item::ItemInfo::getParameter(use->getNameStr(), P) : rt::String();
  if (!p.isNull() && !p.empty() && item::ItemInfo::exists(p)) {
    chosen = item::ItemInfo::get(p);
  } else if (useDef && useDef->xml) {
    const rt::String id = useDef->xml->get(PROJECTILE);
    if (!id.isNull() && !id.empty()) chosen = item::ItemInfo::get(id);
  }
  if (chosen && chosen->xml && !firstNamed(chosen->xml, PROJECTILE).isNull()) return chosen;
  if (useDef && useDef->xml && !firstNamed(useDef->xml, PROJECTILE).isNull()) return useDef;
  return nullptr;
}

void PlayerRenderer::hideWornLayers(const rt::Ref<item::ItemInfo>& info) {
  rt::Ref<Player> p = player.lock();
  if (!p || !info || !info->slots || !sprite) return;
  for (int32_t i = 0, n = info->slots->length(); i < n; ++i) {
    const rt::String slot = info->slots->get(i);
    if (p->vanity && p->vanity->getItemUsed(slot)) continue;
    if (auto layer = itemLayer(slot)) layer->set_alpha(0);
  }
}

void PlayerRenderer::useEquipment(const rt::Ref<item::Item>& item, const rt::Ref<item::ItemInfo>& projectile) {
  rt::Ref<Player> p = player.lock();
  if (!p || tracks || onComplete || equipComplete || attacking) return;
  if (p->shield && !p->shield->get().isNull()) return;
  _useEquipment(p->getUseItem(item, true), item, projectile);
}

bool PlayerRenderer::_useEquipment(const rt::Ref<item::Item>& use, const rt::Ref<item::Item>& item,
                                   const rt::Ref<item::ItemInfo>& projectile, bool repeated) {
  static const rt::String DO_ATTACK("doAttack"), FISHING("fishing"), ALWAYS_FIRE("alwaysFire"), LOOP("loop"),
      DELAY("delay"), WEAPON("weapon");
  rt::Ref<Player> p = player.lock();
  if (!use || !p) return false;
  rt::Ref<item::Equipment> weaponDef = item ? rt::as<item::Equipment>(item->info) : nullptr;
  rt::Ref<item::Equipment> useDef = rt::as<item::Equipment>(use->info);
  if (!p->useEquipment(use, projectile, item)) return false;
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return false;
  if (p->hidden) p->hidden->set(rt::Dynamic());

  rt::Ref<item::ItemInfo> source = projectile ? projectile : projectileSourceOf(use, useDef);
  const rt::Ref<orvexfl::IXml> xml = useDef ? useDef->xml : (use->info ? use->info->xml : nullptr);
  const rt::Ref<item::ItemMutable> itemName = item ? item->name : nullptr;
  const double fps = spriteFps();

  if (xml && !firstNamed(xml, DO_ATTACK).isNull()) {
    useTool(weaponDef, nullptr, itemName, WEAPON);
    next_loop = xml->get(LOOP);
    onComplete = nullptr;
    equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
    Player::_increaseValue(rt::Dynamic(p), use, 1);
    const int32_t d = attrInt(xml, DELAY);
    const int32_t ct = attack_ct;
    if (d > 0) {
      rt::WeakRef<PlayerRenderer> self(this);
      lerp(rt::make<lerps::AlphaKeyframe>(1.0), scaledFrames(d, fps), rt::nativeFunction([self, useDef, ct](rt::Args) {
             if (rt::Ref<PlayerRenderer> r = self.lock()) r->runDoAttack(useDef, ct);
             return rt::Dynamic();
           }));
    } else {
      runDoAttack(useDef, ct);
    }
  } else if (source) {
    rt::Ref<rt::Function> fire;
    if (attrTrue(xml, ALWAYS_FIRE)) {
      fire = rt::self(this, &PlayerRenderer::alwaysFire);
    } else {
      rt::WeakRef<PlayerRenderer> self(this);
      const int32_t ct = attack_ct;
      fire = rt::nativeFunction([self, ct](rt::Args) {
        rt::Ref<PlayerRenderer> r = self.lock();
        return rt::Dynamic(r && r->canFire(ct));
      });
    }
    rt::Ref<world::Projectile> shot =
        fireProjectile(p, area, source, use, rt::Ref<rt::Object>(this), fps / 60.0, rt::Dynamic(fire));
    if (!repeated) {
      useTool(weaponDef, shot, itemName, WEAPON);
      next_loop = xml ? xml->get(LOOP) : rt::String();
    }
    onComplete = nullptr;
    equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
    Player::_increaseValue(rt::Dynamic(p), use, 1);
  } else if (xml && xml->exists(FISHING)) {
    if (!repeated) {
      useTool(weaponDef, nullptr, itemName, WEAPON);
      next_loop = xml->get(LOOP);
    }
    onComplete = nullptr;
    const int32_t x =
        static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5)) - signOf(get_scaleX());
    const int32_t y = static_cast<int32_t>(std::floor(p->yTile / 16.0 + 0.5));
    const int32_t k = area->isFishable(x, y);
    auto game = rt::make<effects::Fishing>(rt::Dynamic(use), rt::Dynamic(rt::Ref<PlayerRenderer>(this)),
                                           rt::Dynamic(area), k == 1);
    equipComplete = rt::fn([game, k](bool cancelled) { game->start(k, cancelled); });
    Player::_increaseValue(rt::Dynamic(p), use, 1);
  } else {
    swing(use, useDef, item, weaponDef);
  }
  if (weaponDef) hideWornLayers(weaponDef);
  return true;
}

bool PlayerRenderer::useOffhand(const rt::Ref<item::Item>& item, bool underwater) {
  static const rt::String USE("use"), ATTACK("attack"), BLOCK("block"), UNDERWATER("underwater"),
      WARNING("warning"), NO_USE("no_use_underwater");
  rt::Ref<Player> p = player.lock();
  if (!p || !item || !item->info) return false;
  const rt::Ref<orvexfl::IXml>& xml = item->info->xml;
  const rt::String kind = xml ? xml->get(USE) : rt::String();
  if (kind == ATTACK) {
    if (attacking || equipComplete) return false;
    ++attack_ct;
    if (!doAttack(item, underwater)) return false;
    // The frame loop tells a melee swing by its completion callback; an
    // off-hand attack must not count as one.
    if (equipComplete && equipComplete->equals(*rt::self(this, &PlayerRenderer::endMeleeAttack)))
      equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
    return true;
  }
  if (kind == BLOCK) {
    if (underwater && !attrTrue(xml, UNDERWATER)) {
      p->showWarning(rt::Dynamic(orvex::common::Lang::getText(WARNING, NO_USE)));
      return false;
    }
    if (p->shield) p->shield->set(rt::Dynamic(item));
    if (rt::Ref<rt::Function> done = equipComplete) {
      equipComplete = nullptr;
      done->call(rt::Args({rt::Dynamic(false)}));
    }
    return false;
  }
  return false;
}

void PlayerRenderer::useItem(const rt::Ref<item::ItemInfo>& info) {
  static const rt::String LOOP("loop");
  useTool(info, nullptr, nullptr, rt::String());
  hideWornLayers(info);
  next_loop = info && info->xml ? info->xml->get(LOOP) : rt::String();
  onComplete = nullptr;
  equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
}

rt::Ref<world::Projectile> PlayerRenderer::fireProjectile(const rt::Ref<Player>& player,
                                                          const rt::Ref<world::Area>& area,
                                                          const rt::Ref<item::ItemInfo>& source,
                                                          const rt::Ref<item::Item>& item,
                                                          const rt::Ref<rt::Object>& renderer, double fpsScale,
                                                          const rt::Dynamic& fireCallback, const rt::Dynamic& offsetX,
                                                          const rt::Dynamic& offsetY, const rt::Dynamic& delay) {
  static const rt::String FIRE_ALL("fireAll"), ATTACK("attack"), CUT("cut"), SPIRIT("spirit"), SPEED("speed"),
      AIM_X("aimX"), AIM_Y("aimY"), RANGE("range"), TINT("tintProjectile"), UNDERWATER("underwater"),
      DELAY("delay"), OFFSET_X("offsetX"), OFFSET_Y("offsetY"), SPEED_MUL("speedMul"), LEFT_RIGHT("leftRight"),
      FIRE_SFX("fire_sfx"), TRUE_("true");
  if (!source || !item || !area) return nullptr;
  rt::Ref<rt::Xml> e = source->getProjectile();
  if (!e) return nullptr;
  const bool fireAll = attrTrue(source->xml, FIRE_ALL);
  rt::Ref<item::Equipment> itemDef = rt::as<item::Equipment>(item->info);
  const rt::Ref<orvexfl::IXml> itemXml = item->info ? item->info->xml : nullptr;
  const rt::String customName = item->getNameStr();
  const rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(customName);
  rt::Ref<item::Equipment> sourceDef =
      source.get() != item->info.get() ? rt::as<item::Equipment>(source) : nullptr;
  const int32_t attack = (itemDef ? itemDef->attack : 0) + attrInt(mod, ATTACK) + (sourceDef ? sourceDef->attack : 0);
  const int32_t cut = (itemDef ? itemDef->cut : 0) + attrInt(mod, CUT) + (sourceDef ? sourceDef->cut : 0);
  const int32_t spirit = (itemDef ? itemDef->spirit : 0) + attrInt(mod, SPIRIT) + (sourceDef ? sourceDef->spirit : 0);
  int32_t dir = 0;
  if (auto sprite = rt::as<platform::display::DisplayObject>(renderer)) dir = signOf(sprite->get_scaleX());
  const int32_t speed = attrInt(itemXml, SPEED);
  const rt::Ref<world::Element> element = source->_getElement(customName);
  const double range = ((itemDef ? itemDef->range : 0) + (player ? player->statOrZero(RANGE) : 0)) * 16.0;
  const bool tintFromSource = attrTrue(source->xml, TINT) && source.get() != item->info.get();
  const bool tintFromItem = attrTrue(itemXml, TINT);
  const double ownDelay = itemXml && itemXml->exists(DELAY) ? attrFloat(itemXml, DELAY) : 0;
  const bool hasOwnDelay = itemXml && itemXml->exists(DELAY);
  const double scale = fpsScale > 0 ? fpsScale : 1.0;
  const int32_t addX = offsetX.isNumber() ? offsetX.toInt() : 0;
  const int32_t addY = offsetY.isNumber() ? offsetY.toInt() : 0;
  const double delayArg = delay.isNumber() ? delay.toFloat() : -1.0;
  static const rt::Atom addAttackExp("addAttackExp");
  const rt::Dynamic expCallback =
      player ? rt::Reflect::field(rt::Dynamic(player), addAttackExp) : rt::Dynamic();

  rt::Ref<world::Projectile> first;
  const rt::Ref<rt::Xml> start = e;
  while (true) {
    // An aim of length 0 (an "aimX" of 0 without "aimY") would give a NaN
    // velocity; it falls back to straight ahead.
    double ax = -dir;
    double ay = 0;
    if (e->exists(AIM_X)) {
      const double v = rt::parseFloat(e->get(AIM_X).view());
      ax *= std::isnan(v) ? 0 : v;
    }
    if (e->exists(AIM_Y)) {
      const double v = rt::parseFloat(e->get(AIM_Y).view());
      ay = std::isnan(v) ? 0 : v;
    }
    const double length = std::sqrt(ax * ax + ay * ay);
    if (length > 0 && std::isfinite(length)) {
      ax /= length;
      ay /= length;
    } else {
      ax = dir != 0 ? -dir : -1;
      ay = 0;
    }
    auto shot = rt::make<world::Projectile>(player, e, attack, cut, spirit, range, element, ax, ay, fpsScale, renderer,
                                            fireCallback, rt::Dynamic(), expCallback, rt::Dynamic(),
                                            rt::Dynamic(speed));
    if (tintFromSource) {
      shot->color = source->color;
      shot->colorScale = source->colorScale;
    }
    if (attrTrue(itemXml, UNDERWATER)) shot->flags |= 2;
    if (delayArg >= 0) {
      shot->delay += static_cast<int32_t>(std::floor(delayArg / scale + 0.5));
    } else if (hasOwnDelay) {
      shot->delay += static_cast<int32_t>(std::floor(ownDelay / scale + 0.5));
    }
    shot->offsetX += addX;
    shot->offsetY += addY;
    if (itemXml && itemXml->exists(OFFSET_X)) shot->offsetX += attrInt(itemXml, OFFSET_X) * dir;
    if (itemXml && itemXml->exists(OFFSET_Y)) shot->offsetY += attrInt(itemXml, OFFSET_Y);
    if (itemXml && itemXml->exists(SPEED_MUL)) {
      const double m = attrFloat(itemXml, SPEED_MUL);
      shot->vx *= m;
      shot->vy *= m;
    }
    if (first) shot->fire_sfx = rt::String();
    if (tintFromItem && item->info) item->info->tintProjectile(shot, customName);
    area->addProjectile(shot);

    if (!first) {
      first = shot;
      if (e->get(LEFT_RIGHT) == TRUE_) {
        dir = -dir;
        continue;
      }
    }
    if (!fireAll) break;
    e = source->getProjectile();
    if (!e || e.get() == start.get()) break;
  }
  if (first && (first->fire_sfx.isNull() || first->fire_sfx.empty()) && itemXml)
    first->fire_sfx = itemXml->get(FIRE_SFX);
  return first;
}

void PlayerRenderer::fireEquipComplete(double x, double y) {
  if (rt::Ref<rt::Function> deferred = nextLoop) {
    nextLoop = nullptr;
    deferred->call(rt::Args());
  }
  PlayerObjectRenderer::fireEquipComplete(x, y);
}

void PlayerRenderer::clearEquipment() {
  static const rt::String WEAPON("weapon"), PICKAXE("pickaxe");
  PlayerObjectRenderer::clearEquipment();
  clearNextLoop();
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const bool emptyHand = (!p->equipment || (!p->equipment->getItemUsed(WEAPON) &&
                                            !p->equipment->getItemUsed(PICKAXE))) &&
                         (!p->shield || p->shield->get().isNull());
  const bool deferredClear = nextLoop && nextLoop->equals(*rt::self(this, &PlayerRenderer::clearEquipment));
  if (emptyHand && !deferredClear) {
    setActive(nullptr, nullptr, rt::String());
  } else {
    updateEquipment();
  }
}

void PlayerRenderer::change_equipment(const rt::Ref<rt::Event>& event) {
  PlayerObjectRenderer::change_equipment(event);
  setLoopSfx(rt::String());
}

bool PlayerRenderer::canFire(int32_t ct) {
  static const rt::String ACTION("action");
  return attack_ct == ct && anim_id == ACTION;
}

bool PlayerRenderer::alwaysFire() { return true; }
// ==== end use ====

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerRenderer, "com.tamsinvoll.mining.renderer.PlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::PlayerRenderer::__reflect(rt::ClassBuilder<PlayerRenderer>& b) {
  using C = PlayerRenderer;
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
