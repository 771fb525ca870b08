#include "mining/renderer/CollectLoot.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "runtime/Reflect.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::renderer {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> CollectLoot::kills;
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> CollectLoot::collects;

void CollectLoot::collect(const rt::Dynamic& items, const rt::Ref<AreaRenderer>& renderer, double x, double y) {
  auto stacks = rt::make<rt::DynArray>();
  if (rt::Ref<item::ItemCt> one = items.as<item::ItemCt>()) {
    stacks->push(rt::Dynamic(one));
  } else if (!items.isNull()) {
    rt::Dynamic it = rt::Reflect::iterator(items);
    while (Iteration::hasNext(it)) stacks->push(Iteration::next(it));
  }
  if (collects) {
    auto rec = rt::make<rt::Anon>();
    rec->set("items", rt::Dynamic(stacks));
    rec->set("renderer", rt::Dynamic(renderer));
    rec->set("x", rt::Dynamic(x));
    rec->set("y", rt::Dynamic(y));
    collects->push(rec);
  }
  rt::Ref<Main> main = Main::running();
  rt::Ref<Player> player = main ? rt::as<Player>(main->player) : nullptr;
  if (!player) return;
  auto given = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  for (int32_t i = 0; i < stacks->length(); ++i)
    if (rt::Ref<item::ItemCt> stack = stacks->get(i).as<item::ItemCt>(); stack && stack->item && stack->count > 0)
      given->push(stack);
  if (given->length() > 0) player->addMultiItems(given);
}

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
  b.ctor<>()
      .staticMethod("kill", &C::kill, rt::opt(false))
      .staticField("kills", &C::kills)
      .staticMethod("collect", &C::collect)
      .staticField("collects", &C::collects);
}
