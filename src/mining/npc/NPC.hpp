#pragma once
// The world object of every non-player character: it stands, walks and works
// in an area, talks with players through its definition's event scripts and
// does what its job (`idle`, a DefaultNPCIdle subclass named by the
// definition) decides. The NPC holds the job, hands it the area's tick while
// nobody watches the area (`handleAway`), cancels it and starts its path
// following; its sprite (NPCRenderer, `createRenderer`) drives the job while
// the area is displayed.
//
// The inherited `health` is no health: it is the appearance seed (0 to 65535)
// from which the definition builds the NPC's coloured picture
// (`NPCInfo.createTile`); it is saved as the 16-bit health of the object
// record, followed by the carried goods (`inventory`).
//
// Definition attributes read here, as text: "speed" (float, default 4; 0
// makes the NPC stationary), "collectAway" and "clearAlpha" (on unless
// "false"), "underwaterOnly" and "structurePriority" (only "true"), "layer",
// "icon", "stopForPlayer" (a script). Child elements named after the hooks
// ("operate", "over", "out", "enter", "exit", "addedToArea", "init", ...)
// are event scripts run by `runEvent`.
//
// Events the NPC dispatches for the replication watcher: "idle_cancel",
// "begin_path", "move_to", "force_move_to", "show", "run_from", "play" (an
// ObjectEvent with the animation) and "updated" of `talking`.
//
// Sources per concern: NPC.cpp (construction, binding, area membership,
// tick, layer and shape), npc/Movement.cpp (where it may go, cancelling,
// paths, room and light placement, overlaps), npc/Animation.cpp (animations,
// sounds, icons and display), npc/Talk.cpp (prompt, hover, operate, script
// hooks, speaking), npc/Record.cpp (the saved record).

#include "mining/item/Inventory.hpp"
#include "mining/npc/Speakable.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/LocationSound.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {
class Structure;
}
namespace mining::world {
class Area;
}
namespace tiles {
class Tile;
}
namespace rt {
class Event;
}

namespace mining::npc {

class NPCInfo;
class NPCIdle;

class NPC : public world::TooltipObject, public Speakable {
 public:
  RT_CLASS(NPC)

  // An NPC of definition `info` (an NPCInfo; any object definition is taken,
  // reading what its XML offers) at (x, y) pixels.
  NPC(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit NPC(rt::EmptyTag) : world::TooltipObject(rt::EmptyTag{}) {}

  // ---- event names ----
  static inline const rt::Atom IDLE_CANCEL{"idle_cancel"};
  static inline const rt::Atom MOVE_TO{"move_to"};
  static inline const rt::Atom BEGIN_PATH{"begin_path"};
  static inline const rt::Atom FORCE_MOVE_TO{"force_move_to"};
  static inline const rt::Atom SHOW{"show"};
  static inline const rt::Atom RUN_FROM{"run_from"};
  static inline const rt::Atom PLAY{"play"};

  // The cool-down, in frames, of the step towards a hovering player.
  static constexpr double MOVE_TALK_FRAMES = 30;
  // The walking speed of a definition without "speed".
  static constexpr double DEFAULT_SPEED = 4;

  // Whether goods NPCs store while nobody watches their area raise a
  // notification (the setting "notify_away").
  static bool NOTIFY_AWAY;

  // ---- state, in this order ----
  // Id of the NPC's picture; the definition's tile until `setTileId`.
  rt::String tile;
  // The variables of every script run for this NPC ("this" is the NPC).
  rt::Ref<rt::DynStringMap> vars;
  // Walking speed of the job's path following; 0: stationary.
  double speed = DEFAULT_SPEED;
  // The job (an NPCIdle, normally a DefaultNPCIdle subclass), or null.
  rt::Ref<rt::Object> idle;
  // What the NPC carries; saved with it.
  rt::Ref<item::Inventory> inventory;
  // The light the NPC carries, or null.
  rt::Ref<world::Light> light;
  // The room structure the NPC stands in, or null (held weakly: the area
  // owns it); "room" by name.
  rt::WeakRef<structure::Structure> room;
  rt::Ref<structure::Structure> get_room() const;
  void set_room(const rt::Ref<structure::Structure>& s);
  // The looping sound started by `playSFX`, or null.
  rt::Ref<orvexfl::adv::sound::LocationSound> sound;
  // Frames left before the NPC may step towards a hovering player again.
  double moveTalkFrames = 0;
  // The talk state: the player the NPC talks with, or null.
  rt::Ref<Talking> talking;
  // The objects with "overlapNPC" that the NPC overlapped at its last move.
  rt::Ref<rt::Array<rt::Ref<world::Object>>> overObjects;

  // The job as its interface; null without one (or when `idle` is no job).
  NPCIdle* job() const;
  // The definition as an NPCInfo, or null.
  rt::Ref<NPCInfo> npcInfo() const;

  // ---- overrides of the world-object hierarchy, in slot order ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void onPositionChanged() override;
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;
  void onFlip() override;
  bool hasPriority(const rt::Ref<rt::Object>& player, bool overlap) override;
  rt::Dynamic getWatchInventory() override;
  int32_t getLayer() override;
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void onOver(const rt::Ref<rt::Object>& player) override;
  void onOut(const rt::Ref<rt::Object>& player) override;
  void onEnter(const rt::Ref<rt::Object>& player) override;
  void onExit(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  void resetShape() override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  int32_t getMaxHealth() override;
  bool projectileCanHurt(const rt::Dynamic& projectile) override;
  rt::Dynamic getTileIcon() override;
  rt::Ref<tiles::Frame> getIconFrame() override;
  void runAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete = nullptr) override;
  void playAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete, bool loop = false) override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  bool canEnterTile(int32_t tx, int32_t ty) override;
  bool canEnter(int32_t tx, int32_t ty) override;
  // Cancels the job's step and plays the "idle" loop before a talk step.
  void onMoveTalk(const rt::Ref<rt::Object>& player = nullptr) override;

