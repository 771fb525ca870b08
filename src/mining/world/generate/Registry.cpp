#include "mining/world/Generate.hpp"

#include "ember/Parser.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Registry.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/generate/Internal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/RectangleShape.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/Trapezoid.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/common/NoiseGrid.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Floor.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mining::world {

namespace {

int32_t intAttr(const rt::Ref<rt::Xml>& e, const char* name, int32_t fallback) {
  rt::String v = e->get(rt::String(name));
  return v.isNull() ? fallback : rt::parseInt(v.view()).value_or(fallback);
}

// A layer by number or by name; the front layer when absent or unknown.
int32_t layerOf(const rt::String& v) {
  if (v.isNull()) return Area::BASE_LAYER;
  if (v == rt::String("ore")) return Area::ORE_LAYER;
  if (v == rt::String("flag")) return Area::FLAG_LAYER;
  if (v == rt::String("back")) return Area::BACK_LAYER;
  std::optional<int32_t> n = rt::parseInt(v.view());
  return n && *n >= 0 && *n <= 3 ? *n : Area::BASE_LAYER;
}

bool isTrue(const rt::String& v) { return v == rt::String("true"); }

// A weight argument: null gives the default, numbers their value.
double weightOf(const rt::Dynamic& v, double absent) { return v.isNull() ? absent : v.toFloat(); }

// A decimal attribute; not a number when present but unreadable.
double decimalAttr(const rt::Ref<orvexfl::IXml>& def, const char* name, double absent) {
  const rt::String v = def->get(rt::String(name));
  return v.isNull() ? absent : rt::parseFloat(v.view());
}

// The nodes of one order, sorted by depth.
rt::Dynamic depthFunction() {
  return orvex::common::Node::__staticClass().value()->__get(rt::Atom("getDepth"), true);
}

using orvexfl::transition::ActionKeyScope;

static_assert(Generate::MAX_CHUNKS == Area::MAX_RECORD_BODY / (4 + ::tiles::Chunk::RECORD_BYTES),
              "a chunk takes its position (two s16) and its cells in an area record");
static_assert(Generate::MIN_CELL == Area::FRONTIER_END + 1, "the frontier's end mark is no cell");

// floor(v / 16): the chunk of a cell coordinate.
int64_t chunkOf(int64_t v) { return v >= 0 ? v / 16 : -((15 - v) / 16); }

// A plain number (digits, sign, fraction, exponent; what a size attribute
// is without scripts), with its fraction dropped and kept within +-2^50;
// nothing for an absent attribute or a script.
std::optional<int64_t> plainNumber(const rt::Dynamic& element, const char* name, bool& isScript) {
  const rt::String v = generate_detail::attr(element, rt::String(name));
  if (v.isNull()) return std::nullopt;
  const std::string text = v.std();
  const char* begin = text.c_str();
  char* end = nullptr;
  const double d = std::strtod(begin, &end);
  if (text.empty() || end != begin + text.size() || std::isnan(d)) {
    isScript = true;
    return std::nullopt;
  }
  constexpr double kLimit = 1125899906842624.0;  // 2^50
  return static_cast<int64_t>(std::trunc(std::clamp(d, -kLimit, kLimit)));
}

// The box of cells a shape element walks when its places and sizes are
// plain numbers (the rules of _Shapes.Rectangle and Trapezoid: every row at
// least one cell wide); false when a script gives one of them, or the
// element makes no shape.
struct CellBox {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

bool plainBox(const rt::Dynamic& element, CellBox& box) {
  bool script = false;
  auto num = [&](const rt::Dynamic& e, const char* name, int64_t absent) {
    return plainNumber(e, name, script).value_or(absent);
  };
  const rt::String type = generate_detail::attr(element, rt::String("type"));
  if (type == rt::String("none")) return false;
  if (type == rt::String("trapezoid")) {
    if (!Trapezoid::hasSpans(element)) return false;
    const rt::Dynamic top = Shapes::firstChild(element, "top"), bottom = Shapes::firstChild(element, "bottom");
    const int64_t topY = num(top, "y", 0), topX1 = num(top, "fromX", 0), topX2 = num(top, "toX", 0);
    const int64_t bottomY = num(bottom, "y", 0), bottomX1 = num(bottom, "fromX", 0), bottomX2 = num(bottom, "toX", 0);
    box.y0 = num(element, "top", topY);
    box.y1 = num(element, "bottom", bottomY);
    box.x0 = std::min(topX1, bottomX1);
    box.x1 = std::max({topX2, bottomX2, topX1 + 1, bottomX1 + 1});
  } else {
    box.x0 = num(element, "x", 0);
    box.y0 = num(element, "y", 0);
    box.x1 = std::max(box.x0 + num(element, "width", 0), box.x0 + 1);
    box.y1 = box.y0 + num(element, "height", 0);
  }
  return !script;
}

// The name of the mod whose folder holds the data folder (the longest such
// folder), or null.
rt::String modHolding(const rt::String& folder) {
  if (folder.isNull() || !orvexfl::adv::ModHandler::mods) return rt::String();
  const std::string path = folder.std();
  rt::String name;
  size_t longest = 0;
  for (const rt::Ref<orvexfl::adv::ModInfo>& mod : orvexfl::adv::ModHandler::mods->items()) {
    if (!mod || mod->path.isNull() || mod->path.empty()) continue;
    const std::string root = mod->path.std();
    if (path.compare(0, root.size(), root) != 0 || root.size() < longest) continue;
    // A folder named like the start of another is not inside it.
    if (root.back() != '/' && path.size() > root.size() && path[root.size()] != '/') continue;
    name = mod->name.isNull() ? rt::String("null") : mod->name;
    longest = root.size();
  }
  return name;
}

std::string idText(const rt::String& id) { return id.isNull() ? std::string("null") : id.std(); }

// Null when the chunks a generation made fit an area record (see
// `Generate::sizeProblem`), else why not. The tiles a run writes outside
// its shape (offsets, scripts, appended definitions) make chunks too.
rt::String tilesProblem(const Area& area) {
  if (!area.floor || !area.floor->chunks || area.floor->chunks->size() == 0) return rt::String();
  const int64_t chunks = area.floor->chunks->size();
  if (chunks > Generate::MAX_CHUNKS)
    return rt::String("its tiles fill " + std::to_string(chunks) + " chunks of 16 x 16 cells, more than the " +
                      std::to_string(Generate::MAX_CHUNKS) + " an area record holds");
  const orvex::common::Bounds2D_Int& b = *area.floor->bounds;
  const int64_t lo = chunkOf(Generate::MIN_CELL), hi = chunkOf(Generate::MAX_CELL);
  if (b.min_x < lo || b.min_y < lo || b.max_x - 1 > hi || b.max_y - 1 > hi)
    return rt::String("its tiles reach the chunks from (" + std::to_string(b.min_x) + ", " + std::to_string(b.min_y) +
                      ") to (" + std::to_string(b.max_x - 1) + ", " + std::to_string(b.max_y - 1) +
                      "), beyond the chunks " + std::to_string(lo) + " to " + std::to_string(hi) +
                      " an area record holds");
  return rt::String();
}

// Every cell of a generation costs a step (its noise, its key and its place
// in the sort take about what the costliest script step does) and the bytes
// its sorting takes: while walking the shape, the cell and its key (16
// bytes); the sort's keys, scratch, ranks and result (32); the order keeps
// 12 a cell.
constexpr int64_t kWalkStepsPerCell = 1;
constexpr int64_t kWalkBytes = sizeof(orvex::common::SortedArray::PackedNode) + sizeof(int32_t);
constexpr int64_t kSortBytes = 32 + sizeof(orvex::common::SortedArray::PackedNode);
constexpr int64_t kHeldBytes = sizeof(orvex::common::SortedArray::PackedNode);
// What a compound shape keeps of each cell it hands out.
constexpr int64_t kShapeBytes = sizeof(int32_t);
// Cells walked between two charges and checks of the walk.
constexpr int64_t kWalkBatch = 4096;

// The large working buffers of an order build: the walked cells and the
// sort's two key arrays. They are kept per thread between builds, so a
// repeated generation of a like size writes into memory already mapped
// instead of faulting in fresh pages. Memory rule: what a build leaves is
// kept while the three together hold at most kKeptScratchBytes (64 MiB, a
// 2,048 x 2,048 area's worth); a build that needed more gives it all back
// when it ends. A build started while another is running on the thread (a
// script shape or a script in the walk that generates) uses buffers of its
// own, given back when it ends.
constexpr size_t kKeptScratchBytes = size_t{64} << 20;

// An array grown only when asked for more, never initialised by the growth
// (every user writes before it reads).
struct KeyBuffer {
  std::unique_ptr<uint64_t[]> data;
  size_t size = 0;
  uint64_t* take(size_t n) {
    if (n > size) {
      data.reset();
      data = std::make_unique_for_overwrite<uint64_t[]>(n);
      size = n;
    }
    return data.get();
  }
};

struct OrderScratch {
  std::vector<orvex::common::SortedArray::PackedNode> walked;
  // The keys alone of a walk that fills a rectangle row by row (whose cells
  // follow from their walk positions).
  std::vector<int32_t> keys;
  KeyBuffer sorted, spare;
  bool busy = false;
  size_t bytes() const {
    return walked.capacity() * sizeof(orvex::common::SortedArray::PackedNode) + keys.capacity() * sizeof(int32_t) +
           (sorted.size + spare.size) * sizeof(uint64_t);
  }
  void trim() {
    walked.clear();
    keys.clear();
    if (bytes() > kKeptScratchBytes) *this = OrderScratch{};
  }
};

// The thread's kept scratch while no build on the thread holds it, else a
// fresh one; hands it back (trimmed) when it goes.
class ScratchLease {
 public:
  ScratchLease() {
    thread_local OrderScratch kept;
    if (!kept.busy) {
      scratch_ = &kept;
      kept.busy = true;
    } else {
      own_ = std::make_unique<OrderScratch>();
      scratch_ = own_.get();
    }
    scratch_->walked.clear();
    scratch_->keys.clear();
  }
  ~ScratchLease() {
    if (own_) return;
    scratch_->trim();
    scratch_->busy = false;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  OrderScratch& operator*() const { return *scratch_; }
  OrderScratch* operator->() const { return scratch_; }

 private:
  OrderScratch* scratch_ = nullptr;
  std::unique_ptr<OrderScratch> own_;
};

}  // namespace

int64_t Generate::chunksOf(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (x1 <= x0 || y1 <= y0) return 0;
  const int64_t columns = chunkOf(x1 - 1) - chunkOf(x0) + 1, rows = chunkOf(y1 - 1) - chunkOf(y0) + 1;
  // Both are at most 2^47 here; their product saturates instead of overflowing.
  return columns > INT64_MAX / rows ? INT64_MAX : columns * rows;
}

rt::String Generate::sizeProblem(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (x1 <= x0 || y1 <= y0) return rt::String();
  const int64_t chunks = chunksOf(x0, y0, x1, y1);
  if (chunks > MAX_CHUNKS)
    return rt::String("its " + std::to_string(x1 - x0) + " x " + std::to_string(y1 - y0) + " cells cover " +
                      std::to_string(chunks) + " chunks of 16 x 16 cells, more than the " +
                      std::to_string(MAX_CHUNKS) + " an area record holds");
  if (x0 < MIN_CELL || y0 < MIN_CELL || x1 - 1 > MAX_CELL || y1 - 1 > MAX_CELL)
    return rt::String("its cells reach from (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" +
                      std::to_string(x1 - 1) + ", " + std::to_string(y1 - 1) + "), beyond the coordinates " +
                      std::to_string(MIN_CELL) + " to " + std::to_string(MAX_CELL) + " an area record holds");
  return rt::String();
}

rt::String Generate::definitionProblem(const rt::Ref<orvexfl::IXml>& view) {
  if (!view) return rt::String();
  CellBox whole;
  bool any = false;
  auto take = [&](const rt::Dynamic& element) {
    CellBox box;
    if (!plainBox(element, box) || box.empty()) return;
    if (!any) {
      whole = box;
      any = true;
      return;
    }
    whole.x0 = std::min(whole.x0, box.x0);
    whole.y0 = std::min(whole.y0, box.y0);
    whole.x1 = std::max(whole.x1, box.x1);
    whole.y1 = std::max(whole.y1, box.y1);
  };
  const rt::Dynamic element(view);
  if (Shapes::has(element, "width")) take(element);
  const rt::Dynamic it = generate_detail::elementsNamed(element, rt::String("shape"));
  while (generate_detail::hasNext(it)) {
    const rt::Dynamic child = generate_detail::next(it);
    if (!child.isNull()) take(child);
  }
  if (!any) return rt::String();
  const rt::String problem = sizeProblem(whole.x0, whole.y0, whole.x1, whole.y1);
  if (problem.isNull()) return problem;
  const rt::String folder = view->getPathForAttr(rt::String("id"));
  const rt::String mod = modHolding(folder);
  const std::string owner = !mod.isNull()                       ? "the mod " + mod.std()
                            : folder.isNull() || folder.empty() ? std::string("unknown data")
                                                                : "the data in " + folder.std();
  return rt::String("Area " + idText(view->get(rt::String("id"))) + " of " + owner +
                    " is too large for an area record: " + problem.std());
}

double Generate::random() { return randomSource ? randomSource() : rt::Math::random(); }

void Generate::set(const rt::Ref<orvexfl::IXml>& view) {
  if (!view) rt::throwString(rt::kNullObjectReference);
  // Refused before it is registered: generating it could only run out of
  // its budget, and its record could not be saved.
  if (const rt::String problem = definitionProblem(view); !problem.isNull()) rt::throwString(problem);
  Registry::store(map, view->get(rt::String("id")), view, "Overwrite Area: ");
}

rt::Ref<orvexfl::IXml> Generate::get(const rt::String& id) {
  rt::Ref<orvexfl::IXml> found = Registry::find(map, id, "No Area found: ");
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

rt::Ref<orvexfl::IXml> Generate::_get(const rt::String& id) {
  if (id.isNull() || !map) return nullptr;
  const rt::Ref<orvexfl::IXml>* v = map->find(id);
  return v ? *v : nullptr;
}

bool Generate::exists(const rt::String& id) { return !id.isNull() && map && map->exists(id); }

void Generate::reset() { map = nullptr; }

rt::Ref<Area> Generate::create(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<RideableObject>& vehicle) {
  rt::Ref<orvexfl::IXml> definition = get(id);
  if (!definition) return nullptr;
  return load(id, areas, definition, vehicle);
}

rt::Ref<Area> Generate::load(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<orvexfl::IXml>& definition,
                             const rt::Ref<RideableObject>& vehicle) {
  ActionKeyScope actionKey(true);
  const int32_t started = platform::Lib::getTimer();
  if (!definition) rt::throwString(rt::kNullObjectReference);
  // The loop width comes from the view being generated, not from a second
  // lookup of the id (which may name another definition, or none).
  int32_t width = -1;
  if (isTrue(definition->get(rt::String("looping")))) {
    const rt::String w = definition->get(rt::String("width"));
    width = w.isNull() ? 0 : rt::parseInt(w.view()).value_or(0);
  }
  // The generation draws on the installed budget; without one it gets its
  // own (of the load figure even in play: an area is made in one go), and
  // running out of that is the end of this generation only.
  const int64_t stepLimit = ember::ScriptRunner::loadStepsPerRun(), memoryLimit = ember::ScriptRunner::memoryPerRun;
  rt::RunBudget own(stepLimit, memoryLimit);
  const bool owned = rt::RunBudget::current() == nullptr;
  rt::RunBudget::Use use(owned ? &own : rt::RunBudget::current());
  auto area = rt::make<Area>(id, width);
  area->vehicle = vehicle;
  try {
    _load(area, areas, definition, orvexfl::events::EventHandler::createVariables(), rt::Dynamic(), rt::Dynamic(),
          nullptr);
    // An area its record cannot hold could not be saved: none is handed out.
    if (const rt::String problem = tilesProblem(*area); !problem.isNull())
      rt::throwString(rt::String("Area " + idText(id) + " is too large for an area record: " + problem.std()));
    // The chunk refresh visits every cell of every chunk (the light repair
    // charges its own).
    generate_detail::chargeCells(256 * static_cast<int64_t>(area->floor->chunks->size()));
    area->updateChunks(81);
    fixAreaLights(area);
  } catch (const rt::LimitExceeded& e) {
    if (!owned) throw;
    const bool steps = e.which() == rt::LimitExceeded::Limit::Steps;
    RT_TRACE(rt::Dynamic(rt::String(
        "Generate " + idText(id) + ": generation stopped: " + e.what() + " (" +
        (steps ? std::to_string(stepLimit) + " steps per run)" : std::to_string(memoryLimit) + " bytes per run)"))));
    Main::error = true;
    return nullptr;
  }
  const double seconds = static_cast<double>(platform::Lib::getTimer() - started) / 1000.0;
  RT_TRACE(rt::Dynamic(rt::String("Generate " + id.std() + ": " + rt::Dynamic(seconds).toString().std() + "s")));
  return area;
}

rt::Ref<GenerateEventHandler> Generate::_load(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                              const rt::Ref<orvexfl::IXml>& definition,
                                              const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& offsetX,
                                              const rt::Dynamic& offsetY, const rt::Ref<rt::Function>& onComplete) {
  if (!definition) rt::throwString(rt::kNullObjectReference);
  double yStrength = isTrue(definition->get(rt::String("uniform"))) ? 0 : 1;
  yStrength = decimalAttr(definition, "yStrength", yStrength);
  const double xStrength = decimalAttr(definition, "xStrength", 0);
  rt::Ref<CompoundShape> shape = makeShape(rt::Dynamic(definition), vars);
  rt::Ref<orvex::common::SortedArray> order =
      generate(area, rt::Dynamic(shape), rt::Dynamic(yStrength), rt::Dynamic(xStrength));
  auto handler = rt::make<GenerateEventHandler>(
      area, areas, shape, order, rt::Dynamic(definition), rt::Dynamic(offsetX.isNull() ? 0 : offsetX.toInt()),
      rt::Dynamic(offsetY.isNull() ? 0 : offsetY.toInt()), onComplete, vars);
  handler->start();
  return handler;
}

namespace {

// The order key of a cell from its noise value (see `Generate::orderKey`).
inline int32_t keyOf(double n, int32_t x, int32_t y, double yStrength, double xStrength) {
  const double u = (std::fabs(n * 0.5 + 0.5) * 64 + y * yStrength * 2 + x * xStrength * 2) * 1024 + 0.5;
  // floor(u) clamped to 32 bits; inside that range by exact integer
  // arithmetic (the common case, cheaper than a library floor).
  if (u > -2147483648.0 && u < 2147483647.0) {
    const auto t = static_cast<int32_t>(u);
    return u < t ? t - 1 : t;
  }
  // Weights that are not numbers give no defined key: such cells sort as 0.
  if (std::isnan(u)) return 0;
  return u < 0 ? INT32_MIN : INT32_MAX;
}

// keyOf(noise[i], x0 + i, y, ...) for i from 0 to n - 1 into keys[i]: two
// cells at a time in the two lanes of a vector register, each lane doing
// the very operations of keyOf (so the keys are the same), and keyOf itself
// for a pair whose keys fall outside the 32-bit range.
void keysOf(const double* noise, int32_t x0, int32_t y, int32_t n, double yStrength, double xStrength,
            int32_t* keys) {
  int32_t i = 0;
#if defined(__SSE2__)
  const double yTerm = y * yStrength * 2;
  const __m128d half = _mm_set1_pd(0.5), sixtyFour = _mm_set1_pd(64), two = _mm_set1_pd(2),
                scale = _mm_set1_pd(1024), Y = _mm_set1_pd(yTerm), XS = _mm_set1_pd(xStrength),
                low = _mm_set1_pd(-2147483648.0), high = _mm_set1_pd(2147483647.0),
                magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
  for (; i + 1 < n; i += 2) {
    const __m128d v = _mm_loadu_pd(noise + i);
    const __m128d x = _mm_cvtepi32_pd(_mm_set_epi32(0, 0, x0 + i + 1, x0 + i));
    const __m128d folded = _mm_and_pd(_mm_add_pd(_mm_mul_pd(v, half), half), magnitude);
    const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(folded, sixtyFour), Y), _mm_mul_pd(_mm_mul_pd(x, XS), two));
    const __m128d u = _mm_add_pd(_mm_mul_pd(sum, scale), half);
    if (_mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(u, low), _mm_cmplt_pd(u, high))) != 3) {
      keys[i] = keyOf(noise[i], x0 + i, y, yStrength, xStrength);
      keys[i + 1] = keyOf(noise[i + 1], x0 + i + 1, y, yStrength, xStrength);
      continue;
    }
    // floor: the truncation, less 1 where it lies above the value.
    const __m128i t = _mm_cvttpd_epi32(u);
    const __m128i above = _mm_castpd_si128(_mm_cmplt_pd(u, _mm_cvtepi32_pd(t)));
    const __m128i key = _mm_add_epi32(t, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + i), key);
  }
