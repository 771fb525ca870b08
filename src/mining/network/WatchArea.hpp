#pragma once
// Watches one area for the world changes the other players must see: tiles
// set, objects and structures added or removed, projectiles added, fired or
// gone (a fired one travels as SpawnProjectile).
// A change made while `TouchAdapter.__is_action_key` is set is the local
// player's action and is sent; one made while it is clear is not.
//
// Changed tile cells are queued (`tileQueue`) and sent as one
// `TileBatchEvent` per frame in which cells changed, at once when the queue
// reaches 200 cells, and when the area dispatches "flush_queue"; each batch
// announces the palette entries added since the last one.
//
// Interim: no session sends anything yet. While started, the watcher keeps
// the type of each change it would send in `sent` and of each it leaves out
// in `kept`, in the order they happened; tile batches go to the running
// session's send when there is one and are kept in `sentBatches`.

#include <vector>

#include "mining/network/TilePos.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchArea : public rt::Object {
 public:
  RT_CLASS(WatchArea)

  WatchArea() = default;
  explicit WatchArea(rt::Ref<world::Area> area) : area(std::move(area)) {}

  rt::Ref<world::Area> area;
  rt::Ref<rt::Array<rt::String>> sent = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> kept = rt::make<rt::Array<rt::String>>();

  // Listens on the area and its object layer; a second start changes nothing.
  void start();
  void stop();
  bool running() const { return !subs_.empty(); }

  // ---- run keyframes of the area's moving enemies (WatchAreaKeyframes.cpp) ----
  // Frames until the next keyframe pass; counts down by the frame delta.
  double keyframeTimer = 0;
  // The keyframe events sent while started, in order.
  rt::Ref<rt::DynArray> sentKeyframes = rt::make<rt::DynArray>();
  // The frame hub's step: every 20 frames, while this game drives the area,
  // `sendKeyframes`.
  void enter_frame(double delta);
  // One SurfaceRuns event with a run for every living surface enemy of the
  // area (no parent object, with a sprite), then `sendFloatKeyframes`.
  void sendKeyframes();
  // The keyframes of the area's up-and-down floaters (no parent object), batched into one
  // FloatUpDownKeyframes event and sent; nothing when there is none. Defined in WatchAreaFloaters.cpp.
  void sendFloatKeyframes();
  // Joins and leaves the frame hub (called by start and stop).
  void startKeyframes();
  void stopKeyframes();

  // ---- changed tile cells (WatchAreaTiles.cpp) ----
  // The queue flushes at once when it holds this many cells.
  static constexpr int32_t FLUSH_AT = 200;
  // The cells this game's own actions changed since the last batch, oldest
  // first; a cell changed again keeps one entry, moved to the end with its
  // latest value.
  rt::Ref<rt::Array<rt::Ref<TilePos>>> tileQueue = rt::make<rt::Array<rt::Ref<TilePos>>>();
  // The palette size announced with the last batch (the area's at start).
  int32_t announcedTiles = 0;
  // The batches sent while started, in order.
  rt::Ref<rt::Array<rt::Ref<event::TileBatchEvent>>> sentBatches =
      rt::make<rt::Array<rt::Ref<event::TileBatchEvent>>>();
  void queueTile(int32_t x, int32_t y, int32_t layer, int32_t tile);
  // Sends the queued cells as one batch (nothing when none is queued). The
  // batch keeps the queue's list and the watcher starts a new one, so a
  // batch not yet written still holds its cells.
  void flushQueue();

 private:
  void onChange(const rt::Ref<rt::Event>& e);
  void onFlushQueue(const rt::Ref<rt::Event>& e);
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
