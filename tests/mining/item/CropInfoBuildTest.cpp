// A crop definition as the builder of its structure: planting builds the
// class registered as the crop structure (here a stand-in that notes how it
// was made and loaded), applies the placing element and puts it in the
// area; loading reads the payload, runs onLoad and hands it on.

#include <string>
#include <vector>

#include "mining/item/CropInfo.hpp"
#include "mining/item/support/CropsFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"

namespace cropstest {

// Writes down its construction and its load calls in a shared list, so a test can compare the
// whole sequence in order. It is registered under a name, and CropInfo finds it through that name
// in cropClass.
class PlantedStandIn : public mining::structure::Structure {
 public:
  RT_CLASS(PlantedStandIn)
  PlantedStandIn(rt::Ref<mining::item::CropInfo> c, int32_t x, int32_t y) : crop(c) {
    construct(c->structure, x, y);
    calls().push_back("new " + c->id.std());
  }
  // Makes an instance without construct, without a crop and without an entry in the call list.
  explicit PlantedStandIn(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  rt::Ref<mining::item::CropInfo> crop;
  void loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override {
    // The suffix shows whether the structure already belongs to an area at this moment. The
    // planting test expects the entry without it, which proves that the placing element is applied
    // before the structure is added to the area.
    calls().push_back("loadXML " + element->get(rt::String("note")).std() + (area.lock() ? " in area" : ""));
    Structure::loadXML(element, vars);
  }
  // Takes one byte from the payload and does not call the base class, so a test can feed it a
  // payload of a single byte.
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) override {
    calls().push_back("read " + std::to_string(in->readByte()) + " v" + std::to_string(version) +
                      (extra.isNull() ? "" : " " + extra.toString().std()));
  }
  // Leaves the input alone, since it also runs when there is no payload and the input is null.
  void onLoad(const rt::Ref<rt::io::Input>&, int32_t version) override {
    calls().push_back("onLoad v" + std::to_string(version));
  }
  // The list is shared by all instances and outlives each test, so the fixture has to clear it.
  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
};

}  // namespace cropstest

RT_REGISTER(cropstest::PlantedStandIn, "cropstest.PlantedStandIn", mining::structure::Structure)
void cropstest::PlantedStandIn::__reflect(rt::ClassBuilder<PlantedStandIn>& b) {
  // The parameter types and their order are the contract with CropInfo, which creates the class by
  // name and passes the crop and then x and y.
  b.ctor<rt::Ref<mining::item::CropInfo>, int32_t, int32_t>();
}

namespace {

using cropstest::PlantedStandIn;
using mining::item::CropInfo;

class CropInfoBuildTest : public cropstest::CropsFixture {
 protected:
  void SetUp() override {
    CropsFixture::SetUp();
    PlantedStandIn::calls().clear();
    // The area is created by id on the next line, so its definition is registered first.
    defineArea(R"(<area id="field"/>)");
    field = rt::make<mining::world::Area>(rt::String("field"));
    field->init();
  }
  void TearDown() override {
    // The area, and with it the structures planted there, is let go before the base fixture tears
    // down.
    field = nullptr;
    PlantedStandIn::calls().clear();
    CropsFixture::TearDown();
  }
  rt::Ref<mining::world::Area> field;
};

TEST_F(CropInfoBuildTest, PlantingBuildsTheCropStructureAppliesThePlacementAndAddsIt) {
  CropInfo::cropClass = rt::String("cropstest.PlantedStandIn");
  auto wheat = crop("<crop id='wheat' height='16'/>");
  auto placing = model_test::view("<plant note='here'/>");
  rt::Ref<mining::structure::Structure> s = wheat->build(nullptr, field, 48, 64, placing, nullptr);
  auto planted = rt::as<PlantedStandIn>(s);
  ASSERT_TRUE(planted);
  EXPECT_EQ(planted->crop, wheat);
  EXPECT_EQ(planted->info, wheat->structure);
  EXPECT_EQ(planted->xPos, 48);
  EXPECT_EQ(planted->yPos, 64);
  // The crop structure is constructed first and receives the placing element afterwards. Neither
  // read nor onLoad runs, because planting is not loading.
  EXPECT_EQ(PlantedStandIn::calls(), (std::vector<std::string>{"new wheat", "loadXML here"}));
  EXPECT_EQ(planted->getArea().get(), static_cast<rt::Object*>(field.get()));

  // The structure registry builds it the same way by id.
  mining::structure::Buildable* builder =
      mining::structure::Buildable::of(mining::structure::StructureInfo::get(rt::String("wheat")));
  ASSERT_TRUE(builder);
  // No placing element is given this time; planting still has to return the registered class.
  EXPECT_TRUE(rt::as<PlantedStandIn>(builder->build(nullptr, field, 160, 64, nullptr, nullptr)));
}

TEST_F(CropInfoBuildTest, LoadingReadsThePayloadThenRunsOnLoadAndHandsTheCropOn) {
  CropInfo::cropClass = rt::String("cropstest.PlantedStandIn");
  auto wheat = crop("<crop id='wheat'/>");
  auto bytes = rt::io::Bytes::alloc(1);
  // The byte 7 comes back in the entry "read 7 v81 extra", which shows that payload, version and
  // extra value all reach read unchanged.
  bytes->set(0, 7);
  std::vector<rt::Ref<mining::structure::Structure>> got;
  auto onLoaded = rt::fn([&](rt::Ref<mining::structure::Structure> s) { got.push_back(s); });
  wheat->load(rt::make<rt::io::BytesInput>(bytes), 81, 16, 32, rt::Dynamic(onLoaded), rt::Dynamic(rt::String("extra")));
  // With a null input the read step is skipped, but onLoad still runs and the structure is still
  // handed to the callback. That is why the second round notes two calls instead of three and the
  // callback has been called twice.
  wheat->load(nullptr, 81, 16, 32, rt::Dynamic(onLoaded), rt::Dynamic());
  EXPECT_EQ(PlantedStandIn::calls(),
            (std::vector<std::string>{"new wheat", "read 7 v81 extra", "onLoad v81", "new wheat", "onLoad v81"}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(rt::as<PlantedStandIn>(got[0]));
}

// Without the crop structure class a crop stands as a plain structure of
// its definition; an animal builds nothing.
TEST_F(CropInfoBuildTest, WithoutTheCropClassACropIsAPlainStructure) {
  // No class is registered under this name, so the lookup fails and the fallback is taken.
  CropInfo::cropClass = rt::String("cropstest.Missing");
  auto wheat = crop("<crop id='wheat'/>");
  rt::Ref<mining::structure::Structure> s = wheat->build(nullptr, field, 0, 64, nullptr, nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->info, wheat->structure);
  EXPECT_TRUE(PlantedStandIn::calls().empty());
  // An animal has no structure definition, so asking it for a crop has to throw and not return an
  // empty result.
  EXPECT_ANY_THROW(animal("<animal id='hen'/>")->createCrop(0, 0));
}

}  // namespace
