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

rt::Ref<ObjectCodec> Object::codec;

void Object::save(const rt::Ref<Object>& o, const rt::Ref<rt::io::Output>& out, bool force) {
  if (codec) {
    codec->save(o, out, force);
    return;
  }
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
  if (codec) return codec->load(in, version, callback);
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
    if (version >= 75) {
      try {
        o->readId(payload);
      } catch (...) {
        // Saved records carry no id.
      }
    }
  } catch (...) {
    ObjectInfo::raiseMissing();
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Failed to load object: ") + id + ", " +
                                                          rt::currentExceptionValue().toString()));
    return true;
  }
  if (callback) rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(o)});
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
// ==== end health ====

// ==== hit-effects ====
// ==== end hit-effects ====

// ==== presentation ====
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
  if (threshold > 0 && info && info->xml && info->xml->exists(rt::String("doorway"))) threshold /= 0.9;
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
      .field("health", &Object::health)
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
  b.staticField("codec", &Object::codec)
      .staticMethod("save", &Object::save, rt::opt(false))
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
  // ==== end reflect health ====
  // ==== reflect hit-effects ====
  // ==== end reflect hit-effects ====
  // ==== reflect presentation ====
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
