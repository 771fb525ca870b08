// Where an NPC may go, cancelling and starting its steps, its room and light
// as its sprite moves, and the objects that react to NPCs standing on them.
#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/seam/Session.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/npc/Internal.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

namespace {

const rt::String kTrue("true");

// Rounds pixels to the nearest 16-pixel cell, with halves going up: 23 gives 1, 24 gives 2 and -8
// gives 0.
int32_t cellOf(double pixels) { return rt::floatToInt(std::floor(pixels / 16.0 + 0.5)); }

}  // namespace

// An NPC in a room is kept to cells whose top left corner lies within the room's inner bounds. One
// with speed 0 may then enter only the cell it already stands on; for the others the base class
// decides.
bool NPC::canEnter(int32_t tx, int32_t ty) {
  if (rt::Ref<structure::Structure> r = room.lock()) {
    rt::Ref<platform::geom::Rectangle> inner = r->getInnerBounds();
    if (inner && !inner->contains(tx * 16.0, ty * 16.0)) return false;
  }
  if (speed != 0) return world::Object::canEnter(tx, ty);
  return tx == cellOf(xPos) && ty == cellOf(yTile);
}

bool NPC::canEnterTile(int32_t tx, int32_t ty) {
  rt::Ref<world::Area> a = getArea();
  // For underwaterOnly the water test replaces both the base test and the NPC block test, and
  // without an area the answer is no.
  if (attr("underwaterOnly") == kTrue) return a && a->isWater(tx, ty);
  return world::Object::canEnterTile(tx, ty) && !(a && a->isBlockNPC(tx, ty));
}

void NPC::moveRenderer(int32_t oldX, int32_t oldY, bool created) {
  // The room is found anew on each move, from the cell the NPC is nearest to, and stays empty
  // unless the structure there is marked as a room. canEnter reads it to hold the NPC inside.
  room.reset();
  if (rt::Ref<world::Area> a = getArea()) {
    const int32_t tx = cellOf(xPos), ty = cellOf(yTile);
    auto cell = rt::make<platform::geom::Rectangle>(tx * 16.0, ty * 16.0, 16.0, 16.0);
    rt::Ref<structure::Structure> s = a->getStructure(cell);
    if (s && s->info && s->info->room) room = s;
  }
  world::TooltipObject::moveRenderer(oldX, oldY, created);
  // The light follows in whole pixels and is moved only when the rounded position differs, so
  // movement of a fraction of a pixel does not update it.
  if (light && renderer) {
    const int32_t lx = rt::floatToInt(std::floor(renderer->get_x() + 0.5));
    const int32_t ly = rt::floatToInt(std::floor(renderer->get_y() + 0.5));
    if (lx != light->x || ly != light->y) light->setPosition(lx, ly);
  }
  onFlip();
}

void NPC::onFlip() {
  if (renderer && light && light->renderer) light->renderer->set_scaleX(renderer->get_scaleX());
}

// Compares the objects overlapped now with those of the previous call. With A and B before and B
// and C now, C gets onOver, A gets onOut and B hears nothing. Only objects whose definition sets
// overlapNPC to "true" take part.
void NPC::onPositionChanged() {
  rt::Ref<world::Area> a = getArea();
  if (!a || !a->objects) return;
  // The scripts run by onOver and onOut may remove the NPC, so it is held until the end.
  rt::Ref<NPC> hold(this);
  // Before a local player exists (loading, generation) the overlaps are
  // tracked but no player script runs.
  rt::Ref<rt::Object> player = seam::Session::current().localPlayer().as<rt::Object>();
  auto now = rt::make<rt::Array<rt::Ref<world::Object>>>();
  // Keeps the previous list alive and unchanged for both comparisons; the field is replaced only
  // after the onOut calls.
  rt::Ref<rt::Array<rt::Ref<world::Object>>> before = overObjects;
  auto wasOver = [&](const world::Object* o) {
    for (const rt::Ref<world::Object>& b : before->items())
      if (b.get() == o) return true;
    return false;
  };
  auto query = rt::make<platform::geom::Rectangle>();
  query->copyFrom(*getBounds());
  a->objects->getObjects(*query, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    rt::Ref<world::Object> o = rt::as<world::Object>(b);
    if (!o || o.get() == this || !o->info || !o->info->xml) return false;
    if (o->info->xml->get(rt::String("overlapNPC")) != kTrue) return false;
    now->push(o);
    if (!wasOver(o.get()) && player) {
      o->onOver(player);
      // The script run by onOver may have moved the NPC to another area, in which case the objects
      // of the old one no longer matter.
      if (getArea().get() != a.get()) return true;
    }
    return false;
  });
  for (const rt::Ref<world::Object>& o : before->items()) {
    bool still = false;
    for (const rt::Ref<world::Object>& n : now->items())
      if (n.get() == o.get()) still = true;
    if (!still && o && player) o->onOut(player);
  }
  overObjects = now;
}

