/*
 * Turns the loosely typed values of the settings store into typed ones and back, and copies option
 * values into the statics that other classes consult. One table gives a key its kind, Bool rule
 * and missing value: read applies the kind and rule, getBool, getInt and getFloat fall back on the
 * missing value, and set converts to the kind before storing. A second table pairs the option keys
 * with functions that assign the statics. Calling set changes neither a static nor the disk:
 * readOptions or reapplyOptions must run for the first, flush for the second.
 */
#include "mining/ui/Settings.hpp"

#include <cmath>
#include <string>

#include "ember/PlayBudget.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

using rt::Dynamic;
using K = Settings::Kind;
using G = Settings::Group;
using R = Settings::BoolRule;

// The columns follow Settings::Key. A Bool row that names no rule gets NonZero, the member's
// default. Rows with a note spell out a rule merely to reach the last column; it has no effect
// there, because read looks at the rule for Bool keys alone. A null in the missing column means
// the caller has to choose a value itself.
std::vector<Settings::Key> makeKeys() {
  const Dynamic T(true), F(false), none;
  return {
      // Sound, display, language and difficulty.
      {Settings::BGM_VOL, K::Float, G::Sound, Dynamic(1.0)},
      {Settings::SFX_VOL, K::Float, G::Sound, Dynamic(1.0)},
      {Settings::MUTED, K::Bool, G::Sound, F, R::IsTrue},
      {Settings::FULLSCREEN, K::Bool, G::Display, F, R::IsTrue},
      {Settings::LANGUAGE, K::String, G::Display, none, R::NonZero, "the first language of the language list"},
      {Settings::DIFFICULTY, K::String, G::Display, none, R::NonZero,
       "no stored choice: the built-in default difficulty mode stays current"},
      // Gameplay and interface options.
      {Settings::MAX_OVERWEIGHT, K::Int, G::Option, Dynamic(1000)},
      {Settings::AUTO_HEAL, K::Bool, G::Option, T},
      {Settings::AUTO_STAMINA, K::Bool, G::Option, T},
      {Settings::AUTO_COLLECT, K::Int, G::Option, Dynamic(0)},
      {Settings::BLUEPRINT_PLACE, K::Bool, G::Option, T},
      {Settings::TALK_QUEST, K::Bool, G::Option, T},
      {Settings::MINE_WALKWAYS, K::Bool, G::Option, T},
      {Settings::HOTKEY_SWITCH, K::Bool, G::Option, T},
      {Settings::STOREHOUSE_PRIORITY, K::Bool, G::Option, F},
      {Settings::ALLOW_FLASH, K::Bool, G::Option, T},
      {Settings::ITEM_DISCOVER, K::Bool, G::Option, T},
      {Settings::NOTIFICATIONS, K::Int, G::Option, Dynamic(0)},
      {Settings::BLUEPRINT_ALL, K::Bool, G::Option, T},
      {Settings::TEXT_SPEED, K::Float, G::Option, Dynamic(4.0)},
      {Settings::NO_COUNT, K::Bool, G::Option, F},
      {Settings::FADE_UI, K::Float, G::Option, Dynamic(1.0)},
      {Settings::NOTIFY_AWAY, K::Bool, G::Option, T},
      {Settings::WARN_TOSS, K::Bool, G::Option, T},
      {Settings::MOVE_ALL, K::Bool, G::Option, F},
      {Settings::SCRIPT_STEPS, K::Int, G::Option, Dynamic(static_cast<int32_t>(ember::PlayBudget::kDefaultSteps))},
      // Records stored as bytes.
      {Settings::CONTROLS, K::Bytes, G::Record, none, R::NonZero,
       "the controller's default keyboard and gamepad bindings"},
      {Settings::ACHIEVEMENTS, K::Bytes, G::Record, none, R::NonZero, "nothing earned"},
      {Settings::COLORS, K::Bytes, G::Record, none, R::NonZero,
       "a freshly drawn appearance for the player type"},
      // Other windows.
      {Settings::COMPLETE_CREDITS, K::Bool, G::Window, F, R::IsTrue},
      {Settings::MULTIPLAYER, K::String, G::Window, none, R::NonZero,
       "the cloud-save name, else the GOG Galaxy persona name, else the host name, else empty"},
      {Settings::MP_HOST, K::String, G::Window, none, R::NonZero, "an empty address field"},
      {Settings::CHAT_PRE, K::String, G::Window, none, R::NonZero, "empty"},
      {Settings::CHAT_POST, K::String, G::Window, none, R::NonZero, "empty"},
  };
}

// The static an option key feeds, given the value as read (never null).
struct Feed {
  const char* key;
  // The argument is either the result of Settings::read or the key's missing value, so it already
  // has the key's kind.
  void (*apply)(const Dynamic& v);
};

