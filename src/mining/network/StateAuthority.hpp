#pragma once
// The host's rule for the shared state a joined game changes (the quest,
// state value and recipe list events, codes 28 and 30 to 38): a change is
// taken only where the sender's own game could make it from the loaded
// data, as that game's scripts and the program itself change the state.
//
// - Keys: a key the loaded data names (`DataNames`), one the program itself
//   uses for the kind (the oxygen bar's, the vehicle hint's, a capture's
//   "capture.<id>", a read sign's "<title>.read"), a defined tile (dig
//   counters), a defined object (kill counters, contacts), a defined
//   achievement, or one the host's state holds already; a key is at most
//   `kMaxKeyBytes` long.
// - Values: a flag is cleared only where a script of the data clears it (a
//   `setFlag` whose value is not `true`); a variable the data sets only to
//   literal numbers takes one of them; a counter never goes below 0 and
//   rises at most as fast as a player digs (dig counters, `EventAuthority::
//   digRate`) or removes (kill counters); a counter below the host's is
//   taken as the host's (two games count the same key; the higher count
//   stands); a string or contact value is at most `kMaxValueBytes` long; a
//   contact goes only where the data removes it; an achievement is only
//   gained, never taken.
// - A quest leaves the shared state only as its own rules remove it: the
//   data removes it by id (a "remove" element's "quest", a script's
//   `removeQuest`) or by its giver (`removeQuestsByGiver`), and the host's
//   state holds it.
// - A recipe list is one the data names.
// - At most `kStateChangesPerSecond` of these changes a second per joined
//   game (the counters apart: they have their own bounds).
//
// Each check throws the refusal's text as the other rows of the authority
// table do. The sender's game has made the change already: a refused one is
// answered (`sendBack`, after the receipt) with the host's value of the key
// (a flag, variable, counter, string, achievement or contact as the host's
// state holds it, absent as cleared) or, for a quest the host still holds,
// the quest given back (`AddQuest` in the sender's name).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt {
class Xml;
}

namespace mining::network {

namespace event {
class NetworkEvent;
}

class StateAuthority {
 public:
  static constexpr size_t kMaxKeyBytes = 256;
  static constexpr size_t kMaxValueBytes = 1024;
  // The core data's busiest script sets 2 values at once (the keeper's
  // greeting: a flag and a contact); one such action at every frame of a
  // 30-frame second is 60, rounded up.
  static constexpr int32_t kStateChangesPerSecond = 64;

  // What the loaded data names, read from its documents: every attribute
  // value whole, and every quoted literal of the scripts in attribute values
  // and texts; a literal a script joins on with "+" ('meet_' + item) is a
  // prefix of names (at least `kMinPrefix` bytes). Besides, from the calls
  // of its scripts: the flags a `setFlag` whose value is not `true` may
  // clear, the values a `setVar` sets a key to (literal numbers only, or
  // any), the quests removed by id or by giver, the contacts removed.
  struct DataNames {
    static constexpr size_t kMinPrefix = 3;
    std::unordered_set<std::string> whole;
    std::vector<std::string> prefixes;
    std::unordered_set<std::string> cleared;
    std::vector<std::string> clearedPrefixes;
    bool anyCleared = false;
    std::map<std::string, std::set<int64_t>> varValues;
    std::unordered_set<std::string> anyValue;
    bool anyVarValue = false;
    std::unordered_set<std::string> removedQuests, removedGivers, removedContacts;
    bool anyQuestRemoved = false, anyContactRemoved = false;
    // The most state setter calls one script holds.
    int32_t mostSetsInOneScript = 0;

    // Reads a document (or element) and everything in it.
    void read(const rt::Xml& node);
    // Reads the literals and calls of one script text.
    void readScript(std::string_view text);
    // Whether `key` is a name of the data (whole, or a prefix's).
    bool names(const std::string& key) const;
  };

  // The names of the data loaded now: each enabled mod's "init" block and
  // every document its includes read (read again when more were read).
  static const DataNames& loaded();
  // Tests: the names to check against instead of the loaded data's (null:
  // the loaded data again).
  static void useNames(const DataNames* names);

  // 28
  static void checkQuestRemoval(event::NetworkEvent& e, const rt::String& from);
  // 30
  static void checkFlag(event::NetworkEvent& e, const rt::String& from);
  // 31
  static void checkVar(event::NetworkEvent& e, const rt::String& from);
  // 32 and 33
  static void checkCounter(event::NetworkEvent& e, const rt::String& from);
  // 34
  static void checkString(event::NetworkEvent& e, const rt::String& from);
  // 35
  static void checkAchievement(event::NetworkEvent& e, const rt::String& from);
  // 36
  static void checkContact(event::NetworkEvent& e, const rt::String& from);
  // 37 and 38
  static void checkRecipeList(event::NetworkEvent& e, const rt::String& from);

  // Sends the answers to the refused changes; forgets those due to `user`
  // (null: to everyone).
  static void sendBack();
  static void forget(const rt::String& user);

 private:
  struct Answered;
  static const DataNames*& override_();
  // Notes the refused change `e` of `from` for `sendBack`.
  static void noteRefused(event::NetworkEvent& e, const rt::String& from);
};

}  // namespace mining::network
