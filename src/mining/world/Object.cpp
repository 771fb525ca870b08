#include "mining/world/Object.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "mining/Main.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

namespace mining::world {

// ==== object ====
rt::Ref<rt::IntMap<rt::Ref<Object>>> Object::__objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
int32_t Object::__current_id = 0;
rt::Ref<rt::EventDispatcher> Object::__object_ids = rt::make<rt::EventDispatcher>(nullptr);
rt::Ref<Blocker> Object::blocker_obj;
rt::Ref<Blocker> Object::blocker_struc;
rt::Ref<platform::geom::Rectangle> Object::rectangle = rt::make<platform::geom::Rectangle>();
rt::Ref<platform::geom::Point> Object::point;

namespace {

rt::String attrOf(const rt::Ref<ObjectInfo>& info, const char* name) {
  if (!info) rt::throwNullReference();
  return info->xml ? info->xml->get(rt::String(name)) : rt::String();
}

bool attrTrue(const rt::Ref<ObjectInfo>& info, const char* name) { return attrOf(info, name) == rt::String("true"); }

// Appends the exit (c, r) to the room structure over the tile, once.
void addRoomExit(Area& area, int32_t tx, int32_t ty, int32_t c, int32_t r) {
  rt::Ref<structure::Structure> s = area.getStructure(Area::getTileRect(tx, ty));
  if (!s || !s->info || !s->info->room || s->hasExit(c, r)) return;
  if (!s->exits) s->exits = rt::make<rt::Array<int32_t>>();
  s->exits->push(c);
  s->exits->push(r);
}

}  // namespace

Object::Object(const rt::Ref<ObjectInfo>& def, int32_t x, int32_t y) : BaseObject(x, y), info(def) {
  health = info ? info->health : 0;
}

void Object::addedToArea() {
  rt::Ref<Area> a = getArea();
  // Objects made without a definition (bare players, test stand-ins) are
  // never doorways.
  if (!a || !info) return;
  const rt::String kind = attrOf(info, "doorway");
  if (kind.isNull()) return;
  const int32_t c = get_tile_x(), r = get_tile_y();
  if (kind == rt::String("horizontal")) {
    addRoomExit(*a, c - 1, r, c, r);
    addRoomExit(*a, c, r, c - 1, r);
  } else if (kind == rt::String("vertical")) {
    addRoomExit(*a, c, r - 1, c, r);
    addRoomExit(*a, c, r, c, r - 1);
  }
}

void Object::changePosition(int32_t x, int32_t top) {
  rt::Ref<Area> a = getArea();
  // An object that names its area before the area's layer indexed it (a
  // player being placed) has nothing to re-file yet.
  if (a && a->objects && a->objects->objects->datum(aabb_id) == this)
    a->objects->moveObject(rt::Ref<orvex::pack::Boundable>(this), x, top);
}

void Object::updateTint() {
  if (hitFx) return;
  if (!info || attrOf(info, "waterTint") != rt::String("false"))
    BaseObject::updateTint();
  else
    resetTint();
}

rt::Dynamic Object::getLoot(const rt::Ref<rt::Object>&, bool) { return rt::Dynamic(); }
bool Object::projectileKillCollect() { return attrTrue(info, "projectileKillCollect"); }
bool Object::isBack() { return attrTrue(info, "behind"); }
bool Object::hasPriority(const rt::Ref<rt::Object>& player, bool) { return !getAction(player).isNull(); }
rt::Dynamic Object::getWatchInventory() { return rt::Dynamic(); }
bool Object::canFlip() { return true; }
int32_t Object::getLayer() { rt::throwString(rt::kAbstractMethod); }
rt::Dynamic Object::getAction(const rt::Ref<rt::Object>&) { return rt::Dynamic(); }
void Object::onOver(const rt::Ref<rt::Object>&) {}
void Object::overlapSecond(const rt::Ref<rt::Object>&) {}
void Object::onOut(const rt::Ref<rt::Object>&) {}
void Object::onEnter(const rt::Ref<rt::Object>&) {}
void Object::onExit(const rt::Ref<rt::Object>&) {}
void Object::onOperate(const rt::Ref<rt::Object>&) {}
void Object::onPlayerMove(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {}
bool Object::moveRemotePlayer(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) { return false; }
rt::Dynamic Object::getWeight() { return rt::Dynamic(); }
void Object::resetShape() {}
bool Object::consumePlayerMove(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {
  return false;
}

rt::String Object::getId() {
  if (!info) rt::throwNullReference();
  return info->id;
}

rt::String Object::getBase() {
  if (!info) rt::throwNullReference();
  std::string name = info->__class()->name().std();
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  if (name.size() >= 4) name.resize(name.size() - 4);
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return rt::String(name);
}

rt::Ref<lerps::LerpSpriteBase> Object::getSprite() { return renderer; }

void Object::__assignId() {
  if (__id >= 0) return;
  const int32_t id = __current_id++;
  __loadId(id);
}

void Object::__loadId(int32_t id) {
  if (id < 0) return;
  if (!__objects) __objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
  rt::Ref<Object> self(this);
  // An object taking another id lets go of the one it held first, so no
  // stale entry keeps naming it.
  if (__id >= 0 && __id != id) __recycleId();
  rt::Ref<Object> holder = getById(id);
  if (holder && holder.get() != this) holder->__recycleId();
  __id = id;
  __objects->set(id, self);
  if (__object_ids) __object_ids->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_OBJECT, rt::Dynamic(self)));
}

void Object::__recycleId() {
  if (__id < 0) return;
  rt::Ref<Object> self(this);
  if (__objects && getById(__id).get() == this) __objects->remove(__id);
  if (__object_ids) __object_ids->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(REM_OBJECT, rt::Dynamic(self)));
  __id = -1;
}

rt::Ref<Object> Object::getById(int32_t id, const rt::Ref<Object>& fallback) {
  return __objects && __objects->exists(id) ? __objects->get(id) : fallback;
}

void Object::resetIds() {
  __objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
  __current_id = 0;
}

bool Object::returnFalse() { return false; }
// ==== end object ====

// ==== record ====
namespace {

int32_t clampU16(int32_t v) { return v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v); }

}  // namespace

void Object::save(const rt::Ref<Object>& o, const rt::Ref<rt::io::Output>& out, bool force) {
  if (!o || !out) rt::throwNullReference();
  const bool transfer = Area::__WRITE_IDS;
  const bool selected = (transfer && o->__id >= 0 && !o->parent) || force ||
                        (!o->parent && attrOf(o->info, "save") != rt::String("false"));
  if (!selected) return;
  if (!o->info) rt::throwNullReference();
  const rt::String id = o->info->id;
  if (!id.isNull() && id.std().size() > rt::io::kMaxStringRecord) {
    RT_TRACE(rt::Dynamic(rt::String("Object not saved, definition id too long")));
    return;
  }
  // The record is built whole before a byte reaches `out`, so an object that
  // cannot be written leaves the list around it readable.
  if (!transfer) o->resetShape();
  auto payload = rt::make<rt::io::BytesOutput>();
  o->write(payload);
  if (transfer && o->__id >= 0) o->writeId(payload);
  if (payload->length() > 0xFFFF) {
    RT_TRACE(rt::Dynamic(rt::String("Object not saved, payload too long: ") + id + ", " +
                         rt::String(std::to_string(payload->length())) + " bytes"));
    return;
  }
  out->writeStr(id);
  o->writePosition(out);
  out->writeUInt16(payload->length());
  const std::vector<uint8_t>& bytes = payload->data();
  if (!bytes.empty()) out->writeData(bytes.data(), bytes.size());
}

