#include "mining/renderer/CollectLoot.hpp"

#include "mining/renderer/AreaRenderer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::renderer {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> CollectLoot::kills;

void CollectLoot::kill(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& area,
                       const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                       const rt::Ref<lerps::LerpSpriteBase>& sprite, int32_t index, bool flag) {
  if (kills) {
    auto rec = rt::make<rt::Anon>();
    rec->set("element", rt::Dynamic(element));
    rec->set("area", rt::Dynamic(area));
    rec->set("killer", rt::Dynamic(killer));
    rec->set("object", rt::Dynamic(object));
    rec->set("sprite", rt::Dynamic(sprite));
    rec->set("index", rt::Dynamic(index));
    rec->set("flag", rt::Dynamic(flag));
    rec->set("actionKey", rt::Dynamic(orvexfl::TouchAdapter::__is_action_key));
    kills->push(rec);
  }
  if (sprite) orvexfl::OrvexFL::remove(sprite);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::CollectLoot, "com.tamsinvoll.mining.renderer.CollectLoot", rt::Object)
void mining::renderer::CollectLoot::__reflect(rt::ClassBuilder<CollectLoot>& b) {
  using C = CollectLoot;
  b.ctor<>().staticMethod("kill", &C::kill, rt::opt(false)).staticField("kills", &C::kills);
}
