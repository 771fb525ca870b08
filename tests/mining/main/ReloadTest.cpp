// Reloading the data and resetting everything: a reload in a running game
// ends in the state a fresh start with the same mods gives, the game going
// on in the same place; the reset puts settings, option statics and the
// difficulty back to a first start's.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "mining/MainFixture.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/Player.hpp"
#include "mining/Skill.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/Xml.hpp"

using mining::Main;
using orvexfl::adv::AdvApp;
using orvexfl::adv::ModHandler;

namespace {

// A mod that changes and adds definitions of many kinds.
const char* kModXml = R"(<mod>
  <name>Extra</name>
  <description>Adds and changes definitions.</description>
  <requires>Cragmere</requires>
  <init><include id="defs.xml"/></init>
</mod>)";
const char* kDefsXml = R"(<data>
  <item id="spade" type="tool" cost="99" weight="3"/>
  <item id="extra_gem" type="material" cost="7" weight="0.1"/>
  <bar id="fuel+progress" color="123456"/>
  <bar id="extra_bar" tile="hud.arrow" color="00FF00"/>
  <defaultFishing><fish id="extra"/></defaultFishing>
  <credits time="2" title="Extra">Made for the reload test</credits>
  <chat replace="extra" with="EXTRA"/>
  <element id="extra_element"/>
  <colors id="extra_colors"><color id="a" value="FF0000"/></colors>
  <difficultyMode id="extra_mode" value="7"/>
</data>)";

// One line per entry of a registry: its key, the definition's class and its
// plain fields (texts, numbers, flags; a view gives its node name and id).
std::string describe(const rt::Dynamic& v, int depth = 0) {
  if (v.isNull()) return "null";
  if (!v.isObject()) return v.toString().std();
  std::ostringstream out;
  if (auto x = v.as<rt::Xml>()) {
    out << "<" << x->get_nodeName().std() << " id=" << x->get(rt::String("id")).std() << ">";
    return out.str();
  }
  if (auto x = v.as<orvexfl::IXml>()) {
    out << "<" << x->nodeName().std() << " id=" << x->get(rt::String("id")).std() << ">";
    return out.str();
  }
  auto o = v.as<rt::Object>();
  out << (o->__class() ? o->__class()->name().std() : std::string("?"));
  if (depth > 0) return out.str();
  std::vector<rt::String> names;
  o->__fields(names);
  std::sort(names.begin(), names.end(), [](const rt::String& a, const rt::String& b) { return a.std() < b.std(); });
  for (const rt::String& n : names) {
    const rt::Dynamic f = rt::Reflect::field(v, rt::Atom(n));
    if (f.isFunction()) continue;
    out << " " << n.std() << "=" << describe(f, depth + 1);
  }
  return out.str();
}

template <class Map>
void registry(std::ostringstream& out, const char* name, const Map& map) {
  out << "[" << name << "]\n";
  if (!map) {
    out << "  (none)\n";
    return;
  }
  std::vector<std::string> lines;
  for (const rt::String& key : map->keys()) lines.push_back(key.std() + " " + describe(rt::Dynamic(map->get(key))));
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out << "  " << l << "\n";
}

