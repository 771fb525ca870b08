#pragma once
// The companion creature beside a player: an animated tile figure of the
// area display that fights with the attack engine, tied to the summoning
// item worn in the equipment slot "familiar" and to a familiar type.
//
// Made with `rt::create<Familiar>(item, player, xml, type)` (or a movement
// kind's class): the engine's construction asks the overriding
// `getAnim("idle")`. A plain familiar has no movement of its own and moves
// only through `setPos`; `Ground`, `familiar.Flying` and `Swimming` add it.
//
// Only the local player's familiar decides, fights, collects, pays and
// reports its position (`writeStats`, under the player's `mutex`); a remote
// player's familiar is placed by `setPos` and replays announced animations
// (`runAnimation(anim, playIdle)`).
//
// Sources per concern: Familiar.cpp (construction, stage, animations,
// ownership, binding table), familiar/Position.cpp (rectangle, distances,
// `setPos`, walking, the network record), familiar/Tiles.cpp (cells it may
// enter, blocking, placement), familiar/Behaviour.cpp (the frame step, the
// search ahead, talking, popups), familiar/Combat.cpp (the attack engine's
// hooks and collecting), familiar/Upkeep.cpp (charges, upkeep, spawns,
// hunger, light and the mining bonus).
//
// Rectangles: `getRectangle` fills one shared rectangle that the next call
// overwrites (the familiar's own searches use it at once); the attack
// engine, which changes what it gets, is handed a fresh copy (see
// `AttackRenderer::bodyRectangle`).

#include <cstdint>

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Item;
}
namespace mining::world {
class Area;
class Blocker;
class Light;
class Object;
}  // namespace mining::world
namespace tiles {
class Tile;
}
namespace orvex::common::mutables {
class Mutable;
}

namespace mining::familiar {

class Familiar : public enemy::AttackRenderer {
 public:
  RT_CLASS(Familiar)

  // The type of the event announcing an animation played with a completion.
  static const rt::String FAMILIAR_PLAY;  // "familiar_play"
  // The frame rate used when the familiar element's "fps" is absent, not a
  // number, not finite or not above 0.
  static constexpr double DEFAULT_FPS = 15;
  // The uniform draw in [0, 1) of the talk waits; tests may set it (null: `Math.random`).
  static rt::Ref<rt::Function> random;
  static double roll();

  Familiar();
  // `xml`: the "familiar" child of the item's definition; `type` the type it names.
  void construct(const rt::Ref<item::Item>& item, const rt::Ref<Player>& player, const rt::Ref<orvexfl::IXml>& xml,
                 const rt::Ref<FamiliarType>& type);

  // ---- fields, in declared order ----
  int32_t collect_range = -1;
  int32_t max_depth = 80;
  rt::Ref<item::Item> item;
  // The owner (weak: the player owns its familiar handler, which holds this).
  rt::WeakRef<Player> player;
  rt::Ref<FamiliarType> type;
  int32_t _width = 0;
  int32_t _height = 0;
  double partialCost = 0;
  bool shownHungry = false;
  double flash_ct = 0;
  rt::Ref<orvexfl::IXml> familiar;
  bool attackSpirit = false;
  rt::Ref<rt::Array<double>> spawn;
  rt::Ref<world::Light> light;
  bool mine_speed_boost = false;
  int32_t max_attack = 0;
  double talk_sfx_frames = 0;
  int32_t nextScale = 0;
  bool attacking = false;

  rt::Ref<Player> get_player() const;
  void set_player(const rt::Ref<Player>& p);

  // ---- overridden operations, in slot order ----
  double set_scaleX(double value) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  void enter_frame(double delta) override;
  void attackComplete(const rt::Ref<enemy::Attack>& attack, const rt::Dynamic& sprite) override;
  bool shouldAttack(const rt::Ref<world::Object>& obj) override;
  bool hasAttack() override;
  bool canUseAttack(const rt::Ref<enemy::Attack>& attack) override;
  int32_t getAttackRange(const rt::String& type = rt::String()) override;
  bool doAttack(const rt::Ref<world::Object>& target, double dist, const rt::String& type = {}) override;
  void attackWith(const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& attack,
                  const rt::String& phase = rt::String("pre"), bool show = true, int32_t hitIndex = 0) override;
  void onHit(const rt::Ref<enemy::Attack>& attack, const rt::Ref<world::Object>& obj, int32_t damage,
             int32_t level) override;
  bool allowUnderwater() override;
  void fireEvent(const rt::Ref<rt::Event>& event) override;
  void showAttack(const rt::Ref<enemy::Attack>& attack, const rt::Ref<rt::Function>& hit,
                  const rt::String& phase = rt::String("pre"), int32_t index = 0, bool fire = true) override;
  rt::Ref<world::Object> getAttackTarget(const rt::Ref<enemy::Attack>& attack) override;
  bool repeatAttack(const rt::Ref<world::Object>& target) override;
  void runAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete) override;
  int32_t attackObject(const rt::Ref<world::Object>& target, const rt::Ref<enemy::Attack>& attack,
                       const rt::Ref<rt::Xml>& xml) override;
  rt::Ref<rt::Object> getElement() override;
  rt::Ref<world::Object> getAttacker() override;
  rt::Ref<world::Object> getSelf() override;
  rt::Ref<world::Area> getArea() override;
  void onMiss(const rt::Ref<world::Object>& dodger) override;
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  rt::String getAnim(const rt::String& name) override;
  bool isOwner() override;

