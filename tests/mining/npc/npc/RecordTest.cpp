// The NPC's saved record: the appearance seed, then the carried goods from
// save version 32 on; inside the object record from version 56 on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::npc::NPC;

namespace npctest {
namespace {

// Lists are written as ints so that character literals and values such as 0xFF can stand side by
// side. Each entry is narrowed to one byte here, so it has to lie between 0 and 255.
std::vector<uint8_t> bytesOf(const std::vector<int>& list) { return std::vector<uint8_t>(list.begin(), list.end()); }

// Copies the data into a fresh byte buffer, so the reader starts at the first byte and does not
// depend on the vector staying alive or unchanged.
rt::Ref<rt::io::BytesInput> input(const std::vector<uint8_t>& data) {
  auto b = rt::io::Bytes::alloc(static_cast<int32_t>(data.size()));
  for (size_t i = 0; i < data.size(); ++i) b->set(static_cast<int32_t>(i), data[i]);
  return rt::make<rt::io::BytesInput>(b);
}

class NPCRecordTest : public NpcFixture {
 protected:
  // The item must be loaded before it can be looked up by its id; the tests compare stack counts
  // against this same item object.
  void SetUp() override {
    NpcFixture::SetUp();
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<item id='coal'/>")), rt::String("data/")));
    coal = mining::item::ItemInfo::_get(rt::String("coal"));
    info = def("<npc id='trader'/>");
  }
  // Calls write directly, so the result is the bare payload without the id, position and length
  // that Object::save puts in front of it.
  std::vector<uint8_t> payload(const rt::Ref<NPC>& n) {
    auto out = rt::make<rt::io::BytesOutput>();
    n->write(out);
    return out->data();
  }
  rt::Ref<mining::item::ItemInfo> coal;
  rt::Ref<mining::npc::NPCInfo> info;
};

// seed 0x1234, then the inventory: "coal", a plain stack of 5, the end mark.
const std::vector<int> kWithGoods = {0x34, 0x12, 4, 0, 'c', 'o', 'a', 'l', 0xFF, 0xFF, 5, 0, 0xFF, 0xFF};
// The seed is stored low byte first, so 0x1234 becomes 0x34, 0x12. With no goods the end mark
// follows at once.
const std::vector<int> kEmpty = {0x34, 0x12, 0xFF, 0xFF};

TEST_F(NPCRecordTest, ThePayloadIsTheSeedThenTheGoods) {
  ASSERT_TRUE(coal);
  auto n = npc(info, 0, 0, false);
  // The seed travels in the health field. Its two bytes differ, so a swapped byte order would
  // show.
  n->health = 0x1234;
  EXPECT_EQ(payload(n), bytesOf(kEmpty));
  // Writing the same NPC again now gives 14 bytes: 2 of seed, 2 of text length, 4 of "coal", 2 of
  // FF FF inside the entry, 2 of count and 2 of end mark.
  n->inventory->addItems(coal, 5);
  EXPECT_EQ(payload(n), bytesOf(kWithGoods));
}

TEST_F(NPCRecordTest, EveryVersionGateReadsWhatItsRecordsHold) {
  struct Case {
    const char* name;
    int version;
    std::vector<int> bytes;
    int coal;
    int left;  // bytes not consumed
  };
  // The rows sit on both sides of the gate at 32. At version 31 the extra 0xAA must stay unread:
  // three bytes in, two consumed, one left.
  const Case cases[] = {
      {"version 31: the seed only", 31, {0x34, 0x12, 0xAA}, 0, 1},
      {"version 32: goods follow", 32, kWithGoods, 5, 0},
      {"version 32: no goods", 32, kEmpty, 0, 0},
      {"version 80", 80, kWithGoods, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = npc(info, 0, 0, false);
    auto in = input(bytesOf(c.bytes));
    n->read(in, c.version);
    EXPECT_EQ(n->health, 0x1234);
    EXPECT_EQ(n->inventory->getItemCount(coal), c.coal);
    EXPECT_EQ(in->bytesAvailable(), c.left);
  }
}

TEST_F(NPCRecordTest, AnNPCSavedAndLoadedKeepsItsSeedAndGoods) {
  // 0x8000 and 0xFFFF have the top bit of the 16-bit field set; read back as signed they would
  // turn negative, 0xFFFF becoming -1.
  for (int32_t seed : {0, 1, 0x7FFF, 0x8000, 0xFFFF}) {
    SCOPED_TRACE(seed);
    auto n = npc(info, 48, 32, false);
    n->health = seed;
    n->inventory->addItems(coal, 3);
    // 55 and 56 are the last version without a record length and the first with one.
    for (int version : {55, 56, 80}) {
      SCOPED_TRACE(version);
      auto out = rt::make<rt::io::BytesOutput>();
      // save takes no version and writes the length, so the older form has to be made by hand
      // below.
      mining::world::Object::save(n, out);
      rt::Ref<NPC> back;
      auto in = input(out->data());
      // A record before version 56 has no length: skip it when reading as such.
      std::vector<uint8_t> bytes = out->data();
      if (version < 56) {
        // id, x, y, length, payload: drop the two length bytes.
        const size_t at = 2 + std::string("trader").size() + 8;
        bytes.erase(bytes.begin() + at, bytes.begin() + at + 2);
        in = input(bytes);
      }
      // The loaded object arrives through the callback, which stores it in back. That is why back
      // is checked separately after load itself reports success.
      ASSERT_TRUE(mining::world::Object::load(in, version, rt::nativeFunction([&](rt::Args a) {
                                                back = rt::arg(a, 0).as<NPC>();
                                                return rt::Dynamic();
                                              })));
      ASSERT_TRUE(back);
      EXPECT_EQ(back->health, seed);
      EXPECT_EQ(back->inventory->getItemCount(coal), 3);
      EXPECT_EQ(back->xPos, 48);
      EXPECT_EQ(back->yTile, 32);
      // Nothing left over means the reader stopped exactly at the end of the record, in the forms
      // with and without a length.
      EXPECT_EQ(in->bytesAvailable(), 0);
    }
  }
}

}  // namespace
}  // namespace npctest
