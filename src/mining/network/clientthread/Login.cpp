// The joining side's login steps on the main thread, each posted by the
// network thread in the order the host's messages arrived: the mod check
// and the name, the new character, the players and the shared state, the
// areas, and the end of the login (players placed, held events run, the
// game loaded, the network thread started).
#include <algorithm>
#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/ChatTooltip.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Input.hpp"
#include "mining/seam/SessionPlayers.hpp"

namespace mining::network {

using orvexfl::adv::ModHandler;
using orvexfl::adv::ModInfo;

namespace {

rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::running();
  return app ? rt::as<Player>(app->player) : nullptr;
}

rt::Ref<world::Area> liveArea(int32_t number) {
  if (number < 0 || !world::Area::__areas || !world::Area::__areas->exists(number)) return nullptr;
  return world::Area::__areas->get(number);
}

}  // namespace

std::string ClientThread::modKey(const rt::Ref<ModInfo>& mod) {
  return (mod->name.isNull() ? std::string() : mod->name.std()) + " v" +
         (mod->version.isNull() ? std::string() : mod->version.std());
}

bool ClientThread::exists(const std::set<std::string>& keys, const rt::Ref<ModInfo>& mod) {
  if (!mod) return false;
  if (!mod->multiplayerSync()) return ModHandler::defaultShouldEnable(mod);
  return keys.count(modKey(mod)) > 0;
}

void ClientThread::sendName(Client& client) {
  const std::string name = client.user.isNull() ? std::string() : client.user.std();
  // This game proves the name is its by signing the host's nonce, the name
  // and the host's identity with its own key (LoginKey), when the host takes
  // signatures. A secret a host of the previous version gave it goes along as
  // its proof over the nonce (the secret itself stays here): such a host
  // reads only that, and a host of this version moves the record from the
  // secret's digest to this game's key by it, once.
  std::vector<uint8_t> proof, publicKey, signature;
  if (ClientThread* t = client.thread()) {
    std::vector<uint8_t> secret = LoginSecret::stored(hostKey(*t), name);
    proof = LoginSecret::proof(secret, t->loginNonce, name);
    std::fill(secret.begin(), secret.end(), uint8_t{0});
    if (!t->loginHostId.empty() && !t->loginNonce.empty())
      if (std::shared_ptr<const LoginKey> key = LoginKey::game()) {
        signature = key->sign(t->loginHostId, t->loginNonce, name);
        if (!signature.empty()) publicKey = key->publicKey();
      }
  }
  client.toThread([bytes = LoginSecret::nameMessage(name, proof, publicKey, signature)](ClientThread& t) {
    t.await("answer to the name", kAnswerWait);
    Client::sendMessage(bytes, 0, t);
  });
}

std::string ClientThread::hostKey(const ClientThread& t) { return t.host + ":" + std::to_string(t.port); }

void ClientThread::keepSecret(const rt::Ref<rt::io::Input>& in, Client& client) {
  // Exactly the secret's bytes after the marker, or nothing.
  if (!in || in->knownLeft() != static_cast<int64_t>(LoginSecret::kBytes)) return;
  std::vector<uint8_t> rest(LoginSecret::kBytes);
  in->readExact(rest.data(), rest.size());
  if (ClientThread* t = client.thread())
    LoginSecret::store(hostKey(*t), client.user.isNull() ? std::string() : client.user.std(), rest);
}

void ClientThread::checkMods(const std::set<std::string>& keys, Client& client) {
  if (!client.thread()) return;
  std::set<std::string> missing = keys;
  client.reloadMods = false;
  if (rt::Ref<rt::Array<rt::Ref<ModInfo>>> mods = ModHandler::mods) {
    for (int32_t i = 0; i < mods->length(); ++i) {
      rt::Ref<ModInfo> mod = mods->get(i);
      if (!mod || !mod->multiplayerSync()) continue;
      const std::string key = modKey(mod);
      missing.erase(key);
      if ((keys.count(key) > 0) != mod->isEnabled()) client.reloadMods = true;
    }
  }
  rt::WeakRef<Client> weak{rt::Ref<Client>(&client)};
  auto goOn = [weak, keys] {
    rt::Ref<Client> c = weak.lock();
    if (!c || !c->thread()) return;
    c->loginWindow = nullptr;
    if (c->reloadMods) {
      rt::Ref<rt::Function> previous = ModHandler::shouldEnable;
      ModHandler::shouldEnable = rt::nativeFunction([keys](rt::Args a) {
        return rt::Dynamic(exists(keys, a.size() > 0 ? a[0].as<ModInfo>() : nullptr));
      });
      try {
        ModHandler::reloadData();
      } catch (...) {
        orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
      }
      ModHandler::shouldEnable = previous;
    }
    sendName(*c);
  };
  if (missing.empty()) {
    goOn();
    return;
  }
  std::string joined;
  for (const std::string& key : missing) joined += (joined.empty() ? "" : ", ") + key;
  auto values = rt::make<rt::StringMap<rt::Dynamic>>();
  values->set(rt::String("{mods}"), rt::Dynamic(rt::String(joined)));
  auto text = rt::make<orvex::common::mutables::MutableTemplateStatic>(
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("missing_mods")), values);
  auto cancel = rt::fn([weak] {
    rt::Ref<Client> c = weak.lock();
    if (!c) return;
    c->loginWindow = nullptr;
    c->reloadMods = false;
    cancelLogin(*c);
  });
  auto prompt = rt::make<ui::Prompt>(rt::Ref<rt::Object>(Main::getContainer()), text, rt::fn(goOn), cancel, false,
                                     cancel);
  if (rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer()) box->addDisplay(prompt, 5);
  client.loginWindow = prompt;
}

