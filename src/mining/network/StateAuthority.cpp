/*
 * Decides whether a joined game's change to the shared state could have come from the loaded data.
 * A small scanner walks the XML documents and their script text and collects the names, values and
 * removals found there; `loaded` caches that collection. The check functions compare an event with
 * it and with the host's own state, returning normally when nothing speaks against the event and
 * throwing when something does. A throw also trips the `Answered` guard, which queues the host's
 * current value until `sendBack` delivers it. The cache and the queue are function statics, shared
 * by every caller.
 */
#include "mining/network/StateAuthority.hpp"

#include <algorithm>
#include <exception>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "mining/MyAchievements.hpp"
#include "mining/State.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/RecipeListEvent.hpp"
#include "mining/network/event/RemoveQuest.hpp"
#include "mining/network/event/StateValueEvent.hpp"
#include "mining/network/event/UpdateAchievement.hpp"
#include "mining/network/event/UpdateContact.hpp"
#include "mining/network/event/UpdateDigCount.hpp"
#include "mining/network/event/UpdateFlag.hpp"
#include "mining/network/event/UpdateKillCount.hpp"
#include "mining/network/event/UpdateString.hpp"
#include "mining/network/event/UpdateVar.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::network {

namespace {

using Names = StateAuthority::DataNames;

// The cast matters: `isalnum` is undefined for negative values, which a plain `char` may hold for
// bytes above 127.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Returns a view into the same buffer, without copying; a text of blanks only gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The end (one past the closing quote) of the literal opening at `i`.
size_t literalEnd(std::string_view s, size_t i) {
  // `i` must stand on a quote. Only the same kind of quote closes the literal, so "it's" in double
  // quotes runs on past the apostrophe.
  const char q = s[i];
  for (size_t j = i + 1; j < s.size(); ++j) {
    // An escaped character is stepped over, so 'a\'b' ends at its last quote. Escapes are not
    // decoded: the text taken from a literal keeps its backslashes.
    if (s[j] == '\\') {
      ++j;
      continue;
    }
    if (s[j] == q) return j + 1;
  }
  // A literal that is never closed ends with the text. The result is therefore always above `i`
  // and at most `s.size()`, which keeps the callers' loops moving forward.
  return s.size();
}

// The top-level arguments of the call whose "(" is at `open`.
std::vector<std::string_view> argumentsAt(std::string_view s, size_t open) {
  // The views point into the script text and are valid only as long as it is. For "setVar('a',
  // f(1, 2))" they are 'a' and f(1, 2).
  std::vector<std::string_view> args;
  // One count serves all three kinds of bracket; it does not check that they pair up.
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      // One short of the end, as the loop's own step then lands just after the literal. Commas and
      // brackets inside quotes are thus never counted.
      i = literalEnd(s, i) - 1;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      // A closing bracket at depth 0 is the call's own. A call with nothing between its brackets
      // gives one empty argument, not an empty list.
      if (depth == 0) {
        args.push_back(trim(s.substr(start, i - start)));
        return args;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  // Reached when the text ends before the call closes: the arguments already split off are
  // returned, the unfinished last one is not.
  return args;
}

// An argument as a key: a whole literal ('a'), a literal that is joined on
// ('a' + b: a prefix), or neither.
struct KeyArg {
  // Test `kind` before using `text`: a literal followed by something other than "+" fills `text`
  // too but stays `Other`.
  enum { Whole, Prefix, Other } kind = Other;
  std::string text;
};

// Sorts a setter's first argument: 'a' is Whole, 'meet_' + item is Prefix with "meet_", and a bare
// variable or an empty argument is Other.
KeyArg keyOf(std::string_view arg) {
  KeyArg k;
  if (arg.empty() || (arg.front() != '\'' && arg.front() != '"')) return k;
  const size_t end = literalEnd(arg, 0);
  // A lone quote gives an end of 1, and `end - 2` below would wrap around.
  if (end > arg.size() || end < 2) return k;
  k.text = std::string(arg.substr(1, end - 2));
  const std::string_view rest = trim(arg.substr(end));
  if (rest.empty()) k.kind = KeyArg::Whole;
  else if (rest.front() == '+') k.kind = KeyArg::Prefix;
  return k;
}

// The whole text must be one decimal number that fits 64 bits: "12" and "-3" pass, while "1.5",
// "+4", "0x10" and "2 * 3" do not, as `from_chars` stops early or reads nothing.
bool integerLiteral(std::string_view s, int64_t& out) {
  s = trim(s);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The key must be longer than the prefix: "meet_anna" goes on from "meet_", but "meet_" itself
// does not. A bare literal is matched through `whole` instead.
bool startsWith(const std::string& s, const std::string& p) {
  return s.size() > p.size() && s.compare(0, p.size(), p) == 0;
}

// Whether `key` goes on from one of the prefixes.
bool anyPrefix(const std::vector<std::string>& prefixes, const std::string& key) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return startsWith(key, p); });
}

