/*
 * Loads the spawner list of an area definition once, runs one countdown per spawner on the area's
 * tick, and saves and restores those countdowns. Index i in `spawners` and in `counts` means the
 * same spawner, and almost everything below rests on that pairing. The list is shared between
 * areas of one id, while `counts` belongs to a single handler. Scripts and saves name a spawner by
 * its definition id, which `getSpawner` turns into the index. The last part remembers spawners
 * whose region had no room and forgets them when the area changes.
 */
#include "mining/enemy/EnemySpawnerHandler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "mining/Main.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

namespace {

using world::Area;

// Stands where the next id's byte length would be, so no id may be exactly 65535 bytes long.
constexpr int32_t kEnd = 0xFFFF;

// A ready view is returned as it is and `path` is then ignored; it matters only when a bare
// `rt::Xml` has to be wrapped. Anything else, null included, gives null, which callers must test.
rt::Ref<orvexfl::IXml> viewOf(const rt::Dynamic& element, const rt::String& path = rt::String("")) {
  if (auto v = element.as<orvexfl::IXml>()) return v;
  if (auto x = element.as<rt::Xml>()) return rt::make<orvexfl::XmlPath>(x, path);
  return nullptr;
}

// A missing view, a missing attribute and text that does not parse all give 0, which as an offset
// means no shift.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml || !xml->exists(rt::String(name))) return 0;
  const std::optional<int32_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? *v : 0;
}

// The area ids whose definitions are being read, outermost first: an
// "appendArea" naming one of them would never end.
std::vector<std::string>& loading() {
  static std::vector<std::string> ids;
  return ids;
}

// Popping in the destructor keeps the stack balanced even when a nested load throws; a leftover id
// would make later loads skip that area as a cycle. Copying is barred because each copy would pop
// once more.
struct LoadingScope {
  explicit LoadingScope(std::string id) { loading().push_back(std::move(id)); }
  ~LoadingScope() { loading().pop_back(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

// The order within a row is data: old records hold bare numbers, matched by position alone. In
// "start" the third number belongs to "wyrm"; moving or removing a name would hand every later
// countdown to the wrong spawner.
void fillOldOrder(rt::DynStringMap& m) {
  auto row = [&m](const char* area, std::initializer_list<const char*> ids) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const char* id : ids) list->push(rt::String(id));
    m.set(rt::String(area), rt::Dynamic(list));
  };
  row("start", {"rat", "boar", "wyrm", "yeti", "fire_bird"});
  row("pumpkin_cave", {"fire_boar"});
  row("ice_cave", {"yeti"});
  row("fire_cave", {"fire_bird", "fire_boar"});
}

}  // namespace

rt::Ref<rt::DynStringMap> EnemySpawnerHandler::map;
rt::Ref<rt::DynStringMap> EnemySpawnerHandler::MAP;

// The area's `id` must be set before this runs, since the list is picked here once. Without an
// area or an id the list is empty, not null. A spawner with `time` 0 starts at infinity, which no
// tick can bring below zero.
EnemySpawnerHandler::EnemySpawnerHandler(const rt::Ref<world::Area>& a) : area(a) {
  counts = rt::make<rt::Array<double>>();
  if (a) {
    a->addEventListener(rt::Atom(Area::TICK), rt::self(this, &EnemySpawnerHandler::handleTick));
    spawners = get(a->id);
  }
  if (!spawners) spawners = rt::make<SpawnerList>();
  for (int32_t i = 0; i < spawners->length(); ++i) counts->push(spawners->get(i)->getSpawnTime());
}

rt::Ref<world::Area> EnemySpawnerHandler::get_area() const { return area.lock(); }