void ClientThread::createPlayer(const rt::String& type, Client& client) {
  if (!client.thread()) return;
  rt::Ref<PlayerInfo> info =
      type.isNull() ? nullptr : rt::as<PlayerInfo>(world::ObjectInfo::_get(type));
  if (!info) {
    client.fail(rt::String("bad_player"));
    return;
  }
  rt::Ref<rt::Anon> look = ui::CharacterColorWindow::getDefault(info);
  auto colors = look ? look->get(rt::Atom("colors")).as<ui::CharacterColorWindow::Colors>() : nullptr;
  auto offsets = look ? look->get(rt::Atom("offsets")).as<ui::CharacterColorWindow::Offsets>() : nullptr;
  rt::WeakRef<Client> weak{rt::Ref<Client>(&client)};
  auto accept = rt::nativeFunction([weak](rt::Args a) {
    rt::Ref<Client> c = weak.lock();
    if (!c) return rt::Dynamic();
    auto window = a.size() > 2 ? a[2].as<ui::CharacterColorWindow>() : nullptr;
    // The record goes out once.
    if (window) window->accept = nullptr;
    c->loginWindow = nullptr;
    auto out = rt::make<rt::io::BytesOutput>();
    Player::writeColors(out, a.size() > 0 ? a[0].as<ui::CharacterColorWindow::Colors>() : nullptr,
                        a.size() > 1 ? a[1].as<ui::CharacterColorWindow::Offsets>() : nullptr);
    c->toThread([bytes = out->data()](ClientThread& t) {
      t.await("player list", kPlayersWait);
      Client::sendMessage(bytes, 0, t);
    });
    return rt::Dynamic();
  });
  auto window = rt::make<ui::CharacterColorWindow>(
      info, accept, colors, offsets, orvex::common::Lang::getText(rt::String("create.character"), rt::String("title")));
  client.loginWindow = window;
  RT_TRACE(rt::Dynamic(rt::String("Multiplayer: let in, choosing a look")));
  // The window closed without its record sent: the player gave up.
  rt::WeakRef<ui::CharacterColorWindow> weakWindow(window);
  client.loginClosed = rt::Subscription(window, rt::Event::REMOVED_FROM_STAGE, rt::nativeFunction([weak, weakWindow](rt::Args) {
    rt::Ref<Client> c = weak.lock();
    rt::Ref<ui::CharacterColorWindow> w = weakWindow.lock();
    if (!c || !w || !w->accept) return rt::Dynamic();
    w->accept = nullptr;
    c->loginWindow = nullptr;
    cancelLogin(*c);
    return rt::Dynamic();
  }));
}

void ClientThread::readPlayers(const rt::Ref<rt::io::Input>& in, Client& client) {
  ClientThread* thread = client.thread();
  rt::Ref<Main> app = Main::running();
  if (!thread || !app) return;
  app->remotePlayers = rt::make<rt::DynStringMap>();
  auto names = rt::make<rt::Array<rt::String>>();
  rt::Ref<Player> local;
  while (true) {
    const int32_t n = in->readUInt16();
    if (n == 0xFFFF) break;
    const rt::String name = in->readString(n);
    names->push(name);
    {
      std::lock_guard<std::mutex> lock(client.mutex);
      thread->array.push_back(name.std());
    }
    rt::Ref<Player> p = Server::loadPlayer(in, false);
    client.hold(p);
    if (name == client.user) {
      local = p;
      {
        std::lock_guard<std::mutex> lock(client.mutex);
        thread->player.store(p.get());
      }
      if (p) {
        p->areas = rt::make<world::Areas>();
        app->player = p;
        app->state = p->state;
      }
    } else {
      if (p)
        app->remotePlayers->set(name, rt::Dynamic(p));
      else
        app->remotePlayers->remove(name);
      std::lock_guard<std::mutex> lock(client.mutex);
      thread->players[name.std()] = Remote{p.get(), p && p->health > 0};
    }
  }
  Client::playerNames = names;
  // Without a player of its own the login cannot finish: it ends at once.
  if (!local) {
    client.fail(rt::String("bad_player"));
    return;
  }
  auto state = rt::make<State>();
  state->readQuests(in, kVersion);
  state->readVars(in, kVersion);
  state->readContacts(in, kVersion);
  state->readRecipes(in, kVersion);
  local->state = state;
  // The shared state is the game's from here on: the events held while the
  // world loads run on it before the game itself is loaded.
  app->state = state;
}

