#pragma once
// The sprite and per-frame controller of one vehicle standing in the shown
// area. The vehicle's `createRenderer` makes it with
// `rt::create<VehicleRenderer>(vehicle)` (two-phase: the attack engine's
// construction asks the overridden `getAnim`). The same sprite draws a
// parked vehicle and steers a ridden one: while the local player rides, the
// frame step reads the held controller actions and moves the vehicle tile by
// tile at its definition's speeds, pays fuel per tile, keeps the rider's
// oxygen topped up and warns and damages a vehicle deeper than its rating.
// It is an attack engine, so it also carries the vehicle's attacks, the
// shield and the equipment sprites; it shows the rider in its seat and
// replays the moves of vehicles that remote players drive.
//
// Sources per concern: VehicleRenderer.cpp (construction, stage, frame step,
// input and movement, the binding table), vehiclerenderer/Sprite.cpp
// (animation, facing, camera, lights, display order, glow, fuel per move),
// vehiclerenderer/Attack.cpp (attacks, blocking and the engine's answers),
// vehiclerenderer/Closest.cpp (the contact search of a driven step),
// vehiclerenderer/Equipment.cpp (equipment sprites and tool use),
// vehiclerenderer/Rider.cpp (rider display, remote moves, "select" taps).
//
// Number rules: speeds, frame rates and deltas that are not finite or not
// above 0 count as standing still (no pixel moves) or as the default rate;
// no such value reaches a float-to-int conversion.

#include <cstdint>

#include "mining/enemy/AttackRenderer.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace platform::display {
class Sprite;
class DisplayObject;
}  // namespace platform::display
namespace platform::render {
class RenderSession;
}
namespace orvexfl::ui {
class Popup;
}
namespace mining {
class Player;
}
namespace mining::effects {
class Torchlight;
}
namespace mining::item {
class Item;
class EquipOn;
}  // namespace mining::item
namespace mining::renderer {
class ObjectHealthBar;
class NameTag;
class SimplePlayerRenderer;
}  // namespace mining::renderer
namespace mining::structure {
class Structure;
}
namespace mining::world {
class Blocker;
class Object;
}  // namespace mining::world
namespace tiles::render {
class PlayAnimation;
}
namespace rt {
class Xml;
}

namespace mining::world::vehicle {

class Vehicle;

class VehicleRenderer : public enemy::AttackRenderer {
 public:
  RT_CLASS(VehicleRenderer)

  static const rt::String BLOCKING;  // "blocking"
  static const rt::String USE_TOOL;  // "use_tool"
  static const rt::String END_TOOL;  // "end_tool"
  // The default animation rate of a definition without a usable "fps".
  static constexpr double DEFAULT_FPS = 15;
  // Frames a turn holds the vehicle before it moves.
  static constexpr double TURN_FRAMES = 5;

  // The cheap first phase; `construct` builds the sprite.
  VehicleRenderer();
  explicit VehicleRenderer(rt::EmptyTag) : VehicleRenderer() {}
  ~VehicleRenderer() override;
  // Builds the sprite from the vehicle's definition.
  void construct(const rt::Ref<Vehicle>& vehicle);

  // ==== fields, in declaration order (all reachable by name) ====
  rt::Ref<Vehicle> vehicle;
  rt::Ref<Vehicle> get_vehicle() const;
  bool glow = false;
  rt::Ref<renderer::ObjectHealthBar> bar;
  double fps = DEFAULT_FPS;
  // The rider container (holds the rider's sprite); null without a seat.
  rt::Ref<platform::display::Sprite> player;
  rt::Ref<rt::Xml> playerXml;
  // Container of the rider container and the decoration tiles.
  rt::Ref<platform::display::Sprite> inner;
  int32_t reentry = 0;
  bool blockFuel = false;
  bool attacking = false;
  int32_t max_attack = 0;
  rt::Ref<platform::display::Sprite> equipmentSprite;
  rt::Ref<tiles::render::PlayAnimation> shieldSprite;
  int32_t camX = 0;
  int32_t camY = 0;
  bool autoAlign = true;
  bool hoverWalk = false;
  rt::Ref<renderer::NameTag> nameTag;
  // Aim point of a breath attack; null when not aiming.
  rt::Dynamic aimX;
  rt::Dynamic aimY;
  rt::Ref<effects::Torchlight> vlight;
  rt::Ref<effects::Torchlight> plight;
  rt::Ref<renderer::SimplePlayerRenderer> playerMovement;
  int32_t oldScaleX = 0;
  double turn_ct = 0;
  double partial = 0;
  double moveCost = 0;
  rt::Ref<rt::StringMap<rt::Ref<tiles::render::PlayAnimation>>> equipment;
  double eqAttackRepeat = 0;
  rt::Ref<item::Item> _showEquip;
  double second = 60;
  double o2partial = 0;
  rt::Ref<orvexfl::ui::Popup> crushWarning;
  int32_t nextScale = 0;

