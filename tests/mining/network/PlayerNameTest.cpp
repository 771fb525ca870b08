// How a new name is told from the names a session knows: the whole-name
// rules a new name meets, and the look-alikes that read as a known name
// (case, compatibility forms, other scripts' letters, accents), while an
// exact known name is itself.
#include "mining/network/PlayerName.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mining::network::PlayerName;

struct NameCase {
  const char* what;
  std::string name;
  bool refused;        // by the whole-name rules
  const char* passes;  // the known name it reads as, or null (for a name not refused)
};

TEST(PlayerNameTest, NewNamesAgainstTheKnownOnes) {
  const std::vector<std::string> known = {"Wren", "Vole"};
  const std::vector<NameCase> cases = {
      {"the known name itself", "Vole", false, nullptr},
      {"the host's name itself", "Wren", false, nullptr},
      {"an unrelated name", "Marten", false, nullptr},
      {"lower case", "vole", false, "Vole"},
      {"upper case", "VOLE", false, "Vole"},
      {"a Cyrillic o", "V\xD0\xBEle", false, "Vole"},
      {"a fullwidth V", "\xEF\xBC\xB6ole", false, "Vole"},
      {"fullwidth letters the confusables leave out", "\xEF\xBC\xB7\xEF\xBD\x92" "en", false, "Wren"},
      {"a mathematical bold V", "\xF0\x9D\x90\x95ole", false, "Vole"},
      {"a Cyrillic e in the host's name", "Wr\xD0\xB5n", false, "Wren"},
      {"an accent", "Vol\xC3\xA9", false, "Vole"},
      {"a decomposed accent", "Vole\xCC\x81", false, "Vole"},
      {"a trailing space", "Vole ", true, nullptr},
      {"a leading space", " Vole", true, nullptr},
      {"a no-break space", "Vole\xC2\xA0", true, nullptr},
      {"a no-break space inside", "Vo\xC2\xA0le", true, nullptr},
      {"an ideographic space", "Vo\xE3\x80\x80le", true, nullptr},
      {"a run of combining marks", "Vole\xCC\x81\xCC\x82\xCC\x83\xCC\x84", true, nullptr},
      {"a composed letter with stacked marks", "Vol\xC3\xA9\xCC\x82\xCC\x83\xCC\x84", true, nullptr},
      {"a letter with two marks", "Ph\xE1\xBB\x87", false, nullptr},
      {"a combining mark first", "\xCC\x81Vole", true, nullptr},
      {"placeholders", "%s%n{name}", true, nullptr},
      {"a formatting tag", "[b]Vole", true, nullptr},
      {"an inner space", "Old Vole", false, nullptr},
      {"a capital I for the l", "VoIe", false, "Vole"},
      {"capitals with an I for the l", "VOIE", false, "Vole"},
      {"a small capital R (U+0280)", "W\xCA\x80" "en", false, "Wren"},
      {"a small capital W (U+1D21)", "\xE1\xB4\xA1ren", false, "Wren"},
      {"small capitals V, O and L (U+1D20, U+1D0F, U+029F)", "\xE1\xB4\xA0\xE1\xB4\x8F\xCA\x9F" "e", false, "Vole"},
      {"a small capital E (U+1D07)", "Vol\xE1\xB4\x87", false, "Vole"},
      {"a small capital N (U+0274) and E", "Wr\xE1\xB4\x87\xC9\xB4", false, "Wren"},
      {"another name altogether", "Vile", false, nullptr},
      {"an I that is no l's look-alike here", "Iris", false, nullptr},
      {"a name of another script", "\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F", false, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(!PlayerName::refusal(c.name).empty(), c.refused) << PlayerName::refusal(c.name);
    const std::string* passes = PlayerName::passesFor(c.name, known);
    // A name the rules refuse is not compared.
    if (!c.refused) {
      EXPECT_EQ(passes ? *passes : std::string("none"), c.passes ? std::string(c.passes) : std::string("none"));
    }
  }
}

TEST(PlayerNameTest, KnownNamesThatReadAlikeStayThemselves) {
  // An old save may hold both; each logs in under its own exact name, and a
  // third spelling passes for the first of them.
  const std::vector<std::string> known = {"Vole", "vole"};
  EXPECT_EQ(PlayerName::passesFor("vole", known), nullptr);
  EXPECT_EQ(PlayerName::passesFor("Vole", known), nullptr);
  const std::string* passes = PlayerName::passesFor("VOLE", known);
  ASSERT_TRUE(passes);
  EXPECT_EQ(*passes, "Vole");
}

TEST(PlayerNameTest, KeysAreNormalisedFoldedSkeletons) {
  EXPECT_TRUE(PlayerName::sameToReader("Vole", "v\xD0\xBE" "LE"));
  EXPECT_TRUE(PlayerName::sameToReader("Stra\xC3\x9F" "e", "STRASSE"));
  EXPECT_FALSE(PlayerName::sameToReader("Vole", "Wren"));
  EXPECT_EQ(PlayerName::key("\xFF"), "");
  EXPECT_FALSE(PlayerName::sameToReader("\xFF", "\xFE"));
}

TEST(PlayerNameTest, MarkupCharacters) {
  for (char32_t c : {U'[', U']', U'{', U'}', U'%'}) EXPECT_TRUE(PlayerName::isMarkup(static_cast<int32_t>(c)));
  for (char32_t c : {U'a', U'-', U'_', U'(', U'.'}) EXPECT_FALSE(PlayerName::isMarkup(static_cast<int32_t>(c)));
}

}  // namespace
