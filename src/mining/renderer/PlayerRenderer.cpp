#include "mining/renderer/PlayerRenderer.hpp"

#include <cmath>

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

void PlayerRenderer::doPump() { ++pumps; }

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