// An id without a definition is cached with its empty list too, so it is looked up only once. The
// list enters `map` after loading has finished, so a load that throws leaves no half-filled entry
// behind.
rt::Ref<EnemySpawnerHandler::SpawnerList> EnemySpawnerHandler::get(const rt::String& id) {
  if (id.isNull()) return nullptr;
  if (!map) map = rt::make<rt::DynStringMap>();
  if (map->exists(id))
    if (rt::Ref<SpawnerList> cached = map->get(id).as<SpawnerList>()) return cached;
  auto list = rt::make<SpawnerList>();
  if (rt::Ref<orvexfl::IXml> def = world::Generate::get(id)) loadXml(rt::Dynamic(def), list);
  map->set(id, rt::Dynamic(list));
  return list;
}

// Puts the element's own spawners first and then, depth first, those of each appended area. This
// order fixes the indices, and so which of two spawners with one definition is found by id.
void EnemySpawnerHandler::loadXml(const rt::Dynamic& element, const rt::Ref<SpawnerList>& list, int32_t offsetX,
                                  int32_t offsetY) {
  const rt::Ref<orvexfl::IXml> xml = viewOf(element);
  if (!xml || !list) return;
  const rt::String id = xml->get(rt::String("id"));
  LoadingScope scope(id.isNull() ? std::string() : id.std());
  const rt::String path = xml->getPathForAttr(rt::String("id"));
  rt::Dynamic it = xml->elementsNamed(rt::String("spawner"));
  while (orvex::common::iteratorHasNext(it)) {
    rt::Ref<EnemySpawner> s = makeSpawner(orvex::common::iteratorNext(it), offsetX, offsetY);
    if (s && s->info) list->push(s);
  }
  it = xml->elementsNamed(rt::String("appendArea"));
  while (orvex::common::iteratorHasNext(it)) {
    const rt::Ref<orvexfl::IXml> child = viewOf(orvex::common::iteratorNext(it), path);
    if (!child) continue;
    const rt::String other = child->get(rt::String("id"));
    const std::string name = other.isNull() ? std::string() : other.std();
    const std::vector<std::string>& open = loading();
    // Only areas still being read are refused. An area appended twice side by side is loaded
    // twice, which lets one definition be repeated at different offsets.
    if (std::find(open.begin(), open.end(), name) != open.end()) {
      RT_TRACE(rt::Dynamic(rt::String("Warning: appendArea " + name + " is already being appended; its spawners skipped")));
      continue;
    }
    rt::Ref<orvexfl::IXml> def = world::Generate::get(other);
    if (!def) continue;
    // Offsets add up along the chain: an area appended at offsetX 10 by an area that itself sits
    // at 5 has its spawners shifted by 15.
    loadXml(rt::Dynamic(def), list, intAttr(child, "offsetX") + offsetX, intAttr(child, "offsetY") + offsetY);
  }
}

rt::Ref<EnemySpawner> EnemySpawnerHandler::makeSpawner(const rt::Dynamic& element, int32_t offsetX,
                                                       int32_t offsetY) {
  const rt::Ref<orvexfl::IXml> xml = viewOf(element);
  if (xml && xml->exists(rt::String("type"))) {
    // Only the first letter is changed: "type" "boss" looks for the class "BossSpawner". An empty
    // type still leaves "Spawner", so `name[0]` exists.
    std::string name = xml->get(rt::String("type")).std() + "Spawner";
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const std::string full = "com.tamsinvoll.mining.enemy." + name;
    if (const rt::ClassInfo* cls = rt::ClassInfo::byName(std::string_view(full))) {
      const rt::Dynamic args[] = {rt::Dynamic(xml), rt::Dynamic(offsetX), rt::Dynamic(offsetY)};
      rt::Ref<EnemySpawner> s = rt::as<EnemySpawner>(cls->create(args));
      if (s) return s;
      RT_TRACE(rt::Dynamic(rt::String("Spawner kind is no spawner: " + name)));
    }
  }
  // Reached without a "type", with a type that names no class (no trace), or with a class that is
  // no spawner (traced above).
  return rt::make<EnemySpawner>(rt::Dynamic(xml), offsetX, offsetY);
}

