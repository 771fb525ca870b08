#include "mining/world/Generate.hpp"

#include "mining/Main.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Generate::areas;

rt::Ref<orvexfl::IXml> Generate::get(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  if (areas)
    if (const rt::Ref<orvexfl::IXml>* e = areas->find(id)) return *e;
  RT_TRACE(rt::Dynamic(rt::String("No Area found: ") + id));
    Main::error = true;
  return nullptr;
}

void Generate::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  if (!areas) areas = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  if (areas->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Area: ") + id));
  areas->set(id, entry);
}


void Generate::reset() {
  areas = nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Generate, "com.tamsinvoll.mining.world.Generate", rt::Object)
void mining::world::Generate::__reflect(rt::ClassBuilder<Generate>& b) {
  using C = Generate;
  b.staticField("areas", &C::areas)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
