#pragma once
// A world object of a definition: anything placed in an area's object layer
// (players, vehicles, NPCs, enemies, dropped items, bushes, traps). The
// registry of live objects by number, the blockers the area switch clears and
// the record entry points live here as statics.
//
// The object record: str definition id (a null str ends a list), then the
// object's number as a u24 while `Area.__WRITE_IDS` is set, then the box's
// left and top as two i32 pixels. Loading makes the object through its
// definition's `create`. An installed `codec` replaces this record (the
// save-envelope tests carry their own small one).
//
// The class is written in sections, one per concern; each concern's members
// and reflection lines stay inside its own section here and in Object.cpp
// (`// ==== <name> ====` ... `// ==== end <name> ====`).

#include "mining/world/BaseObject.hpp"
#include "mining/world/ObjectCodec.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/IntMap.hpp"

namespace mining::world {

class Object : public BaseObject {
 public:
  Object() = default;
  explicit Object(rt::EmptyTag) {}

  // ==== object ====
  // The object's number in `__objects` (0: not numbered).
  int32_t __id = 0;
  rt::Ref<ObjectInfo> info;

  // The object layer number, 0 to 7 (see ObjectLayer). Every concrete kind
  // overrides it; this one throws "abstract method, must override".
  virtual int32_t getLayer();
  // As Boundable's test; a definition with a "doorway" attribute divides the
  // fraction by 0.9.
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;
  // Whether this object blocks objects of definition `other`. Every concrete
  // kind overrides it; this one throws "abstract method, must override".
  virtual bool isBlocking(const rt::Ref<ObjectInfo>& other);
  // The action the object offers the player, or null (none here).
  virtual rt::Dynamic getAction(const rt::Ref<rt::Object>& player);
  // Whether the object goes before others for the player: by default when it
  // offers the player an action.
  virtual bool hasPriority(const rt::Ref<rt::Object>& player, bool flag);
  // The box used for hits and picks, in `Object.rectangle` (valid until the
  // next call). Here the bounds; kinds with hitbox offsets narrow it.
  virtual rt::Ref<platform::geom::Rectangle> getHitbox(bool flag);

  // The definition id, or null without a definition.
  rt::String infoId() const { return info ? info->id : rt::String(); }

  // Live objects by number, and the next number to hand out.
  static rt::Ref<rt::IntMap<rt::Ref<Object>>> __objects;
  static int32_t __current_id;
  // The object registered under the number, or the fallback.
  static rt::Ref<Object> getById(int32_t id, const rt::Ref<Object>& fallback = nullptr);
  // What blocks the player's way (an object, a structure); cleared on an area switch.
  static rt::Dynamic blocker_obj;
  static rt::Dynamic blocker_struc;
  // A second shared scratch rectangle (`getHitbox`, light bounds).
  static rt::Ref<platform::geom::Rectangle> rectangle;

  // ==== end object ====

  // ==== record ====
  // A replacing record codec, or null for the record above.
  static rt::Ref<ObjectCodec> codec;
  // Appends obj's record. Unless `check` is true, an object whose definition
  // says save="false" writes nothing. A null object, one without definition,
  // and a number beyond 24 bits while numbers are written throw before
  // anything is written.
  static void save(const rt::Ref<Object>& obj, const rt::Ref<rt::io::Output>& out, bool check = false);
  // Reads one record and hands the object to `callback`; false, having read
  // only the u16 0xFFFF, at the end of the list. A record of an unknown
  // definition is read whole, reported ("No Object found: ", `Main.error`)
  // and gives no object (true, callback not called).
  static bool load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback);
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

  RT_CLASS(Object)
};

}  // namespace mining::world
