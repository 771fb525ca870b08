// The settings store's keys: every key with its kind and missing value, the
// reading rules (three kinds of Bool, numbers, strings, bytes, the old Bool
// "auto_collect"), the typed writers, the start-up reading of the option
// statics in order, and settings replaced or cleared at run time putting the
// statics in step with the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ember/PlayBudget.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Settings.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

using mining::ui::Settings;
using rt::Dynamic;

// The static each option key feeds, read as a value.
const std::vector<std::pair<const char*, std::function<Dynamic()>>>& statics() {
  using mining::Player;
  // Built once, on the first call, but each lambda reads its static when it is called, so the same
  // table serves before and after start-up or a change. Its 20 keys are the ones in the start-up
  // order checked below. A new option key needs a line here too, or the start-up and reset tests
  // pass without looking at its static.
  static const std::vector<std::pair<const char*, std::function<Dynamic()>>> table = {
      {"max_overweight", [] { return Dynamic(mining::renderer::PlayerRenderer::max_overweight); }},
      {"auto_heal", [] { return Dynamic(Player::AUTO_HEAL); }},
      {"auto_stamina", [] { return Dynamic(Player::AUTO_STAMINA); }},
      {"auto_collect", [] { return Dynamic(Player::AUTO_COLLECT); }},
      {"blueprint_place", [] { return Dynamic(Player::BLUEPRINT_PLACE); }},
      {"talk_quest", [] { return Dynamic(Player::TALK_QUEST); }},
      {"mine_walkways", [] { return Dynamic(mining::world::Area::MINE_WALKWAYS); }},
      {"hotkey_switch", [] { return Dynamic(Player::HOTKEY_SWITCH); }},
      {"storehouse_priority", [] { return Dynamic(Player::STOREHOUSE_PRIORITY); }},
      {"allow_flash", [] { return Dynamic(mining::Main::ALLOW_FLASH); }},
      {"item_discover", [] { return Dynamic(Player::ITEM_DISCOVER); }},
      {"notifications", [] { return Dynamic(mining::ui::NotificationQueue::OPTIONS); }},
      {"blueprint_all", [] { return Dynamic(mining::ui::InventoryList::BLUEPRINT_ALL); }},
      {"text_speed", [] { return Dynamic(orvexfl::RevealText::TEXT_SPEED); }},
      {"no_count", [] { return Dynamic(mining::Main::NO_COUNT); }},
      {"fade_ui", [] { return Dynamic(mining::ui::GUI::FADE); }},
      {"notify_away", [] { return Dynamic(mining::npc::NPC::NOTIFY_AWAY); }},
      {"warn_toss", [] { return Dynamic(Player::WARN_TOSS); }},
      {"move_all", [] { return Dynamic(Player::MOVE_ALL); }},
      {"script_steps", [] { return Dynamic(static_cast<int32_t>(ember::PlayBudget::stepsPerRun)); }},
  };
  return table;
}