// The base class must agree in every case. Beyond that, structurePriority="true" needs nothing
// more, nor does an overlap while TALK_QUEST is set; otherwise the NPC has priority only while its
// quest indicator is visible.
bool NPC::hasPriority(const rt::Ref<rt::Object>& player, bool overlap) {
  const bool base = world::Object::hasPriority(player, overlap);
  if (attr("structurePriority") == kTrue) return base;
  if (overlap && mining::Player::TALK_QUEST) return base;
  if (!base || !renderer) return false;
  rt::Ref<NPCRenderer> r = sprite(*this);
  return r && r->quest_indicator && r->quest_indicator->get_visible();
}

// Works in a fixed order: the job is told first, then the sprite goes idle if asked, then the
// step's tracks are ended, and IDLE_CANCEL is sent last, even when there is neither job nor
// sprite.
void NPC::onCancel(bool playIdle) {
  rt::Ref<NPC> hold(this);
  if (NPCIdle* j = job()) {
    // The job may replace itself in `idle` while it is being cancelled; this reference keeps it
    // alive until its call returns.
    rt::Ref<rt::Object> keepJob = idle;
    j->onCancel();
  }
  if (rt::Ref<lerps::LerpSpriteBase> r = renderer) {
    if (playIdle) playAnimation(rt::String("idle"), nullptr, true);
    if (rt::Ref<lerps::LerpTracks> tracks = r->tracks) {
      tracks->tracks->remove(lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass()));
      const rt::String& posKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
      if (rt::Ref<lerps::LerpTrack> t = tracks->tracks->get(posKey)) {
        // A step under way is finished, not left halfway: a slide from x 32 to x 48 cancelled at
        // 40 puts the sprite at 48. The end position is applied before the track is removed,
        // because the track holds it.
        if (t->to) {
          t->to->apply(r);
          tracks->tracks->remove(posKey);
        }
      }
    }
  }
  dispatchEvent(rt::make<rt::Event>(IDLE_CANCEL));
}

// When the area answers yes to isActivePlayer, the job takes its next idle step directly, and
// without a sprite or job nothing happens. Otherwise BEGIN_PATH is sent and the choice is left to
// its listeners.
void NPC::beginPath() {
  rt::Ref<world::Area> a = getArea();
  if (a && a->isActivePlayer()) {
    rt::Ref<NPCRenderer> r = sprite(*this);
    NPCIdle* j = job();
    if (r && j) {
      rt::Ref<NPC> hold(this);
      rt::Ref<rt::Object> keepJob = idle;
      j->handleIdle(r);
    }
    return;
  }
  dispatchEvent(rt::make<rt::Event>(BEGIN_PATH));
}

void NPC::onMoveTalk(const rt::Ref<rt::Object>&) { onCancel(true); }

rt::Ref<tiles::Tile> NPC::getTileBlock(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return nullptr;
  // A negative id means no tile in layer 0, so the tile itself is not asked for.
  if (a->getTileId(x, y, 0) < 0) return nullptr;
  return a->getTile(x, y, 0);
}

bool NPC::projectileCanHurt(const rt::Dynamic& projectile) {
  rt::Ref<NPCRenderer> r = sprite(*this);
  if (!r) return false;
  rt::Ref<world::Object> o = projectile.as<world::Object>();
  return o && r->canAttack(o);
}

}  // namespace mining::npc
