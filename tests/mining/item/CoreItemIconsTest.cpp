// The icons of the core data's items and inventory tabs: with every tile
// sheet of the core mod loaded as its start does, each of these items and
// every item type with a tab shows a tile, and finding them logs nothing.
// (The definitions' own complaints are the item data tests' business.)
#include <gtest/gtest.h>

#include <string>

#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "platform/File.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::item::ItemCategory;
using mining::item::ItemInfo;

// Loads the tile sheets and item files anew for each test and starts it with an empty log, so that
// whatever is logged later comes from the icon lookups of the test itself.
class CoreItemIconsTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    loadSheets();
    for (const char* file : {"items.xml", "world_items.xml", "mining_tools.xml", "action_items.xml",
                             "combat_items.xml", "crops.xml", "hud_items.xml"})
      loadFile(file);
    // Missing tiles are caught here, before the log is cleared. Other messages from loading are
    // dropped with the clear and do not fail these tests.
    for (const std::string& l : lines) EXPECT_EQ(l.find("No Tile found"), std::string::npos) << l;
    lines.clear();
  }

  // Every "tilesheet" of the core mod.xml and the "tile" elements of every
  // tiles/ file it includes, in the mod's order.
  static void loadSheets() {
    const std::string core = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/";
    auto mod = rt::Xml::parseElement(platform::File::getContent(rt::String(core + "mod.xml")));
    auto all = rt::make<rt::XmlIterator>(mod, rt::XmlIterator::Filter::Elements);
    while (all->hasNext()) {
      rt::Ref<rt::Xml> init = all->next();
      // The sheet and include entries are read from the init elements of the mod file; its other
      // top-level elements are passed over.
      if (init->get_nodeName() != rt::String("init")) continue;
      auto it = rt::make<rt::XmlIterator>(init, rt::XmlIterator::Filter::Elements);
      while (it->hasNext()) {
        rt::Ref<rt::Xml> e = it->next();
        const std::string id = e->get(rt::String("id")).std();
        // rfind with start position 0 matches at the beginning of the string or not at all, so
        // this keeps the ids that start with "tiles/". Includes of other data are left out.
        if (id.rfind("tiles/", 0) != 0) continue;
        // Cuts off the six characters of "tiles/", so that "tiles/abc" becomes "abc". The folder
        // is handed to loadTilesheet separately below.
        const std::string name = id.substr(6);
        if (e->get_nodeName() == rt::String("tilesheet")) {
          // A new tilesheet element is put together from the mod entry: the bare name serves as
          // both id and sheet, and the tile width and height are copied over.
          tiles::Tile::loadTilesheet(
              rt::String(name),
              rt::Xml::parseElement(rt::String("<tilesheet id='" + name + "' sheet='" + name + "' width='" +
                                               e->get(rt::String("width")).std() + "' height='" +
                                               e->get(rt::String("height")).std() + "'/>")),
              rt::String(core + "tiles/"));
        } else if (e->get_nodeName() == rt::String("include")) {
          // Here the full id is needed, because the included file is opened relative to the core
          // folder and not to its tiles folder.
          auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(core + id)));
          auto tilesIt = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
          while (tilesIt->hasNext()) {
            rt::Ref<rt::Xml> t = tilesIt->next();
            if (t->get_nodeName() == rt::String("tile"))
              tiles::Tile::setTile(t->get(rt::String("id")), rt::String(""), t);
          }
        }
      }
    }
  }
};

TEST_F(CoreItemIconsTest, StartItemsAndBuildingMaterialsHaveAnIcon) {
  for (const char* id : {"dirt", "stone", "grass", "copper", "iron", "crystal", "plank", "rail", "torch", "camp_bench",
                         "tunnel_pick", "arrow"}) {
    rt::Ref<ItemInfo> info = def(id);
    ASSERT_TRUE(info) << id;
    // getIcon can return other kinds of object, and the cast then yields null. An icon that is not
    // a plain tile therefore fails the next check too.
    rt::Ref<tiles::Tile> tile = rt::as<tiles::Tile>(info->getIcon(rt::String()));
    ASSERT_TRUE(tile) << id << " has no icon";
    EXPECT_EQ(tile->getWidth(), 16) << id;
    EXPECT_EQ(tile->getHeight(), 16) << id;
  }
  // Each line logged since SetUp becomes a failure of its own, so the report shows all the
  // messages and not just the first.
  for (const std::string& l : lines) ADD_FAILURE() << l;
}

TEST_F(CoreItemIconsTest, EveryTabShowsTheIconItNames) {
  ASSERT_TRUE(ItemCategory::types);
  for (const char* id : {"tool", "food", "block", "weapon", "material", "quest"}) {
    rt::Ref<ItemCategory> category = ItemCategory::types->get(rt::String(id));
    ASSERT_TRUE(category) << id;
    ASSERT_FALSE(category->icon.isNull()) << id;
    rt::Ref<rt::Object> icon;
    // A tab's icon may name an item or a tile. The item is tried first and wins if both exist; the
    // tile registry is asked when there is no such item. The result is held as a plain object
    // because the check is just that something was found.
    if (rt::Ref<ItemInfo> item = ItemInfo::_get(category->icon))
      icon = item->getIcon(rt::String());
    else
      icon = tiles::Tile::get(category->icon);
    EXPECT_TRUE(icon) << id << " tab: " << category->icon.std();
  }
  for (const std::string& l : lines) ADD_FAILURE() << l;
}

}  // namespace
