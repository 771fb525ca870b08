/*
 * Places a building on an area's tile grid, wires its power handler to that area, answers
 * questions about its footprint, and reads and writes its record. A structure takes its size from
 * its definition and converts tiles to pixels whenever bounds are asked for. Joining an area
 * stores a weak reference to it and subscribes the power handler to the area's events, and leaving
 * undoes both. Loading mirrors the field order of saving, builds the structure through its
 * definition and hands it to a callback. The reflection table at the end exposes the members by
 * name, which is how scripts reach them.
 */
#include "mining/structure/Structure.hpp"

#include "mining/Main.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

// Filled by load, keyed by the number in the record, and only while world::Area::__WRITE_IDS is
// on.
rt::Ref<rt::IntMap<rt::Dynamic>> Structure::__structures = rt::make<rt::IntMap<rt::Dynamic>>();
int32_t Structure::__current_id = 0;
rt::Ref<rt::DynArray> Structure::__calls;

namespace {
// The largest value three bytes can hold (16777215), because save writes the number with
// writeUInt24.
constexpr int32_t kMaxNumber = 0xFFFFFF;
// Edge of a tile in pixels, so tile column 3 starts at pixel 48.
constexpr int32_t kTile = 16;
const rt::Atom kAddStructure("add_structure");
const rt::Atom kUpdateCables("update_cables");
}  // namespace

// The body tests the member `info`, since the parameter has already been moved from. Without a
// definition the size is not set here.
Structure::Structure(rt::Ref<StructureInfo> i, int32_t x, int32_t y) : info(std::move(i)), tx(x), ty(y) {
  if (info) {
    tw = info->width;
    th = info->height;
  }
}

// Without a definition the answer is a null string, so callers can compare it with "true" without
// testing `info` first.
rt::String Structure::attr(const char* n) const {
  return info ? info->attr(n) : rt::String();
}

// Gives the handler its area and rectangle, subscribes it to the area's two events and runs one
// update at once. Does nothing while either the handler or the area is null.
void Structure::hookPower(const rt::Ref<rt::Object>& a) {
  if (!powerHandler || !a) return;
  // powerUpdate_ remembers a single listener. Hooking the same area again without this would leave
  // the earlier one subscribed with nothing left to remove it by.
  unhookPower(a);
  rt::Ref<rt::EventDispatcher> d = rt::as<rt::EventDispatcher>(a);
  // The game's handler directly; another object given as the handler is
  // asked by name (`area`, `rect`, `update`).
  rt::Ref<PowerHandler> power = rt::as<PowerHandler>(powerHandler);
  const rt::Dynamic other = power ? rt::Dynamic() : rt::Dynamic(powerHandler);
  auto rect = rt::make<platform::geom::Rectangle>();
  // Copied because getInnerBounds hands out a shared scratch rectangle that the next call
  // overwrites, while the handler keeps this one.
  rect->copyFrom(*getInnerBounds(false));
  if (power) {
    power->set_area(rt::as<world::Area>(a));
    power->rect = rect;
  } else {
    rt::ByName::setScriptField(other, rt::Atom("area"), rt::Dynamic(a));
    rt::ByName::setScriptField(other, rt::Atom("rect"), rt::Dynamic(rect));
  }
  // The listener holds the handler weakly, so a subscription left on an area does not keep it
  // alive. Once the handler is gone, the call does nothing.
  rt::WeakRef<rt::Object> handler(powerHandler);
  powerUpdate_ = rt::nativeFunction([handler](rt::Args args) {
    if (rt::Ref<rt::Object> h = handler.lock()) {
      if (rt::Ref<PowerHandler> p = rt::as<PowerHandler>(h))
        p->update(args.empty() ? rt::Dynamic() : args[0]);
      else
        rt::ByName::callScript(rt::Dynamic(h), rt::Atom("update"), {args.empty() ? rt::Dynamic() : args[0]});
    }
    return rt::Dynamic();
  });
  if (d) {
    d->addEventListener(kAddStructure, powerUpdate_);
    d->addEventListener(kUpdateCables, powerUpdate_);
  }
  // This first update does not wait for an event, so the handler also takes in what the area
  // already contains when the structure arrives.
  if (power)
    power->update();
  else
    rt::ByName::callScript(other, rt::Atom("update"), {rt::Dynamic()});

}