#endif
  for (; i < n; ++i) keys[i] = keyOf(noise[i], x0 + i, y, yStrength, xStrength);
}

// Whether walking the shape runs no script: a compound shape whose members
// are all rectangles, trapezoids or such compounds. Only then may the noise
// be sampled through a grid that keeps table lookups between cells (a
// script could replace the table mid-walk).
bool walksWithoutScripts(const rt::Dynamic& shape, int depth = 0) {
  rt::Object* const o = shape.object();
  if (!o || depth > 64) return false;
  const rt::ClassInfo* const c = o->__class();
  if (c == &_Shapes::Rectangle::__staticClass() || c == &Trapezoid::__staticClass()) return true;
  if (c != &CompoundShape::__staticClass()) return false;
  const auto* compound = static_cast<const CompoundShape*>(o);
  if (!compound->currentShape.isNull() || !compound->iterator.isNull() || !compound->shapes) return false;
  for (const rt::Dynamic& member : compound->shapes->items())
    if (!walksWithoutScripts(member, depth + 1)) return false;
  return true;
}

}  // namespace

int32_t Generate::orderKey(int32_t x, int32_t y, double z, double yStrength, double xStrength) {
  return keyOf(orvex::common::Noise::noise(x * 0.1, y * 0.1, z), x, y, yStrength, xStrength);
}

