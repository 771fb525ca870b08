#include "mining/renderer/StaticPlayerRenderer.hpp"

#include "mining/Player.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace mining::renderer {

StaticPlayerRenderer::StaticPlayerRenderer(const rt::Ref<Player>& p, double fps) : SimplePlayerRenderer(p, fps, true) {}

void StaticPlayerRenderer::init(const rt::Ref<rt::Event>& e) {
  // Not the inherited init: a menu preview never joins the frame hub and
  // never listens to the player. Dropping the listener first keeps a second
  // init from listening twice.
  destroy(e);
  change_equipment(nullptr);
  const rt::String saved = anim_id;
  anim_id = rt::String();
  setAnimation(saved);
  if (!staticFrameListener_) staticFrameListener_ = rt::self(this, &StaticPlayerRenderer::handle_frame);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, staticFrameListener_, false,
                                           orvexfl::PriorityManager::priority + 1);
}

void StaticPlayerRenderer::destroy(const rt::Ref<rt::Event>&) {
  if (staticFrameListener_) platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, staticFrameListener_);
}

void StaticPlayerRenderer::handle_frame(const rt::Dynamic&) { enter_frame(orvexfl::OrvexFL::frameTime); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::StaticPlayerRenderer, "com.tamsinvoll.mining.renderer.StaticPlayerRenderer",
            mining::renderer::SimplePlayerRenderer)
void mining::renderer::StaticPlayerRenderer::__reflect(rt::ClassBuilder<StaticPlayerRenderer>& b) {
  using T = StaticPlayerRenderer;
  b.ctor<rt::Ref<mining::Player>, double>().method("handle_frame", &T::handle_frame, rt::opt(rt::Dynamic()));
}