// A spawner that is not enabled keeps its countdown where it stands, so waiting time passes only
// while it could act. At most one spawn call per spawner is made in a tick.
void EnemySpawnerHandler::handleTick(const rt::Ref<orvexfl::events::FloatEvent>& e) {
  rt::Ref<Area> a = area.lock();
  if (!e || !a || !spawners) return;
  double dt = e->value;
  // Adding 0.5 before the floor rounds to the nearest hour: 11.5 up to just below 12.5 gives 12,
  // and from 23.5 on gives 24, which is why both 0 and 24 are tested.
  const int32_t h = static_cast<int32_t>(std::floor(Main::_getGameTime() + 0.5));
  if (h == 0 || h == 12 || h == 24) dt *= 4;
  // The list never changes after loading; hold it for the spawns' scripts.
  const rt::Ref<SpawnerList> list = spawners;
  // Scripts can reach `counts`, so its length is checked as well as the list's.
  for (int32_t i = 0; i < list->length() && i < counts->length(); ++i) {
    const rt::Ref<EnemySpawner> s = list->get(i);
    if (!s || !s->isEnabled(a)) continue;
    double t = counts->get(i) - dt;
    if (t < 0) {
      // Adding the period instead of restarting at it keeps the overshoot: 0.5 left, a step of 2
      // and a period of 100 give 98.5. If the step is longer than the period, the result can stay
      // negative and the spawner is due again on the next tick.
      t += s->getSpawnTime();
      // Stored before the spawn, so that code run by it already sees the new countdown.
      counts->set(i, t);
      s->spawn(a);
    }
    counts->set(i, t);
  }
}

// A found index guarantees a spawner with a non-null `info`; the by-id methods use both without
// testing again.
int32_t EnemySpawnerHandler::getSpawner(const rt::String& id) const {
  if (!spawners) return -1;
  for (int32_t i = 0; i < spawners->length(); ++i) {
    const rt::Ref<EnemySpawner> s = spawners->get(i);
    if (s && s->info && s->info->id == id) return i;
  }
  return -1;
}

// An unknown id counts as not enabled.
bool EnemySpawnerHandler::isEnabled(const rt::String& id) {
  const int32_t i = getSpawner(id);
  return i >= 0 && spawners->get(i)->isEnabled(area.lock());
}

// Gives a new array holding the same spawner objects, so a caller may change the array without
// touching the shared list.
rt::Ref<EnemySpawnerHandler::SpawnerList> EnemySpawnerHandler::getInBounds(
    const rt::Ref<platform::geom::Rectangle>& rect) const {
  auto out = rt::make<SpawnerList>();
  if (!spawners) return out;
  for (int32_t i = 0; i < spawners->length(); ++i)
    if (rt::Ref<EnemySpawner> s = spawners->get(i); s && s->inBounds(rect)) out->push(s);
  return out;
}

void EnemySpawnerHandler::spawn(const rt::String& id, int32_t count, bool force) {
  const int32_t i = getSpawner(id);
  rt::Ref<Area> a = area.lock();
  if (i < 0 || !a) return;
  const rt::Ref<EnemySpawner> s = spawners->get(i);
  rt::String form;
  // Stays null for a definition that is no `EnemyInfo`; such objects appear without a forming
  // animation.
  if (rt::Ref<EnemyInfo> def = rt::as<EnemyInfo>(s->info)) form = def->getAnim(rt::String("form"));
  // `force` allows spawning in view even when there is no form to play, so `showForm` alone does
  // not mean that an animation exists. The callback below therefore tests `form` again.
  const bool showForm = force || (!form.isNull() && tiles::TileAnimation::find(form));
  const int32_t live = a->objects ? a->objects->getLiveCount(s->info->id) : 0;
  // With a limit of 5 and 3 alive, a request for 10 is cut to 2.
  const int32_t n = std::min(s->count - live, count);
  if (n == 0 || !s->isEnabled(a)) return;
  rt::Ref<rt::Function> onSpawn;
  if (showForm && !form.isNull())
    onSpawn = rt::nativeFunction([form](rt::Args args) {
      rt::Ref<world::Object> o = args.empty() ? nullptr : args[0].as<world::Object>();
      // An object drawn by another kind of renderer is left as it was made.
      rt::Ref<AttackRenderer> r = o ? rt::as<AttackRenderer>(o->renderer) : nullptr;
      if (!r) return rt::Dynamic();
      // The enemy shows its forming once, then goes back to idle.
      r->setAnimation(form);
      r->loop = false;
      r->onComplete = rt::bind(r, &AttackRenderer::playIdle);
      return rt::Dynamic();
    });
  s->spawn(a, showForm, n, onSpawn);
}