void applyFade(const Dynamic& v) {
  const double fade = v.toFloat();
  // Without a HUD there is nothing on screen to fade, so setting the static is enough.
  if (!GUI::instance) {
    GUI::FADE = fade;
    return;
  }
  // setFade also fades the HUD on screen; it stores the value, which must
  // not bring back a key that is missing.
  const rt::Ref<rt::Anon> d = Settings::data();
  // The raw stored value is kept, not a converted one, so the store ends as it began. Example: the
  // key is missing and 1.0 is applied as the default; setFade stores 1.0 and the remove below
  // takes it out again, so has still answers false.
  const bool had = d && d->has(rt::Atom(Settings::FADE_UI));
  const Dynamic before = had ? d->get(rt::Atom(Settings::FADE_UI)) : Dynamic();
  GUI::setFade(fade);
  if (!d) return;
  if (had) d->set(rt::Atom(Settings::FADE_UI), before);
  else d->remove(rt::Atom(Settings::FADE_UI));
}

// The row order is the start-up order. Each key here has a non-null missing value in makeKeys,
// which readOptions relies on when it resets. A new option needs a row in both tables: without one
// here it can be stored and read, but readOptions passes it over.
const Feed kFeeds[] = {
    {Settings::TEXT_SPEED, [](const Dynamic& v) { orvexfl::RevealText::TEXT_SPEED = v.toFloat(); }},
    {Settings::NOTIFY_AWAY, [](const Dynamic& v) { npc::NPC::NOTIFY_AWAY = v.toBool(); }},
    {Settings::AUTO_HEAL, [](const Dynamic& v) { Player::AUTO_HEAL = v.toBool(); }},
    {Settings::AUTO_STAMINA, [](const Dynamic& v) { Player::AUTO_STAMINA = v.toBool(); }},
    {Settings::MINE_WALKWAYS, [](const Dynamic& v) { world::Area::MINE_WALKWAYS = v.toBool(); }},
    {Settings::BLUEPRINT_ALL, [](const Dynamic& v) { InventoryList::BLUEPRINT_ALL = v.toBool(); }},
    {Settings::NOTIFICATIONS, [](const Dynamic& v) { NotificationQueue::OPTIONS = v.toInt(); }},
    {Settings::MAX_OVERWEIGHT, [](const Dynamic& v) { renderer::PlayerRenderer::max_overweight = v.toInt(); }},
    {Settings::MOVE_ALL, [](const Dynamic& v) { Player::MOVE_ALL = v.toBool(); }},
    {Settings::FADE_UI, &applyFade},
    {Settings::NO_COUNT, [](const Dynamic& v) { Main::NO_COUNT = v.toBool(); }},
    {Settings::ALLOW_FLASH, [](const Dynamic& v) { Main::ALLOW_FLASH = v.toBool(); }},
    {Settings::WARN_TOSS, [](const Dynamic& v) { Player::WARN_TOSS = v.toBool(); }},
    {Settings::ITEM_DISCOVER, [](const Dynamic& v) { Player::ITEM_DISCOVER = v.toBool(); }},
    {Settings::BLUEPRINT_PLACE, [](const Dynamic& v) { Player::BLUEPRINT_PLACE = v.toBool(); }},
    {Settings::TALK_QUEST, [](const Dynamic& v) { Player::TALK_QUEST = v.toBool(); }},
    {Settings::AUTO_COLLECT, [](const Dynamic& v) { Player::AUTO_COLLECT = v.toInt(); }},
    {Settings::HOTKEY_SWITCH, [](const Dynamic& v) { Player::HOTKEY_SWITCH = v.toBool(); }},
    {Settings::STOREHOUSE_PRIORITY, [](const Dynamic& v) { Player::STOREHOUSE_PRIORITY = v.toBool(); }},
    {Settings::SCRIPT_STEPS, [](const Dynamic& v) { ember::PlayBudget::setSteps(v.toInt()); }},
};

// The named field of any record the store may be handed (its data, or a
// record unserialized from downloaded settings); null when absent.
Dynamic fieldOf(const rt::Ref<rt::Object>& record, const char* key) {
  if (!record) return Dynamic();
  // A plain record is asked directly; an object of another class is searched through reflection
  // under the same field name.
  if (auto anon = rt::as<rt::Anon>(record)) return anon->get(rt::Atom(key));
  return rt::Reflect::field(Dynamic(record), rt::Atom(key));
}

}  // namespace

const std::vector<Settings::Key>& Settings::keys() {
  // Built at the first call and constant afterwards, so the pointers that find returns into it
  // stay valid.
  static const std::vector<Key> table = makeKeys();
  return table;
}