// The state setters a script calls; each counts towards the most one
// script sets at once.
constexpr std::string_view kSetters[] = {"setFlag",   "setVar",      "addVar",        "setString",
                                         "setContact", "removeContact", "addQuest",   "removeQuest",
                                         "completeQuest", "setAchievement", "addRecipe", "removeQuestsByGiver"};

// The flags the program itself sets (besides the data's): the oxygen bar
// shown, the vehicle hint read, the hotkeys allowed.
constexpr std::string_view kProgramFlags[] = {"show_oxygen", "vehicle.explain", "allow_hotkeys"};

// A null string becomes an empty one, so it can be looked up and put into messages. Unlike the
// overload above, this one parses nothing.
std::string keyOf(const rt::String& s) { return s.isNull() ? std::string() : s.std(); }

// May be null, so each check tests the result before reading from it.
rt::Ref<State> hostState() { return event::StateValueEvent::localState(); }

// The key is a name of the data, or the host's state holds it.
void knownKey(event::NetworkEvent& e, const rt::String& from, const std::string& key, bool known, const char* kind) {
  // The length comes first, so the text of an overlong key is never copied into the refusal; only
  // its size is.
  if (key.size() > StateAuthority::kMaxKeyBytes)
    EventAuthority::throwRefusal(e, from, std::string("a ") + kind + " key of " + std::to_string(key.size()) + " bytes");
  if (!known) EventAuthority::throwRefusal(e, from, std::string("the ") + kind + " \"" + key + "\" is not one the loaded data uses");
}

// The checks call this before they look at the key, so changes refused afterwards have passed
// through the rate count as well. `checkCounter` does without it and uses rates of its own.
void countChange(event::NetworkEvent& e, const rt::String& from) {
  EventAuthority::countRate(e, from, EventAuthority::kStateChanges, 1, StateAuthority::kStateChangesPerSecond);
}

void boundedValue(event::NetworkEvent& e, const rt::String& from, const rt::String& value, const char* kind) {
  // A null value passes; in `checkContact` it stands for a removal, which is judged there.
  if (!value.isNull() && value.byteLength() > StateAuthority::kMaxValueBytes)
    EventAuthority::throwRefusal(e, from, std::string("a ") + kind + " value of " + std::to_string(value.byteLength()) +
                                        " bytes (at most " + std::to_string(StateAuthority::kMaxValueBytes) + ")");
}

}  // namespace

// ---- the data's names ----

