/*
 * Builds an NPC from its definition and connects it to the area it stands in. The constructor sets
 * speed, appearance seed, job, picture, light and talk state, and a definition that is no NPCInfo
 * simply leaves out job, picture and light. Joining an area subscribes `handleTick` to its tick,
 * and leaving ends that. Each tick runs down the talk cool-down and, while the area is unwatched,
 * passes the frame delta to the job through the pointer that `job` finds. A job that throws, while
 * being built or at work, is traced and dropped, so the NPC lives on without one. The binding
 * table at the end exposes the class by name.
 */
#include "mining/npc/NPC.hpp"

#include <cmath>
#include <cstddef>
#include <exception>
#include <typeinfo>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/npc/Internal.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/LocationSound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

namespace mining::npc {

bool NPC::NOTIFY_AWAY = true;

namespace {

// `handleTick` compares with kCollectAway and kFalse on ticks of an undisplayed area, so these
// strings are built once and not per call.
const rt::String kSpeed("speed"), kCollectAway("collectAway"), kLayer("layer"), kFalse("false"), kThis("this"),
    kAddedToArea("addedToArea");

// The cell size of a registered tile's base sheet, or false.
bool cellSize(const rt::Ref<tiles::Tile>& t, int32_t& w, int32_t& h) {
  // On false, w and h are left untouched, which is why callers set them to 0 first.
  if (!t || !t->base || !t->base->sheet) return false;
  w = t->base->sheet->tileWidth;
  h = t->base->sheet->tileHeight;
  return true;
}

}  // namespace

// The job is created before `tile`, `light`, `vars` and `talking` are set, so a job's constructor
// finds them still null. It can already read speed, inventory and health.
NPC::NPC(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::TooltipObject(i, rt::floatToInt(px), rt::floatToInt(py)) {
  overObjects = rt::make<rt::Array<rt::Ref<world::Object>>>();
  moveTalkFrames = 0;
  // Without the attribute the speed stays at DEFAULT_SPEED, 4. The text "2.5" gives 2.5, while
  // "abc" or an infinite value gives 0.
  const rt::String speedText = attr("speed");
  if (!speedText.isNull()) {
    // A text that is no number leaves the NPC stationary rather than
    // walking at a speed of not-a-number.
    const double v = rt::parseFloat(speedText.view());
    speed = std::isfinite(v) ? v : 0;
  }
  inventory = rt::make<item::Inventory>();
  // The + 1 makes the maximum itself reachable: the product lies in [0, 65536), so the floor gives
  // 0 to 65535, and a draw of 0.5 gives 32768. Inside a constructor the virtual call resolves to
  // NPC's own `getMaxHealth`, even for a subclass that overrides it.
  health = rt::floatToInt(std::floor(rt::Math::random() * (getMaxHealth() + 1)));
  rt::Ref<NPCInfo> def = npcInfo();
  if (def && def->idle && def->idle->info()) {
    const rt::ClassInfo* kind = def->idle->info();
    try {
      // Thrown inside the try on purpose: a class that cannot be created, a failing constructor
      // and a class that is no job all end in the one handler below.
      if (!kind->canCreate()) rt::throwString("the class cannot be created");
      const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<rt::Object>(this)), rt::Dynamic(def->idle_xml)};
      // Stored in `idle` before the check because `job` looks at that field; the handler clears it
      // again if the check fails.
      idle = kind->create(args);
      // A class that is no job would never be asked to act: say so rather
      // than keep an NPC that silently does nothing.
      if (!job()) rt::throwString("the class is no job");
    } catch (...) {
      // A job that cannot be built leaves the NPC standing idle.
      idle = nullptr;
      RT_TRACE(rt::Dynamic(rt::String("Bad NPC job " + std::string(kind->name().std()) + " of " + info->id.std() +
                                      ": " + rt::currentExceptionValue().toString().std())));
    }
  }
  tile = def ? def->tile : rt::String();
  if (def && def->light) {
    // The light goes to the centre of the bounds, rounded to the nearest pixel: x 10 and width 25
    // give 22.5, plus 0.5 and floored 23. The bounds are read before the tile's cell size is
    // stored below, so the order of the two blocks matters.
    rt::Ref<platform::geom::Rectangle> b = getBounds();
    light = rt::make<world::Light>(def->light, rt::floatToInt(std::floor(b->x + b->width * 0.5 + 0.5)),
                                   rt::floatToInt(std::floor(b->y + b->height * 0.5 + 0.5)));
  }
  if (!tile.isNull()) {
    int32_t w = 0, h = 0;
    // An unregistered tile, one without a base sheet or one with zero width keeps the size set by
    // the base class.
    if (cellSize(tiles::Tile::get(tile), w, h) && w != 0) {
      _width = w;
      _height = h;
    }
  }
  vars = orvexfl::events::EventHandler::createVariables();
  vars->set(kThis, rt::Dynamic(rt::Ref<rt::Object>(this)));
  talking = rt::make<Talking>(rt::Ref<NPC>(this));
  // A null talk partner means free: `busy` is true only when the value held here is a Player.
  talking->set(rt::Dynamic());
}

