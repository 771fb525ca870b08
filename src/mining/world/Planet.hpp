#pragma once
// A planet ("planet" elements): the body that a planet's surface areas (by
// their "planet" attribute), its orbit and its solar system share.
// "height" is the distance in tiles between the top row of its surface areas
// and the bottom row of its orbit area. Its "orbit" child elements make its
// orbit: the first builds it, each further one adds its surface areas and
// the attributes the first lacks. A planet's `system` is written by the
// solar system that lists it, never by the planet.

#include <cstdint>

#include "mining/world/Orbit.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Connection;

class Planet : public rt::Object {
 public:
  RT_CLASS(Planet)

  // id -> planet; null until the first one and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> planets;
  // Registers under the planet's id; a taken id logs "Overwrite Planet: " + id
  // and the later planet wins. A planet that replaces another keeps the old
  // one's solar system (when no system claimed it yet), and that system's
  // entries for the old planet name the new one.
  static void set(const rt::Ref<mining::world::Planet>& planet);
  // The planet under id, or null; a non-empty id without one logs
  // "No Planet found: " + id.
  static rt::Ref<mining::world::Planet> get(const rt::String& id);
  // The same without a message.
  static rt::Ref<mining::world::Planet> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  static void reset();

  // Builds the planet and its orbit (which registers the orbit's and the
  // station's area definitions).
  explicit Planet(const rt::Ref<orvexfl::IXml>& xml);
  explicit Planet(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
  int32_t height = 0;
  rt::Ref<Orbit> orbit;
  rt::Ref<SolarSystem> system;

  // The "background" of the orbit area's definition, or null.
  rt::String getBackground();
  // The way up from the surface area `areaId` into the orbit, or null.
  rt::Ref<Connection> getConnection(const rt::String& areaId);
  // The name its solar system's entry gives it, or null.
  rt::Ref<orvex::common::mutables::Mutable> getName();
};

}  // namespace mining::world