// Removal needs the very function object that was registered, which is why hookPower stores it.
// Clearing it afterwards makes a second call a no-op.
void Structure::unhookPower(const rt::Ref<rt::Object>& a) {
  if (!powerUpdate_) return;
  if (rt::Ref<rt::EventDispatcher> d = rt::as<rt::EventDispatcher>(a)) {
    d->removeEventListener(kAddStructure, powerUpdate_);
    d->removeEventListener(kUpdateCables, powerUpdate_);
  }
  powerUpdate_ = nullptr;
}

void Structure::addedToArea(const rt::Ref<rt::Object>& a, bool) {
  // Stored before hooking, because hookPower runs an update immediately and whatever reads the
  // area during it must get the new one.
  area = a;
  hookPower(a);
}

void Structure::removedFromArea(const rt::Ref<rt::Object>& a) {
  unhookPower(a);
  // Cleared only if it still names the area being left; a reference that already points to another
  // area stays.
  if (area.unsafeGet() == a.get()) area = nullptr;
}

// Gives a definition with powerGen="true" a new handler. The old one is unhooked before it is
// replaced, and the new one is hooked here only if the structure already stands in an area;
// otherwise addedToArea does it later.
void Structure::_updateInfo() {
  if (attr("powerGen") != rt::String("true")) return;
  rt::Ref<rt::Object> a = area.lock();
  if (powerHandler) unhookPower(a);
  powerHandler = rt::make<PowerHandler>(rt::Ref<rt::Object>(this));
  if (a) hookPower(a);

}

// Links are kept only while usePower is set, never to the structure itself and each at most once.
// The list is made on the first accepted link, so `connected` can be null.
void Structure::addConnection(const rt::Dynamic& source) {
  if (!usePower || source.isNull() || source.as<rt::Object>().get() == this) return;
  if (!connected) connected = rt::make<rt::DynArray>();
  for (const rt::Dynamic& c : connected->items())
    if (c == source) return;
  connected->push(source);
}

void Structure::removeConnection(const rt::Dynamic& source) {
  if (!usePower || !connected) return;
  connected->remove(source);
}

// Refills and returns the same rectangle on each call, so a caller that keeps or changes it must
// copy it first, as getHitBounds does. With tx 2 and tw 3 it starts at x 32 and is 48 wide.
rt::Ref<platform::geom::Rectangle> Structure::getBounds() {
  if (!bounds_) bounds_ = rt::make<platform::geom::Rectangle>();
  bounds_->setTo(tx * kTile, ty * kTile, tw * kTile, th * kTile);
  return bounds_;
}

// Unless `full` is set, a structure taller than one tile answers with its bottom row only: ty 5
// and th 3 give a top of (5 + 3 - 1) * 16 = 112 and a height of 16. The result lives in a
// rectangle shared through BaseObject, so use or copy it before the next call.
rt::Ref<platform::geom::Rectangle> Structure::getInnerBounds(bool full) {
  const rt::Ref<platform::geom::Rectangle>& r = world::BaseObject::rectangle;
  if (full || th <= 1) r->setTo(tx * kTile, ty * kTile, tw * kTile, th * kTile);
  else r->setTo(tx * kTile, (ty + th - 1) * kTile, tw * kTile, kTile);
  return r;
}

rt::Ref<platform::geom::Rectangle> Structure::getHitBounds(bool) {
  auto r = rt::make<platform::geom::Rectangle>();
  r->copyFrom(*getBounds());
  return r;
}

bool Structure::canSelect() { return true; }

rt::Dynamic Structure::getTooltip(const rt::Ref<rt::Object>&) { return rt::Dynamic(); }

bool Structure::hasExit(int32_t column, int32_t row) const {
  if (!exits) return false;
  // Steps by whole pairs, so with 4, 7, 5, 7 the tile (5, 7) matches but (7, 5) does not, although
  // those values are neighbours. A last value without a partner is ignored.
  for (int32_t i = 0; i + 1 < exits->length(); i += 2)
    if (exits->get(i) == column && exits->get(i + 1) == row) return true;
  return false;
}

bool Structure::isBack() { return attr("back") == rt::String("true"); }

void Structure::removeBy(const rt::Ref<rt::Object>&) {}

// Only values the old structure really has are carried over, so a null inventory or name does not
// wipe the one already here.
void Structure::upgradeFrom(const rt::Ref<Structure>& old) {
  if (!old) return;
  if (!old->inventory.isNull()) inventory = old->inventory;
  if (!old->name.isNull()) name = old->name;
}

rt::Dynamic Structure::accessInventory() { return inventory; }