  // ==== frame step, input and movement (VehicleRenderer.cpp) ====
  // ---- new virtual operations, in slot order ----
  virtual void operateObject(const rt::Ref<world::Object>& object);                 // 1
  virtual void onKey(const rt::Ref<rt::Event>& event);                              // 2
  virtual void noMove(int32_t dx, int32_t dy, double delta);                        // 3
  virtual void onMove(int32_t dx, int32_t dy, double delta, bool animate);          // 4
  virtual bool flyAnim();                                                           // 5
  virtual bool handleControl(double delta);                                         // 6
  virtual bool checkFrame(double delta);                                            // 7

  // ---- overrides of the display, keyframe and stage bases ----
  void __renderGL(platform::render::RenderSession& rs) override;
  double set_scaleX(double value) override;
  void init(const rt::Ref<rt::Event>& event) override;
  // Leaving the stage with its event is a full teardown: the vehicle's HUD
  // and tooltip go and the vehicle forgets this sprite; a direct call
  // without an event only takes the listeners and lights off.
  void destroy(const rt::Ref<rt::Event>& event) override;
  bool canAdvanceModal() override;
  void advanceFrame(double delta) override;
  void enter_frame(double delta) override;
  void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0) override;

  // ---- own operations ----
  void move(int32_t dx, int32_t dy, double delta);
  void doMove(int32_t dx, int32_t dy, double delta, bool animate);
  bool checkState(const rt::String& state);
  bool canControl();
  // Whether the vehicle's rider is the game's local player.
  bool isLocalRider();
  // The same, or the local player's own `vehicle` is this one (the facing
  // and the camera follow the player's side of a mount).
  bool localRides();
  // The controller's held state of an action (either binding).
  static bool held(const rt::String& action);

  // ==== animation, camera, lights and fuel use (vehiclerenderer/Sprite.cpp) ====
  void updateScroll(bool force = false);
  void playMove(int32_t dx, int32_t dy);
  void finishWalk();
  rt::String getIdleAnim();
  void setOrder(const rt::Ref<rt::Event>& event);
  // Moves the seat (`inner`) to y; the rider's light (`plight`) moves its
  // vertical offset by as much. For the kinds that bob their hull.
  void placeSeat(double y);
  static rt::String getAppend(const rt::Ref<item::EquipOn>& equipOn);
  void lightTiles();
  void updateLight();
  void addLight();
  bool useFuel(double amount, bool quiet = false);
  void superRenderGL(platform::render::RenderSession& rs);