rt::Ref<orvex::common::Node> Generate::makeNode(int32_t x, int32_t y, double z, const rt::Dynamic& yStrength,
                                                const rt::Dynamic& xStrength) {
  return rt::make<orvex::common::Node>(x, y, nullptr, orderKey(x, y, z, weightOf(yStrength, 1), weightOf(xStrength, 0)));
}

namespace {

// Simulates SortedArray.lower_bound for a value over an ascending array of
// `length` values whose positions [less, less + equal) hold the value itself,
// those before it smaller and those after it larger values: the bisection's
// answer depends on nothing else.
//
// The bisection stops at its first probe inside [less, less + equal); until
// then it moves as a plain lower bound of `less` does. So the lower bound is
// walked to its end and that first probe kept, with selects in place of
// branches (the probes' sides are as good as random near the answer).
int32_t bisect(int32_t length, int32_t less, int32_t equal) {
  int32_t first = 0, count = length, hit = -1;
  const int32_t end = less + equal;
  while (count > 0) {
    const int32_t step = count / 2, at = first + step;
    const bool below = at < less;
    hit = hit < 0 && !below && at < end ? at : hit;
    first = below ? at + 1 : first;
    count = below ? count - step - 1 : step;
  }
  return hit >= 0 ? hit : first;
}

// The set bits of a 64-bit word, without relying on a population count
// instruction (the build targets the base instruction set).
uint32_t bitCount(uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555ull;
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<uint32_t>((v * 0x0101010101010101ull) >> 56);
}

// The input positions of the keys in the order that inserting them one by
// one, each at the position SortedArray.lower_bound gives for it, leaves
// them: ascending, and within a run of equal keys wherever the bisections
// put them. Costs about one radix sort of the keys, without moving an array:
// 1. When a key is inserted, the array holds its input position i keys:
//    `less` of them smaller and `equal` equal ones, so its bisection is
//    simulated on those three numbers, and it goes in at rank
//    q = position - less within its run. The first key of a run has rank 0,
//    and so has the second (the bisection can only stop on the one equal
//    key there), so only the third key of a run on needs `less`.
// 2. Other keys never change the order inside a run, so each run is laid
//    out alone from its ranks: walked backwards, each key takes the q-th
//    slot not taken by a later one (a Fenwick tree of free slots; small runs
//    simply insert into a short vector).
// The runs are visited in ascending key order; when a run is reached, the
// keys of all smaller runs have been marked by input position, so `less`
// for an input position is the number of marks before it (a bit per
// position, and counts over 512-position blocks: small enough to stay in
// cache). Every key is marked but only the third key of a run on asks, so
// the counts are kept for what the keys need: with few askers a plain
// count per block and per 64 blocks (a mark is three writes, an answer
// sums the counts before it), with many a Fenwick tree over the blocks,
// whichever costs less in all.
//
// `keyAt(i)` gives key i of n. The answer is the sorted (key offset, input
// position) pairs with the low 32 bits of each replaced by the input
// position that goes there: n values in one of the scratch's key buffers;
// `smallest` is set to the smallest key (the one of offset 0).
template <class KeyAt>
const uint64_t* insertionOrder(size_t n, KeyAt&& keyAt, OrderScratch& buffers, int32_t* smallest = nullptr) {
  if (n == 0) return nullptr;
  // (key, input position) pairs in ascending key order, equal keys in input
  // order: a stable radix sort over the keys' offsets from the smallest,
  // 11 bits a pass, as many passes as the keys' range needs.
  int32_t lo = keyAt(0), hi = lo;
  for (size_t i = 1; i < n; ++i) {
    const int32_t k = keyAt(i);
    lo = std::min(lo, k);
    hi = std::max(hi, k);
  }
  if (smallest) *smallest = lo;
  const auto range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  uint64_t* sorted = buffers.sorted.take(n);
  // The passes' counts are all taken while the pairs are made (a count does
  // not depend on the order of the keys it counts).
  uint32_t passes = 0;
  while (passes < 3 && (range >> (11 * passes)) != 0) ++passes;
  std::vector<uint32_t> counts(size_t{2048} * std::max<uint32_t>(passes, 1), 0);
  uint32_t* const c0 = counts.data();
  uint32_t* const c1 = passes > 1 ? c0 + 2048 : nullptr;
  uint32_t* const c2 = passes > 2 ? c0 + 4096 : nullptr;
  auto offsetOf = [&](size_t i) { return static_cast<uint64_t>(static_cast<int64_t>(keyAt(i)) - lo); };
  if (passes == 2) {
    // Only the high digit is counted ahead (the low one is counted per
    // bucket), and the pairs are made as they are dealt out.
    for (size_t i = 0; i < n; ++i) ++c1[(offsetOf(i) >> 11) & 2047];
  } else {
    for (size_t i = 0; i < n; ++i) {
      const uint64_t offset = offsetOf(i);
      sorted[i] = (offset << 32) | static_cast<uint32_t>(i);
      if (passes == 0) continue;
      ++c0[offset & 2047];
      if (c1) ++c1[(offset >> 11) & 2047];
      if (c2) ++c2[(offset >> 22) & 2047];
    }
  }
  if (passes == 2) {
    // Two digits: the high one first, then the low one within each of its
    // buckets (the same stable order as the low digit first). Cells come in
    // rows and keys grow with the row, so the high digit's writes go to a
    // few buckets at a time, and each bucket's sort stays in cache: it is
    // sorted in place, through a buffer the size of the largest bucket.
    std::vector<uint32_t> start(2049, 0);
    uint32_t sum = 0, largest = 0;
    for (size_t b = 0; b < 2048; ++b) {
      start[b] = sum;
      const uint32_t here = c1[b];
      c1[b] = sum;
      sum += here;
      largest = std::max(largest, here);
    }
    start[2048] = sum;
    for (size_t i = 0; i < n; ++i) {
      const uint64_t offset = offsetOf(i);
      sorted[c1[(offset >> 11) & 2047]++] = (offset << 32) | static_cast<uint32_t>(i);
    }
    uint64_t* const bucket = buffers.spare.take(largest);
    uint32_t* const low = c0;  // reused per bucket
    for (size_t b = 0; b < 2048; ++b) {
      const uint32_t from = start[b], to = start[b + 1], m = to - from;
      if (m <= 1) continue;
      if (m <= 32) {  // a stable insertion sort on the low digit
        for (uint32_t i = from + 1; i < to; ++i) {
          const uint64_t v = sorted[i];
          const uint64_t d = (v >> 32) & 2047;
          uint32_t j = i;
          while (j > from && ((sorted[j - 1] >> 32) & 2047) > d) {
            sorted[j] = sorted[j - 1];
            --j;
          }
          sorted[j] = v;
        }
        continue;
      }
      std::fill(low, low + 2048, 0u);
      for (uint32_t i = from; i < to; ++i) ++low[(sorted[i] >> 32) & 2047];
      uint32_t at = 0;
      for (uint32_t* c = low; c != low + 2048; ++c) {
        const uint32_t here = *c;
        *c = at;
        at += here;
      }
      for (uint32_t i = from; i < to; ++i) {
        const uint64_t v = sorted[i];
        bucket[low[(v >> 32) & 2047]++] = v;
      }
      std::copy(bucket, bucket + m, sorted + from);
    }
  } else if (range != 0) {
    uint64_t* scratch = buffers.spare.take(n);
    for (uint32_t pass = 0; pass < passes; ++pass) {
      const uint32_t shift = 11 * pass;
      uint32_t* const count = c0 + size_t{2048} * pass;
      uint32_t sum = 0;
      bool one = false;  // every key in one bucket: the pass would move nothing
      for (uint32_t* c = count; c != count + 2048; ++c) {
        const uint32_t here = *c;
        one = one || here == n;
        *c = sum;
        sum += here;
      }
      if (one) continue;
      for (size_t i = 0; i < n; ++i) {
        const uint64_t v = sorted[i];
        scratch[count[(v >> (32 + shift)) & 2047]++] = v;
      }
      std::swap(sorted, scratch);
    }
  }
  auto member = [&](size_t k) { return static_cast<uint32_t>(sorted[k]); };
  auto place = [&](size_t k, uint32_t input) { sorted[k] = (sorted[k] & ~uint64_t{0xFFFFFFFF}) | input; };

  // About how many keys ask for `less` (the third key of every run on: the
  // keys equal to the key two places before them), from every 16th key. It
  // only picks the faster of two ways to the same answer.
  size_t askers = 0;
  for (size_t k = 2; k < n; k += 16)
    if ((sorted[k] >> 32) == (sorted[k - 2] >> 32)) askers += 16;

  // The input positions of the keys of the runs passed so far.
  const size_t blocks = (n + 511) / 512;
  std::vector<uint64_t> marked((n + 63) / 64, 0);
  // An answer from the plain counts sums about blocks / 128 + 36 counts, a
  // mark into the Fenwick tree walks about log2(blocks) nodes.
  uint32_t depth = 1;
  while ((size_t{1} << depth) < blocks) ++depth;
  const bool fenwick = static_cast<double>(askers) * (static_cast<double>(blocks) / 128 + 36) >
                       static_cast<double>(n) * depth;
  // Fenwick: node j at [j]. Plain: the count of block j at [j], and of the
  // 64 blocks from 64 g at groups[g].
  std::vector<uint32_t> inBlocks(blocks + 1, 0), groups(fenwick ? 0 : blocks / 64 + 1, 0);
  auto markedBefore = [&](uint32_t i) {
    const uint32_t block = i >> 9, word = i >> 6;
    uint32_t c = 0;
    if (fenwick) {
      for (uint32_t j = block; j > 0; j &= j - 1) c += inBlocks[j];
    } else {
      for (uint32_t g = 0; g < (block >> 6); ++g) c += groups[g];
      for (uint32_t j = block & ~63u; j < block; ++j) c += inBlocks[j];
    }
    for (uint32_t w = block << 3; w < word; ++w) c += bitCount(marked[w]);
    if (i & 63) c += bitCount(marked[word] & ((uint64_t{1} << (i & 63)) - 1));
    return c;
  };
  // Marks input position i when `yes` (1), nothing when 0.
  auto mark = [&](uint32_t i, uint32_t yes = 1) {
    marked[i >> 6] |= uint64_t{yes} << (i & 63);
    if (fenwick) {
      for (size_t j = (i >> 9) + 1; j <= blocks; j += j & (~j + 1)) inBlocks[j] += yes;
    } else {
      inBlocks[i >> 9] += yes;
      groups[i >> 15] += yes;
    }
  };

  std::vector<uint32_t> rank, free, run;
  for (size_t b = 0; b < n;) {
    const uint64_t key = sorted[b] >> 32;
    if (b + 2 >= n || (sorted[b + 2] >> 32) != key) {
      // A run of one or two keys (most runs), without a branch on which:
      // both of a pair are at rank 0, so the second goes before the first
      // (the two entries swap whole, their keys being equal); a single one
      // stays where it is.
      const uint32_t pair = b + 1 < n && (sorted[b + 1] >> 32) == key ? 1 : 0;
      const uint64_t first = sorted[b], second = sorted[b + pair];
      sorted[b] = second;
      sorted[b + pair] = first;
      mark(static_cast<uint32_t>(first));
      mark(static_cast<uint32_t>(second), pair);
      b += 1 + pair;
      continue;
    }
    size_t e = b + 3;
    while (e < n && (sorted[e] >> 32) == key) ++e;
    const size_t m = e - b;
    {
      run.resize(m);
      for (size_t k = 0; k < m; ++k) run[k] = member(b + k);
      rank.assign(m, 0);
      for (size_t k = 2; k < m; ++k) {
        const uint32_t i = run[k], less = markedBefore(i);
        rank[k] = static_cast<uint32_t>(bisect(static_cast<int32_t>(i), static_cast<int32_t>(less),
                                               static_cast<int32_t>(k))) - less;
      }
      if (m <= 64) {
        uint32_t laid[64];
        for (size_t k = 0; k < m; ++k) {
          const uint32_t q = rank[k];  // at most k
          for (size_t j = k; j > q; --j) laid[j] = laid[j - 1];
          laid[q] = run[k];
        }
        for (size_t k = 0; k < m; ++k) place(b + k, laid[k]);
      } else {
        // free[j] (1-based) counts the free slots of its Fenwick range.
        const auto slots = static_cast<uint32_t>(m);
        free.assign(slots + 1, 0);
        for (uint32_t j = 1; j <= slots; ++j) free[j] = j & (~j + 1);
        uint32_t top = 1;
        while (top * 2 <= slots) top *= 2;
        for (size_t k = m; k-- > 0;) {
          uint32_t q = rank[k], slot = 0;
          for (uint32_t step = top; step > 0; step >>= 1)
            if (slot + step <= slots && free[slot + step] <= q) {
              slot += step;
              q -= free[slot];
            }
          place(b + slot, run[k]);
          for (uint32_t j = slot + 1; j <= slots; j += j & (~j + 1)) --free[j];
        }
      }
      for (size_t k = 0; k < m; ++k) mark(run[k]);
    }
    b = e;
  }
  return sorted;
}

}  // namespace

