// libFuzzer target: any text as the children of a "parallax" sky definition,
// built through Parallax.create for a renderer of a planet's surface area
// (so the planet and orbit rules run too) and then run through a day. Bad
// data is logged and skipped; building and running the sky must end (a sky
// or a thrown script error), never crash or hang.
//
// Built by the `fuzz` preset. Run:
//   build/fuzz/fuzz_sky_definition_fuzz fuzz/corpus/sky_definition -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

void registerTiles() {
  for (const char* id : {"sun", "moon", "cloud", "hill"})
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 4096)) return 0;
  static const bool tilesReady = (registerTiles(), true);
  (void)tilesReady;

  rt::Ref<rt::Xml> element;
  try {
    element = rt::Xml::parseElement(
        rt::String("<parallax>" + std::string(reinterpret_cast<const char*>(data), size) + "</parallax>"));
  } catch (...) {
    return 0;  // not XML: no definition
  }
  if (!element) return 0;
  element->set(rt::String("id"), rt::String("fuzzed"));

  using mining::renderer::Parallax;
  Parallax::reset();
  Parallax::loadParallax(rt::make<orvexfl::XmlPath>(element, rt::String("data/core/defs/")));
  mining::world::Generate::reset();
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<area id='surface' background='fuzzed'/>")), rt::String("data/")));
  auto area = rt::make<mining::world::Area>(rt::String("surface"), -1);
  auto planet = rt::make<mining::world::Planet>(rt::EmptyTag{});
  planet->height = 20;
  area->planet = planet;
  auto renderer = rt::make<mining::renderer::AreaRenderer>(nullptr);
  renderer->area = area;
  try {
    rt::Ref<Parallax> sky = Parallax::create(nullptr, renderer, rt::String("fuzzed"));
    for (double hour = -6; hour <= 30; hour += 1.5) Parallax::setTime(hour);
    Parallax::setStorm(0.5);
    Parallax::setOrbitalAlpha(0.5);
    (void)Parallax::getSunlight(rt::String("fuzzed"), 12);
    (void)sky;
  } catch (const rt::Throw&) {
    // A script error thrown by the definition's own elements.
  } catch (const rt::LimitExceeded&) {
    // A script that runs past its budget.
  }
  Parallax::instance = nullptr;
  return 0;
}