bool Object::load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback) {
  if (!in) rt::throwNullReference();
  const rt::String id = in->readStr();
  if (id.isNull()) return false;
  int32_t x, y;
  if (version >= 21) {
    x = in->readInt32();
    y = in->readInt32();
  } else {
    x = 16 * in->readInt16();
    y = 16 * in->readInt16();
  }
  rt::Ref<ObjectInfo> def = ObjectInfo::get(id);
  if (version < 56) {
    // No length: the kind reads straight from the stream, so a record of an
    // unknown definition cannot be stepped over and fails the whole list.
    if (!def) rt::throwNullReference();
    rt::Ref<Object> o = def->create(rt::Dynamic(x), rt::Dynamic(y));
    if (!o) rt::throwNullReference();
    o->read(in, version);
    if (callback) rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(o)});
    return true;
  }
  const int32_t length = in->readUInt16();
  auto bytes = rt::io::Bytes::alloc(length);
  if (length > 0) in->readFullBytes(bytes, 0, length);
  if (!def) return true;
  rt::Ref<Object> o;
  try {
    o = def->create(rt::Dynamic(x), rt::Dynamic(y));
    if (!o) rt::throwNullReference();
    auto payload = rt::make<rt::io::BytesInput>(bytes);
    o->read(payload, version);
    // Transfer records end in the object's 24-bit id; saved records end
    // with the payload.
    if (version >= 75 && payload->bytesAvailable() >= 3) {
      try {
        o->readId(payload);
      } catch (...) {
        // A listener of the id registry failing leaves the object loaded.
      }
    }
  } catch (...) {
    ObjectInfo::raiseMissing();
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Failed to load object: ") + id + ", " +
                                                          rt::currentExceptionValue().toString()));
    return true;
  }
  if (callback) {
    const rt::Dynamic arg(std::move(o));
    callback->call(rt::Args(&arg, 1));
  }
  return true;
}

void Object::writeNull(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  out->writeUInt16(rt::io::kNullStringLength);
}

void Object::write(const rt::Ref<rt::io::Output>& out) { out->writeUInt16(clampU16(health)); }

void Object::read(const rt::Ref<rt::io::Input>& in, int32_t) { health = in->readUInt16(); }

void Object::writePosition(const rt::Ref<rt::io::Output>& out) {
  out->writeInt32(xPos);
  out->writeInt32(yTile);
}

void Object::writeId(const rt::Ref<rt::io::Output>& out) { out->writeUInt24(__id < 0 ? NO_ID : (__id & 0xFFFFFF)); }

void Object::readId(const rt::Ref<rt::io::Input>& in) {
  const int32_t id = in->readUInt24();
  if (id != NO_ID) __loadId(id);
}
// ==== end record ====

// ==== queries ====
namespace {

// The loop width in pixels of an area (0: it does not loop).
double loopWidthOf(const rt::Ref<rt::Object>& area) {
  auto a = rt::as<Area>(area);
  if (!a) return 0;
  const int32_t l = a->getLoop();
  return l > 0 ? 16.0 * l : 0;
}

double centreX(const platform::geom::Rectangle& r) { return r.x + r.width / 2; }

}  // namespace

rt::Ref<Blocker> Object::_getClosest(const rt::Ref<Blocker>& result, const rt::Ref<platform::geom::Rectangle>& rect,
                                     const rt::Ref<orvex::pack::AABBObjectList>& list, int32_t distance,
                                     double direction, const rt::Dynamic& checkObject, const rt::Dynamic& checkTile,
                                     const rt::Dynamic& accept, int32_t extension, double threshold) {
  if (!result || !rect || !list) rt::throwNullReference();
  platform::geom::Rectangle& r = *rect;
  const double cx = centreX(r);
  if (distance > 0) {
    if (direction >= 0)
      r.setTo(cx - distance, r.y, distance, r.height);
    else
      r.setTo(cx, r.y, distance, r.height);
  }
  r.setTo(r.x, r.y - extension, r.width, r.height + 2.0 * extension);
  const double cw = centreX(r);
  double best = std::numeric_limits<double>::infinity();
  bool found = false;
  auto evaluate = [&](const rt::Dynamic& t, const rt::Ref<platform::geom::Rectangle>& b,
                      const platform::geom::Rectangle* query) {
    if (!b) rt::throwNullReference();
    const double sx = query ? cx + (centreX(*query) - cw) : cx;
    const double dl = (sx - b->x) * direction;
    const double dr = (sx - (b->x + b->width)) * direction;
    if (dl < 0 && dr < 0) return;
    double dist = std::min(dl, dr);
    if (dist < 0) dist = 0;
    if (!(dist < best)) return;
    if (!t.isNull() && !accept.isNull() && !rt::callFunction(accept, {t}).toBool()) return;
    best = dist;
    found = true;
    result->object = t;
    result->bounds->setTo(b->x + (cx - sx), b->y, b->width, b->height);
  };
  const platform::geom::Rectangle* current = nullptr;
  rt::Ref<rt::Function> reportObject = rt::nativeFunction(
      [&](rt::Args a) -> rt::Dynamic {
        evaluate(a.size() > 0 ? a[0] : rt::Dynamic(),
                 a.size() > 1 ? a[1].as<platform::geom::Rectangle>() : nullptr, current);
        return rt::Dynamic();
      },
      2);
  rt::Ref<rt::Function> reportTile = rt::nativeFunction(
      [&](rt::Args a) -> rt::Dynamic {
        evaluate(a.size() > 0 ? a[0] : rt::Dynamic(),
                 a.size() > 1 ? a[1].as<platform::geom::Rectangle>() : nullptr, nullptr);
        return rt::Dynamic();
      },
      2);
  rt::Ref<platform::geom::Rectangle> queryRef = rt::make<platform::geom::Rectangle>();
  queryRef->copyFrom(r);
  const platform::geom::Rectangle& query = *queryRef;
  if (checkObject.isNull() && checkTile.isNull()) return nullptr;
  auto onObject = [&](const rt::Ref<orvex::pack::Boundable>& thing, const rt::Ref<platform::geom::Rectangle>& q) {
    current = q.get();
    const bool stop = rt::callFunction(checkObject, {rt::Dynamic(reportObject), rt::Dynamic(thing)}).toBool();
    current = nullptr;
    return stop;
  };
  auto onTile = [&](int32_t tx, int32_t ty) {
    return rt::callFunction(checkTile, {rt::Dynamic(reportTile), rt::Dynamic(tx), rt::Dynamic(ty)}).toBool();
  };
  if (!checkObject.isNull() && !checkTile.isNull())
    list->getObjects(query, onObject, onTile, threshold);
  else if (!checkObject.isNull())
    list->getObjects(query, onObject, nullptr, threshold);
  else
    list->getObjects(query, [](const rt::Ref<orvex::pack::Boundable>&, const rt::Ref<platform::geom::Rectangle>&) {
      return false;
    }, onTile, threshold);
  return found ? result : nullptr;
}

namespace {

// The search direction of an object: times its renderer's horizontal scale.
double facingDirection(const BaseObject& o, double direction) {
  return o.renderer ? direction * o.renderer->get_scaleX() : direction;
}

}  // namespace

rt::Ref<Blocker> Object::getClosest(int32_t distance, int32_t direction, bool useTiles, const rt::Dynamic& accept,
                                    int32_t extension) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  const double d = facingDirection(*this, direction);
  if (!blocker_obj) blocker_obj = rt::make<Blocker>();
  rt::Dynamic self(rt::Ref<Object>(this));
  rt::Dynamic checkObject = rt::Reflect::field(self, rt::Atom("checkObject"));
  rt::Dynamic checkTile = useTiles ? rt::Reflect::field(self, rt::Atom("checkTile")) : rt::Dynamic();
  return _getClosest(blocker_obj, getBounds(), a->objects, distance, d, checkObject, checkTile, accept, extension,
                     0.5);
}

rt::Ref<Blocker> Object::getClosestStructure(int32_t distance, int32_t direction, const rt::Dynamic& checkTile,
                                             const rt::Dynamic& accept, int32_t extension) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  const double d = facingDirection(*this, direction);
  if (!blocker_struc) blocker_struc = rt::make<Blocker>();
  // Every structure is reported with its full inner bounds.
  rt::Ref<rt::Function> checkStructure = rt::nativeFunction(
      [](rt::Args args) -> rt::Dynamic {
        auto s = args.size() > 1 ? args[1].as<structure::Structure>() : nullptr;
        if (!s) rt::throwNullReference();
        rt::Ref<platform::geom::Rectangle> inner = rt::make<platform::geom::Rectangle>();
        inner->copyFrom(*s->getInnerBounds(true));
        rt::callFunction(args[0], {args[1], rt::Dynamic(inner)});
        return rt::Dynamic(false);
      },
      2);
  return _getClosest(blocker_struc, getBounds(), a->structures, distance, d, rt::Dynamic(checkStructure), checkTile,
                     accept, extension, 0.5);
}

