// The end of a login on the main thread: the player is registered and
// placed, the world messages are built whole (players and state, one per
// live area, the end marker) and handed to the network thread.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"

namespace mining::network {

namespace {

void worldLogError() { orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue()); }

// Thrown when a world message is larger than a stream frame may be.
struct TooLarge {};

std::vector<uint8_t> deflated(const rt::Ref<rt::io::BytesOutput>& out) {
  const std::vector<uint8_t>& raw = out->data();
  std::vector<uint8_t> packed = rt::io::Zlib::deflate(raw.data(), raw.size(), rt::io::Zlib::Format::Zlib,
                                                      Server::kDeflateLevel, Server::kDeflateChain);
  if (packed.size() > ClientHandler::maxMessage) throw TooLarge{};
  return packed;
}

double attrNumber(const rt::Ref<rt::Xml>& x, const char* name) {
  const rt::String v = x->get(rt::String(name));
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isfinite(d) ? d : 0;
}

// Whether a player stands in the host's world as its record says: it shares
// the host's registry, it (or what it rides) is in an area, and its
// location number is set.
bool placed(const rt::Ref<Player>& p, const rt::Ref<Player>& host) {
  if (p->areas.get() != host->areas.get() || p->__location_id < 0) return false;
  if (p->getArea()) return true;
  rt::Ref<world::vehicle::Vehicle> v = p->vehicle;
  return v && v->getArea();
}

}  // namespace

void ClientHandler::initUser(const std::string& name, Server& server, const rt::Ref<Player>& host,
                             const rt::Ref<Player>& player, const rt::String& key) {
  if (gone_ || !player || !host) return;
  rt::Ref<Main> app = Main::running();
  if (!app) {
    mainFail(server, "not_ready");
    return;
  }
  if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
  const rt::String userName(name);
  // What a failed login puts back: the record under the name and the
  // player's place in the world.
  const bool hadRecord = app->remotePlayers->exists(userName);
  const rt::Dynamic previous = hadRecord ? app->remotePlayers->get(userName) : rt::Dynamic();
  const rt::String previousBan = player->__ban_data;
  bool loaded = false;
  const char* refusal = "not_ready";
  std::vector<std::vector<uint8_t>> messages;
  bool failed = false;
  try {
    if (player->health <= 0) player->onRespawn();
    player->__ban_data = key;
    // One of each item the host carries that every player shares.
    if (host->inventory && player->inventory) {
      std::set<const item::ItemInfo*> seen;
      for (const rt::Ref<item::ItemValueCt>& held : host->inventory->heldEntries()) {
        rt::Ref<item::ItemInfo> info = held ? held->item : nullptr;
        if (!info || !seen.insert(info.get()).second) continue;
        if (info->syncPlayers() && player->inventory->getItemCount(info) <= 0) player->inventory->addItems(info, 1);
      }
    }
    player->__assignId();
    app->remotePlayers->set(userName, rt::Dynamic(player));

    auto first = rt::make<rt::io::BytesOutput>();
    first->writeUInt16(kVersionRecord);
    std::vector<std::string> names;
    {
      std::lock_guard<std::mutex> lock(server.mutex);
      auto& list = server.thread()->array;
      if (std::find(list.begin(), list.end(), name) == list.end()) {
        if (list.size() >= kMaxUsers) {
          refusal = "full";
          rt::throwString("No user index left for " + name);
        }
        list.push_back(name);
      }
      names = list;
    }
    player->state = host->state;
    player->areas = host->areas;

    rt::Ref<world::Area> area;
    if (world::Area::__areas && world::Area::__areas->exists(player->__location_id))
      area = world::Area::__areas->get(player->__location_id);
    if (!area && host->areas) {
      rt::Ref<rt::Xml> entry = player->getEntry();
      if (entry) {
        area = host->areas->get(entry->get(rt::String("area")));
        if (area)
          player->setPosition(static_cast<int32_t>(std::floor(attrNumber(entry, "x") * 16 + 0.5)),
                              static_cast<int32_t>(std::floor(attrNumber(entry, "y") * 16 + 0.5)));
      }
      if (!area) {
        area = host->areas->get(rt::String("start"));
        player->setPosition(0, -16);
      }
      if (!area) {
        // A world without a "start" area: the newcomer appears beside the
        // host's player, in the area the host plays in.
        area = rt::as<world::Area>(host->area.lock());
        if (area) player->setPosition(host->xPos, host->yTile);
      }
    }
    player->load(area);
    loaded = true;
    player->init();

    for (const std::string& other : names) {
      first->writeStr(rt::String(other));
      rt::Ref<Player> p;
      if (other == name) {
        p = player;
      } else if (rt::String(other) == server.user) {
        p = host;
      } else {
        bool connectedUser = false;
        {
          std::lock_guard<std::mutex> lock(server.mutex);
          auto it = server.thread()->users.find(other);
          connectedUser = it != server.thread()->users.end() && it->second;
        }
        if (connectedUser && app->remotePlayers->exists(rt::String(other)))
          p = app->remotePlayers->get(rt::String(other)).as<Player>();
      }
      if (!p) {
        first->writeUInt16(0xFFFF);
        continue;
      }
      if (p.get() == player.get() || placed(p, host)) {
        Server::savePlayer(p, first);
        continue;
      }
      // A record of a player outside the shared world names no place.
      const rt::String location = p->location;
      p->location = rt::String();
      try {
        Server::savePlayer(p, first);
      } catch (...) {
        p->location = location;
        throw;
      }
      p->location = location;
    }
    first->writeUInt16(0xFFFF);
    if (host->state) host->state->write(first);
    refusal = "missing_area";
    messages.push_back(deflated(first));
    refusal = "not_ready";

    if (host->areas && host->areas->map) {
      rt::Ref<rt::StringMap<rt::Ref<world::Area>>> live = host->areas->map;
      for (const rt::String& id : live->keys()) {
        rt::Ref<world::Area> a = live->get(id);
        if (!a) continue;
        auto out = rt::make<rt::io::BytesOutput>();
        out->writeStr(id);
        {
          world::Area::WritingIds ids;
          a->write(out);
        }
        refusal = "missing_area";
        messages.push_back(deflated(out));
        refusal = "not_ready";
      }
    }
    messages.push_back(LoginSecret::endMarker());
  } catch (const TooLarge&) {
    RT_TRACE(rt::Dynamic(rt::String("World message too large to send to " + name)));
    failed = true;
  } catch (...) {
    worldLogError();
    failed = true;
  }
  if (failed) {
    // Nothing of the failed login stays: the record and the world are as
    // they were, and the refusal releases the name.
    try {
      if (loaded)
        if (rt::Ref<world::Area> at = player->getArea())
          if (at->objects) at->objects->destroyObject(player, nullptr, nullptr);
      if (player->__id >= 0) player->__recycleId();
      player->__ban_data = previousBan;
      if (hadRecord)
        app->remotePlayers->set(userName, previous);
      else
        app->remotePlayers->remove(userName);
    } catch (...) {
      worldLogError();
    }
    mainFail(server, refusal);
    return;
  }

  prepared_ = true;
  server.holdPlayer(name, player);
  if (!Server::playerNames) Server::playerNames = rt::make<rt::Array<rt::String>>();
  if (Server::playerNames->indexOf(userName) < 0) Server::playerNames->push(userName);
  server.onConnect(userName, player);
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  Player* raw = player.get();
  server.toThread([weak, raw, name, messages = std::move(messages)](ServerThread&) {
    if (std::shared_ptr<ClientHandler> h = weak.lock()) h->setPlayer(raw, messages, name);
  });
}

}  // namespace mining::network
