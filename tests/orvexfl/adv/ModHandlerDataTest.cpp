// Data kinds: the engine loaders, declared kinds, overwrites, layered views
// and reading the registries back.
#include <gtest/gtest.h>

#include "ModTestSupport.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlDualReverse.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/Autotile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using modtest::ModTest;
using orvexfl::IXml;
using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

// Feeds small mod descriptions through the real loader and checks what the engine and declared
// data kinds hold afterwards. Most tests call load() first, which writes one mod into the scratch
// folder, makes that folder the mod root and runs ModHandler::loadData(); the registries it fills
// are static, so the checks read them straight from ModHandler, Tile, Sound and the like. The
// field and childIds helpers turn entries and layered views into plain strings for comparison.
// Messages are checked through the trace lines collected during the load. The makeXML test skips
// load() and hands its own lookups to the view builders.
class ModDataTest : public ModTest {
 protected:
  // Loads one mod whose init block is `init`, plus the fixture core.
  void load(const std::string& init) {
    // The block is pasted in unescaped, so it must be well-formed XML by itself. Later checks rely
    // on the folder "k" and the name "Kinds": paths start with scratch()/k/, and getMod finds the
    // mod by that name.
    write("k/mod.xml", "<mod><name>Kinds</name><init>" + init + "</init></mod>");
    useRoots({scratch()});
    ModHandler::loadData();
    // An ASSERT in a helper returns from the helper, not from the test that called it.
    ASSERT_TRUE(ModHandler::modEnabled(String("Kinds"))) << tracedLine("Failed");
  }
  static Dynamic data(const char* kind, const char* id) { return ModHandler::getData(String(kind), String(id)); }
  static std::string field(const Dynamic& o, const char* name) {
    // A field that is null comes back as the text "null", which the checks compare against.
    return rt::Reflect::field(o, rt::Atom(name)).toString().std();
  }
  static std::string attr(const Dynamic& entry, const char* name) {
    return rt::Reflect::field(entry, rt::Atom("xml")).as<IXml>()->get(String(name)).std();
  }
  // The "id"s of the child elements a view lists, in its order.
  static std::string childIds(const rt::Ref<IXml>& view) {
    std::string out;
    Dynamic it = view->elements();
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
      auto child = rt::Reflect::callField(it, rt::Atom("next"), {}).as<IXml>();
      // The comma goes in front of every id but the first, so "a1" and then "b1" give "a1,b1", and
      // a view without children gives an empty string.
      out += (out.empty() ? "" : ",") + child->get(String("id")).std();
    }
    return out;
  }
};

TEST_F(ModDataTest, EntriesKeepOnePerIdAtTheFirstPosition) {
  // The second "a" takes over index 0 instead of being appended, so three entry elements leave a
  // list of two: a with v=2, then b.
  load("<entry id='a' v='1'/><entry id='b'/><entry id='a' v='2'/><onLoad><set id='x' value='1'/></onLoad>");
  ASSERT_EQ(ModHandler::entries->length(), 2);
  EXPECT_EQ(ModHandler::entries->get(0)->get(String("v")).std(), "2");
  EXPECT_EQ(countTraced("Overwrite Entry: a"), 1);
  EXPECT_EQ(ModHandler::getEntryById(String("b"))->get(String("id")).std(), "b");
  // The two lookups differ for an unknown id: the index version answers -1, the other falls back
  // to the first entry, here "a".
  EXPECT_EQ(ModHandler::_getEntryById(String("zz")), -1);
  EXPECT_EQ(ModHandler::getEntryById(String("zz"))->get(String("id")).std(), "a");
  ASSERT_EQ(ModHandler::onLoad->length(), 1);
  EXPECT_EQ(ModHandler::onLoad->get(0)->path.std(), scratch() + "/k/");
  // With the list emptied there is no first entry to fall back to, so even an id that was loaded
  // gives null.
  ModHandler::entries->items().clear();
  EXPECT_FALSE(ModHandler::getEntryById(String("a")));
}

