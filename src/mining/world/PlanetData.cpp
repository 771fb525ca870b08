/*
 * Supplies the display name and description of a solar system's planet entry, read from the
 * entry's own element and not from the planet it points to. Both getters first try a text
 * reference held by the element and then fall back to a system text keyed by the entry's id.
 * Without an element each lookup works on null strings. Nothing is cached here, so a script-made
 * description is evaluated again on every call.
 */
#include "mining/world/PlanetData.hpp"

#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::world {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

PlanetData::PlanetData(rt::EmptyTag) {}

PlanetData::PlanetData(const rt::Ref<Planet>& planet, const rt::Ref<orvexfl::IXml>& xml) : planet(planet), xml(xml) {}

rt::Ref<Mutable> PlanetData::getName() {
  rt::Ref<Mutable> t = Lang::getTextFromTitle(xml ? xml->get(rt::String("name")) : rt::String());
  if (t) return t;
  return Lang::getText(rt::String("system.planet"), xml ? xml->get(rt::String("id")) : rt::String());
}

namespace {

// The script's result as text, null when it gives none: the event-script
// handler's string evaluation when it is there, else the same through the
// shared script runner.
rt::String evalString(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  return npc::NPCEventHandler::evalString(script, vars);
}

}  // namespace

rt::Ref<Mutable> PlanetData::getDesc(const rt::Ref<rt::DynStringMap>& vars) {
  rt::String desc = xml ? xml->get(rt::String("desc")) : rt::String();
  // The script's result replaces "desc" even when it is null, so an entry with both attributes and
  // a script that gives nothing ends at the system text and does not show its "desc".
  if (xml && xml->exists(rt::String("eval_desc")))
    desc = evalString(xml->get(rt::String("eval_desc")), vars ? vars : orvexfl::events::EventHandler::createVariables());
  if (!desc.isNull())
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(desc)) return t;
  return Lang::getText(rt::String("system.planet.desc"), xml ? xml->get(rt::String("id")) : rt::String());
}

}  // namespace mining::world

RT_REGISTER(mining::world::PlanetData, "com.tamsinvoll.mining.world.PlanetData", rt::Object)
void mining::world::PlanetData::__reflect(rt::ClassBuilder<PlanetData>& b) {
  using C = PlanetData;
  // Scripts may leave out the variables of getDesc; it then creates the standard ones.
  b.ctor<rt::Ref<Planet>, rt::Ref<orvexfl::IXml>>()
      .field("planet", &C::planet)
      .field("xml", &C::xml)
      .method("getName", &C::getName)
      .method("getDesc", &C::getDesc, rt::opt(rt::Dynamic()));
}
