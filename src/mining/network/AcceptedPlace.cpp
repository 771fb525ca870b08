#include "mining/network/AcceptedPlace.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Flight.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/structure/Door.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace mining::network {

namespace {

constexpr double kTile = 16;
constexpr double kFar = 1e12;

rt::Ref<world::BaseObject> bodyOf(const rt::Ref<Player>& p) {
  if (p->vehicle) return rt::Ref<world::BaseObject>(p->vehicle);
  return rt::Ref<world::BaseObject>(p);
}

rt::Ref<world::Area> areaOfBody(const rt::Ref<Player>& p) {
  return p->vehicle ? p->vehicle->getArea() : p->getArea();
}

// The session's players but `p`: the host's own and every joined one.
std::vector<rt::Ref<Player>> otherPlayers(const rt::Ref<Player>& p) {
  std::vector<rt::Ref<Player>> out;
  rt::Ref<Main> app = Main::running();
  if (!app) return out;
  if (rt::Ref<Player> host = rt::as<Player>(app->player); host && host != p) out.push_back(host);
  if (app->remotePlayers)
    for (const rt::Dynamic& v : app->remotePlayers->valuesDyn())
      if (rt::Ref<Player> o = v.as<Player>(); o && o != p) out.push_back(o);
  return out;
}

std::vector<rt::Ref<world::Area>> liveAreas() {
  std::vector<rt::Ref<world::Area>> out;
  if (!world::Area::__areas) return out;
  for (const rt::Dynamic& v : world::Area::__areas->valuesDyn())
    if (rt::Ref<world::Area> a = v.as<world::Area>()) out.push_back(a);
  return out;
}

AcceptedPlace::Box boundsBox(const rt::Ref<orvex::pack::Boundable>& b, double grow, const char* way) {
  rt::Ref<platform::geom::Rectangle> r = b->getBounds();
  if (!r) return {kFar, kFar, -kFar, -kFar, way};
  return {r->x - grow, r->y - grow, r->x + r->width + grow, r->y + r->height + grow, way};
}

AcceptedPlace::Box pointBox(double x, double y, const char* way) { return {x, y, x, y, way}; }

// Each member of an area's index that is a T.
template <typename T, typename F>
void eachIn(orvex::pack::AABBObjectList* index, F&& f) {
  if (!index || !index->objectList) return;
  const auto& list = index->objectList;
  for (int32_t i = 0; i < list->length(); ++i)
    if (rt::Ref<T> t = rt::as<T>(list->get(i))) f(t);
}

template <typename F>
void eachStructure(const rt::Ref<world::Area>& a, F&& f) {
  if (a) eachIn<structure::Structure>(a->structures.get(), f);
}

template <typename F>
void eachObject(const rt::Ref<world::Area>& a, F&& f) {
  if (a) eachIn<world::Object>(a->objects.get(), f);
}

// ---- the teleports of the loaded data ----

// A teleport element of the loaded data: its area (empty when reckoned on
// the spot), its target in pixels when both coordinates are plain numbers,
// and the id of the definition that holds it.
struct DataTeleport {
  std::string area;
  std::optional<std::pair<double, double>> at;
  std::string owner;
  bool ownerPlaced = false;
};

bool plainName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

std::optional<double> plainNumber(const char* text) {
  if (!text) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || !std::isfinite(v)) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end) return std::nullopt;
  return v;
}

void collect(const pugi::xml_node& root, bool placed, std::vector<DataTeleport>& out) {
  const std::string owner = root.attribute("id").value();
  for (const pugi::xpath_node& found : root.select_nodes(".//teleport")) {
    const pugi::xml_node t = found.node();
    DataTeleport d;
    const std::string area = t.attribute("area").value();
    if (plainName(area)) d.area = area;
    const std::optional<double> x = plainNumber(t.attribute("x").as_string(nullptr));
    const bool hasY = !t.attribute("y").empty();
    const std::optional<double> y = hasY ? plainNumber(t.attribute("y").as_string(nullptr)) : std::optional<double>(-1);
    if (x && y) d.at = std::make_pair(std::floor(kTile * *x + 0.5), std::floor(kTile * *y + 0.5));
    d.owner = owner;
    d.ownerPlaced = placed;
    out.push_back(std::move(d));
  }
}

