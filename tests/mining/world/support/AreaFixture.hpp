#pragma once
// The shared start of the area tests: every static of the world back to its
// start-up value (registries, id pools, the local-action flag, the
// missing-data flag), the trace log captured, the tiles and animations the
// tile world needs registered, and area, planet, system and background
// definitions registered from XML text the way the game's data loader does.
//
// Registered tiles (front, ore and back layers): dirt, stone, bedrock, grass,
// copper (an ore), cable, water, water_alt, water_block, invisible_block,
// crack. Registered animations, with their lengths in time units:
//   crack 40 (4 frames of 10), tile_break 12 (3 of 4), water 20 (2 of 10),
//   water_block 10 (1), invisible_block 10 (1), ore 30 (3 of 10).

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace areatest {

// The trace lines since the test began, oldest first.
std::vector<std::string>& logLines();

// An element parsed from XML text.
rt::Ref<rt::Xml> xml(const std::string& text);

// The helpers are public statics so that tests built on another fixture
// (the running game's) can start and end the world with begin and end.
class AreaFixture : public ::testing::Test {
 public:
  void SetUp() override { begin(); }
  void TearDown() override { end(); }

  // The log captured, the world reset and its tiles registered; end puts
  // the world and the log back.
  static void begin();
  static void end();

  // Every static of the world back to its start-up value; the registries
  // (tiles, animations, areas, planets, systems, backgrounds) emptied.
  static void resetWorld();
  // Registers the tiles and animations listed above.
  static void registerTiles();

  // Registers an "area" (or "orbit") element under its "id" through
  // Generate, as a view of the element; returns the view.
  static rt::Ref<orvexfl::IXml> defineArea(const std::string& text);
  // Registers a "planet" element under its "id"; returns the planet.
  static rt::Ref<mining::world::Planet> definePlanet(const std::string& text);
  // Registers a "system" element under its "id"; returns the system.
  static rt::Ref<mining::world::SolarSystem> defineSystem(const std::string& text);
  // Registers a background ("parallax") element under its "id".
  static void defineBackground(const std::string& text);

  // Gives the area a view of its own, off the stage, and returns it. The
  // area and its view hold each other, partly through display lists the
  // cycle collector cannot see, and no stage takes the view down: every
  // area shown so lets go of its view when the test ends.
  static rt::Ref<mining::renderer::AreaRenderer> giveView(const rt::Ref<mining::world::Area>& area);

  // Generate::create(id, no registry, no vehicle): null for an unknown id.
  static rt::Ref<mining::world::Area> makeArea(const std::string& id);

  // Whether the trace log holds the line exactly; how many times.
  static bool logged(const std::string& line);
  static size_t loggedCount(const std::string& line);
  // Whether a trace line starts with the text.
  static bool loggedPrefix(const std::string& prefix);
};

// A player as the area code reaches one by name: where it stands, what it
// rides, its registry of areas and its box (x, width; 32 pixels high).
class Walker : public rt::EventDispatcher {
 public:
  RT_CLASS(Walker)
  Walker() = default;
  explicit Walker(rt::EmptyTag) {}

  rt::Dynamic area;
  rt::Dynamic vehicle;
  rt::Dynamic areas;
  double x = 0, width = 16;
  rt::Ref<platform::geom::Rectangle> getBounds() { return rt::make<platform::geom::Rectangle>(x, 0, width, 32); }
};

}  // namespace areatest
