// The handler's login decisions on the main thread: the mod list, the
// returning, banned and stranger players, the accept prompt and the new
// character.
#include <cstdlib>
#include <string>

#include "gog/GoGNetwork.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Dequeue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::network {

namespace {

void loginLogError() { orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue()); }

constexpr const char* kGogPrefix = "gogid:";

bool isGog(const std::string& address) { return address.rfind(kGogPrefix, 0) == 0; }

// The new-game entry the host's player started from, as the generator reads it.
rt::Ref<orvexfl::IXml> hostEntry(const rt::Ref<Player>& host) {
  rt::Ref<rt::Xml> entry = host ? orvexfl::adv::ModHandler::getEntryById(host->entry) : nullptr;
  return entry ? rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(entry, rt::String(""))) : nullptr;
}

bool sameKey(const rt::String& a, const rt::String& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  return a == b;
}

}  // namespace

std::vector<uint8_t> ClientHandler::modListMessage() {
  auto out = rt::make<rt::io::BytesOutput>();
  if (rt::Ref<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>> mods = orvexfl::adv::ModHandler::mods) {
    for (int32_t i = 0; i < mods->length(); ++i) {
      rt::Ref<orvexfl::adv::ModInfo> mod = mods->get(i);
      if (!mod || !mod->isEnabled() || !mod->multiplayerSync()) continue;
      const std::string name = (mod->name.isNull() ? std::string() : mod->name.std()) + " v" +
                               (mod->version.isNull() ? std::string() : mod->version.std());
      out->writeStr(rt::String(name));
    }
  }
  out->writeUInt16(0xFFFF);
  return out->data();
}

rt::String ClientHandler::banKey() const {
  if (!isGog(peerAddress)) return rt::String();
  return rt::String("*" + peerAddress.substr(std::string(kGogPrefix).size()));
}

rt::String ClientHandler::displayName(const std::string& name) const {
  if (!isGog(peerAddress)) return rt::String(name);
  const std::string digits = peerAddress.substr(std::string(kGogPrefix).size());
  const auto id = static_cast<int64_t>(std::strtoull(digits.c_str(), nullptr, 10));
  rt::String gogName;
  try {
    gogName = gog::GoGNetwork::getFriendUsername(id);
  } catch (...) {
    loginLogError();
  }
  if (gogName.isNull() || gogName.std() == name) return rt::String(name);
  return rt::String(name + " (" + gogName.std() + ")");
}

void ClientHandler::mainFail(Server& server, const std::string& key) {
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  server.toThread([weak, key](ServerThread&) {
    if (std::shared_ptr<ClientHandler> h = weak.lock()) h->onError(key);
  });
}

rt::Ref<ui::Prompt> ClientHandler::prompt() const { return rt::as<ui::Prompt>(prompt_); }

void ClientHandler::leave() {
  gone_ = true;
  if (rt::Ref<ui::Prompt> p = rt::as<ui::Prompt>(prompt_)) {
    prompt_ = nullptr;
    try {
      p->close();
    } catch (...) {
      loginLogError();
    }
  }
}

void ClientHandler::ask(const std::string& name, Server& server, std::function<void(Server&)> onYes) {
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("accept"));
  std::string line = text ? text->get().toString().std() : std::string("accept");
  const std::string shown = displayName(name).std();
  const std::string pattern = "{name}";
  for (size_t at = line.find(pattern); at != std::string::npos; at = line.find(pattern, at + shown.size()))
    line.replace(at, pattern.size(), shown);
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  // The answers find the session again when they come: the host may have
  // stopped, or the joiner left, while the prompt was open.
  auto answer = [weak](bool yes, const std::function<void(Server&)>& then) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    rt::Ref<Server> s = Server::instance;
    if (!h || !s || h->gone_) return;
    h->prompt_ = nullptr;
    if (!yes)
      h->mainFail(*s, "reject");
    else if (!h->claimSlot())
      h->mainFail(*s, "full");
    else
      then(*s);
  };
  rt::Ref<rt::Function> yes = rt::nativeFunction([answer, onYes](rt::Args) {
    answer(true, onYes);
    return rt::Dynamic();
  });
  rt::Ref<rt::Function> no = rt::nativeFunction([answer](rt::Args) {
    answer(false, nullptr);
    return rt::Dynamic();
  });
  rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer();
  auto question = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(line)));
  auto window = rt::make<ui::Prompt>(rt::Ref<rt::Object>(box), question, yes, no);
  window->set_name(rt::String("multiplayer.accept"));
  prompt_ = window;
  if (box) box->addDisplay(window, 2);
  RT_TRACE(rt::Dynamic(rt::String("Multiplayer: " + shown + " asks to come in")));
  (void)server;
}

