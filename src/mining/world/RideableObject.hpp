#pragma once
// An attackable object that can have an inside: a small area of its own, the
// interior, that players enter, walk in and leave (a ship's cabin, a
// creature's belly). Vehicles and enemies extend it.
//
// Where the interior comes from: made here (single player, the host, or an
// object in an area without area id), asked of the host by a joined game
// (the main thread waits up to 12 s, running the session's posted work every
// 0.01 s), or read from the object's record. It ticks exactly while the area
// holding the object does, and stops when the object leaves every area. On
// a host or in single player it holds an area id until `__recycleId`.
//
// Interior bytes in the record (little-endian): u16 0xFFFF for none, else
// the interior's id as u16 length + UTF-8, then the area record. A stored
// interior whose id is not the definition's interior area is read and
// dropped; a replaced interior is stopped and its area id given back.
//
// Areas are typed as plain objects to keep this header below the area's:
// read them through rt::as<mining::world::Area>(...).

#include "mining/world/RideableInfo.hpp"
#include "mining/world/AttackableObject.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class RideableObject : public AttackableObject {
 public:
  explicit RideableObject(const rt::Ref<ObjectInfo>& definition = nullptr, int32_t x = 0, int32_t y = 0);
  explicit RideableObject(rt::EmptyTag) : AttackableObject(rt::EmptyTag{}) {}

  static constexpr double WAIT_LIMIT = 12.0;
  static constexpr double WAIT_STEP = 0.01;
  static inline const rt::Atom INTERIOR_INIT{"interior_init"};

  // The interior area, or null.
  rt::Ref<rt::Object> interior;
  // The interior has air of its own: the definition's "hasO2" is "true".
  bool hasO2 = false;
  // The area the object was last removed from; null while it is in one.
  rt::Ref<rt::Object> destroyedArea;
  // The player riding it, or none; set by `Player.set_vehicle`.
  rt::WeakRef<rt::Object> rider;

  // Abstract: throw "abstract method, must override".
  virtual rt::Dynamic getBaseInventory();
  virtual rt::String getName();
  virtual rt::String getBGAnim();
  // The owning player; none here.
  virtual rt::Ref<rt::Object> getOwner();

  // The interior, made or asked for when there is none yet; `areas` is the
  // registry a new one is made in, `definition` the rideable definition
  // (null: this object's). Null when none is obtained or the definition
  // describes no interior.
  virtual rt::Ref<rt::Object> getInterior(const rt::Ref<rt::Object>& areas,
                                          const rt::Ref<ObjectInfo>& definition = nullptr);

  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void __recycleId() override;

  // The definition as a RideableInfo, or null.
  rt::Ref<RideableInfo> getRideableInfo() const;
  // Attaches the interior to the object's area (requires an area).
  void interiorInit();
  // Listeners of the object's area's "init" and "destroy".
  virtual void _init(const rt::Ref<rt::Event>& e);
  virtual void _destroy(const rt::Ref<rt::Event>& e);
  // The object's area, else the one it was last removed from.
  rt::Ref<rt::Object> getExitArea();
  // Moves the player inside, to the operating position when `operate`.
  void enter(const rt::Ref<rt::Object>& player, bool operate = false);
  // Takes the player out to the object's side, after the "exitInterior"
  // script and a fade; `_exit` runs a structure's "rideableExit" first,
  // `doExit` teleports.
  void exit(const rt::Ref<rt::Object>& player, int32_t dx = 0);
  void _exit(const rt::Ref<rt::Object>& player, int32_t dx = 0);
  bool doExit(const rt::Ref<rt::Object>& player, int32_t dx = 0);
  // Whether a player leaving can step out where the object stands.
  bool exitFlying();
  void writeInterior(const rt::Ref<rt::io::Output>& out);
  void readInterior(const rt::Ref<rt::io::Input>& in, int32_t version);

  // A rider answers for the object.
  bool isPlayer(bool local = false) override;
  // Vehicles stand between the players and the NPCs.
  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;

  RT_CLASS(RideableObject)

 private:
  void attach();
  // The interior area id the definition names, or null.
  rt::String interiorAreaId(const rt::Ref<ObjectInfo>& definition) const;
  // Stops a replaced interior and gives its area id back.
  static void retire(const rt::Ref<rt::Object>& area);
};

}  // namespace mining::world