void collect(const rt::Ref<orvexfl::IXml>& xml, bool placed, std::vector<DataTeleport>& out, int depth = 0) {
  if (!xml || depth > 8) return;
  if (auto path = rt::as<orvexfl::XmlPath>(xml)) {
    if (path->xml) collect(path->xml->node(), placed, out);
  } else if (auto dual = rt::as<orvexfl::XmlDual>(xml)) {
    collect(dual->first, placed, out, depth + 1);
    collect(dual->second, placed, out, depth + 1);
  }
}

// The definition XML of a registry's entry: the entry itself, or its "xml".
rt::Ref<orvexfl::IXml> definitionOf(const rt::Dynamic& entry) {
  if (rt::Ref<orvexfl::IXml> xml = entry.as<orvexfl::IXml>()) return xml;
  if (!entry.isObject()) return nullptr;
  try {
    return rt::Reflect::field(entry, rt::Atom("xml")).as<orvexfl::IXml>();
  } catch (...) {
    return nullptr;
  }
}

// Gathered once per session (the data does not change while one runs):
// the definitions of placed things (objects, characters among them, and
// structures), of items, of areas and of every other declared kind.
std::vector<DataTeleport>& dataTeleports(bool refresh = false) {
  static std::vector<DataTeleport> all;
  static bool gathered = false;
  if (refresh) {
    all.clear();
    gathered = false;
    return all;
  }
  if (gathered) return all;
  gathered = true;
  const auto registry = [&](const auto& map, bool placed) {
    if (map)
      for (const rt::Dynamic& entry : map->valuesDyn()) collect(definitionOf(entry), placed, all);
  };
  registry(world::ObjectInfo::info, true);
  registry(structure::StructureInfo::structures, true);
  registry(item::ItemInfo::items, false);
  registry(world::Generate::map, false);
  if (orvexfl::adv::ModHandler::data)
    for (const rt::Dynamic& byId : orvexfl::adv::ModHandler::data->valuesDyn())
      registry(byId.as<rt::DynStringMap>(), false);
  return all;
}

bool nearBox(const AcceptedPlace::Box& b, double x, double y, double tx, double ty, const rt::Ref<world::Area>& a) {
  double gx = 0;
  if (x < b.x0) gx = b.x0 - x;
  else if (x > b.x1) gx = x - b.x1;
  if (a && gx > 0 && gx < 1e9) {
    // Across a looping area's seam, the shorter way.
    const double other = std::abs(a->adjustDx(static_cast<int32_t>(std::lround(gx))));
    gx = std::min(gx, other);
  }
  double gy = 0;
  if (y < b.y0) gy = b.y0 - y;
  else if (y > b.y1) gy = y - b.y1;
  return gx <= tx && gy <= ty;
}

// Whether an orbit's connections lead between `a` and `b`: down from the
// orbit onto one of its planet's areas, or up from one of them (the place
// on the far side is reckoned from the position along the orbit).
bool orbitLinked(const rt::Ref<world::Area>& a, const rt::Ref<world::Area>& b) {
  if (!a || !b || a->id.isNull() || b->id.isNull() || !world::Planet::planets) return false;
  for (const rt::Dynamic& v : world::Planet::planets->valuesDyn()) {
    rt::Ref<world::Planet> planet = v.as<world::Planet>();
    if (!planet || !planet->orbit || planet->orbit->id.isNull() || !planet->orbit->area) continue;
    const rt::Ref<world::Orbit>& o = planet->orbit;
    const auto onPlanet = [&](const rt::String& id) {
      for (int32_t i = 0; i < o->area->length(); ++i)
        if (o->area->get(i) == id) return true;
      return false;
    };
    if ((o->id == a->id && onPlanet(b->id)) || (o->id == b->id && onPlanet(a->id))) return true;
  }
  return false;
}

std::string wholePixels(double v) { return std::to_string(static_cast<int64_t>(std::min(std::abs(v), 1e15))); }

}  // namespace

