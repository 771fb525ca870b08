#include "mining/renderer/PlayerObjectRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "runtime/Reflect.hpp"

namespace mining::renderer {

PlayerObjectRenderer::PlayerObjectRenderer(const rt::Ref<Player>& p) : PlayerRendererBase(p) {}

void PlayerObjectRenderer::kill() {
  dying = true;
  ++kills;
}

void PlayerObjectRenderer::updateScroll() {
  rt::Ref<Player> p = player.lock();
  if (!p || !p->isPlayer(true) || !Main::currentAreaRenderer) return;
  if (p->renderer.get() != this || !p->area.lock()) return;
  rt::Dynamic args[] = {rt::Dynamic(get_x()), rt::Dynamic(get_y()), rt::Dynamic(p->cameraCentered()),
                        rt::Dynamic(false), rt::Dynamic()};
  bool found = false;
  rt::Reflect::callField(rt::Dynamic(Main::currentAreaRenderer), rt::Atom("centerOn"), rt::Args(args, 5), &found);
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
