// The NPC sprite's idle steps (asking the job, else the idle animation once),
// whether the job may act now, and walking.

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCIdle.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/npcrenderer/Internal.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/WindowCount.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

using namespace renderer_detail;

namespace {
const rt::String IDLE("idle");
const rt::String WALK("walk");
const rt::String ON_IDLE("onIdle");
const rt::String PAUSE_IDLE("pauseIdle");
const rt::String NIGHT("night");
const rt::String TRUE_("true");
}  // namespace

void NPCRenderer::playIdle(const rt::Dynamic&) { idleStep(false); }

void NPCRenderer::playIdlePaused() { idleStep(true); }

void NPCRenderer::idleStep(bool ignoreWindows) {
  if (!npc || !npc->getArea()) return;
  rt::Ref<NPCRenderer> hold(this);
  if (npc->talking && npc->talking->player()) {
    _playIdle();
    return;
  }
  NPCIdle* job = npc->job();
  if (job && isIdle(true, ignoreWindows)) {
    if (job->handleIdle(hold)) _playIdle();
    return;
  }
  _playIdle();
}

void NPCRenderer::_playIdle() {
  if (!npc) return;
  // The definition's "onIdle" first; without one the idle animation at once.
  npc->runEvent(ON_IDLE, localPlayer(), doPlayIdleFn_);
}

void NPCRenderer::doPlayIdle() {
  setFrame(0);
  setAnimation(getAnim(IDLE), 0, 0);
  loop = false;
  onComplete = playIdleFn_;
}

bool NPCRenderer::isIdle(bool checkTiles, bool ignoreWindows) {
  const rt::String pause = attr(npc, PAUSE_IDLE);
  if (!pause.isNull()) {
    rt::Ref<Player> p = localPlayer();
    if (p && p->state && p->state->getFlag(pause)) return false;
  }
  if (!ignoreWindows && !multiplayer() && orvexfl::WindowCount::window_ct > 0) return false;
  const double hour = Main::_getGameTime();
  if ((hour < 5.0 || hour > 20.0) && attr(npc, NIGHT) != TRUE_) return true;
  if (get_alpha() == 0) return true;
  if (checkTiles && npc) {
    if (rt::Ref<world::Area> a = npc->getArea()) {
      const int32_t tx = static_cast<int32_t>(std::floor(npc->xPos / 16.0 + 0.5));
      const int32_t ty = static_cast<int32_t>(std::floor(npc->yTile / 16.0 + 0.5));
      // Read without making chunks: a cell of a missing chunk is empty.
      if (a->tileAt(tx, ty, 0) || a->tileAt(tx, ty, 3)) return true;
    }
  }
  // In the open an NPC that shows a quest waits for the player.
  return !quest_indicator || !quest_indicator->get_visible();
}

void NPCRenderer::moveTo(int32_t x, int32_t y, const rt::Ref<rt::Function>& done) {
  if (!npc) return;
  int32_t dx = x - npc->xPos;
  if (rt::Ref<world::Area> a = npc->getArea()) {
    const int32_t w = a->getLoop();
    if (w > 0) {
      const int32_t width = tiles::Tile::SIZE * w;
      if (dx > width / 2.0)
        dx -= width;
      else if (dx < -width / 2.0)
        dx += width;
    }
  }
  if (dx == 0 && y == npc->yTile) return;
  const rt::String walk = getAnim(WALK);
  if (animation != walk) {
    setFrame(0);
    setAnimation(walk, 0, 0);
    loop = true;
    onComplete = nullptr;
  }
  if (dx != 0) {
    // The pictures face left.
    set_scaleX(dx > 0 ? -get_scaleY() : get_scaleY());
    npc->onFlip();
  }
  npc->moveTo(x, y, npc->speed, done);
}

}  // namespace mining::npc
