#pragma once
// The orbit of a planet: the "orbit" child element of a planet definition.
// It names the orbit area (`id`), the orbit's width in tiles and an optional
// condition ("enterPlanet", a script parsed once) that decides whether the
// planet below may be visited. An orbit fills the exits of its orbit area:
// up to the navigation, down to the planet, and left and right around the
// orbit itself.
//
// Interim: no orbit drawing or navigation; the way down names the planet's
// surface area (the planet definition's "area" attribute).

#include <cstdint>

#include "ember/Expr.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class Area;
class Connection;

class Orbit : public rt::Object {
 public:
  RT_CLASS(Orbit)

  // Built from the orbit element of the planet `planetId`; a condition that
  // does not parse is logged and left null (the planet is then visitable).
  Orbit(const rt::Ref<orvexfl::IXml>& xml, const rt::String& planetId);
  explicit Orbit(rt::EmptyTag) {}

  // The orbit area's definition id.
  rt::String id;
  // The planet circled.
  rt::String planet;
  // Width of the orbit area in tiles.
  int32_t width = 0;
  // The parsed "enterPlanet" condition, or null.
  rt::Ref<ember::Expr> enterPlanet;
  rt::Ref<orvexfl::IXml> xml;

  // The exit from the area `areaId` up to this orbit.
  rt::Ref<Connection> toOrbit(const rt::String& areaId);
  // Fills the orbit area's exits that are still null, in this order: `up`
  // (the shared navigation exit), `down` (a new way down to the planet),
  // `left` (0 to width, into the same area), `right` (width to 0).
  void addConnections(const rt::Ref<Area>& area);
};

}  // namespace mining::world
