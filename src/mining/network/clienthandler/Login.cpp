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
#include "mining/network/LoginKey.hpp"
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
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Trace.hpp"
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

void ClientHandler::closePrompt() {
  rt::Ref<ui::Prompt> p = rt::as<ui::Prompt>(prompt_);
  if (!p) return;
  prompt_ = nullptr;
  try {
    p->close();
  } catch (...) {
    loginLogError();
  }
}

void ClientHandler::leave() {
  gone_ = true;
  // What the wait held goes here, on the main thread.
  answerTick_ = rt::Subscription();
  onYes_ = nullptr;
  closePrompt();
  // The next stranger's turn (the joiner left, or its minute ran out).
  showNextPrompt(thread_.server);
}

void ClientHandler::ask(const std::string& name, Server& server, std::function<void(Server&)> onYes) {
  bool room = false;
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    room = stranger_ || thread_.enterStranger(peerAddress);
    if (room) stranger_ = true;
  }
  // Strangers waiting for the host's answer are bounded in all and by
  // address (ServerThread::enterStranger).
  if (!room) {
    mainFail(server, "full");
    return;
  }
  askName_ = name;
  onYes_ = std::move(onYes);
  askedAt_ = platform::Lib::getTimer();
  thread_.asking.push_back(weak_from_this());
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  // The host's minute is watched on its own frames; the network thread's
  // backstop ends the wait even when they stop.
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    answerTick_ = rt::Subscription(stage, rt::Event::ENTER_FRAME, rt::nativeFunction([weak](rt::Args) {
                                     if (std::shared_ptr<ClientHandler> h = weak.lock()) h->tickAnswer();
                                     return rt::Dynamic();
                                   }));
  server.toThread([weak](ServerThread&) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    if (h && !h->disconnected_ && h->error_.empty()) h->expect(kAnswerStep, ServerThread::kAnswerBackstop);
  });
  showNextPrompt(server);
}

void ClientHandler::tickAnswer() {
  if (gone_ || !onYes_) {
    answerTick_ = rt::Subscription();
    return;
  }
  const double since = prompt_ ? shownAt_ : askedAt_;
  if (platform::Lib::getTimer() - since <= ServerThread::kAnswerWait * 1000) return;
  answerTick_ = rt::Subscription();
  Server& server = thread_.server;
  RT_TRACE(rt::Dynamic(rt::String("Login timeout: " + peerAddress + ": no host's answer within " +
                                  std::to_string(static_cast<int>(ServerThread::kAnswerWait)) + " s")));
  onYes_ = nullptr;
  closePrompt();
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    endStranger();
  }
  mainFail(server, "timeout");
  showNextPrompt(server);
}

void ClientHandler::showNextPrompt(Server& server) {
  ServerThread* t = server.thread();
  if (!t) return;
  if (std::shared_ptr<ClientHandler> open = t->asked.lock(); open && open->prompt_ && !open->gone_) return;
  t->asked.reset();
  while (!t->asking.empty()) {
    std::shared_ptr<ClientHandler> h = t->asking.front().lock();
    t->asking.pop_front();
    if (!h || h->gone_ || !h->onYes_) continue;
    t->asked = h;
    h->showPrompt(server);
    return;
  }
}