rt::Ref<Object> Object::findClosestObject(const rt::Dynamic& filter) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  if (filter.isNull()) rt::throwNullReference();
  const double cx = centreX(*getBounds());
  const int32_t ownY = yTile;
  double best = std::numeric_limits<double>::infinity();
  rt::Ref<Object> result;
  for (const rt::Ref<orvex::pack::Boundable>& b : a->objects->objectList->items()) {
    auto o = rt::as<Object>(b);
    if (!o || !rt::callFunction(filter, {rt::Dynamic(o)}).toBool()) continue;
    const double dx = cx - centreX(*o->getBounds());
    const double dy = static_cast<double>(ownY) - o->yTile;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < best) {
      best = dist;
      result = o;
    }
  }
  return result;
}

rt::Ref<structure::Structure> Object::findClosestStructure(const rt::Dynamic& filter) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  if (filter.isNull()) rt::throwNullReference();
  const double cx = centreX(*getBounds());
  double best = std::numeric_limits<double>::infinity();
  rt::Ref<structure::Structure> result;
  for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
    auto s = rt::as<structure::Structure>(b);
    if (!s || !rt::callFunction(filter, {rt::Dynamic(s)}).toBool()) continue;
    const double dx = cx - centreX(*s->getInnerBounds(true));
    const double dy = static_cast<double>(yTile) - s->get_yPos();
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < best) {
      best = dist;
      result = s;
    }
  }
  return result;
}

double Object::distanceToObject(double x, const rt::Ref<Object>& other) {
  if (!other) rt::throwNullReference();
  const double dy = static_cast<double>(yTile) - other->yTile;
  const double dx = x - centreX(*other->getBounds());
  return std::sqrt(dy * dy + dx * dx);
}

double Object::distanceToStructure(double x, const rt::Ref<structure::Structure>& s) {
  if (!s) rt::throwNullReference();
  const double dy = static_cast<double>(yTile) - s->get_yPos();
  const double dx = x - centreX(*s->getInnerBounds(true));
  return std::sqrt(dy * dy + dx * dx);
}

double Object::getXDistance(const rt::Ref<platform::geom::Rectangle>& r, int32_t direction) {
  if (!r) rt::throwNullReference();
  rt::Ref<Area> a = getArea();
  if (!a) rt::throwNullReference();
  const double d = facingDirection(*this, direction);
  double l = r->x, rr = r->x + r->width;
  rectangle->setTo(xPos, yTop(), _width, _height);
  const double ownLeft = rectangle->x, ownRight = rectangle->x + rectangle->width;
  if (const double w = loopWidthOf(a); w > 0) {
    if (l > ownLeft + w / 2) {
      l -= w;
      rr -= w;
    } else if (l < ownLeft - w / 2) {
      l += w;
      rr += w;
    }
  }
  const double gap = d < 0 ? l - ownRight : ownLeft - rr;
  return gap < 0 ? 0 : gap;
}

double Object::fixOldX(const rt::Ref<rt::Object>& area, double oldX, double newX) {
  const double w = loopWidthOf(area);
  if (w > 0 && std::abs(newX - oldX) >= w / 2) return oldX < newX ? oldX + w : oldX - w;
  return oldX;
}
// ==== end queries ====

// ==== health ====
namespace {

// The object's place and size: `xPos` is the left edge, `yTile` the pixel
// y of the base row, so the box is (xPos, yTile + 16 - _height, _width,
// _height). setPosition re-files the object in its area.
double xPosOf(const Object& o) { return o.xPos; }
double yTileOf(const Object& o) { return o.yTile; }
double widthOf(const Object& o) { return o._width; }
double heightOf(const Object& o) { return o._height; }
void placeObject(Object& o, double xPos, double yTile, bool flag) {
  o.setPosition(static_cast<int32_t>(xPos), static_cast<int32_t>(yTile), flag);
}
void resizeBox(Object& o, double w, double h) {
  o._width = static_cast<int32_t>(w);
  o._height = static_cast<int32_t>(h);
}

}  // namespace
namespace {

// The gap in pixels to the closest blocker within `range` toward `dir`
// (tiles, and objects unless ignored), or -1 when nothing is that close.
double closestGap(Object& o, int32_t range, double dir, bool ignoreObjects) {
  const int32_t d = dir > 0 ? 1 : -1;
  rt::Dynamic accept =
      ignoreObjects ? rt::Dynamic(rt::fn([](rt::Dynamic) { return false; })) : rt::Dynamic();
  rt::Ref<Blocker> found = o.getClosest(range, d, true, accept);
  if (!found || !found->bounds) return -1;
  return o.getXDistance(found->bounds, d);
}

// The old renderer x moved by whole loop widths next to the new one, so an
// animation in a looping area takes the short way.
double fixOldXOf(const rt::Ref<Area>& area, double oldX, double newX) { return Object::fixOldX(area, oldX, newX); }

// Puts the renderer's colour back after an effect's tint.
void restoreTint(Object& o) { o.updateTint(); }

}  // namespace
namespace {

double signOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The effectiveness of a hit (0 to 3) and whether resistance or weakness
// applied.
struct Effectiveness {
  int32_t value;
  bool resisted;
  bool effective;
};

Effectiveness effectivenessOf(bool critical, const rt::Ref<Element>& attack, const rt::Ref<Element>& defence) {
  Effectiveness e{critical ? 2 : 1, false, false};
  if (attack && defence) {
    if (defence->resistsId(attack->id)) {
      e.resisted = true;
      --e.value;
    } else if (attack->criticalId(defence->id)) {
      e.effective = true;
      ++e.value;
    }
  }
  return e;
}

int32_t applyEffectiveness(int32_t d, int32_t effectiveness) {
  if (effectiveness >= 2) return d == 0 ? effectiveness - 1 : d * effectiveness;
  if (effectiveness <= 0) return static_cast<int32_t>(std::floor(d * 0.5));
  return d;
}

bool blocked(int32_t diff, int32_t effectiveness) { return !((effectiveness >= 2 && diff == 0) || diff >= 1); }

int32_t notificationOptions() { return mining::ui::NotificationQueue::OPTIONS; }
constexpr int32_t kHideElementPopups = 2;
constexpr int32_t kHideCriticalPopups = 4;

rt::Ref<orvex::common::mutables::Mutable> commonText(const char* key) {
  return orvex::common::Lang::getText(rt::String("common"), rt::String(key));
}

rt::Ref<orvex::common::mutables::Mutable> plainText(const std::string& s) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
}

rt::Ref<orvex::common::mutables::Mutable> fontOf(const rt::Dynamic& font) {
  return font.as<orvex::common::mutables::Mutable>();
}

}  // namespace

rt::String Object::infoAttr(const char* name) const {
  return info && info->xml ? info->xml->get(rt::String(name)) : rt::String();
}

bool Object::canDodge() { return infoAttr("canDodge") == rt::String("true"); }

int32_t Object::getMaxHealth() { return info ? info->health : 0; }

void Object::onDeath(const rt::Dynamic&, const rt::Ref<Element>&) {
  if (health <= 0) return;
  const int32_t before = health;
  health = 0;
  dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, rt::Dynamic(), -before));
}

void Object::defeatedBy(const rt::Dynamic&) {}

void Object::addHealth(int32_t amount) {
  const int64_t raised = static_cast<int64_t>(health) + amount;
  const int32_t next = static_cast<int32_t>(std::min<int64_t>(raised, getMaxHealth()));
  if (next == health) return;
  health = next;
  dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, rt::Dynamic(), amount));
}

void Object::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  const int32_t v = std::max(value, 0);
  if (v == health) return;
  const int32_t delta = v - health;
  health = v;
  dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, attacker, delta));
  if (health == 0 && kill) onDeath(rt::Dynamic(), nullptr);
}

rt::String Object::getDefaultBlood() { return rt::String("blood"); }
rt::Dynamic Object::getEvasion() { return rt::Dynamic(); }
bool Object::canHit() { return true; }
int32_t Object::autoHeal(int32_t) { return 0; }
int32_t Object::getDefense(const rt::Ref<Element>&, bool, bool, bool) { return 0; }

void Object::onBlocked(const rt::Dynamic&, bool playSound_, bool, bool showPopup_) {
  if (renderer && playSound_) playSound(rt::String("blocked"), true, true);
  if (showPopup_) showPopup(true, commonText("blocked"));
}

rt::Ref<Element> Object::getDefenseElement() { return nullptr; }
int32_t Object::modifyAttack(int32_t d, const rt::Dynamic&) { return d; }

