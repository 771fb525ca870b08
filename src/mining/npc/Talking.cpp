/*
 * Ties an NPC's talk to one player through a pair of subscriptions that live exactly as long as
 * that player is the value. Setting a value first drops the old pair, then stores and announces
 * the new player, then subscribes to it. Both listeners end the talk through the NPC, and do
 * nothing once the NPC is gone.
 */
#include "mining/npc/Talking.hpp"

#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Speakable.hpp"

namespace mining::npc {

Talking::Talking(const rt::Ref<NPC>& n) : npc(n) {}

rt::Ref<NPC> Talking::get_npc() const { return npc.lock(); }

void Talking::set_npc(const rt::Ref<NPC>& n) { npc = n; }

rt::Ref<rt::Object> Talking::player() { return value.as<mining::Player>(); }

void Talking::set(const rt::Dynamic& v) {
  rt::Ref<mining::Player> next = v.as<mining::Player>();
  rt::Ref<mining::Player> current = value.as<mining::Player>();
  // Two null players still differ when the stored value is some other object; that value goes on
  // to be replaced by null.
  if (next.get() == current.get() && (next || value.isNull())) return;
  // Keeps the state alive while listeners of the change run, as members are used afterwards.
  rt::Ref<Talking> hold(this);
  paused_.clear();
  disconnect_.clear();
  Mutable::set(next ? rt::Dynamic(next) : rt::Dynamic());
  // Only while the value is still this player (a listener of "updated" may
  // have changed it meanwhile).
  if (next && value.as<mining::Player>().get() == next.get()) {
    if (next->paused) paused_ = rt::Subscription(next->paused, rt::Atom(UPDATED), rt::self(this, &Talking::paused));
    disconnect_ = rt::Subscription(next, DISCONNECT, rt::self(this, &Talking::disconnect));
  }
}

void Talking::paused(const rt::Dynamic&) {
  rt::Ref<mining::Player> p = value.as<mining::Player>();
  if (!p || !p->paused) return;
  // Only a real boolean false ends the talk; null or another type is ignored.
  const rt::Dynamic v = p->paused->get();
  if (v.isBool() && !v.toBool()) {
    if (rt::Ref<NPC> n = npc.lock()) n->endTalk();
  }
}

void Talking::disconnect(const rt::Dynamic&) {
  if (rt::Ref<NPC> n = npc.lock()) n->endTalk();
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Talking, "com.tamsinvoll.mining.npc.Talking", orvex::common::mutables::Mutable)
void mining::npc::Talking::__reflect(rt::ClassBuilder<Talking>& b) {
  using C = mining::npc::Talking;
  b.ctor<rt::Ref<NPC>>()
      .property("npc", &C::get_npc, &C::set_npc)
      .method("set", &C::set)
      .method("paused", &C::paused, rt::opt(rt::Dynamic()))
      .method("disconnect", &C::disconnect, rt::opt(rt::Dynamic()));
}

RT_REGISTER(mining::npc::Speakable, "com.tamsinvoll.mining.npc.Speakable", rt::Object)
void mining::npc::Speakable::__reflect(rt::ClassBuilder<Speakable>&) {}
