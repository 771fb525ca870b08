#pragma once
// The orbit above a planet, built from the planet's "orbit" elements. The
// first element is itself the orbit area's definition: the orbit writes
// "looping" = "true" and "hasO2" = "false" into it when absent, "planet" (the
// planet's id) and "external" (the station's id, the orbit's id + ".station")
// always, and registers it; it also builds and registers the station's
// definition. Its "area" children ("id", "x" in tiles along the orbit, 0 to
// `width`) lay the planet's surface areas out along the orbit, so a place on
// a surface maps to a place in orbit and back. "canEnterPlanet" is a script
// that decides whether players may pass between orbit and surface.

#include <cstdint>

#include "ember/Expr.hpp"
#include "mining/world/AreaPos.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Area;
class Connection;
class Planet;
class ToOrbit;

class Orbit : public rt::Object {
 public:
  RT_CLASS(Orbit)

  // Built from the planet's first "orbit" element.
  Orbit(const rt::Ref<Planet>& planet, const rt::Ref<orvexfl::IXml>& xml);
  explicit Orbit(rt::EmptyTag);

  // The orbit area's id.
  rt::String id;
  rt::Ref<Planet> planet;
  // The orbit area's size in tiles.
  int32_t width = 0;
  int32_t height = 0;
  // Surface-area id -> position in tiles, null when its "x" is unusable.
  rt::Ref<rt::DynStringMap> areas;
  // After `finish`: the surface-area ids by ascending position with their
  // positions, closed by the first id again at `width` (empty without areas).
  rt::Ref<rt::Array<rt::String>> area;
  rt::Ref<rt::Array<double>> pos;
  // The definition; after further "orbit" elements a merged view (the
  // earliest element holding an attribute answers).
  rt::Ref<orvexfl::IXml> xml;
  // "canEnterPlanet", parsed by `finish`; null without one.
  rt::Ref<ember::Expr> enterPlanet;

  // Adds the "area" children of a further "orbit" element (a repeated id
  // keeps the last position) and merges its attributes under the present ones.
  void loadAreas(const rt::Ref<orvexfl::IXml>& xml);
  // Sorts the positions, registers the orbit's and the station's area
  // definitions and parses the entry condition (a parse error propagates).
  void finish();
  // Ascending positions.
  static int32_t cmpN(const rt::Ref<AreaPos>& a, const rt::Ref<AreaPos>& b);
  // True without a condition; else whether it gives true for the player (a
  // script that throws gives false; the shared interpreter's variables are
  // put back).
  bool canEnterPlanet(const rt::Ref<rt::Object>& player);
  // The way up from a listed surface area with a position, else null.
  rt::Ref<ToOrbit> toOrbit(const rt::String& areaId);
  // Fills the orbit area's missing exits: up into navigation (the shared
  // ToNav), down to the planet (a FromOrbit), left and right around the orbit.
  void addConnections(const rt::Ref<Area>& area);
};

}  // namespace mining::world
