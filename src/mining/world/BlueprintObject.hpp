#pragma once
// A blueprint: the ghost of a structure being built. The item actions put one
// where the structure will stand and give it the item used (`setBlueprint`).
// It shows the structure at 70 % opacity with a progress bar. Unbuilt (health
// 0) it offers "build": operating opens the build prompt, whose acceptance
// pays the requirements and starts it (`startBuild`: health 1, 10 experience).
// Started, its health grows by one per unit of its area's tick delta (the
// fraction carried in `partial`) until it reaches `buildTime`; then, on the
// hosting or single-player game only, the item's "build" event runs and
// `doBuild` replaces the blueprint with its structure. A started blueprint
// with requirements offers dismantling (a refund, then removal).
//
// Health is the build progress and is saved in the object record (u16), so
// `buildTime` is kept within 0 .. 65535; after the object payload the record
// holds the item id as a string (0xFFFF: none).
//
// Sound behaviour where the item's data is broken: a build time of 0 (a
// missing or unparsable "buildTime" parses to 0) completes at `startBuild`;
// `build` runs once per blueprint; `doBuild` builds into the area it began in
// even though the blueprint has left it; a blueprint without item or
// structure builds nothing and removes itself with a log line; an "area"
// script that fails or gives no area builds nothing (logged).
//
// While a test has set `heals`, every health gain is recorded as {amount};
// while it has set `builds`, every `startBuild` call as {blueprint, player}.

#include "mining/item/ItemInfo.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::world {

class BlueprintObject : public TooltipObject {
 public:
  RT_CLASS(BlueprintObject)
  // Opacity of the picture and the icon.
  static constexpr double ALPHA = 0.7;
  // Build time (before the x 60) when the action names none.
  static constexpr int32_t BUILD_TIME = 20;
  // The largest build time the saved health can reach.
  static constexpr int32_t MAX_BUILD_TIME = 0xFFFF;

  // An unbuilt blueprint of definition `info` at (x, y) pixels.
  BlueprintObject(rt::Ref<ObjectInfo> info, double x, double y);
  explicit BlueprintObject(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}

  // The item definition built (saved by id), or null.
  rt::Ref<item::ItemInfo> blueprint;
  // Health at which building completes.
  int32_t buildTime = BUILD_TIME * 60;
  // The structure built, or null when its id is not registered.
  rt::Ref<structure::StructureInfo> structure;
  // The `npc::Requirement`s paid to start and refunded by dismantling.
  rt::Ref<rt::DynArray> reqs;
  // Tick delta below one whole unit, carried to the next tick; not saved.
  double partial = 0;

  // Takes the item's build (else upgrade, else plant) action: build time,
  // structure (and its size), requirements.
  void setBlueprint(const rt::Ref<item::ItemInfo>& item);
  // The action element of the item: "build", else "upgrade", else "plant",
  // else the item's own element; null without item.
  rt::Ref<orvexfl::IXml> getActionXml() const;
  // The requirements of the element's children, in order (null elements and
  // non-requirements left out); an empty array for a null element.
  static rt::Ref<rt::DynArray> getReqs(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Object>& owner = nullptr);

  // Unbuilt: one health and 10 experience for the player. Later calls do nothing.
  void startBuild(const rt::Ref<rt::Object>& player);
  // The area's "tick" (a FloatEvent with the frame delta).
  void handleTick(const rt::Ref<rt::Event>& event);
  // One tick of `dt` frames: whole units of health while started and unfinished.
  void tickBy(double dt);
  // Whether the progress reached the build time (a build time of 0 once started).
  bool isComplete() const;
  // On the hosting or single-player game, once: the item's "build" event, then `doBuild`.
  void build();
  // Replaces the blueprint with its structure (see the header).
  void doBuild();
  // Destroys the blueprint in its area.
  void remove();
  // Script variables: "this" the blueprint, "area" the area, the local player's.
  rt::Ref<rt::DynStringMap> getVars(const rt::Ref<rt::Object>& area);

  // Overrides of BaseObject.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // Overrides of Object.
  bool isBack() override;
  int32_t getMaxHealth() override;
  void addHealth(int32_t amount) override;
  void setHealth(int32_t value, bool kill = true, const rt::Dynamic& attacker = rt::Dynamic()) override;
  void knockback(int32_t amount, bool ignoreObjects = false) override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
  bool canFlip() override;
  int32_t getLayer() override;
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Dynamic getTileIcon() override;
  rt::Ref<tiles::Frame> getIconFrame() override;
  rt::Ref<platform::display::DisplayObject> createIcon(double anchorX = 0.5, double anchorY = 0.5) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> heals;
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> builds;

 private:
  rt::Subscription tick_;
  bool started_ = false;
  bool building_ = false;
};

}  // namespace mining::world
