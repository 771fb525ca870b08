// The dig command and its transition of the game's event scripts.
#include "mining/npc/NPCEventHandlerDig.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/npceventhandler/CommandSupportA.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

namespace _NPCEventHandler {

// Mines one cell for a script, either at once or after a timed wait. _cmdDig picks the way: an
// empty cell is only lit, a cell of an area without a renderer goes straight to mineCell, and
// otherwise a Dig is started. Its advanceFrame moves the crack that the renderer keeps for the
// cell and calls onEmptySelect once it is complete, which ends the crack, mines and closes, with
// done_ barring a second run. The constructor calls add() last, when the fields and onClose are
// already set.
Dig::Dig(const rt::Ref<world::Area>& area, int32_t dig_x, int32_t dig_y, double speed, int32_t light,
         const rt::Ref<rt::Function>& onClose)
    : area(area), dig_x(dig_x), dig_y(dig_y), speed(speed), light(light) {
  this->onClose = onClose;
  set_visible(false);
  add();
}

Dig::Dig(rt::EmptyTag) {}
Dig::~Dig() = default;

void Dig::advanceFrame(double elapsed) {
  Transition::advanceFrame(elapsed);
  // done_ keeps a frame that arrives after completion from asking the renderer for the crack
  // again.
  if (done_ || !area || !area->renderer) return;
  rt::Ref<renderer::BreakBrick> crack = area->renderer->getBrickBreak(dig_x, dig_y);
  if (!crack) return;
  // Scaled by elapsed, so at speed 0.5 one step of 2 asks for the same 1 frame of progress as two
  // steps of 1. The slack of 0.001 in the test below absorbs the rounding of many added fractions.
  crack->setFrame(crack->frame + speed * elapsed, false);
  // Without an animation the crack's length is 1 (getMaxFrame's answer).
  if (crack->frame >= crack->getMaxFrame() - 0.001) {
    area->renderer->endBrickBreak(dig_x, dig_y, true);
    onEmptySelect();
  }
}

void Dig::onEmptySelect() {
  // Completes once: a confirm after the crack finished closes nothing twice.
  if (done_) return;
  // Set before mining and closing, so a call that comes back here during either of them returns at
  // once.
  done_ = true;
  if (area) {
    if (area->renderer) area->renderer->endBrickBreak(dig_x, dig_y, true);
    mineCell(area, dig_x, dig_y, light);
  }
  // Closing resumes the script, so it has to follow the mining; the next element then finds the
  // tile already taken.
  Transition::onEmptySelect();
}

int32_t Dig::frontIndex(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  if (!area || !area->floor) rt::throwNullReference();
  tiles::Floor& f = *area->floor;
  // A chunk is 16 cells wide and high. The shift rounds down, so x = 35 lies in chunk 2 and x = -1
  // in chunk -1, where a division by 16 would give 0.
  const int32_t k = tiles::Floor::key(x >> 4, y >> 4);
  const rt::Ref<tiles::Chunk>* slot = f.chunks->find(k);
  // Leaving here keeps a mere look at an unmapped cell from creating a chunk.
  if (!slot) return -1;
  if (!*slot) {
    // An entry that lost its chunk gets a fresh one (and the bounds grow).
    f.chunks->remove(k);
    // slot pointed into the map and must not be used after the removal; the cell is read afresh
    // through cellAt.
    f.getChunk(x >> 4, y >> 4);
  }
  return tiles::TileMap::layerValue(area->cellAt(x, y), 0);
}

void Dig::mineCell(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t light) {
  // Lives to the end of the function, so adding the object runs under the flag as well as the
  // mining.
  orvexfl::transition::ActionKeyScope acting(true);
  const rt::String id = area->mine(x, y, frontIndex(area, x, y), light, nullptr);
  // The tile is already mined at this point; returning only means that no object is placed.
  if (id.isNull() || !item::ItemInfo::items || !item::ItemInfo::items->exists(id)) return;
  rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(id);
  if (!info) return;
  // Cells become world units of 16, so cell 5 is placed at 80.
  rt::Ref<world::Object> object = info->create(rt::Dynamic(x * 16), rt::Dynamic(y * 16));
  if (object) area->addObject(object);
}

}  // namespace _NPCEventHandler

bool NPCEventHandler::_cmdDig(const rt::Xml& x) {
  using namespace support_a;
  if (!canAct()) return false;
  if (!area) rt::throwNullReference();
  const int32_t tx = evalAttr(x, "x", vars).toInt();
  const int32_t ty = evalAttr(x, "y", vars).toInt();
  const int32_t light = intAttr(x, "light", 2);
  // Index 0 is a tile too; only a negative index means there is nothing to mine.
  if (_NPCEventHandler::Dig::frontIndex(area, tx, ty) >= 0) {
    // An area that is not shown has no crack to grow: the tile is mined at once.
    if (!area->renderer) {
      _NPCEventHandler::Dig::mineCell(area, tx, ty, light);
      return false;
    }
    const double speed = floatAttr(x, "speed", 1);
    rt::make<_NPCEventHandler::Dig>(area, tx, ty, speed, light,
                                    rt::bind(static_cast<EventHandler*>(this), &EventHandler::handleNext));
    // True holds the script here until the transition closes and calls the bound handleNext.
    return true;
  }
  // Nothing to mine, but the cell is still lit; a "light" of 0 or less turns that off.
  if (light > 0) area->lightTiles(tx, ty, light);
  return false;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::_NPCEventHandler::Dig, "com.tamsinvoll.mining.npc._NPCEventHandler.Dig",
            orvexfl::transition::Transition)
void mining::npc::_NPCEventHandler::Dig::__reflect(rt::ClassBuilder<Dig>& b) {
  b.ctor<rt::Ref<world::Area>, int32_t, int32_t, double, int32_t, rt::Ref<rt::Function>>()
      .field("area", &Dig::area)
      .field("dig_x", &Dig::dig_x)
      .field("dig_y", &Dig::dig_y)
      .field("speed", &Dig::speed)
      .field("light", &Dig::light)
      .method("advanceFrame", &Dig::advanceFrame)
      .method("onEmptySelect", &Dig::onEmptySelect);
}
