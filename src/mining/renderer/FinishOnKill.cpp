/*
 * Runs a sprite's leftover keyframes from its own removal event, at most once for each guard.
 */
#include "mining/renderer/FinishOnKill.hpp"

#include "mining/Main.hpp"

namespace mining::renderer {

FinishOnKill::FinishOnKill(const rt::Ref<lerps::LerpSpriteBase>& s) : sprite(s) {
  if (s) s->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &FinishOnKill::destroy));
}

void FinishOnKill::destroy(const rt::Ref<rt::Event>&) {
  // The listener stays registered here, so a later real removal still finishes the sprite.
  if (Main::temporary_remove) return;
  // Removing the listener may drop the last reference to this guard, so one is held until the end.
  rt::Ref<FinishOnKill> self(this);
  rt::Ref<lerps::LerpSpriteBase> s = sprite.lock();
  if (!s) return;
  // Unregistering first keeps the callbacks run below from entering this handler again.
  s->removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &FinishOnKill::destroy));
  for (int i = 0; i < MAX_STEPS && s->tracks; ++i) s->advanceFrame(99999);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::FinishOnKill, "com.tamsinvoll.mining.renderer.FinishOnKill", rt::Object)
void mining::renderer::FinishOnKill::__reflect(rt::ClassBuilder<FinishOnKill>& b) {
  using F = FinishOnKill;
  b.ctor<rt::Ref<lerps::LerpSpriteBase>>()
      .property("sprite", &F::get_sprite, nullptr)
      .method("destroy", &F::destroy);
}
