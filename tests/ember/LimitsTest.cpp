/*
 * Measures how the parser reacts to depth and to length, using scripts built by repeating a short
 * piece of text. Nested scripts must parse or fail with the "Stack overflow" text according to how
 * many levels are open at once, and flat scripts must parse at lengths far beyond the depth limit.
 * Results are compared in the printed form that parsed() returns, where a failure starts with
 * "!!". Several checks share one parser, so a failed parse must leave nothing behind that disturbs
 * the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EmberTestUtil.hpp"

namespace ember::test {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One way of nesting: make(n) returns a script with the piece repeated n times. The shapes written
// as "var a : ..." set types, because without that option the parser stops at the ":" and never
// reaches the nesting.
struct Shape {
  const char* name;
  std::function<std::string(int)> make;
  bool types = false;
};

// Every way of nesting: each is fine a few hundred levels deep and fails
// with "Stack overflow" past the limit, instead of exhausting the stack.
TEST(EmberLimits, DeepNestingFailsCleanly) {
  const std::vector<Shape> shapes = {
      {"parentheses", [](int n) { return repeat("(", n) + "1" + repeat(")", n); }},
      {"blocks", [](int n) { return repeat("{", n) + "a;" + repeat("}", n); }},
      {"arrays", [](int n) { return repeat("[", n) + repeat("]", n); }},
      {"objects", [](int n) { return repeat("{a:", n) + "1" + repeat("}", n); }},
      {"prefix operators", [](int n) { return repeat("- ", n) + "a"; }},
      {"field chain", [](int n) { return "a" + repeat(".b", n); }},
      {"call chain", [](int n) { return "f" + repeat("()", n); }},
      {"index chain", [](int n) { return "a" + repeat("[0]", n); }},
      {"postfix chain", [](int n) { return "a" + repeat(" ++", n); }},
      {"nested calls", [](int n) { return repeat("f(", n) + repeat(")", n); }},
      {"operator chain", [](int n) { return "a" + repeat(" + a", n); }},
      {"assignment chain", [](int n) { return "a" + repeat(" = a", n); }},
      {"conditionals", [](int n) { return repeat("a ? b : ", n) + "c"; }},
      {"ifs", [](int n) { return repeat("if (a) ", n) + "b"; }},
      {"functions", [](int n) { return repeat("function() ", n) + "a"; }},
      {"lambdas", [](int n) { return repeat("(a, b) -> ", n) + "a"; }},
      {"switches", [](int n) { return repeat("switch a { case 1: ", n) + "b;" + repeat("}", n); }},
      {"exponents", [](int n) { return "1" + repeat("e1", n); }},
      {"preprocessor negations", [](int n) { return "#if " + repeat("! ", n) + "x a #end"; }},
      {"preprocessor parentheses", [](int n) { return "#if " + repeat("(", n) + "x" + repeat(")", n) + " a #end"; }},
      {"preprocessor in conditions", [](int n) { return repeat("#if ", n) + "x"; }},
      {"type parameters", [](int n) { return "var a : " + repeat("A<", n) + "B" + repeat(" >", n); }, true},
      {"function types", [](int n) { return "var a : A" + repeat(" -> A", n); }, true},
      {"parenthesised types", [](int n) { return "var a : " + repeat("(", n) + "A" + repeat(")", n); }, true},
      {"anonymous types", [](int n) { return "var a : " + repeat("{a:", n) + "A" + repeat("}", n); }, true},
  };
  for (const Shape& s : shapes) {
    auto p = makeParser({.types = s.types});
    // 200 repeats stay below the limit of 512 even if a shape takes two levels per repeat, which
    // comes to about 400.
    std::string shallow = parsed(*p, s.make(200));
    // Only the depth error is ruled out here, so a shape need not be a script that parses.
    EXPECT_NE(shallow, "!! Stack overflow") << s.name;
    EXPECT_EQ(parsed(*p, s.make(100000)), "!! Stack overflow") << s.name;
    // A depth count left raised by the aborted parse would make this short script fail too.
    EXPECT_EQ(parsed(*p, "a + 1"), "(+ a 1)") << s.name;  // the parser is usable afterwards
  }
}

TEST(EmberLimits, LimitIsTheSettingsValue) {
  EXPECT_EQ(Limits::parseDepth, 512);
  EXPECT_EQ(Limits::callDepth, 1000);
  // A top-level expression is one level; each parenthesis adds one.
  auto p = makeParser();
  // With the limit at 512, 511 parentheses plus the top level make exactly 512 and pass; 512
  // parentheses make 513 and fail.
  std::string ok = repeat("(", Limits::parseDepth - 1) + "1" + repeat(")", Limits::parseDepth - 1);
  std::string over = repeat("(", Limits::parseDepth) + "1" + repeat(")", Limits::parseDepth);
  EXPECT_NE(parsed(*p, ok), "!! Stack overflow");
  EXPECT_EQ(parsed(*p, over), "!! Stack overflow");
}

// Long flat texts are no nesting: they parse whatever their length.
TEST(EmberLimits, LongFlatScripts) {
  auto p = makeParser();
  // The printed block has two braces, 100000 names and 99999 spaces between them: 200001
  // characters, the same as 2 + 200000 - 1.
  EXPECT_EQ(parsed(*p, repeat("a;", 100000)).size(), std::string("{}").size() + 100000 * 2 - 1);
  EXPECT_EQ(parsed(*p, "[" + repeat("1,", 100000) + "]").substr(0, 6), "[1 1 1");
  EXPECT_EQ(parsed(*p, repeat("/**/ ", 100000) + "a"), "a");
  EXPECT_EQ(parsed(*p, repeat("// c\n", 100000) + "a"), "a");
  // These 10000 conditionals are all open at once, well past 512, so an open "#if" whose condition
  // holds must not count as a nesting level.
  EXPECT_EQ(parsed(*p, repeat("#if !x ", 10000) + "a" + repeat(" #end", 10000)), "a");
  EXPECT_EQ(parsed(*p, repeat("#if x #end ", 100000) + "a"), "a");
}

}  // namespace
}  // namespace ember::test
