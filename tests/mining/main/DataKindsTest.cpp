// The game's data kinds: the 35 names, the loaders built here (bar,
// credits, chat, structures, planets and systems, areas, skies, familiars,
// crops) with their views and overwrite lines, the reset, and the two path
// helpers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/BushInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/CompoundStructure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

using mining::Main;

namespace {

// Feeds small XML elements to the game's data loaders and checks what ends up in the static
// registries and in the trace. The fixture fills a map from element name to loader, load() picks
// the loader by the element's name, and count() searches the trace lines collected meanwhile. The
// trace hook is a plain function with no access to the fixture, so this pointer leads it to the
// running test's lines; it is null between tests. Registries are shared statics, which is why they
// are reset around each fixture test.
std::vector<std::string>* traced = nullptr;
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

class MainDataKindsTest : public ::testing::Test {
 protected:
  // The statics are reset before the loaders are registered, so the reset cannot undo anything the
  // registration sets. The pointer is set before the hook goes in, so no line traced through the
  // hook is lost.
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    map = rt::make<rt::DynStringMap>();
    Main::addActionEntries(map);
    traced = &lines;
    old = rt::Trace::setFunction(&captureTrace);
  }
  // The old trace function returns before the pointer is cleared, and both happen before the
  // fixture's lines are destroyed, so the hook never writes to a dead vector.
  void TearDown() override {
    rt::Trace::setFunction(old);
    traced = nullptr;
    rt::ClassInfo::resetAllStatics();
  }
  // Runs the loader of the element's kind.
  void load(const char* xml, const char* path = "data/core/") {
    rt::Ref<rt::Xml> x = rt::Xml::parseElement(rt::String(xml));
    rt::Ref<rt::Function> f = map->get(x->get_nodeName()).as<rt::Function>();
    // A failed assertion here returns only from load(). The calling test is marked as failed but
    // runs on, so its later checks may fail as a result.
    ASSERT_TRUE(f) << xml;
    rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(rt::String(path))};
    f->call(rt::Args(args, 2));
  }
  // Counts the lines that contain the text, not the occurrences within a line. A short id also
  // matches longer ones that start with it.
  int count(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  rt::Ref<rt::DynStringMap> map;
  std::vector<std::string> lines;
  rt::TraceFn old;
};

TEST_F(MainDataKindsTest, TheGamesNamesAndNoEngineName) {
  const std::vector<std::string> want = {
      "player",  "enemy",    "vehicle",  "tree",     "bush",          "npc",   "object",    "itemObject",
      "defaultFishing", "quest", "animal", "crop",   "recipe",        "structure", "compound", "element",
      "planet",  "system",   "skill",    "difficultyMode", "bar",     "area",  "dig",       "ore",
      "itemtype", "item",    "familiar", "scene",    "parallax",      "hitEffect", "colors", "offsets",
      "achievement", "credits", "chat"};
  // The names listed are distinct, so an equal size together with the presence of each one means
  // the map holds exactly these kinds.
  EXPECT_EQ(map->size(), static_cast<int32_t>(want.size()));
  for (const std::string& k : want) EXPECT_TRUE(map->get(rt::String(k)).as<rt::Function>()) << k;
  // The data loader's own table keeps its fifteen kinds beside them.
  orvexfl::adv::ModHandler::addActionEntries = rt::nativeFunction([](rt::Args a) {
    Main::addActionEntries(rt::arg(a, 0).as<rt::DynStringMap>());
    return rt::Dynamic();
  });
  auto full = orvexfl::adv::ModHandler::createActionMap();
  // 15 and 35 give 50 only if no name is in both sets. A game kind that replaced an engine kind
  // would make the total smaller.
  EXPECT_EQ(full->size(), 15 + static_cast<int32_t>(want.size()));
}

TEST_F(MainDataKindsTest, Bars) {
  // This id sets a colour of its own instead of defining a bar, so barDefs is not even created.
  load("<bar id='fuel+progress' color='33CC00' tile='ignored'/>");
  EXPECT_EQ(mining::ui::StatusBars::fuelColor, 0x33CC00);
  EXPECT_FALSE(mining::ui::StatusBars::barDefs);
  load("<bar id='hp' tile='bar_hp' color='FF0000'/>");
  // The later definition replaces the earlier one whole: the unreadable colour becomes 0 and does
  // not fall back to the FF0000 of the first.
  load("<bar id='hp' tile='bar_hp2' color='zz'/>");
  load("<bar id='mp'/>");
  auto hp = mining::ui::StatusBars::barDefs->get(rt::String("hp"));
  EXPECT_EQ(hp->tile, rt::String("bar_hp2"));
  EXPECT_EQ(hp->color, 0);
  EXPECT_TRUE(mining::ui::StatusBars::barDefs->get(rt::String("mp"))->tile.isNull());
  EXPECT_EQ(count("Overwrite Bar: hp"), 1);
  EXPECT_EQ(count("Bad bar color: hp (zz)"), 1);  // a missing colour is no error
  EXPECT_EQ(count("Bad bar color: mp"), 0);
  Main::resetEntries();
  EXPECT_FALSE(mining::ui::StatusBars::barDefs);
  // The reset forgets it too: data that no longer sets it gets a fresh start's colour.
  EXPECT_EQ(mining::ui::StatusBars::fuelColor, 0);
}

