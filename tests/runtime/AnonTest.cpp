// Records with names from outside input: such names are held by the record
// rather than interned, found by their text, and go with the record.
#include "runtime/Anon.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Atom.hpp"

using namespace rt;

namespace {

// A name text no other test interns.
std::string fresh(const char* what) { return std::string("anon_test_foreign_") + what; }

}  // namespace

TEST(AnonTest, ForeignNamesAreHeldByTheRecordAndNotInterned) {
  const std::string name = fresh("held");
  String kept;
  {
    auto rec = make<Anon>();
    rec->addForeign(name, Dynamic(1));
    rec->addForeign("x", Dynamic(2));  // a name the game knows stays its atom
    EXPECT_FALSE(Atom::known(name).valid()) << "the name was interned";
    ASSERT_EQ(rec->size(), 2u);
    EXPECT_FALSE(rec->entries()[0].first.interned());
    EXPECT_EQ(rec->entries()[0].first.view(), name);
    EXPECT_TRUE(rec->entries()[1].first == Atom("x"));
    kept = rec->entries()[0].first.str();
    std::vector<String> fields;
    rec->__fields(fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].std(), name);
  }
  // The text taken from the name outlives the record; the name itself is gone with it.
  EXPECT_EQ(kept.std(), name);
  EXPECT_FALSE(Atom::known(name).valid());
}

TEST(AnonTest, ALooseNameMatchesItsTextBothWays) {
  struct Case {
    const char* name;
    bool keyLoose;    // the record's field was read from outside input
    bool queryLoose;  // the name looked up is another record's loose name
  } cases[] = {
      {"match_a", true, false},
      {"match_b", false, true},
      {"match_c", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = fresh(c.name);
    // Loose names are made first: once a name is interned, outside input takes the atom.
    auto rec = make<Anon>();
    auto other = make<Anon>();
    if (c.keyLoose) rec->addForeign(text, Dynamic(7));
    if (c.queryLoose) other->addForeign(text, Dynamic(8));
    if (!c.keyLoose) rec->set(Atom(std::string_view(text)), Dynamic(7));
    if (!c.queryLoose) other->set(Atom(std::string_view(text)), Dynamic(8));
    const Atom query = other->entries()[0].first;
    ASSERT_EQ(query.interned(), !c.queryLoose);
    EXPECT_TRUE(rec->has(query));
    EXPECT_EQ(rec->get(query).toInt(), 7);
    // Copying the field over replaces the value in place, adds no second field.
    rec->set(query, other->get(query));
    EXPECT_EQ(rec->size(), 1u);
    EXPECT_EQ(rec->get(query).toInt(), 8);
    EXPECT_TRUE(rec->remove(query));
    EXPECT_EQ(rec->size(), 0u);
    EXPECT_FALSE(rec->has(query));
  }
}

TEST(AnonTest, ALooseNameCopiedIntoAnotherRecordLivesWithIt) {
  const std::string text = fresh("copied");
  auto copy = make<Anon>();
  {
    auto source = make<Anon>();
    source->addForeign(text, Dynamic(3));
    for (const auto& [k, v] : source->entries()) copy->set(k, v);
  }
  ASSERT_EQ(copy->size(), 1u);
  EXPECT_EQ(copy->entries()[0].first.view(), text);
  EXPECT_EQ(copy->entries()[0].first.str().std(), text);
}

TEST(AnonTest, WritingWithTheInternedNameTakesItOver) {
  const std::string text = fresh("takeover");
  auto rec = make<Anon>();
  rec->addForeign(text, Dynamic(1));
  rec->addForeign(fresh("other"), Dynamic(2));
  const Atom interned{std::string_view(text)};  // the game learns the name later (a script mentions it)
  EXPECT_EQ(rec->get(interned).toInt(), 1);
  rec->set(interned, Dynamic(5));
  ASSERT_EQ(rec->size(), 2u);
  EXPECT_TRUE(rec->entries()[0].first == interned) << "the field keeps its place under the atom";
  EXPECT_EQ(rec->get(interned).toInt(), 5);
}