void StateAuthority::DataNames::readScript(std::string_view s) {
  int32_t sets = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = literalEnd(s, i);
      // Two quotes are the least a complete literal has; the test also keeps the length below from
      // wrapping around.
      if (end >= i + 2 && end <= s.size()) {
        const std::string literal(s.substr(i + 1, end - i - 2));
        // Longer literals are left out because `knownKey` refuses keys of that size anyway.
        if (!literal.empty() && literal.size() <= kMaxKeyBytes) {
          whole.insert(literal);
          const std::string_view rest = trim(s.substr(end));
          // 'meet_' + item makes "meet_" a prefix, so "meet_anna" is later a known name. A lead
          // such as 'a' is under `kMinPrefix` and would fit far too many keys.
          if (!rest.empty() && rest.front() == '+' && literal.size() >= kMinPrefix) prefixes.push_back(literal);
        }
      }
      i = end - 1;
      continue;
    }
    // A name is read only from its first character, so "mysetFlag(" is not taken for `setFlag`. A
    // dot is no identifier character, so "state.setFlag(" does match.
    if (!identChar(c) || (i > 0 && identChar(s[i - 1]))) continue;
    size_t j = i;
    while (j < s.size() && identChar(s[j])) ++j;
    const std::string_view name = s.substr(i, j - i);
    size_t open = j;
    while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
    if (open >= s.size() || s[open] != '(' ||
        std::find(std::begin(kSetters), std::end(kSetters), name) == std::end(kSetters)) {
      i = j - 1;
      continue;
    }
    // Counts calls in the text, not calls made in one run: a setter in each branch of an if/else
    // adds two.
    ++sets;
    const std::vector<std::string_view> args = argumentsAt(s, open);
    // With no argument the key is an empty view, which `keyOf` sorts as Other and so as a key that
    // could be anything.
    const KeyArg key = keyOf(args.empty() ? std::string_view() : args[0]);
    const std::string_view value = args.size() > 1 ? args[1] : std::string_view();
    // Anything but the plain word true may clear the flag, a variable or a missing value included.
    // setFlag('a', false) clears "a", and setFlag('door_' + n, b) clears what starts with "door_".
    // A computed key, or a prefix that is too short, sets `anyCleared`, which lifts the clearing
    // rule for all flags.
    if (name == "setFlag" && value != "true") {
      if (key.kind == KeyArg::Whole) cleared.insert(key.text);
      else if (key.kind == KeyArg::Prefix && key.text.size() >= kMinPrefix) clearedPrefixes.push_back(key.text);
      else anyCleared = true;
    } else if (name == "setVar" || name == "addVar") {
      // setVar('a', 3) adds 3 to the values of "a". setVar('a', x) and addVar('a', 1) put "a" into
      // `anyValue`, since the result can't be listed. A key that is not one whole literal lifts
      // the value rule for all variables.
      int64_t n = 0;
      if (key.kind != KeyArg::Whole) anyVarValue = true;
      else if (name == "setVar" && integerLiteral(value, n)) varValues[key.text].insert(n);
      else anyValue.insert(key.text);
    } else if (name == "removeQuest" || name == "removeQuestsByGiver") {
      // Prefixes are not kept apart here: a joined or computed id lets any quest be removed.
      if (key.kind != KeyArg::Whole) anyQuestRemoved = true;
      else (name == "removeQuest" ? removedQuests : removedGivers).insert(key.text);
    } else if (name == "removeContact") {
      if (key.kind != KeyArg::Whole) anyContactRemoved = true;
      else removedContacts.insert(key.text);
    }
    // Goes on from the bracket, not from the end of the call, so literals among the arguments
    // still reach `whole` and setters nested in them are read too.
    i = open;
  }
  mostSetsInOneScript = std::max(mostSetsInOneScript, sets);
}

