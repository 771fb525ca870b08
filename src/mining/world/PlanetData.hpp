#pragma once
// One planet entry of a solar system: the planet definition it names (null
// when no planet of that id was registered before the system) and the
// system's own "planet" element, which holds the entry's name, description
// and availability script ("id", "name", "desc", "eval_desc", "available";
// the jump events "preJump" and "onJump" are its child elements).

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Planet;

class PlanetData : public rt::Object {
 public:
  RT_CLASS(PlanetData)

  PlanetData(const rt::Ref<Planet>& planet, const rt::Ref<orvexfl::IXml>& xml);
  explicit PlanetData(rt::EmptyTag);

  rt::Ref<Planet> planet;
  rt::Ref<orvexfl::IXml> xml;

  // The "name" text reference, else the text "system.planet" / the entry's id.
  rt::Ref<orvex::common::mutables::Mutable> getName();
  // The "desc" text reference, replaced by the string result of "eval_desc"
  // when the element has one (run with vars, or the standard script
  // variables when null); else the text "system.planet.desc" / the id.
  rt::Ref<orvex::common::mutables::Mutable> getDesc(const rt::Ref<rt::DynStringMap>& vars);
};

}  // namespace mining::world