namespace {

// Whether the runs of a walk, taken in turn, fill a rectangle row by row,
// and which: then the cell of walk position p is (x0 + p % width,
// y0 + p / width).
struct RowMajor {
  bool yes = true, any = false;
  int32_t x0 = 0, y0 = 0, width = -1, nextX = 0, nextY = 0;
  void take(int32_t x, int32_t y, int32_t n) {
    if (!yes) return;
    if (!any) {
      any = true;
      x0 = nextX = x;
      y0 = nextY = y;
    }
    const int64_t done = static_cast<int64_t>(nextX) - x0;
    if (y == nextY && x == nextX && (width < 0 || done + n <= width)) {
      nextX += n;
    } else if (y == nextY + 1 && x == x0 && done > 0 && (width < 0 || done == width) &&
               (width < 0 ? n <= done : n <= width)) {
      width = static_cast<int32_t>(done);
      nextX = x + n;
      nextY = y;
    } else {
      yes = false;
    }
  }
  // The rectangle is whole: its last row ends at its width.
  bool whole() {
    if (!yes || !any) return false;
    if (width < 0) width = nextX - x0;
    return nextX - x0 == width;
  }
};

}  // namespace

rt::Ref<orvex::common::SortedArray> Generate::generate(const rt::Ref<Area>& area, const rt::Dynamic& shape,
                                                       const rt::Dynamic& yStrength, const rt::Dynamic& xStrength) {
  auto order = rt::make<orvex::common::SortedArray>(depthFunction());
  const double z = random() * 12345.6789;
  const double ys = weightOf(yStrength, 1), xs = weightOf(xStrength, 0);
  // The cells and their keys are gathered in shape order; the order is then
  // held packed, so no node object is made unless a script asks for one.
  const ScratchLease scratch;
  std::vector<orvex::common::SortedArray::PackedNode>& walked = scratch->walked;
  std::vector<int32_t>& keys = scratch->keys;
  // The walk's memory is charged as it grows and given back when the
  // gathered cells go; what the order keeps stays charged.
  generate_detail::CellCharge walkCharge(kWalkBytes);
  RowMajor box;
  // While the runs fill a rectangle row by row only their keys are kept;
  // once they do not, the cells so far are made from their walk positions.
  bool keysOnly = false;
  int64_t room = -1;
  auto spill = [&] {
    if (!keysOnly) return;
    keysOnly = false;
    if (room >= 0) walked.reserve(static_cast<size_t>(std::max<int64_t>(room, static_cast<int64_t>(keys.size()))));
    const int64_t width = box.width < 0 ? INT64_MAX : box.width;
    int64_t column = 0, row = 0;
    for (const int32_t key : keys) {
      walked.push_back({static_cast<int32_t>(box.x0 + column), static_cast<int32_t>(box.y0 + row), key});
      if (++column == width) {
        column = 0;
        ++row;
      }
    }
    keys.clear();
  };
  if (!shape.isNull()) {
    auto point = rt::make<orvex::display::IPoint2D>();
    // A native shape is walked through its own members, found once; any
    // other value through the by-name walk.
    Shape* const native = dynamic_cast<Shape*>(shape.object());
    // A compound shape holds at most the cells of its bounds, and an area
    // at most what its record holds; room is made for no more than the
    // run's memory allowance has left.
    CompoundShape* const compound = dynamic_cast<CompoundShape*>(native);
    if (compound && compound->bounds) {
      const orvex::common::Bounds2D_Int& b = *compound->bounds;
      room = std::max<int64_t>(0, static_cast<int64_t>(b.max_x) - b.min_x) *
                     std::max<int64_t>(0, static_cast<int64_t>(b.max_y) - b.min_y);
      room = std::min(room, MAX_CHUNKS * 256);
      if (const rt::RunBudget* budget = rt::RunBudget::current(); budget && budget->memory >= 0)
        room = std::min(room, budget->memory / kWalkBytes);
    }
    // The box of the cells walked, checked against what an area record
    // holds at every batch: a compound shape keeps it itself, as it walks.
    const bool ownBox = !compound || !compound->bounds;
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    auto checkBatch = [&](int64_t cells) {
      walkCharge.add(cells * kWalkStepsPerCell * generate_detail::kCellsPerStep,
                     static_cast<int64_t>(walked.size() + keys.size()));
      // A compound shape keeps a record of every cell it handed out (for
      // `holds`) as long as it lives, past this walk.
      if (compound) rt::RunBudget::chargeMemory(cells * kShapeBytes);
      if (!ownBox && compound->bounds) {  // a script may have replaced it
        const orvex::common::Bounds2D_Int& b = *compound->bounds;
        minX = b.min_x;
        minY = b.min_y;
        maxX = b.max_x - 1;
        maxY = b.max_y - 1;
      }
      const rt::String problem =
          sizeProblem(minX, minY, static_cast<int64_t>(maxX) + 1, static_cast<int64_t>(maxY) + 1);
      if (!problem.isNull())
        rt::throwString(rt::String("Area " + (area ? idText(area->id) : std::string("null")) +
                                   " is too large for an area record: " + problem.std()));
    };
    // The noise of cells walked by no script comes from a grid over the
    // run's z (the same values, most of each sample's work shared).
    std::optional<orvex::common::NoiseGrid> grid;
    if (walksWithoutScripts(shape)) grid.emplace(z);
    int64_t batch = 0;
    // A compound shape walked by no script hands out its cells by row runs
    // (the same cells in the same order), each within the batch.
    const bool byRuns = grid && compound && !ownBox;
    if (byRuns) {
      keysOnly = true;
      if (room >= 0) keys.reserve(static_cast<size_t>(room));
    } else if (room >= 0) {
      walked.reserve(static_cast<size_t>(room));
    }
    if (byRuns) {
      std::vector<double> noise(static_cast<size_t>(kWalkBatch));
      std::vector<int32_t> runKeys(static_cast<size_t>(kWalkBatch));
      for (;;) {
        int32_t x = 0, y = 0;
        const int32_t n = compound->nextRun(x, y, static_cast<int32_t>(kWalkBatch - batch));
        if (n == 0) break;
        box.take(x, y, n);
        if (!box.yes) spill();
        grid->row(x, y, n, noise.data());
        keysOf(noise.data(), x, y, n, ys, xs, runKeys.data());
        if (keysOnly)
          keys.insert(keys.end(), runKeys.begin(), runKeys.begin() + n);
        else
          for (int32_t i = 0; i < n; ++i) walked.push_back({x + i, y, runKeys[static_cast<size_t>(i)]});
        if ((batch += n) == kWalkBatch) {
          batch = 0;
          checkBatch(kWalkBatch);
        }
      }
    }
    while (native ? native->hasNext() : Shape::hasNextOf(shape)) {
      if (native)
        native->next(point);
      else
        Shape::nextOf(shape, point);
      const int32_t x = point->x, y = point->y;
      if (ownBox) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
      const int32_t key = grid ? keyOf(grid->at(x, y), x, y, ys, xs) : orderKey(x, y, z, ys, xs);
      box.yes = false;
      spill();
      walked.push_back({x, y, key});
      if (++batch == kWalkBatch) {
        batch = 0;
        checkBatch(kWalkBatch);
      }
    }
    if (batch > 0) checkBatch(batch);
  }
  const bool rectangle =
      keysOnly && box.whole() &&
      static_cast<int64_t>(box.width) * (static_cast<int64_t>(box.nextY) - box.y0 + 1) ==
          static_cast<int64_t>(keys.size());
  if (!rectangle) spill();
  const size_t count = rectangle ? keys.size() : walked.size();
  // The sort's own buffers and the order's cells, charged before they are
  // made; the sort's go back when it is done.
  const auto n = static_cast<int64_t>(count);
  rt::RunBudget::chargeMemory(n * kSortBytes);
  std::vector<orvex::common::SortedArray::PackedNode> cells;
  cells.reserve(count);
  int32_t lo = 0;
  const uint64_t* const placed =
      rectangle ? insertionOrder(count, [&keys](size_t i) { return keys[i]; }, *scratch, &lo)
                : insertionOrder(count, [&walked](size_t i) { return walked[i].depth; }, *scratch, &lo);
  if (rectangle) {
    // A rectangle walked row by row: each cell and key follow from its walk
    // position and key offset, without reading the walked cells again.
    const int64_t width = box.width;
    const double inverse = 1.0 / static_cast<double>(width);
    for (size_t k = 0; k < count; ++k) {
      const uint64_t v = placed[k];
      const auto p = static_cast<int64_t>(static_cast<uint32_t>(v));
      auto row = static_cast<int64_t>(static_cast<double>(p) * inverse);
      int64_t column = p - row * width;
      if (column >= width) {
        ++row;
        column -= width;
      } else if (column < 0) {
        --row;
        column += width;
      }
      cells.push_back({static_cast<int32_t>(box.x0 + column), static_cast<int32_t>(box.y0 + row),
                       static_cast<int32_t>(static_cast<int64_t>(v >> 32) + lo)});
    }
  } else {
    for (size_t k = 0; k < count; ++k) cells.push_back(walked[static_cast<uint32_t>(placed[k])]);
  }
  rt::RunBudget::releaseMemory(n * (kSortBytes - kHeldBytes));
  order->setPackedNodes(std::move(cells));
  return order;
}

