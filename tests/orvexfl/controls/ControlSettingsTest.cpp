// The bindings record: its exact bytes, round trips of all four kinds,
// consecutive records, and the faults it refuses or mends.
#include <string>

#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControlSettings.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyTestSupport.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "runtime/Throw.hpp"

namespace {

using namespace orvexfl::bindings;

// Saves and loads whole binding records and compares them byte by byte or through lookups. A
// record is a run of entries, each an action name, the class name of the key and the key's own
// bytes, closed by an empty action name. It carries no total length, so load has to stop exactly
// behind that end mark for a following record to be readable. The class names are part of the
// stored format, and changing one makes older records unreadable.
class ControlSettingsTest : public keytest::KeyTest {
 protected:
  // Builds a string as the record holds it: a 16-bit length, low byte first, then the characters
  // without a terminator. "up" becomes 02 00 75 70.
  static void append(std::vector<uint8_t>& v, const std::string& s) {
    v.push_back(static_cast<uint8_t>(s.size() & 0xFF));
    v.push_back(static_cast<uint8_t>(s.size() >> 8));
    v.insert(v.end(), s.begin(), s.end());
  }
  static std::vector<uint8_t> saved(ControlSettings& s) {
    auto out = rt::make<rt::io::BytesOutput>();
    s.save(out);
    return bytesOf(out);
  }
  // The map finds keys by value, so a newly made key of the same kind and code reaches the binding
  // of a loaded one.
  static std::string actionOf(ControlSettings& s, const rt::Dynamic& key) {
    return s.key_map->get(key).toString().std();
  }
};

TEST_F(ControlSettingsTest, OneKeyboardBindingHasTheseBytes) {
  auto s = rt::make<ControlSettings>();
  s->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(90)), rt::Dynamic(rt::String("select")));
  std::vector<uint8_t> expected;
  append(expected, "select");
  append(expected, "com.tamsinvoll.orvexfl.controls.KeyboardKey");
  // 5A 00 is the key code 90 in 16 bits, low byte first; the two zeros after it are the empty
  // action name that ends the record.
  expected.insert(expected.end(), {0x5A, 0x00, 0x00, 0x00});
  EXPECT_EQ(saved(*s), expected);
}

TEST_F(ControlSettingsTest, RecordsRoundTripOneAfterTheOther) {
  auto keys = rt::make<ControlSettings>();
  keys->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(38)), rt::Dynamic(rt::String("up")));
  keys->key_map->set(rt::Dynamic(rt::make<MouseKey>(2)), rt::Dynamic(rt::String("cancel")));
  auto pad = rt::make<ControlSettings>();
  pad->key_map->set(rt::Dynamic(rt::make<ControllerKey>(0)), rt::Dynamic(rt::String("select")));
  pad->key_map->set(rt::Dynamic(rt::make<AxisKey>(1, false)), rt::Dynamic(rt::String("up_alt")));
  auto out = rt::make<rt::io::BytesOutput>();
  keys->save(out);
  pad->save(out);
  // Both loads share this one stream, so the second starts wherever the first stopped.
  auto in = input(bytesOf(out));
  auto k2 = rt::make<ControlSettings>(), p2 = rt::make<ControlSettings>();
  k2->load(in);
  p2->load(in);
  // Every byte has to be used up. A first load that stopped early or read too far would also spoil
  // the second record.
  EXPECT_EQ(in->position(), in->length());
  EXPECT_EQ(actionOf(*k2, rt::Dynamic(rt::make<KeyboardKey>(38))), "up");
  EXPECT_EQ(actionOf(*k2, rt::Dynamic(rt::make<MouseKey>(2))), "cancel");
  EXPECT_TRUE(k2->key_map->get(rt::Dynamic(rt::make<ControllerKey>(0))).isNull());
  EXPECT_EQ(actionOf(*p2, rt::Dynamic(rt::make<ControllerKey>(0))), "select");
  EXPECT_EQ(actionOf(*p2, rt::Dynamic(rt::make<AxisKey>(1, false))), "up_alt");
  // The two directions of a stick axis are separate bindings, so the opposite one must not be
  // found.
  EXPECT_TRUE(p2->key_map->get(rt::Dynamic(rt::make<AxisKey>(1, true))).isNull());
}

