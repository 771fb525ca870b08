#pragma once
// The session of a game that joins a hosted game. At most one runs, kept in
// `Client::instance`; while it is set the game counts as joined. It lives on
// the main thread, starts the network thread (ClientThread), shows the
// "connect" box with a modal that cancels the join, runs what the network
// thread posts (`handle_frame`, each frame on the stage's own "enterFrame"
// and directly from the main thread's waits for the host), frames the local
// player's events and posts the bytes to the network thread, and keeps the
// remote players in step as users join. It is the joining side's
// IConnection: the host's events run with it.
//
// Threads: work crosses as plain C++ closures, `toThread` to the network
// thread and the thread's `toMain` queue drained by `handle_frame`, each
// once and in order. `mutex` is the session lock shared with the thread; it
// guards the thread's user list, its remote players and the local player
// pointer and is held only for short copies and updates. The players the
// thread reads through raw pointers are held here until the thread is gone.
//
// A session made with the default constructor has no network thread (tests
// stand it in for a joined game): what it would send is appended to `sent`,
// `fail` records the reason and ends it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mining/network/ClosureQueue.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/InflateAhead.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining {
class Player;
}

namespace orvexfl::ui {
class Tooltip;
}

namespace mining::network {

class ClientThread;
class WatchPlayer;

class Client : public rt::EventDispatcher, public IConnection {
 public:
  RT_CLASS(Client)

  // What the session announces: logged in, ended.
  static inline const rt::Atom CONNECT{"connect"};
  static inline const rt::Atom DISCONNECT{"disconnect"};

  // The joined session, or null.
  static rt::Ref<Client> instance;
  // The session's player names in the host's order, as the main thread last
  // saw them (the thread's list is the truth).
  static rt::Ref<rt::Array<rt::String>> playerNames;
  // The local player's name in the session.
  static rt::String localName;
  // The reason the latest session failed with, or null.
  static rt::String failure;
  // Ends the joined session, if any (`Main.stopServer`).
  static void stop();
  // Sends framed bytes through a peer: channel 0 on the stream, any other
  // on that sequenced channel or (negative) as one datagram.
  static void sendMessage(const std::vector<uint8_t>& bytes, int32_t channel, ClientThread& peer);

  // A session with no network thread (a stand-in for tests).
  Client();
  // Joins the host at `address` ("gogid:" + a GOG id joins through the
  // lobby; the port is then not used); `port` -1 is Server.PORT.
  Client(const rt::String& user, const rt::String& address, int32_t port = -1);
  ~Client() override;

  // The local player's name.
  rt::String user;
  // The session lock, shared with the network thread.
  std::mutex mutex;
  // The "connect" box while connecting.
  rt::Ref<orvexfl::ui::Tooltip> tooltip;
  // The watcher of the local player, from login to the end.
  rt::Ref<WatchPlayer> watch;
  // The local player object was replaced; announced on the next frame.
  bool updatePlayer = false;
  // The mod check changed the enabled mods for this session; the end
  // reloads the player's own choice.
  bool reloadMods = false;
  // What the login waits on while it is open: the missing-mods prompt or
  // the appearance window; the fade that ends the login.
  rt::Ref<rt::Object> loginWindow;
  rt::Subscription loginClosed;
  rt::Ref<rt::Object> loginFade;
  // The events sent while the session has no network thread, in order.
  rt::Ref<rt::DynArray> sent = rt::make<rt::DynArray>();

  // Starts joining (nothing when a session is already `instance`).
  void start(const rt::String& address, int32_t port);
  // The per-frame work: the closures the network thread posted (a throwing
  // one is logged and the rest run), then a replaced player's announcement.
  void handle_frame(const rt::Dynamic& event = rt::Dynamic());
  // Frames an event of this game and posts it to the network thread;
  // nothing while the event being handled blocks sends, or when it cannot
  // be framed.
  // (A derived event's Ref converts to either overload: callers name the
  // one they mean, rt::Dynamic or Ref<NetworkEvent>.)
  void sendEvent(const rt::Ref<event::NetworkEvent>& event) override;
  void sendEvent(const rt::Dynamic& event);
  // An event about a world object: held by the object's watcher while the
  // object waits for its host id, else sent.
  void sendEventObject(const rt::Ref<rt::Object>& object, const rt::Ref<event::NetworkEvent>& event);
  // Posts to the network thread; dropped without one.
  void toThread(std::function<void(ClientThread&)> f);
  // Posts to the main thread's queue (run by the next handle_frame).
  void toMain(std::function<void(Client&)> f);
  // A script closure of no arguments for the next handle_frame.
  void post(const rt::Ref<rt::Function>& fn);
  // The session fails with a key of section "multiplayer": the first
  // failure shows its notice and leaves the game once; later ones do
  // nothing.
  void fail(const rt::String& reason) override;
  // A user joined (`quiet` false: its locator and the "joined" line) or
  // its player object changed (`quiet`).
  void connectUser(const rt::String& user, const rt::Ref<mining::Player>& player, bool quiet) override;
  // Nothing: a leaving user keeps its place in the list.
  void disconnectUser(const rt::String& user) override;
  rt::String fromUser() const override { return rt::String(); }
  // Logged in: the box goes, "connect" is announced, the local player is
  // watched.
  void onConnect();
  // Ends the session (every kind of end comes here).
  void onDisconnect();
  // Puts a received player into the local game; `noDefault` keeps it out
  // of its default area when its own area is not live.
  void loadPlayer(const rt::Ref<mining::Player>& player, bool noDefault = false);
  // The game replaced the local player object.
  void setPlayer(const rt::Ref<mining::Player>& player);
  void killTooltip();

  // The session's user list (a copy; empty without a thread).
  rt::Ref<rt::Array<rt::String>> users();
  // The network thread (null when there is none).
  ClientThread* thread() const { return thread_.get(); }
  // The reason this session failed with, or null.
  rt::String failed() const { return failed_; }
  // Set when the host could not be reached at all (nothing was ever read).
  bool unreachable = false;
  // The disconnect reason the session's end took ("timeout", ...), or "".
  std::string endReason;
  // Records the session's first failure (also in `failure`); false when it
  // had failed already.
  bool latchFailure(const rt::String& reason);
  // Reflection's entry of the game's player swap (old, new).
  void swapPlayer(const rt::Dynamic& from, const rt::Dynamic& to);
  // Keeps a player the network thread may read until the thread is gone.
  void hold(const rt::Ref<mining::Player>& player);

  // Received events held back while the world loads (main thread only):
  // set from the start of the join until the login's end.
  std::optional<std::vector<InflateAhead::Message>> heldEvents;

 private:
  // Starts the local player's watcher (one small function: the watcher's
  // constructor is its own subsystem's).
  void attachWatcher(const rt::Ref<mining::Player>& player);
  // Sends the replaced local player to the host.
  void announcePlayer(const rt::Ref<mining::Player>& player);
  void onFrame(const rt::Ref<rt::Event>& e);
  void endThread();

  std::unique_ptr<ClientThread> thread_;
  rt::Subscription frame_;
  rt::String failed_;
  ClosureQueue<Client> mainQueue_;
  std::vector<rt::Ref<mining::Player>> held_;
};

}  // namespace mining::network
