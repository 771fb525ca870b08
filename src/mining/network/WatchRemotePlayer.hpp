#pragma once
// Watches another player's object in this game for the few changes that
// start here and that its owner's game must apply to its own player: damage
// a local attack deals ("lose_health" -> DamagePlayerEvent naming the damaged
// user), items a local action gives it ("item_added" on its inventory ->
// OItemEvent with the total now held and this game's user as the giver, or
// OItemRename for a renamed item) and a whisper to it ("whisper" with the
// message as data -> WhisperEvent from this game's user). Damage and gifts
// are sent only while this game acts (`TouchAdapter.__is_action_key`); a
// whisper always.
//
// The object's user name comes from `Main.remotePlayers`, which the session
// fills after it makes the object, so the watcher starts on the next frame
// (`begin`, on the stage's "enterFrame"): an object that is not a remote
// player by then is never watched. A watcher stopped before that frame never
// starts.

#include <vector>

#include "mining/network/IWatchObject.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchRemotePlayer : public IWatchObject {
 public:
  RT_CLASS(WatchRemotePlayer)

  static inline const rt::Atom WHISPER{"whisper"};

  WatchRemotePlayer(rt::Ref<world::Object> object, rt::Ref<rt::Function> send);
  explicit WatchRemotePlayer(rt::EmptyTag) {}

  // The watched player's user name; null until the first frame finds it.
  rt::String user;
  rt::Ref<world::Object> object;
  // The object's watched inventory, or null.
  rt::Ref<rt::EventDispatcher> inventory;
  rt::Ref<rt::Function> sendEvent;
  // The names of the events built without their class in the program (not
  // sent), oldest first.
  rt::Ref<rt::Array<rt::String>> unsent = rt::make<rt::Array<rt::String>>();

  // The name under which the session's remote players hold exactly this
  // object; null for the local player, a player the session does not know,
  // or null.
  static rt::String getUser(const rt::Ref<rt::Object>& object);

  // The first frame: finds the user and starts when there is one.
  void begin(const rt::Ref<rt::Event>& e);
  void start();
  void stop() override;
  bool started() const { return !subs_.empty(); }
  bool waiting() const { return frame_.active(); }

  void lose_health(const rt::Ref<rt::Event>& e);
  void item_added(const rt::Ref<rt::Event>& e);
  void whisper(const rt::Ref<rt::Event>& e);

 private:
  void send(const rt::Ref<event::NetworkEvent>& e, const char* name);
  rt::Subscription frame_;
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
