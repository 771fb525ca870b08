#pragma once
// The familiar that walks (and swims) along the tiles behind its player:
// it follows the player along a tile route, walks up to a nearby target and
// attacks it, plays idle, walk and swim animations that match the cell it
// stands in, and rides on the player while the player flies with a flight
// item its type lists under "ride".
//
// Only the local player's familiar decides; a remote player's familiar runs
// the base frame step (its position comes through `setPos`) and its idle
// simply repeats.
//
// Sources per concern: Ground.cpp (construction, animations, riding and
// placement, binding table), GroundMovement.cpp (the frame step: riding,
// approaching targets, following the player), GroundPath.cpp (the route
// search, the walk along a route, lighting the way). The search itself runs
// on `GroundPathSearch`.

#include <cstdint>

#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/GroundPathSearch.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/Node.hpp"
#include "runtime/IntMap.hpp"

namespace mining::familiar {

class Ground : public Familiar {
 public:
  RT_CLASS(Ground)

  Ground();
  void construct(const rt::Ref<item::Item>& item, const rt::Ref<Player>& player, const rt::Ref<orvexfl::IXml>& xml,
                 const rt::Ref<FamiliarType>& type);

  // ---- fields, in declared order ----
  // Fractional pixels of movement carried from frame to frame.
  double partial = 0;
  // The next tile to walk to; its `parent` chain leads to the tile next to
  // the player. Null when no route is followed.
  rt::Ref<orvex::common::Node> path;
  // The familiar began moving along the current route.
  bool startPath = false;
  // The familiar sits on the flying player.
  bool riding = false;

  // ---- overridden operations, in slot order ----
  void advanceFrame(double dt) override;
  void playIdle(const rt::Dynamic& anim = rt::Dynamic()) override;
  int32_t getSpawnY() override;
  bool canPlace() override;
  void setPos(double x, double y, int32_t facing, int32_t flags, double frames) override;
  void playWalk(const rt::Dynamic& anim = rt::Dynamic()) override;
  // ---- new ----
  // The walk cycle that repeats itself.
  virtual void loopWalk(const rt::Dynamic& anim = rt::Dynamic());

  // ---- other operations ----
  // The base frame step without the walking familiar's movement.
  void _advanceFrame(double dt);
  // The idle animation for the cell the familiar stands in.
  rt::String getIdle();
  // Lights the tiles around cell (x, y) while the familiar can see.
  void lightTile(int32_t x, int32_t y);
  void lightCurrentTile();

  // ---- route search and walking (GroundPath.cpp) ----
  // Plans a route to the player and starts walking it; false when none was
  // found or none is needed.
  bool pathfind();
  // Offers cell (x, y) to a search over a `common.Heap` (the search step
  // scripts may run themselves); `visited` maps cell keys to true.
  void insertNode(const rt::Ref<orvex::common::Heap>& heap, int32_t x, int32_t y,
                  const rt::Ref<orvex::common::Node>& parent, const rt::Ref<rt::IntMap<bool>>& visited);
  // Whether node a orders before node b in a search toward (tx, ty).
  static bool toPos(int32_t tx, int32_t ty, int32_t loop, const rt::Ref<orvex::common::Node>& a,
                    const rt::Ref<orvex::common::Node>& b);
  // Whether the familiar, bottom row at y and left column at x, is blocked.
  bool _tileBlocking(int32_t x, int32_t y);
  // The column wrapped once into the area's loop.
  int32_t adjustX(int32_t x);
  // Walks up to n pixels along `path`; returns the pixels left over.
  int32_t followPath(int32_t n, bool stopAtNode);
  // The pixels to walk now: `left` when above 0, else a fresh step quantum.
  int32_t getDist(int32_t left, double dt);

  // ---- helpers the movement kinds share ----
  // Whether cell (x, y) counts as water (false without an area).
  bool isWaterCell(int32_t x, int32_t y);
  // The area's loop width in tiles, 0 when it does not wrap.
  int32_t loopWidth();
  // Sets the animation with its play settings (`onComplete` may be null).
  void play(const rt::String& anim, bool loop, const rt::Ref<rt::Function>& onComplete);
  // Whether the current animation is the walk or swim one.
  bool isWalkAnim();
  // The flight item's riding offset, when the player rides along.
  bool rideOffset(double& ox, double& oy);

 protected:
  rt::Ref<rt::Function> loopWalkFn_;
  rt::Ref<rt::Function> groundIdleFn_;
  rt::Ref<rt::Function> groundWalkFn_;
  GroundPathSearch search_;
};

}  // namespace mining::familiar
