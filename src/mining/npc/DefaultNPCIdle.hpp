#pragma once
// The base of every NPC job: the state and the behaviour the jobs share.
//
// A job decides, step by step, what its NPC does when nobody talks to it.
// The NPC owns it for life (`NPC.idle`); it is created by class name from the
// definition's "idle" attribute with the arguments (npc, job element).
//
// Three sources, one per concern, share this header and one binding table:
// - DefaultNPCIdle.cpp: construction, the per-frame loop and digging, the
//   idle step (budget, path walk, waking, giving way, forced wander), the
//   defaults of the overridable operations, the binding table;
// - DefaultNPCIdlePath.cpp: path search and walking (the block marked
//   "path finding" below);
// - DefaultNPCIdleAway.cpp: away time, sleep, storage, death and respawn.
//
// Two situations decide how a job acts. Shown: the NPC's area is displayed,
// the NPC has a sprite (NPCRenderer) and the sprite drives the job through
// init, destroy, advanceFrame and above all handleIdle. Of the games that
// show the area exactly one runs it (`Area.isActivePlayer`): there the job
// acts for real and its changes are replicated; the others play the "fake"
// variants (fakePlayIdle, fakeFinishPath), which animate and change nothing.
// Away: nobody is in the area; the area tick calls handleAway.
//
// Writing a job: derive from DefaultNPCIdle, give it the constructor
// (npc, xml) that forwards to this one, override the virtual operations you
// need, and register it under "com.tamsinvoll.mining.npc.<Name>" with
// `DefaultNPCIdle::reflectJob(b)` in its table (binds that constructor):
//
//   class Fish : public DefaultNPCIdle {
//    public:
//     RT_CLASS(Fish)
//     Fish(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {}
//     explicit Fish(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}
//     bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
//   };
//   RT_REGISTER(mining::npc::Fish, "com.tamsinvoll.mining.npc.Fish", mining::npc::DefaultNPCIdle)
//   void mining::npc::Fish::__reflect(rt::ClassBuilder<Fish>& b) { DefaultNPCIdle::reflectJob(b); }
//
// Away work on a timer: `awayInterval(perTile, extra)` gives the interval
// (extra + speed x perTile x 16 frames), or -1 for a stationary NPC, which
// does no away work; `awayTimer(timer, delta, interval)` counts and tells
// when one interval is done. Use them rather than scaling by the speed
// yourself.
//
// A job whose step throws is reported once with its NPC's definition id and
// stands idle from then on (`failed`); so does a job one of whose scripts
// fails (`reportScriptFailure`). The job holds its NPC weakly (the NPC
// owns the job). Main thread only.

#include <cstdint>
#include <functional>

#include "mining/npc/NPCIdle.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace tiles {
class Tile;
}
namespace mining::item {
class ItemInfo;
}
namespace mining::structure {
class Structure;
}
namespace mining::world {
class Area;
}

namespace mining::npc {

class NPC;
class NPCRenderer;

class DefaultNPCIdle : public rt::Object, public NPCIdle, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(DefaultNPCIdle)

