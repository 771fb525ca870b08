// Compound structures: reading the parts, building them side by side,
// loading a saved record into every part, registration beside the plain
// definitions, and the core data's structure kinds.

#include "mining/structure/CompoundStructure.hpp"

#include <string>
#include <vector>

#include "mining/structure/Dialogue.hpp"
#include "mining/structure/Dock.hpp"
#include "mining/structure/Door.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::structure::CompoundStructure;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::world::Area;
using model_test::RecordWriter;

namespace {

// Checks compound structures from XML text to placed objects. The fixture registers three plain
// definitions and makes an empty area; tests then register compounds whose parts name those
// definitions by id, and build or load them at a pixel position. Parts are looked up in the shared
// `StructureInfo` registry, so a definition has to be registered before a compound naming it is
// built or loaded. What was placed is read back from the area, from the load callback or from
// recorded calls. The last test uses the core data instead of this fixture.
class CompoundStructureTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Structure::resetIds();
    objects_test::structureInfo(R"(<structure id="a" width="16" height="16"/>)");
    objects_test::structureInfo(R"(<structure id="b" width="16" height="16"/>)");
    objects_test::structureInfo(R"(<structure id="sign" type="dialogue" width="16" height="16"/>)");
    area = rt::make<Area>(rt::String(), -1);
  }
  void TearDown() override {
    area = nullptr;
    ModelFixture::TearDown();
  }
  // Parses the parts text inside a compound element and registers the result under its id at once,
  // so a later compound can name it as a part. Calling it again with the same id replaces the
  // entry.
  static rt::Ref<CompoundStructure> compound(const std::string& id, const std::string& parts) {
    auto c = rt::make<CompoundStructure>(rt::Dynamic(model_test::element("<compound id='" + id + "'>" + parts + "</compound>")));
    StructureInfo::set(rt::String(id), c);
    return c;
  }
  // Lists the area's structures in object list order as "id@x,y" with positions in pixels, so one
  // comparison covers which parts were placed, where and in what order. Objects that are not
  // structures are left out.
  std::vector<std::string> standing() {
    std::vector<std::string> out;
    for (const auto& b : area->structures->objectList->items())
      if (auto s = rt::as<Structure>(b)) out.push_back(s->infoId().std() + "@" + std::to_string(s->xPos) + "," + std::to_string(s->yPos));
    return out;
  }
  rt::Ref<Area> area;
};

TEST_F(CompoundStructureTest, PartsTakeTheirOffsetInTilesRoundedToPixels) {
  struct Case {
    const char* x;  // null: no attribute
    int32_t pixels;
  };
  // A tile is 16 pixels: 2.5 gives 40, 0.03 gives 0.48 and rounds to 0, 0.04 gives 0.64 and rounds
  // to 1. A missing x and one that is not a number both give 0, but the latter also leaves a
  // warning.
  const Case cases[] = {{nullptr, 0}, {"0", 0}, {"2.5", 40}, {"-1", -16}, {"0.03", 0}, {"0.04", 1}, {"lots", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x ? c.x : "absent");
    auto cs = compound("c", std::string("<structure id='a'") + (c.x ? std::string(" x='") + c.x + "'" : "") + "/>");
    ASSERT_EQ(cs->ids->length(), 1);
    EXPECT_EQ(cs->ids->get(0).std(), "a");
    EXPECT_EQ(cs->offsets->get(0), c.pixels);
  }
  EXPECT_TRUE(traced("Warning: compound c: the x of part a is not a number"));
  // Only "structure" children are parts, in document order.
  auto mixed = compound("m", "<structure id='b'/><note/><structure id='a' x='1'/>");
  ASSERT_EQ(mixed->ids->length(), 2);
  EXPECT_EQ(mixed->ids->get(0).std(), "b");
  EXPECT_EQ(mixed->ids->get(1).std(), "a");
}

