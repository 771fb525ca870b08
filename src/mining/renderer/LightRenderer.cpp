/*
 * Mirrors a light list as child sprites. init() subscribes to the list and rebuilds the children,
 * after which the added and removed events change one child at a time. Both listeners unpack the
 * light through lightOf(), and addLight() serves the rebuild as well as the added event.
 */
#include "mining/renderer/LightRenderer.hpp"

#include "mining/world/Light.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::renderer {

namespace {

// Gives null for another event type or a value that is not a Light; both listeners then do
// nothing.
rt::Ref<world::Light> lightOf(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  return oe ? oe->data.as<world::Light>() : nullptr;
}

}  // namespace

LightRenderer::LightRenderer(const rt::Ref<orvex::pack::AABBObjectList>& l) : lights(l) {}

void LightRenderer::init(const rt::Ref<rt::Event>& event) {
  // Clears the subscriptions of an earlier init, so calling init twice leaves one pair of
  // listeners.
  destroy(event);
  if (lights) {
    added_ = rt::Subscription(lights, rt::Atom("added"), rt::self(this, &LightRenderer::add_light));
    removed_ = rt::Subscription(lights, rt::Atom("removed"), rt::self(this, &LightRenderer::rem_light));
  }
  updateLights();
}

void LightRenderer::destroy(const rt::Ref<rt::Event>&) {
  added_.clear();
  removed_.clear();
}

void LightRenderer::updateLights() {
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<LightRenderer>(this));
  if (!lights || !lights->objectList) return;
  const auto& list = lights->objectList;
  // An entry that is not a Light becomes null in the cast and is skipped by addLight.
  for (int32_t i = 0; i < list->length(); ++i) addLight(rt::as<world::Light>(list->get(i)));
}

void LightRenderer::addLight(const rt::Ref<world::Light>& light) {
  if (!light) return;
  if (rt::Ref<platform::display::DisplayObject> s = light->getRenderer()) addChild(s);
}

void LightRenderer::add_light(const rt::Ref<rt::Event>& event) { addLight(lightOf(event)); }

void LightRenderer::rem_light(const rt::Ref<rt::Event>& event) {
  rt::Ref<world::Light> l = lightOf(event);
  // Reads the field and not getRenderer(), so a light whose field is null is passed over.
  if (l && l->renderer) orvexfl::OrvexFL::remove(l->renderer);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::LightRenderer, "com.tamsinvoll.mining.renderer.LightRenderer", orvexfl::InitSprite)
void mining::renderer::LightRenderer::__reflect(rt::ClassBuilder<mining::renderer::LightRenderer>& b) {
  using R = mining::renderer::LightRenderer;
  b.ctor<rt::Ref<orvex::pack::AABBObjectList>>()
      .field("lights", &R::lights)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("updateLights", &R::updateLights)
      .method("addLight", &R::addLight)
      .method("add_light", &R::add_light)
      .method("rem_light", &R::rem_light);
}
