#include "mining/world/Object.hpp"

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

rt::Ref<rt::IntMap<rt::Ref<Object>>> Object::__objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
int32_t Object::__current_id = 0;
rt::Dynamic Object::blocker_obj;
rt::Dynamic Object::blocker_struc;
rt::Ref<ObjectCodec> Object::codec;

void Object::save(const rt::Ref<Object>& obj, const rt::Ref<rt::io::Output>& out, bool flag) {
  if (!codec) rt::throwString("No object record codec installed: objects cannot be saved");
  codec->save(obj, out, flag);
}

void Object::load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback) {
  if (!codec) rt::throwString("No object record codec installed: objects cannot be loaded");
  codec->load(in, version, callback);
}

RT_REGISTER(Object, "com.tamsinvoll.mining.world.Object", platform::display::Sprite)
void Object::__reflect(rt::ClassBuilder<Object>& b) {
  b.ctor<>()
      .field("__id", &Object::__id)
      .field("info", &Object::info)
      .staticField("__objects", &Object::__objects)
      .staticField("__current_id", &Object::__current_id)
      .staticField("blocker_obj", &Object::blocker_obj)
      .staticField("blocker_struc", &Object::blocker_struc)
      .staticField("codec", &Object::codec)
      .staticMethod("save", &Object::save)
      .staticMethod("load", &Object::load);
}

}  // namespace mining::world