NPCIdle* NPC::job() const {
  // Asked by every NPC on every area tick: the cast from the object to the
  // job interface moves the pointer by the same amount for every object of
  // one class, so that amount is remembered for the last few classes seen.
  rt::Object* o = idle.get();
  if (!o) return nullptr;
  struct Kind {
    const std::type_info* type = nullptr;
    bool isJob = false;
    std::ptrdiff_t offset = 0;
  };
  // One table per thread, so no locking is needed. Unused slots hold a null type, which never
  // equals the address of a real type_info.
  thread_local Kind kinds[4];
  thread_local unsigned next = 0;
  const std::type_info* type = &typeid(*o);
  for (const Kind& k : kinds)
    if (k.type == type)
      return k.isJob ? reinterpret_cast<NPCIdle*>(reinterpret_cast<char*>(o) + k.offset) : nullptr;
  NPCIdle* j = dynamic_cast<NPCIdle*>(o);
  // Classes that are no job are remembered too, so they also skip the cast next time. Slots are
  // refilled in turn: a fifth class replaces the first. Wrap-around of the counter is harmless
  // because 4 divides its range.
  kinds[next++ % 4] =
      Kind{type, j != nullptr, j ? reinterpret_cast<char*>(j) - reinterpret_cast<char*>(o) : std::ptrdiff_t{0}};
  return j;
}

rt::Ref<NPCInfo> NPC::npcInfo() const { return rt::as<NPCInfo>(info); }

rt::Ref<NPCInfo> NPC::getInfo() { return npcInfo(); }

rt::String NPC::attr(const char* name) const {
  return info && info->xml ? info->xml->get(rt::String(name)) : rt::String();
}

rt::Ref<structure::Structure> NPC::get_room() const { return room.lock(); }

void NPC::set_room(const rt::Ref<structure::Structure>& s) { room = s; }

bool NPC::busy() const { return talking && talking->get().as<mining::Player>() != nullptr; }

// ---- area membership and the tick ----

void NPC::addedToArea() {
  world::Object::addedToArea();
  rt::Ref<world::Area> a = getArea();
  if (a) tick_ = rt::Subscription(a, rt::Atom(world::Area::TICK), rt::self(this, &NPC::handleTick));
  runEvent(kAddedToArea);
  // Read again because the scripts just run may have changed the area; the light then follows the
  // NPC to where it is now, or is not added at all.
  a = getArea();
  if (light && a && light->get_area().get() != a.get()) light->addToArea(a);
}

void NPC::removedFromArea(const rt::Ref<rt::Object>& area) {
  world::TooltipObject::removedFromArea(area);
  if (area) tick_.clear();
  rt::Ref<world::Area> a = rt::as<world::Area>(area);
  // The light is taken out only of the area being left; if it already belongs to another one it
  // stays there.
  if (light && a && light->get_area().get() == a.get()) light->removeFromArea(a);
}


void NPC::handleTick(const rt::Ref<rt::Event>& e) {
  // An event of another kind, or null, counts as a delta of 0; the job is still asked, but no time
  // passes for it.
  const auto* fe = dynamic_cast<const orvexfl::events::FloatEvent*>(e.get());
  const double delta = fe ? fe->value : 0;
  // The last step may overshoot, for example from 0.5 to -0.5 with a delta of 1, so the cool-down
  // is over at any value of 0 or less.
  if (moveTalkFrames > 0) moveTalkFrames -= delta;
  // Cheapest tests first: this runs for every NPC on every area tick, and
  // the player test looks at every object of the area.
  NPCIdle* j = job();
  if (!j) return;
  rt::Ref<world::Area> a = getArea();
  // A displayed area is skipped because there the sprite drives the job, which would otherwise act
  // twice.
  if (!a || a->renderer || (info && info->xml && info->xml->get(kCollectAway) == kFalse) ||
      a->activePlayerForTick())
    return;
  // Away work may remove this NPC or replace its job. These two references keep both alive until
  // the call and the handler below are done.
  rt::Ref<NPC> hold(this);
  rt::Ref<rt::Object> keepJob = idle;
  try {
    j->handleAway(hold, delta);
  } catch (const rt::LimitExceeded&) {
    // Must stay ahead of the catch-all: an exhausted run budget has to reach the caller and must
    // not cost the NPC its job.
    throw;
  } catch (...) {
    // A job that fails at its away work is dropped and the NPC stands idle,
    // rather than failing its area's tick (and every listener after it)
    // each frame.
    RT_TRACE(rt::Dynamic(rt::String("Bad NPC job " + std::string(keepJob->__class()->name().std()) + " of " +
                                    (info ? info->id.std() : std::string("null")) + ": " +
                                    rt::currentExceptionValue().toString().std())));
    // If the call put another job in place before it failed, that new job is kept.
    if (idle.get() == keepJob.get()) idle = nullptr;
  }
}

