// The inventory the HUD opens, in German, over the core data: its stats
// panel and its weight bar read "Gesundheit", "Ausdauer" and "Gewicht:",
// and every text the window asks the language tables for while it is made
// and shown (its title, tabs, stats, hotkey panel, sticky hint, equipment
// button, weight and the details of a row) has a German entry wherever the
// English tables have one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace {

using orvex::common::Lang;
using DO = platform::display::DisplayObject;

class InventoryWindowLanguageTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    player = app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    ASSERT_TRUE(player);
    frame(3);
  }
  void TearDown() override {
    player = nullptr;
    Lang::setLang(rt::String("en"));
    MainFixture::TearDown();
  }

  // The inventory the HUD opens, shown in `lang` with the details of its
  // camp bench row; `seen` gets every text it draws, `keys` every text key
  // ("section.id") looked up while it was made and shown.
  void showInventory(const char* lang, std::vector<std::string>& seen, std::set<std::string>& keys) {
    Lang::setLang(rt::String(lang));
    frame(2);
    // The texts handed out so far stay as they are; a table of its own
    // records what this window asks for.
    rt::Ref<rt::StringMap<rt::Ref<orvex::common::MutableString>>> old = Lang::text_cache;
    Lang::text_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableString>>>();
    auto container = orvexfl::Application::instance->container;
    mining::ui::GUI::showInventory(player);
    frame(30);
    rt::Ref<mining::ui::InventoryWindow> window;
    std::function<void(const rt::Ref<DO>&)> find = [&](const rt::Ref<DO>& o) {
      if (!o || window) return;
      if ((window = rt::as<mining::ui::WeightInventoryWindow>(o))) return;
      if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
        for (const auto& k : c->__children()) find(k);
    };
    find(container);
    ASSERT_TRUE(window) << "the HUD opened no inventory";
    rt::Ref<mining::item::ItemInfo> bench = mining::item::ItemInfo::_get(rt::String("camp_bench"));
    ASSERT_TRUE(bench);
    window->onHover(rt::Dynamic(rt::make<mining::item::ItemParent>(
        rt::Ref<mining::item::BaseInventory>(player->inventory), bench, player->inventory->getItemCount(bench), 0,
        rt::String())));
    frame(2);
    std::function<void(const rt::Ref<DO>&)> walk = [&](const rt::Ref<DO>& o) {
      if (!o || !o->get_visible()) return;
      if (auto t = rt::as<orvexfl::TextSprite>(o); t && t->text) {
        const rt::Dynamic v = t->text->get();
        if (!v.isNull()) seen.push_back(v.toString().std());
      }
      if (auto c = rt::as<platform::display::DisplayObjectContainer>(o))
        for (const auto& k : c->__children()) walk(k);
    };
    walk(window);
    for (const rt::String& key : Lang::text_cache->keys()) keys.insert(key.std());
    orvexfl::OrvexFL::remove(window);
    frame(1);
    Lang::text_cache = old;
  }

  rt::Ref<mining::Player> player;
};

TEST_F(InventoryWindowLanguageTest, TheStatsPanelAndTheWeightBarReadInGerman) {
  std::vector<std::string> seen;
  std::set<std::string> keys;
  showInventory("de", seen, keys);
  struct Case {
    const char* shown;
    const char* english;
  };
  const Case cases[] = {{"Gesundheit", "Health"}, {"Ausdauer", "Stamina"}, {"Gewicht:", "Weight:"}};
  for (const Case& c : cases) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.shown), seen.end()) << "no \"" << c.shown << "\"";
    EXPECT_EQ(std::find(seen.begin(), seen.end(), c.english), seen.end()) << "\"" << c.english << "\" in German";
  }
}

TEST_F(InventoryWindowLanguageTest, EveryTextTheInventoryAsksForHasAGermanEntry) {
  std::vector<std::string> seen;
  std::set<std::string> keys;
  showInventory("de", seen, keys);
  ASSERT_GT(keys.size(), 5u) << "the window asked for few texts";
  ASSERT_TRUE(Lang::languages && Lang::languages->exists(rt::String("en")) && Lang::languages->exists(rt::String("de")));
  rt::Ref<Lang> en = Lang::languages->get(rt::String("en")), de = Lang::languages->get(rt::String("de"));
  std::string missing;
  for (const std::string& key : keys) {
    const size_t dot = key.rfind('.');
    ASSERT_NE(dot, std::string::npos) << key;
    const rt::String section(key.substr(0, dot)), id(key.substr(dot + 1));
    if (en->_hasText(section, id) && !de->_hasText(section, id)) missing += " " + key;
  }
  EXPECT_TRUE(missing.empty()) << "texts without a German entry:" << missing;
}

}  // namespace