TEST_F(CompoundStructureTest, BuildingPlacesEveryPartAndAnswersTheLast) {
  auto cs = compound("camp", "<structure id='a'/><structure id='b' x='2.5'/>");
  // The offset is added to the build position: b stands at 100 + 2.5 * 16 = 140, and y is the same
  // for both parts.
  rt::Ref<Structure> last = cs->build(nullptr, area, 100, 40, nullptr, nullptr);
  EXPECT_EQ(standing(), (std::vector<std::string>{"a@100,40", "b@140,40"}));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->infoId().std(), "b");

  // A compound may name a compound; a missing part is reported and skipped.
  area = rt::make<Area>(rt::String(), -1);
  // Offsets add up through nesting: camp starts at 0 - 32, so its a stands at -32 and its b at -32
  // + 40 = 8. The missing part does not shift the one after it, which stays at 6 * 16 = 96.
  compound("outer", "<structure id='camp' x='-2'/><structure id='gone' x='4'/><structure id='a' x='6'/>");
  auto outer = rt::as<CompoundStructure>(StructureInfo::get(rt::String("outer")));
  last = outer->build(nullptr, area, 0, 0, nullptr, nullptr);
  EXPECT_EQ(standing(), (std::vector<std::string>{"a@-32,0", "b@8,0", "a@96,0"}));
  EXPECT_TRUE(traced("No Structure found: gone"));
  EXPECT_EQ(last->xPos, 96);

  // No parts: it registers, builds nothing and answers null.
  area = rt::make<Area>(rt::String(), -1);
  EXPECT_FALSE(compound("empty", "")->build(nullptr, area, 0, 0, nullptr, nullptr));
  EXPECT_TRUE(standing().empty());
}

TEST_F(CompoundStructureTest, ASavedRecordOfACompoundRecreatesEveryPart) {
  compound("row", "<structure id='sign'/><structure id='sign' x='1'/><structure id='b' x='3'/>");
  // The record of the compound's id: the first part's payload (a title and,
  // as the network writes it, an id).
  RecordWriter w;
  // The position is two four-byte numbers, low byte first: x 8, y 16.
  w.name("row").u8(8).u8(0).u8(0).u8(0).u8(16).u8(0).u8(0).u8(0);
  // The payload length has to match what follows: 2 bytes of text length, 5 letters and 3 bytes of
  // id, 10 in all.
  w.u16(2 + 5 + 3).name("hello").u8(0x21).u8(0x00).u8(0x00);
  w.end();
  std::vector<rt::Ref<Structure>> got;
  auto in = w.input();
  // The callback runs once for each part, so the single record yields three structures; the loop
  // ends at the closing mark.
  while (Structure::load(in, 81, rt::Dynamic(rt::fn([&](rt::Ref<Structure> s) { got.push_back(s); })))) {
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]->xPos, 8);
  EXPECT_EQ(got[1]->xPos, 24);
  EXPECT_EQ(got[2]->xPos, 56);
  for (const auto& s : got) EXPECT_EQ(s->yPos, 16);
  // Only the first part read the payload; the later ones were made fresh and
  // take no id (loading without input does nothing).
  EXPECT_EQ(rt::as<mining::structure::Dialogue>(got[0])->title.std(), "hello");
  EXPECT_TRUE(rt::as<mining::structure::Dialogue>(got[1])->title.isNull());
  EXPECT_EQ(got[0]->__id, 0x21);
  EXPECT_EQ(got[1]->__id, -1);
  EXPECT_EQ(got[2]->__id, -1);
  // The payload was read once and the end mark consumed, so later parts took no bytes from the
  // stream.
  EXPECT_EQ(in->bytesAvailable(), 0);
}

