#pragma once
// The sprites of an area's projectiles, in the order they were added. While
// on the stage it follows the area's "add_projectile" / "rem_projectile" and
// rebuilds its children from the area's list each time it joins the stage;
// a removed projectile's sprite fades out over 5 frames before it leaves.

#include "mining/world/Area.hpp"
#include "orvexfl/InitSprite.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Projectile;
}  // namespace mining::world

namespace mining::renderer {

class ProjectilesRenderer : public orvexfl::InitSprite {
 public:
  RT_CLASS(ProjectilesRenderer)

  explicit ProjectilesRenderer(const rt::Ref<world::Area>& area);
  ~ProjectilesRenderer() override;

  // The area shown (held weakly: the area's renderer holds this).
  rt::WeakRef<world::Area> area;
  rt::Ref<world::Area> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<world::Area>& a) { area = a; }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void updateProjectiles();
  void add_projectile(const rt::Ref<orvexfl::events::ObjectEvent>& event);
  void rem_projectile(const rt::Ref<orvexfl::events::ObjectEvent>& event);

 private:
  void show(const rt::Ref<world::Projectile>& p);
  rt::Ref<rt::Function> addListener_;
  rt::Ref<rt::Function> remListener_;
};

}  // namespace mining::renderer