// A value of each option key other than its missing one.
Dynamic otherThanMissing(const Settings::Key& k) {
  // The script budget keeps to its bounds (at least some thousands of steps).
  if (std::string(k.name) == "script_steps") return Dynamic(40'000);
  // Only Bool, Int and Float keys feed a static, so the default branch is the Float one. Halving
  // gives 2.0 for text_speed (4.0) and 0.5 for fade_ui (1.0), but a Float key whose missing value
  // is 0 would get 0 back and need its own case.
  switch (k.kind) {
    case Settings::Kind::Bool: return Dynamic(!k.missing.toBool());
    // 1 for every key but one whose missing value is already 1: max_overweight goes from 1000 to
    // 1, notifications from 0 to 1.
    case Settings::Kind::Int: return Dynamic(k.missing.toInt() == 1 ? -1 : 1);
    default: return Dynamic(k.missing.toFloat() / 2);
  }
}

// The tests call start() themselves, which leaves room to fill the store first; seed() has no
// effect on start-up if it runs after start().
class SettingsTest : public minetest::MainFixture {
 protected:
  // Writes `fill`'s keys into the store file before the game starts.
  void seed(const std::function<void(rt::Anon&)>& fill) {
    auto s = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
    // A fresh object in place of the old data, so the file holds exactly the keys that fill sets.
    s->data = rt::make<rt::Anon>();
    fill(*s->data);
    s->flush();
    // Closes the store opened here, so that start() opens it anew from the file.
    platform::SharedObject::closeAll();
  }
  // Compares each static with the missing value in its key's entry, so the expected values are not
  // repeated here. The ASSERT leaves only this helper; the calling test goes on after it.
  static void expectStaticsAtMissing(const char* when) {
    for (const auto& [key, read] : statics()) {
      const Settings::Key* k = Settings::find(rt::String(key));
      ASSERT_TRUE(k) << key;
      EXPECT_TRUE(read() == k->missing) << when << ": " << key << " is " << read().toString().std();
    }
  }
};

TEST_F(SettingsTest, EveryKeyHasOneEntryWithItsKindAndMissingValue) {
  // Strings and byte values have no missing value of their own: theirs is null, written as
  // Dynamic().
  const struct {
    const char* key;
    Settings::Kind kind;
    Dynamic missing;
  } expected[] = {
      {"bgm_vol", Settings::Kind::Float, Dynamic(1.0)},      {"sfx_vol", Settings::Kind::Float, Dynamic(1.0)},
      {"muted", Settings::Kind::Bool, Dynamic(false)},       {"fullscreen", Settings::Kind::Bool, Dynamic(false)},
      {"language", Settings::Kind::String, Dynamic()},       {"difficulty", Settings::Kind::String, Dynamic()},
      {"max_overweight", Settings::Kind::Int, Dynamic(1000)}, {"auto_heal", Settings::Kind::Bool, Dynamic(true)},
      {"auto_stamina", Settings::Kind::Bool, Dynamic(true)}, {"auto_collect", Settings::Kind::Int, Dynamic(0)},
      {"blueprint_place", Settings::Kind::Bool, Dynamic(true)}, {"talk_quest", Settings::Kind::Bool, Dynamic(true)},
      {"mine_walkways", Settings::Kind::Bool, Dynamic(true)}, {"hotkey_switch", Settings::Kind::Bool, Dynamic(true)},
      {"storehouse_priority", Settings::Kind::Bool, Dynamic(false)},
      {"allow_flash", Settings::Kind::Bool, Dynamic(true)},  {"item_discover", Settings::Kind::Bool, Dynamic(true)},
      {"notifications", Settings::Kind::Int, Dynamic(0)},    {"blueprint_all", Settings::Kind::Bool, Dynamic(true)},
      {"text_speed", Settings::Kind::Float, Dynamic(4.0)},   {"no_count", Settings::Kind::Bool, Dynamic(false)},
      {"fade_ui", Settings::Kind::Float, Dynamic(1.0)},      {"notify_away", Settings::Kind::Bool, Dynamic(true)},
      {"warn_toss", Settings::Kind::Bool, Dynamic(true)},    {"move_all", Settings::Kind::Bool, Dynamic(false)},
      {"script_steps", Settings::Kind::Int, Dynamic(50'000)},
      {"controls", Settings::Kind::Bytes, Dynamic()},        {"achievements", Settings::Kind::Bytes, Dynamic()},
      {"colors", Settings::Kind::Bytes, Dynamic()},          {"complete_credits", Settings::Kind::Bool, Dynamic(false)},
      {"multiplayer", Settings::Kind::String, Dynamic()},    {"mp_host", Settings::Kind::String, Dynamic()},
      {"chat_pre", Settings::Kind::String, Dynamic()},       {"chat_post", Settings::Kind::String, Dynamic()},
  };
  // Together with the lookup of each name and the count of distinct names at the end, this makes
  // the two lists match one to one. A key added to the settings alone fails here; one listed twice
  // in the table leaves fewer names than rows.
  ASSERT_EQ(Settings::keys().size(), std::size(expected));
  std::set<std::string> names;
  for (const auto& e : expected) {
    const Settings::Key* k = Settings::find(rt::String(e.key));
    // Stops the test at an unknown key, since the checks after it dereference the entry.
    ASSERT_TRUE(k) << e.key;
    EXPECT_EQ(k->kind, e.kind) << e.key;
    EXPECT_TRUE(k->missing == e.missing) << e.key;
    // A key whose missing value is computed by its reader says what it is.
    EXPECT_EQ(k->missing.isNull(), k->missingNote != nullptr) << e.key;
    names.insert(e.key);
  }
  EXPECT_EQ(names.size(), std::size(expected));
  EXPECT_FALSE(Settings::find(rt::String("away_notifications")));  // the key is "notify_away"
  // Copied into a vector of strings so that the whole sequence is compared: a key that moved fails
  // just like one that was added or dropped.
  const std::vector<std::string> order(Settings::startUpOrder().begin(), Settings::startUpOrder().end());
  EXPECT_EQ(order,
            (std::vector<std::string>{"text_speed", "notify_away", "auto_heal", "auto_stamina", "mine_walkways",
                                      "blueprint_all", "notifications", "max_overweight", "move_all", "fade_ui",
                                      "no_count", "allow_flash", "warn_toss", "item_discover", "blueprint_place",
                                      "talk_quest", "auto_collect", "hotkey_switch", "storehouse_priority",
                                      "script_steps"}));
}

TEST_F(SettingsTest, StoredValuesReadByTheirKeysRules) {
  start();
  auto bytes = rt::io::Bytes::alloc(3);
  // (key, stored value, what the reader gets; null: missing)
  const struct {
    const char* key;
    Dynamic stored, read;
  } cases[] = {
      {"auto_heal", Dynamic(false), Dynamic(false)},
      {"auto_heal", Dynamic(2), Dynamic(true)},  // options: any integer but 0
      {"auto_heal", Dynamic(0), Dynamic(false)},
      {"auto_heal", Dynamic(0.5), Dynamic(false)},
      {"auto_heal", Dynamic(rt::String("yes")), Dynamic(false)},
      {"fullscreen", Dynamic(1), Dynamic(false)},  // only the Bool true
      {"fullscreen", Dynamic(true), Dynamic(true)},
      {"muted", Dynamic(rt::String("true")), Dynamic(false)},
      {"complete_credits", Dynamic(true), Dynamic(true)},
      {"auto_collect", Dynamic(true), Dynamic(0)},  // once a Bool
      {"auto_collect", Dynamic(false), Dynamic(-1)},
      {"auto_collect", Dynamic(1), Dynamic(1)},
      {"max_overweight", Dynamic(512.9), Dynamic(512)},
      {"text_speed", Dynamic(7), Dynamic(7.0)},
      {"text_speed", Dynamic(rt::String("fast")), Dynamic()},  // no number: missing
      {"language", Dynamic(rt::String("en")), Dynamic(rt::String("en"))},
      {"controls", Dynamic(rt::String("bytes?")), Dynamic()},  // not bytes: missing
      {"controls", Dynamic(bytes), Dynamic(bytes)},
      {"chat_pre", Dynamic(), Dynamic()},
  };
  // The stored value is handed straight to read() instead of being set first, because set()
  // converts to the key's kind: 512.9 would already be 512 in the store, and the reading rule
  // would go untested.
  for (const auto& c : cases) {
    const Dynamic got = Settings::read(*Settings::find(rt::String(c.key)), c.stored);
    EXPECT_TRUE(got == c.read) << c.key << " " << c.stored.toString().std() << " -> " << got.toString().std();
  }
  // Missing keys give the missing value; the typed readers apply the rules.
  EXPECT_EQ(Settings::getFloat(rt::String("bgm_vol")), 1.0);
  EXPECT_TRUE(Settings::getBool(rt::String("notify_away")));
  // A String or Bytes key that is not stored reads as null, not as an empty string or an empty
  // buffer, so callers have to test for it.
  EXPECT_TRUE(Settings::getString(rt::String("mp_host")).isNull());
  EXPECT_FALSE(Settings::getBytes(rt::String("colors")));
  // The conversion happens on writing. The raw integer 1 given to read() for fullscreen above
  // counts as false, while the 1 set here is stored as true and reads back as true.
  Settings::set(rt::String("muted"), Dynamic(1));  // stored as the Bool true
  EXPECT_TRUE(Settings::get(rt::String("muted")).isBool());
  EXPECT_TRUE(Settings::getBool(rt::String("muted")));
  // A mod's key: enabled unless it holds false.
  const rt::String mod("data/mods/lanterns");
  // A mod's path is itself the key and has no entry in the key table, so neither a kind nor a
  // missing value from there applies; not being stored means enabled.
  EXPECT_TRUE(Settings::modEnabled(mod));
  // Unlike auto_heal, where a stored 0 reads as false, a 0 under a mod's key still counts as
  // enabled. Only the Bool false turns the mod off.
  Settings::set(mod, Dynamic(0));
  EXPECT_TRUE(Settings::getBool(mod));
  Settings::setModEnabled(mod, false);
  EXPECT_FALSE(Settings::getBool(mod));
}

TEST_F(SettingsTest, WritersStoreTheKeysKindAndOnlyAFlushReachesTheDisk) {
  start();
  // Each of these three values is given in another type than its key's kind: 1200.7 is cut to the
  // Int 1200, 0 becomes the Bool false and the integer 8 becomes a Float.
  Settings::set(rt::String("max_overweight"), Dynamic(1200.7));
  Settings::set(rt::String("auto_heal"), Dynamic(0));
  Settings::set(rt::String("text_speed"), Dynamic(8));
  Settings::setString(rt::String("chat_pre"), rt::String("[me] "));
  auto colours = rt::io::Bytes::alloc(4);
  Settings::setBytes(rt::String("colors"), colours);
  EXPECT_TRUE(Settings::get(rt::String("max_overweight")) == Dynamic(1200));
  EXPECT_TRUE(Settings::get(rt::String("max_overweight")).isInt());
  EXPECT_TRUE(Settings::get(rt::String("auto_heal")).isBool());
  EXPECT_TRUE(Settings::get(rt::String("text_speed")).isFloat());
  EXPECT_EQ(Settings::getBytes(rt::String("colors")), colours);
  // Parses the file itself, not the open store, whose memory already holds the new values and
  // would hide a missing flush.
  auto onDisk = [] {
    std::string file = Settings::store()->filePath();
    FILE* f = std::fopen(file.c_str(), "rb");
    // No file reads as an empty object, so the same check works before the first flush and after a
    // clear.
    if (!f) return platform::SharedObject::Reading{rt::make<rt::Anon>()};
    std::string content;
    char buf[4096];
    // Reads in binary and appends by length, so zero bytes in the content are kept; the loop ends
    // when fread returns 0.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) content.append(buf, n);
    std::fclose(f);
    return platform::SharedObject::read(content);
  };
  // The key was set above but not flushed, so it must not be in the file yet.
  EXPECT_FALSE(onDisk().data->has(rt::Atom("chat_pre")));
  Settings::flush();
  auto kept = onDisk().data;
  EXPECT_TRUE(kept->get(rt::Atom("chat_pre")) == Dynamic(rt::String("[me] ")));
  EXPECT_TRUE(kept->get(rt::Atom("max_overweight")) == Dynamic(1200));
  EXPECT_EQ(kept->get(rt::Atom("colors")).as<rt::io::Bytes>()->length(), 4);
  // Clearing removes every key and the file.
  Settings::clear();
  // has() tells a stored key from a missing one, which the typed readers cannot: they give the
  // missing value in both cases.
  for (const Settings::Key& k : Settings::keys()) EXPECT_FALSE(Settings::has(rt::String(k.name))) << k.name;
  EXPECT_FALSE(onDisk().data->has(rt::Atom("chat_pre")));
}

TEST_F(SettingsTest, WithNoStoreTheGameStartsAtEveryMissingValue) {
  start();
  expectStaticsAtMissing("fresh start");
  // Display state, sound and difficulty have no line in the table of statics, so they are checked
  // one by one.
  EXPECT_EQ(platform::Lib::stage()->get_displayState(), rt::String("normal"));
  EXPECT_FALSE(orvexfl::adv::sound::SoundManager::isMuted());
  EXPECT_EQ(orvexfl::adv::sound::SoundManager::getBGMVol(), 1.0);
  EXPECT_EQ(orvexfl::adv::sound::SoundManager::getSFXVol(), 1.0);
  EXPECT_EQ(mining::DifficultyMode::current, mining::DifficultyMode::DEFAULT);
}

TEST_F(SettingsTest, StoredOptionsOverwriteTheirStaticsAtStartUp) {
  seed([](rt::Anon& d) {
    // Every option gets a value other than its missing one, for example false for auto_heal and
    // 40,000 for script_steps. A key that start-up skips then shows up as a static that differs
    // from the stored value.
    for (const auto& [key, read] : statics()) d.set(rt::Atom(key), otherThanMissing(*Settings::find(rt::String(key))));
    // Has to follow the loop, which has just stored 1 under this key. The old false must arrive in
    // the static as -1.
    d.set(rt::Atom("auto_collect"), Dynamic(false));  // the old Bool form
    d.set(rt::Atom("difficulty"), Dynamic(rt::String("no such mode")));
  });
  // Cleared so that the default mode found at the end can only have been set during start().
  mining::DifficultyMode::current = nullptr;
  start();
  for (const auto& [key, read] : statics()) {
    const Settings::Key* k = Settings::find(rt::String(key));
    const Dynamic want = std::string(key) == "auto_collect" ? Dynamic(-1) : otherThanMissing(*k);
    EXPECT_TRUE(read() == want) << key << " is " << read().toString().std();
  }
  // The step budget is a static that outlives the test, so the 40,000 read from the store is put
  // back to the default for the tests that follow.
  ember::PlayBudget::setSteps(ember::PlayBudget::kDefaultSteps);
  // A difficulty the registry does not know gives the default mode.
  EXPECT_EQ(mining::DifficultyMode::current, mining::DifficultyMode::DEFAULT);
}

TEST_F(SettingsTest, MissingKeysLeaveStaticsAtStartUpButReplacedSettingsResetThem) {
  start();
  // Both differ from their missing values (true and 4.0), so a reset and a value left alone can be
  // told apart.
  mining::Player::AUTO_HEAL = false;
  orvexfl::RevealText::TEXT_SPEED = 9;
  Settings::readOptions(rt::make<rt::Anon>());  // start-up reading: missing leaves them
  EXPECT_FALSE(mining::Player::AUTO_HEAL);
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 9);
  // Downloaded settings replace every key and the statics follow, missing keys included.
  auto downloaded = rt::make<rt::Anon>();
  // Only two keys are given. The checks on AUTO_HEAL and TEXT_SPEED below therefore show that keys
  // absent from the new settings reset their statics as well.
  downloaded->set(rt::Atom("move_all"), Dynamic(true));
  downloaded->set(rt::Atom("notifications"), Dynamic(5));
  mining::Main::updateSettings(downloaded);
  EXPECT_TRUE(mining::Player::MOVE_ALL);
  EXPECT_EQ(mining::ui::NotificationQueue::OPTIONS, 5);
  EXPECT_TRUE(mining::Player::AUTO_HEAL);
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 4.0);
  EXPECT_FALSE(Settings::has(rt::String("text_speed")));  // re-applying writes nothing back
  EXPECT_FALSE(Settings::has(rt::String("fade_ui")));
  // ... and were flushed at once.
  platform::SharedObject::closeAll();
  // Opened again after closing everything, so the 5 has to come from the file and not from the
  // object that updateSettings changed.
  auto reopened = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
  EXPECT_TRUE(reopened->data->get(rt::Atom("notifications")) == Dynamic(5));
  // A cleared store puts every option back to its missing value.
  Settings::clear();
  // Clearing empties the store, and this call brings the statics in line with it: MOVE_ALL goes
  // from true back to false and the notification option from 5 to 0.
  Settings::reapplyOptions();
  expectStaticsAtMissing("after a clear");
}

// At namespace scope so that the trace handler below, a lambda without captures, can reach it.
std::vector<std::string> traced;

TEST_F(SettingsTest, AFlushThatFailsIsLoggedAndTheValuesStayInMemory) {
  start();
  Settings::setInt(rt::String("notifications"), 3);
  // The store's folder replaced by a plain file: the flush cannot write.
  const std::filesystem::path folder = std::filesystem::path(Settings::store()->filePath()).parent_path();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // A plain file where the folder was makes any path below it impossible to open. Removing write
  // permission would not do, since a privileged user can write regardless.
  std::FILE* f = std::fopen(folder.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fclose(f);
  traced.clear();
  rt::TraceFn before = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) {
    traced.push_back(v.toString().std());
  });
  EXPECT_NO_THROW(Settings::flush());
  // Put back before the first ASSERT, which would leave the test on failure with the recording
  // handler still installed.
  rt::Trace::setFunction(before);
  ASSERT_EQ(traced.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // cause after it open.
  EXPECT_EQ(traced[0].rfind("Warning: the settings could not be saved: ", 0), 0u) << traced[0];
  // The missing value is 0, so a 3 shows that the failed flush did not drop what was set.
  EXPECT_EQ(Settings::getInt(rt::String("notifications")), 3);
  // Left in place, the plain file would keep the store's folder from being created again at this
  // path.
  std::filesystem::remove(folder, ec);
}

}  // namespace