const Settings::Key* Settings::find(const rt::String& name) {
  if (name.isNull()) return nullptr;
  for (const Key& k : keys())
    if (name == rt::String(k.name)) return &k;
  return nullptr;
}

const std::vector<const char*>& Settings::startUpOrder() {
  // Derived from kFeeds, so the published order cannot drift from the one readOptions walks.
  static const std::vector<const char*> order = [] {
    std::vector<const char*> out;
    for (const Feed& f : kFeeds) out.push_back(f.key);
    return out;
  }();
  return order;
}

rt::Ref<platform::SharedObject> Settings::store() { return orvexfl::adv::AdvApp::settings; }

rt::Ref<rt::Anon> Settings::data() {
  rt::Ref<platform::SharedObject> s = store();
  if (!s) return nullptr;
  // A writer needs a record to put its field into, so an empty one is made here. The reader get
  // checks for a record itself and leaves a store without one as it is.
  if (!s->data) s->data = rt::make<rt::Anon>();
  return s->data;
}

Dynamic Settings::get(const rt::String& key) {
  if (key.isNull()) return Dynamic();
  rt::Ref<platform::SharedObject> s = store();
  if (!s || !s->data) return Dynamic();
  return s->data->get(rt::Atom(key));
}

bool Settings::has(const rt::String& key) { return !get(key).isNull(); }

int32_t Settings::autoCollect(const Dynamic& stored) {
  // The Bool test has to come before the integer conversion, which would not map true to 0 and
  // false to -1. A number such as 1 passes through unchanged.
  if (stored.isBool()) return stored.toBool() ? 0 : -1;
  return stored.toInt();
}

Dynamic Settings::read(const Key& key, const Dynamic& stored) {
  // Missing is settled before any conversion; afterwards it could no longer be told from a stored
  // 0 or false.
  if (stored.isNull()) return Dynamic();
  switch (key.kind) {
    case Kind::Bool:
      switch (key.boolRule) {
        case BoolRule::IsTrue:
          // A stored Int 1 reads as false under this rule, since it is not a Bool.
          return Dynamic(stored.isBool() && stored.toBool());
        case BoolRule::NotFalse:
          return Dynamic(!(stored.isBool() && !stored.toBool()));
        case BoolRule::NonZero:
          // Leaves the inner switch for the integer test below it, where a stored 2 gives true and
          // 0 gives false.
          break;
      }
      return Dynamic(stored.toInt() != 0);
    case Kind::Int:
      // Both names are wrapped in rt::String so that their contents are compared and not the
      // addresses of two char pointers.
      if (rt::String(key.name) == rt::String(AUTO_COLLECT)) return Dynamic(autoCollect(stored));
      return Dynamic(stored.toInt());
    case Kind::Float: {
      const double v = stored.toFloat();
      // Turning NaN into null lets the getters supply the default, for example 4.0 for
      // "text_speed", instead of handing NaN to the game.
      return std::isnan(v) ? Dynamic() : Dynamic(v);
    }
    case Kind::String:
      return Dynamic(stored.toString());
    case Kind::Bytes:
      return stored.as<rt::io::Bytes>() ? stored : Dynamic();
  }
  return Dynamic();
}

namespace {

// The result is null just when the stored value reads as missing and the table has no plain
// default for the key.
Dynamic readOrMissing(const Settings::Key& k, const Dynamic& stored) {
  Dynamic v = Settings::read(k, stored);
  return v.isNull() ? k.missing : v;
}

}  // namespace

bool Settings::getBool(const rt::String& key) {
  const Key* k = find(key);
  // A null key ends up here as well, and modEnabled answers true for it.
  if (!k) return modEnabled(key);
  return readOrMissing(*k, get(key)).toBool();
}

int32_t Settings::getInt(const rt::String& key) {
  const Key* k = find(key);
  const Dynamic stored = get(key);
  // A key outside the table has neither a rule nor a default, so the raw value is converted as it
  // is.
  if (!k) return stored.toInt();
  return readOrMissing(*k, stored).toInt();
}

double Settings::getFloat(const rt::String& key) {
  const Key* k = find(key);
  const Dynamic stored = get(key);
  if (!k) return stored.toFloat();
  return readOrMissing(*k, stored).toFloat();
}

rt::String Settings::getString(const rt::String& key) {
  // The table is not consulted: its String keys have null as their missing value, so there is no
  // default to apply.
  const Dynamic stored = get(key);
  return stored.isNull() ? rt::String() : stored.toString();
}

rt::Ref<rt::io::Bytes> Settings::getBytes(const rt::String& key) {
  return get(key).as<rt::io::Bytes>();
}