void StateAuthority::DataNames::read(const rt::Xml& top) {
  // An explicit stack in place of recursion, so deep nesting does not use up the call stack. The
  // nodes come out in no document order, which is harmless as the results are only gathered.
  std::vector<pugi::xml_node> todo{top.node()};
  while (!todo.empty()) {
    const pugi::xml_node n = todo.back();
    todo.pop_back();
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      readScript(n.value());
      continue;
    }
    if (n.type() == pugi::node_element) {
      // An event script's "remove" of a quest names it by id.
      const bool removal = std::string_view(n.name()) == "remove";
      for (const pugi::xml_attribute& a : n.attributes()) {
        // An attribute may hold a plain id or a script, and nothing here tells which, so it is
        // kept whole and also scanned as script text.
        const std::string value = a.value();
        if (!value.empty() && value.size() <= kMaxKeyBytes) whole.insert(value);
        // A currency or storage kept in a variable ("var:<name>"), which a
        // shop adds to.
        if (value.size() > 4 && value.compare(0, 4, "var:") == 0) {
          // "var:gold" makes "gold" a known key and frees it from the literal-value rule in
          // `checkVar`.
          whole.insert(value.substr(4));
          anyValue.insert(value.substr(4));
        }
        if (removal && std::string_view(a.name()) == "quest") removedQuests.insert(value);
        readScript(value);
      }
    }
    for (const pugi::xml_node& child : n.children()) todo.push_back(child);
  }
}

bool StateAuthority::DataNames::names(const std::string& key) const {
  return whole.count(key) || anyPrefix(prefixes, key);
}

// Holds the replacement set by `useNames`. The pointer is not owned: the object behind it must
// outlive its use here.
const StateAuthority::DataNames*& StateAuthority::override_() {
  static const DataNames* names = nullptr;
  return names;
}

void StateAuthority::useNames(const DataNames* names) { override_() = names; }

// Returns the replacement if one is set, else the cached names. The reference stays the same over
// a re-read, which rewrites the object in place, so views or iterators into it must not be kept
// between calls.
const StateAuthority::DataNames& StateAuthority::loaded() {
  if (override_()) return *override_();
  static DataNames names;
  // Starts at -1 so that a document count of zero still leads to a first read.
  static int64_t readAt = -1;
  static size_t mods = 0;
  using orvexfl::adv::ModHandler;
  const size_t modCount = ModHandler::mods ? static_cast<size_t>(ModHandler::mods->length()) : 0;
  if (readAt == orvexfl::events::EventHandler::documentsRead && mods == modCount) return names;
  // `read` only ever adds, so without this reset the names of data no longer loaded would stay
  // valid.
  names = DataNames();
  if (ModHandler::mods)
    for (const rt::Ref<orvexfl::adv::ModInfo>& mod : ModHandler::mods->items())
      if (mod && mod->enabled && mod->init) names.read(*mod->init);
  for (const rt::Ref<rt::Xml>& doc : orvexfl::events::EventHandler::includedDocuments()->values())
    if (doc) names.read(*doc);
  // The two counts are noted after reading. If a read throws, they keep their old values and the
  // next call starts again.
  readAt = orvexfl::events::EventHandler::documentsRead;
  mods = modCount;
  return names;
}

// ---- the checks ----

// A refusal leaving a check is noted for its answer.
struct StateAuthority::Answered {
  event::NetworkEvent& e;
  const rt::String& from;
  // The count at entry is kept, rather than a plain yes or no, so the guard also works when a
  // check runs while another exception is already unwinding.
  int exceptions = std::uncaught_exceptions();
  // Each check declares its guard first, so a throw from any later line passes through here, while
  // a normal return queues nothing. An exception escaping from a destructor during unwinding would
  // end the program.
  ~Answered() {
    if (std::uncaught_exceptions() > exceptions) noteRefused(e, from);
  }
};

void StateAuthority::checkQuestRemoval(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::RemoveQuest*>(&ev);
  if (!e || !e->quest) return;  // an unknown quest: invalid, dropped
  countChange(ev, from);
  const std::string id = keyOf(e->quest->id);
  const rt::Ref<State> state = hostState();
  // This refusal gets no answer, as `noteRefused` gives a quest back only if the host holds it.
  if (!state || !state->hasQuest(e->quest->id))
    EventAuthority::throwRefusal(ev, from, "the quest \"" + id + "\" is not in the host's state");
  const DataNames& data = loaded();
  // Any one of the three is enough: a computed removal somewhere in the data, this id, or this
  // quest's giver.
  if (data.anyQuestRemoved || data.removedQuests.count(id) || data.removedGivers.count(keyOf(e->quest->giver)))
    return;
  EventAuthority::throwRefusal(ev, from, "the quest \"" + id + "\" is one its rules never remove");
}