// The game's definition registries and the data statics as one text.
std::string digest() {
  using namespace mining;
  std::ostringstream out;
  registry(out, "objects", world::ObjectInfo::info);
  registry(out, "hitEffects", world::ObjectInfo::hitEffects);
  registry(out, "items", item::ItemInfo::items);
  registry(out, "recipes", item::Recipe::recipes);
  registry(out, "structures", structure::StructureInfo::structures);
  registry(out, "quests", npc::Quest::quests);
  registry(out, "crops", item::CropInfo::info);
  registry(out, "elements", world::Element::elements);
  registry(out, "planets", world::Planet::planets);
  registry(out, "systems", world::SolarSystem::systems);
  registry(out, "areas", world::Generate::map);
  registry(out, "digs", world::Area::dig_map);
  registry(out, "ores", world::Area::ore_map);
  registry(out, "skills", Skill::skills);
  registry(out, "modes", DifficultyMode::modes);
  registry(out, "colors", ColorInfo::colors);
  registry(out, "offsets", OffsetInfo::offsets);
  registry(out, "skies", renderer::Parallax::parallax);
  registry(out, "familiars", familiar::FamiliarType::familiars);
  registry(out, "scenes", effects::Scene::scenes);
  registry(out, "itemTypes", item::ItemCategory::types);
  registry(out, "bars", ui::StatusBars::barDefs);
  out << "[fuelColor] " << ui::StatusBars::fuelColor << "\n";
  out << "[fishing] " << describe(effects::Fishing::default_xml) << "\n";
  out << "[credits] " << ui::Credits::time << "\n";
  if (ui::Credits::segments)
    for (int32_t i = 0; i < ui::Credits::segments->length(); ++i) out << "  " << ui::Credits::segments->get(i).std() << "\n";
  out << "[chat]\n";
  if (network::ChatWindow::replace)
    for (const rt::String& k : network::ChatWindow::replace->keys())
      out << "  " << k.std() << "=" << network::ChatWindow::replace->get(k).std() << "\n";
  out << "[difficulty] " << (DifficultyMode::current ? DifficultyMode::current->id.std() : "null") << "\n";
  return out.str();
}

std::string bytesText(const rt::Ref<rt::io::Bytes>& b) {
  return b ? std::string(b->data().begin(), b->data().end()) : std::string("<none>");
}

double fixedClock() { return 1.7e9; }

std::string hexAround(const std::string& a, const std::string& b) {
  size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  std::string out;
  char buf[8];
  for (size_t i = at > 24 ? at - 24 : 0; i < std::min(a.size(), at + 24); ++i) {
    std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(a[i]));
    out += buf;
  }
  return out;
}

// The lines only one of two digests has (empty when they are the same).
std::string difference(const std::string& a, const std::string& b) {
  auto lines = [](const std::string& t) {
    std::vector<std::string> out;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  const std::vector<std::string> la = lines(a), lb = lines(b);
  std::string out;
  for (const auto& l : la)
    if (std::find(lb.begin(), lb.end(), l) == lb.end()) out += "- " + l.substr(0, 300) + "\n";
  for (const auto& l : lb)
    if (std::find(la.begin(), la.end(), l) == la.end()) out += "+ " + l.substr(0, 300) + "\n";
  return out;
}

class MainReloadTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    // The difficulty registry is not among the statics a test start resets:
    // it goes back to the built-in mode alone, as at program start.
    mining::DifficultyMode::reset();
    modRoot = home / "mods";
    std::filesystem::create_directories(modRoot / "extra");
    std::ofstream(modRoot / "extra" / "mod.xml") << kModXml;
    std::ofstream(modRoot / "extra" / "defs.xml") << kDefsXml;
  }

  void TearDown() override {
    Main::clock = nullptr;
    MainFixture::TearDown();
  }

  // The test's mod folder and the switch of the Extra mod, set again after
  // every reset of the statics.
  void pointLoader() {
    auto roots = rt::make<rt::Array<rt::String>>();
    roots->push(rt::String(modRoot.string()));
    ModHandler::modRoots = roots;
    // The core data always, the Extra mod while it is switched on.
    ModHandler::shouldEnable = rt::nativeFunction([this](rt::Args a) {
      const bool extra = rt::Reflect::field(rt::arg(a, 0), rt::Atom("name")).toString().std() == "Extra";
      return rt::Dynamic(!extra || modOn);
    }, 1);
    Main::clock = &fixedClock;
  }

  rt::Ref<Main> startWith(bool mod) {
    modOn = mod;
    pointLoader();
    return start();
  }

  // A program start from nothing, as the fixture's own set-up gives.
  void restart() {
    if (app && app->get_parent()) app->get_parent()->removeChild(app);
    app = nullptr;
    orvexfl::DeveloperConsole::end();
    rt::ClassInfo::resetAllStatics();
    orvex::text::FontManager::defaultFont->value = rt::Dynamic();
    platform::Timer::stopAll();
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    platform::SharedObject::closeAll();
  }

  std::filesystem::path modRoot;
  bool modOn = false;
};

