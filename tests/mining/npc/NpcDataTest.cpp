// The core data's villagers: a generated, recoloured look and a tiled one
// with its own animations, read through the game's data loaders.

#include <vector>

#include <gtest/gtest.h>

#include "mining/Main.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/LayerManager.hpp"
#include "support/Paths.hpp"
#include "platform/File.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

using mining::npc::NPC;
using mining::npc::NPCInfo;

namespace npctest {
namespace {

// Every test starts with definitions read afresh: the art comes first, then the colours and
// offsets of players.xml, and npcs.xml last, all through the loaders the game itself registers.
class NpcDataTest : public NpcFixture {
 protected:
  void SetUp() override {
    NpcFixture::SetUp();
    orvexfl::LayerManager::reset();
    playertest::loadCoreArt("npc_tiles.png", 16, 24, "npc_tiles.xml");
    loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    // The filter takes just the colors and offsets elements; the other definitions in players.xml
    // are passed over.
    minetest::forEachCoreDef("players.xml", [&](const rt::Ref<rt::Xml>& x) {
      if (x->get_nodeName() == rt::String("colors") || x->get_nodeName() == rt::String("offsets"))
        minetest::loadCoreDef(loaders, x);
    });
    // The game's start may have read them already: read them afresh.
    if (auto& registry = mining::world::ObjectInfo::info)
      minetest::forEachCoreDef("npcs.xml", [&](const rt::Ref<rt::Xml>& x) { registry->remove(x->get(rt::String("id"))); });
    // Cleared after the old definitions are removed and before npcs.xml is read, so the log a test
    // looks at starts with what that reading reports.
    areatest::logLines().clear();
    minetest::loadCoreDefs(loaders, "npcs.xml");
  }
  // The cast gives null for a definition of another kind, so callers assert on the result before
  // they use it.
  static rt::Ref<NPCInfo> info(const char* id) {
    return rt::as<NPCInfo>(mining::world::ObjectInfo::_get(rt::String(id)));
  }
  rt::Ref<rt::DynStringMap> loaders;
};

TEST_F(NpcDataTest, BothVillagersLoadWithoutComplaint) {
  EXPECT_TRUE(info("villager"));
  EXPECT_TRUE(info("keeper"));
  EXPECT_EQ(reportsOf(""), 0) << (areatest::logLines().empty() ? "" : areatest::logLines()[0]);
}

TEST_F(NpcDataTest, TheVillagersLookIsGeneratedFromItsSeed) {
  rt::Ref<NPCInfo> v = info("villager");
  ASSERT_TRUE(v);
  auto a = v->createTile(1234).as<orvexfl::AutoTileBitmap>();
  ASSERT_TRUE(a) << "a generated sheet";
  // Compared by address: the second call has to return the very bitmap of the first, not an equal
  // one baked again.
  EXPECT_EQ(v->createTile(1234).as<rt::Object>().get(), a.get()) << "the same seed, the same look";
  EXPECT_TRUE(v->createTile(0).as<orvexfl::AutoTileBitmap>()) << "seed 0 works as well";
  bool other = false;
  // One other seed could happen to pick the same look, so up to 39 are tried (977, 1954 and so on
  // to 38103), and the loop stops at the first that differs.
  for (int32_t seed = 1; seed < 40 && !other; ++seed)
    other = v->createTile(seed * 977).as<rt::Object>().get() != a.get();
  EXPECT_TRUE(other) << "other seeds give other looks";
  EXPECT_EQ(v->getAnim(rt::String("walk")).std(), "npc.walk");
}

TEST_F(NpcDataTest, ASeedsLookIsBakedAgainOnceTheLayerCacheForgetsIt) {
  rt::Ref<NPCInfo> v = info("villager");
  ASSERT_TRUE(v);
  auto first = v->createTile(1234).as<orvexfl::AutoTileBitmap>();
  ASSERT_TRUE(first);
  // The weak reference watches the first bake without keeping it alive. The strong one in `first`
  // stays until the end, so the new bake cannot land at the old address and the comparison of
  // pointers means something.
  rt::WeakRef<orvexfl::AutoTileBitmap> old(first);
  orvexfl::LayerManager::map = nullptr;  // the bakes are forgotten, the definitions kept
  auto again = v->createTile(1234).as<orvexfl::AutoTileBitmap>();
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), first.get()) << "baked afresh, not the forgotten bake";
  EXPECT_EQ(again->tileWidth, first->tileWidth);
  EXPECT_EQ(v->createTile(1234).as<rt::Object>().get(), again.get()) << "then found again";
  // This drops the test's own last strong reference. If the definition still held the bake, the
  // weak reference could be locked and the check below would fail.
  first = nullptr;
  EXPECT_FALSE(old.lock()) << "the definition keeps nothing of a forgotten bake";
}

TEST_F(NpcDataTest, TheKeeperWearsHisTileAndItsAnimations) {
  rt::Ref<NPCInfo> k = info("keeper");
  ASSERT_TRUE(k);
  auto keeper = npc(k);
  // The icon must be the registered tile object itself, which shows that the keeper takes no
  // generated sheet as the villager does.
  EXPECT_EQ(keeper->getTileIcon().as<tiles::Tile>().get(), tiles::Tile::_get(rt::String("npc_keeper")).get());
  EXPECT_EQ(keeper->_width, 16);
  EXPECT_EQ(keeper->_height, 24);
  EXPECT_EQ(keeper->getAnim(rt::String("talk")).std(), "keeper.talk");
  EXPECT_TRUE(keeper->light);
  EXPECT_DOUBLE_EQ(keeper->speed, 0);
}

TEST_F(NpcDataTest, TheirTextsExistInEveryLanguage) {
  // Every quest the core data gives has its row name and its description.
  std::vector<std::string> quests;
  for (const char* file : {"hamlet.xml", "trail.xml"})
    minetest::forEachCoreDef(file, [&](const rt::Ref<rt::Xml>& x) {
      if (x->get_nodeName() == rt::String("quest")) quests.push_back(x->get(rt::String("id")).std());
    });
  // Without a lower bound, an empty list would let the loops over the quests pass without checking
  // anything.
  EXPECT_GE(quests.size(), 3u);
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/";
  auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(folder + "npcs.xml")));
  int languages = 0;
  // The iterator is held as a dynamic value, so hasNext and next are called by name through
  // reflection.
  rt::Dynamic it(doc->elementsNamed(rt::String("lang")));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> lang = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    ++languages;
    SCOPED_TRACE(lang->get(rt::String("id")).std());
    // Each language is loaded and then made the current one, because hasText takes no language and
    // the checks below must fall on the one named in the trace.
    orvex::common::Lang::loadLanguage(*lang, rt::String("data/"));
    orvex::common::Lang::setLang(lang->get(rt::String("id")));
    for (const char* id : {"villager", "keeper", "talk", "keeper_again", "villager_greet", "keeper_hello"})
      EXPECT_TRUE(orvex::common::Lang::hasText(rt::String("npc"), rt::String(id))) << id;
    for (const std::string& id : quests)
      for (const char* section : {"quests", "quest.description"})
        EXPECT_TRUE(orvex::common::Lang::hasText(rt::String(section), rt::String(id))) << section << " " << id;
  }
  // Pins the number of lang elements: with none found, the loop body would never run and its
  // checks would pass unnoticed.
  EXPECT_EQ(languages, 2);
}

}  // namespace
}  // namespace npctest
