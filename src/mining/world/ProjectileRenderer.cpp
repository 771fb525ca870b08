#include "mining/world/ProjectileRenderer.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

rt::Ref<rt::Function> ProjectileRenderer::random;

ProjectileRenderer::ProjectileRenderer(const rt::Ref<Projectile>& p, const rt::Ref<rt::Object>& a)
    : projectile(p), area(rt::as<Area>(a)) {}
ProjectileRenderer::~ProjectileRenderer() = default;

void ProjectileRenderer::__renderGL(platform::render::RenderSession& rs) { LerpSpriteFL::__renderGL(rs); }
void ProjectileRenderer::superRenderGL(platform::render::RenderSession& rs) { LerpSpriteFL::__renderGL(rs); }
void ProjectileRenderer::init(const rt::Ref<rt::Event>& e) { LerpSpriteFL::init(e); }
void ProjectileRenderer::destroy(const rt::Ref<rt::Event>& e) { LerpSpriteFL::destroy(e); }
bool ProjectileRenderer::canAdvanceModal() { return LerpSpriteFL::canAdvanceModal(); }
void ProjectileRenderer::advanceFrame(double delta) { __advanceFrame(delta); }
void ProjectileRenderer::enter_frame(double delta) { LerpSpriteFL::enter_frame(delta); }
void ProjectileRenderer::handle_frame(const rt::Dynamic&) {}
void ProjectileRenderer::spawn() {}
void ProjectileRenderer::show() {}
void ProjectileRenderer::onFire() {}
void ProjectileRenderer::preFire() {}
void ProjectileRenderer::__advanceFrame(double delta) { LerpSpriteFL::advanceFrame(delta); }
void ProjectileRenderer::updateTint() {}
void ProjectileRenderer::waterTint(double, double& r, double& g, double& b) { r = g = b = 1; }
void ProjectileRenderer::rotatedSize(double, int32_t&, int32_t&) {}

}  // namespace mining::world

RT_REGISTER(mining::world::ProjectileRenderer, "com.tamsinvoll.mining.world.ProjectileRenderer", lerps::LerpSpriteFL)
void mining::world::ProjectileRenderer::__reflect(rt::ClassBuilder<ProjectileRenderer>& b) {
  using R = ProjectileRenderer;
  b.ctor<rt::Ref<Projectile>, rt::Ref<rt::Object>>()
      .field("projectile", &R::projectile)
      .property("area", &R::get_area, &R::set_area)
      .field("stopped", &R::stopped)
      .field("light", &R::light)
      .field("homing", &R::homing)
      .field("spawner_x", &R::spawner_x)
      .field("spawner_y", &R::spawner_y)
      .field("spawner_facing", &R::spawner_facing)
      .field("partialX", &R::partialX)
      .field("partialY", &R::partialY)
      .field("scaleTo", &R::scaleTo)
      .field("glow", &R::glow)
      .field("overlap", &R::overlap)
      .field("start_x", &R::start_x)
      .field("start_y", &R::start_y)
      .field("_width", &R::_width)
      .field("_height", &R::_height)
      .field("hitObjects", &R::hitObjects)
      .field("play", &R::play)
      .staticField("random", &R::random)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("canAdvanceModal", &R::canAdvanceModal)
      .method("advanceFrame", &R::advanceFrame)
      .method("enter_frame", &R::enter_frame)
      .method("handle_frame", &R::handle_frame)
      .method("spawn", &R::spawn)
      .method("show", &R::show)
      .method("onFire", &R::onFire)
      .method("preFire", &R::preFire)
      .method("__advanceFrame", &R::__advanceFrame)
      .method("getRectangle", &R::getRectangle)
      .method("isEnemy", &R::isEnemy)
      .method("hit", &R::hit)
      .method("__hit", &R::__hit)
      .method("updateTint", &R::updateTint);
}