TEST_F(MainReloadTest, AReloadInARunningGameGivesTheStateOfAFreshStart) {
  startWith(false);
  const std::string freshWithout = digest();
  restart();
  startWith(true);
  const std::string freshWith = digest();
  ASSERT_NE(freshWith, freshWithout);  // the mod shows in the digest
  EXPECT_NE(freshWith.find("extra_gem"), std::string::npos);

  // A new game, moved away from its start.
  auto p = app->load(rt::String("slot0")).as<mining::Player>();
  ASSERT_TRUE(p);
  p->setPosition(p->xPos + 32, p->yTile, true);
  auto area = rt::as<mining::world::Area>(p->get_area());
  ASSERT_TRUE(area);
  const std::string areaId = area->id.std();
  const std::string before = bytesText(Main::makeSave(rt::Dynamic(p), app->remotePlayers, area));

  // Reloading with the same mods: the same definitions, the same game.
  app->reload();
  EXPECT_EQ(difference(freshWith, digest()), "");
  auto again = rt::as<mining::Player>(app->player);
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), p.get());  // the game was saved and loaded back
  auto areaAgain = rt::as<mining::world::Area>(again->get_area());
  ASSERT_TRUE(areaAgain);
  EXPECT_EQ(areaAgain->id.std(), areaId);
  // The game is the one a load of its save gives (a save read back
  // orders some lists as it reads them, so the reloaded game is compared
  // with that saved game loaded again, byte for byte).
  const std::string after = bytesText(Main::makeSave(rt::Dynamic(again), app->remotePlayers, areaAgain));
  EXPECT_EQ(after.size(), before.size());
  {
    auto bytes = rt::make<rt::io::Bytes>(std::vector<uint8_t>(before.begin(), before.end()));
    auto loaded = app->loadData(bytes, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    ASSERT_TRUE(loaded);
    auto loadedArea = rt::as<mining::world::Area>(loaded->get_area());
    const std::string baseline = bytesText(Main::makeSave(rt::Dynamic(loaded), app->remotePlayers, loadedArea));
    EXPECT_TRUE(after == baseline) << "the save differs from byte "
                                   << (std::mismatch(baseline.begin(), baseline.end(), after.begin(), after.end()).first -
                                       baseline.begin())
                                   << "\nloaded:   " << hexAround(baseline, after) << "\nreloaded: " << hexAround(after, baseline);
  }

  // Switching the mod off: nothing of it stays behind.
  modOn = false;
  app->reload();
  EXPECT_EQ(difference(freshWithout, digest()), "");
  again = rt::as<mining::Player>(app->player);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->xPos, p->xPos);
  EXPECT_EQ(again->yTile, p->yTile);
}

TEST_F(MainReloadTest, ReloadOnTheTitleScreenAndUnderASessionTheGameIsLeftAlone) {
  startWith(false);
  const std::string fresh = digest();
  app->reload();
  EXPECT_EQ(difference(fresh, digest()), "");
  EXPECT_FALSE(app->player);

  // A session: no reload at all (the registry keeps a definition a reload would drop).
  mining::item::ItemInfo::items->set(rt::String("session_only"), nullptr);
  mining::network::Server::instance = rt::make<mining::network::Server>();
  app->reload();
  EXPECT_TRUE(mining::item::ItemInfo::items->exists(rt::String("session_only")));
  mining::network::Server::instance = nullptr;
  app->reload();
  EXPECT_FALSE(mining::item::ItemInfo::items->exists(rt::String("session_only")));
}

