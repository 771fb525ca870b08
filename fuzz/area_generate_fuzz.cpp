// libFuzzer target: any text as the generation elements of an "area"
// definition whose own shape is a rectangle at (-32, -32), 64 x 64 cells
// unless the input's first line chooses its size ("<width> <height>", up to
// 10,000,000 each, far beyond what an area record holds; "<width> <height>
// script" runs the generation inside a script's budget instead of its own).
//
// The game's own limits apply: a definition larger than an area record is
// refused when it is registered, and must be exactly when
// `Generate::sizeProblem` says so; a legal one is generated under the run
// budget's real memory allowance and a step budget small enough that every
// input ends well under a second (`kSteps`, a fortieth of a mod's load
// budget). The generation elements may still reach far beyond the shape
// (tile rectangles, offsets, placement boxes, light reaches, shore bands):
// their cells, lists and new chunks are charged, and an area whose chunks
// its record cannot hold is refused with a thrown error. Generating must end
// (an area, a thrown error, a budget stop, or the null a stopped generation
// of its own budget gives), never crash or hang; the local-action flag is
// back to its value afterwards.
//
// The input's "shape" children are dropped so the run stays within the
// chosen rectangle. Built by the `fuzz` preset. Run:
//   build/fuzz/fuzz_area_generate_fuzz fuzz/corpus/area_generate -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "FuzzSupport.hpp"
#include "ember/ScriptRunner.hpp"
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

constexpr int64_t kSteps = 62'500;
constexpr int64_t kMaxSide = 10'000'000;

void registerTiles() {
  for (const char* id : {"dirt", "stone", "grass", "copper", "water", "invisible_block", "crack"})
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
}

// The size line: "<width> <height>" or "<width> <height> script", digits only.
struct Size {
  int64_t width = 64, height = 64;
  bool script = false;
};

bool readSide(const std::string& text, size_t& at, int64_t& side) {
  const size_t start = at;
  int64_t v = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 8) v = v * 10 + (text[at++] - '0');
  if (at == start || v < 1 || v > kMaxSide) return false;
  side = v;
  return true;
}

// Takes the size line off the front of the text when it has one.
Size takeSize(std::string& text) {
  Size size;
  const size_t end = text.find('\n');
  if (end == std::string::npos) return size;
  const std::string line = text.substr(0, end);
  size_t at = 0;
  Size read;
  if (!readSide(line, at, read.width) || at >= line.size() || line[at++] != ' ' || !readSide(line, at, read.height))
    return size;
  if (line.compare(at, std::string::npos, " script") == 0)
    read.script = true;
  else if (at != line.size())
    return size;
  text.erase(0, end + 1);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 4096)) return 0;
  static const bool tilesReady = (registerTiles(), true);
  (void)tilesReady;

  std::string text(reinterpret_cast<const char*>(data), size);
  const Size chosen = takeSize(text);
  rt::Ref<rt::Xml> element;
  try {
    element = rt::Xml::parseElement(rt::String("<area>" + text + "</area>"));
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
  element->set(rt::String("width"), rt::String(std::to_string(chosen.width)));
  element->set(rt::String("height"), rt::String(std::to_string(chosen.height)));

  using mining::world::Generate;
  Generate::reset();
  bool refused = false;
  try {
    Generate::set(rt::make<orvexfl::XmlPath>(element, rt::String("data/")));
  } catch (const rt::Throw&) {
    refused = true;
  }
  const bool tooLarge = !Generate::sizeProblem(-32, -32, -32 + chosen.width, -32 + chosen.height).isNull();
  if (refused != tooLarge || Generate::exists(rt::String("fuzzed")) == refused) std::abort();
  if (refused) return 0;

  orvexfl::TouchAdapter::__is_action_key = false;
  ember::ScriptRunner::stepsPerRun = kSteps;  // the budget a generation of its own gets
  rt::RunBudget scriptBudget(kSteps, ember::ScriptRunner::memoryPerRun);
  mining::Main::error = false;
  try {
    rt::RunBudget::Use use(chosen.script ? &scriptBudget : nullptr);
    rt::Ref<mining::world::Area> area = Generate::create(rt::String("fuzzed"), rt::Dynamic(), nullptr);
    // Only a generation stopped by its own budget gives no area, and says so.
    if (!area && (chosen.script || !mining::Main::error)) std::abort();
  } catch (const rt::Throw&) {
  } catch (const rt::LimitExceeded&) {
    if (!chosen.script) std::abort();  // a budget of its own never escapes
  }
  if (orvexfl::TouchAdapter::__is_action_key) std::abort();
  if (rt::RunBudget::current() != nullptr) std::abort();
  mining::Main::error = false;
  return 0;
}