int32_t Object::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                           const rt::Ref<Element>& element, double direction, bool playSound_) {
  // A dead object takes no more hits: no second death, no negative damage.
  if (health <= 0) return 0;
  const bool critical = isFlagCritical(flags);
  int32_t effectiveness = critical ? 2 : 1;
  bool popupFree = true;
  int32_t d = amount;
  if (!attacker.isNull()) {
    bool fromBehind = false;
    if (renderer) fromBehind = signOf(renderer->get_scaleX()) == signOf(direction);
    const int32_t defence = isFlagIgnoreArmor(flags) ? 0 : getDefense(element, fromBehind, critical, true);
    const int32_t diff = amount - defence;
    const Effectiveness rel = effectivenessOf(critical, element, getDefenseElement());
    effectiveness = rel.value;
    if (rel.resisted) {
      showElementPopup(commonText("resist"), element);
      popupFree = false;
    }
    if (blocked(diff, effectiveness)) {
      if (infoAttr("showDamage") != rt::String("false")) onBlocked(attacker, playSound_, fromBehind, popupFree);
      return 0;
    }
    if (rel.effective) {
      showElementPopup(commonText("effective"), element);
      popupFree = false;
    }
    d = modifyAttack(diff, attacker);
  }
  d = applyEffectiveness(d, effectiveness);
  int32_t next = health - d;
  bool changed = true;
  if (next <= 0) {
    if (isFlagNoKill(flags)) {
      d = health - 1;
      next = 1;
      if (d == 0) {
        showPopup(true, commonText("no_effect"));
        changed = false;
      }
    } else {
      next = std::min(autoHeal(next), getMaxHealth());
      if (next <= 0) {
        d = health;
        next = 0;
      }
    }
  }
  if (changed && d != 0) {
    damageNotification(d, critical, attacker, popupFree ? 0 : -17);
    if (canFlip() && renderer && direction != 0) {
      const double wanted = renderer->get_scaleY() * -signOf(direction);
      if (wanted != renderer->get_scaleX()) {
        renderer->set_scaleX(wanted);
        dispatchEvent(rt::make<rt::Event>(rt::Atom("update_facing"), false, false));
      }
    }
  }
  if (next != health) {
    health = next;
    dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH,
                                        isFlagHideAttacker(flags) ? rt::Dynamic() : attacker, -d));
    if (health == 0) onDeath(attacker, element);
  }
  return d;
}

void Object::knockback(int32_t amount, bool ignoreObjects) {
  if (!getArea() || amount == 0 || !renderer || infoAttr("knockback") == rt::String("false")) return;
  if (auto sprite = rt::as<lerps::LerpSpriteBase>(renderer)) {
    if (sprite->tracks && sprite->tracks->tracks) {
      rt::Ref<lerps::LerpTrack> track =
          sprite->tracks->tracks->get(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass()));
      if (track && track->to) return;
    }
  }
  const double s = signOf(renderer->get_scaleX() * amount);
  const int32_t range = static_cast<int32_t>(widthOf(*this)) + std::abs(amount);
  const double gap = closestGap(*this, range, -s, ignoreObjects);
  if (gap >= 0) {
    const int32_t g = static_cast<int32_t>(std::floor(gap));
    if (g < std::abs(amount)) amount = g * (amount > 0 ? 1 : -1);
  }
  const double oldX = renderer->get_x();
  const double oldY = renderer->get_y();
  placeObject(*this, xPosOf(*this) + amount, yTileOf(*this), false);
  const double newX = renderer->get_x();
  const double newY = renderer->get_y();
  double fromX = oldX;
  if (isPlayer(true)) fromX = fixOldXOf(getArea(), oldX, newX);
  renderer->set_x(fromX);
  renderer->set_y(oldY);
  if (auto sprite = rt::as<lerps::LerpSpriteBase>(renderer))
    sprite->lerp(rt::make<lerps::PositionKeyframe>(newX, newY), 24);
}

bool Object::canCritical() { return true; }
int32_t Object::attackPower(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                            const rt::Dynamic&) {
  return 0;
}
bool Object::canAttack() { return true; }
bool Object::projectileCanHurt(const rt::Dynamic&) { return true; }

double Object::getHealthPercent() { return static_cast<double>(health) / static_cast<double>(getMaxHealth()); }

void Object::heal(int32_t amount) {
  const int32_t before = health;
  addHealth(amount);
  if (health > before) numberNotification(amount, rt::Dynamic(Main::healFont));
}

void Object::restoreHealth(double fraction) {
  const int32_t target = static_cast<int32_t>(std::floor(getMaxHealth() * fraction + 0.5));
  if (target > health) addHealth(target - health);
}

int32_t Object::damage(int32_t amount, int32_t flags, const rt::Dynamic& attacker, const rt::Ref<Element>& element,
                       double direction, bool playSound_) {
  rt::Ref<Area> inArea = getArea();
  if (!inArea || health == 0) return 0;
  const bool creditsAttacker = projectileKillCollect() && !attacker.isNull();
  const rt::Dynamic credited = creditsAttacker ? attacker : rt::Dynamic(rt::Ref<rt::Object>(this));
  const int32_t d = loseHealth(amount, flags, credited, element, direction, playSound_);
  if (!creditsAttacker && health <= 0) {
    // The loot falls into the area the guard checked, even when the death
    // took the object out of it.
    const rt::ClassInfo* projectile = rt::ClassInfo::byName("com.tamsinvoll.mining.world.Projectile");
    if (projectile && projectile->findStatic(rt::Atom("spawnLoot"))) {
      rt::Reflect::callField(rt::Dynamic(rt::make<rt::ClassValue>(projectile)), rt::Atom("spawnLoot"),
                             {rt::Dynamic(inArea), rt::Dynamic(rt::Ref<rt::Object>(this)), attacker,
                              rt::Dynamic(element), rt::Dynamic()});
    } else {
      RT_TRACE(rt::Dynamic(rt::String("Not available yet: Projectile.spawnLoot")));
    }
  }
  return d;
}

void Object::damageNotification(int32_t d, bool critical, const rt::Dynamic& attacker, int32_t offsetY_) {
  rt::Ref<platform::geom::Point> p = getPos(0, 0);
  if (!p) return;
  if (critical && (notificationOptions() & kHideCriticalPopups) == 0)
    addPopup(p->x, p->y - 8 + offsetY_, 16, commonText("critical_hit"), 0xFFFFFF, static_cast<int32_t>(0xFF000000),
             20, 20, 20, nullptr, false);
  if (infoAttr("showDamage") == rt::String("false")) return;
  if (d >= 1 && !attacker.isNull()) {
    addPopup(p->x, p->y, 8, plainText(std::to_string(d)), 0xFFFFFF, 0, 10, 10, 10, Main::damageFont, false);
    if (health - d > 0) playSound(rt::String("hit"), true, true);
  }
}

void Object::numberNotification(int32_t amount, const rt::Dynamic& font) {
  rt::Ref<platform::geom::Point> p = getPos(0, 0);
  if (!p || amount < 1) return;
  addPopup(p->x, p->y, 8, plainText(std::to_string(amount)), 0xFFFFFF, 0, 10, 10, 10, fontOf(font), false);
}

void Object::showElementPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, const rt::Ref<Element>& element) {
  if ((notificationOptions() & kHideElementPopups) != 0) return;
  auto params = rt::make<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>>();
  const std::string icon = element && !element->icon.isNull() ? element->icon.std() : std::string("null");
  params->set(rt::String("{element}"), plainText("[tile=" + icon + "]"));
  showPopup(false, rt::make<orvex::common::mutables::MutableTemplate>(text, params));
}

void Object::stealHealth(int32_t d, const rt::String& steal) { onStealHealth(d, parseStealHealth(steal)); }

void Object::onStealHealth(int32_t d, double fraction) {
  const double raw = std::floor(d * fraction + 0.5);
  if (!std::isfinite(raw)) return;
  const int32_t v = static_cast<int32_t>(std::clamp(raw, -2147483647.0, 2147483647.0));
  if (v >= 1) {
    heal(v);
  } else if (v < 0) {
    loseHealth(-v, 0, rt::Dynamic(), nullptr, 0, true);
    numberNotification(-v, rt::Dynamic(Main::damageFont));
  }
}