void StateAuthority::checkFlag(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::UpdateFlag*>(&ev);
  if (!e || e->id.isNull()) return;
  countChange(ev, from);
  const std::string key = keyOf(e->id);
  const DataNames& data = loaded();
  const rt::Ref<State> state = hostState();
  // A flag set on the host counts as known, so clearing it gets past the key test and is judged by
  // the clearing rule below.
  bool known = data.names(key) || (state && state->getFlag(e->id)) ||
               std::find(std::begin(kProgramFlags), std::end(kProgramFlags), key) != std::end(kProgramFlags);
  // A creature caught ("capture.<id>") and a sign read ("<title>.read").
  constexpr std::string_view kCapture = "capture.", kRead = ".read";
  // "capture.wolf" is known if "wolf" is a name of the data. The size test rules out a bare
  // "capture." with no id behind it.
  if (!known && key.size() > kCapture.size() && key.compare(0, kCapture.size(), kCapture) == 0)
    known = data.names(key.substr(kCapture.size()));
  if (!known && key.size() > kRead.size() && key.compare(key.size() - kRead.size(), kRead.size(), kRead) == 0)
    known = data.names(key.substr(0, key.size() - kRead.size()));
  knownKey(ev, from, key, known, "flag");
  // Setting a flag needs no more than a known key; the rest concerns clearing.
  if (e->value) return;
  if (data.anyCleared || data.cleared.count(key) || anyPrefix(data.clearedPrefixes, key)) return;
  EventAuthority::throwRefusal(ev, from, "the flag \"" + key + "\" cleared, which no script of the loaded data clears");
}

void StateAuthority::checkVar(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::UpdateVar*>(&ev);
  if (!e || e->id.isNull()) return;
  countChange(ev, from);
  const std::string key = keyOf(e->id);
  const DataNames& data = loaded();
  const rt::Ref<State> state = hostState();
  const bool held = state && state->hasVar(e->id);
  knownKey(ev, from, key, data.names(key) || held, "variable");
  // A variable the data sets only to literal numbers (and never adds to)
  // takes one of them, or keeps the host's.
  auto it = data.varValues.find(key);
  // With only setVar('stage', 1) and setVar('stage', 2) in the data, 1 and 2 pass, and 3 is
  // refused unless the host already holds 3. A key without listed values takes any number.
  if (it == data.varValues.end() || data.anyVarValue || data.anyValue.count(key)) return;
  // A key that also goes on from a joined literal may be meant by a script that builds its name,
  // so its values are left open.
  if (anyPrefix(data.prefixes, key)) return;
  if (it->second.count(e->value) || (held && state->getVar(e->id) == e->value)) return;
  EventAuthority::throwRefusal(ev, from, "the variable \"" + key + "\" set to " + std::to_string(e->value) +
                                       ", which no script of the loaded data sets it to");
}