void Settings::set(const rt::String& key, const Dynamic& value) {
  if (key.isNull()) return;
  rt::Ref<rt::Anon> d = data();
  if (!d) return;
  Dynamic stored = value;
  // A null value skips the conversion and is stored as null, which later reads as missing. Bytes
  // keys take the value unchecked; read drops anything that is not bytes on the way out.
  if (const Key* k = find(key); k && !value.isNull()) {
    switch (k->kind) {
      case Kind::Bool: stored = Dynamic(value.toBool()); break;
      case Kind::Int: stored = Dynamic(value.toInt()); break;
      case Kind::Float: stored = Dynamic(value.toFloat()); break;
      case Kind::String: stored = Dynamic(value.toString()); break;
      case Kind::Bytes: break;
    }
  }
  d->set(rt::Atom(key), stored);
}

void Settings::setBytes(const rt::String& key, const rt::Ref<rt::io::Bytes>& value) {
  set(key, Dynamic(rt::Ref<rt::Object>(value)));
}

void Settings::flush() {
  rt::Ref<platform::SharedObject> s = store();
  if (!s) return;
  // Catching everything keeps a failed write from unwinding into callers such as setModEnabled,
  // which flush as a side step of their own work.
  try {
    s->flush();
  } catch (...) {
    RT_TRACE(Dynamic(rt::String("Warning: the settings could not be saved: ") +
                     rt::currentExceptionValue().toString()));
  }
}

void Settings::clear() {
  // The statics keep their last values after this; reapplyOptions has to follow to bring them back
  // to the defaults.
  if (rt::Ref<platform::SharedObject> s = store()) s->clear();
}

bool Settings::modEnabled(const rt::String& path) {
  const Dynamic v = get(path);
  return !(v.isBool() && !v.toBool());
}

void Settings::setModEnabled(const rt::String& path, bool enabled) {
  // set would ignore a null path too, but returning here also spares a pointless write to disk.
  if (path.isNull()) return;
  set(path, Dynamic(enabled));
  flush();
}

// Walks kFeeds and sends each field through the same conversion as the getters, so a NaN or
// otherwise unreadable value counts as missing. Example: a record without "text_speed" leaves
// RevealText::TEXT_SPEED alone, or sets it to 4.0 when resetMissing is true. The record need not
// be the store's own data.
void Settings::readOptions(const rt::Ref<rt::Object>& record, bool resetMissing) {
  for (const Feed& f : kFeeds) {
    const Key* k = find(rt::String(f.key));
    if (!k) continue;
    const Dynamic v = read(*k, fieldOf(record, f.key));
    if (!v.isNull()) f.apply(v);
    else if (resetMissing) f.apply(k->missing);
  }
}

void Settings::reapplyOptions() {
  rt::Ref<platform::SharedObject> s = store();
  // Without a store the record is null, each field reads as missing, and the defaults are applied
  // throughout.
  readOptions(s ? rt::Ref<rt::Object>(s->data) : nullptr, true);
}

void Settings::readDifficulty() {
  const Dynamic stored = get(rt::String(DIFFICULTY));
  // Nothing stored leaves the current mode alone, whereas a stored id that cannot be found, or a
  // registry not yet made, selects DEFAULT below.
  if (stored.isNull()) return;
  const rt::String id = stored.toString();
  rt::Ref<DifficultyMode> found;
  if (DifficultyMode::modes && DifficultyMode::modes->exists(id)) found = DifficultyMode::modes->get(id);
  DifficultyMode::current = found ? found : DifficultyMode::DEFAULT;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Settings, "com.tamsinvoll.mining.ui.Settings", rt::Object)
void mining::ui::Settings::__reflect(rt::ClassBuilder<Settings>& b) {
  using S = Settings;
  // The strings are the names under which reflection offers these methods, so they have to stay as
  // they are even if a C++ method is renamed. The key table, data and readOptions are not offered.
  b.ctor<>()
      .staticMethod("store", &S::store)
      .staticMethod("get", &S::get)
      .staticMethod("has", &S::has)
      .staticMethod("getBool", &S::getBool)
      .staticMethod("getInt", &S::getInt)
      .staticMethod("getFloat", &S::getFloat)
      .staticMethod("getString", &S::getString)
      .staticMethod("getBytes", &S::getBytes)
      .staticMethod("set", &S::set)
      .staticMethod("setBool", &S::setBool)
      .staticMethod("setInt", &S::setInt)
      .staticMethod("setFloat", &S::setFloat)
      .staticMethod("setString", &S::setString)
      .staticMethod("setBytes", &S::setBytes)
      .staticMethod("flush", &S::flush)
      .staticMethod("clear", &S::clear)
      .staticMethod("modEnabled", &S::modEnabled)
      .staticMethod("setModEnabled", &S::setModEnabled)
      .staticMethod("reapplyOptions", &S::reapplyOptions)
      .staticMethod("readDifficulty", &S::readDifficulty);
}
