// The enemy's payload in object records: its bytes with and without the
// sub-objects of network transfers, and what each save version reads.
#include "mining/enemy/Enemy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::enemy::Enemy;
using mining::world::Area;
using Bytes = std::vector<uint8_t>;

class EnemyRecordTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    info = rt::make<mining::enemy::EnemyInfo>(model_test::view(R"(<enemy id="crab" health="10"/>)"));
    mining::world::ObjectInfo::loadInfo(info);
    part = objects_test::thingInfo(R"(<object id="claw"/>)");
  }
  void TearDown() override {
    Area::__WRITE_IDS = false;
    AreaFixture::TearDown();
  }
  // A crab of health 7 with three parts of health 1, 2 and 3 (numbered 5,
  // none and 0x123456).
  rt::Ref<Enemy> crab() {
    auto e = rt::make<Enemy>(info, 32, 48);
    e->health = 7;
    e->subobjects = rt::make<rt::Array<rt::Ref<mining::world::Object>>>();
    const int32_t ids[] = {5, -1, 0x123456};
    for (int32_t i = 0; i < 3; ++i) {
      auto t = objects_test::thing(part, 0, 0);
      t->health = i + 1;
      t->__id = ids[i];
      e->subobjects->push(t);
    }
    return e;
  }
  static rt::Ref<Enemy> fresh(const rt::Ref<Enemy>& like) {
    auto e = rt::make<Enemy>(like->info, 0, 0);
    e->subobjects = rt::make<rt::Array<rt::Ref<mining::world::Object>>>();
    for (int32_t i = 0; i < 3; ++i) {
      auto t = objects_test::thing(rt::Ref<mining::world::ObjectInfo>(like->subobjects->get(0)->info), 0, 0);
      t->health = 9;
      e->subobjects->push(t);
    }
    return e;
  }
  static Bytes bytesOf(const rt::Ref<Enemy>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out);
    return out->data();
  }
  static rt::Ref<rt::io::BytesInput> input(const Bytes& b) {
    return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b));
  }
  static std::vector<int32_t> healths(const rt::Ref<Enemy>& e) {
    std::vector<int32_t> out{e->health};
    for (int32_t i = 0; i < e->subobjects->length(); ++i) out.push_back(e->subobjects->get(i)->health);
    return out;
  }
  rt::Ref<mining::enemy::EnemyInfo> info;
  rt::Ref<objects_test::ThingInfo> part;
};

const Bytes kSaved = {0x07, 0x00, 0xFF, 0xFF};
const Bytes kSent = {0x07, 0x00, 0xFF, 0xFF,            // health 7, no interior
                     0x01, 0x00, 0x05, 0x00, 0x00,      // part 1, id 5
                     0x02, 0x00, 0xFF, 0xFF, 0xFF,      // part 2, no id
                     0x03, 0x00, 0x56, 0x34, 0x12};     // part 3, id 0x123456

TEST_F(EnemyRecordTest, SavesEndAfterTheKindDataAndTransfersCarryThePartsWithTheirIds) {
  rt::Ref<Enemy> e = crab();
  EXPECT_EQ(bytesOf(e), kSaved);
  Area::__WRITE_IDS = true;
  EXPECT_EQ(bytesOf(e), kSent);
  e->subobjects = nullptr;
  EXPECT_EQ(bytesOf(e), kSaved);
}

TEST_F(EnemyRecordTest, EachVersionGateReadsItsFields) {
  struct Case {
    int32_t version;
    Bytes payload;
    std::vector<int32_t> healths;  // the enemy's, then its parts'
    size_t left;                   // bytes the read leaves
    bool numbered;                 // the parts' ids registered
  } cases[] = {
      // Before 67 there is no interior: the 0xFFFF is not read.
      {66, kSaved, {7, 9, 9, 9}, 2, false},
      // Before 75 no parts, even when they are there.
      {67, kSent, {7, 9, 9, 9}, kSent.size() - 4, false},
      {74, kSent, {7, 9, 9, 9}, kSent.size() - 4, false},
      {75, kSent, {7, 1, 2, 3}, 0, true},
      {81, kSent, {7, 1, 2, 3}, 0, true},
      // A local save: the parts keep what they were made with.
      {81, kSaved, {7, 9, 9, 9}, 0, false},
      // Cut after the first part's health: it keeps that, the rest as made.
      {81, Bytes(kSent.begin(), kSent.begin() + 6), {7, 1, 9, 9}, 0, false},
      // Health above the definition's maximum is lowered to it.
      {81, {0x32, 0x00, 0xFF, 0xFF}, {10, 9, 9, 9}, 0, false},
  };
  rt::Ref<Enemy> model = crab();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    mining::world::Object::resetIds();
    rt::Ref<Enemy> e = fresh(model);
    auto in = input(c.payload);
    e->read(in, c.version);
    EXPECT_EQ(healths(e), c.healths);
    EXPECT_EQ(static_cast<size_t>(in->bytesAvailable()), c.left);
    EXPECT_EQ(e->subobjects->get(0)->__id, c.numbered ? 5 : -1);
    EXPECT_EQ(e->subobjects->get(1)->__id, -1);
    EXPECT_EQ(e->subobjects->get(2)->__id, c.numbered ? 0x123456 : -1);
  }
}

}  // namespace