// The request is meant to exceed any usual limit, so the minimum taken in `spawn` leaves the
// spawner's free places as the number.
void EnemySpawnerHandler::spawnAll(const rt::String& id, bool force) { spawn(id, 16777215, force); }

void EnemySpawnerHandler::spawnAt(const rt::String& id, int32_t x, int32_t y) {
  const int32_t i = getSpawner(id);
  rt::Ref<Area> a = area.lock();
  if (i < 0 || !a) return;
  const rt::Ref<EnemySpawner> s = spawners->get(i);
  if (!s->canPlace(a, x, y)) return;
  // Tiles become pixels here: tile (3, 4) makes the object at (48, 64). A definition that makes
  // nothing adds nothing.
  if (rt::Ref<world::Object> o = s->info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y))) a->addObject(o);
}

// Ids and countdowns are paired by index, so `counts` must be as long as the list. Without a list
// only the end mark is written.
void EnemySpawnerHandler::write(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwString(rt::kNullObjectReference);
  for (int32_t i = 0; spawners && i < spawners->length(); ++i) {
    const rt::Ref<EnemySpawner> s = spawners->get(i);
    out->writeStr(s->info->id);
    out->writeFloat(counts->get(i));
  }
  out->writeUInt16(kEnd);
}

void EnemySpawnerHandler::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (!in) rt::throwString(rt::kNullObjectReference);
  auto entry = [&](const rt::String& id) {
    const int32_t i = getSpawner(id);
    // The number of an unknown id must still be consumed, or the next id's length would be read
    // from its bytes.
    if (i < 0)
      in->readFloat();
    else
      readSpawner(in, i);
  };
  if (version >= 38) {
    // A damaged or cut list ends here with a trace: the countdowns read so
    // far are kept, the others stay where they were, and the rest of the
    // area record is not lost over it.
    try {
      for (;;) {
        // This value is either the end mark or the byte length of the id that follows, so it has
        // to be tested before any string is read.
        const int32_t n = in->readUInt16();
        if (n == kEnd) break;
        entry(in->readString(n));
      }
    } catch (const rt::LimitExceeded&) {
      // Passed on, so that a script or load limit is not mistaken for a damaged record.
      throw;
    } catch (...) {
      rt::Ref<Area> a = area.lock();
      const std::string where = a && !a->id.isNull() ? a->id.std() : std::string("null");
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String(
          "Spawner countdowns of area " + where + " damaged: " + rt::currentExceptionValue().toString().std())));
    }
    return;
  }
  if (!MAP) {
    MAP = rt::make<rt::DynStringMap>();
    fillOldOrder(*MAP);
  }
  rt::Ref<Area> a = area.lock();
  // An area without a row in `MAP` consumes nothing from an old record.
  if (!a || a->id.isNull() || !MAP->exists(a->id)) return;
  rt::Ref<rt::Array<rt::String>> ids = MAP->get(a->id).as<rt::Array<rt::String>>();
  for (int32_t k = 0; ids && k < ids->length(); ++k) entry(ids->get(k));
}

// Takes one number from the stream and caps it at the present spawn time: with a period of 500, a
// saved 800 becomes 500 and a saved 120 stays. A saved infinity also becomes 500 once the spawner
// has a period. A failed read is traced and gives the full time. `counts` is padded if it is too
// short for the index.
void EnemySpawnerHandler::readSpawner(const rt::Ref<rt::io::Input>& in, int32_t index) {
  const double max = spawners->get(index)->getSpawnTime();
  double t = max;
  try {
    t = std::min(in->readFloat(), max);
    // A countdown that is no number would never run out.
    if (std::isnan(t)) t = max;
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    t = max;
  }
  while (counts->length() <= index) counts->push(0);
  counts->set(index, t);
}