rt::String Object::getBlood() {
  if (info && info->xml && info->xml->exists(rt::String("blood"))) {
    rt::String b = info->xml->get(rt::String("blood"));
    return b == rt::String("false") ? rt::String() : b;
  }
  return getDefaultBlood();
}

bool Object::isSpirit() { return infoAttr("spirit") == rt::String("true"); }

int32_t Object::getDamage(int32_t attack, int32_t defence, const rt::Ref<Element>& attackElement,
                          const rt::Ref<Element>& defenceElement, bool critical) {
  const int32_t d = attack - defence;
  const Effectiveness e = effectivenessOf(critical, attackElement, defenceElement);
  if (blocked(d, e.value)) return 0;
  return applyEffectiveness(d, e.value);
}

double Object::parseStealHealth(const rt::String& text) {
  if (text.isNull()) return 1.0;
  return rt::parseFloat(text.view());
}

void Object::showDamageMessage(double x, double y, double rise, const rt::Ref<orvex::common::mutables::Mutable>& text,
                               bool flag) {
  if ((notificationOptions() & kHideCriticalPopups) != 0) return;
  addPopup(x, y, rise, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 20, 20, 20, nullptr, flag);
}

rt::Ref<rt::Object> Object::addPopup(double x, double y, double rise,
                                     const rt::Ref<orvex::common::mutables::Mutable>& text, int32_t color,
                                     int32_t outline, int32_t fadeIn, int32_t hold, int32_t fadeOut,
                                     const rt::Ref<orvex::common::mutables::Mutable>& font, bool flag) {
  auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
  if (!app || !app->container) return nullptr;
  auto popup = rt::make<orvexfl::ui::Popup>(x, y, rise, text, color, outline, fadeIn, hold, fadeOut, font, flag);
  app->container->addDisplay(popup, 2);
  return popup;
}
// ==== end health ====

// ==== hit-effects ====
namespace {

double numberAttr(const rt::Ref<HitEffect>& e, const char* name, double absent) {
  rt::String v = e->attr(name);
  if (v.isNull()) return absent;
  const double n = rt::parseFloat(v.view());
  return std::isnan(n) ? 0.0 : n;
}

// Calls f with the local-action flag set to `value`, restoring it after.
template <class F>
void withActionKey(bool value, F f) {
  struct Restore {
    bool saved;
    ~Restore() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restore{orvexfl::TouchAdapter::__is_action_key};
  orvexfl::TouchAdapter::__is_action_key = value;
  f();
}

}  // namespace

void Object::hitEffect(const rt::Ref<HitEffect>& effect, const rt::Dynamic& x_, const rt::Dynamic& y_,
                       bool runWhilePaused, bool flip, double scale) {
  if (!effect || !renderer || !renderer->get_parent() || !renderer->get_stage() || hitFx) return;
  hitFx = effect;
  dispatchEvent(rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effect, x_, y_, flip, scale));
  if (!effect->attr("freeze").isNull()) setFrameSpeed(rt::Dynamic(renderer), 1 - numberAttr(effect, "freeze", 0));
  rt::String color = effect->attr("color");
  if (!color.isNull()) {
    const int32_t c = rt::parseInt(("0x" + color.std())).value_or(0);
    // A colour scale of 0 or less would give no finite tint; it counts as
    // the default.
    double colorScale = numberAttr(effect, "colorScale", 1.5);
    if (!(colorScale > 0)) colorScale = 1.5;
    const double k = 255.0 / colorScale;
    rt::Ref<platform::geom::ColorTransform> ct = renderer->getColorTransform();
    ct->redMultiplier = ((c >> 16) & 255) / k;
    ct->greenMultiplier = ((c >> 8) & 255) / k;
    ct->blueMultiplier = (c & 255) / k;
    renderer->setColorTransform(*ct);
  }
  // An fps of 0 or less would never finish a play; it counts as the default.
  double fps = numberAttr(effect, "fps", 15);
  if (!(fps > 0)) fps = 15;
  rt::Ref<rt::Object> tile;
  rt::String tileName = effect->attr("tile");
  if (!tileName.isNull()) tile = tiles::Tile::get(tileName);
  if (!tile) tile = tiles::EmptyTile::get();
  const bool paused = runWhilePaused || orvexfl::WindowCount::window_ct > 0;
  const bool flag = orvexfl::TouchAdapter::__is_action_key;
  rt::WeakRef<Object> self(rt::Ref<Object>(this));
  auto holder = std::make_shared<rt::WeakRef<tiles::render::LinkedPlayAnimation>>();
  rt::Ref<rt::Function> onEnd = rt::nativeFunction(
      [self, flag, holder](rt::Args) {
        rt::Ref<Object> o = self.lock();
        rt::Ref<tiles::render::LinkedPlayAnimation> s = holder->lock();
        if (o && s) o->playEnded(flag, s);
        return rt::Dynamic();
      },
      -1);
  auto sprite = rt::make<tiles::render::LinkedPlayAnimation>(renderer, tile, effect->attr("animation"), fps, false,
                                                              onEnd, -0.5, -0.5, paused);
  *holder = sprite;
  rt::Ref<HitEffect> held = effect;
  sprite->addEventListener(rt::Event::REMOVED_FROM_STAGE,
                           rt::nativeFunction(
                               [self, held](rt::Args a) {
                                 if (rt::Ref<Object> o = self.lock())
                                   o->clearHitEffect(held, rt::arg(a, 0).as<rt::Event>());
                                 return rt::Dynamic();
                               },
                               1),
                           false, 1);  // before the player's own removal reports a pending end
  sprite->set_scaleY(scale);
  if (effect->attr("canFlip") == rt::String("true"))
    sprite->set_scaleX(scale * signOf(renderer->get_scaleX()));
  else
    sprite->set_scaleX(flip ? -scale : scale);
  setEffectPos(sprite, x_, y_);
  rt::String sfx = effect->attr("sfx");
  if (sfx.isNull()) sfx = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(effect->xml), rt::String("fx"));
  orvexfl::adv::sound::Sound::playLoc(sfx, sprite, nullptr, false, 2.0);
  renderer->get_parent()->addChild(sprite);
  if (effect->light) {
    rt::Ref<Area> lightArea = getArea();
    if (!lightArea) {
      if (auto byAttacker = effect->attacker.as<BaseObject>()) lightArea = byAttacker->getArea();
    }
    if (lightArea && lightArea->renderer && rt::Reflect::hasField(rt::Dynamic(lightArea->renderer), rt::Atom("light"))) {
      auto layer = rt::Reflect::field(rt::Dynamic(lightArea->renderer), rt::Atom("light"))
                       .as<platform::display::DisplayObjectContainer>();
      if (layer) layer->addChild(effects::Torchlight::following(sprite, effect->light));
    }
  }
}

void Object::setEffectPos(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Dynamic& x_,
                          const rt::Dynamic& y_) {
  if (!sprite || !renderer) return;
  if (!x_.isNull()) sprite->set_x((x_.toFloat() - renderer->get_x()) * 0.5);
  if (!y_.isNull()) sprite->set_y((y_.toFloat() - renderer->get_y()) * 0.5);
}

void Object::endHitEffect(bool flag, const rt::Ref<platform::display::DisplayObject>& sprite) {
  if (!hitFx) {
    orvexfl::OrvexFL::remove(sprite);
    return;
  }
  rt::Ref<HitEffect> effect = rt::as<HitEffect>(hitFx);
  rt::Ref<Object> keep(this);
  rt::String dmg = effect->attr("damage");
  if (!dmg.isNull() && getArea() && health >= 1 && flag) {
    const int32_t amount = rt::parseInt(dmg.view()).value_or(0);
    withActionKey(flag, [&] {
      damage(amount, IGNORE_ARMOR | HIDE_ATTACKER, effect->attacker, effect->element, 0, false);
    });
  }
  if (hitFx.get() != effect.get()) return;  // the damage ended the effect (the sprite left the stage)
  auto player = rt::as<tiles::render::PlayAnimation>(sprite);
  if (effect->count <= 0) {
    if (renderer) setFrameSpeed(rt::Dynamic(renderer), 1.0);
    hitFx = nullptr;
    rt::String complete = effect->attr("completeAnimation");
    if (!complete.isNull() && player) {
      player->playAnimation(complete, false, tiles::render::PlayAnimation::removeOnCompleteFunction(), -0.5, -0.5);
    } else {
      orvexfl::OrvexFL::remove(sprite);
    }
    if (renderer) restoreTint(*this);
    return;
  }
  --effect->count;
  if (!player) return;
  rt::WeakRef<Object> self(rt::Ref<Object>(this));
  rt::WeakRef<tiles::render::PlayAnimation> weak(player);
  player->setFrame(0);
  player->playAnimation(effect->attr("animation"), false,
                        rt::nativeFunction(
                            [self, flag, weak](rt::Args) {
                              rt::Ref<Object> o = self.lock();
                              rt::Ref<tiles::render::PlayAnimation> s = weak.lock();
                              if (o && s) o->playEnded(flag, s);
                              return rt::Dynamic();
                            },
                            -1));
}

