// Crop and animal definitions: their products, the crop's structure and
// seed, the registry and its messages, the loaders, harvest counts, the
// modifier's production time and the product list.

#include "mining/item/CropInfo.hpp"

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/support/CropsFixture.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "mining/item/CropInfoFarmProgressBar.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/StringMap.hpp"

using mining::Main;
using mining::item::CropInfo;
using mining::item::FarmInfo;
using mining::item::ItemInfo;
using mining::structure::Crop;
using mining::structure::StructureInfo;
using model_test::RecordWriter;

namespace {

// Helpers for reading one product from its attributes and for examining what the product list has
// drawn into a sprite.
class CropInfoTest : public cropstest::CropsFixture {
 protected:
  // The first product of a definition read from one "farmable" element.
  static rt::Ref<FarmInfo> product(const std::string& attrs, bool isAnimal) {
    // The last argument is the id of the owning crop. It shows up in warnings, which is why the
    // tests below look for "crop c".
    return rt::make<FarmInfo>(model_test::element("<farmable " + attrs + "/>"), isAnimal, rt::String("c"));
  }
  // The texts of the text sprites drawn into the target, in order.
  static std::vector<std::string> texts(const rt::Ref<platform::display::Sprite>& target) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < target->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(target->getChildAt(i))) out.push_back(t->text->get().toString().std());
    return out;
  }
  static int bars(const rt::Ref<platform::display::Sprite>& target) {
    int n = 0;
    for (int32_t i = 0; i < target->get_numChildren(); ++i)
      n += rt::as<mining::item::_CropInfo::FarmProgressBar>(target->getChildAt(i)) ? 1 : 0;
    return n;
  }
};

