#include "mining/renderer/LightRenderer.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::renderer {

namespace {

rt::Ref<world::Light> lightOf(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  return oe ? oe->data.as<world::Light>() : nullptr;
}

}  // namespace

LightRenderer::LightRenderer(const rt::Ref<world::Area>& a) : area(a) {
  if (!a || !a->lights) return;
  const auto& list = a->lights->objectList;
  for (int32_t i = 0; i < list->length(); ++i)
    if (auto l = rt::as<world::Light>(list->get(i))) addChild(l->getRenderer());
  added_ = rt::Subscription(a->lights, rt::Atom("added"), rt::self(this, &LightRenderer::onAdded));
  removed_ = rt::Subscription(a->lights, rt::Atom("removed"), rt::self(this, &LightRenderer::onRemoved));
}

rt::Ref<world::Area> LightRenderer::get_area() const { return area.lock(); }

void LightRenderer::onAdded(const rt::Ref<rt::Event>& e) {
  if (auto l = lightOf(e)) addChild(l->getRenderer());
}

void LightRenderer::onRemoved(const rt::Ref<rt::Event>& e) {
  auto l = lightOf(e);
  if (l && l->renderer && l->renderer->parentRaw() == this) removeChild(l->renderer);
}

void LightRenderer::destroy() {
  added_.clear();
  removed_.clear();
  removeChildren();
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::LightRenderer, "com.tamsinvoll.mining.renderer.LightRenderer", platform::display::Sprite)
void mining::renderer::LightRenderer::__reflect(rt::ClassBuilder<mining::renderer::LightRenderer>& b) {
  using R = mining::renderer::LightRenderer;
  b.ctor<rt::Ref<mining::world::Area>>()
      .property("area", &R::get_area, nullptr)
      .method("destroy", &R::destroy)
      .method("onAdded", &R::onAdded)
      .method("onRemoved", &R::onRemoved);
}
