#pragma once
// The achievements gained on this installation and the best scores submitted
// in this run. Gained names are kept in the settings store (key
// "achievements") and written through at once; a gain is announced as a
// "gain_achievement" ObjectEvent (data: the name) on the store and unlocked
// on GOG Galaxy. A score better than the best of this run is sent to the
// GOG Galaxy leaderboard of the same name. The game derives its own store
// (which names are achievements, the popup); code everywhere reaches the one
// store through `instance`.
//
// Stored form, little-endian: per gained name a u16 byte count and the UTF-8
// bytes, then the u16 0xFFFF; an empty set is FF FF. A stored value that
// ends before its terminator (a damaged settings file) keeps the names read
// so far and logs a warning: start-up never fails on it. A value of another
// kind than bytes counts as no achievements, with a warning.

#include <cstdint>

#include "platform/SharedObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace orvexfl::achievement {

class Achievements : public rt::EventDispatcher {
 public:
  RT_CLASS(Achievements)

  // Keeps the store, starts with no scores, loads the gained names from the
  // store and becomes `instance`.
  explicit Achievements(rt::Ref<platform::SharedObject> settings);

  // Gained names -> true.
  rt::Ref<rt::StringMap<bool>> map;
  // Best score per name submitted in this run (memory only).
  rt::Ref<rt::StringMap<int32_t>> scores;
  rt::Ref<platform::SharedObject> settings;

  static constexpr const char* kSettingsKey = "achievements";
  static constexpr uint16_t kTerminator = 0xFFFF;
  // The event type of a gain: "gain_achievement".
  static rt::String GAIN_ACHIEVEMENT;
  // Raised by one each time a stored record is read.
  static int32_t index;
  // The store made last: the program-wide one.
  static rt::Ref<Achievements> instance;

  // Reloads `map` from the store.
  void updateSettings();
  // Forgets every gained name and writes the empty set to the store.
  void clear();
  // Whether the name may be gained; here always true.
  virtual bool isAchievement(const rt::String& name);
  bool hasAchievement(const rt::String& name);
  // Gains the name when it is an achievement not held yet: stores it and
  // announces it (postAchievement). True when newly gained.
  virtual bool gainAchievement(const rt::String& name, bool flag = false);
  // Writes the set to the store, dispatches "gain_achievement" and unlocks the
  // name on GOG Galaxy, in that order. The flag is for subclasses.
  virtual void postAchievement(const rt::String& name, bool flag);
  // The gained names (a snapshot iterator).
  rt::Ref<rt::Object> iterator();
  // Keeps and posts the score when it beats the best of this run for the
  // name; true when posted.
  bool submitScore(const rt::String& name, int32_t score);
  // Writes the stored form of `map` under "achievements" and flushes the store.
  void updateAchievements();
  void writeAchievements(const rt::Ref<rt::io::Output>& out);
  // Adds the names of a stored form to `map`; "Eof" when the record ends
  // before its terminator (the names before it are added).
  void readAchievements(const rt::Ref<rt::io::Input>& in);
};

}  // namespace orvexfl::achievement
