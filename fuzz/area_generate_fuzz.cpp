// libFuzzer target: any text as the generation elements of an "area"
// definition whose own shape is the 64 x 64 cells at (-32, -32). Generating
// the area must end (a result or a thrown error), never crash or hang; the
// local-action flag is back to its value afterwards.
//
// The input's "shape" children are dropped so the run stays within the
// 64 x 64 cells. Built by the `fuzz` preset. Run:
//   build/fuzz/fuzz_area_generate_fuzz fuzz/corpus/area_generate -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "FuzzSupport.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

void registerTiles() {
  for (const char* id : {"dirt", "stone", "grass", "copper", "water", "invisible_block", "crack"})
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
    element = rt::Xml::parseElement(rt::String("<area>" + std::string(reinterpret_cast<const char*>(data), size) +
                                               "</area>"));
  } catch (...) {
    return 0;  // not XML: nothing to generate
  }
  if (!element) return 0;
  pugi::xml_node root = element->node();
  while (pugi::xml_node s = root.child("shape")) root.remove_child(s);
  for (const char* a : {"type", "top", "bottom"}) element->remove(rt::String(a));
  element->set(rt::String("id"), rt::String("fuzzed"));
  element->set(rt::String("x"), rt::String("-32"));
  element->set(rt::String("y"), rt::String("-32"));
  element->set(rt::String("width"), rt::String("64"));
  element->set(rt::String("height"), rt::String("64"));

  mining::world::Generate::reset();
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(element, rt::String("data/")));
  orvexfl::TouchAdapter::__is_action_key = false;
  try {
    rt::Ref<mining::world::Area> area =
        mining::world::Generate::create(rt::String("fuzzed"), rt::Dynamic(), nullptr);
    if (!area) std::abort();  // the definition is registered
  } catch (const rt::Throw&) {
  } catch (const rt::LimitExceeded&) {
  }
  if (orvexfl::TouchAdapter::__is_action_key) std::abort();
  mining::Main::error = false;
  return 0;
}