  // ==== attack engine overrides, in the engine's slot order ====
  rt::Ref<rt::DynStringMap> getVars() override;
  void attackComplete(const rt::Ref<enemy::Attack>& attack, const rt::Dynamic& sprite) override;
  bool shouldAttack(const rt::Ref<world::Object>& obj) override;
  bool hasAttack() override;
  bool canUseAttack(const rt::Ref<enemy::Attack>& attack) override;
  rt::Ref<rt::Function> makeBreath(const rt::Ref<world::Object>& target,
                                   const rt::Ref<enemy::Attack>& attack) override;
  void attackWith(const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& attack,
                  const rt::String& phase = rt::String("pre"), bool show = true, int32_t hitIndex = 0) override;
  void onHit(const rt::Ref<enemy::Attack>& attack, const rt::Ref<world::Object>& obj, int32_t damage,
             int32_t defense) override;
  bool allowUnderwater() override;
  void updateProjectile(const rt::Ref<rt::Object>& projectile) override;
  void fireEvent(const rt::Ref<rt::Event>& event) override;
  void showAttack(const rt::Ref<enemy::Attack>& attack, const rt::Ref<rt::Function>& hit,
                  const rt::String& phase = rt::String("pre"), int32_t index = 0, bool fire = true) override;
  rt::Ref<world::Object> getAttackTarget(const rt::Ref<enemy::Attack>& attack) override;
  bool repeatAttack(const rt::Ref<world::Object>& target) override;
  bool isWalk() override;
  void beginWalk() override;
  int32_t _handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                        const rt::Ref<world::Object>& attacker, double dir, const rt::Ref<world::Object>& target,
                        const rt::Ref<enemy::Attack>& attack, const rt::Ref<rt::Xml>& xml,
                        const rt::Dynamic& onMiss) override;
  rt::Ref<rt::Object> getElement() override;
  rt::Ref<world::Object> getAttacker() override;
  rt::Ref<world::Object> getSelf() override;
  rt::Ref<world::Area> getArea() override;
  void onMiss(const rt::Ref<world::Object>& obj) override;
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  rt::String getAnim(const rt::String& state) override;
  bool isOwner() override;
  void playIdle(const rt::Dynamic& sprite = rt::Dynamic()) override;

  // ==== attacks and defence (vehiclerenderer/Attack.cpp) ====
  bool tryAttack(bool attack);
  bool tryDefend();
  bool canBlock(const rt::Ref<rt::Object>& info);
  void __playBlock();
  void onBlocked(bool fromBehind);
  rt::Ref<tiles::render::PlayAnimation> returnShield(const rt::Ref<tiles::render::PlayAnimation>& sprite);
  void damage(const rt::Ref<rt::Event>& event);
  void _attackIdle(const rt::Dynamic& finished);
  void normalizeAim();
  void updateModifier();
  // The contact search of a driven step (vehiclerenderer/Closest.cpp): the
  // nearest tile or object contact within the step, or null. The answer is
  // the shared `Object.blocker_obj`; read it before the next search.
  rt::Ref<world::Blocker> getClosest(int32_t dx, int32_t dy, double delta);
  // The nearest blocker in obj's bounds stretched by dx pixels sideways (to
  // the left when dx < 1, else to the right) and by dy pixels vertically
  // (upwards when dy < 1, else downwards): a tile that checkTile(report, tx,
  // ty) reports, or an object for which checkObject(dx, dy, object, bounds)
  // answers true. Nearest means nearest along the stretch (the vertical one
  // when dy is not 0). The answer is the shared `Object.blocker_obj`; null
  // when nothing was found or obj is in no area. The walkers of the enemy
  // kinds search with it.
  static rt::Ref<world::Blocker> _getClosest(const rt::Ref<world::Object>& obj, const rt::Dynamic& checkTile,
                                             int32_t dx, int32_t dy, const rt::Dynamic& checkObject);

  // ==== equipment use (vehiclerenderer/Equipment.cpp) ====
  void updateEquipment(const rt::String& slot);
  bool useEquipment(const rt::Ref<item::Item>& item);
  bool _useEquipment(const rt::Ref<item::Item>& item, const rt::Dynamic& projectile);
  void swing(const rt::Ref<item::Item>& item, const rt::Ref<rt::Object>& equipment);
  void onUseEquipment(const rt::Ref<item::Item>& item);
  void __useTool(const rt::Ref<item::Item>& item, const rt::String& slot, const rt::String& animation, bool loop,
                 const rt::Ref<rt::Function>& onComplete);
  void __endTool(const rt::Ref<item::Item>& item);
  void endAttack(const rt::Ref<item::Item>& item, const rt::Dynamic& sprite = rt::Dynamic());
  void showEquip(const rt::String& slot, const rt::String& state);
  void endShowEquip(const rt::Ref<item::Item>& item, const rt::Dynamic& sprite = rt::Dynamic());
  void endAttackRepeat(const rt::Ref<item::Item>& item, const rt::Dynamic& sprite = rt::Dynamic());
  void equipmentChanged(const rt::Ref<Player>& rider);
  void update_equipment(const rt::Ref<rt::Event>& event);

  // ==== rider display, remote moves and operating (vehiclerenderer/Rider.cpp) ====
  void setPos(int32_t x, int32_t y, int32_t scale, double time);
  void updateMount(bool animate);
  void updateMountEvent(const rt::Ref<rt::Event>& event);
  void updateMovement();
  bool checkObjectStructure(const rt::Ref<rt::Event>& event);
  void checkDismount(const rt::Ref<rt::Event>& event);
  void operateStructure(const rt::Ref<structure::Structure>& structure);
  void onDismount();
  static void removeSelf(const rt::Ref<platform::display::DisplayObject>& object);

 protected:
  // Drawing adjustments that must follow the game's frame step (a kind's
  // bobbing or resting on the sea): `listenFrame` in `init` makes f a stage
  // "enterFrame" listener of priority -1; `destroy` removes it.
  void listenFrame(const rt::Ref<rt::Function>& f);
  rt::Subscription frameSub_;

  // The rider of the vehicle as a player, or null.
  rt::Ref<Player> rider() const;
  // The speed of a move along (dx, dy): `speedX` sideways, else `speedY`;
  // the smaller of both with an empty tank. Not finite or not above 0: 0.
  double moveSpeed(int32_t dx);
  // Delta clipped so the vehicle stops at the contact's bounds.
  double clip(int32_t dx, int32_t dy, double delta, double speed, const rt::Ref<platform::geom::Rectangle>& r);
  // Whether the contact box is a cell that blocks the vehicle.
  bool blockingTile(const rt::Ref<platform::geom::Rectangle>& r);
  // The rider's oxygen step; false when the frame step must stop (no area).
  bool riderOxygen(const rt::Ref<Player>& owner, double delta, bool& breathing);
  void depthCheck();
  // Equipment repeat of the steering step; false when the frame ends at once.
  bool equipmentRepeat(double delta);
  // The definition's attribute, null when absent.
  rt::String attr(const char* name) const;
  // How far the hull picture sinks below the water: the definition's
  // "waterLine" less the hull's height; `fallback` without the attribute or
  // when it is no number (that is reported with the definition's id).
  double readWaterLine(double fallback) const;
  bool attrIs(const char* name, const char* value) const;
  // The value in force of a limit (an observable holding a (source, value)
  // pair, or a plain number); def when there is none or it is no number.
  static double limitOf(const rt::Ref<rt::Object>& limit, double def);

  // The search state of `getClosest`: the unswept bounds, the direction and
  // the best key so far; `visitBox` records a candidate's bounds.
  struct Sweep {
    double L0 = 0, R0 = 0, T0 = 0, B0 = 0, best = 0;
    int32_t sx = 0, sy = 0;
  } sweep_;
  void visitBox(const rt::Dynamic& unused, const rt::Ref<platform::geom::Rectangle>& box);
  rt::Ref<rt::Function> visitFn_;
  rt::Ref<rt::Function> updateEquipmentFn_;

  // Full animation names by state (see `getAnim`).
  rt::Ref<rt::StringMap<rt::String>> animCache_;
  const rt::Object* animCacheInfo_ = nullptr;
  uint64_t animCacheGeneration_ = 0;
  rt::String animCachePrefix_;

  rt::Subscription tapSub_;
  rt::Subscription mountSub_;
  rt::Subscription healthSub_;
  rt::Subscription orderSub_;
  rt::Ref<rt::Function> finishWalkFn_;
  rt::Ref<rt::Function> attackIdleFn_;
  rt::Ref<rt::Function> returnShieldFn_;
};

}  // namespace mining::world::vehicle
