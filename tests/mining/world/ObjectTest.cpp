#include "mining/world/Object.hpp"

#include "mining/Main.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"

using namespace model_test;
using mining::world::Area;
using mining::world::Object;
using objects_test::thing;
using objects_test::thingInfo;

namespace {

class ObjectTest : public ModelFixture {
 protected:
  void TearDown() override {
    Area::__WRITE_IDS = false;
    ModelFixture::TearDown();
  }
  static std::vector<uint8_t> saved(const rt::Ref<Object>& o, bool check) {
    auto out = rt::make<rt::io::BytesOutput>();
    Object::save(o, out, check);
    return bytesOf(out);
  }
  // Loads one record; `got` receives the object handed over.
  static bool load(const std::vector<uint8_t>& bytes, rt::Ref<Object>& got, int32_t* left = nullptr) {
    RecordWriter w;
    w.bytes = bytes;
    auto in = w.input();
    bool more = Object::load(in, 81, rt::fn([&](rt::Ref<Object> o) { got = o; }));
    if (left) *left = in->bytesAvailable();
    return more;
  }
};

TEST_F(ObjectTest, TheRecordIsTheIdThenTheNumberWhileNumbersAreWrittenThenThePosition) {
  auto info = thingInfo(R"(<object id="crate" layer="2"/>)");
  auto o = thing(info, -40.7, 24, 16, 16, 2);
  o->__id = 0x030201;
  for (bool ids : {false, true}) {
    SCOPED_TRACE(ids);
    Area::__WRITE_IDS = ids;
    RecordWriter want;
    want.name("crate");
    if (ids) want.u8(1).u8(2).u8(3);
    want.u8(0xD7).u8(0xFF).u8(0xFF).u8(0xFF);  // -41: the pixel below the left edge
    want.u8(24).u8(0).u8(0).u8(0);
    const std::vector<uint8_t> bytes = saved(o, true);
    EXPECT_EQ(bytes, want.bytes);

    rt::Ref<Object> back;
    EXPECT_TRUE(load(bytes, back));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->info.get(), info.get());
    EXPECT_EQ(back->x, -41);
    EXPECT_EQ(back->y, 24);
    EXPECT_EQ(back->__id, ids ? 0x030201 : 0);
    EXPECT_EQ(Object::__objects->exists(0x030201), ids);
    EXPECT_EQ(Object::getById(0x030201, o).get(), ids ? back.get() : o.get());
  }
  EXPECT_FALSE(Object::getById(7));
}

TEST_F(ObjectTest, TheEndOfAListReadsOnlyTheNullString) {
  RecordWriter w;
  w.end().u8(9);
  rt::Ref<Object> got;
  int32_t left = -1;
  EXPECT_FALSE(load(w.bytes, got, &left));
  EXPECT_FALSE(got);
  EXPECT_EQ(left, 1);
}

TEST_F(ObjectTest, ARecordOfAnUnknownDefinitionIsReadWholeAndReported) {
  RecordWriter w;
  w.name("ghost").u8(1).u8(0).u8(0).u8(0).u8(2).u8(0).u8(0).u8(0).u8(7);
  rt::Ref<Object> got;
  int32_t left = -1;
  EXPECT_TRUE(load(w.bytes, got, &left));
  EXPECT_FALSE(got);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_TRUE(mining::Main::error);
}

TEST_F(ObjectTest, AnUnsavableDefinitionIsSkippedUnlessTheCallerInsists) {
  auto o = thing(thingInfo(R"(<object id="spark" save="false"/>)"), 0, 0);
  EXPECT_TRUE(saved(o, false).empty());
  EXPECT_FALSE(saved(o, true).empty());
}

TEST_F(ObjectTest, WhatTheRecordCannotHoldFailsBeforeAnythingIsWritten) {
  auto out = rt::make<rt::io::BytesOutput>();
  auto nameless = thing(nullptr, 0, 0);
  EXPECT_THROW(Object::save(nameless, out, true), rt::Throw);
  auto big = thing(thingInfo(R"(<object id="crate"/>)"), 0, 0);
  big->__id = 0x1000000;
  Area::__WRITE_IDS = true;
  EXPECT_THROW(Object::save(big, out, true), rt::Throw);
  EXPECT_EQ(out->length(), 0);
}

}  // namespace
