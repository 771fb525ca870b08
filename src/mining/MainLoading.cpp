// The game shell's loading: a save slot (or an empty one, a new game) made
// into a running game, the area switch and the player swap, and the lookups
// of the local and remote players.
#include "mining/Main.hpp"

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining {

using rt::Dynamic;
using rt::String;

rt::Ref<rt::Object> Main::getLocalPlayer() {
  auto m = current();
  return m ? m->player : nullptr;
}

// A null name, no current shell and no player map all give null, the same answer as an unknown
// name, so callers need one test only.
rt::Ref<rt::Object> Main::getRemotePlayer(const String& name) {
  auto m = current();
  if (name.isNull() || !m || !m->remotePlayers) return nullptr;
  return m->remotePlayers->get(name).as<rt::Object>();
}

// Hands out an iterator, not a list. Without a shell or a map it is the iterator of an empty
// array, so a caller can loop without testing for null.
Dynamic Main::getRemotePlayers() {
  auto m = current();
  if (!m || !m->remotePlayers) return rt::Reflect::iterator(Dynamic(rt::make<rt::DynArray>()));
  return Dynamic(m->remotePlayers->valuesIterator());
}

Dynamic Main::getRemotePlayerNames() {
  auto m = current();
  if (!m || !m->remotePlayers) return rt::Reflect::iterator(Dynamic(rt::make<rt::DynArray>()));
  return Dynamic(m->remotePlayers->keysIterator());
}

// The server's list wins when both instances exist. A copy is returned, so a caller may sort or
// edit it without changing the network's own list; with neither instance, or no list, the result
// is null.
rt::Ref<rt::Array<String>> Main::getPlayerNames() {
  rt::Ref<rt::Array<String>> names;
  if (network::Server::instance)
    names = network::Server::playerNames;
  else if (network::Client::instance)
    names = network::Client::playerNames;
  return names ? names->copy() : nullptr;
}

// Asks in the same order as getPlayerNames, server before client, so both answer from the same
// side.
String Main::getLocalName() {
  if (network::Server::instance) return network::Server::localName;
  if (network::Client::instance) return network::Client::localName;
  return String();
}

// Converts the player's position to tile units, fractions included: with a SIZE of 20, an xPos of
// 50 would give 2.5. Both xPos and yTile are divided, so yTile is not in tiles already. No player
// gives null.
rt::Ref<platform::geom::Point> Main::getPlayerPos() {
  if (!player) return nullptr;
  const Dynamic p(player);
  const double tile = tiles::Tile::SIZE;
  return rt::make<platform::geom::Point>(rt::Reflect::getProperty(p, rt::Atom("xPos")).toFloat() / tile,
                                         rt::Reflect::getProperty(p, rt::Atom("yTile")).toFloat() / tile);
}

void Main::onSailBoat() {}

// The loading steps are built next; until then they refuse with a clear error.
namespace {
// The noreturn mark lets the value-returning methods below end in this call without a return
// statement.
[[noreturn]] void notBuilt(const char* what) { rt::throwString(std::string("Main.") + what + " is not built yet"); }
}  // namespace

Dynamic Main::load(const String&, const Dynamic&, const Dynamic&, const Dynamic&) { notBuilt("load"); }
Dynamic Main::loadSave(const String&, const Dynamic&, const Dynamic&, const Dynamic&) { notBuilt("loadSave"); }
void Main::prepareLoad() { notBuilt("prepareLoad"); }
rt::Ref<rt::io::BytesInput> Main::_load(const rt::Ref<rt::io::Bytes>&) { notBuilt("_load"); }
Dynamic Main::_doLoad(const Dynamic&, const rt::Ref<world::Area>&, double, int32_t) { notBuilt("_doLoad"); }
Dynamic Main::doLoad(const Dynamic&, const rt::Ref<world::Area>&, double, int32_t) { notBuilt("doLoad"); }
void Main::setArea(double, const rt::Ref<world::Area>&, int32_t, const rt::Ref<rt::Object>&) { notBuilt("setArea"); }
void Main::setPlayer(const Dynamic&, bool, bool) { notBuilt("setPlayer"); }
Dynamic Main::changePlayer(const String&, bool) { notBuilt("changePlayer"); }

}  // namespace mining
