/*
 * Turns events on another player's object into network events for `sendEvent`. The constructor
 * only waits for a frame; `begin` then looks the object up among the session's remote players, and
 * `start` adds the listeners if a name was found. Each handler checks its event's type, collects
 * the values and passes them to `send`, which hands them on or notes the name in `unsent`. The
 * subscriptions carry the state: `frame_` while waiting, `subs_` while started.
 */
#include "mining/network/WatchRemotePlayer.hpp"

#include "mining/seam/Session.hpp"

#include "mining/LoseHealthEvent.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/network/event/WhisperEvent.hpp"
#include "mining/network/watchplayer/Named.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace mining::network {

WatchRemotePlayer::WatchRemotePlayer(rt::Ref<world::Object> o, rt::Ref<rt::Function> send)
    : object(std::move(o)), sendEvent(std::move(send)) {
  // With a null object the inventory stays null too; the frame listener is still added, and
  // `begin` then finds no user and adds nothing.
  if (object) inventory = object->getWatchInventory().as<rt::EventDispatcher>();
  frame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME, rt::self(this, &WatchRemotePlayer::begin));
}

rt::String WatchRemotePlayer::getUser(const rt::Ref<rt::Object>& o) {
  if (!o) return rt::String();
  rt::Ref<rt::DynStringMap> remote = seam::Session::current().remotePlayers();
  if (!remote) return rt::String();
  // Compares by identity, so an equal but separate object does not match. The scan walks all
  // names, which is acceptable because `begin` calls it once per watcher.
  for (const rt::String& name : remote->keys())
    if (remote->get(name).as<rt::Object>().get() == o.get()) return name;
  return rt::String();
}

void WatchRemotePlayer::begin(const rt::Ref<rt::Event>&) {
  // Cleared first so the lookup runs for one frame only, whether or not it finds a user.
  frame_.clear();
  user = getUser(object);
  if (!user.isNull()) start();
}

void WatchRemotePlayer::start() {
  // `started()` looks at `subs_`, so a second call cannot add the listeners twice and send each
  // change twice.
  if (!object || started()) return;
  subs_.emplace_back(object, Player::LOSE_HEALTH, rt::self(this, &WatchRemotePlayer::lose_health));
  if (inventory) subs_.emplace_back(inventory, item::ItemEvent::ITEM_ADDED, rt::self(this, &WatchRemotePlayer::item_added));
  subs_.emplace_back(object, WHISPER, rt::self(this, &WatchRemotePlayer::whisper));
}

void WatchRemotePlayer::stop() {
  frame_.clear();
  subs_.clear();
}

void WatchRemotePlayer::send(const rt::Ref<event::NetworkEvent>& e, const char* name) {
  watchplayer::sendOrNote(sendEvent, e, name, unsent);
}

// Names the damaged player by `user`, not by object. The values carry no labels, so their order
// must stay as it is; `HitEffects::current` is read here, while the hit is being handled.
void WatchRemotePlayer::lose_health(const rt::Ref<rt::Event>& e) {
  auto hit = rt::as<LoseHealthEvent>(e);
  if (!hit || !orvexfl::TouchAdapter::__is_action_key) return;
  send(watchplayer::namedEvent("DamagePlayerEvent",
                               {rt::Dynamic(user), rt::Dynamic(hit->delta), rt::Dynamic(hit->flags),
                                rt::Dynamic(hit->attacker), rt::Dynamic(hit->element), rt::Dynamic(hit->scaleX),
                                rt::Dynamic(hit->playSFX), rt::Dynamic(world::HitEffects::current)}),
       "DamagePlayerEvent");
}

namespace {
// The count the inventory holds now of the item, value and custom name.
int32_t heldNow(const rt::Ref<item::ItemEvent>& ie, const rt::Ref<rt::EventDispatcher>& inv) {
  // The event's own inventory wins over the watched one. Both branches are cast to Object to give
  // the conditional one type; anything that is not a BaseInventory ends as a count of 0.
  auto base = rt::as<item::BaseInventory>(ie->inventory ? rt::Ref<rt::Object>(ie->inventory) : rt::Ref<rt::Object>(inv));
  rt::Ref<item::ItemData> data = base && ie->item ? base->getItem(ie->item) : nullptr;
  if (!data) return 0;
  // No values under this custom name also means 0, so `getValueCount` is asked only when there are
  // some.
  auto values = data->getValues(ie->name, true);
  return values ? data->getValueCount(ie->value, ie->name) : 0;
}
}  // namespace

void WatchRemotePlayer::item_added(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<item::ItemEvent>(e);
  if (!ie || !orvexfl::TouchAdapter::__is_action_key) return;
  // Differing names mark a rename: "Axe" with rename "Pick" sends OItemRename alone, and the
  // return keeps a count from following it.
  if (!watchplayer::sameName(ie->name, ie->rename)) {
    send(watchplayer::namedEvent("OItemRename", {rt::Dynamic(object), rt::Dynamic(ie->item), rt::Dynamic(ie->value),
                                                 rt::Dynamic(ie->name), rt::Dynamic(ie->rename)}),
         "OItemRename");
    return;
  }
  send(watchplayer::namedEvent("OItemEvent",
                               {rt::Dynamic(object), rt::Dynamic(ie->item), rt::Dynamic(heldNow(ie, inventory)),
                                rt::Dynamic(ie->value), rt::Dynamic(ie->name), rt::Dynamic(Main::getLocalName())}),
       "OItemEvent");
}

void WatchRemotePlayer::whisper(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  // An event of another type or without data still sends a whisper, with a null text.
  const rt::String text = oe && !oe->data.isNull() ? oe->data.toString() : rt::String();
  send(rt::make<event::WhisperEvent>(Main::getLocalName(), user, text), "WhisperEvent");
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchRemotePlayer, "com.tamsinvoll.mining.network.WatchRemotePlayer",
            mining::network::IWatchObject)
void mining::network::WatchRemotePlayer::__reflect(rt::ClassBuilder<mining::network::WatchRemotePlayer>& b) {
  using T = mining::network::WatchRemotePlayer;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<rt::Function>>()
      .field("user", &T::user)
      .field("object", &T::object)
      .field("inventory", &T::inventory)
      .field("sendEvent", &T::sendEvent)
      .field("unsent", &T::unsent)
      .staticMethod("getUser", &T::getUser)
      .method("begin", &T::begin)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("lose_health", &T::lose_health)
      .method("item_added", &T::item_added)
      .method("whisper", &T::whisper);
}