void Generate::fillOrder(const rt::Ref<orvex::common::SortedArray>& order,
                         std::vector<rt::Ref<orvex::common::Node>> nodes) {
  if (!order) rt::throwString(rt::kNullObjectReference);
  std::vector<int32_t> keys;
  keys.reserve(nodes.size());
  for (const auto& n : nodes) {
    if (!n) rt::throwString(rt::kNullObjectReference);
    keys.push_back(n->depth);
  }
  rt::Ref<rt::Array<rt::Dynamic>> elements = order->get_array();
  if (!elements) rt::throwString(rt::kNullObjectReference);
  std::vector<rt::Dynamic>& items = elements->items();
  items.reserve(items.size() + nodes.size());
  const ScratchLease scratch;
  const uint64_t* const placed = insertionOrder(keys.size(), [&keys](size_t i) { return keys[i]; }, *scratch);
  for (size_t k = 0; k < keys.size(); ++k) items.emplace_back(std::move(nodes[static_cast<uint32_t>(placed[k])]));
}

rt::Ref<orvexfl::XmlPath> Generate::getAction(const rt::String& id, const rt::String& name) {
  rt::Ref<orvexfl::IXml> def = get(id);
  if (!def) return nullptr;
  const rt::Dynamic it = def->elementPathsNamed(name);
  if (!generate_detail::hasNext(it)) return nullptr;
  return generate_detail::next(it).as<orvexfl::XmlPath>();
}

