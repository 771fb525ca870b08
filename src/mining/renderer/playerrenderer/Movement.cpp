/*
 * Moves the player by one step and decides what happens at an obstacle. _move finds the cell ahead
 * and how much of delta passes before something stops the player, and lets doMove spend that part.
 * What is left goes into lining up with a gap, digging through doMine, or idling. doMove turns
 * time into whole pixels, charges health or stamina and keeps the sliding state. partial, moveCost
 * and fallCost carry fractions from call to call, so small steps still add up.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "lerp/PositionKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/playerrenderer/Internal.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Mutex.hpp"
#include "tiles/Tile.hpp"

#include <cmath>

namespace mining::renderer {

using namespace playerrenderer_detail;

namespace {

// A cell packs its layers into one int: the low byte is the front tile, the top byte the back
// tile, and 0 means none. The mask after a shift removes the sign bits of a negative value.
bool hasFront(const world::Area& a, int32_t x, int32_t y) { return (a.cellAt(x, y) & 0xFF) != 0; }
bool hasBack(const world::Area& a, int32_t x, int32_t y) { return ((a.cellAt(x, y) >> 24) & 0xFF) != 0; }
bool openCell(const world::Area& a, int32_t x, int32_t y) { return !hasFront(a, x, y) && !hasBack(a, x, y); }

// The palette's tile of a layer of a cell, or null.
rt::Ref<tiles::Tile> cellTile(const world::Area& a, int32_t x, int32_t y, bool back) {
  const int32_t c = a.cellAt(x, y);
  // Stored values are one above the palette entry, so 1 is entry 0 and an empty layer becomes -1.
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
  // The first tile found decides: a back tile in the player's own cell hides the ground below,
  // even if only the ground would slide.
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
  // Bit 0 of mode skips the permission and weight tests, bit 1 marks a fall. doMove takes bit 0
  // without bit 1 as sliding.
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

  // speed is the time needed per tile, so larger is slower. A raised shield doubles it and halves
  // the pace, while a fall uses 2 whatever came before.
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
    // The next cell the player doesn't touch yet. At xPos 33 going right it is ceil(3.06) = 4, as
    // cells 2 and 3 are already overlapped.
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
    // Lets the player walk out over water even if the cell was refused, provided the target cell
    // and the one above it are empty in both layers.
    if (!full && area && area->isWater(tx, ty + 1) && openCell(*area, tx, ty) && openCell(*area, tx, ty - 1) &&
        p->canJumpIntoWater())
      full = true;
    if (!full) {
      // Time until the edge before the target cell. From xPos 33 to 48 at speed 4 it is 4 * 15 /
      // 16 = 3.75; with a smaller delta the step isn't cut short.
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
    // allowFlight is a pass for one attempt. The first push up stops at the edge and sets it
    // below; the next one spends it here and isn't stopped by jump.
    if (jump && allowFlight) {
      allowFlight = false;
      jump = false;
    }
    bool boundary = false;
    // A step down that isn't normal flight skips _canEnterTile for the target cell, but blocking
    // tiles and the neighbour column still stop it.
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
  // Read again, because doMove may have taken the player out of the area or into another.
  area = p->getArea();
  if (!area) return true;
  if (blocked) {
    const double ox = get_x(), oy = get_y();
    // The target is free but the player also overlaps a blocked neighbour, so the step lines up
    // with the target: moving sideways snaps y to 16 * ty, moving vertically snaps x to 16 * tx.
    p->setPosition(dx != 0 ? p->xPos : 16 * tx, dy != 0 ? p->yTile : 16 * ty);
    const double nx = world::Object::fixOldX(area, ox, get_x());
    // The position changes at once and the drawing catches up. Being 8 pixels off at speed 4 gives
    // 8 * 4 / 16 = 2 frames; below 1 frame there is no lerp.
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
      // The pick is refused once value reaches durability: at 50 it still digs with value 49 but
      // not with 50. A durability of 0 sets no limit.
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
  // Positions are whole pixels, so the fraction waits in partial. At speed 4 and time 0.625, px is
  // 2.5: the first call moves 2 pixels and the second 3.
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
    // Health is charged in whole points: a time of 0.75 adds 1.5, takes 1 and keeps 0.5 for later.
    fallCost += time * 2;
    if (fallCost >= 1) {
      const double k = std::floor(fallCost);
      p->loseHealth(static_cast<int32_t>(k));
      fallCost -= k;
    }
  } else if (slide) {
    // Off sliding ground the stored direction is cleared, but this step is still carried out.
    if (!standsOnSlide(*p)) {
      p->slideX = 0;
      p->slideY = 0;
    }
  } else {
    // Charged by distance, so a slower pace doesn't make the same path cost more.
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
  // When the step takes the player from standing to flying, the drawing offset moves out of the
  // sprite's y and into the real position.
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
  // A slide keeps the direction it has; a walk or fall that ends on sliding ground stores its own.
  if (!slide && standsOnSlide(*p)) {
    p->slideX = dx;
    p->slideY = dy;
  }
}

// Answers for the second row covered by a player who isn't aligned. With yTile 38 and y 2, 38 is
// more than 32, so row 3 is tested. An aligned player covers one row and gets false.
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

// The counterpart for vertical steps: xPos 38 and x 2 test column 3.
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
    // The lock covers the whole read and write of __flags, so a change to another bit made under
    // the same mutex isn't lost.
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
  // During mining or pending equipment, clearing moves to nextLoop, which fireEquipComplete runs,
  // so the tool isn't taken away in mid-action. isMining covers one animation change and is then
  // used up.
  if (isMining || equipPending()) {
    nextLoop = clearEquipmentFunction();
    isMining = false;
  } else {
    clearEquipment();
  }
}

}  // namespace mining::renderer
