#include "mining/world/Generate.hpp"

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Generate::areas;

rt::Ref<orvexfl::IXml> Generate::get(const rt::String& id) {
  rt::Ref<orvexfl::IXml> found = Registry::find(areas, id, "No Area found: ");
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

void Generate::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  Registry::store(areas, id, entry, "Overwrite Area: ");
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