void Generate::runAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
                         const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area) {
  rt::make<RunAction>(action, renderer, player, version, area)->run(rt::Dynamic(), nullptr);
}

rt::Ref<ember::Expr> Generate::getExpr(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars || text.isNull()) return nullptr;
  if (!exprParser) exprParser = rt::make<ember::Parser>();
  try {
    return exprParser->parseString(orvex::common::Lang::escape(text));
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

rt::String Generate::getBackground(const rt::String& id) {
  rt::Ref<orvexfl::IXml> def = get(id);
  return def ? def->get(rt::String("background")) : rt::String();
}

rt::Ref<PlayerInfo> Generate::getStartPlayer(const rt::Ref<orvexfl::IXml>& entry) {
  if (!entry) return nullptr;
  return rt::as<PlayerInfo>(ObjectInfo::get(entry->get(rt::String("player"))));
}

rt::Ref<Player> Generate::loadPlayer(const rt::Ref<orvexfl::IXml>& entry) {
  if (!entry) rt::throwString(rt::kNullObjectReference);
  const rt::String type = entry->get(rt::String("player"));
  rt::Ref<ObjectInfo> info = ObjectInfo::get(type);
  if (!info) rt::throwString(rt::String("No player type: " + (type.isNull() ? std::string("null") : type.std())));
  auto pixel = [&](const char* name) {
    const rt::String v = entry->get(rt::String(name));
    const double d = v.isNull() ? 0 : rt::parseFloat(v.view());
    // A position that is not a number starts at 0.
    return std::isfinite(d) ? std::floor(d * 16 + 0.5) : 0.0;
  };
  rt::Ref<Player> player = rt::as<Player>(info->create(rt::Dynamic(pixel("x")), rt::Dynamic(pixel("y"))));
  if (!player) rt::throwString(rt::String("Not a player type: " + type.std()));
  player->entry = entry->get(rt::String("id"));
  player->location = entry->get(rt::String("area"));
  const rt::Dynamic it = entry->elementsNamed(rt::String("addItem"));
  while (generate_detail::hasNext(it)) {
    const rt::Dynamic child = generate_detail::next(it);
    if (child.isNull()) continue;
    rt::Ref<item::ItemInfo> item = item::ItemInfo::get(generate_detail::attr(child, rt::String("id")));
    if (!item) continue;
    if (player->seen_items) player->seen_items->set(item->id, true);
    const rt::String c = generate_detail::attr(child, rt::String("count"));
    const int32_t count = c.isNull() ? 1 : rt::parseInt(c.view()).value_or(0);
    if (player->inventory) player->inventory->addItems(item, count);
    // A starting tool or torch marked "equip" is worn from the first frame:
    // one of the items given moves into its slot when that slot is free
    // (the local controller only mines with the tool in the "pickaxe" slot).
    if (generate_detail::attr(child, rt::String("equip")) == rt::String("true"))
      player->equipItem(item->id, true);
  }
  return player;
}

bool Generate::isEmpty(const rt::Ref<Area>& area, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  // Scripts and placement rules give the box: its cells are charged first.
  generate_detail::chargeCells(
      generate_detail::boxCells(static_cast<int64_t>(x1) - x0, static_cast<int64_t>(y1) - y0));
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      if ((area->cellAt(x, y) & 0xFF) != 0) return false;
  return true;
}

bool Generate::hasObject(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer,
                         bool structures) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  // Every cell of the box is a look-up in the object tree (and, with
  // structures, a rectangle made and a look-up in theirs): a step each,
  // charged before the walk.
  rt::RunBudget::chargeSteps(generate_detail::boxCells(w, h));
  for (int32_t row = y - h + 1; row <= y; ++row)
    for (int32_t col = x; col < x + w; ++col) {
      if (structures && area->getStructure(rt::make<platform::geom::Rectangle>(col * 16.0, row * 16.0, 16.0, 16.0)))
        return true;
      if (area->hasObjectInTile(col, row, layer)) return true;
    }
  return false;
}