void Object::playEnded(bool flag, const rt::Ref<platform::display::DisplayObject>& sprite) {
  // A sprite taken off the stage before its play ended reports the end too;
  // its "removedFromStage" already released the object, and no damage follows.
  if (!sprite->get_stage()) return;
  endHitEffect(flag, sprite);
}

void Object::clearHitEffect(const rt::Ref<HitEffect>& effect, const rt::Ref<rt::Event>&) {
  if (!hitFx || hitFx.get() != effect.get()) return;
  hitFx = nullptr;
  if (renderer) {
    setFrameSpeed(rt::Dynamic(renderer), 1.0);
    restoreTint(*this);
  }
}
// ==== end hit-effects ====

// ==== presentation ====
namespace {

bool drawnBehind(Object& o) { return o.isBack(); }


int32_t childIndexOf(const rt::Ref<platform::display::DisplayObject>& r) {
  if (!r) return -1;
  rt::Ref<platform::display::DisplayObjectContainer> parent = r->get_parent();
  return parent ? parent->getChildIndex(r) : -1;
}

void placeAt(const rt::Ref<platform::display::DisplayObject>& r, int32_t index) {
  rt::Ref<platform::display::DisplayObjectContainer> parent = r->get_parent();
  const int32_t last = parent->get_numChildren() - 1;
  parent->setChildIndex(r, std::clamp(index, 0, std::max(last, 0)));
}

}  // namespace

rt::Dynamic Object::getTileIcon() { return info ? info->createIcon() : rt::Dynamic(); }

rt::Ref<tiles::Frame> Object::getIconFrame() { return nullptr; }

rt::Ref<platform::display::DisplayObject> Object::createIcon(double anchorX, double anchorY) {
  rt::Dynamic tile = getTileIcon();
  if (tile.isNull()) return nullptr;
  rt::Ref<tiles::Frame> frame = getIconFrame();
  const int32_t fx = frame ? frame->x : 0;
  const int32_t fy = frame ? frame->y : 0;
  const double ox = frame ? frame->offsetX : 0;
  const double oy = frame ? frame->offsetY : 0;
  const rt::Dynamic wv = rt::Reflect::callField(tile, rt::Atom("getTileWidth"), {rt::Dynamic(fx), rt::Dynamic(fy)});
  const rt::Dynamic hv = rt::Reflect::callField(tile, rt::Atom("getTileHeight"), {rt::Dynamic(fx), rt::Dynamic(fy)});
  const double w = wv.isNull() ? 0 : wv.toFloat();
  const double h = hv.isNull() ? 0 : hv.toFloat();
  rt::Ref<platform::display::DisplayObject> icon =
      tiles::Tile::makeIcon(tile, -w * anchorX / 16, -h * anchorY / 16, fx, fy);
  if (!icon) return nullptr;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  icon->set_x(std::floor(b->x + b->width / 2 + ox + 0.5));
  icon->set_y(std::floor(b->y + b->height / 2 + getOffsetY() + oy + 0.5));
  return icon;
}

rt::Ref<tiles::Frame> Object::getFrame(const rt::String& id, double time) {
  if (id.isNull()) return nullptr;
  rt::Ref<tiles::TileAnimation> anim = tiles::TileAnimation::find(id);
  if (!anim || !anim->frames || !anim->cdf) return nullptr;
  const int32_t n = anim->cdf->length();
  const double last = n > 0 ? anim->cdf->get(n - 1) : 0;
  int32_t i = last <= time ? n - 1 : orvex::common::Utils::drawCDF(anim->cdf, time, false);
  i = std::min(i, anim->frames->length() - 1);
  if (i < 0 || i >= anim->frames->length()) return nullptr;
  return anim->frames->get(i);
}

void Object::moveToBack() {
  rt::Ref<Area> a = getArea();
  if (!a || !renderer || !renderer->get_parent()) return;
  if (drawnBehind(*this)) {
    placeAt(renderer, 0);
    return;
  }
  const int32_t layer = getLayer();
  int32_t m = -1;
  for (int32_t k = 0; k < a->objects->objectList->length(); ++k) {
    auto o = rt::as<Object>(a->objects->objectList->get(k));
    if (!o || o.get() == this || o->getLayer() != layer || !drawnBehind(*o)) continue;
    m = std::max(m, childIndexOf(o->renderer));
  }
  placeAt(renderer, m + 1);
}

void Object::moveToFront() {
  rt::Ref<Area> a = getArea();
  if (!a || !renderer || !renderer->get_parent()) return;
  if (!drawnBehind(*this)) {
    placeAt(renderer, renderer->get_parent()->get_numChildren());
    return;
  }
  const int32_t layer = getLayer();
  int32_t m = 0;
  Object* holder = nullptr;
  for (int32_t k = 0; k < a->objects->objectList->length(); ++k) {
    auto o = rt::as<Object>(a->objects->objectList->get(k));
    if (!o || o->getLayer() != layer || !drawnBehind(*o)) continue;
    const int32_t i = childIndexOf(o->renderer);
    if (i > m) {
      m = i;
      holder = o.get();
    }
  }
  if (holder == this) return;
  placeAt(renderer, m);
}

void Object::setOffset() {
  auto intAttr = [this](const char* name) {
    rt::String v = infoAttr(name);
    return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
  };
  offsetX = intAttr("offsetX");
  offsetY = intAttr("offsetY");
}

void Object::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) {
  playAnimation(name, callback, callback == nullptr);
}

void Object::playAnimation(const rt::String&, const rt::Ref<rt::Function>& callback, bool) {
  if (callback) rt::callFunction(rt::Dynamic(callback), {});
}

void Object::setFrameSpeed(const rt::Dynamic& sprite, double speed) {
  if (auto s = sprite.as<lerps::LerpSpriteBase>()) {
    s->frameSpeed = speed;
  } else if (!sprite.isNull()) {
    rt::Reflect::setField(sprite, rt::Atom("frameSpeed"), rt::Dynamic(speed));
  }
}

rt::Dynamic Object::playSound(const rt::String& name, bool resolve, bool flag) {
  return playObject(rt::Ref<Object>(this), name, resolve, flag);
}

rt::Dynamic Object::playObject(const rt::Ref<Object>& obj, const rt::String& name, bool resolve, bool flag) {
  if (!obj || !obj->info) rt::throwNullReference();
  const rt::String sound = resolve ? resolveObject(obj, name) : name;
  return rt::Dynamic(
      orvexfl::adv::sound::Sound::playLoc(sound, obj->renderer, nullptr, false, obj->getSoundScale(), flag));
}

rt::String Object::resolveObject(const rt::Ref<Object>& obj, const rt::String& name) {
  if (!obj || !obj->info) rt::throwNullReference();
  rt::Ref<orvexfl::adv::sound::Sound::RoleMap> sounds;
  if (rt::Reflect::hasField(rt::Dynamic(obj->info), rt::Atom("sounds")))
    sounds = rt::Reflect::field(rt::Dynamic(obj->info), rt::Atom("sounds")).as<orvexfl::adv::sound::Sound::RoleMap>();
  return orvexfl::adv::sound::Sound::resolve(sounds, rt::Dynamic(obj->info->xml), name);
}

double Object::getSoundScale() {
  if (!info) rt::throwNullReference();
  rt::String v = infoAttr("soundScale");
  return v.isNull() ? 1.0 : rt::parseFloat(v.view());
}

rt::Ref<platform::geom::Point> Object::getPos(double dx, double dy) {
  if (!renderer) return nullptr;
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = dx;
  point->y = dy;
  rt::Ref<platform::geom::Point> global = renderer->localToGlobal(point);
  auto app = orvexfl::Application::instance;
  if (!app || !app->container) return rt::make<platform::geom::Point>(global->x, global->y);
  return app->container->globalToLocal(global);
}

