#pragma once
// Who may change what: the host's rule for every registered event code when
// a joined game sends it. The host's world is the one its save keeps, so a
// joined game's event is applied and passed on only when the sender's own
// player may make that change:
//
// - HostOnly: only the host issues it (joins and leaves, areas and
//   interiors handed out, area removal and renaming, object and structure
//   ids, the answer to a shared choice). A joined game's copy is refused.
// - OwnPlayer: a change of one player, which only that player's game sends;
//   the player it names (and, in an event array, every sub-event's) must be
//   the sender's own.
// - Checked: a change of the shared world or an answer the host gives; the
//   event is checked against the host's own world before it applies (the
//   row's check, besides what reading it and its validity already test).
//
// `admit` throws the refusal's text; the host's receipt reports it as a
// message error (folded per peer and code, see PeerErrors), and the event is
// neither executed nor forwarded.

#include <cstdint>
#include <vector>

#include "runtime/String.hpp"

namespace mining::network {

namespace event {
class NetworkEvent;
}

class EventAuthority {
 public:
  enum class Kind { HostOnly, OwnPlayer, Checked };

  // A check of one event from `from` against the host's world; throws the
  // reason for a refusal.
  using Check = void (*)(event::NetworkEvent& e, const rt::String& from);

  struct Row {
    int32_t code;
    Kind kind;
    // What the host checks (for the table's readers), or null.
    const char* checks;
    // The host's own check beyond reading and validity, or null.
    Check check;
  };

  // One row per registered event code, in code order.
  static const std::vector<Row>& table();
  // The row of `code`, or null.
  static const Row* of(int32_t code);
  static const char* kindName(Kind kind);

  // Throws the refusal when the host may not take `e` (received with
  // `code`) from the joined game of `from`.
  static void admit(event::NetworkEvent& e, int32_t code, const rt::String& from);

  // The user other than `from` that `e` speaks for (a player event's user;
  // in an array any sub-event's), or null.
  static rt::String foreignUser(event::NetworkEvent& e, const rt::String& from);

  // The rule for damage to a player from a joined game: an attacker that
  // resolved on the host, the sender's own player (PvP on) or an object in
  // the area where both the victim and the sender's player are, within
  // kDamageReach pixels of the victim, and a blow of at most the victim's
  // maximum health.
  static constexpr double kDamageReach = 1024;
  static void checkDamage(event::NetworkEvent& e, const rt::String& from);
};

}  // namespace mining::network