int32_t Generate::parseLayer(const rt::String& name) {
  if (name == rt::String("back")) return 3;
  if (name == rt::String("ore")) return 1;
  return 0;
}

void Generate::applyTiles(const rt::Ref<Area>& area, const rt::Dynamic& parent, int32_t offsetX, int32_t offsetY) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const rt::Dynamic it = generate_detail::elementsNamed(parent, rt::String("tile"));
  while (generate_detail::hasNext(it)) {
    rt::Ref<rt::Xml> e = generate_detail::next(it).as<rt::Xml>();
    if (e) applyTile(area, e, offsetX, offsetY);
  }
}

void Generate::applyTile(const rt::Ref<Area>& area, const rt::Ref<rt::Xml>& e, int32_t offsetX, int32_t offsetY) {
  if (!area || !e) rt::throwString(rt::kNullObjectReference);
  const int32_t x = intAttr(e, "x", 0) + offsetX, y = intAttr(e, "y", 0) + offsetY;
  const int32_t w = intAttr(e, "w", 1), h = intAttr(e, "h", 1);
  const int32_t layer = layerOf(e->get(rt::String("layer")));
  const rt::String name = e->get(rt::String("tile"));
  if (w > 0 && h > 0) generate_detail::chargeCells(static_cast<int64_t>(w) * h);
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) _setTile(area, x + i, y + j, layer, name);
}

