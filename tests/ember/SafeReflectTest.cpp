/*
 * Checks that SafeReflect rewrites reserved names, and that its reads, writes and existence checks
 * use the rewritten name while its field listing gives names as stored.
 */
#include <gtest/gtest.h>

#include "ember/SafeReflect.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace {

using ember::SafeReflect;

TEST(SafeReflect, EscapesReservedTexts) {
  // Words are replaced before double underscores: "_window" becomes "__win", then "uuwin". Pairs
  // are taken from the left without overlap, so "___" keeps its last underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"application", "_app"},    {"window", "_win"},
      {"mainwindow", "main_win"}, {"applicationwindow", "_app_win"},
      {"Window", "Window"},       {"APPLICATION", "APPLICATION"},
      {"a__b", "auub"},           {"___", "uu_"},
      {"_window", "uuwin"},       {"_application", "uuapp"},
      {"health", "health"},       {"", ""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(SafeReflect::escape(rt::String(in)).std(), out) << in;
    EXPECT_EQ(std::string(SafeReflect::escapeAtom(rt::Atom(in)).view()), out) << in;
  }
  EXPECT_TRUE(SafeReflect::escape(rt::String()).isNull());
}

TEST(SafeReflect, AccessGoesToTheEscapedName) {
  // Both spellings exist with different values, so an access that skipped the escaping would read
  // 1 instead of 2.
  auto r = rt::anon({{"window", 1}, {"_win", 2}});
  rt::Dynamic o(r);
  EXPECT_EQ(SafeReflect::field(o, "window").toInt(), 2);
  EXPECT_EQ(SafeReflect::getProperty(o, "window").toInt(), 2);
  EXPECT_TRUE(SafeReflect::hasField(o, "window"));
  SafeReflect::setField(o, "window", 5);
  EXPECT_EQ(r->get("_win").toInt(), 5);
  EXPECT_EQ(r->get("window").toInt(), 1);
  SafeReflect::setProperty(o, "a__b", 7);
  EXPECT_EQ(r->get("auub").toInt(), 7);

  auto only = rt::anon({{"window", 1}});
  EXPECT_FALSE(SafeReflect::hasField(rt::Dynamic(only), "window"));
  EXPECT_TRUE(SafeReflect::field(rt::Dynamic(only), "window").isNull());
  // Listed names are not escaped, so a name returned here can still be one that field reads as
  // null.
  auto names = SafeReflect::fields(rt::Dynamic(only));
  ASSERT_EQ(names->length(), 1);
  EXPECT_EQ(names->get(0).std(), "window");
}

}  // namespace