void Object::showPopup(bool critical, const rt::Ref<orvex::common::mutables::Mutable>& text, double dx, double dy,
                       bool flag) {
  rt::Ref<platform::geom::Point> p = getPos(dx, dy);
  if (!p) return;
  if (critical && (notificationOptions() & kHideCriticalPopups) != 0) return;
  addPopup(p->x, p->y - 16, -16, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 20, 20, 20, nullptr, flag);
}

void Object::reshape(double width, double height) {
  if (width == widthOf(*this) && height == heightOf(*this)) return;
  const bool saved = orvexfl::TouchAdapter::__is_action_key;
  orvexfl::TouchAdapter::__is_action_key = false;
  struct Restore {
    bool saved;
    ~Restore() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restore{saved};
  const double oldHeight = heightOf(*this);
  const double x0 = xPosOf(*this);
  const double y0 = yTileOf(*this);
  rectangle->setTo(x0, y0 + 16 - oldHeight, widthOf(*this), oldHeight);
  resizeBox(*this, width, height);
  if (rt::Ref<Area> a = getArea()) a->objects->reshapeObject(rt::Ref<Object>(this), rectangle);
  placeObject(*this, x0, y0 + height - oldHeight, true);
}

// ==== end presentation ====

// ==== movement-rules ====
namespace {

// The cell's raw value in the object's area (0: no chunk).
int32_t cellOf(Area& a, int32_t tx, int32_t ty) { return a.cellAt(tx, ty); }
bool hasFront(int32_t cell) { return tiles::TileMap::layerValue(cell, 0) != -1; }
bool hasBack(int32_t cell) { return tiles::TileMap::layerValue(cell, 3) != -1; }
bool hasWater(int32_t cell) { return ((cell >> 16) & 0x04) != 0; }

void cellRect(platform::geom::Rectangle& r, int32_t tx, int32_t ty) {
  r.x = tx * 16.0;
  r.y = ty * 16.0;
  r.width = 16;
  r.height = 16;
}

// Whether `b` covers enough of `cell`: intersection area at least
// min(widths) * 0.4 * min(heights).
bool coversCell(const platform::geom::Rectangle& cell, const platform::geom::Rectangle& b) {
  const double w = std::min(cell.x + cell.width, b.x + b.width) - std::max(cell.x, b.x);
  const double h = std::min(cell.y + cell.height, b.y + b.height) - std::max(cell.y, b.y);
  const double area = (w > 0 && h > 0) ? w * h : 0;
  return area >= std::min(cell.width, b.width) * 0.4 * std::min(cell.height, b.height);
}

}  // namespace

bool Object::intersects(const rt::Ref<platform::geom::Rectangle>& r, double threshold) {
  static const rt::String doorway("doorway");
  if (threshold > 0 && info && info->xml && info->xml->exists(doorway)) threshold /= 0.9;
  return BaseObject::intersects(r, threshold);
}

bool Object::isBlocking(const rt::Ref<ObjectInfo>&) { rt::throwString(rt::kAbstractMethod); }

bool Object::canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t, int32_t) { return static_cast<bool>(tile); }

bool Object::hasBackTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  return a && a->tileAt(tx, ty, 3) != nullptr;
}

bool Object::canGoUnderwater() {
  return info && info->xml && info->xml->get(rt::String("underwater")) == rt::String("true");
}

bool Object::isGroundTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  rt::Ref<tiles::Tile> front = a ? rt::Ref<tiles::Tile>(a->tileAt(tx, ty, 0)) : nullptr;
  return canStandOn(front, tx, ty) || hasBackTile(tx, ty);
}

bool Object::canEnterTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  const int32_t cell = cellOf(*a, tx, ty);
  if (ty >= a->waterLevel && !hasFront(cell) && !hasBack(cell)) return canGoUnderwater();
  if (hasWater(cell)) return canGoUnderwater();
  if (info && info->xml && info->xml->get(rt::String("flying")) == rt::String("true")) return true;
  return isGroundTile(tx, ty + 1);
}

bool Object::canEnter(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a || hasFront(cellOf(*a, tx, ty))) return false;
  return canEnterTile(tx, ty);
}

bool Object::checkObject(const rt::Ref<rt::Function>& collector, const rt::Ref<Object>& other) {
  if (other && other.get() != this && other->isBlocking(info)) {
    rt::Ref<platform::geom::Rectangle> b = other->getBounds();
    rt::callFunction(rt::Dynamic(collector), {rt::Dynamic(other), rt::Dynamic(b)});
  }
  return false;
}

bool Object::_checkTile(const rt::Ref<rt::Function>& collector, int32_t row, int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  bool blocks = hasFront(cellOf(*a, tx, ty));
  if (!blocks && (ty == row || ty == get_tile_y())) blocks = !canEnterTile(tx, ty);
  if (blocks) {
    cellRect(*rectangle, tx, ty);
    rt::callFunction(rt::Dynamic(collector), {rt::Dynamic(), rt::Dynamic(rectangle)});
  }
  return false;
}

bool Object::checkTile(const rt::Ref<rt::Function>& collector, int32_t tx, int32_t ty) {
  return _checkTile(collector, get_tile_y(), tx, ty);
}

rt::Ref<platform::geom::Rectangle> Object::getHitbox(bool) {
  rectangle->copyFrom(*getBounds());
  if (info) info->modifyHitbox(rectangle);
  return rectangle;
}

rt::Ref<Object> Object::getBlocking(int32_t tx, int32_t ty, int32_t layer) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  cellRect(*rectangle, tx, ty);
  auto cell = rt::make<platform::geom::Rectangle>(rectangle->x, rectangle->y, 16, 16);
  if (layer == -1) layer = getLayer();
  rt::Ref<Object> best;
  int32_t bestLayer = 0;
  int32_t bestIndex = -2;
  static const rt::Atom kHasNext("hasNext"), kNext("next");
  rt::Dynamic it(a->objects->getObjectsInTile(tx, ty));
  while (rt::Reflect::callField(it, kHasNext, {}).toBool()) {
    rt::Ref<Object> o = rt::Reflect::callField(it, kNext, {}).as<Object>();
    if (!o || o.get() == this || !o->isBlocking(info)) continue;
    const int32_t l = o->getLayer();
    if (l != layer && !coversCell(*cell, *o->getBounds())) continue;
    const int32_t index = o->getIndex();
    if (!best || l > bestLayer || (l == bestLayer && index > bestIndex)) {
      best = o;
      bestLayer = l;
      bestIndex = index;
    }
  }
  return best;
}

bool Object::checkStructure(const rt::Ref<rt::Function>& collector, const rt::Ref<rt::Object>& thing) {
  rt::Ref<structure::Structure> s = rt::Dynamic(thing).cast<structure::Structure>();
  rt::Ref<platform::geom::Rectangle> inner = s->getInnerBounds();
  rt::callFunction(rt::Dynamic(collector), {rt::Dynamic(thing), rt::Dynamic(inner)});
  return false;
}
// ==== end movement-rules ====

