/*
 * Keeps the registry's map, the running state of its areas, their numbers and the network messages
 * in step. A lookup that misses goes to the generator or, in a joined game, to the host; when
 * either succeeds it ends in `set`, which clears the old entry, stores the new one and announces
 * it. Removal runs the other way: stop, release the number, drop the entry, announce, then tell
 * the peers when hosting. Loading fills the map directly, without events or starting, so `init`
 * has to follow before the loaded areas run.
 */
#include "mining/world/Areas.hpp"

#include <chrono>
#include <thread>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/SessionEvents.hpp"
#include "mining/world/Generate.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

double systemClock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void systemSleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Restores the local-action flag when the scope ends, also by a throw.
struct ActionKeyGuard {
  // Captured when the guard is built, so the guard must stand before the line that changes the
  // flag.
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  ~ActionKeyGuard() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

// The area a player stands in: its vehicle's area when it rides one. The
// game's `player` is a field scripts may set to any object; such an object
// answers by name.
rt::Ref<Area> playerArea(const rt::Ref<rt::Object>& player) {
  if (!player) return nullptr;
  if (rt::Ref<mining::Player> p = rt::as<mining::Player>(player)) return rt::as<Area>(p->currentArea());
  const rt::Dynamic p(player);
  rt::Dynamic v = rt::ByName::scriptField(p, rt::Atom("vehicle"));
  if (!v.isNull()) return rt::ByName::scriptField(v, rt::Atom("area")).as<Area>();
  return rt::ByName::scriptField(p, rt::Atom("area")).as<Area>();
}

rt::Ref<Area> readRecord(const rt::String& id, const rt::Ref<rt::io::Input>& in, int32_t version) {
  return Area::readArea(id, in, version, nullptr);
}

}  // namespace

rt::String Areas::__current_owner;
std::function<double()> Areas::clock = systemClock;
std::function<void(double)> Areas::sleep = systemSleep;

void Areas::useSystemClock() {
  clock = systemClock;
  sleep = systemSleep;
}

rt::Ref<Areas> Areas::local() {
  rt::Ref<rt::Object> player = mining::Main::getLocalPlayer();
  if (!player) return nullptr;
  if (rt::Ref<mining::Player> p = rt::as<mining::Player>(player)) return p->areas;
  return rt::ByName::scriptField(rt::Dynamic(player), rt::Atom("areas")).as<Areas>();
}

Areas::Areas() : map(rt::make<rt::StringMap<rt::Ref<Area>>>()) {}

void Areas::startArea(const rt::Ref<Area>& area) {
  if (area) area->init();
}

void Areas::stopArea(const rt::Ref<Area>& area) {
  if (area) area->destroy();
}

void Areas::dispatchArea(const char* type, const rt::Ref<Area>& area) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(type), rt::Dynamic(area)));
}

bool Areas::exists(const rt::String& id) const { return !id.isNull() && map->exists(id); }

rt::Ref<Area> Areas::__get(const rt::String& id) { return exists(id) ? map->get(id) : rt::Ref<Area>(); }

rt::Dynamic Areas::iterator() const { return rt::Dynamic(map->valuesIterator()); }

rt::Ref<Area> Areas::get(const rt::String& id) {
  if (exists(id)) return map->get(id);
  seam::Session& session = seam::Session::live();
  if (session.joined()) return fetch(id);
  rt::Ref<Area> area = Generate::create(id, rt::Dynamic(rt::Ref<Areas>(this)), nullptr);
  // An id without a definition: nothing is numbered, started, registered or sent.
  if (!area) return nullptr;
  // Must precede startArea, which runs the area's init; a set owner means the area is being made
  // for a remote player.
  if (!__current_owner.isNull()) area->runInit = false;
  if (area->__id < 0) area->__assignId();
  // Started before `set`, so listeners of the add event meet an area whose init has already been
  // called.
  startArea(area);
  set(id, area);
  if (session.hosting()) session.sendToAll(seam::SessionEvents::receiveArea(id, area));
  return area;
}

rt::Ref<Area> Areas::fetch(const rt::String& id) {
  const double start = clock();
  seam::Session& session = seam::Session::live();
  session.sendToHost(seam::SessionEvents::requestArea(id));
  ActionKeyGuard key;
  // Frames handled during the wait run with the flag off, and the guard puts back the caller's
  // value on each way out, the timeout return included.
  orvexfl::TouchAdapter::__is_action_key = false;
  while (session.joined() && !exists(id)) {
    // Checked only while the area is still missing, so an arrival in the last frame beats the
    // limit. With a start of 100, a reading of 111.99 goes on waiting and 112 fails the session.
    if (clock() - start >= WAIT_LIMIT) {
      session.fail(rt::String(MISSING_AREA));
      return nullptr;
    }
    session.handleFrame();
    if (exists(id) || !session.joined()) break;
    sleep(WAIT_STEP);
  }
  return __get(id);
}

void Areas::set(const rt::String& id, const rt::Ref<Area>& area) {
  __remove(id);
  map->set(id, area);
  dispatchArea(ADD_AREA, area);
}

