#include "mining/world/RunAction.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "runtime/Reflect.hpp"

namespace mining::world {

rt::Ref<rt::Array<rt::Ref<RunAction>>> RunAction::runs;

RunAction::RunAction(const rt::String& name, const rt::Ref<rt::Xml>& node,
                     const rt::Ref<renderer::AreaRenderer>& renderer, const rt::Dynamic& player, int32_t version,
                     const rt::Ref<Area>& area)
    : name(name), node(node), renderer(renderer), player(player), version(version), area(area) {}

void RunAction::run(int32_t x, int32_t y) {
  offsetX = x;
  offsetY = y;
  ranOn = area;
  if (!ranOn && renderer && rt::Reflect::hasField(rt::Dynamic(renderer), rt::Atom("area")))
    ranOn = rt::Reflect::field(rt::Dynamic(renderer), rt::Atom("area")).as<Area>();
  if (!runs) runs = rt::make<rt::Array<rt::Ref<RunAction>>>();
  runs->push(rt::Ref<RunAction>(this));
  if (!ranOn) return;
  rt::Ref<orvexfl::IXml> def = Generate::get(ranOn->id);
  if (!def) return;
  rt::Dynamic it = def->elementsNamed(name);
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    Generate::applyTiles(ranOn, rt::Reflect::callField(it, rt::Atom("next"), {}), x, y);
}

}  // namespace mining::world

RT_REGISTER(mining::world::RunAction, "com.tamsinvoll.mining.world.RunAction", rt::Object)
void mining::world::RunAction::__reflect(rt::ClassBuilder<RunAction>& b) {
  using C = RunAction;
  b.ctor<rt::String, rt::Ref<rt::Xml>, rt::Ref<mining::renderer::AreaRenderer>, rt::Dynamic, int32_t,
         rt::Ref<Area>>(rt::opt(rt::Dynamic()))
      .field("name", &C::name)
      .field("node", &C::node)
      .field("renderer", &C::renderer)
      .field("player", &C::player)
      .field("version", &C::version)
      .field("area", &C::area)
      .field("ranOn", &C::ranOn)
      .field("offsetX", &C::offsetX)
      .field("offsetY", &C::offsetY)
      .method("run", &C::run, rt::opt(rt::Dynamic(0)), rt::opt(rt::Dynamic(0)))
      .staticField("runs", &C::runs)
      .staticMethod("reset", &C::reset);
}
