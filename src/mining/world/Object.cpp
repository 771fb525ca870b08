#include "mining/world/Object.hpp"

#include <cmath>

#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

// ==== object ====
rt::Ref<rt::IntMap<rt::Ref<Object>>> Object::__objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
int32_t Object::__current_id = 0;
rt::Dynamic Object::blocker_obj;
rt::Dynamic Object::blocker_struc;
rt::Ref<platform::geom::Rectangle> Object::rectangle = rt::make<platform::geom::Rectangle>();

namespace {
constexpr int32_t kMaxNumber = 0xFFFFFF;

int32_t pixelOf(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(std::floor(v));
}
}  // namespace

int32_t Object::getLayer() { rt::throwString("abstract method, must override"); }

bool Object::intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) {
  if (fraction > 0 && info && info->xml && info->xml->exists(rt::String("doorway"))) fraction /= 0.9;
  return Boundable::intersects(r, fraction);
}

bool Object::isBlocking(const rt::Ref<ObjectInfo>&) { rt::throwString("abstract method, must override"); }

rt::Dynamic Object::getAction(const rt::Ref<rt::Object>&) { return rt::Dynamic(); }

bool Object::hasPriority(const rt::Ref<rt::Object>& player, bool) { return !getAction(player).isNull(); }

rt::Ref<platform::geom::Rectangle> Object::getHitbox(bool) {
  rectangle->copyFrom(*getBounds());
  return rectangle;
}

rt::Ref<Object> Object::getById(int32_t number, const rt::Ref<Object>& fallback) {
  return __objects && __objects->exists(number) ? __objects->get(number) : fallback;
}
// ==== end object ====

// ==== record ====
rt::Ref<ObjectCodec> Object::codec;

void Object::save(const rt::Ref<Object>& obj, const rt::Ref<rt::io::Output>& out, bool check) {
  if (codec) {
    codec->save(obj, out, check);
    return;
  }
  if (!obj) rt::throwNullReference();
  if (!obj->info || obj->info->id.isNull()) rt::throwString("An object without a definition cannot be saved");
  if (!check && obj->info->xml && obj->info->xml->get(rt::String("save")) == rt::String("false")) return;
  if (Area::__WRITE_IDS && (obj->__id < 0 || obj->__id > kMaxNumber))
    rt::throwString("Object number " + std::to_string(obj->__id) + " does not fit the object record");
  out->writeStr(obj->info->id);
  if (Area::__WRITE_IDS) out->writeUInt24(obj->__id);
  out->writeInt32(pixelOf(obj->x));
  out->writeInt32(pixelOf(obj->y));
}

bool Object::load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback) {
  if (codec) return codec->load(in, version, callback);
  const rt::String id = in->readStr();
  if (id.isNull()) return false;
  const int32_t number = Area::__WRITE_IDS ? in->readUInt24() : 0;
  const int32_t px = in->readInt32();
  const int32_t py = in->readInt32();
  rt::Ref<ObjectInfo> info = ObjectInfo::get(id);
  if (!info) {
    // Reported by the lookup; the record is read whole, so the list goes on.
    if (id.length() == 0) {
      RT_TRACE(rt::Dynamic(rt::String("Object record without a definition id")));
      ObjectInfo::raiseMissing();
    }
    return true;
  }
  rt::Ref<Object> obj = info->create(rt::Dynamic(px), rt::Dynamic(py));
  if (!obj) rt::throwString("Definition " + id.std() + " made no object");
  obj->setPosition(px, py, true);
  if (Area::__WRITE_IDS) {
    obj->__id = number;
    if (!__objects) __objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
    __objects->set(number, obj);
  }
  if (callback) rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(obj)});
  return true;
}
// ==== end record ====

// ==== queries ====
// ==== end queries ====

// ==== health ====
// ==== end health ====

// ==== hit-effects ====
// ==== end hit-effects ====

// ==== presentation ====
// ==== end presentation ====

// ==== movement-rules ====
// ==== end movement-rules ====

RT_REGISTER(Object, "com.tamsinvoll.mining.world.Object", BaseObject)
void Object::__reflect(rt::ClassBuilder<Object>& b) {
  // ==== reflect object ====
  b.ctor<>()
      .field("__id", &Object::__id)
      .field("info", &Object::info)
      .method("getLayer", &Object::getLayer)
      .method("isBlocking", &Object::isBlocking)
      .method("getAction", &Object::getAction)
      .method("hasPriority", &Object::hasPriority, rt::opt(false))
      .method("getHitbox", &Object::getHitbox, rt::opt(false))
      .staticField("__objects", &Object::__objects)
      .staticField("__current_id", &Object::__current_id)
      .staticMethod("getById", &Object::getById, rt::opt(rt::Ref<Object>()))
      .staticField("blocker_obj", &Object::blocker_obj)
      .staticField("blocker_struc", &Object::blocker_struc)
      .staticField("rectangle", &Object::rectangle);
  // ==== end reflect object ====
  // ==== reflect record ====
  b.staticField("codec", &Object::codec)
      .staticMethod("save", &Object::save, rt::opt(false))
      .staticMethod("load", &Object::load);
  // ==== end reflect record ====
  // ==== reflect queries ====
  // ==== end reflect queries ====
  // ==== reflect health ====
  // ==== end reflect health ====
  // ==== reflect hit-effects ====
  // ==== end reflect hit-effects ====
  // ==== reflect presentation ====
  // ==== end reflect presentation ====
  // ==== reflect movement-rules ====
  // ==== end reflect movement-rules ====
}

}  // namespace mining::world