TEST_F(CropInfoTest, ProductsReadTheirAttributesWithTheirDefaults) {
  struct Case {
    const char* attrs;
    bool isAnimal;
    const char* item;
    int min, max, time;
    bool night;
  };
  // Missing numbers default to 1, and a missing night follows the kind: true for animals, false
  // for crops. A night that is given counts as true for the exact text "true" alone, so "yes" and
  // "TRUE" turn it off even for an animal. Numbers are read from their leading digits: "3kg" gives
  // 3 and "x" gives 0. The time of 327 is the largest that is kept as it stands.
  const Case cases[] = {
      {"item='egg'", true, "egg", 1, 1, 1, true},
      {"item='egg'", false, "egg", 1, 1, 1, false},
      {"item='egg' night='true'", false, "egg", 1, 1, 1, true},
      {"item='egg' night='yes'", true, "egg", 1, 1, 1, false},
      {"item='egg' night='TRUE'", true, "egg", 1, 1, 1, false},
      {"item='egg' min='2' max='5' time='40'", false, "egg", 2, 5, 40, false},
      {"item='egg' min='x' max='3kg' time='327'", false, "egg", 0, 3, 327, false},
      {"", false, nullptr, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    auto p = product(c.attrs, c.isAnimal);
    SCOPED_TRACE(c.attrs);
    if (c.item)
      EXPECT_EQ(p->item.std(), c.item);
    else
      EXPECT_TRUE(p->item.isNull());
    EXPECT_EQ(p->min, c.min);
    EXPECT_EQ(p->max, c.max);
    EXPECT_EQ(p->time, c.time);
    EXPECT_EQ(p->night, c.night);
  }
}

// A slot keeps time x 200 in 16 bits and a time below 1 has no progress:
// such times are logged and kept within 1..327 instead of failing the crop.
TEST_F(CropInfoTest, TimesOutsideWhatASlotCanHoldAreClampedWithAWarning) {
  struct Case {
    const char* time;
    int kept;
  };
  // The upper limit follows from the 16 bits: 327 x 200 is 65400 and fits below 65536, while 328 x
  // 200 is 65600 and does not. "soon" contains no number and ends at the lower limit.
  for (const Case& c : {Case{"328", 327}, Case{"70000", 327}, Case{"0", 1}, Case{"-4", 1}, Case{"soon", 1}}) {
    // Cleared per case, so the warning found below belongs to this time and not to an earlier one.
    areatest::logLines().clear();
    auto p = product(std::string("item='egg' time='") + c.time + "'", false);
    EXPECT_EQ(p->time, c.kept) << c.time;
    EXPECT_TRUE(loggedPrefix("Warning: crop c, product egg: time ")) << c.time;
  }
  // The same clamping inside a full definition: the crop is registered with the time 327, and its
  // seed is generated as usual.
  auto wheat = crop("<crop id='wheat'><farmable item='wheat' time='400'/></crop>");
  ASSERT_TRUE(wheat);
  EXPECT_EQ(wheat->farmables->get(0)->time, 327);
  EXPECT_TRUE(ItemInfo::exists(rt::String("wheat_seed")));
}

TEST_F(CropInfoTest, ADefinitionKeepsItsProductsWithAnItemInOrder) {
  // The second product names no item and is dropped without leaving a gap, so "fruit" moves up to
  // index 1.
  auto orchard = crop(
      "<crop id='orchard'><farmable item='wood'/><farmable min='2'/><farmable item='fruit' night='true'/></crop>");
  ASSERT_EQ(orchard->farmables->length(), 2);
  EXPECT_EQ(orchard->farmables->get(0)->item.std(), "wood");
  EXPECT_EQ(orchard->farmables->get(1)->item.std(), "fruit");
  EXPECT_TRUE(orchard->farmables->get(1)->night);
  EXPECT_FALSE(orchard->animal);
}

TEST_F(CropInfoTest, ACropIsAStructureSevenTilesWideThatRemovesItselfAndAnAnimalIsNone) {
  auto wheat = crop("<crop id='wheat' width='16' height='32'/>");
  ASSERT_TRUE(wheat->structure);
  EXPECT_EQ(wheat->structure->id.std(), "wheat");
  // The width is that of one tile times seven, 16 x 7 = 112. The height is taken over unchanged.
  EXPECT_EQ(wheat->structure->width, 112);
  EXPECT_EQ(wheat->structure->height, 32);
  // The definition's own xml receives destroyRemove="true" when the attribute is missing; a value
  // that is given, as for the rye, is kept.
  EXPECT_EQ(wheat->xml->get(rt::String("destroyRemove")).std(), "true");
  EXPECT_EQ(crop("<crop id='rye' destroyRemove='false'/>")->xml->get(rt::String("destroyRemove")).std(), "false");
  auto hen = animal("<animal id='hen'><farmable item='egg'/></animal>");
  EXPECT_FALSE(hen->structure);
  EXPECT_TRUE(hen->animal);
  EXPECT_TRUE(hen->farmables->get(0)->night);
  EXPECT_FALSE(ItemInfo::exists(rt::String("hen_seed")));
  EXPECT_FALSE(StructureInfo::exists(rt::String("hen")));
}

TEST_F(CropInfoTest, ACropBuildsItsStructureAndGetsASeedThatPlantsIt) {
  auto wheat = crop("<crop id='wheat'/>");
  // The structure registry holds the crop definition itself as the entry, not its structure
  // record. The two pointers have different types and are compared as plain objects.
  EXPECT_EQ(StructureInfo::_get(rt::String("wheat")).get(), static_cast<rt::Object*>(wheat.get()));
  // Cost 50 and the icon "seed.ico" are the defaults for a crop that names neither; the rye below
  // replaces both. The weight is 1 in either case.
  EXPECT_EQ(wheat->makeSeed().std(),
            "<item id='wheat_seed' type='animal' cost='50' weight='1' icon='seed.ico'><action id='plant' "
            "sfx='plant_seed' crop='wheat' /></item>");
  rt::Ref<ItemInfo> seed = ItemInfo::_get(rt::String("wheat_seed"));
  ASSERT_TRUE(seed);
  EXPECT_EQ(seed->cost, 50);
  EXPECT_EQ(seed->weight, 1);
  EXPECT_EQ(seed->get_attr(rt::String("icon")).std(), "seed.ico");
  EXPECT_TRUE(seed->hasActionId(rt::String("plant")));

  auto rye = crop("<crop id='rye' cost='35' icon='rye.ico'/>");
  EXPECT_EQ(ItemInfo::_get(rt::String("rye_seed"))->cost, 35);
  EXPECT_EQ(ItemInfo::_get(rt::String("rye_seed"))->get_attr(rt::String("icon")).std(), "rye.ico");
  // The seed's icon attribute must report the same source path as the crop's own attributes,
  // although the seed was made from generated text and not read from a file.
  EXPECT_EQ(ItemInfo::_get(rt::String("rye_seed"))->xml->getPathForAttr(rt::String("icon")),
            rye->xml->getPathForAttr(rt::String("id")));
}

// Values are written as they stand; a quote inside one cannot end it early
// or add attributes: the seed reads back exactly what the crop says.
TEST_F(CropInfoTest, SeedValuesWithQuotesReadBackExactly) {
  // The cost holds a single quote followed by what looks like another attribute. Pasted between
  // single quotes, it would end after the 1 and set the weight to 99. The seed must keep the whole
  // text as its cost and the weight of 1.
  crop(R"(<crop id="farmer's" cost="1' weight='99" icon='say "hi".ico'/>)");
  rt::Ref<ItemInfo> seed = ItemInfo::_get(rt::String("farmer's_seed"));
  ASSERT_TRUE(seed);
  EXPECT_EQ(seed->get_attr(rt::String("cost")).std(), "1' weight='99");
  EXPECT_EQ(seed->get_attr(rt::String("weight")).std(), "1");
  EXPECT_EQ(seed->get_attr(rt::String("icon")).std(), "say \"hi\".ico");
  // The text is parsed again here, so the check covers what makeSeed writes and not just the item
  // registered from it.
  rt::Ref<rt::Xml> action = model_test::element(CropInfo::_get(rt::String("farmer's"))->makeSeed().std())->firstElement();
  EXPECT_EQ(action->get(rt::String("crop")).std(), "farmer's");
  EXPECT_TRUE(CropInfo::exists(rt::String("farmer's")));
}

// A crop whose data ships its seed keeps that seed and still builds its
// structure: its planted crops are saved under the crop's id and read back
// through the structure registry.
TEST_F(CropInfoTest, ACropWhoseSeedExistsBuildsItsStructureAndKeepsTheSeed) {
  // The seed has to be registered before the crop, since the crop looks for an existing one when
  // it is defined. The cost of 7 tells it apart from a generated seed, which would cost 50.
  item("<item id='wheat_seed' cost='7'><action id='plant' crop='wheat'/></item>");
  auto wheat = crop("<crop id='wheat'><farmable item='grain' time='5'/></crop>");
  EXPECT_TRUE(CropInfo::exists(rt::String("wheat")));
  EXPECT_EQ(StructureInfo::_get(rt::String("wheat")).get(), static_cast<rt::Object*>(wheat.get()));
  EXPECT_EQ(ItemInfo::_get(rt::String("wheat_seed"))->cost, 7);

  rt::Ref<Crop> planted = rt::cast<Crop>(wheat->createCrop(48, 32));
  // A growth value that a new plant would not have, so finding it again after loading proves that
  // it was saved and read.
  planted->slot->items->get(0)->growth = 321;
  RecordWriter saved;
  saved.bytes = structuretest::save(planted);
  saved.end();
  // Loading finds the builder through the saved structure id. If the crop were absent from the
  // structure registry because its seed already existed, the record could not be built and the
  // message checked at the end would appear.
  auto back = structuretest::load(saved, Main::SAVE_VERSION);
  ASSERT_EQ(back.size(), 1u);
  auto crop = rt::as<Crop>(back[0]);
  ASSERT_TRUE(crop);
  EXPECT_EQ(crop->slot->info, wheat);
  EXPECT_EQ(crop->xPos, 48);
  EXPECT_EQ(crop->slot->items->get(0)->growth, 321);
  EXPECT_EQ(count("No Structure found: wheat"), 0u);
}

// A second definition of the id (a mod redefining a core crop) takes over
// the structure registry too: what is planted or read back from then on is
// built by the new definition. The seed the first one generated stays.
TEST_F(CropInfoTest, ASecondDefinitionWinsTheRegistryAndBecomesTheBuilder) {
  auto first = crop("<crop id='wheat' cost='10'><farmable item='grain'/></crop>");
  auto second = crop("<crop id='wheat' cost='20'><farmable item='grain'/><farmable item='straw'/></crop>");
  EXPECT_EQ(count("Overwrite Crop: wheat"), 1u);
  EXPECT_EQ(count("Overwrite Structure: wheat"), 1u);
  EXPECT_EQ(CropInfo::_get(rt::String("wheat")), second);
  EXPECT_EQ(StructureInfo::_get(rt::String("wheat")).get(), static_cast<rt::Object*>(second.get()));
  // The first definition had already generated the seed, so the second finds it present and keeps
  // it at cost 10, although its own cost is 20.
  EXPECT_EQ(ItemInfo::_get(rt::String("wheat_seed"))->cost, 10);

  mining::structure::Buildable* builder = mining::structure::Buildable::of(StructureInfo::get(rt::String("wheat")));
  ASSERT_TRUE(builder);
  std::vector<rt::Ref<mining::structure::Structure>> got;
  // A null input means there is no payload to read; the callback still receives a freshly built
  // crop. Its two products show that the second definition built it, as the first has one.
  builder->load(nullptr, Main::SAVE_VERSION, 0, 0,
                rt::Dynamic(rt::fn([&](rt::Ref<mining::structure::Structure> s) { got.push_back(s); })), rt::Dynamic());
  ASSERT_EQ(got.size(), 1u);
  auto planted = rt::as<Crop>(got[0]);
  ASSERT_TRUE(planted);
  EXPECT_EQ(planted->slot->info, second);
  EXPECT_EQ(planted->slot->items->length(), 2);
}

TEST_F(CropInfoTest, LookupsReportMissingIdsButNotEmptyOnes) {
  EXPECT_FALSE(CropInfo::get(rt::String("wheat")));  // empty registry: nothing to report
  EXPECT_FALSE(CropInfo::exists(rt::String("wheat")));
  EXPECT_TRUE(areatest::logLines().empty());
  EXPECT_FALSE(Main::error);
  crop("<crop id='rye'/>");
  areatest::logLines().clear();
  // Defining the crop may leave messages behind, so both log and error flag are reset before the
  // lookups are judged.
  Main::error = false;
  // Empty and null ids mean that no crop was asked for. They return nothing, log nothing and leave
  // the error flag alone.
  EXPECT_FALSE(CropInfo::get(rt::String("")));
  EXPECT_FALSE(CropInfo::get(rt::String()));
  EXPECT_FALSE(Main::error);
  EXPECT_TRUE(areatest::logLines().empty());
  EXPECT_FALSE(CropInfo::get(rt::String("wheat")));
  // The repeated lookup is deliberate: a missing id is reported each time, not just the first.
  // _get and exists, used further down, stay silent.
  EXPECT_FALSE(CropInfo::get(rt::String("wheat")));
  EXPECT_EQ(count("No Crop found: wheat"), 2u);
  EXPECT_TRUE(Main::error);
  EXPECT_FALSE(CropInfo::_get(rt::String("oat")));
  EXPECT_EQ(count("No Crop found: oat"), 0u);
  EXPECT_FALSE(CropInfo::exists(rt::String()));
  // reset drops the registry itself, leaving a null map and not an empty one.
  CropInfo::reset();
  EXPECT_FALSE(CropInfo::info);
}

// The game's loaders: "crop" and "animal" elements through merged views
// (with "extends"); one that cannot be read is logged with its id and the
// next still loads.
TEST_F(CropInfoTest, TheLoadersReadMergedViewsAndSkipABrokenDefinition) {
  auto map = rt::make<rt::DynStringMap>();
  // Fills the map with the loader functions, keyed by element name. The helper below picks one by
  // the name of its root element and passes it the element and the directory it came from.
  Main::addActionEntries(map);
  auto load = [&](const std::string& text) {
    rt::Ref<rt::Xml> x = model_test::element(text);
    rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(rt::String("data/core/"))};
    map->get(x->get_nodeName()).as<rt::Function>()->call(rt::Args(args, 2));
  };
  load("<animal id='hen'><farmable item='egg' time='5'/></animal>");
  // The goose states no products of its own. It gets the egg with its time of 5 from the hen,
  // which must already be loaded at this point.
  load("<animal id='goose' extends='hen'/>");
  // A crop without an id cannot be registered. The loader has to catch the failure and log it,
  // with "null" in place of the id, so that the wheat after it still loads.
  load("<crop name='nameless'/>");
  load("<crop id='wheat'/>");
  EXPECT_TRUE(CropInfo::_get(rt::String("goose"))->animal);
  EXPECT_EQ(CropInfo::_get(rt::String("goose"))->farmables->get(0)->time, 5);
  EXPECT_TRUE(loggedPrefix("Skipped crop null: "));
  EXPECT_TRUE(CropInfo::exists(rt::String("wheat")));
  EXPECT_TRUE(ItemInfo::exists(rt::String("wheat_seed")));
}

TEST_F(CropInfoTest, HarvestCountsAreUniformOverTheRange) {
  structuretest::ScriptedRandom random;
  FarmInfo::random = random.function();
  auto p = product("item='egg' min='1' max='4'", false);
  // The count is min plus the whole part of draw x (max - min + 1), here 1 plus the whole part of
  // draw x 4. A draw of 0.2499 gives 0.9996 and so 1, 0.25 gives exactly 1 and so 2, and 0.9999
  // gives 3.9996 and so 4. A draw below 1 can therefore never exceed max.
  random.queue({0.0, 0.2499, 0.25, 0.5, 0.9999});
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(p->getCount());
  EXPECT_EQ(got, (std::vector<int>{1, 1, 2, 3, 4}));
  auto fixed = product("item='egg' min='3' max='3'", false);
  // When min equals max there is nothing to choose, and the count must come back without using up
  // a random number.
  const size_t draws = random.draws;
  EXPECT_EQ(fixed->getCount(), 3);
  EXPECT_EQ(random.draws, draws);
}

// ceil(time / efficiency) for an efficiency above 0; anything else leaves
// the time as it is; the result stays within 1..327.
TEST_F(CropInfoTest, TheModifierOfThePlantedItemChangesTheTime) {
  struct Gem {
    const char* id;
    const char* modifiers;
  };
  for (const Gem& g : {Gem{"fast", "efficiency='2'"}, Gem{"slow", "efficiency='0.5'"}, Gem{"zero", "efficiency='0'"},
                       Gem{"minus", "efficiency='-1'"}, Gem{"word", "efficiency='quick'"}, Gem{"plain", "attack='1'"},
                       Gem{"huge", "efficiency='1000'"}})
    item(std::string("<item id='") + g.id + "'><modifiers " + g.modifiers + "/></item>");
  struct Case {
    int time;
    const char* params;
    int expected;
  };
  // The parameter string names the planted item as "m", its id and "&". With efficiency 2 the time
  // 45 becomes 22.5 and is rounded up to 23; with 0.5 it doubles to 90. The time 200 would become
  // 400 and is held at 327, and 3 divided by 1000 rounds up to 1. Zero, negative, unreadable or
  // missing efficiencies, a null string and text of another form leave 45 as it is.
  const Case cases[] = {{45, "mfast&", 23},  {45, "mslow&", 90}, {200, "mslow&", 327}, {45, "mzero&", 45},
                        {45, "mminus&", 45}, {45, "mword&", 45}, {45, "mplain&", 45},  {45, nullptr, 45},
                        {45, "Bessie", 45},  {3, "mhuge&", 1}};
  for (const Case& c : cases) {
    const rt::String params = c.params ? rt::String(c.params) : rt::String();
    EXPECT_EQ(FarmInfo::modifiedTime(c.time, params), c.expected) << c.time << " " << (c.params ? c.params : "null");
  }
  EXPECT_EQ(product("item='egg' time='45'", false)->getTime(rt::String("mfast&")), 23);
}

TEST_F(CropInfoTest, TheProductListDrawsSixRowsAndCountsTheRest) {
  orvex::common::Lang::loadLanguage(*areatest::xml(R"(<lang id="en">
      <section id="structure"><text id="produces">Produces</text></section>
      <section id="common"><text id="none">None</text><text id="more">{count} more</text></section></lang>)"),
                                    rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  std::string farmables;
  // Eight products, two more than the list draws. The upper bound grows with the index, so each
  // row's count text is different, and p1 is left without an item definition on purpose.
  for (int i = 0; i < 8; ++i) {
    farmables += "<farmable item='p" + std::to_string(i) + "' min='1' max='" + std::to_string(i + 1) + "'/>";
    if (i != 1) item("<item id='p" + std::to_string(i) + "'/>");
  }
  auto many = crop("<crop id='many'>" + farmables + "</crop>");
  auto target = rt::make<platform::display::Sprite>();
  // Cleared so that the message about p1 counted below comes from drawing the list and not from
  // defining the crop.
  areatest::logLines().clear();
  many->addInfo(target, 100, 0, 0);
  // Heads are item rows (icon and name) of the products found (p1 is no item).
  auto nameOf = [](const char* id) {
    return mining::item::ItemInfo::_get(rt::String(id))->getName()->get().toString().std();
  };
  std::vector<std::string> heads, lines;
  const std::vector<std::string> names = {nameOf("p0"), nameOf("p2"), nameOf("p3"), nameOf("p4"), nameOf("p5")};
  for (const std::string& t : texts(target))
    (std::find(names.begin(), names.end(), t) != names.end() ? heads : lines).push_back(t);
  // The product p0 has equal bounds and shows "1"; the others show a range. The row of p1 keeps
  // its "1-2" even though it has no head, so six counts stand against five names. The last line
  // counts the products left over, 8 - 6 = 2.
  EXPECT_EQ(lines, (std::vector<std::string>{"Produces", "1", "1-2", "1-3", "1-4", "1-5", "1-6", "2 more"}));
  EXPECT_EQ(heads, names);
  EXPECT_EQ(count("No Item found: p1"), 1u);

  auto none = rt::make<platform::display::Sprite>();
  crop("<crop id='bare'/>")->addInfo(none, 100, 0, 0);
  EXPECT_EQ(texts(none), (std::vector<std::string>{"Produces", "None"}));

  // Growing products carry a progress bar; drawRow replaces the heads.
  auto slot = rt::make<mining::item::CropSlot>(nullptr);
  // The slot turns the definition into growing products, which is what makes the list draw
  // progress bars. The definition alone has no growth to show.
  slot->changeCrop(crop("<crop id='pair'><farmable item='a' min='3' max='3'/><farmable item='b'/></crop>"));
  auto rows = rt::make<platform::display::Sprite>();
  std::vector<int> drawnRows;
  auto drawRow = rt::fn([&](int32_t i, rt::Dynamic, double, double, double) { drawnRows.push_back(i); });
  CropInfo::addProduction(rows, 80, 0, 0, rt::Dynamic(slot->items), rt::String("produces"), rt::Dynamic(drawRow));
  // The callback runs once per row with the row's index and takes over the drawing of the head.
  // The header, the counts and the bars are still drawn by addProduction.
  EXPECT_EQ(drawnRows, (std::vector<int>{0, 1}));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"Produces", "3", "1"}));
  EXPECT_EQ(bars(rows), 2);

  // The list arrives as a dynamic value, so its content is checked at run time: a plain string
  // among the products has to throw.
  auto bad = rt::make<rt::DynArray>();
  bad->push(rt::Dynamic(rt::String("wheat")));
  EXPECT_ANY_THROW(CropInfo::addProduction(rows, 80, 0, 0, rt::Dynamic(bad), rt::String("produces")));
}

}  // namespace