TEST_F(MainDataKindsTest, Credits) {
  // Credits without visible text add neither a segment nor their time, so time stays at its
  // starting value of 1000.
  load("<credits time='2'>   </credits>");
  load("<credits/>");
  EXPECT_FALSE(mining::ui::Credits::segments);
  EXPECT_EQ(mining::ui::Credits::time, 1000);
  load("<credits time='5' title='Art'>Ann &amp; Bo\\nCy</credits>");
  load("<credits time='x'>Thanks</credits>");
  ASSERT_TRUE(mining::ui::Credits::segments);
  ASSERT_EQ(mining::ui::Credits::segments->length(), 2);
  // The source text holds a backslash followed by an n, which the loader turns into a line break.
  // The title is put in front in colour tags, with an empty line after it; the next segment has no
  // title and stays plain.
  EXPECT_EQ(mining::ui::Credits::segments->get(0).std(), "[color=000066]Art[/color]\n\nAnn & Bo\nCy");
  EXPECT_EQ(mining::ui::Credits::segments->get(1).std(), "Thanks");
  // The starting 1000 plus 300 from the credits with time 5. The unreadable time x adds nothing,
  // though its text is still kept.
  EXPECT_EQ(mining::ui::Credits::time, 1300);
  // An element where the text belongs is the data's error.
  EXPECT_ANY_THROW(load("<credits><b/></credits>"));
  Main::resetEntries();
  EXPECT_FALSE(mining::ui::Credits::segments);
  EXPECT_EQ(mining::ui::Credits::time, 1000);
}

TEST_F(MainDataKindsTest, ChatReplacements) {
  load("<chat replace='brb' with='be right back'/>");
  load("<chat replace='brb' with='back soon'/>");
  load("<chat/>");
  EXPECT_EQ(count("Overwrite Chat: brb"), 1);
  EXPECT_EQ(mining::network::ChatWindow::replace->get(rt::String("brb")), rt::String("back soon"));
  // A chat element without attributes is stored under the null string rather than skipped.
  EXPECT_TRUE(mining::network::ChatWindow::replace->exists(rt::String()));
  Main::resetEntries();
  // Unlike the registries that become null, this map is there and empty after the reset.
  ASSERT_TRUE(mining::network::ChatWindow::replace);
  EXPECT_EQ(mining::network::ChatWindow::replace->size(), 0);
}

TEST_F(MainDataKindsTest, StructuresAreStoredUnderTheElementsOwnId) {
  using mining::structure::StructureInfo;
  load("<structure id='base' size='2' width='16' height='16'/>");
  // This definition extends base but must be stored as hut. The single overwrite line counted
  // below confirms it, as the second hut finds this one in its place. The hut nested in the
  // compound adds no such line.
  load("<structure id='hut' extends='base' width='16' height='16'/>");
  load("<compound id='camp'><structure id='hut'/></compound>");
  load("<structure id='hut' width='16' height='16'/>");
  EXPECT_EQ(StructureInfo::getStructure(rt::String("hut"))->id, rt::String("hut"));
  // A compound is an entry of the registry, not a structure definition.
  EXPECT_TRUE(rt::as<mining::structure::CompoundStructure>(StructureInfo::get(rt::String("camp"))));
  // get() finds the compound, while getStructure() gives null for an entry of another type.
  EXPECT_FALSE(StructureInfo::getStructure(rt::String("camp")));
  EXPECT_EQ(count("Overwrite Structure: hut"), 1);
  EXPECT_FALSE(StructureInfo::getStructure(rt::String("tent")));
  EXPECT_EQ(count("No Structure found: tent"), 1);
}

