// The trading and storage windows scripts open: shop offers (their price,
// their value against the item's durability, their names), the store and
// the storehouse forms, and that no window hands out more than was paid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"

namespace {

using mining::npc::NPCEventHandler;

class NPCEventHandlerShopWindowsTest : public npctest::CommandFixtureB {};

TEST_F(NPCEventHandlerShopWindowsTest, ShopEntriesKeepTheirValueWithinTheItemsDurability) {
  for (const char* xml : {"<item id='pick' durability='100'/>", "<item id='rope'/>"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/")));
  auto entries = rt::make<rt::DynArray>();
  rt::Ref<rt::Function> add = NPCEventHandler::shopEntry(entries);
  struct Case {
    const char* element;
    int32_t count, value;
  };
  const Case cases[] = {
      {"<i id='pick' cost='30' value='40' name='Worn pick'/>", 30, 60},
      {"<i id='pick'/>", 0, 0},
      {"<i id='pick' cost='x' value='x'/>", 0, 100},
      {"<i id='pick' value='250'/>", 0, 0},     // not below nothing
      {"<i id='pick' value='-50'/>", 0, 100},   // nor better than new
      {"<i id='rope' value='5'/>", 0, 0},       // no durability: nothing to take from
      {"<i id='rope' value='-70000'/>", 0, 0},  // nor anything to add to
  };
  for (const Case& c : cases)
    rt::callFunction(rt::Dynamic(add), {rt::Dynamic(rt::Xml::parseElement(rt::String(c.element)))});
  mining::Main::error = false;
  rt::callFunction(rt::Dynamic(add), {rt::Dynamic(rt::Xml::parseElement(rt::String("<i id='ghost'/>")))});
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: ghost"));
  EXPECT_TRUE(mining::Main::error);
  mining::Main::error = false;
  const int32_t n = static_cast<int32_t>(std::size(cases));
  ASSERT_EQ(entries->length(), n);
  for (int32_t i = 0; i < n; ++i) {
    auto e = entries->get(i).as<mining::item::ItemValueCt>();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->count, cases[i].count) << cases[i].element;
    EXPECT_EQ(e->value, cases[i].value) << cases[i].element;
    EXPECT_TRUE(e->incCount);
  }
  EXPECT_EQ(entries->get(0).as<mining::item::ItemValueCt>()->name.std(), "Worn pick");
  EXPECT_TRUE(entries->get(1).as<mining::item::ItemValueCt>()->name.isNull());
}

}  // namespace