rt::Ref<Player> AcceptedPlace::playerOf(const rt::String& name) {
  rt::Ref<Main> app = Main::running();
  if (!app || name.isNull()) return nullptr;
  if (name == Main::getLocalName()) return rt::as<Player>(app->player);
  if (!app->remotePlayers || !app->remotePlayers->exists(name)) return nullptr;
  return app->remotePlayers->get(name).as<Player>();
}

// ---- pace ----

AcceptedPlace::Pace AcceptedPlace::pace(const rt::Ref<Player>& p) {
  Pace out;
  if (!p) return out;
  // The time of one tile: the base speed (also with shift held), scaled by
  // 0.8 to the power of the speed stat or of any flight item's speed; the
  // least of them. Weight and a raised shield only slow it.
  const double base = p->info && p->info->speed > 0 ? p->info->speed : 1;
  double tile = base;
  const auto scaled = [&](double e) { tile = std::min(tile, base * std::pow(0.8, std::clamp(e, -50.0, 50.0))); };
  scaled(p->statOrZero(rt::String("speed")));
  if (p->flight)
    for (int32_t i = 0; i < p->flight->length(); ++i)
      if (rt::Ref<item::Equipment> eq = p->flight->get(i).as<item::Equipment>(); eq && eq->flight)
        scaled(eq->flight->speed);
  tile = std::max(tile, 0.05);
  out.x = kTile * kUnitsPerSecond / tile;
  out.y = std::max(out.x, kTile * kUnitsPerSecond / kFallTileTime);
  // The vehicle ridden moves its own speed (pixels a time unit).
  if (rt::Ref<world::vehicle::Vehicle> v = p->vehicle)
    if (rt::Ref<world::vehicle::VehicleInfo> def = rt::as<world::vehicle::VehicleInfo>(v->info)) {
      const double fast = std::max({def->speedX, def->speedY, 0.0});
      if (std::isfinite(fast)) out.x = std::max(out.x, fast * kUnitsPerSecond);
      // It steps at most a tile a unit, falling too.
      out.y = std::max({out.y, out.x, kTile * kUnitsPerSecond});
    }
  return out;
}

// ---- state ----

std::map<std::string, AcceptedPlace::State>& AcceptedPlace::states() {
  static std::map<std::string, State> m;
  return m;
}

std::vector<AcceptedPlace::Tell>& AcceptedPlace::due() {
  static std::vector<Tell> d;
  return d;
}