void ClientThread::readArea(const rt::Ref<rt::io::Input>& in, const rt::String& id, bool newPlayer, Client& client) {
  if (!client.thread()) return;
  if (id.isNull()) {
    // The end marker; the host may hand over this player's secret after it.
    keepSecret(in, client);
    // Held since the join started (events on the sequenced channels may
    // come before the world): what is held so far stays.
    if (!client.heldEvents) client.heldEvents.emplace();
    rt::WeakRef<Client> weak{rt::Ref<Client>(&client)};
    client.loginFade = rt::make<orvexfl::transition::FadeOut>(rt::fn([weak, newPlayer] {
      if (rt::Ref<Client> c = weak.lock()) {
        c->loginFade = nullptr;
        doLogin(newPlayer, *c);
      }
    }), kLoginFade);
    return;
  }
  rt::Ref<Player> p = localPlayer();
  rt::Ref<world::Area> area;
  try {
    area = world::Area::readArea(id, in, kVersion, nullptr);
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Failed to read area: ") + rt::currentExceptionValue().toString()));
  }
  // A world without one of its areas cannot be played: the join ends.
  if (!area || !p || !p->areas) {
    if (!area) RT_TRACE(rt::Dynamic(rt::String("Failed to read area: " + id.std())));
    client.fail(rt::String(p ? "missing_area" : "bad_player"));
    return;
  }
  p->areas->set(id, area);
}

void ClientThread::doLogin(bool newPlayer, Client& client) {
  if (!client.thread()) return;
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> p = localPlayer();
  if (!app || !p) {
    client.fail(rt::String("bad_player"));
    return;
  }
  rt::Ref<world::Area> area = liveArea(p->__location_id);
  if (!area) area = rt::as<world::Area>(p->getDefaultArea());
  if (!area) {
    client.fail(rt::String("missing_area"));
    return;
  }
  if (newPlayer && area->shouldRunInit(rt::Dynamic(p))) area->runInit = true;
  rt::Ref<rt::Array<rt::String>> names = client.users();
  bool first = true;
  for (int32_t i = 0; i < names->length(); ++i) {
    const rt::String name = names->get(i);
    if (!app->remotePlayers || !app->remotePlayers->exists(name)) continue;
    rt::Ref<Player> rp = app->remotePlayers->get(name).as<Player>();
    if (!rp || rp.get() == p.get()) continue;
    if (rt::Ref<world::vehicle::Vehicle> v = rp->vehicle) {
      rt::Ref<world::Area> before = rt::as<world::Area>(v->droneArea);
      rt::Ref<world::Area> now = liveArea(v->__drone_area_id);
      v->droneArea = now;
      if (before) before->dronePlayers -= 1;
      if (now) now->dronePlayers += 1;
      v->__drone_area_id = -1;
    }
    client.loadPlayer(rp, first);
    first = false;
    // A living player shows at once: a fade-in under way is cut short.
    if (rt::Ref<lerps::LerpSpriteBase> r = rp->renderer; r && rp->health > 0) {
      if (rt::Ref<lerps::LerpTracks> tracks = r->get_tracks())
        if (tracks->tracks) tracks->tracks->remove(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
      r->set_alpha(1);
    }
    rt::Ref<Player> shown = rp;
    Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(
        rt::fn([name, shown] { seam::SessionPlayers::connected(name, shown, false); }), 0));
  }
  client.onConnect();
  RT_TRACE(rt::Dynamic(rt::String("Multiplayer: in the host's world")));
  if (client.heldEvents) {
    // Events that arrive while the held ones run (a wait for the host runs
    // the frame's work) join the end of the list, so none is lost.
    for (size_t k = 0; client.heldEvents && k < client.heldEvents->size(); ++k) {
      const InflateAhead::Message held = std::move((*client.heldEvents)[k]);
      Server::handleEvent(held, &client, client.users());
    }
    client.heldEvents.reset();
  }
  if (!client.thread()) return;
  Main::doLoad(rt::Dynamic(p), area, Main::_getGameTime(), kVersion);
  ui::ChatTooltip::_show();
  client.toThread([](ClientThread& t) {
    t.timestamp = orvex::network::NetworkClock::now();
    t.started.store(true);
  });
}

void ClientThread::readMessage(const std::vector<uint8_t>& bytes, int32_t channel, Client& client) {
  InflateAhead::Message m;
  m.bytes = bytes;
  m.channel = channel;
  readMessage(std::move(m), client);
}

void ClientThread::readMessage(InflateAhead::Message message, Client& client) {
  if (client.heldEvents) {
    client.heldEvents->push_back(std::move(message));
    return;
  }
  Server::handleEvent(message, &client, client.users());
}

void ClientThread::setTime(double time, int32_t frames) {
  const double cur = Main::_getGameTime();
  const bool forward = std::fabs(time - cur) < 12 ? time > cur : cur > time;
  Main::__setGameTime(time, frames, forward);
}

void ClientThread::displayPos(const rt::String& user, Client&) {
  rt::Ref<Main> app = Main::running();
  if (!app || !app->remotePlayers || !app->remotePlayers->exists(user)) return;
  if (rt::Ref<Player> p = app->remotePlayers->get(user).as<Player>()) Server::displayPos(p, kPosFrames);
}

}  // namespace mining::network
