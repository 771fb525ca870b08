// What the base offers of drawing until that concern is built out (a plain
// sprite as the renderer), and the call record the player code's tests read.

#include "mining/structure/Structure.hpp"

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "platform/display/Sprite.hpp"

namespace mining::structure {

void Structure::record(const char* hook, const rt::Ref<rt::Object>& player) {
  if (!__calls) return;
  __calls->push(rt::Dynamic(rt::String(hook)));
  __calls->push(rt::Dynamic(rt::Ref<rt::Object>(this)));
  __calls->push(rt::Dynamic(player));
}

// ---- drawing (interim: a plain sprite at the image's top-left pixel) ----

rt::Ref<platform::display::DisplayObject> Structure::getRenderer() {
  if (!renderer) renderer = createRenderer();
  return renderer;
}

rt::Ref<platform::display::DisplayObject> Structure::createRenderer() {
  auto sprite = rt::make<platform::display::Sprite>();
  sprite->set_x(xPos);
  sprite->set_y(yPos + 16 - (info ? info->height : 0));
  return sprite;
}

void Structure::updateRenderer() {
  // A sprite not on screen is made anew on its next use; one on screen keeps
  // showing until the area picture asks for a fresh one.
  if (renderer && !renderer->get_parent()) renderer = nullptr;
}

void Structure::updateRendererLoop() {
  if (renderer) renderer::AreaRenderer::updateLoop(renderer, rt::as<world::Area>(area.lock()));
}

}  // namespace mining::structure