void ClientHandler::showPrompt(Server& server) {
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("accept"));
  std::string line = text ? text->get().toString().std() : std::string("accept");
  const std::string shown = displayName(askName_).std();
  const std::string pattern = "{name}";
  for (size_t at = line.find(pattern); at != std::string::npos; at = line.find(pattern, at + shown.size()))
    line.replace(at, pattern.size(), shown);
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  // The answers find the session again when they come: the host may have
  // stopped, or the joiner left, while the prompt was open.
  auto answer = [weak](bool yes) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    rt::Ref<Server> s = Server::instance;
    if (!h || !s || h->gone_ || !h->prompt_) return;
    h->prompt_ = nullptr;
    h->answerTick_ = rt::Subscription();
    std::function<void(Server&)> then = std::move(h->onYes_);
    h->onYes_ = nullptr;
    if (!yes) {
      h->mainFail(*s, "reject");
    } else if (!h->claimSlot()) {
      h->mainFail(*s, "full");
    } else {
      // From here the login waits for the joiner, not the host.
      std::weak_ptr<ClientHandler> w = h;
      s->toThread([w](ServerThread&) {
        std::shared_ptr<ClientHandler> c = w.lock();
        if (c && c->awaitsAnswer()) c->expect("", 0);
      });
      then(*s);
    }
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      h->endStranger();
    }
    showNextPrompt(*s);
  };
  rt::Ref<rt::Function> yes = rt::nativeFunction([answer](rt::Args) {
    answer(true);
    return rt::Dynamic();
  });
  rt::Ref<rt::Function> no = rt::nativeFunction([answer](rt::Args) {
    answer(false);
    return rt::Dynamic();
  });
  rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer();
  auto question = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(line)));
  auto window = rt::make<ui::Prompt>(rt::Ref<rt::Object>(box), question, yes, no);
  window->set_name(rt::String("multiplayer.accept"));
  prompt_ = window;
  // The host's player has its minute from when the prompt shows.
  shownAt_ = platform::Lib::getTimer();
  if (box) box->addDisplay(window, 2);
  RT_TRACE(rt::Dynamic(rt::String("Multiplayer: " + shown + " asks to come in")));
  (void)server;
}

void ClientHandler::contest(const std::string& name, const std::weak_ptr<ClientHandler>& other, Server& server) {
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> record;
  if (app && app->remotePlayers && app->remotePlayers->exists(rt::String(name)))
    record = app->remotePlayers->get(rt::String(name)).as<Player>();
  // Only a signed login that proves the record takes a name back: a record
  // without a key has no owner to tell apart.
  mainName_ = name;
  const bool owner = record && banKey().isNull() &&
                     (LoginKey::isRecordKey(record->__ban_data) || LoginSecret::isDigest(record->__ban_data)) &&
                     proves(record);
  if (!owner) {
    mainFail(server, "exists");
    return;
  }
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  server.toThread([weak, other, name](ServerThread& t) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    if (!h || h->disconnected_ || !h->error_.empty()) return;
    if (std::shared_ptr<ClientHandler> o = other.lock()) {
      bool waits = false;
      {
        std::lock_guard<std::mutex> lock(t.server.mutex);
        waits = o->slot_ == Slot::Waiting && o->user == name;
      }
      // The stranger's login ends; its departure closes its prompt.
      if (waits) o->onError("exists");
    }
    // The name is free now unless the host let the stranger in meanwhile.
    h->claimName(name, false);
  });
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
               !LoginSecret::isDigest(ban) && !LoginKey::isRecordKey(ban)) {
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

bool ClientHandler::proves(const rt::Ref<Player>& record) {
  migrates_ = false;
  if (!record) return false;
  const rt::String key = banKey();
  if (!key.isNull()) return sameKey(record->__ban_data, key);
  // By address only a signature over this login's nonce and this host's
  // identity proves anything (checked when the name came). A record of the
  // previous version (a digest) takes, once, the old proof by its digest with
  // a signature beside it: the game that holds the old secret moves the
  // record to its key. A record without a key, and any game that cannot
  // sign, is asked about as a new name.
  if (gameKey_.empty()) return false;
  if (LoginKey::isRecordKey(record->__ban_data)) return LoginKey::publicOf(record->__ban_data) == gameKey_;
  if (LoginSecret::isDigest(record->__ban_data) &&
      LoginSecret::provesBy(record->__ban_data, nonce_, mainName_, proof_)) {
    migrates_ = true;
    return true;
  }
  return false;
}

rt::String ClientHandler::loginKey(const rt::Ref<Player>& record) {
  if (rt::String key = banKey(); !key.isNull()) return key;
  // A game that signed is known by its key from now on (a new character,
  // a returning one, or one the host's player let in); one that cannot sign
  // leaves the record as it was.
  if (!gameKey_.empty()) {
    if (migrates_)
      RT_TRACE(rt::Dynamic(rt::String("Login: " + mainName_ +
                                      "'s record takes its game's public key in place of its old secret's digest")));
    return LoginKey::recordKey(gameKey_);
  }
  return record ? record->__ban_data : rt::String();
}

}  // namespace mining::network
