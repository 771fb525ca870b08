#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmberTestUtil.hpp"

namespace ember::test {
namespace {

TEST(EmberPreprocessor, Chains) {
  const std::vector<Case> cases = {
      {"#if x a #end b", "TId(b)"},
      {"#if !x a #end b", "TId(a) TId(b)"},
      {"#if x a #else c #end", "TId(c)"},
      {"#if !x a #else c #end", "TId(a)"},
      {"#if x a #elseif !y c #else d #end", "TId(c)"},
      {"#if x a #elseif y c #else d #end", "TId(d)"},
      // Once a branch has been read, the rest of the chain is dropped.
      {"#if !x a #elseif !y c #else d #end", "TId(a)"},
      {"#if !x a #elseif !y c #elseif !z e #else d #end f", "TId(a) TId(f)"},
      {"#if x a #elseif !y c #elseif !z e #else d #end f", "TId(c) TId(f)"},
      {"#if x a #elseif y c #elseif !z e #else d #end f", "TId(e) TId(f)"},
      {"#if x a #else b #else c #end", "TId(b)"},
      // Conditions.
      {"#if (x || !y) a #end", "TId(a)"},
      {"#if (!x && !y) a #end", "TId(a)"},
      {"#if (x && y) a #end b", "TId(b)"},
      {"#if ((!x)) a #end", "TId(a)"},
      {"#if ! ! x a #end b", "TId(b)"},
      {"#if (x) a #end b", "TId(b)"},
      // Without parentheses a condition is one name: the rest is script text.
      {"#if x && y a #end b", "TId(b)"},
      {"#if !x && b #end", "TOp(&&) TId(b)"},
      // A kept branch may run to the end; a dropped one may not.
      {"#if !x a", "TId(a)"},
      {"#if x a", "!! EInvalidPreprocessor(Unclosed)"},
      {"#if x a #else", ""},
      {"#if !x a #else b", "!! EInvalidPreprocessor(Unclosed)"},
      // Directives with no open chain, and other names, reach the grammar.
      {"#end", "TPrepro(end)"},
      {"#else a", "TPrepro(else) TId(a)"},
      {"#elseif", "TPrepro(elseif)"},
      {"#error x", "TPrepro(error) TId(x)"},
      // Nested chains inside a dropped branch are dropped with it.
      {"#if x #if !y a #else b #end c #end d", "TId(d)"},
      {"#if !x #if y a #else b #end c #end d", "TId(b) TId(c) TId(d)"},
      // Dropped text is still tokenized.
      {"#if x 'abc #end", "!! EUnterminatedString"},
      {"#if x $ #end", "!! EInvalidChar(36)"},
      {"#if x a /* #end */ #end b", "TId(b)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

TEST(EmberPreprocessor, ConditionErrors) {
  const std::vector<Case> cases = {
      {"#if (1) a #end", "!! EInvalidPreprocessor(Can't eval EConst)"},
      {"#if (x + y) a #end", "!! EInvalidPreprocessor(Can't eval EBinop)"},
      {"#if (f(x)) a #end", "!! EInvalidPreprocessor(Can't eval ECall)"},
      {"#if (-x) a #end", "!! EInvalidPreprocessor(Can't eval EUnop)"},
      {"#if (x.y) a #end", "!! EInvalidPreprocessor(Can't eval EField)"},
      // A condition that cannot be evaluated fails in a dropped nested chain.
      {"#if x #if (1) a #end #end b", "!! EInvalidPreprocessor(Can't eval EConst)"},
      // ... and in an #elseif after a taken branch, whose branch is dropped.
      {"#if !x a #elseif (1) b #end", "!! EInvalidPreprocessor(Can't eval EConst)"},
      {"#if x a #elseif (1) b #end", "!! EInvalidPreprocessor(Can't eval EConst)"},
      // #if and #elseif need a name, "!" or "(".
      {"#if 1 a #end", "!! EUnexpected(1)"},
      {"#if", "!! EUnexpected(<eof>)"},
      {"#if && a #end", "!! EUnexpected(&&)"},
      {"#if x a #elseif ; #end", "!! EUnexpected(;)"},
      {"#if (x a #end", "!! EUnexpected(a)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

TEST(EmberPreprocessor, DefinedNames) {
  auto p = makeParser();
  p->preprocesorValues->set(rt::String("flash"), rt::Dynamic(true));
  p->preprocesorValues->set(rt::String("zero"), rt::Dynamic(0));
  p->preprocesorValues->set(rt::String("gone"), rt::Dynamic());  // null reads as undefined
  const std::vector<Case> cases = {
      {"#if flash a #else b #end", "TId(a)"},
      {"#if zero a #else b #end", "TId(a)"},
      {"#if gone a #else b #end", "TId(b)"},
      {"#if (flash && !gone) a #end", "TId(a)"},
      {"#if gone a #elseif flash b #else c #end", "TId(b)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(*p, c.src), c.expected) << c.src;
}

TEST(EmberPreprocessor, StateIsResetByEachParse) {
  auto p = makeParser();
  EXPECT_EQ(parsed(*p, "#if x a"), "!! EInvalidPreprocessor(Unclosed)");
  EXPECT_EQ(parsed(*p, "a"), "a");
  EXPECT_EQ(parsed(*p, "#if !x a = 1;"), "(= a 1)");
  EXPECT_EQ(parsed(*p, "#end"), "!! EUnexpected(#end)");  // the chain of the last parse is gone
}

TEST(EmberPreprocessor, DirectivesInsideStatements) {
  EXPECT_EQ(parsed("a = #if x 1 #else 2 #end ;"), "(= a 2)");
  EXPECT_EQ(parsed("f(#if !x 1, #end 2)"), "(call f 1 2)");
}

}  // namespace
}  // namespace ember::test
