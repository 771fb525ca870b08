/*
 * Keeps one child sprite per projectile by listening to the area. init attaches the listeners and
 * then fills the container from the area's list; later events add or fade out single sprites, and
 * destroy detaches the listeners. The sprite is stored on the projectile itself, which is how a
 * removal event finds it.
 */
#include "mining/renderer/ProjectilesRenderer.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/renderer/ObjectLayerRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::renderer {

// Nothing is attached or drawn until init runs.
ProjectilesRenderer::ProjectilesRenderer(const rt::Ref<world::Area>& a) : area(a) {}
ProjectilesRenderer::~ProjectilesRenderer() = default;

void ProjectilesRenderer::init(const rt::Ref<rt::Event>& event) {
  // Detaching first keeps a repeated init from registering the listeners twice.
  destroy(event);
  rt::Ref<world::Area> a = area.lock();
  if (!a) return;
  // The function objects are created once and kept, so destroy passes the same ones that were
  // added.
  if (!addListener_) {
    addListener_ = rt::self(this, &ProjectilesRenderer::add_projectile);
    remListener_ = rt::self(this, &ProjectilesRenderer::rem_projectile);
  }
  a->addEventListener(rt::Atom(world::Area::ADD_PROJECTILE), addListener_);
  a->addEventListener(rt::Atom(world::Area::REM_PROJECTILE), remListener_);
  updateProjectiles();
}

void ProjectilesRenderer::destroy(const rt::Ref<rt::Event>&) {
  rt::Ref<world::Area> a = area.lock();
  // Without a living area, or before the first init, there is nothing to detach.
  if (!a || !addListener_) return;
  a->removeEventListener(rt::Atom(world::Area::ADD_PROJECTILE), addListener_);
  a->removeEventListener(rt::Atom(world::Area::REM_PROJECTILE), remListener_);
}

void ProjectilesRenderer::show(const rt::Ref<world::Projectile>& p) {
  if (!p) return;
  // An existing renderer is reused, so showing a projectile again does not create a second sprite.
  if (!p->renderer) p->renderer = p->createRenderer();
  if (p->renderer) addChild(p->renderer);
}

void ProjectilesRenderer::updateProjectiles() {
  // Starting empty drops sprites of projectiles that left the area while nobody was listening.
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  rt::Ref<world::Area> a = area.lock();
  if (!a || !a->projectiles) return;
  auto list = a->projectiles->items();
  for (const auto& p : list) show(p);
}

void ProjectilesRenderer::add_projectile(const rt::Ref<orvexfl::events::ObjectEvent>& event) {
  if (event) show(event->data.as<world::Projectile>());
}

void ProjectilesRenderer::rem_projectile(const rt::Ref<orvexfl::events::ObjectEvent>& event) {
  if (!event) return;
  rt::Ref<world::Projectile> p = event->data.as<world::Projectile>();
  // A projectile that never got a sprite needs no fade.
  if (!p || !p->renderer) return;
  ObjectLayerRenderer::fadeOut(p->renderer, 5, false);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ProjectilesRenderer, "com.tamsinvoll.mining.renderer.ProjectilesRenderer",
            orvexfl::InitSprite)
void mining::renderer::ProjectilesRenderer::__reflect(rt::ClassBuilder<ProjectilesRenderer>& b) {
  using R = ProjectilesRenderer;
  b.ctor<rt::Ref<world::Area>>()
      .property("area", &R::get_area, &R::set_area)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("updateProjectiles", &R::updateProjectiles)
      .method("add_projectile", &R::add_projectile)
      .method("rem_projectile", &R::rem_projectile);
}
