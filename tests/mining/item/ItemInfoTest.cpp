// Item definitions: reading the element, the registry, aliases and the
// world-object definitions items register, through the game's data loaders.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::Main;
using mining::item::ItemCategory;
using mining::item::ItemInfo;

// Feeds short XML elements to the loaders that Main::addActionEntries puts in a map, or straight
// to the ItemInfo constructor, then checks the fields, the registries and the traced lines. The
// fixture resets all statics around each test, so no definition carries over from one to the next.
// The trace hook is a plain function, so it reaches the running fixture through one file-level
// pointer to that fixture's lines. Order counts within a test: a base item is loaded before the
// element that extends or aliases it.
std::vector<std::string>* sink = nullptr;
void capture(const rt::Dynamic& v, const rt::PosInfos&) {
  if (sink) sink->push_back(v.toString().std());
}

class ItemInfoTest : public ::testing::Test {
 protected:
  // The hook goes in last, after its target is set, so the captured lines start with the test body
  // and none is dropped for want of a target.
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    loaders = rt::make<rt::DynStringMap>();
    Main::addActionEntries(loaders);
    sink = &lines;
    old = rt::Trace::setFunction(&capture);
  }
  // The previous trace function comes back first, so nothing traced during the reset lands in the
  // lines.
  void TearDown() override {
    rt::Trace::setFunction(old);
    sink = nullptr;
    rt::ClassInfo::resetAllStatics();
  }
  // Runs the game's loader of the element's kind.
  void load(const std::string& xml) {
    // The node name picks the loader, so one helper serves item, itemtype and object elements.
    rt::Ref<rt::Xml> x = rt::Xml::parseElement(rt::String(xml));
    rt::Ref<rt::Function> f = loaders->get(x->get_nodeName()).as<rt::Function>();
    // A failed assertion here leaves only this helper; the calling test records the failure and
    // runs on.
    ASSERT_TRUE(f) << xml;
    rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(rt::String("data/core/"))};
    f->call(rt::Args(args, 2));
  }
  // Calls the constructor directly, so what it throws reaches the test; through load the same
  // error is only traced.
  static rt::Ref<ItemInfo> make(const std::string& xml) {
    return rt::make<ItemInfo>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String()));
  }
  int count(const std::string& part) const {
    int n = 0;
    // Adds one per line that contains the part, however often it occurs there. The lines pile up
    // over the whole test, so later counts include earlier ones.
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }

  rt::Ref<rt::DynStringMap> loaders;
  std::vector<std::string> lines;
  // The trace function found at SetUp, kept so that TearDown can put it back.
  rt::TraceFn old = nullptr;
};

TEST_F(ItemInfoTest, LookupsReportNonEmptyMisses) {
  EXPECT_FALSE(ItemInfo::get(rt::String("gem")));  // no registry yet
  EXPECT_FALSE(ItemInfo::exists(rt::String("gem")));
  EXPECT_FALSE(rt::Reflect::callField(ItemInfo::getAll(), rt::Atom("hasNext"), {}).toBool());
  // One line covers both the get and the exists above, so asking with exists reports nothing.
  EXPECT_EQ(count("No Item found: gem"), 1);
  EXPECT_TRUE(Main::error);
  // The flag stays set after a miss, so it is cleared here to let the null and empty lookups below
  // be judged on their own.
  Main::error = false;
  load("<item id='gem'/>");
  EXPECT_FALSE(ItemInfo::get(rt::String()));
  EXPECT_FALSE(ItemInfo::get(rt::String("")));
  EXPECT_FALSE(Main::error);
  EXPECT_TRUE(ItemInfo::get(rt::String("gem")));
  EXPECT_TRUE(ItemInfo::exists(rt::String("gem")));
  EXPECT_FALSE(ItemInfo::get(rt::String("ruby")));
  EXPECT_TRUE(Main::error);
  // One line for gem before it was loaded and one for ruby; the null and empty ids added none.
  EXPECT_EQ(count("No Item found: "), 2);
}