void StateAuthority::checkCounter(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::StateValueEvent*>(&ev);
  if (!e || e->id.isNull()) return;
  const bool dig = dynamic_cast<event::UpdateDigCount*>(&ev) != nullptr;
  auto* kill = dynamic_cast<event::UpdateKillCount*>(&ev);
  if (!dig && !kill) return;
  // A reference into the event, so the correction further down changes the event itself.
  int32_t& value = dig ? static_cast<event::UpdateDigCount*>(&ev)->value : kill->value;
  const std::string key = keyOf(e->id);
  const rt::Ref<State> state = hostState();
  // Without a host state the count is taken as 0, and the whole value then counts as the rise.
  const int32_t held = state ? (dig ? state->getDigCount(e->id) : state->getKillCount(e->id)) : 0;
  const bool heldKey = state && (dig ? state->tiles : state->enemies) && (dig ? state->tiles : state->enemies)->exists(e->id);
  // A dig counter counts a defined tile; a kill counter a defined object (a
  // creature, a tree) or a name of the data.
  const bool known = heldKey || (dig ? tiles::Tile::exists(e->id)
                                     : world::ObjectInfo::exists(e->id) || loaded().names(key));
  knownKey(ev, from, key, known, dig ? "dig counter" : "kill counter");
  if (value < 0) EventAuthority::throwRefusal(ev, from, "a counter of " + std::to_string(value));
  // Both games count the key: the higher count stands.
  if (value <= held) {
    // With 8 held and 5 sent, the event leaves here carrying 8, and no rise is counted.
    value = held;
    return;
  }
  // Only the increase counts: 25 sent over 10 held is 15. The subtraction is done in 64 bits
  // because a negative `held` could push it past the 32-bit range; the result is capped again for
  // `countRate`.
  const int64_t rise = static_cast<int64_t>(value) - held;
  if (dig)
    EventAuthority::countRate(ev, from, EventAuthority::kDigCounts, static_cast<int32_t>(std::min<int64_t>(rise, INT32_MAX)),
                              EventAuthority::dugCellsPerSecond());
  else
    EventAuthority::countRate(ev, from, EventAuthority::kKillCounts, static_cast<int32_t>(std::min<int64_t>(rise, INT32_MAX)),
                              EventAuthority::kRemovalsPerSecond);
}

void StateAuthority::checkString(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::UpdateString*>(&ev);
  if (!e || e->id.isNull()) return;
  countChange(ev, from);
  const rt::Ref<State> state = hostState();
  // The content of a string is not compared with the data; only its key and its length are
  // bounded.
  knownKey(ev, from, keyOf(e->id), loaded().names(keyOf(e->id)) || (state && state->hasString(e->id)), "string");
  boundedValue(ev, from, e->value, "string");
}

void StateAuthority::checkAchievement(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::UpdateAchievement*>(&ev);
  if (!e || e->id.isNull()) return;
  countChange(ev, from);
  const std::string key = keyOf(e->id);
  if (!e->value) EventAuthority::throwRefusal(ev, from, "the achievement \"" + key + "\" taken: play only gains them");
  const rt::Ref<orvexfl::achievement::Achievements> keeper = orvexfl::achievement::Achievements::instance;
  const rt::Ref<MyAchievements> mine = rt::as<MyAchievements>(keeper);
  // Where the running keeper is a `MyAchievements`, its map alone decides, and a missing map means
  // nothing is defined. With another keeper the data's names stand in.
  const bool defined = mine ? mine->achievement_map && mine->achievement_map->exists(e->id) : loaded().names(key);
  knownKey(ev, from, key, defined, "achievement");
}

void StateAuthority::checkContact(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::UpdateContact*>(&ev);
  if (!e || e->id.isNull()) return;
  countChange(ev, from);
  const std::string key = keyOf(e->id);
  const DataNames& data = loaded();
  const rt::Ref<State> state = hostState();
  knownKey(ev, from, key, data.names(key) || world::ObjectInfo::exists(e->id) || (state && state->hasContact(e->id)),
           "contact");
  boundedValue(ev, from, e->value, "contact");
  // Only a null value means removal; an empty string is a value like any other and passes here.
  if (!e->value.isNull() || data.anyContactRemoved || data.removedContacts.count(key)) return;
  EventAuthority::throwRefusal(ev, from, "the contact \"" + key + "\" removed, which no script of the loaded data removes");
}

