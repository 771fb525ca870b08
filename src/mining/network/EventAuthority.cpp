#include "mining/network/EventAuthority.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/event/ArrayNetworkEvent.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"
#include "mining/network/event/QuestNoticeEvent.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

namespace {

using Kind = EventAuthority::Kind;

std::string className(event::NetworkEvent& e) {
  const std::string full = e.__class()->name().std();
  const size_t dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

[[noreturn]] void refuse(event::NetworkEvent& e, const rt::String& from, const std::string& why) {
  rt::throwString(className(e) + " from " + from.std() + ": " + why);
}

// The host's copy of a user's player (its own for the host's name), or null.
rt::Ref<Player> playerOf(const rt::String& name) {
  rt::Ref<Main> app = Main::running();
  if (!app || name.isNull()) return nullptr;
  if (name == Main::getLocalName()) return rt::as<Player>(app->player);
  if (!app->remotePlayers || !app->remotePlayers->exists(name)) return nullptr;
  return app->remotePlayers->get(name).as<Player>();
}

// Whether `o` is the player of `name` or the vehicle it rides.
bool ownedBy(const rt::Ref<world::Object>& o, const rt::Ref<Player>& player) {
  if (!o || !player) return false;
  if (o.get() == static_cast<world::Object*>(player.get())) return true;
  return player->vehicle && o.get() == static_cast<world::Object*>(player->vehicle.get());
}

// The area a player's body is in: its vehicle's while it rides one.
rt::Ref<world::Area> bodyArea(const rt::Ref<Player>& p) {
  if (p->vehicle) return p->vehicle->getArea();
  return p->getArea();
}

// A world object event may not move, hurt or remove another game's player:
// a player changes only through its own game's player events.
void notAnotherPlayer(event::NetworkEvent& e, const rt::String& from) {
  auto* oe = dynamic_cast<event::ObjectNetworkEvent*>(&e);
  if (!oe || !oe->object || !oe->object->isPlayer()) return;
  // One the event itself refuses (a removal naming a player) is dropped as
  // invalid, not reported.
  if (!e.isValid()) return;
  if (ownedBy(oe->object, playerOf(from))) return;
  refuse(e, from, "another player's object");
}

// A joined game's batch appends only tiles the host defines.
void tileBatch(event::NetworkEvent& e, const rt::String&) {
  if (auto* b = dynamic_cast<event::TileBatchEvent*>(&e)) b->check(true);
}

// Sub-events of an array are checked as the array's code says.
void eachSub(event::NetworkEvent& e, const rt::String& from) {
  auto* a = dynamic_cast<event::ArrayNetworkEvent*>(&e);
  if (!a || !a->events) return;
  for (int32_t i = 0; i < a->events->length(); ++i)
    if (rt::Ref<event::NetworkEvent> sub = a->events->get(i)) notAnotherPlayer(*sub, from);
}

constexpr const char* kOwn = "the player named is the sender's";
constexpr const char* kResolved = "what it names resolves in the host's world";
constexpr const char* kObject = "the object resolves and is not another game's player";
constexpr const char* kFloats = "the object resolves; its floats are finite and within 1e7";
constexpr const char* kEquip = "the holder resolves; a player holder is the sender's";
constexpr const char* kArray = "each sub-event's object resolves and is not another game's player";

}  // namespace

const std::vector<EventAuthority::Row>& EventAuthority::table() {
  static const std::vector<Row> rows = {
      {0, Kind::HostOnly, "leaves are the host's", nullptr},
      {1, Kind::HostOnly, "joins are the host's", nullptr},
      {2, Kind::OwnPlayer, kOwn, nullptr},
      {3, Kind::OwnPlayer, kOwn, nullptr},
      {4, Kind::OwnPlayer, kOwn, nullptr},
      {5, Kind::OwnPlayer, kOwn, nullptr},
      {6, Kind::OwnPlayer, kOwn, nullptr},
      {7, Kind::OwnPlayer, kOwn, nullptr},
      {8, Kind::Checked, kEquip, nullptr},
      {9, Kind::Checked, kEquip, nullptr},
      {10, Kind::Checked, kEquip, nullptr},
      {11, Kind::Checked, kEquip, nullptr},
      {12, Kind::OwnPlayer, kOwn, nullptr},
      {13, Kind::Checked, "a request: answered to the asker alone", nullptr},
      {14, Kind::HostOnly, "areas are handed out by the host", nullptr},
      {15, Kind::HostOnly, "only the host removes an area", nullptr},
      {16, Kind::OwnPlayer, kOwn, nullptr},
      {17, Kind::OwnPlayer, kOwn, nullptr},
      {18, Kind::OwnPlayer, kOwn, nullptr},
      {19, Kind::OwnPlayer, kOwn, nullptr},
      {20, Kind::OwnPlayer, kOwn, nullptr},
      {21, Kind::OwnPlayer, kOwn, nullptr},
      {22, Kind::OwnPlayer, kOwn, nullptr},
      {23, Kind::OwnPlayer, kOwn, nullptr},
      {24, Kind::OwnPlayer, kOwn, nullptr},
      {25, Kind::Checked, "defined tile ids only, at most 255 palette names, values within the palette", &tileBatch},
      {26, Kind::HostOnly, "only the host renames an area", nullptr},
      {27, Kind::OwnPlayer, kOwn, nullptr},
      {28, Kind::Checked, "a known quest of the shared state", nullptr},
      {29, Kind::OwnPlayer, kOwn, nullptr},
      {30, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {31, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {32, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {33, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {34, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {35, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {36, Kind::Checked, "a shared state value: the key and value read whole", nullptr},
      {37, Kind::Checked, "a known recipe", nullptr},
      {38, Kind::Checked, "a known recipe", nullptr},
      {39, Kind::OwnPlayer, kOwn, nullptr},
      {41, Kind::OwnPlayer, kOwn, nullptr},
      {42, Kind::OwnPlayer, kOwn, nullptr},
      {43, Kind::Checked, kResolved, nullptr},
      {44, Kind::Checked, kResolved, nullptr},
      {45, Kind::Checked, "a structure placed where it fits; answered with its id or a refusal", nullptr},
      {46, Kind::HostOnly, "ids are the host's", nullptr},
      {47, Kind::Checked, kResolved, nullptr},
      {48, Kind::Checked, kResolved, nullptr},
      {49, Kind::Checked, kResolved, nullptr},
      {50, Kind::Checked, kResolved, nullptr},
      {51, Kind::Checked, kResolved, nullptr},
      {52, Kind::Checked, kResolved, nullptr},
      {53, Kind::Checked, kResolved, nullptr},
      {54, Kind::Checked, kResolved, nullptr},
      {55, Kind::Checked, kResolved, nullptr},
      {56, Kind::Checked, kResolved, nullptr},
      {57, Kind::Checked, kResolved, nullptr},
      {58, Kind::Checked, kResolved, nullptr},
      {59, Kind::Checked, kResolved, nullptr},
      {60, Kind::Checked, kResolved, nullptr},
      {61, Kind::Checked, kResolved, nullptr},
      {62, Kind::Checked, kResolved, nullptr},
      {63, Kind::Checked, kResolved, nullptr},
      {64, Kind::Checked, "an object placed in a live area; answered with its id or a refusal", nullptr},
      {65, Kind::HostOnly, "ids are the host's", nullptr},
      {66, Kind::Checked, kObject, &notAnotherPlayer},
      {67, Kind::Checked, "a gift: the holder resolves", nullptr},
      {68, Kind::Checked, "a gift: the holder resolves", nullptr},
      {69, Kind::Checked, kObject, &notAnotherPlayer},
      {70, Kind::Checked, kObject, &notAnotherPlayer},
      {71, Kind::Checked, kObject, &notAnotherPlayer},
      {72, Kind::Checked, kResolved, nullptr},
      {73, Kind::Checked, kResolved, nullptr},
      {74, Kind::Checked, kResolved, nullptr},
      {75, Kind::Checked, kResolved, nullptr},
      {76, Kind::OwnPlayer, kOwn, nullptr},
      {77, Kind::Checked, "the area resolves; the projectile's numbers are finite", nullptr},
      {78, Kind::Checked, kResolved, nullptr},
      {79, Kind::Checked, "a request: answered to the asker alone", nullptr},
      {80, Kind::HostOnly, "interiors are handed out by the host", nullptr},
      {81, Kind::Checked, kObject, &notAnotherPlayer},
      {82, Kind::Checked, kObject, &notAnotherPlayer},
      {83, Kind::Checked, kObject, &notAnotherPlayer},
      {84, Kind::Checked, kObject, &notAnotherPlayer},
      {85, Kind::Checked, kObject, &notAnotherPlayer},
      {86, Kind::Checked, kResolved, nullptr},
      {87, Kind::Checked, kResolved, nullptr},
      {88, Kind::Checked, kObject, &notAnotherPlayer},
      {89, Kind::OwnPlayer, kOwn, nullptr},
      {90, Kind::Checked, kResolved, nullptr},
      {92, Kind::Checked, kResolved, nullptr},
      {93, Kind::Checked, kArray, &eachSub},
      {94, Kind::Checked, kObject, &notAnotherPlayer},
      {95, Kind::Checked, kObject, &notAnotherPlayer},
      {96, Kind::Checked, kObject, &notAnotherPlayer},
      {97, Kind::Checked, kResolved, nullptr},
      {98, Kind::Checked, kResolved, nullptr},
      {99, Kind::Checked, kResolved, nullptr},
      {100, Kind::Checked, kResolved, nullptr},
      {101, Kind::Checked, kResolved, nullptr},
      {103, Kind::Checked,
       "an attacker of the sender's (its player with PvP on, or an object in the area it shares with the victim), "
       "within reach, a blow of at most the victim's maximum health",
       &checkDamage},
      {104, Kind::OwnPlayer, kOwn, nullptr},
      {105, Kind::Checked, "a joined game's own \"set_time\": a finite hour", nullptr},
      {106, Kind::Checked, "a request: the host saves its own world", nullptr},
      {107, Kind::Checked, "a pick the host settles itself", nullptr},
      {108, Kind::HostOnly, "the host settles shared choices", nullptr},
      {109, Kind::Checked, kFloats, &notAnotherPlayer},
      {110, Kind::Checked, kFloats, &notAnotherPlayer},
      {111, Kind::Checked, kFloats, &notAnotherPlayer},
      {112, Kind::Checked, kArray, &eachSub},
      {113, Kind::Checked, kArray, &eachSub},
      {114, Kind::OwnPlayer, kOwn, nullptr},
      {115, Kind::Checked, kObject, &notAnotherPlayer},
      {116, Kind::Checked, kObject, &notAnotherPlayer},
      {117, Kind::Checked, kObject, &notAnotherPlayer},
      {118, Kind::Checked, kObject, &notAnotherPlayer},
      {119, Kind::Checked, kObject, &notAnotherPlayer},
      {121, Kind::Checked, kObject, &notAnotherPlayer},
      {122, Kind::Checked, kObject, &notAnotherPlayer},
      {123, Kind::Checked, kObject, &notAnotherPlayer},
      {124, Kind::Checked, kArray, &eachSub},
      {125, Kind::Checked, kObject, &notAnotherPlayer},
      {126, Kind::OwnPlayer, kOwn, nullptr},
      {127, Kind::OwnPlayer, kOwn, nullptr},
      {128, Kind::OwnPlayer, kOwn, nullptr},
      {129, Kind::OwnPlayer, kOwn, nullptr},
  };
  return rows;
}

const EventAuthority::Row* EventAuthority::of(int32_t code) {
  const std::vector<Row>& rows = table();
  auto it = std::lower_bound(rows.begin(), rows.end(), code, [](const Row& r, int32_t c) { return r.code < c; });
  return it != rows.end() && it->code == code ? &*it : nullptr;
}

const char* EventAuthority::kindName(Kind kind) {
  switch (kind) {
    case Kind::HostOnly:
      return "host only";
    case Kind::OwnPlayer:
      return "own player";
    case Kind::Checked:
      return "checked";
  }
  return "?";
}

rt::String EventAuthority::foreignUser(event::NetworkEvent& e, const rt::String& from) {
  if (auto* p = dynamic_cast<event::PlayerNetworkEvent*>(&e)) {
    // Damage names the player a hit struck, never the sender's own; its
    // own rule (checkDamage) decides.
    if (dynamic_cast<event::DamagePlayerEvent*>(&e)) return rt::String();
    return !p->user.isNull() && p->user != from ? p->user : rt::String();
  }
  if (auto* q = dynamic_cast<event::QuestNoticeEvent*>(&e))
    return !q->user.isNull() && q->user != from ? q->user : rt::String();
  if (auto* a = dynamic_cast<event::ArrayNetworkEvent*>(&e)) {
    if (!a->events) return rt::String();
    for (int32_t i = 0; i < a->events->length(); ++i)
      if (rt::Ref<event::NetworkEvent> sub = a->events->get(i))
        if (rt::String other = foreignUser(*sub, from); !other.isNull()) return other;
  }
  return rt::String();
}

void EventAuthority::admit(event::NetworkEvent& e, int32_t code, const rt::String& from) {
  const Row* row = of(code);
  if (const rt::String other = foreignUser(e, from); !other.isNull())
    rt::throwString("Event " + e.__class()->name().std() + " for " + other.std() + " from " + from.std());
  // A code outside the table is no game event (a test's own): the player
  // check alone.
  if (!row) return;
  if (row->kind == Kind::HostOnly)
    refuse(e, from, "code " + std::to_string(code) + " is sent by the host alone");
  if (row->check) row->check(e, from);
}

void EventAuthority::checkDamage(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::DamagePlayerEvent*>(&ev);
  // A body the reading left without a victim is dropped as invalid.
  if (!e || e->user.isNull()) return;
  const rt::Ref<Player> victim = playerOf(e->user);
  const rt::Ref<Player> sender = playerOf(from);
  if (!victim || !sender) refuse(ev, from, "no victim or sender player here");
  const rt::Ref<world::Object> attacker = e->attacker;
  if (!attacker) refuse(ev, from, "a blow without an attacker");
  if (attacker->isPlayer() || rt::as<world::vehicle::Vehicle>(attacker)) {
    // A player's blow is the sender's own player's (or its vehicle's), and
    // hurts another player only with PvP on; the victim collecting a
    // projectile's hit itself is the one exception.
    const bool self = ownedBy(attacker, victim);
    if (!self && !ownedBy(attacker, sender)) refuse(ev, from, "a blow by another player");
    if (!self && !Player::PVP) refuse(ev, from, "a blow between players without PvP");
  }
  const rt::Ref<world::Area> where = bodyArea(victim);
  if (!where || attacker->getArea() != where) refuse(ev, from, "the attacker is not in the victim's area");
  if (bodyArea(sender) != where) refuse(ev, from, "the sender's player is not in the victim's area");
  const double dx = attacker->getCenterX() - victim->getCenterX();
  const double dy = attacker->getCenterY() - victim->getCenterY();
  if (!(std::hypot(dx, dy) <= kDamageReach)) refuse(ev, from, "the attacker is out of reach");
  const int32_t most = std::max(1, victim->getMaxHealth());
  if (e->damage > most)
    refuse(ev, from, "a blow of " + std::to_string(e->damage) + " (at most " + std::to_string(most) + ")");
}

}  // namespace mining::network