double AcceptedPlace::seconds() {
  if (secondsClock) return secondsClock();
  if (EventAuthority::secondsClock) return EventAuthority::secondsClock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

AcceptedPlace::State& AcceptedPlace::stateOf(const rt::String& user, const rt::Ref<Player>& p) {
  auto [it, fresh] = states().try_emplace(user.std());
  State& s = it->second;
  if (fresh) {
    // Where the login put the host's copy.
    rt::Ref<world::BaseObject> body = bodyOf(p);
    s.area = areaOfBody(p);
    s.x = body->xPos;
    s.y = body->yTile;
    s.at = seconds();
    s.riding = static_cast<bool>(p->vehicle);
    if (!p->prevLocation.isNull()) {
      s.returnArea = p->prevLocation;
      s.returnX = p->prevX;
      s.returnY = p->prevY;
    }
  }
  if (p->health <= 0) s.died = true;
  if (p->vehicle) s.lastVehicle = rt::Ref<world::BaseObject>(p->vehicle);
  return s;
}

bool AcceptedPlace::of(const rt::String& user, Place& out) {
  auto it = states().find(user.std());
  if (it == states().end()) return false;
  out.area = it->second.area;
  out.x = it->second.x;
  out.y = it->second.y;
  return true;
}

void AcceptedPlace::reset() {
  states().clear();
  due().clear();
  dataTeleports(true);
}

void AcceptedPlace::forget(const rt::String& user) {
  states().erase(user.std());
  std::erase_if(due(), [&](const Tell& t) { return t.user == user; });
}

// ---- landings ----

std::vector<AcceptedPlace::Box> AcceptedPlace::landings(const rt::Ref<world::Area>& area, const rt::String& user,
                                                       const rt::Ref<Player>& p) {
  std::vector<Box> out;
  if (!area) return out;
  const std::string id = area->id.isNull() ? std::string() : area->id.std();
  const std::vector<rt::Ref<world::Area>> areas = liveAreas();
  // The inside of an interior (entered at its entrance or its console).
  if (area->vehicle) out.push_back({-kFar, -kFar, kFar, kFar, "the inside of an interior"});
  for (const rt::Ref<world::Area>& a : areas) {
    // Doors that lead here.
    eachStructure(a, [&](const rt::Ref<structure::Structure>& s) {
      if (auto door = rt::as<structure::Door>(s); door && !door->area_id.isNull() && door->area_id.std() == id)
        out.push_back(pointBox(door->x, door->y, "a door's target"));
    });
    // The far side of a connection into this area: the edge shifted by the
    // connection (a forced coordinate where it has one).
    for (const rt::Ref<world::Connection>& c : {a->left, a->right, a->up, a->down}) {
      if (!c || c->area.isNull() || c->area.std() != id) continue;
      const double edge = kTile * c->toX;
      Box b = c->horiz ? Box{edge - 2 * kTile, -kFar, edge + 2 * kTile, kFar, "an area connection"}
                       : Box{-kFar, edge - 2 * kTile, kFar, edge + 2 * kTile, "an area connection"};
      if (!c->forceX.isNull()) b.x0 = b.x1 = c->forceX.toFloat();
      if (!c->forceY.isNull()) b.y0 = b.y1 = c->forceY.toFloat();
      out.push_back(b);
    }
  }
  // Teleports of the loaded data. One whose area is reckoned on the spot
  // (the navigation's landing on a planet) lands on its fixed place only as
  // the first place in a new area.
  auto found = states().find(user.std());
  const bool arriving = found != states().end() && found->second.landing;
  for (const DataTeleport& t : dataTeleports()) {
    if (!t.area.empty() && t.area != id) continue;
    if (t.at && t.area.empty() && !arriving) continue;
    if (t.at) {
      out.push_back(pointBox(t.at->first, t.at->second, "a teleport of the loaded data"));
    } else if (!t.owner.empty()) {
      // Reckoned on the spot (a waygate's far gate): in front of a
      // structure or object of the definition that holds it.
      const rt::String owner(t.owner);
      eachStructure(area, [&](const rt::Ref<structure::Structure>& s) {
        if (s->info && s->info->id == owner) out.push_back(boundsBox(s, 2 * kTile, "a teleport of the loaded data"));
      });
      eachObject(area, [&](const rt::Ref<world::Object>& o) {
        if (o->info && o->info->id == owner) out.push_back(boundsBox(o, 2 * kTile, "a teleport of the loaded data"));
      });
    }
  }
  // An interstellar jump: the middle column of a planet's orbit.
  if (world::Planet::planets)
    for (const rt::Dynamic& v : world::Planet::planets->valuesDyn())
      if (rt::Ref<world::Planet> planet = v.as<world::Planet>();
          planet && planet->orbit && !planet->orbit->id.isNull() && planet->orbit->id.std() == id) {
        const double x = std::floor(planet->orbit->width * 0.5 * kTile + 0.5);
        out.push_back({x, -kFar, x, kFar, "an interstellar jump's orbit"});
      }
  if (found != states().end()) {
    const State& s = found->second;
    if (!s.returnArea.isNull() && s.returnArea.std() == id)
      out.push_back(pointBox(s.returnX, s.returnY, "the return point"));
    if (s.died) {
      // The respawn entry (as the death sets it), else the start.
      if (p) {
        rt::Ref<rt::Xml> entry = p->getEntry();
        if (entry && entry->get(rt::String("area")).std() == id) {
          const auto coord = [&](const char* name) {
            const std::optional<double> v = plainNumber(entry->get(rt::String(name)).std().c_str());
            return std::floor(kTile * v.value_or(0) + 0.5);
          };
          out.push_back(pointBox(coord("x"), coord("y"), "a respawn"));
        }
      }
      if (id == "start") out.push_back(pointBox(0, -kTile, "a respawn"));
    }
    // A vehicle mounted or left, and where a drone's rider waits.
    for (const rt::Ref<world::BaseObject>& v : {p ? bodyOf(p) : nullptr, s.lastVehicle}) {
      auto ride = rt::as<world::vehicle::Vehicle>(v);
      if (!ride) continue;
      if (ride->getArea() == area) out.push_back(boundsBox(ride, 4 * kTile, "a mount or dismount"));
      if (rt::as<world::Area>(ride->droneArea) == area)
        out.push_back(pointBox(ride->droneX, ride->droneY, "a mount or dismount"));
    }
  }
  // Beside a rideable whose interior the player leaves, and at another
  // player (the chat command "to").
  eachObject(area, [&](const rt::Ref<world::Object>& o) {
    if (auto r = rt::as<world::RideableObject>(o); r && r->interior)
      out.push_back(boundsBox(o, 4 * kTile, "an interior's exit"));
  });
  for (const rt::Ref<Player>& o : otherPlayers(p))
    if (areaOfBody(o) == area) out.push_back(boundsBox(bodyOf(o), 2 * kTile, "another player (the chat command \"to\")"));
  return out;
}

// ---- moves ----

bool AcceptedPlace::move(State& s, const rt::String& user, const rt::Ref<Player>& p, double x, double y,
                         std::string& why) {
  const double now = seconds();
  const Pace v = pace(p);
  if (!s.landing) {
    double dx = x - s.x;
    if (s.area && std::abs(dx) < 1e9) dx = s.area->adjustDx(static_cast<int32_t>(std::lround(dx)));
    const double dy = y - s.y;
    const double need = std::max(std::abs(dx) / v.x, std::abs(dy) / v.y);
    // The budget: what the host's clock allows, a second of delay, the
    // slack once; time standing still banks no more than the delay.
    const double from = std::max(s.at, now - kDelay);
    if (from + need <= now + kDelay + kSlack / std::min(v.x, v.y)) {
      s.x = x;
      s.y = y;
      s.at = from + need;
      return true;
    }
    why = "a leap of " + wholePixels(dx) + " px across and " + wholePixels(dy) + " px up or down (pace " + wholePixels(v.x) +
          " by " + wholePixels(v.y) + " px a second)";
  } else {
    why = "a first place in the area that no way of the host's world leads to";
  }
  // A jump onto a landing the host's world holds; the player may have gone
  // on from there for a second.
  const double tx = kLanding + v.x * kDelay, ty = kLanding + v.y * kDelay;
  std::vector<Box> boxes = landings(s.area, user, p);
  if (s.landing && s.anywhere) boxes.push_back({-kFar, -kFar, kFar, kFar, "an orbit's connection"});
  for (const Box& b : boxes)
    if (nearBox(b, x, y, tx, ty, s.area)) {
      s.x = x;
      s.y = y;
      s.at = now;
      s.landing = false;
      s.anywhere = false;
      if (s.dropReturn) s.returnArea = rt::String();
      s.dropReturn = false;
      s.died = p->health <= 0;
      return true;
    }
  return false;
}

void AcceptedPlace::correct(State& s, const rt::String& user, const rt::Ref<Player>& p) {
  const double now = seconds();
  if (now - s.toldAt < 0.5) return;
  s.toldAt = now;
  due().push_back({user, p});
}

namespace {
// Read by the network thread as it writes each datagram, also while the
// program exits: never destroyed, so a send during the exit finds them.
std::mutex& toldMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::map<const Player*, int32_t>& toldMoves() {
  static auto* counts = new std::map<const Player*, int32_t>;
  return *counts;
}
}  // namespace

void AcceptedPlace::noteMoveTold(const Player* local) {
  std::lock_guard<std::mutex> lock(toldMutex());
  int32_t& n = toldMoves()[local];
  n = (n + 1) & 3;
}

int32_t AcceptedPlace::movesTold(const Player* local) {
  std::lock_guard<std::mutex> lock(toldMutex());
  const auto it = toldMoves().find(local);
  return it == toldMoves().end() ? 0 : it->second;
}

bool AcceptedPlace::takePosition(const rt::String& user, const rt::Ref<Player>& p, int32_t x, int32_t y,
                                 int32_t moves) {
  if (!p || user.isNull()) return true;
  State& s = stateOf(user, p);
  if (moves >= 0) {
    if (s.moves < 0) s.moves = moves;
    if (moves != s.moves) {
      // A place after a move the host has not heard of yet: kept back (as
      // the accepted place) until the move comes, or a second has passed.
      const double now = seconds();
      if (s.otherMovesSince < 0) s.otherMovesSince = now;
      if (now - s.otherMovesSince < kDelay) {
        if (p->mutex) {
          rt::Mutex::Lock hold(*p->mutex);
          p->__x = static_cast<int32_t>(std::lround(s.x));
          p->__y = static_cast<int32_t>(std::lround(s.y));
        }
        return false;
      }
      s.moves = moves;
    }
    s.otherMovesSince = -1;
  }
  const bool riding = static_cast<bool>(p->vehicle);
  // Out of every area (dead, or left with the chat command) the place
  // reaches nothing: it is kept as it was.
  if (!areaOfBody(p)) return true;
  if (s.area != areaOfBody(p)) {
    // The host's copy changed areas through a way taken on the host (its
    // vehicle's move): the first place there is a landing.
    s.area = areaOfBody(p);
    s.landing = true;
  }
  if (riding != s.riding) {
    // A mount or a dismount: the body changes; the new one lands by the
    // vehicle.
    s.riding = riding;
    s.landing = true;
  }
  // The accepted place itself: what a refusal put back, read again when
  // datagrams came faster than the host shows them. It neither moves nor
  // ends a run of refusals.
  if (!s.landing && x == std::lround(s.x) && y == std::lround(s.y)) return true;
  std::string why;
  const double now = seconds();
  if (move(s, user, p, x, y, why)) {
    s.toldAt = -1e9;
    s.refusedSince = -1;
    return true;
  }
  // Put the published position back: what the host forwards is the
  // accepted place.
  if (p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    p->__x = static_cast<int32_t>(std::lround(s.x));
    p->__y = static_cast<int32_t>(std::lround(s.y));
  }
  // A datagram and the reliable event of a way (a teleport, a death) may
  // come in either order: refused positions are only reported, and the
  // sender only told, once they go on for a second of delay.
  if (s.refusedSince < 0) s.refusedSince = now;
  if (now - s.refusedSince < kDelay) return false;
  if (PeerErrors::fold(user.std(), kPositionCode))
    RT_TRACE(rt::Dynamic(rt::String("Message Error: position from " + user.std() + ": " + why +
                                    ", not taken; the player stays at " + wholePixels(s.x) + ", " + wholePixels(s.y))));
  // While the first place in a new area is awaited no place there is
  // known to tell.
  if (!s.landing) correct(s, user, p);
  return false;
}

bool AcceptedPlace::leftLately(const rt::String& user, const rt::Ref<world::Area>& area) {
  if (!area || user.isNull()) return false;
  const auto it = states().find(user.std());
  if (it == states().end()) return false;
  const State& s = it->second;
  return s.leftArea == area && s.area != area && seconds() - s.leftAt < kDelay;
}

void AcceptedPlace::checkMove(event::NetworkEvent& e, const rt::String& from, const rt::Ref<Player>& p, int32_t x,
                              int32_t y) {
  if (!p) return;
  State& s = stateOf(from, p);
  if (!areaOfBody(p)) return;
  std::string why;
  if (move(s, from, p, x, y, why)) return;
  correct(s, from, p);
  rt::throwString("ObjectMove from " + from.std() + ": code " + std::to_string(e.getCode()) + ", " + why);
}

void AcceptedPlace::noteHealth(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::PHealthEvent*>(&ev);
  if (!e || e->health > 0) return;
  if (const rt::Ref<Player> p = playerOf(from)) stateOf(from, p).died = true;
}

const char* AcceptedPlace::wayInto(const State& s, const rt::Ref<Player>& p, const rt::Ref<world::Area>& to,
                                   std::optional<std::pair<double, double>>& land) {
  const rt::Ref<world::Area> at = s.area;
  const char* way = nullptr;
  const Pace v = pace(p);
  const double tx = v.x * kDelay + kSlack + 4 * kTile, ty = v.y * kDelay + kSlack + 4 * kTile;
  const std::string id = to->id.isNull() ? std::string() : to->id.std();
  for (const rt::Ref<world::Connection>& c : {at->left, at->right, at->up, at->down}) {
    if (!c || c->area.isNull() || c->area.std() != id) continue;
    const double edge = kTile * c->fromX;
    if (!(c->horiz ? std::abs(s.x - edge) <= tx : std::abs(s.y - edge) <= ty)) continue;
    way = "an area connection";
    const double far = kTile * c->toX;
    land = std::make_pair(!c->forceX.isNull() ? c->forceX.toFloat() : c->horiz ? far : s.x,
                          !c->forceY.isNull() ? c->forceY.toFloat() : c->horiz ? s.y : far);
  }
  if (!way)
    eachStructure(at, [&](const rt::Ref<structure::Structure>& st) {
      auto door = rt::as<structure::Door>(st);
      if (!door || door->area_id.isNull() || door->area_id.std() != id) return;
      if (!nearBox(boundsBox(st, 0, ""), s.x, s.y, tx + 4 * kTile, ty + 4 * kTile, at)) return;
      way = "a door";
      land = std::make_pair(door->x, door->y);
    });
  if (!way && !s.returnArea.isNull() && s.returnArea.std() == id) {
    way = "the return point";
    land = std::make_pair(s.returnX, s.returnY);
  }
  if (!way && s.died) {
    rt::Ref<world::Area> home = rt::as<world::Area>(p->getDefaultArea());
    if (home == to || id == "start") way = "a respawn";
  }
  if (!way && ((to->vehicle && to->vehicle->getArea() == at) || (at->vehicle && at->vehicle->getArea() == to)))
    way = "an interior's entrance or exit";
  if (!way)
    for (const rt::Ref<world::BaseObject>& v2 : {rt::Ref<world::BaseObject>(p->vehicle), s.lastVehicle})
      if (auto ride = rt::as<world::vehicle::Vehicle>(v2);
          ride && (ride->getArea() == to || rt::as<world::Area>(ride->droneArea) == to))
        way = "a mount or dismount";
  if (!way && orbitLinked(at, to)) way = "an orbit's connection";
  if (!way && world::Planet::planets)
    for (const rt::Dynamic& pv : world::Planet::planets->valuesDyn())
      if (rt::Ref<world::Planet> planet = pv.as<world::Planet>();
          planet && planet->orbit && !planet->orbit->id.isNull() && planet->orbit->id.std() == id)
        way = "an interstellar jump";
  if (!way)
    for (const DataTeleport& t : dataTeleports()) {
      if (!t.area.empty() && t.area != id) continue;
      if (t.area.empty() && t.ownerPlaced) {
        // Reckoned on the spot by a placed thing (a waygate): the sender
        // stands by one of its kind.
        const rt::String owner(t.owner);
        bool by = false;
        const auto near = [&](const rt::Ref<orvex::pack::Boundable>& b) {
          by = by || nearBox(boundsBox(b, 0, ""), s.x, s.y, tx + 4 * kTile, ty + 4 * kTile, at);
        };
        eachStructure(at, [&](const rt::Ref<structure::Structure>& st) {
          if (st->info && st->info->id == owner) near(st);
        });
        eachObject(at, [&](const rt::Ref<world::Object>& o) {
          if (o->info && o->info->id == owner) near(o);
        });
        if (!by) continue;
      }
      way = "a teleport of the loaded data";
      if (t.at) land = t.at;
      break;
    }
  if (!way)
    for (const rt::Ref<Player>& o : otherPlayers(p))
      if (areaOfBody(o) == to) way = "another player (the chat command \"to\")";
  return way;
}

bool AcceptedPlace::onItsWay(const rt::String& user, const rt::Ref<world::Area>& area) {
  if (!area || user.isNull()) return false;
  const auto it = states().find(user.std());
  const rt::Ref<Player> p = playerOf(user);
  if (it == states().end() || !p || !it->second.area || it->second.area == area) return false;
  std::optional<std::pair<double, double>> land;
  return wayInto(it->second, p, area, land) != nullptr;
}

void AcceptedPlace::checkTeleport(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::TeleportEvent*>(&ev);
  if (!e) return;
  const rt::Ref<Player> p = playerOf(from);
  if (!p) return;  // validity drops it
  State& s = stateOf(from, p);
  // Every teleport the sender's watcher sent counts, taken or not: the
  // counts of both games stay in step.
  if (s.moves >= 0) s.moves = (s.moves + 1) & 3;
  s.otherMovesSince = -1;
  const rt::Ref<world::Area> to = e->area;
  const rt::Ref<world::Area> at = s.area;
  const auto refuse = [&](const std::string& why) {
    rt::throwString("TeleportEvent from " + from.std() + ": code 2, " + why);
  };
  const char* way = nullptr;
  // Where the way lands, when it says: the accepted place until the first
  // position there comes.
  std::optional<std::pair<double, double>> land;
  if (!to) {
    way = "out of every area";
  } else if (!at || to == at) {
    way = "a join";
  } else {
    way = wayInto(s, p, to, land);
  }
  if (!way)
    refuse("a move from " + (at && !at->id.isNull() ? at->id.std() : std::string("no area")) + " to " +
           (to && !to->id.isNull() ? to->id.std() : std::string("no area")) +
           " along no way the host's world holds");
  // The return point is the host's: a new one is where the player stood.
  if (e->prevLocation.isNull()) {
    // Cleared (returned, or dropped by the area): kept for the landing.
    s.dropReturn = !s.returnArea.isNull();
  } else if (s.returnArea.isNull() || e->prevLocation != s.returnArea) {
    if (at && !at->id.isNull()) {
      s.returnArea = at->id;
      s.returnX = s.x;
      s.returnY = s.y;
      e->prevLocation = at->id;
      e->prevX = static_cast<int32_t>(std::lround(s.x));
      e->prevY = static_cast<int32_t>(std::lround(s.y));
    }
  } else {
    e->prevX = static_cast<int32_t>(std::lround(s.returnX));
    e->prevY = static_cast<int32_t>(std::lround(s.returnY));
  }
  if (to != at && at) {
    s.leftArea = at;
    s.leftAt = seconds();
  }
  if (!to) return;
  if (to != at) {
    s.area = to;
    s.landing = true;
    s.anywhere = std::string(way) == "an orbit's connection";
    s.at = seconds();
    // The host's copy arrives on the way's landing, as the sender's player
    // does (not where it stood in the old area); the reach checks until the
    // first position there measure from it, or from the first bounded
    // landing the area holds.
    // The copy is placed there only once the event has taken it out of the
    // old area: moved in the old area first, it would light the old area's
    // cells at the landing and meet what stands there, which the sender's
    // player never does.
    if (land) {
      e->arrival = std::make_pair(static_cast<int32_t>(std::lround(land->first)),
                                  static_cast<int32_t>(std::lround(land->second)));
      if (p->mutex) {
        rt::Mutex::Lock hold(*p->mutex);
        p->__x = static_cast<int32_t>(std::lround(land->first));
        p->__y = static_cast<int32_t>(std::lround(land->second));
      }
    }
    if (!land)
      for (const Box& b : landings(to, from, p))
        if (b.x1 - b.x0 < 1e9 && b.y1 - b.y0 < 1e9) {
          land = std::make_pair((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
          break;
        }
    if (land) {
      s.x = land->first;
      s.y = land->second;
    }
  }
}

void AcceptedPlace::tell() {
  std::vector<Tell> now;
  now.swap(due());
  rt::Ref<Server> host = Server::instance;
  if (!host) return;
  for (const Tell& t : now) {
    auto it = states().find(t.user.std());
    if (it == states().end() || !t.player) continue;
    rt::Ref<world::BaseObject> body = bodyOf(t.player);
    auto o = rt::as<world::Object>(body);
    if (!o || o->__id < 0) continue;
    try {
      host->sendTo(t.user, rt::Dynamic(rt::make<event::ObjectMove>(o, static_cast<int32_t>(std::lround(it->second.x)),
                                                                   static_cast<int32_t>(std::lround(it->second.y)))));
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Position: telling " + t.user.std() + " its place failed")));
    }
  }
}

}  // namespace mining::network
