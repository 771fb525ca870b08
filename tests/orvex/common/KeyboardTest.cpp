// Keyboard layouts: which elements are read, key sizes, labels and icons,
// the error of a key whose first child is an element, and malformed or
// missing layout files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/common/Keyboard.hpp"
#include "runtime/Xml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

using namespace rt;
using orvex::common::Key;
using orvex::common::Keyboard;
using rt::Xml;

namespace {

// Global because the trace hook is a plain function and can capture nothing; a test that installs
// it has to clear the list first.
std::vector<std::string> keyboardTraced;
void captureTrace(const Dynamic& v, const PosInfos&) { keyboardTraced.push_back(v.toString().std()); }

// The text of the error thrown by parse, or "" when the layout reads without one. Other exception
// types pass through and fail the test.
std::string keyboardThrown(const String& xml) {
  try {
    Keyboard::parse(xml);
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

}  // namespace

TEST(KeyboardTest, ReadsTheDirectKeyChildren) {
  auto kb = Keyboard::parse(
      "<keyboard>\n"
      "  <key name=\"space\" type=\"large\">Space</key>\n"
      "  <key name=\"shift\" type=\"medium\" icon=\"up_arrow\">  Shift \n </key>\n"
      "  <key name=\"cap\" type=\"Medium\">Cap</key>\n"
      "  <key name=\"odd\" type=\"huge\">Odd</key>\n"
      "  <key name=\"empty\"/>\n"
      "  <key name=\"blank\">   </key>\n"
      "  <key name=\"lines\">one\\ntwo\\n</key>\n"
      "  <key name=\"amp\">&amp;lt;&amp;</key>\n"
      "  <key name=\"cdata\"><![CDATA[ <x> ]]></key>\n"
      "  <key name=\"ic\" icon=\"\">I</key>\n"
      "  <key type=\"large\">no name</key>\n"
      "  <key name=\"dup\">first</key>\n"
      "  <key name=\"dup\">second</key>\n"
      "  <group><key name=\"nested\">N</key></group>\n"
      "  <button name=\"other\">B</button>\n"
      "</keyboard>");
  struct Case {
    const char* name;
    int32_t type;
    const char* text;
    const char* icon;  // null: none
  };
  // Type is 2 for large, 1 for medium and 0 for anything else; the match is case-sensitive, so
  // Medium gives 0. Labels are cleaned: &amp;lt;&amp; becomes &lt;& and then <&, and the written
  // \n in lines turns into a line break, of which the one at the end is trimmed away. A missing
  // icon stays null while icon="" stays an empty text.
  const Case cases[] = {
      {"space", 2, "Space", nullptr}, {"shift", 1, "Shift", "up_arrow"},
      {"cap", 0, "Cap", nullptr},     {"odd", 0, "Odd", nullptr},
      {"empty", 0, "", nullptr},      {"blank", 0, "", nullptr},
      {"lines", 0, "one\ntwo", nullptr}, {"amp", 0, "<&", nullptr},
      {"cdata", 0, "<x>", nullptr},   {"ic", 0, "I", ""},
      {"dup", 0, "second", nullptr},
  };
  for (const Case& c : cases) {
    Ref<Key> k = kb->keys->get(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->type, c.type) << c.name;
    EXPECT_EQ(k->text.std(), c.text) << c.name;
    // An empty or blank key still has a label, empty rather than null.
    EXPECT_FALSE(k->text.isNull()) << c.name;
    EXPECT_EQ(k->icon.isNull(), c.icon == nullptr) << c.name;
    if (c.icon) {
      EXPECT_EQ(k->icon.std(), c.icon) << c.name;
    }
  }
  // Eleven entries from thirteen direct key elements: the one without a name is left out, and the
  // two named dup share one entry, where the later wins.
  EXPECT_EQ(kb->keys->size(), 11);
  EXPECT_FALSE(kb->keys->exists("nested"));
  EXPECT_FALSE(kb->keys->exists("other"));
  EXPECT_EQ(kb->keys->keys().front().std(), "space");  // document order
}

// The root element's name is not checked, and comments and loose text between keys are passed
// over.
TEST(KeyboardTest, LayoutWithoutKeysIsEmpty) {
  EXPECT_EQ(Keyboard::parse("<keyboard/>")->keys->size(), 0);
  EXPECT_EQ(Keyboard::parse("<layout><!-- none --> text </layout>")->keys->size(), 0);
}

TEST(KeyboardTest, ElementAsFirstChildStopsTheLoad) {
  EXPECT_EQ(keyboardThrown("<k><key name=\"a\"><b/>A</key></k>"), "Bad node type, unexpected Element");
  // White space before the element is the first child, and gives an empty label.
  EXPECT_EQ(Keyboard::parse("<k><key name=\"a\"> <b/></key></k>")->keys->get("a")->text.std(), "");
}

TEST(KeyboardTest, MalformedText) {
  // An empty text counts as malformed too, not as an empty layout.
  for (const char* bad : {"", "<keyboard>", "<keyboard><key name=\"a\">x</kee></keyboard>", "not xml at all",
                          "<key name=a>x</key>"}) {
    std::string error = keyboardThrown(bad);
    // rfind with position 0 tests for a prefix; the detail that follows it is left open.
    EXPECT_EQ(error.rfind("Invalid keyboard layout: ", 0), 0u) << bad << " -> " << error;
  }
}

TEST(KeyboardTest, ParseOrEmptyTracesAndGoesOn) {
  TraceFn old = Trace::setFunction(&captureTrace);
  keyboardTraced.clear();
  // A null text stands for a file that was not found. That, malformed XML and a bad key each give
  // an empty layout and one trace; the good layout traces nothing, hence three entries.
  auto missing = Keyboard::parseOrEmpty(String(), "data/keyboards/default.xml");
  auto malformed = Keyboard::parseOrEmpty("<keyboard><key name=\"a\">", "data/keyboards/default.xml");
  auto badNode = Keyboard::parseOrEmpty("<k><key name=\"a\"><b/></key></k>", "x.xml");
  auto good = Keyboard::parseOrEmpty("<k><key name=\"a\">A</key></k>", "y.xml");
  // The old trace function goes back before the checks, so that a failing ASSERT, which leaves the
  // test at once, cannot leave captureTrace installed.
  Trace::setFunction(old);

  EXPECT_EQ(missing->keys->size(), 0);
  EXPECT_EQ(malformed->keys->size(), 0);
  EXPECT_EQ(badNode->keys->size(), 0);
  EXPECT_EQ(good->keys->get("a")->text.std(), "A");
  ASSERT_EQ(keyboardTraced.size(), 3u);
  EXPECT_EQ(keyboardTraced[0], "Keyboard layout data/keyboards/default.xml not found, using an empty layout");
  EXPECT_EQ(keyboardTraced[1].rfind(
                "Keyboard layout data/keyboards/default.xml could not be read (Invalid keyboard layout: ", 0),
            0u)
      << keyboardTraced[1];
  EXPECT_NE(keyboardTraced[2].find("Bad node type, unexpected Element"), std::string::npos) << keyboardTraced[2];
}

TEST(KeyboardTest, LabelsAreCleanedLikeLanguageTexts) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"&amp;lt;", "<"}, {"x\\ny", "x\ny"}, {"end\\n", "end"}, {" \t a \r\n", "a"}, {"&gt;&amp;", ">&"},
  };
  for (const Case& c : cases) {
    // The first literal is made a String because two char pointers cannot be added with +.
    auto kb = Keyboard::parse(String("<keyboard><key name=\"k\">") + c.in + "</key></keyboard>");
    EXPECT_EQ(kb->keys->get("k")->text.std(), c.out) << c.in;
  }
}

