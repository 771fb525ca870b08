// The JSON reader's records: member names from a reply are not interned,
// a repeated name keeps its last value, and a many-keyed object reads whole.
#include "orvex/common/Json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Anon.hpp"
#include "runtime/Atom.hpp"

using orvex::common::Json;

namespace {

rt::Ref<rt::Anon> record(const std::string& text) {
  return Json::parse(rt::String(text)).as<rt::Anon>();
}

}  // namespace

TEST(JsonTest, MemberNamesOfAReplyAreNotInterned) {
  // Many distinct names, as a hostile service would send them.
  std::string text = "{";
  for (int i = 0; i < 500; ++i) text += (i ? ",\"" : "\"") + std::string("json_test_key_") + std::to_string(i) + "\":" + std::to_string(i);
  text += ",\"latest\":\"1.2\"}";
  {
    auto rec = record(text);
    ASSERT_TRUE(rec);
    ASSERT_EQ(rec->size(), 501u);
    EXPECT_EQ(rec->entries()[499].first.view(), "json_test_key_499");
    EXPECT_EQ(rec->get(rt::Atom("latest")).toString().std(), "1.2");
  }
  for (int i = 0; i < 500; ++i)
    ASSERT_FALSE(rt::Atom::known("json_test_key_" + std::to_string(i)).valid()) << "key " << i << " was interned";
}

TEST(JsonTest, NestedRecordsAndRepeatedNames) {
  struct Case {
    const char* text;
    const char* field;
    const char* value;  // the field's value as text
    size_t size;
  } cases[] = {
      {R"({"a":1,"b":2,"a":3})", "a", "3", 2},
      {R"({"json_test_rep":1,"json_test_rep":2})", "json_test_rep", "2", 1},
      {R"({"x":{"json_test_inner":"deep"}})", "x", "{json_test_inner: deep}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto rec = record(c.text);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->size(), c.size);
    EXPECT_EQ(rec->get(rt::Atom(c.field)).toString().std(), c.value);
  }
  // A repeated name past the small-record search keeps its first place.
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k3\":\"again\"}";
  auto rec = record(text);
  ASSERT_EQ(rec->size(), 40u);
  EXPECT_EQ(rec->entries()[3].first.view(), "k3");
  EXPECT_EQ(rec->entries()[3].second.toString().std(), "again");
}
