#pragma once
// A harvestable plant standing in an area, made from a bush definition
// (`BushInfo`). Its growth advances on the area's "tick" (the frame delta
// times the definition's `speed`) and is shown directly as the frame of the
// grow animation. Once it is above `grown` the bush is ripe: operating it
// sets the growth to 0, announces "harvest" on the bush (the replication of
// a harvest listens to it), drops the loot with the loot-collect effect
// while the area is shown, plays the harvest animation and gives the player
// one point of experience; when the animation ends the bush grows again.
// A new bush starts ripe (`grown` + 2); a loaded one takes its saved growth.
//
// Growth stops one `speed` step above `grown`, and waits while the renderer
// shows another animation than the grow one (the harvest playing).
//
// Made in two phases (`rt::create`): the growth is set before the health,
// so a kind whose maximum health depends on its growth (the tree) starts at
// its own maximum.
//
// Record: the world-object payload, then the growth as a 32-bit float. A
// growth that is not a finite number of 0 or more is read as 0 (logged).
// After reading, health is lowered to the maximum when above it.

#include "mining/world/BushInfo.hpp"
#include "mining/world/TooltipObject.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class Bush : public TooltipObject {
 public:
  RT_CLASS(Bush)

  static inline const rt::Atom HARVEST{"harvest"};

  Bush() = default;
  // Direct construction: the same as rt::create.
  Bush(const rt::Ref<BushInfo>& info, int32_t x, int32_t y) { construct(info, x, y); }
  explicit Bush(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  ~Bush() override;
  // growth = grown + 2, the tooltip object, then "width" / "height" from the
  // definition, then the starting health from getMaxHealth.
  void construct(const rt::Ref<BushInfo>& info, int32_t x, int32_t y);

  // Growth, in the grow animation's frame units. Saved.
  double growth = 0;

  // The player whose pointer is over the bush (held weakly; not saved).
  rt::Ref<rt::Object> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<rt::Object>& p) { player_ = p; }

  rt::Ref<BushInfo> getInfo() const;

  // ---- overrides of BaseObject ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // The renderer at the bottom centre of the bounds, rounded; the first
  // placement runs the definition's "initRenderer" script with the local
  // action flag raised.
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;

  // ---- overrides of Object ----
  // One stack of the definition's `loot` item, getInfo().getCount() of them;
  // null without an item or for a count below 1.
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool killed) override;
  bool isBack() override;
  bool hasPriority(const rt::Ref<rt::Object>& player, bool flag) override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
  bool canFlip() override;
  bool canCritical() override;
  int32_t getLayer() override;
  // The "tooltip" attribute's text, else "object.tooltip" / "bush".
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  // An unripe bush shows neither hint nor highlight.
  void onEnter(const rt::Ref<rt::Object>& player) override;
  void onExit(const rt::Ref<rt::Object>& player) override;
  // The harvest (see the header); nothing unless canCollect.
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createIcon(double anchorX = 0.5, double anchorY = 1.0) override;
  rt::Ref<tiles::Frame> getIconFrame() override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;

  // ---- new virtual operations ----
  // growth > grown; the player is not looked at.
  virtual bool canCollect(const rt::Ref<rt::Object>& player);
  // Stores the growth and fades the tooltip in or out with ripeness; false
  // when the value is unchanged.
  virtual bool setGrowth(double value);

  // The area's "tick" (a FloatEvent carrying the frame delta): one growth step.
  void handleTick(const rt::Ref<rt::Event>& event);
  // The same for the area's own listener, without a counted event reference.
  void tickStep(rt::Object* event);
  // Plays the harvest animation once, then regrow; at once without one.
  void doHarvest();
  // Puts the grow animation back at the current growth.
  void regrow(const rt::Ref<rt::Object>& renderer = nullptr);
  // Runs the definition's script event `name` for the player (with "area"
  // set); nothing, not even onComplete, when the definition lacks it.
  void runEvent(const rt::String& name, const rt::Ref<rt::Object>& player,
                const rt::Ref<rt::Function>& onComplete = nullptr);

 private:
  rt::WeakRef<rt::Object> player_;
  // The bush's "tick" listener on its area (see Bush.cpp: it reaches the
  // bush by a plain pointer, cleared when the bush goes).
  rt::Ref<rt::Function> tickListener_;
  rt::Subscription tick_;
};

}  // namespace mining::world