TEST_F(ModDataTest, DeclaredKindsStoreEntriesAndRunTheirScript) {
  // The order of the elements is the point: commands run from top to bottom, so "early" comes
  // before its kind exists, while the second biome declaration and the tile one come when the name
  // is already taken.
  load(R"(<biome id='early' depth='1'/>
    <data type='biome'>this.depth = Std.parseInt(this.xml.get("depth")) * 2; this.tag = "first";</data>
    <data type='biome'>this.tag = "second";</data>
    <data type='tile'>this.bad = true;</data>
    <tile id='plain'/>
    <biome id='a' depth='5'/>
    <biome id='b' depth='7'/>
    <biome id='a' depth='6'/>
    <data type='broken'>this.before = 1; null.fail(); this.after = 2;</data>
    <broken id='x'/>
    <data type='unparsable'>this.x = (;</data>
    <unparsable id='y'/>
    <data type='escaped'>this.lt = 1 &amp;lt; 2;</data>
    <escaped id='z'/>)");
  // Read before its declaration: no command of that name, nothing happens.
  EXPECT_FALSE(ModHandler::dataExists(String("biome"), String("early")));
  // The script doubles the attribute: 7 gives 14, and for "a" the later depth 6 gives 12, not the
  // 10 of its first definition.
  EXPECT_EQ(field(data("biome", "b"), "depth"), "14");
  EXPECT_EQ(field(data("biome", "b"), "tag"), "first");
  EXPECT_EQ(field(data("biome", "a"), "depth"), "12");
  EXPECT_EQ(countTraced("Overwrite Data[biome]: a"), 1);
  // A redefinition replaces the entry in place: readers see each id once.
  auto list = ModHandler::getDataArray(String("biome"));
  ASSERT_EQ(list->length(), 2);
  EXPECT_EQ(field(list->get(0), "id"), "a");
  EXPECT_EQ(field(list->get(0), "depth"), "12");
  EXPECT_EQ(field(list->get(1), "id"), "b");
  // Each call builds a new array, so a caller may clear or reorder its copy without touching the
  // registry.
  EXPECT_NE(ModHandler::getDataArray(String("biome")).get(), list.get());
  list->items().clear();
  EXPECT_EQ(ModHandler::getDataArray(String("biome"))->length(), 2);
  int n = 0;
  // The iterator must agree with the array: three valid biome elements, but two distinct ids.
  Dynamic it = ModHandler::getDataByType(String("biome"));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Reflect::callField(it, rt::Atom("next"), {});
    ++n;
  }
  EXPECT_EQ(n, 2);
  // Engine kinds cannot be redeclared.
  EXPECT_FALSE(ModHandler::dataExists(String("tile"), String("plain")));
  EXPECT_TRUE(tiles::Tile::exists(String("plain")));
  // A failing script keeps the entry with what it set before the failure;
  // script text that does not parse leaves the kind without a script.
  EXPECT_EQ(field(data("broken", "x"), "before"), "1");
  // The null call ends the script, so the assignment after it never runs.
  EXPECT_EQ(field(data("broken", "x"), "after"), "null");
  EXPECT_EQ(field(data("unparsable", "y"), "id"), "y");
  // The script text is unescaped twice before it is parsed.
  EXPECT_EQ(field(data("escaped", "z"), "lt"), "true");
  // Neither the script that fails while running nor the one that does not parse leaves a line with
  // this text.
  EXPECT_FALSE(traced("Script Error"));
}

TEST_F(ModDataTest, LookupsOfMissingDataAndKinds) {
  load("<data type='k'/><k id='a'/>");
  EXPECT_TRUE(data("k", "zz").isNull());
  EXPECT_EQ(countTraced("No Data[k] found: zz"), 1);
  // The message just counted is dropped so that the last check can prove that all the lookups
  // below are silent.
  modtest::traceLines().clear();
  EXPECT_TRUE(data("nokind", "a").isNull());
  // A null id is answered with null and no message, unlike an unknown id in a declared kind.
  EXPECT_TRUE(ModHandler::getData(String("k"), String()).isNull());
  EXPECT_FALSE(ModHandler::dataExists(String("k"), String("zz")));
  EXPECT_FALSE(ModHandler::getDataArray(String("nokind")));
  // For an unknown kind the array is null, but the iterator is a usable empty one, so callers can
  // loop without a null check.
  Dynamic empty = ModHandler::getDataByType(String("nokind"));
  EXPECT_FALSE(rt::Reflect::callField(empty, rt::Atom("hasNext"), {}).toBool());
  EXPECT_FALSE(ModHandler::getWindow(String("none")));
  EXPECT_TRUE(modtest::traceLines().empty());
}

