#pragma once
// Watches one live area for what the other games of the session must see and
// hands each change, as a network event, to the send operation it was given
// (`Server.sendEvent` on the host, `Client.sendEvent` on a joined game, bound
// as functions; both serialise the event before they return):
//   "set_tile" (area)       batched, see below             TileBatchEvent
//   "flush_queue" (area)    the batch, when not empty      TileBatchEvent
//   stage "enterFrame"      the batch; every 20 frame units, while a player is
//                           in the area, the enemies' movement
//                                                          SurfaceRuns, FloatUpDownKeyframes
//   "add_structure" (area)  a structure without id, at the next frame
//                                                          RequestStructure
//   "add_object" (layer)    an object without id           RequestObject
//   "fire_projectile"       the flag set                   SpawnProjectile
//   "update_name" (area)    always                         RenameArea
// Tiles, structures, objects and projectiles are sent only while this game
// acts (`TouchAdapter.__is_action_key`); sends are dropped by the session
// while a received event that blocks them runs.
//
// Tile batching (watcharea/Tiles.cpp): the changed cells wait in `tile_list`
// (one entry per cell and layer, at the place of its latest change) with
// their latest value in the queue; the batch goes out once per stage frame,
// at once when it reaches 200 cells, on "flush_queue" (a received batch asks
// for it before it overwrites anything) and when the watcher stops, so no
// change of this game is lost. Each batch names the palette entries the area
// gained since the previous one.
//
// Ids (watcharea/Ids.cpp): the host gives ids itself (to the area's
// structures and objects when the watcher starts, and to every new one); a
// joined game queues a `NewStructure` or `NewObject` in the player watcher's
// queues, which hold the thing's events until the host's id arrives. A
// structure or object that appears outside a local action in an area this
// game does not run (`Area.isActivePlayer`) has no owner: it is traced with the call stack and not
// replicated (the developer console opens for a structure only while
// `developerMode` is set).
//
// Events whose class this program does not have yet (the structure and object
// requests) are kept as `UnbuiltEvent`s in `unbuilt`, in order.

#include <cstdint>
#include <vector>

#include "mining/network/NewObject.hpp"
#include "mining/network/NewStructure.hpp"
#include "mining/network/TilePos.hpp"
#include "mining/network/UnbuiltEvent.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Dequeue.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::network {

class WatchArea : public rt::Object {
 public:
  RT_CLASS(WatchArea)
  // The most cells one batch holds.
  static constexpr int32_t MAX_BATCH = 200;
  // Frame units (1/50 s) between two movement reports.
  static constexpr double KEYFRAME_PERIOD = 20;

  // The player watcher's queues (of NewStructure and of NewObject entries).
  using Structures = rt::Ref<orvex::common::Dequeue>;
  using Objects = rt::Ref<orvex::common::Dequeue>;

  WatchArea() = default;
  // Keeps its values and starts. `structures` and `objects` are the player
  // watcher's queues of things waiting for their ids; the watcher only
  // appends to them (null: nothing is queued).
  WatchArea(rt::Ref<world::Area> area, rt::Ref<rt::Function> sendEvent, Structures structures = nullptr,
            Objects objects = nullptr);

  rt::Ref<world::Area> area;
  rt::Ref<rt::Function> sendEvent;
  // Palette entries announced so far (the area's palette size at start).
  int32_t indices = 0;
  Structures structures;
  Objects objects;
  // Structures announced by the area without an id, until the next frame.
  rt::Ref<rt::DynArray> new_structures = rt::make<rt::DynArray>();
  // Frame units until the next movement report.
  double keyframe = KEYFRAME_PERIOD;
  // The queued cells, oldest change first; their values are in the queue and
  // are written into them when the batch goes out.
  rt::Ref<rt::Array<rt::Ref<TilePos>>> tile_list = rt::make<rt::Array<rt::Ref<TilePos>>>();
  // The events this watcher would have sent whose classes do not exist yet.
  rt::Ref<rt::Array<rt::Ref<UnbuiltEvent>>> unbuilt = rt::make<rt::Array<rt::Ref<UnbuiltEvent>>>();
  // Whether an ownerless structure also opens the developer console.
  static bool developerMode;

  void start();
  // Sends the pending batch, then removes exactly the listeners `start`
  // added; a second stop does nothing.
  void stop();
  bool running() const { return !subs_.empty(); }

  // ---- tiles (watcharea/Tiles.cpp) ----
  void set_tile(const rt::Ref<rt::Event>& e);
  void flush_queue(const rt::Ref<rt::Event>& e);
  // Sends the queued cells as one batch, with the palette names added since
  // the last one, and empties the queue (nothing when it is empty).
  void flushQueue();
  // Takes the first entry equal to `pos` out of `list`; false when none is.
  static bool removeTile(const rt::Ref<TilePos>& pos, const rt::Ref<rt::Array<rt::Ref<TilePos>>>& list);
  // The latest value queued for a cell and layer, or `fallback`.
  int32_t queuedTile(int32_t x, int32_t y, int32_t layer, int32_t fallback = 0) const;

  // ---- the frame and the movement report (watcharea/Frame.cpp) ----
  void enter_frame(const rt::Ref<rt::Event>& e);
  // The runs of the surface enemies and the keyframes of the floaters.
  void sendKeyframes();

  // ---- structures, objects, projectiles, name (watcharea/Ids.cpp) ----
  void add_structure(const rt::Ref<rt::Event>& e);
  // Announces one structure queued by `add_structure` (see the file head).
  void addStructure(const rt::Ref<structure::Structure>& structure);
  void add_object(const rt::Ref<rt::Event>& e);
  void fire_projectile(const rt::Ref<rt::Event>& e);
  void update_name(const rt::Ref<rt::Event>& e);

 private:
  struct Cell {
    int32_t x, y, layer;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && layer == o.layer; }
  };
  // One queued cell: its latest value and its entry in `tile_list`.
  struct Queued {
    Cell cell;
    int32_t tile;
    uint32_t generation;  // the slot is in use while it equals `generation_`
    TilePos* pos;         // held by `tile_list`
  };
  // The queue: an open-addressed table keyed by TilePos's hash, at most
  // MAX_BATCH entries in kSlots slots, emptied at once by a new generation
  // (no allocation per cell).
  static constexpr uint32_t kSlotBits = 9;
  static constexpr uint32_t kSlots = 1u << kSlotBits;
  static_assert(kSlots >= 2 * MAX_BATCH);
  // The slot of `cell`: its own, or the empty one where it would go.
  Queued& slotOf(const Cell& cell);
  const Queued* findQueued(const Cell& cell) const;
  void clearQueue();
  // A cell record for a newly queued cell: one left over from a sent batch
  // that nothing holds any more, or a new one.
  rt::Ref<TilePos> takeTilePos(int32_t x, int32_t y, int32_t layer);
  // Gives ids to what the area holds without one (the host, at start).
  void assignIds();
  void send(const rt::Ref<event::NetworkEvent>& event);
  // Sends the event `kind` made of `values`, or keeps it in `unbuilt`.
  void sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values);

  // Made at the first change (an area this game never changes needs none).
  std::vector<Queued> tile_queue_;
  uint32_t generation_ = 1;
  std::vector<rt::Ref<TilePos>> spare_;
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
