#pragma once
// The keys of the "settings" store (AdvApp.settings, a platform
// SharedObject opened once at start-up in the folder "cragmere") and the one
// place that knows, for every key, its kind, what a reader takes when it is
// missing and how a stored value is read. Writers and readers all over the
// game (sound manager, controller, achievements, mod loader, options rows,
// credits, appearance window, multiplayer dialogs, chat) reach the store
// through these typed calls.
//
// Values are Bool, Int (32-bit), Float (64-bit), String or Bytes; a key
// never written reads as null, and defaults live in the readers (here), not
// in the store. Reading rules:
//   - Bool keys of the gameplay and interface options: true when the stored
//     value converted to an integer is not 0 (so 1 and 2 count as true);
//   - "fullscreen", "muted", "complete_credits": true only for the Bool true;
//   - the key of a mod (its `path`; any key not in the table): false only
//     for the Bool false, so a missing key enables the mod;
//   - Int keys by integer conversion, Float keys by real conversion (a value
//     that is no number, NaN, reads as missing), String keys by string
//     conversion (null stays null), Bytes keys only when they hold bytes (a
//     value of another kind reads as missing);
//   - "auto_collect" was once a Bool: true reads as 0, false as -1.
// Writers set the field and never read it first; the typed setters store
// the key's own kind (a Bool key gets a Bool, an Int key the integer). Only
// `clear` removes keys.
//
// Reaching the disk: writes change memory only; `flush` writes the whole
// store (the options windows when they leave the stage, the controls screen
// on accept, the appearance window on confirm, the credits at their end, a
// mod's enabled flag, the multiplayer name, the chat pre/post text, the mute
// action, Alt+Enter, downloaded settings; the platform flushes at exit). A
// flush that fails is logged as a warning and the values in memory stay in
// use: no caller examines it.
//
// Start-up (Main's constructor): after the controller ("controls") and the
// achievements ("achievements") read theirs, `readOptions` reads the
// gameplay and interface keys in START_UP_ORDER, each present value
// overwriting the static it feeds and each missing one leaving it alone.
// Downloaded settings (Main.updateSettings) and a reset (Main.resetAll)
// apply `reapplyOptions`: the same reading, but a missing key puts its
// static back to the default, so the statics always match the store.
// "difficulty" is read last (`readDifficulty`).

#include <cstdint>
#include <vector>

#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::ui {

class Settings : public rt::Object {
 public:
  RT_CLASS(Settings)

  enum class Kind : uint8_t { Bool, Int, Float, String, Bytes };
  // How a Bool key reads a stored value.
  enum class BoolRule : uint8_t {
    NonZero,   // the value converted to an integer is not 0
    IsTrue,    // only the Bool true
    NotFalse,  // anything but the Bool false
  };
  // Who owns a key (the groups of the table).
  enum class Group : uint8_t { Sound, Display, Option, Record, Window };

  struct Key {
    const char* name;
    Kind kind;
    Group group;
    // What a reader takes when the key is missing: a value of the key's kind,
    // or null where the reader computes it (see `missingNote`).
    rt::Dynamic missing;
    BoolRule boolRule = BoolRule::NonZero;
    // The missing value where it is not a plain value.
    const char* missingNote = nullptr;
  };

  // --- key names ------------------------------------------------------------------------
  static constexpr const char* BGM_VOL = "bgm_vol";
  static constexpr const char* SFX_VOL = "sfx_vol";
  static constexpr const char* MUTED = "muted";
  static constexpr const char* FULLSCREEN = "fullscreen";
  static constexpr const char* LANGUAGE = "language";
  static constexpr const char* DIFFICULTY = "difficulty";
  static constexpr const char* MAX_OVERWEIGHT = "max_overweight";
  static constexpr const char* AUTO_HEAL = "auto_heal";
  static constexpr const char* AUTO_STAMINA = "auto_stamina";
  static constexpr const char* AUTO_COLLECT = "auto_collect";
  static constexpr const char* BLUEPRINT_PLACE = "blueprint_place";
  static constexpr const char* TALK_QUEST = "talk_quest";
  static constexpr const char* MINE_WALKWAYS = "mine_walkways";
  static constexpr const char* HOTKEY_SWITCH = "hotkey_switch";
  static constexpr const char* STOREHOUSE_PRIORITY = "storehouse_priority";
  static constexpr const char* ALLOW_FLASH = "allow_flash";
  static constexpr const char* ITEM_DISCOVER = "item_discover";
  static constexpr const char* NOTIFICATIONS = "notifications";
  static constexpr const char* BLUEPRINT_ALL = "blueprint_all";
  static constexpr const char* TEXT_SPEED = "text_speed";
  static constexpr const char* NO_COUNT = "no_count";
  static constexpr const char* FADE_UI = "fade_ui";
  static constexpr const char* NOTIFY_AWAY = "notify_away";
  static constexpr const char* WARN_TOSS = "warn_toss";
  static constexpr const char* MOVE_ALL = "move_all";
  // Steps a script run in play may take (ember::PlayBudget::stepsPerRun).
  static constexpr const char* SCRIPT_STEPS = "script_steps";
  static constexpr const char* CONTROLS = "controls";
  static constexpr const char* ACHIEVEMENTS = "achievements";
  static constexpr const char* COLORS = "colors";
  static constexpr const char* COMPLETE_CREDITS = "complete_credits";
  static constexpr const char* MULTIPLAYER = "multiplayer";
  static constexpr const char* MP_HOST = "mp_host";
  static constexpr const char* CHAT_PRE = "chat_pre";
  static constexpr const char* CHAT_POST = "chat_post";