TEST_F(ModDataTest, ExtendsLayersOverTheBaseInEitherOrder) {
  load(R"(<data type='k'/>
    <k id='c' a='c' b='c' c='c'><part id='c1'/></k>
    <k id='b' extends='c' a='b' b='b'><part id='b1'/></k>
    <k id='a' extends='b' a='a'><part id='a1'/></k>
    <k id='app' extends='b' extendAppend='true'><part id='app1'/></k>
    <k id='upper' extends='b' extendAppend='TRUE'><part id='up1'/></k>
    <k id='early' extends='later'><part id='e1'/></k>
    <k id='later'/>)");
  // The chain is a over b over c. Each attribute comes from the nearest layer that has it, so a, b
  // and c each come from a different element, and the children run from the top layer down.
  rt::Ref<IXml> a = rt::Reflect::field(data("k", "a"), rt::Atom("xml")).as<IXml>();
  EXPECT_EQ(a->get(String("a")).std(), "a");
  EXPECT_EQ(a->get(String("b")).std(), "b");
  EXPECT_EQ(a->get(String("c")).std(), "c");
  EXPECT_EQ(childIds(a), "a1,b1,c1");
  rt::Ref<IXml> app = rt::Reflect::field(data("k", "app"), rt::Atom("xml")).as<IXml>();
  // With append, the base's children come first. The base is itself the layered view b over c,
  // hence b1,c1 before app1.
  EXPECT_EQ(childIds(app), "b1,c1,app1");
  EXPECT_EQ(app->get(String("id")).std(), "app");
  // The attribute is compared by exact case: "TRUE" does not count as true, so its own children
  // stay in front.
  EXPECT_EQ(childIds(rt::Reflect::field(data("k", "upper"), rt::Atom("xml")).as<IXml>()), "up1,b1,c1");
  // A base defined later is not found: the plain element, one message.
  EXPECT_EQ(childIds(rt::Reflect::field(data("k", "early"), rt::Atom("xml")).as<IXml>()), "e1");
  EXPECT_EQ(countTraced("No Data[k] found: later"), 1);
}

TEST_F(ModDataTest, MakeXmlTakesTheDefaultOrderOnlyWithoutTheAttribute) {
  auto base = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(String("<b><x id='b'/></b>")), String(""));
  auto record = rt::make<rt::Anon>();
  record->set(rt::Atom("xml"), Dynamic(base));
  // The two builders expect different answers from their lookup: makeXML a record whose "xml"
  // field holds the view, makeXML2 the view itself. This one captures the record by reference, so
  // emptying its field further down changes what it delivers.
  auto lookup = rt::nativeFunction([&](rt::Args) { return Dynamic(record); });
  auto viewLookup = rt::nativeFunction([&](rt::Args) { return Dynamic(base); });
  auto el = [](const char* t) { return rt::Xml::parseElement(String(t)); };
  struct Case {
    const char* element;
    Dynamic appendDefault;
    const char* order;
  };
  // An explicit extendAppend beats the default in both directions, a null default puts the
  // element's own children first, and without extends the default has no effect.
  for (const Case& c : {Case{"<a extends='b'><x id='a'/></a>", Dynamic(), "a,b"},
                        Case{"<a extends='b'><x id='a'/></a>", Dynamic(true), "b,a"},
                        Case{"<a extends='b' extendAppend='false'><x id='a'/></a>", Dynamic(true), "a,b"},
                        Case{"<a extends='b' extendAppend='true'><x id='a'/></a>", Dynamic(false), "b,a"},
                        Case{"<a><x id='a'/></a>", Dynamic(true), "a"}}) {
    EXPECT_EQ(childIds(ModHandler::makeXML(el(c.element), String("f/"), Dynamic(lookup), c.appendDefault)), c.order)
        << c.element;
    EXPECT_EQ(childIds(ModHandler::makeXML2(el(c.element), String("f/"), Dynamic(viewLookup), c.appendDefault)),
              c.order)
        << c.element;
  }
  // A base record without a view, or no base: the element alone.
  record->set(rt::Atom("xml"), Dynamic());
  EXPECT_EQ(childIds(ModHandler::makeXML(el("<a extends='b'><x id='a'/></a>"), String(""), Dynamic(lookup))), "a");
}

TEST_F(ModDataTest, EngineKindsFillTheirRegistriesAndReportOverwrites) {
  const std::string once = R"(
    <tile id='t'/><autotile id='at'/><animation id='an' count='1'/>
    <window id='w' width='10'><part id='w1'/></window>
    <layers id='l'/><sound id='s' path='s.ogg'/><soundSet id='ss'/>
    <music id='m' path='m.ogg'/><volume name='s' value='50'/>
    <tilesheet id='sheet.png' width='8' height='8'/>
    <font id='f' path='{core}/../fonts/font.fnt'/>)";
  // Loading the block twice defines every id in it a second time, which is what produces one
  // overwrite message per kind.
  load(once + once + "<window extends='w'><part id='w2'/></window><tile id='eq' equals='nothing'/>");
  for (const char* message :
       {"Overwrite Tile: t", "Overwrite Autotile: at", "Overwrite Animation: an", "Overwrite Layers: l",
        "Overwrite Sound: s", "Overwrite Sound Set: ss", "Overwrite Music: m"})
    EXPECT_EQ(countTraced(message), 1) << message;
  // The window without an id takes its base's id and replaces it.
  EXPECT_EQ(countTraced("Overwrite Window: w"), 2);
  ASSERT_TRUE(ModHandler::getWindow(String("w")));
  // One of the two overwrites is the repeated block, the other this extending window, whose own
  // child stands before the one inherited from the replaced w.
  EXPECT_EQ(childIds(ModHandler::getWindow(String("w"))), "w2,w1");
  EXPECT_TRUE(tiles::TileAnimation::find(String("an")));
  EXPECT_TRUE(tiles::Autotile::autotiles->exists(String("at")));
  EXPECT_TRUE(orvexfl::LayerManager::get(String("l")));
  // The relative path is resolved against the folder of the mod that declares the sound.
  EXPECT_EQ(orvexfl::adv::sound::Sound::sound->get(String("s")).std(), scratch() + "/k/s.ogg");
  EXPECT_TRUE(orvexfl::adv::sound::Sound::sets->exists(String("ss")));
  // Volumes are written in percent and kept as a fraction: 50 becomes 0.5.
  EXPECT_DOUBLE_EQ(orvexfl::adv::sound::Sound::sound_volume->get(String("s")), 0.5);
  EXPECT_TRUE(orvexfl::adv::sound::Music::music->exists(String("m")));
  // "equals" naming no tile binds the id to nothing.
  ASSERT_TRUE(tiles::Tile::tiles->exists(String("eq")));
  // The key exists but its value is null, so exists() alone does not promise a usable tile.
  EXPECT_FALSE(tiles::Tile::tiles->get(String("eq")));
  // A font path that climbs out of its prefix's folder is refused: no entry.
  EXPECT_TRUE(traced("Warning: "));
  // The map may not have been created at all, which also counts as no entry.
  EXPECT_FALSE(orvex::text::FontManager::font_map && orvex::text::FontManager::font_map->exists(String("f")));
}