TEST_F(MainDataKindsTest, RecipesExtendEarlierRecipesAndGoWithTheReset) {
  using mining::item::Recipe;
  load("<item id='bar'/>");
  load("<recipe id='bar' creates='bar' count='2' fuel_cost='40' type='smelt'><item id='bar'/></recipe>");
  // Only the count differs from the base, so what it creates, its fuel cost and its type come
  // through from bar. The created item uses the merged values: the item of the base with the count
  // 5.
  load("<recipe id='bars' extends='bar' count='5'/>");
  rt::Ref<Recipe> bars = Recipe::get(rt::String("bars"));
  ASSERT_TRUE(bars && bars->creates);
  EXPECT_EQ(bars->creates->count, 5);
  EXPECT_EQ(bars->xml->get(rt::String("fuel_cost")), rt::String("40"));
  EXPECT_TRUE(bars->hasType(rt::String("smelt")));
  // An unknown base is reported, but the recipe is still stored with its own attributes.
  load("<recipe id='odd' extends='nothing'/>");
  EXPECT_EQ(count("No Recipe found: nothing"), 1);
  EXPECT_TRUE(Recipe::get(rt::String("odd")));
  Main::resetEntries();
  EXPECT_FALSE(Recipe::recipes);
  EXPECT_FALSE(Recipe::recipe_order);
}

TEST_F(MainDataKindsTest, AreasWithoutIdAreSkipped) {
  using mining::world::Generate;
  load("<area background='dark'/>");
  EXPECT_EQ(count("Skipped area null: no \"id\""), 1);
  // The skipped element does not even create the map.
  EXPECT_FALSE(Generate::map);
  load("<area id='next'/>");
  EXPECT_TRUE(Generate::get(rt::String("next")));
  // Scripts reach the generation statics by name.
  ASSERT_TRUE(orvexfl::adv::ModHandler::vars);
  EXPECT_TRUE(orvexfl::adv::ModHandler::vars->get(rt::String("Generate")).isObject());
}

TEST_F(MainDataKindsTest, ViewsLayerOverTheirBase) {
  using mining::world::Generate;
  load("<area id='cave' background='dark' depth='3'/>");
  // The depth of deep hides the 3 of its base, while background is not set here and is read from
  // cave.
  load("<area id='deep' extends='cave' depth='9'/>");
  auto deep = Generate::get(rt::String("deep"));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->get(rt::String("background")), rt::String("dark"));
  EXPECT_EQ(deep->get(rt::String("depth")), rt::String("9"));
  load("<area id='odd' extends='nothing'/>");
  EXPECT_EQ(count("No Area found: nothing"), 1);
  EXPECT_TRUE(Main::error);
  EXPECT_TRUE(Generate::get(rt::String("odd")));
  // One overwrite line in total also means that deep and odd, which name a base, were not stored
  // under that base's id.
  load("<area id='cave'/>");
  EXPECT_EQ(count("Overwrite Area: cave"), 1);

  load("<planet id='home' size='9'/>");
  load("<planet id='moon' extends='home'/>");
  EXPECT_EQ(mining::world::Planet::get(rt::String("moon"))->xml->get(rt::String("size")), rt::String("9"));
  load("<system id='sol'/>");
  load("<system id='sol'/>");
  EXPECT_EQ(count("Overwrite System: sol"), 1);
  load("<parallax id='dark'/>");
  load("<familiar id='cat'/>");
  load("<familiar id='cat'/>");
  EXPECT_EQ(count("Overwrite Familiar: cat"), 1);
  // Crops and animals share one registry, and the animal flag tells them apart.
  load("<crop id='wheat'/>");
  load("<animal id='cow'/>");
  EXPECT_FALSE(mining::item::CropInfo::get(rt::String("wheat"))->animal);
  EXPECT_TRUE(mining::item::CropInfo::get(rt::String("cow"))->animal);

  Main::resetEntries();
  EXPECT_FALSE(Generate::map);
  EXPECT_FALSE(mining::world::Planet::planets);
  EXPECT_FALSE(mining::world::SolarSystem::systems);
  EXPECT_FALSE(mining::renderer::Parallax::parallax);
  EXPECT_FALSE(mining::familiar::FamiliarType::familiars);
  EXPECT_FALSE(mining::item::CropInfo::info);
}