  // The job of `npc`; `xml` is its job element (or null).
  DefaultNPCIdle(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit DefaultNPCIdle(rt::EmptyTag) {}
  ~DefaultNPCIdle() override;

  // Binds the job constructor (npc, xml) on a job class's table.
  template <class T>
  static void reflectJob(rt::ClassBuilder<T>& b) {
    b.template ctor<rt::Ref<NPC>, rt::Ref<orvexfl::XmlPath>>(rt::opt(rt::Ref<orvexfl::XmlPath>()));
  }

  // ---- fields, in declaration order ----
  // The point of the current path the NPC walks to or stands on; its
  // `parent` is the next point (tile column and row).
  rt::Ref<orvex::common::Node> path;
  // The NPC owning the job (held weakly; read it with `getNPC`).
  rt::WeakRef<NPC> npc;
  // The job element's own "storeIf" expression, null without one.
  rt::String store;
  // The job's script variables, made on first use by `getVars`.
  rt::Ref<rt::DynStringMap> vars;
  // The definition's "mine" attribute; 0 or less: the NPC never digs.
  int32_t minePower = 0;
  // The goal of the last failed search; searching it again fails at once.
  rt::Ref<orvex::display::IPoint2D> lastPathfind;
  // True for the one idle step after the NPC gave way to another.
  bool waiting = false;
  // The tile the NPC digs (kept after the dig until the next one).
  rt::Ref<orvex::common::Node> mine;
  // The idle-step budget: 3 at each handleIdle, one less per step.
  int32_t ct = 0;

  rt::Ref<NPC> getNPC() const;
  void setNPC(const rt::Ref<NPC>& n);

  // ---- virtual operations, in slot order ----
  void init(const rt::Ref<NPCRenderer>& renderer) override;                            // 1
  void destroy() override;                                                              // 2
  virtual bool _playIdle(const rt::Ref<NPCRenderer>& renderer);                         // 3
  virtual bool finishPath(const rt::Ref<NPCRenderer>& renderer);                        // 4
  virtual bool fakeFinishPath(const rt::Ref<NPCRenderer>& renderer);                    // 5
  virtual bool fakePlayIdle(const rt::Ref<NPCRenderer>& renderer);                      // 6
  virtual bool handleFrame(double delta);                                               // 7
  virtual bool followPath(const rt::Ref<orvex::common::Node>& point);                   // 8
  void advanceFrame(const rt::Ref<NPCRenderer>& renderer, double delta) override;       // 9
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> getAttacks() override;                     // 10
  void onCancel() override;                                                             // 11
  virtual void _handleAway(const rt::Ref<NPC>& npc, double delta);                      // 12
  virtual bool isAwake();                                                               // 13
  void handleAway(const rt::Ref<NPC>& npc, double delta) override;                      // 14

  // ---- the idle step (not virtual) ----
  bool handleIdle(const rt::Ref<NPCRenderer>& renderer) final;
  bool playIdle(const rt::Ref<NPCRenderer>& renderer);
  bool __playIdle(const rt::Ref<NPCRenderer>& renderer);
  bool cancelPlayIdle(const rt::Ref<NPCRenderer>& renderer);
  bool shouldWait(const rt::Ref<NPCRenderer>& renderer);
  bool wander(const rt::Ref<NPCRenderer>& renderer, int32_t minX, int32_t maxX, double facing);

  // ---- frame hub ----
  void enter_frame(double delta) final;
  void beginHandleFrame();

  // ---- scripts ----
  rt::Ref<rt::DynStringMap> getVars();
  bool isOwner();

  // ==== path finding (DefaultNPCIdlePath.cpp; the path helper may edit this block) ====
  static int32_t adjustLoop(int32_t d, int32_t w);
  bool hasPath();
  void setPath(const rt::Ref<orvex::common::Node>& point);
  bool pathfind(int32_t x, int32_t y);
  bool pathfindToStructure(const rt::Ref<structure::Structure>& s);
  void insertNode(const rt::Ref<orvex::common::Heap>& heap, int32_t x, int32_t y,
                  const rt::Ref<orvex::common::Node>& from);
  bool toSelf(const rt::Ref<orvex::common::Node>& a, const rt::Ref<orvex::common::Node>& b);
  rt::Ref<orvex::common::Node> reverse(const rt::Ref<orvex::common::Node>& node);
  bool canEnter(int32_t x, int32_t y);
  bool canMine(const rt::Ref<tiles::Tile>& tile);
  bool moveTo(const rt::Ref<NPCRenderer>& renderer, const rt::Ref<orvex::common::Node>& point, bool send);
  void setTile(const rt::Ref<NPCRenderer>& renderer, int32_t x, int32_t y);
  rt::Ref<orvex::common::Node> findWater();
  bool faceWater(const rt::Ref<NPCRenderer>& renderer);
  // The loop width of the NPC's area in tiles (0 or less: it does not loop).
  int32_t npcLoop() const;
  // C++ only: insertNode's rule for a whole search, with the NPC's rule read
  // once: what stepping into the cell (x, y) costs (x folded once at the
  // seam), 0 when the NPC may not go there. Empty without an NPC in an
  // area; holds the job, NPC and area while kept, and is valid while no tile
  // changes.
  std::function<int32_t(int32_t, int32_t)> stepRule();

 private:
  // The last water search that found nothing: where it started and on what.
  // It answers the same question again without a search until a tile of
  // that area changes ("set_tile" ends `waterWatch_`).
  struct WaterMiss {
    const void* area = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    int32_t power = 0;
    bool still = false;
    uint64_t changes = 0;
    bool operator==(const WaterMiss&) const = default;
  };
  WaterMiss waterMiss_;
  rt::Subscription waterWatch_;
  void forgetWaterMiss(const rt::Ref<rt::Event>& e);

 public:
  // ==== end path finding ====

  // ---- away time, sleep, storage, death (DefaultNPCIdleAway.cpp) ----
  rt::Ref<orvex::common::Node> getSleepPos(const rt::Ref<NPCRenderer>& renderer);
  bool goToSleep(const rt::Ref<NPCRenderer>& renderer);
  rt::Ref<structure::Structure> getClosestStructureByClass(const rt::Dynamic& t);
  rt::Ref<structure::Structure> getClosestStructureById(const rt::String& id);
  bool isClass(const rt::Dynamic& t, const rt::Dynamic& s);
  bool isId(const rt::String& id, const rt::Dynamic& s);
  bool canStore();
  bool canDropOff(const rt::Ref<structure::Structure>& s);
  void addToStorehouse(const rt::Ref<item::ItemInfo>& item, int32_t count);
  void onDeath(const rt::Ref<NPCRenderer>& renderer);
  void _death(const rt::Ref<NPCRenderer>& renderer);
  void _respawn(const rt::Ref<NPCRenderer>& renderer);
  int32_t getRespawnTime();

  // Away work on a timer (see the header comment): `extra` + the NPC's
  // speed x `perTile` x 16 frames, or -1 when the NPC is stationary (speed 0
  // or less, or not a number): a stationary NPC does no away work, never
  // work on every tick.
  double awayInterval(double perTile, double extra = 0);
  // Adds delta to timer; when timer is then more than interval, timer
  // restarts at 0 and the result is true. A negative interval never fires
  // (the timer still counts).
  static bool awayTimer(double& timer, double delta, double interval);

  // A job whose idle step, frame step or away work threw is reported once
  // (with its NPC's definition id and its class) and stands idle from then
  // on: its steps start nothing and its away work stops.
  bool failed = false;
  // Reports the exception being handled and marks the job failed.
  void reportFailure(const char* step);
  // Reports the failure of one of the job's scripts being handled as the
  // event scripts report theirs ("Script Error: ", the error, a line break
  // and the escaped script; repeats folded the same way) and marks the job
  // failed: a script that fails once would fail on every run, so the job
  // stands idle instead of logging it again and again.
  void reportScriptFailure(const rt::String& script);
  // Marks the job failed without a report (one made elsewhere, such as a
  // script stopped by its in-play budget).
  void standIdle();

  // The NPC's tile (pixel position / 16, rounded), from its position.
  void npcTile(int32_t& nx, int32_t& ny) const;
  // The NPC's area, or null.
  rt::Ref<world::Area> npcArea() const;
};

}  // namespace mining::npc