TEST_F(CompoundStructureTest, EveryPartIsLoadedWithTheCompoundAsItsExtra) {
  // Registry entries that record how they are loaded and built.
  struct Call {
    bool input;
    int32_t version, x, y;
    rt::Dynamic extra;
  };
  class Part : public rt::Object, public mining::structure::Buildable {
   public:
    // The vector is borrowed, not owned, so it has to outlive every build or load made through
    // this entry.
    explicit Part(std::vector<Call>* calls) : calls(calls) {}
    std::vector<Call>* calls;
    rt::Ref<Structure> build(const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&, int32_t x, int32_t y,
                             const rt::Ref<orvexfl::IXml>&, const rt::Ref<rt::DynStringMap>&) override {
      // Version -1 marks a build, so the version check below also proves that the parts were
      // loaded rather than built.
      calls->push_back({false, -1, x, y, rt::Dynamic()});
      return nullptr;
    }
    void load(const rt::Ref<rt::io::Input>& in, int32_t version, int32_t x, int32_t y, const rt::Dynamic&,
              const rt::Dynamic& extra) override {
      calls->push_back({static_cast<bool>(in), version, x, y, extra});
    }
  };
  std::vector<Call> calls;
  StructureInfo::set(rt::String("p"), rt::make<Part>(&calls));
  auto cs = compound("three", "<structure id='p'/><structure id='p' x='1'/><structure id='p' x='2'/>");
  cs->load(RecordWriter().u8(1).input(), 64, 10, 20, rt::Dynamic(), rt::Dynamic(7));
  ASSERT_EQ(calls.size(), 3u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].input, i == 0);
    EXPECT_EQ(calls[i].version, 64);
    // The x positions are 10, 26 and 42: the load position plus 16 for each tile of offset.
    EXPECT_EQ(calls[i].x, 10 + 16 * static_cast<int32_t>(i));
    EXPECT_EQ(calls[i].y, 20);
    EXPECT_EQ(calls[i].extra.as<CompoundStructure>(), cs);  // never the compound's own extra
  }
  // A first part missing from an unframed record stops the list: its
  // payload's end cannot be found.
  compound("broken", "<structure id='gone'/><structure id='p'/>");
  auto broken = rt::as<CompoundStructure>(StructureInfo::get(rt::String("broken")));
  calls.clear();
  EXPECT_ANY_THROW(broken->load(RecordWriter().u8(1).input(), 55, 0, 0, rt::Dynamic(), rt::Dynamic()));
  // From 56 on the payload is framed: the missing part is skipped.
  broken->load(RecordWriter().u8(1).input(), 56, 0, 0, rt::Dynamic(), rt::Dynamic());
  // The calls are not cleared after the throwing load, so a count of one also shows that it never
  // reached p.
  ASSERT_EQ(calls.size(), 1u);
  // Being second in the list, p gets no input even though the first part was missing; the payload
  // is not passed on to it.
  EXPECT_FALSE(calls[0].input);
}

TEST_F(CompoundStructureTest, ACompoundReplacesAPlainDefinitionOfItsId) {
  objects_test::structureInfo(R"(<structure id="camp" width="16" height="16"/>)");
  compound("camp", "<structure id='a'/><structure id='b' x='1'/>");
  EXPECT_TRUE(traced("Overwrite Structure: camp"));
  EXPECT_TRUE(rt::as<CompoundStructure>(StructureInfo::get(rt::String("camp"))));
  // `getStructure` answers plain definitions only, so it finds nothing once a compound holds the
  // id, while `get` returns either kind.
  EXPECT_FALSE(StructureInfo::getStructure(rt::String("camp")));
  // What is not buildable cannot be registered.
  EXPECT_ANY_THROW(StructureInfo::set(rt::String("odd"), rt::make<rt::DynArray>()));
  // The refused registration leaves no entry behind.
  EXPECT_FALSE(StructureInfo::exists(rt::String("odd")));
}

class StructureKindsDataTest : public minetest::CoreDefsTest {};

TEST_F(StructureKindsDataTest, TheCoreDataHasADefinitionOfEachKind) {
  loadFile("structure_kinds.xml");
  auto kind = [](const char* id) { return StructureInfo::getStructure(rt::String(id))->create(0, 0); };
  EXPECT_TRUE(rt::as<mining::structure::Door>(kind("cellar_hatch")));
  auto ladder = rt::as<mining::structure::Door>(kind("cave_ladder"));
  ASSERT_TRUE(ladder);
  // With no element passed in, the area id can only come from the ladder's own definition.
  ladder->loadXML(nullptr, nullptr);
  EXPECT_EQ(ladder->area_id.std(), "meadow");  // the ladder's own way back
  EXPECT_TRUE(rt::as<mining::structure::Dock>(kind("jetty")));
  EXPECT_TRUE(rt::as<mining::structure::Dialogue>(kind("signpost")));
  // Fetched with `get` because a compound is not a plain definition, which the `kind` helper
  // relies on.
  auto landing = rt::as<CompoundStructure>(StructureInfo::get(rt::String("landing")));
  ASSERT_TRUE(landing);
  ASSERT_EQ(landing->ids->length(), 2);
  EXPECT_EQ(landing->ids->get(0).std(), "signpost");
  EXPECT_EQ(landing->ids->get(1).std(), "jetty");
  // The jetty stands one tile, 16 pixels, to the right of the signpost.
  EXPECT_EQ(landing->offsets->get(1), 16);
}

}  // namespace
