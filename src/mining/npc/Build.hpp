#pragma once
// The builder's job (reflected as "com.tamsinvoll.mining.npc.Build"): the
// NPC seeks the nearest blueprint under construction or collectable object
// around it, walks there and works on the blueprint until it is complete
// (raising its health, which is its build progress, by ceil(5 x delta) a
// frame); at a collectable object, or at water when there is no target, it
// gathers from its Collect loot tables. What it carries goes to the main
// storehouse first. Away from the player it keeps the Collect pace.
//
// Targets (`getClosestObject`): within 64 tiles left and right and 16 tiles
// above and below the NPC's bounds, the nearest layer-1 object that is alive
// (health at least 1 when it has a maximum health) and either a blueprint
// still to build or collectable (its definition says canCollect="true", or
// it is a bush). Vertical distance counts double; of equal distances the
// first offered wins.
//
// Building stops when the blueprint reaches its full health, and also when
// it is no longer in the NPC's area (built or removed meanwhile), was
// completed by someone else, or has no build time (maximum health 0): such a
// blueprint is never a target either. Only the game that runs the area
// raises the health; a game that only shows it waits for the blueprint's end.

#include "mining/npc/Collect.hpp"
#include "mining/world/Object.hpp"

namespace mining::npc {

class Build : public Collect {
 public:
  RT_CLASS(Build)

  Build(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Build(rt::EmptyTag) : Collect(rt::EmptyTag{}) {}

  // The blueprint being worked on, or null.
  rt::Ref<world::Object> build;

  rt::Ref<world::Object> getClosestObject();
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  bool followPath(const rt::Ref<orvex::common::Node>& p) override;
  bool finishPath(const rt::Ref<NPCRenderer>& r) override;
  bool fakeFinishPath(const rt::Ref<NPCRenderer>& r) override;
  bool handleFrame(double delta) override;

  // A layer-1 object with health at least 1 when it has a maximum health.
  static bool isLive(world::Object& o);
  // A live object whose definition says canCollect="true", or a bush.
  static bool isCollectable(world::Object& o);
  // A live blueprint with a build time that is not complete yet.
  static bool isBuildable(world::Object& o);

 private:
  // Starts working on the blueprint: the "build" loop and the frame hook.
  void startBuilding(const rt::Ref<world::Object>& blueprint);
  // Whether the blueprint held can still be worked on here.
  bool canGoOn(world::Object& blueprint) const;
  bool arrive(const rt::Ref<NPCRenderer>& r);
};

}  // namespace mining::npc