TEST_F(MainDataKindsTest, ObjectDefinitions) {
  using mining::world::ObjectInfo;
  load("<tree id='oak' health='30'/>");
  load("<bush id='berry' extends='oak'/>");
  // Replaces the tree of the same id with another type, and the unreadable health becomes 0. The
  // bush keeps the 30 it took from the tree, so replacing a base later does not change what was
  // built on it.
  load("<object id='oak' health='x'/>");
  load("<npc id='smith'/>");
  load("<enemy id='bat'/>");
  EXPECT_TRUE(rt::as<mining::world::BushInfo>(ObjectInfo::get(rt::String("berry"))));
  EXPECT_EQ(ObjectInfo::get(rt::String("berry"))->health, 30);  // from its base
  EXPECT_TRUE(rt::as<mining::world::BasicObjectInfo>(ObjectInfo::get(rt::String("oak"))));
  EXPECT_EQ(ObjectInfo::get(rt::String("oak"))->health, 0);
  EXPECT_TRUE(rt::as<mining::npc::NPCInfo>(ObjectInfo::get(rt::String("smith"))));
  EXPECT_TRUE(rt::as<mining::enemy::EnemyInfo>(ObjectInfo::get(rt::String("bat"))));
  EXPECT_EQ(count("Overwrite Object: oak"), 1);
  // An item's own placed-object definition takes additions, and a data
  // definition replaces it silently.
  auto lamp = rt::make<mining::world::ItemObjectInfo>(rt::make<mining::item::ItemInfo>(
      rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<item id='lamp'/>")),
                                                        rt::String("data/")))));
  // Registers the lamp directly, so the test holds the same object that the next element changes
  // and can see the additions through its own reference.
  ObjectInfo::loadInfo(lamp);
  load("<itemObject id='lamp' tile='lamp_lit' blocking='true'/>");
  // An id that belongs to another type of object and an id with no definition: both loads must
  // return without throwing.
  load("<itemObject id='oak' light='3'/>");
  load("<itemObject id='nothing'/>");
  EXPECT_EQ(lamp->tile.std(), "lamp_lit");
  EXPECT_TRUE(lamp->blocking);
  load("<object id='lamp'/>");
  EXPECT_EQ(count("Overwrite Object: lamp"), 0);
  EXPECT_FALSE(rt::as<mining::world::ItemObjectInfo>(ObjectInfo::get(rt::String("lamp"))));
  // The reset keeps the built-in blueprint and the default difficulty.
  Main::resetEntries();
  EXPECT_FALSE(ObjectInfo::_get(rt::String("oak")));
  EXPECT_TRUE(rt::as<mining::world::BlueprintInfo>(ObjectInfo::_get(rt::String(mining::world::BlueprintInfo::ID))));
  EXPECT_TRUE(mining::DifficultyMode::DEFAULT);
}

TEST_F(MainDataKindsTest, DigAndOreDefinitionsGoToTheAreaRegistriesUntilTheReset) {
  using mining::world::Area;
  load("<dig id='dirt' cost='5'/>");
  load("<dig id='dirt' cost='7'/>");
  load("<ore id='copper' powered='true'/>");
  ASSERT_TRUE(Area::_getDig(rt::String("dirt")));
  // The later dig definition wins, 7 over 5.
  EXPECT_EQ(Area::_getDig(rt::String("dirt"))->get(rt::String("cost")), rt::String("7"));
  EXPECT_EQ(count("Overwrite Dig: dirt"), 1);
  ASSERT_TRUE(Area::getOre(rt::String("copper")));
  EXPECT_EQ(Area::getOre(rt::String("copper"))->get(rt::String("powered")), rt::String("true"));
  Main::resetEntries();
  EXPECT_FALSE(Area::dig_map);
  EXPECT_FALSE(Area::ore_map);
}

TEST_F(MainDataKindsTest, ScenesLoadIntoTheirRegistry) {
  load("<scene id='s' music='calm'/>");
  load("<scene id='t' extends='s'/>");
  ASSERT_TRUE(mining::effects::Scene::_get(rt::String("s")));
  ASSERT_TRUE(mining::effects::Scene::_get(rt::String("t")));
  EXPECT_EQ(mining::effects::Scene::getXML(rt::String("t"))->get(rt::String("music")), rt::String("calm"));
  mining::effects::Scene::reset();
}

TEST(MainPathsTest, ResourcesAndTheModFile) {
  // The {core} prefix leads to the core data whatever folder is passed in. Other names with a
  // slash are put below the folder, and a name without one comes back unchanged.
  EXPECT_EQ(Main::getResource(rt::String("data/mods/x/"), rt::String("{core}/images/a.png")),
            rt::String("data/core/images/a.png"));
  EXPECT_EQ(Main::getResource(rt::String("data/"), rt::String("x/b.png")), rt::String("data/x/b.png"));
  EXPECT_EQ(Main::getResource(rt::String("data/"), rt::String("plain")), rt::String("plain"));
  auto entry = [](const char* name) {
    auto e = rt::make<rt::Anon>();
    e->set(rt::Atom("fileName"), rt::Dynamic(rt::String(name)));
    return rt::Dynamic(e);
  };
  auto list = rt::make<rt::DynArray>();
  list->push(entry("mod/mod.xml"));
  list->push(entry("readme.txt"));
  // Only a mod.xml at the top of the archive counts, so the one in a subfolder is not accepted.
  EXPECT_TRUE(Main::getModFile(rt::Dynamic(list)).isNull());
  list->push(entry("mod.xml"));
  list->push(entry("mod.xml"));
  // Both entries have the same name, so the objects themselves are compared: the first match, at
  // index 2, is the one returned.
  EXPECT_EQ(Main::getModFile(rt::Dynamic(list)).object(), list->get(2).object());
}

}  // namespace
