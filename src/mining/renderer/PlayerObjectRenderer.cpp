#include "mining/renderer/PlayerObjectRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "runtime/Reflect.hpp"

namespace mining::renderer {

PlayerObjectRenderer::PlayerObjectRenderer(const rt::Ref<Player>& p) : PlayerRendererBase(p) {}

void PlayerObjectRenderer::kill() {
  dying = true;
  ++kills;
}

void PlayerObjectRenderer::updateScroll() {
  rt::Ref<Player> p = player.lock();
  rt::Ref<AreaRenderer> camera = rt::as<AreaRenderer>(Main::currentAreaRenderer);
  if (!p || !p->isPlayer(true) || !camera) return;
  if (p->renderer.get() != this || !p->area.lock()) return;
  camera->centerOn(get_x(), get_y(), p->cameraCentered(), false);
}

void PlayerObjectRenderer::teleport() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  p->moveRenderer(p->xPos, p->yTile, true);
  updateScroll();
}

void PlayerObjectRenderer::equipmentChanged() { ++equipmentChanges; }

void PlayerObjectRenderer::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete) {
  setAnimation(name);
  if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {});
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerObjectRenderer, "com.tamsinvoll.mining.renderer.PlayerObjectRenderer",
            mining::renderer::PlayerRendererBase)
void mining::renderer::PlayerObjectRenderer::__reflect(rt::ClassBuilder<mining::renderer::PlayerObjectRenderer>& b) {
  using T = mining::renderer::PlayerObjectRenderer;
  b.ctor<>()
      .field("dying", &T::dying)
      .field("kills", &T::kills)
      .field("equipmentChanges", &T::equipmentChanges)
      .method("kill", &T::kill)
      .method("updateScroll", &T::updateScroll)
      .method("teleport", &T::teleport)
      .method("equipmentChanged", &T::equipmentChanged)
      .method("playAnimation", &T::playAnimation, rt::opt(rt::Ref<rt::Function>()));
}
