#pragma once
// The familiar that flies beside its player in short legs, bobbing up and
// down, dives at enemies in its way, and perches or walks when it cannot
// fly. In walking mode (`isWalking`) it is a walking familiar (`Ground`)
// with its route search; in flying mode it moves by legs of
// `flight_distance` time units, each started by `nextFlight`.
//
// Settings from the type's definition: "alignCenter", "bounceHeight",
// "standAttack", "canWalk" and "canFlyAnywhere". Only the local player's
// familiar decides; a remote one's walking flag arrives through `setPos`
// (bit 4 of the familiar flags, which `writeStats` fills).
//
// Not the vehicle kind of the same name (`mining::world::vehicle::Flying`).
//
// Sources per concern: Flying.cpp (construction, the box and tile rules,
// walking and take-off tests, binding table), FlyingMovement.cpp (the frame
// step, legs, height changes and landing).

#include <cstdint>

#include "mining/familiar/Ground.hpp"

namespace mining::familiar {

class Flying : public Ground {
 public:
  RT_CLASS(Flying)

  Flying();
  void construct(const rt::Ref<item::Item>& item, const rt::Ref<Player>& player, const rt::Ref<orvexfl::IXml>& xml,
                 const rt::Ref<FamiliarType>& type);

  // ---- fields, in declared order ----
  // The flight baseline (null until first read): the y flown at before the
  // bob, and the bottom of the flying box.
  rt::Dynamic yPos;
  // Time left in the current leg.
  double remaining = 0;
  // Length of a leg in time units.
  int32_t flight_distance = 64;
  // Bob amplitude factor.
  double bounceHeight = 1.0;
  bool isWalking = false;
  // One of the attacks is a "breath" attack.
  bool hasBreath = false;
  // Legs left before the familiar may land.
  int32_t flight_ct = 2;
  // Fly level with the player's middle instead of above it.
  bool alignCenter = false;

  // ---- overridden operations, in slot order ----
  void advanceFrame(double dt) override;
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  void playIdle(const rt::Dynamic& anim = rt::Dynamic()) override;
  int32_t getTargetY() override;
  int32_t getSpawnY() override;
  void writeStats() override;
  bool canStandOn(const rt::Ref<tiles::Tile>& tile) override;
  int32_t getTileBlockId(int32_t x, int32_t y) override;
  bool canPlace() override;
  void setPos(double x, double y, int32_t facing, int32_t flags, double frames) override;
  void playWalk(const rt::Dynamic& anim = rt::Dynamic()) override;
  void loopWalk(const rt::Dynamic& anim = rt::Dynamic()) override;
  // ---- new ----
  virtual rt::String getFlightAnim();
  virtual bool canLand();

  // ---- other operations ----
  // Moves `yPos` one step toward targetY; true at the target or when giving up.
  bool adjustY(int32_t dx, int32_t targetY);
  // Whether the familiar could take off here (no lasting effects).
  bool canFly();
  // Whether it could be placed as a walking familiar.
  bool canWalk();
  // The enemy ahead within reach d, or null.
  rt::Ref<world::Blocker> getBlocker(int32_t d);
  bool hasEnemy();
  // Starts the next leg.
  void nextFlight(bool turn = true, bool snap = false);
  // Lands and walks when it can.
  bool walk(bool snap);

  // The baseline as an integer (0 while unset).
  int32_t baseline() const { return yPos.isNull() ? 0 : yPos.toInt(); }
  // Whether the area forbids hanging over open air (its definition has
  // canFly="false"); the definition is looked up once per area.
  bool areaForbidsFlight();

 protected:
  // Takes off from walking mode (the common part of `loopWalk` and `playIdle`).
  void takeOff();
  // Faces the player's object (scale 1 when right of its centre).
  void facePlayer();
  double playerCentre();
  bool isLocal();
  // Whether the type's definition sets the attribute to exactly "true".
  bool typeFlag(const char* name);
  // The finder for walls ahead of a leg.
  rt::Ref<world::Blocker> wallAhead(int32_t reach);

  rt::Ref<platform::geom::Rectangle> probe_;
  rt::WeakRef<world::Area> flightArea_;
  rt::String flightAreaId_;
  bool flightForbidden_ = false;
};

}  // namespace mining::familiar