TEST(KeyboardTest, ReachableByName) {
  const ClassInfo* key = ClassInfo::byName("com.tamsinvoll.orvex.common.Key");
  ASSERT_NE(key, nullptr);
  // The arguments go in the order type, text, icon; the null Dynamic gives a key without an icon.
  Dynamic k = key->create(std::vector<Dynamic>{1, "Esc", Dynamic()});
  EXPECT_EQ(Reflect::field(k, "type"), Dynamic(1));
  EXPECT_EQ(Reflect::field(k, "text"), Dynamic("Esc"));
  EXPECT_TRUE(Reflect::field(k, "icon").isNull());

  const ClassInfo* kb = ClassInfo::byName("com.tamsinvoll.orvex.common.Keyboard");
  ASSERT_NE(kb, nullptr);
  Dynamic layout = Keyboard::parse("<k><key name=\"esc\">Esc</key></k>");
  Dynamic keys = Reflect::field(layout, "keys");
  EXPECT_EQ(Reflect::field(Reflect::callField(keys, "get", {"esc"}), "text"), Dynamic("Esc"));
  Reflect::callField(keys, "set", {"f1", k});  // users add entries directly
  // Compares identity: the entry set through reflection is the very object that the typed map
  // returns, so both routes reach one map.
  EXPECT_EQ(layout.as<Keyboard>()->keys->get("f1").get(), k.object());
  // A blank layout still has its map.
  EXPECT_EQ(rt::as<Keyboard>(kb->createEmpty())->keys->size(), 0);
}

TEST(KeyboardTest, LayoutsAndKeysFromElementsByName) {
  auto element = Xml::parseElement("<keyboard><key name=\"a\" type=\"large\">A &amp; B</key></keyboard>");
  const rt::ClassInfo* kb = rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Keyboard");
  // The class can be created from a parsed element, or from no arguments at all, which gives an
  // empty layout below.
  rt::Dynamic args[] = {rt::Dynamic(element)};
  rt::Dynamic layout(kb->create(args));
  auto keys = rt::Reflect::field(layout, "keys");
  rt::Dynamic key = rt::Reflect::callField(keys, "get", {rt::Dynamic("a")});
  EXPECT_EQ(rt::Reflect::field(key, "text").toString().std(), "A & B");
  EXPECT_EQ(rt::Reflect::field(key, "type"), rt::Dynamic(2));
  EXPECT_EQ(cast<Keyboard>(kb->create({}))->keys->size(), 0);

  auto keyElement = Xml::parseElement("<key type=\"medium\">K</key>");
  rt::Dynamic keyClass(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Key")->value());
  // load is called on the class value, not on an instance. The element carries no name, which load
  // accepts; within a layout a key without one is left out.
  rt::Dynamic loaded = rt::Reflect::callField(keyClass, "load", {rt::Dynamic(keyElement)});
  EXPECT_EQ(rt::Reflect::field(loaded, "text").toString().std(), "K");
  EXPECT_EQ(rt::Reflect::field(loaded, "type"), rt::Dynamic(1));
}