void ClientHandler::loadUser(const std::string& name, Server& server) {
  if (gone_) return;
  mainName_ = name;
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> host = server.hostPlayer();
  if (!app || !app->player || !host) {
    mainFail(server, "not_ready");
    return;
  }
  rt::Ref<Player> record;
  if (app->remotePlayers && app->remotePlayers->exists(rt::String(name)))
    record = app->remotePlayers->get(rt::String(name)).as<Player>();
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  if (record) {
    const rt::String ban = record->__ban_data;
    auto enter = [weak, name, record](Server& s) {
      std::shared_ptr<ClientHandler> h = weak.lock();
      rt::Ref<Player> now = s.hostPlayer();
      if (h && now) h->initUser(name, s, now, record, h->loginKey(record));
    };
    if (proves(record)) {
      // A returning player is let in at once: it takes its slot now.
      if (claimSlot())
        enter(server);
      else
        mainFail(server, "full");
    } else if (!ban.isNull() && !ban.view().empty() && !ban.startsWith(rt::String("*")) &&
               !LoginSecret::isDigest(ban)) {
      mainFail(server, "reject");
    } else {
      ask(name, server, enter);
    }
    return;
  }
  ask(name, server, [weak](Server& s) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    if (rt::Ref<Player> now = s.hostPlayer(); h && now) h->acceptUser(s, now);
  });
}

void ClientHandler::acceptUser(Server& server, const rt::Ref<Player>& host) {
  if (gone_) return;
  try {
    rt::Ref<orvexfl::IXml> entry = hostEntry(host);
    if (!entry) rt::throwString("No new-game entry: " + (host->entry.isNull() ? std::string("null") : host->entry.std()));
    rt::Ref<PlayerInfo> info = rt::as<PlayerInfo>(world::ObjectInfo::get(entry->get(rt::String("player"))));
    if (!info) rt::throwString("No player type for entry " + host->entry.std());
    std::vector<uint8_t> request(kVersion, kVersion + 2);
    const std::string id = info->id.std();
    request.insert(request.end(), id.begin(), id.end());
    requested_ = true;
    std::weak_ptr<ClientHandler> weak = weak_from_this();
    server.toThread([weak, request = std::move(request)](ServerThread&) {
      std::shared_ptr<ClientHandler> h = weak.lock();
      if (!h || h->disconnected_ || !h->error_.empty()) return;
      h->expect("character", ServerThread::kCharacterWait);
      h->sendReliable(request);
    });
  } catch (...) {
    loginLogError();
    mainFail(server, "not_ready");
  }
}

void ClientHandler::generatePlayer(const std::string& name, const std::vector<uint8_t>& bytes, Server& server) {
  // Only the first colour record after the request counts.
  if (gone_ || !requested_ || coloured_) return;
  coloured_ = true;
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> host = server.hostPlayer();
  if (!app || !app->player || !host) {
    mainFail(server, "not_ready");
    return;
  }
  // The record is checked before anything is made of it.
  try {
    Player::readColors(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(bytes)), kVersionRecord, nullptr, nullptr);
  } catch (...) {
    loginLogError();
    mainFail(server, "bad_ver");
    return;
  }
  rt::Ref<Player> fresh;
  try {
    fresh = world::Generate::loadPlayer(hostEntry(host));
    int32_t exp = 0;
    if (host->state && host->state->completeQuests) {
      rt::Ref<orvex::common::Dequeue> done = host->state->completeQuests;
      for (int32_t i = 0; i < done->length(); ++i)
        if (rt::Ref<npc::Quest> q = done->at(i).as<npc::Quest>()) exp += q->exp;
    }
    if (exp > 0) fresh->addExp(exp);
    fresh->areas = host->areas;
    Player::readColors(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(bytes)), kVersionRecord, fresh->colors,
                       fresh->offsets);
  } catch (...) {
    loginLogError();
    mainFail(server, "not_ready");
    return;
  }
  initUser(name, server, host, fresh, loginKey(nullptr));
}

bool ClientHandler::proves(const rt::Ref<Player>& record) const {
  if (!record) return false;
  const rt::String key = banKey();
  if (!key.isNull()) return sameKey(record->__ban_data, key);
  // A record from before secrets (never keyed) logs in as it did; this
  // login issues its secret.
  if (record->__ban_data.isNull()) return true;
  // A keyed record is let in only with the secret whose digest it keeps:
  // a game that sends none, or another, is a stranger to it and the host is
  // asked.
  return LoginSecret::proves(record->__ban_data, proof_);
}

rt::String ClientHandler::loginKey(const rt::Ref<Player>& record) {
  issued_.clear();
  if (rt::String key = banKey(); !key.isNull()) return key;
  if (record && LoginSecret::proves(record->__ban_data, proof_)) return record->__ban_data;
  issued_ = LoginSecret::make();
  // Without a random source no secret is issued: the record keeps no key
  // and the host is asked at every login.
  return issued_.empty() ? rt::String() : LoginSecret::digest(issued_);
}

std::vector<uint8_t> ClientHandler::endMarker() const { return LoginSecret::endMarker(issued_); }

}  // namespace mining::network