TEST_F(ControlSettingsTest, AnEmptyRecordFailsWithEmptySettings) {
  auto s = rt::make<ControlSettings>();
  EXPECT_EQ(saved(*s), (std::vector<uint8_t>{0, 0}));
  // A length of FF FF stands for a null string, not for 65535 characters, and ends the record just
  // as a zero length does.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0, 0}, std::vector<uint8_t>{0xFF, 0xFF}}) {
    auto in = input(bytes);  // the end mark (empty or null action) before any entry
    try {
      s->load(in);
      ADD_FAILURE() << "an empty record loaded";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), "Empty settings!");
    }
    // getKey searches the other way, from action to key; null shows that the failed load left
    // nothing bound.
    EXPECT_TRUE(s->key_map->getKey(rt::Dynamic(rt::String("up"))).isNull());
  }
}

TEST_F(ControlSettingsTest, SavingSkipsActionsThatWouldEndTheRecord) {
  auto s = rt::make<ControlSettings>();
  // Written out, a null or empty action would look like the end mark and cut off whatever followed
  // it. Both entries are therefore left out, and only code 67 has to come back.
  s->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(65)), rt::Dynamic());
  s->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(66)), rt::Dynamic(rt::String("")));
  s->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(67)), rt::Dynamic(rt::String("jump")));
  auto back = rt::make<ControlSettings>();
  auto in = input(saved(*s));
  back->load(in);
  EXPECT_EQ(in->position(), in->length());
  EXPECT_EQ(actionOf(*back, rt::Dynamic(rt::make<KeyboardKey>(67))), "jump");
  EXPECT_TRUE(back->key_map->get(rt::Dynamic(rt::make<KeyboardKey>(65))).isNull());
}

TEST_F(ControlSettingsTest, KeysAreMadeOnlyFromTheFourKinds) {
  // Being a class of the program is not enough: even the keys' own base class is refused, just
  // like an unrelated class, a basic type and a name that means nothing.
  for (const char* kind : {"com.tamsinvoll.orvexfl.controls.AbstractKey", "com.tamsinvoll.orvexfl.TextSprite",
                           "com.tamsinvoll.orvexfl.controls.ControlSettings", "Array", "nothing"}) {
    std::vector<uint8_t> bytes;
    append(bytes, "up");
    append(bytes, kind);
    // Two bytes that would do as a key code and then an end mark, so the kind name is the only
    // reason to refuse the record.
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    auto s = rt::make<ControlSettings>();
    try {
      s->load(input(bytes));
      ADD_FAILURE() << kind << " was accepted";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), std::string("Unknown key kind: ") + kind);
    }
  }
}

TEST_F(ControlSettingsTest, ATruncatedRecordFailsAndKeepsWhatWasRead) {
  auto s = rt::make<ControlSettings>();
  s->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(38)), rt::Dynamic(rt::String("up")));
  std::vector<uint8_t> bytes = saved(*s);
  bytes.pop_back();
  bytes.pop_back();  // the terminator is gone
  append(bytes, "down");
  append(bytes, ControlSettings::KEYBOARD_KEY);
  bytes.push_back(0x28);  // half a key code
  auto back = rt::make<ControlSettings>();
  EXPECT_THROW(back->load(input(bytes)), rt::Throw);
  // Each binding enters the map as soon as it has been read, so the failure in the second entry
  // does not undo the first. A caller that catches the error holds a partly filled map.
  EXPECT_EQ(actionOf(*back, rt::Dynamic(rt::make<KeyboardKey>(38))), "up");
}

TEST_F(ControlSettingsTest, ACopyIsIndependentOfItsSource) {
  auto a = rt::make<ControlSettings>();
  a->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(38)), rt::Dynamic(rt::String("up")));
  // The constructor has to copy the entries. If both shared one map, the next two lines would turn
  // 38 into "down" and add 40 in the source as well.
  auto b = rt::make<ControlSettings>(a->key_map);
  b->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(38)), rt::Dynamic(rt::String("down")));
  b->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(40)), rt::Dynamic(rt::String("down_alt")));
  EXPECT_EQ(actionOf(*a, rt::Dynamic(rt::make<KeyboardKey>(38))), "up");
  EXPECT_TRUE(a->key_map->get(rt::Dynamic(rt::make<KeyboardKey>(40))).isNull());
}

}  // namespace
