#pragma once
// A listing of the world a game holds, in an order that does not depend on
// which game holds it (the host's, or one joined to it) nor on the order in
// which things were added, and a hash of it: two games that agree on the
// world give the same digest. Multiplayer soak runs compare them.
//
// What goes in, one line a fact, in this order:
//   - the players, by name: the area each stands in, its pixel position, its
//     health and its maximum, each held
//     inventory entry (item id, value, custom name, count; sorted) and its
//     equipment and vanity slots (slot id and item id);
//   - the areas in which a listed player stands, by id: every cell that holds
//     something, by row and then column, with the tile names of its front,
//     ore and back layers and its flag byte; every structure (id, definition,
//     position, inventory) and world object (id, definition, health,
//     position, inventory), each as a sorted block;
//   - the shared state: flags, achievements, variables, texts, dig and kill
//     counters (each by sorted key), the active quests, the completed quests
//     (most recent first, as the state keeps them), contacts and learned
//     recipes;
//   - after a line "~ creatures" (CREATURES), the creatures that move by
//     themselves (enemies and NPCs) of each listed area: id, definition and
//     health. They are listed apart and hashed apart (`creaturesHash`): one
//     game runs them and its spawners bring and take them away on its own
//     clock, the others follow a step behind, so two games whose digests are
//     taken moments apart may differ there without a fault. `hash` covers
//     everything before that line.
//
// What is left out, since it legitimately differs between games:
//   - whatever only one game shows: the local player's view (camera, the
//     window stack, open windows, the HUD), renderers and sprites, and the
//     timers of animations;
//   - palette numbers (each game numbers tile names in the order it first met
//     them): cells are listed by tile name;
//   - areas no player stands in: a joined game holds only the areas it asked
//     the host for, the host also keeps others alive;
//   - the positions of creatures that move by themselves, for the same
//     reason;
//   - a player's stamina, oxygen and experience: they go from the player's
//     own game to the host only (the host forwards none of them), so a third
//     game never learns them;
//   - the time of day, the game clock, temporary script variables and
//     timers of processing and growth, which run on each game's own frames.
// Ids are listed as the game holds them: an object or structure that a
// joined game made and the host has not numbered yet lists -1, so a digest
// taken before the host's answer arrived differs from the host's.
//
// A listing holds no hash; `hash` gives the 64-bit FNV-1a (over 8-byte
// words, see `fnv`) of its settled part (before the creatures) as 16
// lowercase hex digits.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining {

class Player;
class State;

namespace world {
class Areas;
}

class StateDigest {
 public:
  struct NamedPlayer {
    rt::String name;
    rt::Ref<Player> player;
  };

  // The listing of a world: its registry of live areas, its players (in any
  // order) and its shared state (null: none listed).
  static std::string list(const rt::Ref<world::Areas>& areas, std::vector<NamedPlayer> players,
                          const rt::Ref<State>& state);
  // The listing of the running game (`Main.current()`: the local player under
  // the session's local name, the remote players under theirs, the local
  // player's areas and state); "no game\n" outside one.
  static std::string listRunningGame();
  // The line that starts the creatures' part of a listing.
  static constexpr const char* CREATURES = "~ creatures\n";
  // The digest: the 64-bit hash `fnv` of the listing's settled part (all of it
  // before CREATURES), as 16 lowercase hex digits.
  static std::string hash(const std::string& listing);
  // The same of the creatures' part (from CREATURES on; empty without one).
  static std::string creaturesHash(const std::string& listing);
  // The listing before CREATURES (all of it without that line).
  static std::string settledPart(const std::string& listing);
  // A 64-bit FNV-1a of the bytes taken over 8-byte little-endian words (the
  // last bytes one by one), as 16 lowercase hex digits.
  static std::string fnv(std::string_view bytes);
};

}  // namespace mining
