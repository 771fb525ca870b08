// How a joined session ends on the main thread: the player gives up, the
// host cannot be reached, the host went away or fell silent, or the session
// failed with a reason (shown once).
#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/Areas.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
// The literal is too large for a signed 32-bit integer, so it is written unsigned and cast, which
// keeps its bits.
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

rt::Ref<orvex::common::mutables::Mutable> text(const char* key) {
  return orvex::common::Lang::getText(rt::String("multiplayer"), rt::String(key));
}

void notice(const rt::Ref<orvex::common::mutables::Mutable>& shown, int32_t hold) {
  rt::make<orvexfl::ui::Popup>(128, 72, 0, shown, kWhite, kBlack, 30, hold, 30);
}

// Whether the session's local player is the one the game plays.
bool playing(Client& client) {
  // Without a network thread, a running game or a player in it the answer is no, and callers then
  // end the session without a fade.
  ClientThread* t = client.thread();
  rt::Ref<Main> app = Main::running();
  if (!t || !app || !app->player) return false;
  // Both sides are compared as the same object, not by name, so a game that has since moved on to
  // another player does not count.
  return static_cast<rt::Object*>(t->player.load()) == app->player.get();
}

void disconnected() {
  ClientThread::leaveGame();
  notice(text("disconnect"), 30);
}

}  // namespace

// With a network thread, the single zero byte is sent from there and the disconnect is posted back
// to the main thread after the send call. Disconnecting here at once would let the session end
// before the host is told.
void ClientThread::cancelLogin(Client& client) {
  if (!client.thread()) {
    client.onDisconnect();
    return;
  }
  client.toThread([](ClientThread& t) {
    static const uint8_t cancel[1] = {0};
    t.sendReliable(std::span<const uint8_t>(cancel, 1));
    t.toMain([](Client& c) { c.onDisconnect(); });
  });
}

// The game is not left here: there is no fade and no title screen, just the notice over what is
// already shown.
void ClientThread::connectFail(Client& client) {
  client.unreachable = true;
  notice(text("no_host"), 30);
  client.onDisconnect();
}

void ClientThread::lostHost(Client& client) {
  // Asked before onDisconnect, because the answer depends on the client's thread and the game's
  // player. A session that was not being played ends here without a notice.
  const bool wasPlaying = playing(client);
  client.onDisconnect();
  if (wasPlaying)
    rt::make<orvexfl::transition::FadeOut>(rt::fn([] { disconnected(); }), kLoginFade);
}

// The host's reasons keep their order and come first; the joining side's own follow, skipping
// those already listed. If ERRORS holds "timeout", it appears once, at the host's position. A null
// ERRORS leaves just the joining side's own.
std::vector<std::string> ClientThread::reasons() {
  std::vector<std::string> out;
  for (int32_t i = 0; Server::ERRORS && i < Server::ERRORS->length(); ++i) out.push_back(Server::ERRORS->get(i).std());
  for (const char* own : {"unknown", "timeout", "bad_world", "bad_player", "missing_area", "bad_ver"})
    if (std::find(out.begin(), out.end(), own) == out.end()) out.push_back(own);
  return out;
}

void ClientThread::onFail(const rt::String& reason, Client& client) {
  // One notice and one way out per session, whoever reports first.
  if (!client.latchFailure(reason)) return;
  auto templates = rt::make<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>>();
  // A null reason is shown as "unknown", but is recorded below as an empty string.
  templates->set(rt::String("{reason}"), text(reason.isNull() ? "unknown" : reason.std().c_str()));
  rt::Ref<orvex::common::mutables::Mutable> shown =
      rt::make<orvex::common::mutables::MutableTemplate>(text("error"), templates);
  Server::setDisconnectReason(reason.isNull() ? std::string() : reason.std());
  const bool wasPlaying = playing(client);
  client.onDisconnect();
  if (wasPlaying) {
    // The fade runs its callback later, so the notice text is captured by value and outlives this
    // call. The game is left first, so that the notice comes up after the title screen is added.
    rt::make<orvexfl::transition::FadeOut>(rt::fn([shown] {
      leaveGame();
      notice(shown, 60);
    }), kLoginFade);
  } else {
    notice(shown, 60);
  }
}

// Runs once the fade is done, after onDisconnect. The player is taken out of its areas before
// clearAll, while the game still leads to both, and the title screen is added after the clearing.
// Each step that needs the game or the container is skipped when there is none.
void ClientThread::leaveGame() {
  Main::stopServer();
  rt::Ref<Main> app = Main::running();
  if (app)
    if (rt::Ref<Player> p = rt::as<Player>(app->player))
      if (p->areas) p->areas->destroy(p);
  Main::clearAll();
  if (rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer()) box->addDisplay(rt::make<ui::TitleScreen>(), 0);
  if (app) app->exitGame();
  orvexfl::adv::sound::FadeMusic::set(rt::String("title"), Main::MUSIC_FADE, false);
  if (app) app->updatePlayer();
}

}  // namespace mining::network