void Generate::_setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, const rt::String& name) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (name == rt::String("invisible_block")) {
    const int32_t flags = area->getTileId(x, y, Area::FLAG_LAYER) + 1;
    area->setTile(x, y, Area::FLAG_LAYER, (flags | Area::FLAG_INVIS_BLOCK) - 1);
  } else if (name.isNull() || name.empty()) {
    area->setTile(x, y, layer, -1);
  } else {
    area->setTile(x, y, layer, area->addTileIndex(name));
  }
}

rt::Ref<CompoundShape> Generate::makeShape(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars) {
  auto shape = rt::make<CompoundShape>();
  if (element.isNull()) return shape;
  if (Shapes::has(element, "width")) {
    const rt::Dynamic own = Shapes::parse(element, vars);
    if (!own.isNull()) shape->add(own);
  }
  const rt::Dynamic it = generate_detail::elementsNamed(element, rt::String("shape"));
  while (generate_detail::hasNext(it)) {
    const rt::Dynamic child = generate_detail::next(it);
    if (child.isNull()) continue;
    const rt::Dynamic made = Shapes::parse(child, vars);
    if (!made.isNull()) shape->add(made);
  }
  return shape;
}

void Generate::fixAreaLights(const rt::Ref<Area>& area) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  rt::Ref<orvexfl::IXml> def = get(area->id);
  const bool looping = def && isTrue(def->get(rt::String("looping")));
  std::vector<rt::Ref<::tiles::Chunk>> chunks;
  for (const auto& e : *area->floor->chunks) chunks.push_back(e.value);
  generate_detail::chargeCells(256 * static_cast<int64_t>(chunks.size()));
  for (const auto& c : chunks) fixLights(area, c, looping);
}

void Generate::fixLights(const rt::Ref<Area>& area, const rt::Ref<::tiles::Chunk>& chunk, bool looping) {
  if (!area || !chunk) rt::throwString(rt::kNullObjectReference);
  // The chunk's own cells and, at its edges, those of the chunks above, left
  // and right, found once. Only flag bytes are written here, and `filled`
  // reads the front and back bytes, so the answers do not change meanwhile.
  const ::tiles::Floor& floor = *area->floor;
  const ::tiles::Chunk* above = floor.findChunk(chunk->x, chunk->y - 1);
  const ::tiles::Chunk* left = floor.findChunk(chunk->x - 1, chunk->y);
  const ::tiles::Chunk* right = floor.findChunk(chunk->x + 1, chunk->y);
  auto solid = [](const ::tiles::Chunk* c, int32_t n) {
    if (!c) return false;
    const int32_t cell = c->cell(n);
    return (cell & 0xFF) != 0 || ((cell >> 24) & 0xFF) != 0;
  };
  if (area->silentTileWrites()) {
    // Nobody hears the writes: the filled cells of each row as 16 bits
    // (bit c for column c), the open ones found a row at a time, and each
    // marked by setting its lit bit in place.
    uint32_t rows[17];  // rows[0]: the row above the chunk
    uint32_t leftColumn = 0, rightColumn = 0;  // bit r: row r of the neighbour's edge column
    rows[0] = 0;
    for (int32_t col = 0; col < 16; ++col) rows[0] |= solid(above, col + 240) ? 1u << col : 0u;
    const std::vector<int32_t>& own = chunk->tiles->items();
    if (own.size() >= static_cast<size_t>(::tiles::Chunk::CELLS)) {
      // A whole list: its cells read straight.
      const int32_t* const cell = own.data();
      for (int32_t row = 0; row < 16; ++row) {
        uint32_t bits = 0;
        for (int32_t col = 0; col < 16; ++col) {
          const auto c = static_cast<uint32_t>(cell[col + (row << 4)]);
          bits |= ((c & 0xFFu) != 0 || (c >> 24) != 0 ? 1u : 0u) << col;
        }
        rows[row + 1] = bits;
      }
    } else {
      for (int32_t row = 0; row < 16; ++row) {
        uint32_t bits = 0;
        for (int32_t col = 0; col < 16; ++col) bits |= solid(chunk.get(), col + (row << 4)) ? 1u << col : 0u;
        rows[row + 1] = bits;
      }
    }
    if (!looping)
      for (int32_t row = 0; row < 16; ++row) {
        leftColumn |= solid(left, (row << 4) + 15) ? 1u << row : 0u;
        rightColumn |= solid(right, row << 4) ? 1u << row : 0u;
      }
    std::vector<int32_t>& cells = chunk->tiles->items();
    for (int32_t row = 0; row < 16; ++row) {
      const uint32_t here = rows[row + 1];
      uint32_t open = here & ~rows[row] & 0xFFFFu;
      if (!looping) {
        const uint32_t toLeft = ((here << 1) | ((leftColumn >> row) & 1u)) & 0xFFFFu;
        const uint32_t toRight = (here >> 1) | (((rightColumn >> row) & 1u) << 15);
        open |= here & (~toLeft | ~toRight) & 0xFFFFu;
      }
      for (; open != 0; open &= open - 1) {
        const auto n = static_cast<size_t>((row << 4) + __builtin_ctz(open));
        // A filled cell lies inside the list.
        cells[n] = static_cast<int32_t>(static_cast<uint32_t>(cells[n]) | (1u << 16));
      }
    }
    return;
  }
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const int32_t n = col + (row << 4);
      if (!solid(chunk.get(), n)) continue;
      const bool open = !(row > 0 ? solid(chunk.get(), n - 16) : solid(above, n + 240)) ||
                        (!looping && (!(col > 0 ? solid(chunk.get(), n - 1) : solid(left, n + 15)) ||
                                      !(col < 15 ? solid(chunk.get(), n + 1) : solid(right, n - 15))));
      if (!open) continue;
      const int32_t water = (chunk->cell(n) >> 16) & 0xFF;
      if (water & 1) continue;  // already lit
      area->setTile(chunk->x * 16 + col, chunk->y * 16 + row, Area::FLAG_LAYER, (water | 1) - 1);
    }
}

}  // namespace mining::world