RT_REGISTER(Object, "com.tamsinvoll.mining.world.Object", BaseObject)
void Object::__reflect(rt::ClassBuilder<Object>& b) {
  // ==== reflect object ====
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>(rt::opt(rt::Ref<ObjectInfo>()), rt::opt(0), rt::opt(0))
      .field("info", &Object::info)
      .field("movement", &Object::movement)
      .field("__owner", &Object::__owner)
      .field("offsetX", &Object::offsetX)
      .field("offsetY", &Object::offsetY)
      .field("parent", &Object::parent)
      .field("hitFx", &Object::hitFx)
      .field("__id", &Object::__id)
      .field("__last_projectile", &Object::__last_projectile)
      .field("__last_projectile_id", &Object::__last_projectile_id)
      .field("__last_projectile_time", &Object::__last_projectile_time)
      .method("addedToArea", &Object::addedToArea)
      .method("changePosition", &Object::changePosition)
      .method("updateTint", &Object::updateTint)
      .method("getLoot", &Object::getLoot, rt::opt(false))
      .method("projectileKillCollect", &Object::projectileKillCollect)
      .method("isBack", &Object::isBack)
      .method("hasPriority", &Object::hasPriority, rt::opt(false))
      .method("getWatchInventory", &Object::getWatchInventory)
      .method("canFlip", &Object::canFlip)
      .method("getLayer", &Object::getLayer)
      .method("getAction", &Object::getAction)
      .method("onOver", &Object::onOver)
      .method("overlapSecond", &Object::overlapSecond)
      .method("onOut", &Object::onOut)
      .method("onEnter", &Object::onEnter)
      .method("onExit", &Object::onExit)
      .method("onOperate", &Object::onOperate)
      .method("onPlayerMove", &Object::onPlayerMove)
      .method("moveRemotePlayer", &Object::moveRemotePlayer)
      .method("getWeight", &Object::getWeight)
      .method("resetShape", &Object::resetShape)
      .method("__assignId", &Object::__assignId)
      .method("__recycleId", &Object::__recycleId)
      .method("consumePlayerMove", &Object::consumePlayerMove)
      .method("getId", &Object::getId)
      .method("getBase", &Object::getBase)
      .method("__loadId", &Object::__loadId)
      .method("getSprite", &Object::getSprite)
      .staticField("__objects", &Object::__objects)
      .staticField("__current_id", &Object::__current_id)
      .staticField("__object_ids", &Object::__object_ids)
      .staticMethod("getById", &Object::getById, rt::opt(rt::Ref<Object>()))
      .staticMethod("resetIds", &Object::resetIds)
      .staticField("blocker_obj", &Object::blocker_obj)
      .staticField("blocker_struc", &Object::blocker_struc)
      .staticField("rectangle", &Object::rectangle)
      .staticField("point", &Object::point)
      .staticMethod("returnFalse", &Object::returnFalse);
  // ==== end reflect object ====
  // ==== reflect record ====
  b.staticMethod("save", &Object::save, rt::opt(false))
      .staticMethod("load", &Object::load)
      .staticMethod("writeNull", &Object::writeNull)
      .method("write", &Object::write)
      .method("read", &Object::read)
      .method("writePosition", &Object::writePosition)
      .method("writeId", &Object::writeId)
      .method("readId", &Object::readId);
  // ==== end reflect record ====
  // ==== reflect queries ====
  b.staticMethod("_getClosest", &Object::_getClosest, rt::opt(1.0), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
                 rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(0.5))
      .method("getClosest", &Object::getClosest, rt::opt(1), rt::opt(true), rt::opt(rt::Dynamic()), rt::opt(0))
      .method("getClosestStructure", &Object::getClosestStructure, rt::opt(rt::Dynamic()), rt::opt(0))
      .method("findClosestObject", &Object::findClosestObject)
      .method("findClosestStructure", &Object::findClosestStructure)
      .method("distanceToObject", &Object::distanceToObject)
      .method("distanceToStructure", &Object::distanceToStructure)
      .method("getXDistance", &Object::getXDistance, rt::opt(1))
      .staticMethod("fixOldX", &Object::fixOldX);
  // ==== end reflect queries ====
  // ==== reflect health ====
  b.staticField("CRITICAL", &Object::CRITICAL)
      .staticField("IGNORE_ARMOR", &Object::IGNORE_ARMOR)
      .staticField("HIDE_ATTACKER", &Object::HIDE_ATTACKER)
      .staticField("NO_KILL", &Object::NO_KILL)
      .staticField("FLAG_16", &Object::FLAG_16)
      .method("canDodge", &Object::canDodge)
      .method("getMaxHealth", &Object::getMaxHealth)
      .method("onDeath", &Object::onDeath)
      .method("defeatedBy", &Object::defeatedBy)
      .method("addHealth", &Object::addHealth)
      .method("setHealth", &Object::setHealth, rt::opt(true), rt::opt(rt::Dynamic()))
      .method("getDefaultBlood", &Object::getDefaultBlood)
      .method("getEvasion", &Object::getEvasion)
      .method("canHit", &Object::canHit)
      .method("autoHeal", &Object::autoHeal)
      .method("getDefense", &Object::getDefense)
      .method("onBlocked", &Object::onBlocked, rt::opt(true))
      .method("getDefenseElement", &Object::getDefenseElement)
      .method("modifyAttack", &Object::modifyAttack)
      .method("loseHealth", &Object::loseHealth, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<Element>()),
              rt::opt(0.0), rt::opt(true))
      .method("knockback", &Object::knockback, rt::opt(false))
      .method("canCritical", &Object::canCritical)
      .method("attackPower", &Object::attackPower)
      .method("canAttack", &Object::canAttack)
      .method("projectileCanHurt", &Object::projectileCanHurt)
      .method("getHealth", &Object::getHealth)
      .method("getHealthPercent", &Object::getHealthPercent)
      .method("heal", &Object::heal)
      .method("restoreHealth", &Object::restoreHealth, rt::opt(1.0))
      .method("damage", &Object::damage, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<Element>()),
              rt::opt(0.0), rt::opt(true))
      .method("damageNotification", &Object::damageNotification, rt::opt(0))
      .method("numberNotification", &Object::numberNotification)
      .method("showElementPopup", &Object::showElementPopup)
      .method("stealHealth", &Object::stealHealth)
      .method("onStealHealth", &Object::onStealHealth)
      .method("getBlood", &Object::getBlood)
      .method("isSpirit", &Object::isSpirit)
      .staticMethod("getDamage", &Object::getDamage)
      .staticMethod("isFlagCritical", &Object::isFlagCritical)
      .staticMethod("isFlagIgnoreArmor", &Object::isFlagIgnoreArmor)
      .staticMethod("isFlagHideAttacker", &Object::isFlagHideAttacker)
      .staticMethod("isFlagNoKill", &Object::isFlagNoKill)
      .staticMethod("parseStealHealth", &Object::parseStealHealth)
      .staticMethod("showDamageMessage", &Object::showDamageMessage, rt::opt(false));
  // ==== end reflect health ====
  // ==== reflect hit-effects ====
  b.method("hitEffect", &Object::hitEffect, rt::opt(false), rt::opt(false), rt::opt(1.0))
      .method("setEffectPos", &Object::setEffectPos)
      .method("endHitEffect", &Object::endHitEffect)
      .method("clearHitEffect", &Object::clearHitEffect);
  // ==== end reflect hit-effects ====
  // ==== reflect presentation ====
  b.method("getTileIcon", &Object::getTileIcon)
      .method("getIconFrame", &Object::getIconFrame)
      .method("createIcon", &Object::createIcon, rt::opt(0.5), rt::opt(0.5))
      .staticMethod("getFrame", &Object::getFrame, rt::opt(0.0))
      .method("moveToBack", &Object::moveToBack)
      .method("moveToFront", &Object::moveToFront)
      .method("setOffset", &Object::setOffset)
      .method("runAnimation", &Object::runAnimation, rt::opt(rt::Ref<rt::Function>()))
      .method("playAnimation", &Object::playAnimation)
      .method("setFrameSpeed", &Object::setFrameSpeed)
      .method("playSound", &Object::playSound, rt::opt(true), rt::opt(true))
      .staticMethod("playObject", &Object::playObject, rt::opt(true), rt::opt(true))
      .staticMethod("resolveObject", &Object::resolveObject)
      .method("getSoundScale", &Object::getSoundScale)
      .method("getPos", &Object::getPos)
      .method("showPopup", &Object::showPopup, rt::opt(0.0), rt::opt(0.0), rt::opt(false))
      .method("reshape", &Object::reshape);
  // ==== end reflect presentation ====
  // ==== reflect movement-rules ====
  b.method("intersects", &Object::intersects)
      .method("isBlocking", &Object::isBlocking)
      .method("canStandOn", &Object::canStandOn)
      .method("hasBackTile", &Object::hasBackTile)
      .method("canGoUnderwater", &Object::canGoUnderwater)
      .method("canEnterTile", &Object::canEnterTile)
      .method("canEnter", &Object::canEnter)
      .method("checkObject", &Object::checkObject)
      .method("_checkTile", &Object::_checkTile)
      .method("getHitbox", &Object::getHitbox, rt::opt(false))
      .method("checkTile", &Object::checkTile)
      .method("isGroundTile", &Object::isGroundTile)
      .method("isTileBlocking", &Object::isTileBlocking)
      .method("getBlocking", &Object::getBlocking, rt::opt(-1))
      .staticMethod("checkStructure", &Object::checkStructure);
  // ==== end reflect movement-rules ====
}

}  // namespace mining::world