TEST_F(MainReloadTest, ResetEntriesEmptiesEveryRegistryButTheBuiltIns) {
  startWith(true);
  Main::resetEntries();
  using namespace mining;
  // The built-in blueprint object and difficulty mode, nothing else.
  ASSERT_TRUE(world::ObjectInfo::info);
  EXPECT_EQ(world::ObjectInfo::info->keys().size(), 1u);
  ASSERT_TRUE(DifficultyMode::modes);
  EXPECT_EQ(DifficultyMode::modes->keys().size(), 1u);
  EXPECT_TRUE(DifficultyMode::DEFAULT);
  for (bool empty : {!item::ItemInfo::items || item::ItemInfo::items->keys().empty(),
                     !item::Recipe::recipes || item::Recipe::recipes->keys().empty(),
                     !world::Generate::map || world::Generate::map->keys().empty(),
                     !ColorInfo::colors || ColorInfo::colors->keys().empty(),
                     !ui::StatusBars::barDefs || ui::StatusBars::barDefs->keys().empty(),
                     !network::ChatWindow::replace || network::ChatWindow::replace->keys().empty()})
    EXPECT_TRUE(empty);
  // What only a load sets goes too, so a data set without it starts clean.
  EXPECT_FALSE(effects::Fishing::hasDefault());
  EXPECT_EQ(ui::StatusBars::fuelColor, 0);
  EXPECT_EQ(ui::Credits::time, ui::Credits::START_TIME);
}

TEST_F(MainReloadTest, ResetAllComesBackAsAFirstStart) {
  startWith(false);
  const std::string fresh = digest();
  // Settings changed, a slot saved, option statics and the difficulty set.
  auto record = rt::make<rt::Anon>();
  record->set(rt::Atom("text_speed"), rt::Dynamic(9.0));
  record->set(rt::Atom("blueprint_all"), rt::Dynamic(false));
  record->set(rt::Atom("auto_collect"), rt::Dynamic(3));
  record->set(rt::Atom("notify_away"), rt::Dynamic(false));
  Main::updateSettings(record);
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 9.0);
  EXPECT_FALSE(mining::ui::InventoryList::BLUEPRINT_ALL);
  ASSERT_TRUE(app->load(rt::String("slot1")).as<mining::Player>());
  Main::save(app->player);
  Main::lastSaveTime = 0;
  Main::save(app->player);
  EXPECT_TRUE(AdvApp::saves->exists(rt::String("slot1")));
  mining::network::CloudSaves::updateSlot(rt::String("slot1"), nullptr);

  Main::resetAll();
  EXPECT_EQ(AdvApp::settings->data->size(), 0u);
  EXPECT_TRUE(AdvApp::saves->keys().empty());
  // Signed out; the flag waits for the next sign-in, where the emptied slot
  // is not deleted on the service (only a deletion the player made is).
  EXPECT_FALSE(mining::network::CloudSaves::isLoggedIn());
  EXPECT_FALSE(mining::network::CloudSaves::isDeleted(1));
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 4);
  EXPECT_TRUE(mining::ui::InventoryList::BLUEPRINT_ALL);
  EXPECT_TRUE(mining::npc::NPC::NOTIFY_AWAY);
  EXPECT_EQ(mining::Player::AUTO_COLLECT, 0);
  EXPECT_EQ(difference(fresh, digest()), "");
  // The game that ran goes on with the reloaded data.
  EXPECT_TRUE(app->player);
}

TEST_F(MainReloadTest, DownloadedSettingsReapplyTheOptionStaticsAndReadersAreCalled) {
  startWith(false);
  std::vector<std::string> seen;
  Main::optionReaders = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  Main::optionReaders->push(rt::nativeFunction([&](rt::Args a) {
    seen.push_back(rt::Reflect::field(rt::arg(a, 0), rt::Atom("text_speed")).toString().std());
    return rt::Dynamic();
  }, 1));
  const bool walkways = mining::world::Area::MINE_WALKWAYS;
  auto first = rt::make<rt::Anon>();
  first->set(rt::Atom("text_speed"), rt::Dynamic(2.0));
  first->set(rt::Atom("mine_walkways"), rt::Dynamic(!walkways));
  Main::updateSettings(first);
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 2.0);
  EXPECT_EQ(mining::world::Area::MINE_WALKWAYS, !walkways);
  // A later record without the keys: back to the start values.
  Main::updateSettings(rt::make<rt::Anon>());
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 4);
  EXPECT_EQ(mining::world::Area::MINE_WALKWAYS, walkways);
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "null"}));
}

}  // namespace
