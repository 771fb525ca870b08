#include "mining/renderer/PlayerRendererBase.hpp"

#include "mining/Player.hpp"

namespace mining::renderer {

PlayerRendererBase::PlayerRendererBase(const rt::Ref<Player>& p) : player(p) {
  if (p) __dispatcher = rt::Ref<rt::EventDispatcher>(p);
}

rt::Ref<Player> PlayerRendererBase::get_player() const { return player.lock(); }

void PlayerRendererBase::setAnimation(const rt::String& id) { anim_id = id; }

void PlayerRendererBase::updateArms(int32_t mode) {
  if (mode == 0 || anim_id.isNull()) {
    arms = rt::String();
    return;
  }
  std::string id(anim_id.view());
  // Swimming arms are drawn as the idle arms.
  if (mode == 2 && id.size() >= 5 && id.compare(id.size() - 5, 5, ".swim") == 0) id = id.substr(0, id.size() - 5) + ".idle";
  arms = rt::String(id);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerRendererBase, "com.tamsinvoll.mining.renderer.PlayerRendererBase",
            lerps::LerpSpriteFL)
void mining::renderer::PlayerRendererBase::__reflect(rt::ClassBuilder<mining::renderer::PlayerRendererBase>& b) {
  using T = mining::renderer::PlayerRendererBase;
  b.ctor<>()
      .property("player", &T::get_player, nullptr)
      .field("anim_id", &T::anim_id)
      .field("arms", &T::arms)
      .method("setAnimation", &T::setAnimation)
      .method("updateArms", &T::updateArms, rt::opt(1));
}
