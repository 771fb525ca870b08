// Counted records: the display name with its count suffix, items made from a
// record, and the subclasses answering as the record they extend.

#include <gtest/gtest.h>

#include <string>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/ItemXmlCt.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"

namespace {

using mining::item::ItemCt;
using mining::item::ItemInfo;
using mining::item::ItemValueCt;

// Lamp is loaded through the registry, so records here share the one definition that ItemInfo::get
// returns.
class ItemCtTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    ItemInfo::loadItem(model_test::view(R"(<item id="lamp" durability="100"/>)"));
    lamp = ItemInfo::get(rt::String("lamp"));
  }
  // getName hands back an observable inside a Dynamic, not a plain string, so its current text has
  // to be fetched from it.
  static std::string shown(const rt::Dynamic& name) {
    return rt::fromDynamic<rt::Ref<orvex::common::mutables::Mutable>>(name)->get().toString().std();
  }
  rt::Ref<ItemInfo> lamp;
};

// The suffix appears when it is asked for and the count is not 1, so 0 gives " x0". The shown
// custom name is what follows the "&": "&Torch" shows Torch, while "a&" has nothing there and
// falls back to the language text.
TEST_F(ItemCtTest, TheNameCarriesTheCountOnlyWhenAsked) {
  // Without the count flag the 3 is not shown, which makes this the bare language text to build
  // the expectations from.
  const std::string lang = shown(rt::make<ItemCt>(lamp, 3)->getName());
  struct Case {
    const char* custom;
    int count;
    bool inc;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, 5, false, lang},         {nullptr, 1, true, lang},
      {nullptr, 0, true, lang + " x0"},  {"&Torch", 2, true, "Torch x2"},
      {"a&", 2, true, lang + " x2"},     {"&Torch", 7, false, "Torch"},
      {nullptr, 1234567, true, lang + " x" + orvex::common::Utils::largeNumberFormat(1234567).std()},
  };
  for (const Case& c : cases) {
    auto record = rt::make<ItemValueCt>(lamp, c.count, 0, c.custom ? rt::String(c.custom) : rt::String(), c.inc);
    EXPECT_EQ(shown(record->getName()), c.expected) << (c.custom ? c.custom : "null") << " " << c.count;
  }
}

// Callers may change one item without touching the other, since each call returns a separate
// object. The definition is shared, and value 30 and the raw name, "&" included, are carried over.
TEST_F(ItemCtTest, AsItemMakesANewItemEachTime) {
  auto record = rt::make<ItemValueCt>(lamp, 4, 30, rt::String("&Old"));
  auto a = record->asItem();
  auto b = record->asItem();
  EXPECT_NE(a.get(), b.get());
  for (const auto& it : {a, b}) {
    EXPECT_EQ(it->info, lamp);
    EXPECT_EQ(it->value, 30);
    EXPECT_EQ(it->getNameStr().std(), "&Old");
  }
}

// The XML record shows the same text as a plain ItemCt of equal count. The parent record has count
// 2 but was not asked to show it, so only Torch appears.
TEST_F(ItemCtTest, SubclassesAnswerAsTheRecordTheyExtend) {
  auto xml = rt::make<mining::item::ItemXmlCt>(rt::Xml::parseElement(rt::String("<loot id='lamp'/>")), lamp, 2);
  auto parent = rt::make<mining::item::ItemParent>(nullptr, lamp, 2, 0, rt::String("&Torch"));
  EXPECT_EQ(shown(xml->getName()), shown(rt::make<ItemCt>(lamp, 2)->getName()));
  EXPECT_EQ(shown(parent->getName()), "Torch");
  EXPECT_EQ(xml->getInfo(), lamp);
  // Reached by name, as scripts do.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(parent), rt::Atom("value")).toInt(), 0);
  // The name field holds the raw text with its "&"; only getName turns it into display text.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(parent), rt::Atom("name")).toString().std(), "&Torch");
  EXPECT_EQ(shown(rt::Reflect::callField(rt::Dynamic(parent), rt::Atom("getName"), {})), "Torch");
}

}  // namespace