TEST_F(ItemInfoTest, AttributesBecomeFields) {
  // A number is read up to the first character that does not fit: 12x gives 12. A percent sign
  // sets the matching _p flag, as 25% does for health, but 0% leaves it unset.
  auto a = make(R"(<item id="bun" cost="12x" weight="0.5" health="25%" stamina="0%" oxygen="-10"
                    color="ff8800" value="7" animation="spin"><use slot="hand"/><use/><use slot="belt"/>
                    <light tile="glow"/><light tile="other"/></item>)");
  EXPECT_EQ(a->id.std(), "bun");
  EXPECT_EQ(a->cost, 12);
  EXPECT_DOUBLE_EQ(a->weight, 0.5);
  EXPECT_EQ(a->health, 25);
  EXPECT_TRUE(a->health_p);
  EXPECT_EQ(a->stamina, 0);
  EXPECT_FALSE(a->stamina_p);
  EXPECT_EQ(a->oxygen, -10);
  EXPECT_FALSE(a->oxygen_p);
  EXPECT_EQ(a->storage, 0);  // "value" counts only with "eatStorage"
  EXPECT_EQ(a->color, 0xFF8800);
  EXPECT_DOUBLE_EQ(a->colorScale, 1.0);
  EXPECT_EQ(a->animation.std(), "spin");
  // The use element without a slot adds nothing, so three elements give two slots and belt sits at
  // index 1.
  ASSERT_EQ(a->slots->length(), 2);
  EXPECT_EQ(a->slots->get(1).std(), "belt");
  // Of two light elements the first one counts.
  ASSERT_TRUE(a->light);
  EXPECT_EQ(a->light->tile.std(), "glow");
  ASSERT_TRUE(a->actions);

  auto b = make(R"(<item id="jam" color="#ff8800" colorScale="x" eatStorage="food" value="5%"/>)");
  // Colours are bare hex digits. With a leading # the result is 0, not the white that a missing
  // attribute gives.
  EXPECT_EQ(b->color, 0);
  // Text that is no number becomes NaN, which equals nothing, itself included, hence isnan instead
  // of a comparison.
  EXPECT_TRUE(std::isnan(b->colorScale));
  EXPECT_EQ(b->storage, 5);
  EXPECT_TRUE(b->storage_p);
  EXPECT_EQ(b->cost, 0);
  EXPECT_EQ(make("<item id='c'/>")->color, 0xFFFFFF);
}

// The limit itself is allowed: 65535 is read, and 65536 throws a text value.
TEST_F(ItemInfoTest, DurabilityAboveTheSixteenBitLimitIsRefused) {
  EXPECT_NO_THROW(make("<item id='a' durability='65535'/>"));
  try {
    make("<item id='b' durability='65536'/>");
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Max item durability is 65535");
  }
}

// The loader turns the constructor's throw into two traced texts, the id and the reason, and
// leaves the item unregistered, so the elements after it still load.
TEST_F(ItemInfoTest, ABrokenDefinitionIsReportedAndSkipped) {
  load("<item id='big' durability='70000'/>");
  load("<item id='small' durability='7'/>");
  EXPECT_FALSE(item("big"));
  EXPECT_TRUE(item("small"));
  EXPECT_EQ(count("Failed to load item: big"), 1);
  EXPECT_EQ(count("Max item durability is 65535"), 1);
}

TEST_F(ItemInfoTest, TypesResolveOnceWhenRead) {
  // Neither the named type nor a default is registered at this point, so the type stays null.
  EXPECT_FALSE(make("<item id='x' type='tool'/>")->type);  // no default yet
  load("<itemtype id='tool'/>");
  load("<itemtype id='misc' default='true'/>");
  EXPECT_EQ(make("<item id='a' type='tool'/>")->type->id.std(), "tool");
  // An unknown type falls back to the category marked as default, just as a missing attribute
  // does.
  EXPECT_EQ(make("<item id='b' type='gone'/>")->type->id.std(), "misc");
  EXPECT_EQ(make("<item id='c'/>")->type->id.std(), "misc");
  // The word none skips the default and gives the shared ItemCategory::none, though no itemtype of
  // that id was loaded.
  EXPECT_EQ(make("<item id='d' type='none'/>")->type, ItemCategory::none);
}

TEST_F(ItemInfoTest, RegistrationOverwritesExtendsAndChoosesEquipment) {
  load("<item id='gem' cost='5'/>");
  load("<item id='gem' cost='6'/>");
  EXPECT_EQ(item("gem")->cost, 6);
  EXPECT_EQ(count("Overwrite Item: gem"), 1);
  load("<item id='cut' extends='gem' weight='2'/>");
  // The cost comes from the gem registered last, 6 and not 5; the weight is the item's own.
  EXPECT_EQ(item("cut")->cost, 6);
  EXPECT_DOUBLE_EQ(item("cut")->weight, 2);
  // An unknown parent is reported once, yet the item is registered with its own attributes.
  load("<item id='lost' extends='nowhere' cost='1'/>");
  EXPECT_EQ(item("lost")->cost, 1);
  EXPECT_EQ(count("No Item found: nowhere"), 1);
  // Either attack or defense alone is enough to make an Equipment; gem has neither and stays a
  // plain item.
  load("<item id='sword' attack='3'/>");
  load("<item id='helm' defense='1'/>");
  EXPECT_TRUE(rt::as<mining::item::Equipment>(item("sword")));
  EXPECT_TRUE(rt::as<mining::item::Equipment>(item("helm")));
  EXPECT_FALSE(rt::as<mining::item::Equipment>(item("gem")));
}

TEST_F(ItemInfoTest, ItemsRegisterTheirWorldObjectUnlessAnotherKindHoldsTheId) {
  using mining::world::ObjectInfo;
  // The object comes first, so the item of the same id finds it taken and leaves it in place.
  load("<object id='bat'/>");
  load("<item id='bat'/>");
  load("<item id='gem'/>");
  EXPECT_FALSE(rt::as<mining::world::ItemObjectInfo>(ObjectInfo::_get(rt::String("bat"))));
  auto twin = rt::as<mining::world::ItemObjectInfo>(ObjectInfo::_get(rt::String("gem")));
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->itemInfo(), item("gem"));
  EXPECT_EQ(twin->id.std(), "gem");
  load("<item id='gem'/>");  // an item's twin is replaced silently
  // Both sides are looked up afresh: a twin still pointing at the first gem would fail.
  EXPECT_EQ(rt::as<mining::world::ItemObjectInfo>(ObjectInfo::_get(rt::String("gem")))->itemInfo(), item("gem"));
  EXPECT_EQ(count("Overwrite Object: "), 0);
}