  // ---- Speakable ----
  // The talk loop, and the talk sound while text is revealed gradually.
  void beginSpeak() override;
  // flag true: "listen" (or "idle") in a loop; always stops the talk sound.
  void endSpeak(bool flag) override;

  // ---- operations of its own ----
  rt::Ref<NPCInfo> getInfo();
  // The animation id played for an animation name ("idle", "walk", ...).
  rt::String getAnim(const rt::String& name);
  // The definition's display label with the NPC's tile and idle animation.
  rt::String getDisplay(bool bright = false, const rt::String& name = rt::String());
  // The front-layer tile at cell (x, y) of the NPC's area, or null.
  rt::Ref<tiles::Tile> getTileBlock(int32_t x, int32_t y);
  // Wears another picture (not saved); the renderer is rebuilt.
  void setTileId(const rt::String& id);
  // The listener of the area's "tick" (a FloatEvent with the frame delta).
  void handleTick(const rt::Ref<rt::Event>& e);
  // Starts following the job's planned path where this game runs the area,
  // else asks the game that does ("begin_path").
  void beginPath();
  // Cancels the job's current step and any movement; dispatches "idle_cancel".
  void onCancel(bool playIdle = true);
  // Plays an animation name in a loop (no alpha change).
  void playLoop(const rt::String& anim);
  // Starts a looping positional sound at the NPC's sprite.
  void playSFX(const rt::String& name);
  // Stops that sound.
  void stopSFX();

  // ---- talk ----
  // Whether the NPC stops and faces this player ("stopForPlayer").
  bool stopForPlayer(const rt::Ref<rt::Object>& player);
  // Runs the definition's scripts called `name` for the player (may be
  // null: the local player's game); onDone runs when they end, or at once
  // when there are none. key/value, when key is set, go into `vars` first.
  void runEvent(const rt::String& name, const rt::Ref<rt::Object>& player = nullptr,
                const rt::Ref<rt::Function>& onDone = nullptr, const rt::String& key = rt::String(),
                const rt::Dynamic& value = rt::Dynamic());
  // The end of a talk: free again, indicator refreshed, talk loop ended.
  void endTalk();
  // Refreshes the sprite's quest indicator; nothing without a sprite.
  void updateIndicator();

 private:
  // Binds the player's script variables into `vars`.
  void bindPlayer(const rt::Ref<rt::Object>& player);
  // Whether the NPC talks with a player now.
  bool busy() const;
  // The definition attribute's text, or null.
  rt::String attr(const char* name) const;
  // The area's "tick" registration (from addedToArea to removedFromArea).
  rt::Subscription tick_;
  // The sprite's "removedFromStage" registration (stops the sound).
  rt::Subscription stageOff_;
};

}  // namespace mining::npc