TEST_F(ModDataTest, TheGameAddsAndReplacesKindsThroughTheHook) {
  std::vector<std::string> items;
  // The hook receives the map from element name to loader and may add or replace entries before
  // the mod's block runs. The loaders write into the local items, which must outlive the load.
  ModHandler::addActionEntries = rt::nativeFunction([&](rt::Args a) {
    auto map = rt::arg(a, 0).as<rt::DynStringMap>();
    auto take = rt::nativeFunction([&](rt::Args b) {
      items.push_back(rt::arg(b, 0).as<rt::Xml>()->get_nodeName().std() + ":" +
                      rt::arg(b, 0).as<rt::Xml>()->get(String("id")).std());
      return Dynamic();
    });
    map->set(String("item"), Dynamic(take));
    map->set(String("tile"), Dynamic(take));
    return Dynamic();
  });
  load("<item id='pick'/><tile id='t'/><data type='item'>this.x = 1;</data><item id='axe'/>");
  // The data declaration for "item" does not displace the game's loader, so "axe" still arrives
  // here, after the other two in document order.
  EXPECT_EQ(items, (std::vector<std::string>{"item:pick", "tile:t", "item:axe"}));
  EXPECT_FALSE(tiles::Tile::exists(String("t")));
  EXPECT_FALSE(ModHandler::dataExists(String("item"), String("axe")));
}

TEST_F(ModDataTest, ScriptsSeeTheLoadersVariablesAndTheLoadsOwn) {
  load("<set id='fromMod' value='\"mod\"'/><set id='shared' value='\"mod\"'/><data type='k'/><k id='a' v='3'/>");
  // A newly created variable map already contains what the mod's set commands stored. The inner
  // quotes in the value attribute are not part of the result.
  auto vars = orvexfl::events::EventHandler::createVariables();
  EXPECT_EQ(vars->get(String("fromMod")).toString().std(), "mod");
  auto own = rt::make<rt::DynStringMap>();
  own->set(String("shared"), Dynamic(String("own")));
  // Only missing names are filled in: "shared" keeps the caller's value, "fromMod" is added.
  ModHandler::addVars(own);
  EXPECT_EQ(own->get(String("shared")).toString().std(), "own");
  EXPECT_EQ(own->get(String("fromMod")).toString().std(), "mod");
  // The parts are joined with commas into one string, so a single comparison covers them all. The
  // lookup with "kinds" finds "Kinds", and 13 is the zero-based position of load_after among the
  // class fields, which shifts if fields are added before it.
  const char* script =
      "getData('k', 'a').xml.get('v') + ',' + dataExists('k', 'a') + ',' + getDataArray('k').length + ',' + "
      "getMod('kinds').name + ',' + modEnabled('Kinds') + ',' + (getTile('nope') == null) + ',' + "
      "classFields(getMod('kinds')).indexOf('load_after') + ',' + (Reflect != null)";
  EXPECT_EQ(orvexfl::events::EventHandler::_execute(String(script), vars).toString().std(),
            "3,true,1,Kinds,true,true,13,true");
  for (const char* name : {"getAnimation", "getAutotile", "getText", "achievements", "getMusic", "XmlPath",
                           "StringBuf", "StringTools", "getDataByType", "getMods"})
    EXPECT_TRUE(vars->exists(String(name))) << name;
}

}  // namespace
