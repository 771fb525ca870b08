#pragma once
// A station that processes recipes over time: it owns a processing queue
// (`SmeltQueue`), burns the fuel of the fuel-burning structure it extends,
// advances the queue on every tick of its area (not on a joined game: the
// host's results arrive through the queue's events), shows "on" while it is
// running and "off" otherwise (with the definition's "loop" sound while it
// runs), plays the "smelt" animation and a sound whenever a unit completes,
// carries an item bubble of the finished items, and opens the processing
// window when operated.
//
// Definition attributes: "max_fuel" (capacity, default 180; "maxFuel"
// wins), "uncraft" (exactly "true": the queue takes items apart),
// "multiplier" (an expression giving the work speed; without it speed 1
// while the station can function, 0 while it lacks power), "smeltAnim"
// (exactly "false": nothing at all on completion), "sfx" (completion sound,
// default the sound resolved for "smelter"), "loop", "speechX"/"speechY"
// (bubble offset), "multiplierTitle" (the window's multiplier label),
// "listItem" children (rows of the window), "fuelName".
//
// A multiplier expression that fails is logged once as a script error
// (again only after it has worked in between) and gives speed 0; in play
// one that runs out of its budget is reported once with its place and,
// stopped a few times in a row, switched off (ember::PlayBudget), speed 0
// either way. The interpreter's variables are put back on every exit.
//
// Record: the fuel-burning structure's fields, then the queue record; a
// queue record of a save before version 35 carries the fuel stock.

#include <cstdint>

#include "ember/Expr.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/Fuelable.hpp"
#include "runtime/Event.hpp"

namespace mining::structure {

class Smelter : public Fuelable {
 public:
  RT_CLASS(Smelter)
  Smelter() = default;
  Smelter(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Smelter(rt::EmptyTag) : Fuelable(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // ---- fields, in declaration order ----
  rt::Ref<item::SmeltQueue> queue;
  rt::Ref<ember::Expr> multiplier;
  bool functioning = false;

  static constexpr int32_t DEFAULT_CAPACITY = 180;

  // ---- Structure ----
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  rt::Ref<rt::Object> makeWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void onDismantle(const rt::Ref<rt::Object>& player) override;

  // ---- Fuelable ----
  rt::String getAnimation() override;
  double getMultiplier() override;
  void updateAnim() override;

  // ---- its own ----
  // What happens when a unit completes.
  virtual void completeAnim();
  // The completion of the "smelt" animation.
  void next(const rt::Dynamic& animation);
  // The queue's "update" listener.
  void _updateAnim(const rt::Ref<rt::Event>& event);
  // The area's "tick" listener (its value is the frame delta).
  void handleTick(const rt::Ref<rt::Event>& event);
  // Adds an item bubble of the queue to the container and returns it.
  rt::Ref<platform::display::DisplayObject> addItemBubbles(const rt::Ref<platform::display::DisplayObject>& parent);
  // The running test: multiplier > 0, fuel or no capacity, work left.
  bool isRunning();
  // Gives one queue entry to the player: the created items (count x the
  // result's count) when complete, else the ingredients count times.
  static void addRecipe(const rt::Ref<rt::Object>& player, const rt::Ref<item::RecipeCount>& entry);

 private:
  rt::Ref<rt::Function> tickListener_;
  // The "loop" sound this station started, while it plays.
  rt::String loopPlaying_;
  // The multiplier failed at its last evaluation (logged once).
  bool multiplierFailed_ = false;
  // The multiplier text could not be parsed: speed 0.
  bool multiplierBroken_ = false;
  // While a tick runs: the power answer it took at its start (1 or 0), so
  // the speed asked during the tick walks the power links no second time;
  // -1 outside a tick.
  int8_t tickPower_ = -1;
  // The player and area the multiplier's variables were last bound for:
  // they are bound again only when either changed, so that evaluating the
  // speed every tick makes no new player functions.
  rt::WeakRef<rt::Object> boundPlayer_;
  rt::WeakRef<rt::Object> boundArea_;
  bool bound_ = false;
  rt::Ref<rt::DynStringMap> multiplierVars();
};

}  // namespace mining::structure