void Areas::receiveArea(const rt::String& id, const rt::Ref<Area>& area) {
  startArea(area);
  set(id, area);
}

bool Areas::__remove(const rt::String& id) {
  rt::Ref<Area> area = __get(id);
  // Tested apart from the area, since an entry holding null still has to be removed and reported.
  if (!exists(id)) return false;
  stopArea(area);
  if (area && area->__id >= 0) area->__recycleId();
  map->remove(id);
  // Sent after the entry is gone, so listeners looking up the id no longer find it; the local
  // reference keeps the area alive for them.
  dispatchArea(REMOVE_AREA, area);
  return true;
}

// Unlike `__remove`, this takes an area that may not be registered at all, and still stops and
// announces it.
void Areas::__removeArea(const rt::Ref<Area>& area) {
  if (!area) return;
  stopArea(area);
  if (area->__id >= 0) area->__recycleId();
  // Only the area's own entry: another area registered under the same id stays.
  if (exists(area->id) && map->get(area->id) == area) map->remove(area->id);
  dispatchArea(REMOVE_AREA, area);
  seam::Session& session = seam::Session::live();
  if (session.hosting()) session.sendToAll(seam::SessionEvents::removeArea(area->id));
}

bool Areas::remove(const rt::String& id) {
  seam::Session& session = seam::Session::live();
  if (session.joined()) {
    session.sendToHost(seam::SessionEvents::removeArea(id));
    return false;
  }
  if (session.hosting()) {
    if (!__remove(id)) return false;
    // __remove may run listeners that stop hosting.
    if (session.hosting()) session.sendToAll(seam::SessionEvents::removeArea(id));
    return true;
  }
  return __remove(id);
}

void Areas::init(const rt::Ref<rt::Object>& player) {
  rt::Ref<Area> own = playerArea(player);
  // A registered area is left to the loop below, so it is not started twice; one outside the map,
  // such as a vehicle's interior, is started here.
  if (own && __get(own->id) != own) startArea(own);
  for (const rt::Ref<Area>& a : map->values()) startArea(a);
}

void Areas::destroy(const rt::Ref<rt::Object>& player) {
  rt::Ref<Area> own = playerArea(player);
  if (own && __get(own->id) != own) stopArea(own);
  for (const rt::Ref<Area>& a : map->values()) stopArea(a);
}

void Areas::write(const rt::Ref<rt::io::Output>& out) {
  for (const rt::String& id : map->keys()) {
    out->writeStr(id);
    map->get(id)->write(out);
  }
  // The null id ends the list; `readSteps` stops on it.
  out->writeStr(rt::String());
}

rt::Ref<Areas> Areas::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::Ref<Areas> r = rt::make<Areas>();
  readSteps(in, version, r).runWhole();
  return r;
}

// The references are taken by value, so the coroutine itself holds the stream and the registry
// across its pauses.
MINING_STEPS Steps Areas::readSteps(rt::Ref<rt::io::Input> in, int32_t version, rt::Ref<Areas> into) {
  // Version 30 takes this branch and files its single record under the id found in the area
  // itself; version 31 is the first with the list.
  if (version < 31) {
    rt::Ref<Area> a = readRecord(rt::String(), in, version);
    if (a) into->map->set(a->id, a);
    co_return;
  }
  for (;;) {
    rt::String id;
    bool broken = false;
    try {
      id = in->readStr();
      if (id.isNull()) break;
      rt::Ref<Area> a;
      // `a` is filled through the pointer while the record's steps run, so it may be read only
      // after the co_await.
      Steps record = Area::readAreaSteps(id, in, version, nullptr, &a);
      co_await record;
      if (a) {
        into->map->set(id, a);
        if (a->__id < 0) a->__assignId();
      }
    } catch (...) {
      // A stream that ends early or breaks: the areas read so far stay, the
      // rest of the list is lost, and the load is marked incomplete.
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Failed to read area: " + id.std())));
      mining::Main::error = true;
      broken = true;
    }
    // After a failure the stream may stand in the middle of a record, so no further id can be read
    // from it.
    if (broken) break;
    co_yield Steps::pause;
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::Areas, "com.tamsinvoll.mining.world.Areas", rt::EventDispatcher)
void mining::world::Areas::__reflect(rt::ClassBuilder<mining::world::Areas>& b) {
  using A = mining::world::Areas;
  // The cast on `__get` picks the one-argument form, since the inherited overloads are visible
  // under the same name.
  b.ctor<>()
      .field("map", &A::map)
      .staticField("__current_owner", &A::__current_owner)
      .method("get", &A::get)
      .method("__get", static_cast<rt::Ref<mining::world::Area> (A::*)(const rt::String&)>(&A::__get))
      .method("exists", &A::exists)
      .method("iterator", &A::iterator)
      .method("set", &A::set)
      .method("receiveArea", &A::receiveArea)
      .method("remove", &A::remove)
      .method("__remove", &A::__remove)
      .method("__removeArea", &A::__removeArea)
      .method("init", &A::init)
      .method("destroy", &A::destroy)
      .method("write", &A::write)
      .staticMethod("read", &A::read);
}
