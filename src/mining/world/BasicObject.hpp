#pragma once
// A world object whose whole look and behaviour come from its "object"
// definition (BasicObjectInfo): a tile sprite or an attack-engine sprite, a
// light, loot, an action text, event scripts run when players overlap,
// target or operate it, a script run every frame ("onFrame"), scripts run
// when it moves over objects of named definitions ("overlap" children), and
// removal when its animation ends ("removeOnComplete") or when its creator
// leaves (an unsaved object, "save" "false").
//
// Made with `rt::create` (construction runs the "init" script, which may call
// any operation). Events the definition names:
//   "init"          end of construction            no player
//   "addedToArea"   joined an area ("area" is set) no player
//   "initRenderer"  first placement of the sprite  no player
//   "over", "overSecond", "out"   a player starts / keeps / stops overlapping
//   "enter", "exit" it becomes / stops being the player's action target
//   "operate"       the player operates it (only while it has an action text)
//   "overTile"      every placement over a cell whose front layer holds a tile
//   "onComplete"    a play-once animation ended on the owning game; the
//                   object is removed once the script finishes
//
// Ownership (`__is_owner`): in a multiplayer session an object belongs to the
// game that made it while acting for its own player (the local-action flag);
// only the owner runs the per-frame script and the owner-only clean-up. A
// single-player object is always owned; one read on a joined game never is.
//
// The record is the world object's own (u16 health); nothing is added.

#include "ember/Expr.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"


namespace mining::world {

class BasicObject : public TooltipObject, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(BasicObject)

  BasicObject() = default;
  explicit BasicObject(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  // Definition, position and health, then size, overlap map, variables, per-frame script, light, offsets,
  // ownership, then the "init" script.
  void construct(rt::Ref<BasicObjectInfo> info, int32_t x, int32_t y);

  // Overlap scripts by the definition id of the object met; null when none.
  rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> overlap;
  // The object's own script variables ("this", "area", "frames", the player's).
  rt::Ref<rt::DynStringMap> vars;
  // The parsed per-frame script, or null.
  rt::Ref<ember::Expr> onFrame;
  rt::Ref<Light> light;
  int32_t _offsetX = 0;
  int32_t _offsetY = 0;
  bool __is_owner = true;
  // The renderer's named overlays, or null.
  rt::Ref<rt::DynStringMap> tileMap;

  // ---- overrides ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void updateTint() override;
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;
  void setTile(int32_t column, int32_t row, double framesPerPixel,
               const rt::Ref<rt::Function>& onComplete = nullptr) override;
  // The element argument is the killing attack's element (or null).
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool flag) override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
  int32_t getLayer() override;
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void onOver(const rt::Ref<rt::Object>& player) override;
  void overlapSecond(const rt::Ref<rt::Object>& player) override;
  void onOut(const rt::Ref<rt::Object>& player) override;
  void onEnter(const rt::Ref<rt::Object>& player) override;
  void onExit(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<tiles::Frame> getIconFrame() override;
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool loop) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;

  // ---- own operations ----
  // Runs the definition's event `name` for the player (null: no player),
  // with the local-action flag set as the object acts (see the source) and
  // put back afterwards; the completion runs at once when nothing runs.
  void runEvent(const rt::String& name, const rt::Ref<rt::Object>& player = nullptr,
                const rt::Ref<rt::Function>& onComplete = nullptr);
  // One frame of the per-frame script (owner only).
  void enter_frame(double frames) override;
  // The renderer reached / left the stage: joins / leaves the frame hub.
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // The end of a play-once ("removeOnComplete") animation.
  void complete(const rt::Dynamic& anim);
  // Leaves the area through its object layer (nothing in no area).
  void removeObject(const rt::Dynamic& anim = rt::Dynamic());
  // The creator of an unsaved object teleported or disconnected: removed.
  void teleport(const rt::Ref<rt::Event>& event);
  // Puts `sprite` into the overlay `id`'s parent just below that overlay.
  void addBefore(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::String& id);
  // The overlay sprite named `id`, or null.
  rt::Dynamic getTileById(const rt::String& id);
  // A light of that definition half a tile right of and below the position.
  rt::Ref<Light> makeLight(const rt::Ref<LightInfo>& light);
  // Plays the definition's "animation" as written, looping.
  void playIdle();
  rt::Ref<BasicObjectInfo> getInfo();
  static rt::Ref<LightInfo> getLight(const rt::Ref<BasicObjectInfo>& info);

 private:
  // The removal listeners of an unsaved object: its creator's "teleport"
  // (local player) or "disconnect" (remote player, on the host).
  rt::Subscription teleportSub_;
  rt::Subscription disconnectSub_;
};

}  // namespace mining::world