  // ---- new operations, in slot order ----
  // Pixels from the familiar to the centre of the player's object (across a wrap).
  virtual double playerDistance();
  // The y at which the box bottom is level with the player's object's bottom.
  virtual int32_t getTargetY();
  virtual int32_t getSpawnY();
  // The familiar's part of the player's network record; the caller holds `mutex`.
  virtual void writeStats();
  virtual bool canStandOn(const rt::Ref<tiles::Tile>& tile);
  virtual bool canEnterTile(int32_t x, int32_t y);
  // The front tile index of cell (x, y), -1 for an empty cell or chunk.
  virtual int32_t getTileBlockId(int32_t x, int32_t y);
  virtual bool canPlace();
  // Moves to (x, y): walks over `frames` frames when close, else jumps.
  virtual void setPos(double x, double y, int32_t facing, int32_t flags, double frames);
  // The walk cycle; anim is the animation that just ended (as a completion), else null.
  virtual void playWalk(const rt::Dynamic& anim = rt::Dynamic());

  // ---- other operations ----
  // The familiar element's animation for a generic name: "<name>_anim",
  // else ("animation" or "tile") + "." + name when registered, else
  // "familiar." + name. `x` is a familiar element (an Xml or a view).
  static rt::String _getAnim(const rt::Dynamic& x, const rt::String& name);
  // Fades out over 10 frames on the stage's own frame, then leaves the parent.
  void remove();
  // The stage frame listener of the fade-out.
  void handle_frame(const rt::Ref<rt::Event>& event);
  void endAnimation(const rt::Ref<rt::Function>& f);
  void finishWalk();
  void setFacing();
  bool tileBlocking(int32_t x, int32_t y, int32_t row);
  // The search filters (always false, so the search goes on).
  bool checkObject(const rt::Ref<rt::Function>& collect, const rt::Ref<world::Object>& object);
  bool checkTile(int32_t row, const rt::Ref<rt::Function>& collect, int32_t x, int32_t y);
  // The nearest attackable object or blocking cell ahead of rect; the shared
  // hit record, or null.
  rt::Ref<world::Blocker> _getClosest(const rt::Ref<platform::geom::Rectangle>& rect, int32_t len, int32_t dir,
                                      bool objects, bool cells, const rt::Dynamic& filter, int32_t pad);
  rt::Ref<world::Blocker> getClosest(int32_t len, int32_t dir = 1, bool objects = true, bool cells = true,
                                     const rt::Dynamic& filter = rt::Dynamic(), int32_t pad = 0);
  bool hasControl();
  // Charges n to the summoning item (local familiar, worn item, up to its durability).
  void increaseValue(int32_t n);
  // Recomputes hunger, light and mining bonus (the item's "update_value").
  void update(const rt::Ref<rt::Event>& event = nullptr);
  void updateMineSpeed();
  void useBreakPower();
  void showPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, double dx = 0, double dy = 0);

  // ---- helpers the movement kinds share ----
  // The player's object: the ridden vehicle, else the player (null without a player).
  rt::Ref<world::Object> playerObject();
  // The summoning item's durability: its definition's "durability", 0 when not a number.
  int32_t durability();
  // Whether the animation shown is the idle one ("idle" or "swim.idle").
  bool isIdle();
  // The upkeep and spawn steps of one frame (local familiar).
  void payUpkeep(double delta);
  void runSpawns(double delta);

 protected:
  // Switches the mining bonus on or off.
  void switchBonus(bool on);
  // The shared rectangle of `getRectangle`.
  rt::Ref<platform::geom::Rectangle> rect_;
  // The shared hit record of the searches, made by the first search.
  rt::Ref<world::Blocker> blocker_;
  // Bound once: the item's "update_value" listener, the stage fade
  // listener, the search acceptance by `canAttack`, the walk and idle
  // completions and the end of a walk.
  rt::Ref<rt::Function> updateFn_;
  rt::Ref<rt::Function> frameFn_;
  rt::Ref<rt::Function> canAttackFn_;
  rt::Ref<rt::Function> playWalkFn_;
  rt::Ref<rt::Function> playIdleFn_;
  rt::Ref<rt::Function> finishWalkFn_;
  rt::Subscription itemSub_;
  rt::Subscription frameSub_;
  // The position move queued behind a running one (x, y, facing, flags, frames).
  bool moveQueued_ = false;
  double queued_[5] = {0, 0, 0, 0, 0};
  void runQueuedMove();
  // The end of a walk's position track: `finishWalk`, then a queued move.
  void walkEnded();
  // The search filters bound once (the cell filter reads the row of the
  // running search from `searchRow_`).
  rt::Ref<rt::Function> checkObjectFn_;
  rt::Ref<rt::Function> checkTileFn_;
  int32_t searchRow_ = 0;
  // The talk step of the frame (every familiar).
  void talk(double delta);
  // `remove` ran: the familiar is fading out.
  bool removing_ = false;
  // The animation ids the frame step asks for ("idle", "swim.idle", "walk",
  // "swim", "talk"), kept per element and animation registry generation.
  struct AnimCache {
    const orvexfl::IXml* element = nullptr;
    uint64_t generation = ~uint64_t(0);
    rt::String value;
  };
  AnimCache animCache_[5];
};

}  // namespace mining::familiar
