#pragma once
// A world object: anything placed in an area (players, vehicles, structures,
// enemies). The registry of live objects by id, the blockers the area switch
// clears, and the record codec entry points live here as statics.

#include "mining/world/ObjectCodec.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/IntMap.hpp"

namespace mining::world {


class Object : public platform::display::Sprite {
 public:
  Object() = default;
  explicit Object(rt::EmptyTag) {}

  // The object's id in `__objects` (0: not registered).
  int32_t __id = 0;
  rt::Ref<ObjectInfo> info;

  // Live objects by id, and the next id to hand out.
  static rt::Ref<rt::IntMap<rt::Ref<Object>>> __objects;
  static int32_t __current_id;
  // What blocks the player's way (an object, a structure); cleared on an area switch.
  static rt::Dynamic blocker_obj;
  static rt::Dynamic blocker_struc;

  // The installed record codec, or null.
  static rt::Ref<ObjectCodec> codec;
  // Appends obj's record through the codec; throws when none is installed.
  static void save(const rt::Ref<Object>& obj, const rt::Ref<rt::io::Output>& out, bool flag);
  // Reads one record through the codec and calls `callback` with the object;
  // throws when none is installed.
  static void load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback);

  RT_CLASS(Object)
};

}  // namespace mining::world
