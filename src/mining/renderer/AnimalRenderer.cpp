#include "mining/renderer/AnimalRenderer.hpp"

#include "runtime/EventDispatcher.hpp"

namespace mining::renderer {

AnimalRenderer::AnimalRenderer(const rt::Ref<rt::Object>& animal, bool first) : first(first), animal_(animal) {}

void AnimalRenderer::init(const rt::Ref<rt::Event>& event) {
  LerpSpriteFL::init(event);
  static const rt::Atom kUpdateCrop("update_crop");
  if (auto d = rt::as<rt::EventDispatcher>(animal_.lock()))
    cropUpdated_ = rt::Subscription(d, kUpdateCrop, rt::self(this, &AnimalRenderer::update));
}

void AnimalRenderer::destroy(const rt::Ref<rt::Event>& event) {
  LerpSpriteFL::destroy(event);
  cropUpdated_.clear();
}

void AnimalRenderer::update(const rt::Ref<rt::Event>&) { ++updates; }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AnimalRenderer, "com.tamsinvoll.mining.renderer.AnimalRenderer", lerps::LerpSpriteFL)
void mining::renderer::AnimalRenderer::__reflect(rt::ClassBuilder<mining::renderer::AnimalRenderer>& b) {
  using T = mining::renderer::AnimalRenderer;
  b.ctor<rt::Ref<rt::Object>, bool>()
      .property("animal", &T::get_animal, nullptr)
      .field("flip", &T::flip)
      .field("first", &T::first)
      .field("growthAnim", &T::growthAnim)
      .field("idleAnim", &T::idleAnim)
      .field("farmItem", &T::farmItem)
      .field("updates", &T::updates)
      .method("init", &T::init, rt::opt(rt::Dynamic()))
      .method("destroy", &T::destroy, rt::opt(rt::Dynamic()))
      .method("update", &T::update, rt::opt(rt::Dynamic()));
}
