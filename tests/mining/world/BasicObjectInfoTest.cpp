// Generic object definitions: layer names and the fields read from the element.
#include "mining/world/BasicObjectInfo.hpp"

#include <gtest/gtest.h>

#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::world::BasicObjectInfo;

TEST(BasicObjectInfo, LayerNames) {
  struct Case {
    const char* name;
    int32_t plain, anyLayer;
  };
  for (const Case& c : {Case{"back", 0, 0}, Case{"bush", 1, 1}, Case{"tree", 1, 1}, Case{"item", 2, 2},
                        Case{"enemy", 4, 4}, Case{"trap", 5, 5}, Case{"player", 6, 6}, Case{"top", 7, 7},
                        Case{"npc", 3, 3}, Case{"Back", 3, -1}, Case{"", 3, -1}, Case{nullptr, 3, -1}}) {
    const rt::String name = c.name ? rt::String(c.name) : rt::String();
    EXPECT_EQ(BasicObjectInfo::parseLayer(name), c.plain) << (c.name ? c.name : "null");
    EXPECT_EQ(BasicObjectInfo::parseLayer(name, true), c.anyLayer) << (c.name ? c.name : "null");
  }
}

}  // namespace

// The definition's own fields, read from its element.
namespace {

rt::Ref<BasicObjectInfo> define(const std::string& xml) {
  return rt::make<BasicObjectInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
}

TEST(BasicObjectInfo, FieldsComeFromTheElement) {
  struct Case {
    const char* xml;
    const char* tile;  // null: none
    const char* action;
    int32_t layer;
    bool blocking;
    int32_t tables, health;
    bool light;
  };
  const Case cases[] = {
      {"<object id='a'/>", nullptr, nullptr, 3, false, 0, 0, false},
      {"<object id='a' tile='rock' action='open' layer='tree' blocking='true' health='12'/>", "rock", "open", 1,
       true, 0, 12, false},
      {"<object id='a' layer='npc' blocking='True' health='lots'/>", nullptr, nullptr, 3, false, 0, 0, false},
      {"<object id='a' layer='bush'><loot id='x'/><loot id='y'/><lootSet><loot id='x'/></lootSet>"
       "<lootSet><loot id='y'/></lootSet></object>",
       nullptr, nullptr, 1, false, 3, 0, false},
      {"<object id='a'><lootSet><loot id='x'/></lootSet><lootSet/></object>", nullptr, nullptr, 3, false, 2, 0,
       false},
      {"<object id='a'><light tile='glow' offsetX='3'/><light tile='other' offsetX='9'/></object>", nullptr,
       nullptr, 3, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    rt::Ref<BasicObjectInfo> d = define(c.xml);
    EXPECT_EQ(d->tile.isNull() ? std::string("(none)") : d->tile.std(), c.tile ? c.tile : "(none)");
    EXPECT_EQ(d->action.isNull() ? std::string("(none)") : d->action.std(), c.action ? c.action : "(none)");
    EXPECT_EQ(d->layer, c.layer);
    EXPECT_EQ(d->blocking, c.blocking);
    EXPECT_EQ(d->loot->length(), c.tables);
    EXPECT_EQ(d->health, c.health);
    EXPECT_EQ(bool(d->light), c.light);
  }
  // Only the first light element makes the light.
  rt::Ref<BasicObjectInfo> lit = define(cases[5].xml);
  EXPECT_EQ(lit->light->tile.std(), "glow");
  EXPECT_EQ(lit->light->offsetX, 3);
}

TEST(BasicObjectInfo, NoTileNoIcon) {
  EXPECT_TRUE(define("<object id='a'/>")->createIcon().isNull());
}

}  // namespace