void Structure::clearInvisibleBlocks() {
  rt::Ref<world::Area> a = rt::as<world::Area>(area.lock());
  if (!a) return;
  for (int32_t y = ty; y < ty + th; ++y)
    for (int32_t x = tx; x < tx + tw; ++x) {
      // The layer stores the flags minus one, so an empty tile's -1 reads as no flags. The write
      // below subtracts the one again: a tile with only this flag goes back to -1, and other flags
      // survive.
      const int32_t flags = a->getTileId(x, y, world::Area::FLAG_LAYER) + 1;
      if (!(flags & world::Area::FLAG_INVIS_BLOCK)) continue;
      a->setTile(x, y, world::Area::FLAG_LAYER, (flags & ~world::Area::FLAG_INVIS_BLOCK) - 1);
    }
}

// Each call adds exactly three entries, so a reader of the list must step by three.
void Structure::record(const char* hook, const rt::Ref<rt::Object>& player) {
  if (!__calls) return;
  __calls->push(rt::Dynamic(rt::String(hook)));
  __calls->push(rt::Dynamic(rt::Ref<rt::Object>(this)));
  __calls->push(rt::Dynamic(player));
}

bool Structure::canEnterTile(int32_t column, int32_t row) {
  if (!info || !info->room) return true;
  // The tile's centre against the structure's pixel box.
  const int32_t cx = column * kTile + kTile / 2;
  const int32_t cy = row * kTile + kTile / 2;
  // The right and bottom edges are exclusive. With tx 2 and tw 3 the box spans x 32 up to 80:
  // column 4 has its centre at 72 and is inside, column 5 at 88 is outside and can be entered only
  // if it is a listed exit.
  if (cx >= tx * kTile && cx < (tx + tw) * kTile && cy >= ty * kTile && cy < (ty + th) * kTile) return true;
  return hasExit(column, row);
}

bool Structure::consumePlayerMove(const rt::Ref<rt::Object>&, int32_t, int32_t, double) { return false; }

bool Structure::moveRemotePlayer(const rt::Ref<rt::Object>&, int32_t, int32_t) { return false; }

void Structure::onOver(const rt::Ref<rt::Object>& player) { record("onOver", player); }

void Structure::onOut(const rt::Ref<rt::Object>& player) { record("onOut", player); }

// The call is recorded even when the definition has no xml; the script event runs only when it
// has.
void Structure::onEnter(const rt::Ref<rt::Object>& player) {
  record("onEnter", player);
  if (info && info->xml)
    mining::Main::runEvent(rt::String("enter"), player, info->xml, rt::Dynamic(rt::Ref<rt::Object>(this)), nullptr,
                           nullptr, nullptr);
}

void Structure::onExit(const rt::Ref<rt::Object>& player) {
  record("onExit", player);
  if (info && info->xml)
    mining::Main::runEvent(rt::String("exit"), player, info->xml, rt::Dynamic(rt::Ref<rt::Object>(this)), nullptr,
                           nullptr, nullptr);
}

void Structure::updateTooltip(const rt::Ref<rt::Object>& player) { record("updateTooltip", player); }

void Structure::prepareOperate(const rt::Ref<rt::Object>& player) { record("prepareOperate", player); }

// The sprite is made on first request and then reused. createRenderer is virtual, so a derived
// kind can supply its own.
rt::Ref<platform::display::DisplayObject> Structure::getRenderer() {
  if (!renderer) renderer = createRenderer();
  return renderer;
}

rt::Ref<platform::display::DisplayObject> Structure::createRenderer() {
  auto sprite = rt::make<platform::display::Sprite>();
  sprite->set_x(tx * kTile);
  sprite->set_y(ty * kTile);
  return sprite;
}

void Structure::updateRendererLoop() {
  if (renderer) renderer::AreaRenderer::updateLoop(renderer, rt::as<world::Area>(area.lock()));
}

// Both checks come before the first write, so a refused structure leaves no partial record in the
// output. When numbers are written, one still at -1 is refused too.
void Structure::save(const rt::Ref<Structure>& s, const rt::Ref<rt::io::Output>& out) {
  if (!s) rt::throwNullReference();
  if (!s->info || s->info->id.isNull()) rt::throwString("A structure without a definition cannot be saved");
  if (world::Area::__WRITE_IDS && (s->__id < 0 || s->__id > kMaxNumber))
    rt::throwString("Structure number " + std::to_string(s->__id) + " does not fit the structure record");
  out->writeStr(s->info->id);
  if (world::Area::__WRITE_IDS) out->writeUInt24(s->__id);
  out->writeInt32(s->tx);
  out->writeInt32(s->ty);
}