TEST_F(ItemInfoTest, AliasesArePresetItemValues) {
  load("<item id='pick' durability='100'/>");
  // The stored value is the item's durability less the value attribute: 100 - 30 = 70. Without the
  // attribute it is 0.
  load("<item alias='x' id='pick' value='30'/>");
  load("<item alias='nice' id='pick' name='Pick'><parameter id='tile' value='rock'/></item>");
  load("<item alias='none' id='missing'/>");
  auto x = ItemInfo::getAlias(rt::String("x"));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->info, item("pick"));
  EXPECT_EQ(x->value, 70);
  // The alias id is kept in the custom name under the key a, and the & closes the tokens even when
  // no name follows.
  EXPECT_EQ(x->getCustomName().std(), "ax&");
  auto nice = ItemInfo::getAlias(rt::String("nice"));
  ASSERT_TRUE(nice);
  EXPECT_EQ(nice->value, 0);
  // The parameter id tile is cut to its first character, so rock is stored as trock, sorted after
  // the a token.
  EXPECT_EQ(nice->getCustomName().std(), "anice,trock&Pick");
  EXPECT_EQ(nice->name->get().toString().std(), "Pick");
  EXPECT_FALSE(ItemInfo::getAlias(rt::String("none")));
  EXPECT_EQ(count("No Item found: missing"), 1);
  auto twin = rt::as<mining::world::ItemObjectInfo>(mining::world::ObjectInfo::_get(rt::String("x")));
  ASSERT_TRUE(twin);
  // An alias gets a world object under its own id, which points at the aliased item and carries
  // the alias's custom name.
  EXPECT_EQ(twin->itemInfo(), item("pick"));
  EXPECT_EQ(twin->itemName().std(), "ax&");
  ItemInfo::reset();
  EXPECT_FALSE(ItemInfo::getAlias(rt::String("x")));
  EXPECT_FALSE(ItemInfo::_get(rt::String("pick")));
}

TEST_F(ItemInfoTest, AliasValuesOutsideSixteenBitsAreClamped) {
  load("<item id='pick' durability='100'/>");
  // 100 + 70000 = 70100 is above the top and becomes 0xFFFD, or 65533.
  load("<item alias='worn' id='pick' value='-70000'/>");
  // 100 - 200 = -100 is below zero and becomes 0.
  load("<item alias='new' id='pick' value='200'/>");
  // An item keeps at most 0xFFFD: the item-data record reserves 0xFFFE and 0xFFFF.
  EXPECT_EQ(ItemInfo::getAlias(rt::String("worn"))->value, 0xFFFD);
  EXPECT_EQ(ItemInfo::getAlias(rt::String("new"))->value, 0);
  EXPECT_EQ(count("Warning: "), 2);
}

TEST_F(ItemInfoTest, TheCoreItemDataLoads) {
  // The item types and basics, then the items with actions (the sling and its ember alias), in the mod's order.
  for (const char* file : {"items.xml", "action_items.xml"}) {
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/" + file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    // The file is one root element; its children go to the loaders one by one, in document order.
    rt::Ref<rt::Xml> data = rt::Xml::parseElement(rt::String(text.str()));
    rt::Dynamic it(data->elements());
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
      load(rt::Reflect::callField(it, rt::Atom("next"), {}).cast<rt::Xml>()->toString().std());
  }
  // No misses and no overwrites mean that each base or aliased item came before its user and that
  // no item id is defined twice.
  EXPECT_EQ(count("No Item found"), 0);
  EXPECT_EQ(count("Overwrite Item"), 0);
  EXPECT_EQ(ItemCategory::type_array->get(1)->id.std(), "weapon");
  EXPECT_EQ(item("iron_pickaxe")->slots->length(), 1);
  EXPECT_TRUE(rt::as<mining::item::Equipment>(item("iron_pickaxe")));
  EXPECT_EQ(item("bread")->type->id.std(), "food");
  EXPECT_EQ(ItemInfo::getAlias(rt::String("worn_pickaxe"))->value, 150);
  auto sling = ItemInfo::getAlias(rt::String("ember_sling"));
  ASSERT_TRUE(sling);
  EXPECT_EQ(item("sling")->getLight(sling->getCustomName())->color, 0xFF6030);
  EXPECT_EQ(sling->info.get(), item("sling").get()) << "the alias is of the sling that stays defined";
  EXPECT_EQ(item("sling")->get_attr(rt::String("projectile")).std(), "sling_stone");
}

}  // namespace