void StateAuthority::checkRecipeList(event::NetworkEvent& ev, const rt::String& from) {
  Answered answered{ev, from};

  auto* e = dynamic_cast<event::RecipeListEvent*>(&ev);
  if (!e || e->structure.isNull() || !e->recipe) return;  // invalid: dropped
  countChange(ev, from);
  const rt::Ref<State> state = hostState();
  const std::string list = keyOf(e->structure);
  // `recipes` may be null on a state, so it is tested before the lookup.
  knownKey(ev, from, list, loaded().names(list) || (state && state->recipes && state->recipes->exists(e->structure)),
           "recipe list");
}

// ---- the answers to refusals ----

namespace {

// The answer is built when the refusal happens, so it carries the host's value of that moment, not
// of the later sending.
struct Refused {
  rt::String user;
  rt::Ref<event::NetworkEvent> answer;
};

std::vector<Refused>& refusedDue() {
  static std::vector<Refused> due;
  return due;
}

}  // namespace

// Builds the event that puts the sender back in step with the host. Without a host state there is
// nothing to tell, and when no branch fits, `answer` stays null and nothing is queued.
void StateAuthority::noteRefused(event::NetworkEvent& ev, const rt::String& from) {
  const rt::Ref<State> state = hostState();
  if (!state) return;
  rt::Ref<event::NetworkEvent> answer;
  if (auto* q = dynamic_cast<event::RemoveQuest*>(&ev)) {
    if (q->quest && state->hasQuest(q->quest->id)) answer = rt::make<event::AddQuest>(from, q->quest);
  } else if (auto* e = dynamic_cast<event::StateValueEvent*>(&ev); e && !e->id.isNull()) {
    const rt::String& id = e->id;
    if (dynamic_cast<event::UpdateFlag*>(&ev)) answer = rt::make<event::UpdateFlag>(id, state->getFlag(id));
    else if (dynamic_cast<event::UpdateVar*>(&ev)) answer = rt::make<event::UpdateVar>(id, state->getVar(id));
    else if (dynamic_cast<event::UpdateDigCount*>(&ev)) answer = rt::make<event::UpdateDigCount>(id, state->getDigCount(id));
    else if (dynamic_cast<event::UpdateKillCount*>(&ev)) answer = rt::make<event::UpdateKillCount>(id, state->getKillCount(id));
    else if (dynamic_cast<event::UpdateString*>(&ev)) answer = rt::make<event::UpdateString>(id, state->getString(id));
    else if (dynamic_cast<event::UpdateAchievement*>(&ev))
      answer = rt::make<event::UpdateAchievement>(id, state->getAchievement(id));
    else if (dynamic_cast<event::UpdateContact*>(&ev)) {
      const rt::Ref<orvex::common::Pair> held = state->hasContact(id) ? state->getContact(id) : nullptr;
      // Three cases: a held contact with a value sends its text, one without a value sends an
      // empty string, and one not held sends null. Empty and null must stay distinct, since null
      // is what marks a removal.
      answer = rt::make<event::UpdateContact>(
          id, held && !held->second.isNull() ? held->second.toString() : held ? rt::String("") : rt::String());
    }
  }
  if (answer) refusedDue().push_back({from, answer});
}

void StateAuthority::sendBack() {
  std::vector<Refused> due;
  // The queue is emptied before sending, so a refusal noted meanwhile waits for the next call and
  // can't disturb the loop.
  due.swap(refusedDue());
  rt::Ref<Server> host = Server::instance;
  // Without a server the answers just taken out are dropped, not kept for later.
  if (!host) return;
  for (const Refused& r : due) {
    // Caught for each answer apart, so one that fails is logged and the others are still sent.
    try {
      host->sendTo(r.user, rt::Dynamic(r.answer));
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Refused: telling " + r.user.std() + " the host's state failed")));
    }
  }
}

// Drops answers not yet sent. Those of other users stay queued in their order.
void StateAuthority::forget(const rt::String& user) {
  if (user.isNull()) refusedDue().clear();
  else std::erase_if(refusedDue(), [&](const Refused& r) { return r.user == user; });
}

}  // namespace mining::network
