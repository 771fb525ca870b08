/*
 * Keeps the gained names in `map` and rewrites the whole stored record on each change. A gain runs
 * from gainAchievement through postAchievement to updateAchievements, then to the listeners and
 * GOG Galaxy. Scores take a separate way and are not written to the settings.
 */
#include "orvexfl/achievement/Achievements.hpp"

#include <utility>

#include "gog/GoGAPI.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace orvexfl::achievement {

rt::String Achievements::GAIN_ACHIEVEMENT = "gain_achievement";
int32_t Achievements::index = 0;
rt::Ref<Achievements> Achievements::instance;

Achievements::Achievements(rt::Ref<platform::SharedObject> store)
    : map(rt::make<rt::StringMap<bool>>()), scores(rt::make<rt::StringMap<int32_t>>()), settings(std::move(store)) {
  updateSettings();
  // Set only after loading, so if updateSettings throws, the earlier store stays the shared one.
  instance = rt::Ref<Achievements>(this);
}

void Achievements::updateSettings() {
  map = rt::make<rt::StringMap<bool>>();
  const rt::Dynamic stored = settings->data->get(rt::Atom(kSettingsKey));
  if (stored.isNull()) return;
  auto bytes = stored.as<rt::io::Bytes>();
  if (!bytes) {
    RT_TRACE(rt::String("Warning: the stored achievements are not a byte record; starting with none"));
    return;
  }
  try {
    readAchievements(rt::make<rt::io::BytesInput>(bytes));
  } catch (const rt::Throw& t) {
    // Only the end of input is tolerated; another error goes on to the caller, with the names read
    // so far left in `map`.
    if (!rt::io::isEof(t)) throw;
    RT_TRACE(rt::String("Warning: the stored achievements end early; kept the " + std::to_string(map->size()) +
                        " names read"));
  }
  // Also reached after a record that ended early, but not when there was no byte record to read.
  ++index;
}

// Announces nothing, and leaves the scores and the names already unlocked on GOG Galaxy as they
// are.
void Achievements::clear() {
  map = rt::make<rt::StringMap<bool>>();
  updateAchievements();
}

bool Achievements::isAchievement(const rt::String&) { return true; }

bool Achievements::hasAchievement(const rt::String& name) { return map->exists(name); }

bool Achievements::gainAchievement(const rt::String& name, bool flag) {
  // A null name has no stored form (its length would read as the terminator).
  if (name.isNull() || !isAchievement(name) || map->exists(name)) return false;
  // Must come before postAchievement, which writes out `map`. It also makes a listener that gains
  // the same name again get false instead of a second announcement.
  map->set(name, true);
  postAchievement(name, flag);
  return true;
}

void Achievements::postAchievement(const rt::String& name, bool) {
  // Saved first, so the gain is already stored if a listener throws; the GOG Galaxy call would
  // then not be reached.
  updateAchievements();
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(GAIN_ACHIEVEMENT), rt::Dynamic(name)));
  gog::GoGAPI::setAchievement(name);
}

rt::Ref<rt::Object> Achievements::iterator() { return map->keysIterator(); }

bool Achievements::submitScore(const rt::String& name, int32_t score) {
  // An equal score is not sent again: after 100, another 100 returns false and 120 is posted. The
  // first score for a name is always posted, even 0 or a negative one.
  if (const int32_t* best = scores->find(name); best && *best >= score) return false;
  scores->set(name, score);
  gog::GoGAPI::setLeaderboard(name, score);
  return true;
}

void Achievements::updateAchievements() {
  auto out = rt::make<rt::io::BytesOutput>();
  writeAchievements(out);
  settings->data->set(rt::Atom(kSettingsKey), rt::Dynamic(out->getBytes()));
  settings->flush();
}

// Must mirror readAchievements: the single name "ab" becomes 02 00 61 62 FF FF.
void Achievements::writeAchievements(const rt::Ref<rt::io::Output>& out) {
  for (const auto& e : *map) out->writeStr(e.key);
  out->writeUInt16(kTerminator);
}

// Adds to `map` without emptying it, so updateSettings puts in a fresh one first. A length of 0 is
// an empty name, not the end.
void Achievements::readAchievements(const rt::Ref<rt::io::Input>& in) {
  for (;;) {
    const int32_t n = in->readUInt16();
    if (n == kTerminator) return;
    map->set(in->readString(n), true);
  }
}

}  // namespace orvexfl::achievement

RT_REGISTER(orvexfl::achievement::Achievements, "com.tamsinvoll.orvexfl.achievement.Achievements", rt::EventDispatcher)
void orvexfl::achievement::Achievements::__reflect(rt::ClassBuilder<Achievements>& b) {
  b.ctor<rt::Ref<platform::SharedObject>>()
      .field("map", &Achievements::map)
      .field("scores", &Achievements::scores)
      .field("settings", &Achievements::settings)
      .staticField("GAIN_ACHIEVEMENT", &Achievements::GAIN_ACHIEVEMENT)
      .staticField("index", &Achievements::index)
      .staticField("instance", &Achievements::instance)
      .method("updateSettings", &Achievements::updateSettings)
      .method("clear", &Achievements::clear)
      .method("isAchievement", &Achievements::isAchievement)
      .method("hasAchievement", &Achievements::hasAchievement)
      .method("gainAchievement", &Achievements::gainAchievement, rt::opt(false))
      .method("postAchievement", &Achievements::postAchievement)
      .method("iterator", &Achievements::iterator)
      .method("submitScore", &Achievements::submitScore)
      .method("updateAchievements", &Achievements::updateAchievements)
      .method("writeAchievements", &Achievements::writeAchievements)
      .method("readAchievements", &Achievements::readAchievements);
}