// False means only that a null id was read. A record with an unknown definition still answers
// true, after setting the global error flag.
bool Structure::load(const rt::Ref<rt::io::Input>& in, int32_t, const rt::Ref<rt::Function>& onLoaded) {
  const rt::String id = in->readStr();
  if (id.isNull()) return false;
  // The record does not say whether it carries a number, so the flag must match its value at
  // saving. Otherwise these three bytes would be taken for part of the position.
  const int32_t number = world::Area::__WRITE_IDS ? in->readUInt24() : 0;
  const int32_t x = in->readInt32();
  const int32_t y = in->readInt32();
  rt::Ref<StructureInfo> info = StructureInfo::getStructure(id);
  if (!info) {
    // The lookup logged it; the record is read whole, so the list goes on.
    if (id.length() == 0) RT_TRACE(rt::Dynamic(rt::String("Structure record without a definition id")));
    mining::Main::error = true;
    return true;
  }
  rt::Ref<Structure> s = info->create(x, y);
  if (!s) rt::throwString("Definition " + id.std() + " made no structure");
  // Registered before the callback runs, so the callback can already find the structure by its
  // number. A repeated number replaces the earlier entry.
  if (world::Area::__WRITE_IDS) {
    s->__id = number;
    if (!__structures) __structures = rt::make<rt::IntMap<rt::Dynamic>>();
    __structures->set(number, rt::Dynamic(s));
  }
  if (onLoaded) rt::callFunction(rt::Dynamic(onLoaded), {rt::Dynamic(s)});
  return true;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Structure, "com.tamsinvoll.mining.structure.Structure", orvex::pack::Boundable)
void mining::structure::Structure::__reflect(rt::ClassBuilder<mining::structure::Structure>& b) {
  using S = mining::structure::Structure;
  // The strings are the names scripts use, so renaming a C++ member must leave them alone. `area`
  // goes through accessors because the member is a weak reference, and rt::opt supplies the value
  // of an omitted last argument.
  b.ctor<>()
      .field("info", &S::info)
      .field("__id", &S::__id)
      .field("tx", &S::tx)
      .field("exits", &S::exits)
      .method("hasExit", &S::hasExit)
      .property("yPos", &S::get_yPos, nullptr)
      .field("ty", &S::ty)
      .field("tw", &S::tw)
      .field("th", &S::th)
      .property("area", &S::get_area, &S::set_area)
      .property("__reshapeArea", &S::get___reshapeArea, &S::set___reshapeArea)
      .field("name", &S::name)
      .field("inventory", &S::inventory)
      .field("usePower", &S::usePower)
      .field("connected", &S::connected)
      .field("powerHandler", &S::powerHandler)
      .method("addedToArea", &S::addedToArea, rt::opt(true))
      .method("removedFromArea", &S::removedFromArea)
      .method("_updateInfo", &S::_updateInfo)
      .method("addConnection", &S::addConnection)
      .method("removeConnection", &S::removeConnection)
      .method("getBounds", &S::getBounds)
      .method("getInnerBounds", &S::getInnerBounds, rt::opt(false))
      .method("getHitBounds", &S::getHitBounds, rt::opt(false))
      .method("canSelect", &S::canSelect)
      .method("getTooltip", &S::getTooltip)
      .method("isBack", &S::isBack)
      .method("removeBy", &S::removeBy)
      .method("upgradeFrom", &S::upgradeFrom)
      .method("accessInventory", &S::accessInventory)
      .method("clearInvisibleBlocks", &S::clearInvisibleBlocks)
      .method("canEnterTile", &S::canEnterTile)
      .method("consumePlayerMove", &S::consumePlayerMove)
      .method("moveRemotePlayer", &S::moveRemotePlayer)
      .method("onOver", &S::onOver)
      .method("onOut", &S::onOut)
      .method("onEnter", &S::onEnter)
      .method("onExit", &S::onExit)
      .method("updateTooltip", &S::updateTooltip)
      .method("prepareOperate", &S::prepareOperate)
      .field("renderer", &S::renderer)
      .field("__backRenderer", &S::__backRenderer)
      .method("getRenderer", &S::getRenderer)
      .method("createRenderer", &S::createRenderer)
      .method("updateRendererLoop", &S::updateRendererLoop)
      .staticField("__calls", &S::__calls)
      .staticField("__structures", &S::__structures)
      .staticField("__current_id", &S::__current_id)
      .staticMethod("save", &S::save)
      .staticMethod("load", &S::load);
}