  // Every fixed key, grouped as the store's owners use them.
  static const std::vector<Key>& keys();
  // The key of that name, or null (a mod's key, or no key at all).
  static const Key* find(const rt::String& name);
  // The gameplay and interface keys in the order the start-up reads them.
  static const std::vector<const char*>& startUpOrder();

  // --- the store ------------------------------------------------------------------------
  // AdvApp.settings, or null before the application layer opened it.
  static rt::Ref<platform::SharedObject> store();
  // The store's data (made empty when the store has none), or null without a store.
  static rt::Ref<rt::Anon> data();

  // --- reading --------------------------------------------------------------------------
  // The stored value; null when missing (or no store).
  static rt::Dynamic get(const rt::String& key);
  // A value is stored under the key (null counts as missing).
  static bool has(const rt::String& key);
  // By the key's rule; the missing value when absent. A key outside the
  // table is a mod's: true unless it holds the Bool false.
  static bool getBool(const rt::String& key);
  static int32_t getInt(const rt::String& key);
  static double getFloat(const rt::String& key);
  // Null when missing (the readers of "language", "multiplayer", ... choose then).
  static rt::String getString(const rt::String& key);
  // Null when missing or not bytes.
  static rt::Ref<rt::io::Bytes> getBytes(const rt::String& key);
  // How a stored value of a key reads (null: missing), by its kind and rule.
  static rt::Dynamic read(const Key& key, const rt::Dynamic& stored);

  // --- writing --------------------------------------------------------------------------
  // Sets the field (no store: nothing happens). A key of the table is stored
  // in its own kind; other keys (mods) as given.
  static void set(const rt::String& key, const rt::Dynamic& value);
  static void setBool(const rt::String& key, bool value) { set(key, rt::Dynamic(value)); }
  static void setInt(const rt::String& key, int32_t value) { set(key, rt::Dynamic(value)); }
  static void setFloat(const rt::String& key, double value) { set(key, rt::Dynamic(value)); }
  static void setString(const rt::String& key, const rt::String& value) { set(key, rt::Dynamic(value)); }
  static void setBytes(const rt::String& key, const rt::Ref<rt::io::Bytes>& value);
  // Writes the store to disk; a failure is logged and the values in memory stay.
  static void flush();
  // Deletes every key and the store's file.
  static void clear();

  // A mod's enabled flag: enabled unless its path key holds false.
  static bool modEnabled(const rt::String& path);
  // Stores the flag under the path key and flushes.
  static void setModEnabled(const rt::String& path, bool enabled);

  // --- the statics of the options --------------------------------------------------------
  // Reads the gameplay and interface keys of `record` into their statics in
  // START_UP order. Missing keys leave their static unless `resetMissing`,
  // which puts it back to the key's missing value.
  static void readOptions(const rt::Ref<rt::Object>& record, bool resetMissing = false);
  // readOptions of the store's data with missing keys reset: for settings
  // replaced (downloaded) or cleared at run time.
  static void reapplyOptions();
  // "difficulty": when present, the mode it names (the default mode when the
  // registry has none of that id) becomes current; missing changes nothing.
  static void readDifficulty();
  // "auto_collect" as stored (once a Bool) -> -1, 0 or 1.
  static int32_t autoCollect(const rt::Dynamic& stored);

  Settings() = default;
};

}  // namespace mining::ui