// ---- shape, layer and the object answers ----

int32_t NPC::getLayer() { return world::BasicObjectInfo::parseLayer(attr("layer")); }

bool NPC::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

// Also the upper bound of the seed drawn in the constructor, and the largest value that fits the
// 16 bits it is saved in.
int32_t NPC::getMaxHealth() { return 0xFFFF; }

rt::Dynamic NPC::getWatchInventory() { return rt::Dynamic(inventory); }

// The base class decides the shape when there is no tile id or the id is not registered; otherwise
// the tile's cell size does.
void NPC::resetShape() {
  if (tile.isNull()) {
    world::Object::resetShape();
    return;
  }
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);
  if (!t) {
    world::Object::resetShape();
    return;
  }
  int32_t w = 0, h = 0;
  cellSize(t, w, h);
  reshape(w, h);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPC, "com.tamsinvoll.mining.npc.NPC", mining::world::TooltipObject)
void mining::npc::NPC::__reflect(rt::ClassBuilder<NPC>& b) {
  using C = mining::npc::NPC;
  // Only the definition is required when creating by reflection; x and y default to 0.
  b.ctor<rt::Ref<world::ObjectInfo>, double, double>(rt::opt(0.0), rt::opt(0.0))
      .field("tile", &C::tile)
      .field("vars", &C::vars)
      .field("speed", &C::speed)
      .field("idle", &C::idle)
      .field("inventory", &C::inventory)
      .field("light", &C::light)
      .property("room", &C::get_room, &C::set_room)
      .field("sound", &C::sound)
      .field("moveTalkFrames", &C::moveTalkFrames)
      .field("talking", &C::talking)
      .field("overObjects", &C::overObjects)
      .staticField("NOTIFY_AWAY", &C::NOTIFY_AWAY)
      .staticValue("IDLE_CANCEL", rt::Dynamic(rt::String("idle_cancel")))
      .staticValue("MOVE_TO", rt::Dynamic(rt::String("move_to")))
      .staticValue("BEGIN_PATH", rt::Dynamic(rt::String("begin_path")))
      .staticValue("FORCE_MOVE_TO", rt::Dynamic(rt::String("force_move_to")))
      .staticValue("SHOW", rt::Dynamic(rt::String("show")))
      .staticValue("RUN_FROM", rt::Dynamic(rt::String("run_from")))
      .method("read", &C::read)
      .method("onOut", &C::onOut)
      .method("write", &C::write)
      .method("onFlip", &C::onFlip)
      .method("onOver", &C::onOver)
      .method("onExit", &C::onExit)
      .method("getInfo", &C::getInfo)
      .method("getAnim", &C::getAnim)
      .method("onEnter", &C::onEnter)
      .method("endTalk", &C::endTalk)
      .method("playSFX", &C::playSFX)
      .method("stopSFX", &C::stopSFX)
      .method("getLayer", &C::getLayer)
      .method("playLoop", &C::playLoop)
      .method("onCancel", &C::onCancel, rt::opt(true))
      .method("canEnter", &C::canEnter)
      .method("runEvent", &C::runEvent, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
              rt::opt(rt::Dynamic()))
      .method("setTileId", &C::setTileId)
      .method("getAction", &C::getAction)
      .method("beginPath", &C::beginPath)
      .method("onOperate", &C::onOperate)
      .method("resetShape", &C::resetShape)
      .method("getDisplay", &C::getDisplay, rt::opt(false), rt::opt(rt::Dynamic()))
      .method("handleTick", &C::handleTick)
      .method("isBlocking", &C::isBlocking)
      .method("onMoveTalk", &C::onMoveTalk, rt::opt(rt::Dynamic()))
      .method("getTileIcon", &C::getTileIcon)
      .method("addedToArea", &C::addedToArea)
      .method("hasPriority", &C::hasPriority, rt::opt(false))
      .method("getMaxHealth", &C::getMaxHealth)
      .method("moveRenderer", &C::moveRenderer, rt::opt(false))
      .method("getIconFrame", &C::getIconFrame)
      .method("runAnimation", &C::runAnimation, rt::opt(rt::Dynamic()))
      .method("getTileBlock", &C::getTileBlock)
      .method("canEnterTile", &C::canEnterTile)
      .method("stopForPlayer", &C::stopForPlayer)
      .method("playAnimation", &C::playAnimation, rt::opt(rt::Dynamic()), rt::opt(false))
      .method("createRenderer", &C::createRenderer)
      .method("removedFromArea", &C::removedFromArea)
      .method("updateIndicator", &C::updateIndicator)
      .method("getWatchInventory", &C::getWatchInventory)
      .method("projectileCanHurt", &C::projectileCanHurt)
      .method("onPositionChanged", &C::onPositionChanged);
  // The registration names TooltipObject as the only base, so the Speakable side adds its bindings
  // separately.
  Speakable::reflectOn(b);
}