// `read` takes this for a list that ends at once, in records of version 38 and later.
void EnemySpawnerHandler::writeEmpty(const rt::Ref<rt::io::Output>& out) { out->writeUInt16(kEnd); }

// Compares by object identity, so two spawners of one definition are remembered separately.
bool EnemySpawnerHandler::hasNoPlace(const EnemySpawner* s) const {
  return std::any_of(noPlace_.begin(), noPlace_.end(),
                     [s](const rt::Ref<EnemySpawner>& held) { return held.get() == s; });
}

// Remembering a spawner twice has no effect. The first one remembered sets up the listeners and
// later ones share them. The callback holds `this` as a plain pointer, so the subscriptions must
// not outlive the handler.
void EnemySpawnerHandler::markNoPlace(EnemySpawner* s) {
  rt::Ref<Area> a = area.lock();
  if (!a || !s || hasNoPlace(s)) return;
  if (noPlace_.empty()) {
    // Listening only while something is remembered: an area nobody listens
    // to makes no tile events.
    auto forget = rt::nativeFunction([this](rt::Args) {
      forgetNoPlace();
      return rt::Dynamic();
    });
    tileWatch_ = rt::Subscription(a, rt::Atom(Area::SET_TILE), forget);
    // For structures and objects only removal is watched; an added one leaves the memory standing.
    structureWatch_ = rt::Subscription(a, rt::Atom(Area::REM_STRUCTURE), forget);
    if (a->objects) objectWatch_ = rt::Subscription(a->objects, rt::Atom(world::ObjectLayer::REM_OBJECT), forget);
  }
  // Held, so a remembered spawner (one made by a script, too) cannot die and
  // leave its address to a new one that would be answered "no place".
  noPlace_.emplace_back(s);
}

// One change anywhere in the area forgets every spawner, whether or not its region was touched.
// List and listeners must be cleared together: with entries left but no listeners, `markNoPlace`
// would not subscribe again and those entries would stay.
void EnemySpawnerHandler::forgetNoPlace() {
  noPlace_.clear();
  tileWatch_.clear();
  structureWatch_.clear();
  objectWatch_.clear();
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemySpawnerHandler, "com.tamsinvoll.mining.enemy.EnemySpawnerHandler", rt::Object)
void mining::enemy::EnemySpawnerHandler::__reflect(rt::ClassBuilder<mining::enemy::EnemySpawnerHandler>& b) {
  using H = mining::enemy::EnemySpawnerHandler;
  // These strings are the names scripts use, and the `rt::opt` values repeat the C++ default
  // arguments, so both sides must be changed together. The no-place methods are not registered
  // here.
  b.ctor<rt::Ref<mining::world::Area>>()
      .property("area", &H::get_area, nullptr)
      .field("spawners", &H::spawners)
      .field("counts", &H::counts)
      .staticField("map", &H::map)
      .staticField("MAP", &H::MAP)
      .staticMethod("get", &H::get)
      .staticMethod("loadXml", &H::loadXml, rt::opt(0), rt::opt(0))
      .staticMethod("makeSpawner", &H::makeSpawner)
      .method("getInBounds", &H::getInBounds)
      .method("getSpawner", &H::getSpawner)
      .method("handleTick", &H::handleTick)
      .method("isEnabled", &H::isEnabled)
      .method("read", &H::read)
      .method("readSpawner", &H::readSpawner)
      .method("spawn", &H::spawn, rt::opt(false))
      .method("spawnAll", &H::spawnAll, rt::opt(false))
      .method("spawnAt", &H::spawnAt)
      .method("write", &H::write)
      .staticMethod("writeEmpty", &H::writeEmpty);
}
