#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmberTestUtil.hpp"

namespace ember::test {
namespace {

using namespace std::string_literals;

TEST(EmberTokenizer, Tokens) {
  const std::vector<Case> cases = {
      {"", ""},
      {"  \t\r\n ", ""},
      {"(){}[],;:?.", "TPOpen TPClose TBrOpen TBrClose TBkOpen TBkClose TComma TSemicolon TDoubleDot TQuestion TDot"},
      {"true null if _x9", "TId(true) TId(null) TId(if) TId(_x9)"},
      {"a\0b"s, "TId(a)"},  // a zero byte ends the script
      {"1 \0 2"s, "TConst(CInt(1))"},
      {"@:meta x", "TMeta(:meta) TId(x)"},
      {"@foo(", "TMeta(foo) TPOpen"},
      {"#foo", "TPrepro(foo)"},
      {"0X1", "TConst(CInt(0)) TId(X1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

// Every kind of token, each after a line feed, with the line counter after
// the script (for an error, the line it is met on): names and keywords,
// numbers of each form, strings with escapes, punctuation, operators (runs,
// fixed ones and the interval), metadata, directives, comments and errors.
TEST(EmberTokenizer, EveryTokenKind) {
  struct Row {
    std::string src;
    std::string expected;
    int32_t line;
  };
  const std::vector<Row> rows = {
      {"\nname", "TId(name)", 2},
      {"\n_a9 B", "TId(_a9) TId(B)", 2},
      {"\nif else while function", "TId(if) TId(else) TId(while) TId(function)", 2},
      {"\n7", "TConst(CInt(7))", 2},
      {"\n123456789 1234567890", "TConst(CInt(123456789)) TConst(CInt(1234567890))", 2},
      {"\n4294967296", "TConst(CFloat(4294967296))", 2},
      {"\n0x7fffffff", "TConst(CInt(2147483647))", 2},
      {"\n3.25 .125 4.", "TConst(CFloat(3.25)) TConst(CFloat(0.125)) TConst(CFloat(4))", 2},
      {"\n6e2 2.5E-1", "TConst(CFloat(600)) TConst(CFloat(0.25))", 2},
      {"\n1e\n2", "TConst(CFloat(100))", 3},  // the power may follow on the next line
      {"\n3...4", "TConst(CInt(3)) TOp(...) TConst(CInt(4))", 2},
      {"\n'a\\tb\\'c' \"d\\\"e\\\\\"", "TConst(CString(a\tb'c)) TConst(CString(d\"e\\))", 2},
      {"\n'two\nlines'", "TConst(CString(two\nlines))", 3},
      {"\n( ) { } [ ] , ; : ? .",
       "TPOpen TPClose TBrOpen TBrClose TBkOpen TBkClose TComma TSemicolon TDoubleDot TQuestion TDot", 2},
      {"\na+b-=c", "TId(a) TOp(+) TId(b) TOp(-=) TId(c)", 2},
      {"\n= == => ...", "TOp(=) TOp(==) TOp(=>) TOp(...)", 2},
      {"\n<=>", "TOp(<=) TOp(>)", 2},  // a run ends right after "="
      {"\n@meta @:m", "TMeta(meta) TMeta(:m)", 2},
      {"\n#name", "TPrepro(name)", 2},
      {"\na // line\nb /* block\n\n */ c", "TId(a) TId(b) TId(c)", 5},
      {"\na\r\n\tb", "TId(a) TId(b)", 3},
      {"\n\n$", "!! EInvalidChar(36)", 3},
      {"\n12x", "!! EInvalidChar(120)", 2},
      {"\n1.2.3", "!! EInvalidChar(46)", 2},
      {"\n'\\z'", "!! EInvalidChar(122)", 2},
      {"\n\n'open\nstring", "!! EUnterminatedString", 3},  // the line it opens on
      {"\n/* open\ncomment", "!! EUnterminatedComment", 2},
  };
  for (const Row& r : rows) {
    auto p = makeParser();
    EXPECT_EQ(tokens(*p, r.src), r.expected) << r.src;
    EXPECT_EQ(p->line, r.line) << r.src;
  }
}

// Operators and numbers read where they stand give the same tokens as when
// their first character comes from a look-ahead set from outside.
TEST(EmberTokenizer, LookAheadSetFromOutside) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-=1", "TOp(-=) TConst(CInt(1))"},
      {"*-a", "TOp(*-) TId(a)"},
      {"5.5", "TConst(CFloat(5.5))"},
      {"12345", "TConst(CInt(12345))"},
      {"1...", "TConst(CInt(1)) TOp(...)"},
      {"2e3", "TConst(CFloat(2000))"},
      {"ab", "TId(ab)"},
  };
  for (const auto& [src, expected] : cases) {
    // The first character given as the look-ahead of an empty text, and the
    // rest as the text (the look-ahead is not its last byte read).
    auto p = makeParser();
    p->start(rt::String(src.substr(1)));
    p->ch = static_cast<unsigned char>(src[0]);
    std::string out;
    for (Token t = p->token(); !t.is(Token::Kind::TEof); t = p->token()) {
      if (!out.empty()) out += ' ';
      out += t.toValue()->toString().std();
    }
    EXPECT_EQ(out, expected) << src;
  }
}

TEST(EmberTokenizer, GreedyOperators) {
  const std::vector<Case> cases = {
      {"a=-1", "TId(a) TOp(=) TOp(-) TConst(CInt(1))"},
      {"a+=-1", "TId(a) TOp(+=) TOp(-) TConst(CInt(1))"},
      {"x-//c", "TId(x) TOp(-//) TId(c)"},
      {"===", "TOp(==) TOp(=)"},
      {"!==", "TOp(!=) TOp(=)"},
      {"a=>b", "TId(a) TOp(=>) TId(b)"},
      {"*-", "TOp(*-)"},
      {"<<= >>>= && || -> ++ -- ~", "TOp(<<=) TOp(>>>=) TOp(&&) TOp(||) TOp(->) TOp(++) TOp(--) TOp(~)"},
      {"a+-b", "TId(a) TOp(+-) TId(b)"},
      {"a / b /= c", "TId(a) TOp(/) TId(b) TOp(/=) TId(c)"},
      {"1...5", "TConst(CInt(1)) TOp(...) TConst(CInt(5))"},
      {"a...b", "TId(a) TOp(...) TId(b)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

TEST(EmberTokenizer, Comments) {
  const std::vector<Case> cases = {
      {"a/* c */b", "TId(a) TId(b)"},
      {"/**/a", "TId(a)"},
      {"/* a **/b", "TId(b)"},
      {"/*=*/b", "TId(b)"},
      {"a// c\nb", "TId(a) TId(b)"},
      {"a // c", "TId(a)"},
      {"// c\0d\ne"s, "TId(e)"},  // a zero byte inside a comment does not end the script
      {"/* \0 */e"s, "TId(e)"},
      {"/***/ a", "!! EUnterminatedComment"},  // the run's own star and slash do not close it
      {"/*/ a", "!! EUnterminatedComment"},
      {"/* a", "!! EUnterminatedComment"},
      {"/* a *", "!! EUnterminatedComment"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

TEST(EmberTokenizer, Numbers) {
  const std::vector<Case> cases = {
      {"0", "TConst(CInt(0))"},
      {"2147483647", "TConst(CInt(2147483647))"},
      {"2147483648", "TConst(CFloat(2147483648))"},
      {"99999999999999999999", "TConst(CFloat(1e+20))"},
      {"0x1F", "TConst(CInt(31))"},
      {"00x10", "TConst(CInt(16))"},
      {"0xFFFFFFFF", "TConst(CInt(-1))"},
      {"0x100000001", "TConst(CInt(1))"},  // wraps at 32 bits
      {"0x", "TConst(CInt(0))"},
      {"12x", "!! EInvalidChar(120)"},
      {"1.x", "!! EInvalidChar(120)"},
      {"2.", "TConst(CFloat(2))"},
      {"2.5", "TConst(CFloat(2.5))"},
      {"0.1", "TConst(CFloat(0.1))"},
      {"1..2", "!! EInvalidChar(46)"},
      {"1.5.2", "!! EInvalidChar(46)"},
      {"1.5...", "!! EInvalidChar(46)"},
      {".5...", "TConst(CFloat(0.5)) TOp(...)"},
      {".5", "TConst(CFloat(0.5))"},
      {".", "TDot"},
      {"..", "!! EInvalidChar(0)"},
      {"..x", "!! EInvalidChar(120)"},
      {"2e3", "TConst(CFloat(2000))"},
      {"1.5e-3", "TConst(CFloat(0.0015))"},
      {"1.5e 3", "TConst(CFloat(1500))"},
      {"1e/* c */2", "TConst(CFloat(100))"},
      {"1.e2", "TConst(CFloat(100))"},
      {"1E0x2", "TConst(CFloat(100))"},
      {"1e - 2", "TConst(CFloat(0.01))"},
      {"1e+3", "!! EInvalidChar(101)"},
      {"1e1.5", "!! EInvalidChar(101)"},
      {"1ex", "!! EInvalidChar(101)"},
      {"1E", "!! EInvalidChar(69)"},
      {"1e400", "TConst(CFloat(Infinity))"},
      {"1e-400", "TConst(CFloat(0))"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

// A fraction after a leading point is exact whatever the number of digits
// (it once wrapped 32-bit counters past nine digits).
TEST(EmberTokenizer, LeadingPointFractionOfAnyLength) {
  const std::vector<std::pair<std::string, double>> cases = {
      {".1234567890123", 0.1234567890123},
      {".0000000001", 1e-10},
      {".99999999999999999999", 0.99999999999999999999},
      {"." + std::string(400, '0') + "1", 0.0},
      {"." + std::string(300, '0') + "25", 2.5e-301},
      {".1" + std::string(5000, '0'), 0.1},
  };
  for (const auto& [src, value] : cases) {
    std::vector<Token> t = makeParser()->tokenize(rt::String(src));
    ASSERT_EQ(t.size(), 1u) << src;
    ASSERT_EQ(t[0].kind, Token::Kind::TConst);
    ASSERT_EQ(t[0].constant->kind, Const::Kind::CFloat);
    EXPECT_EQ(t[0].constant->value.rawFloat(), value) << src;
  }
  // Long mantissas elsewhere convert exactly too.
  std::vector<Token> t = makeParser()->tokenize(rt::String("0.1000000000000000055511151231257827"));
  EXPECT_EQ(t[0].constant->value.rawFloat(), 0.1);
}

TEST(EmberTokenizer, Strings) {
  const std::vector<Case> cases = {
      {"'a\"b'", "TConst(CString(a\"b))"},
      {"\"it's\"", "TConst(CString(it's))"},
      {"'\\'\\\"\\\\'", "TConst(CString('\"\\))"},
      {"''", "TConst(CString())"},
      {"'\\q'", "!! EInvalidChar(113)"},
      {"'\\u0041'", "!! EInvalidChar(117)"},
      {"'\\/'", "!! EInvalidChar(47)"},
      {"'abc", "!! EUnterminatedString"},
      {"'abc\\", "!! EUnterminatedString"},
      {"'a\\\nb'", "!! EInvalidChar(10)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;

  std::vector<Token> t = makeParser()->tokenize(rt::String("'a\\n\\r\\tb' 'x\0y'"s));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].constant->value.rawString(), rt::String("a\n\r\tb"));
  EXPECT_EQ(t[1].constant->value.rawString().view(), "x\0y"s);  // a zero byte inside a string is text

  const std::vector<Case> json = {
      {"'\\u0041\\u00e9\\u20AC\\/'", "TConst(CString(A\xC3\xA9\xE2\x82\xAC/))"},
      {"'\\u00G1'", "!! EInvalidChar(71)"},
      {"'\\u00", "!! EUnterminatedString"},
  };
  for (const Case& c : json) EXPECT_EQ(tokens(c.src, {.json = true}), c.expected) << c.src;
}

TEST(EmberTokenizer, InvalidCharacters) {
  const std::vector<Case> cases = {
      {"$", "!! EInvalidChar(36)"},        {"\\", "!! EInvalidChar(92)"},
      {"`", "!! EInvalidChar(96)"},        {"\x0b", "!! EInvalidChar(11)"},
      {"\x0c", "!! EInvalidChar(12)"},     {"\xC3\xA9", "!! EInvalidChar(195)"},
      {"@(", "!! EInvalidChar(40)"},       {"#", "!! EInvalidChar(0)"},
      {"# if", "!! EInvalidChar(32)"},     {"a $", "!! EInvalidChar(36)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

TEST(EmberTokenizer, LineCounterGoesOnAcrossParses) {
  auto p = makeParser();
  EXPECT_EQ(p->line, 1);
  p->tokenize(rt::String("a\nb"));
  EXPECT_EQ(p->line, 2);
  p->tokenize(rt::String("'x\ny' /* \n\n */ // c\n"));  // strings, comments, line comments
  EXPECT_EQ(p->line, 6);
  // An unterminated string or comment leaves the counter where it began.
  EXPECT_EQ(tokens(*p, "\n'a\nb"), "!! EUnterminatedString");
  EXPECT_EQ(p->line, 7);
  EXPECT_EQ(tokens(*p, "/* a\nb"), "!! EUnterminatedComment");
  EXPECT_EQ(p->line, 7);
}

TEST(EmberTokenizer, MessagesOfTokens) {
  EXPECT_EQ(Token().message(), rt::String("<eof>"));
  EXPECT_EQ(Token(Const::CFloat(1.5)).message(), rt::String("1.5"));
  EXPECT_EQ(Token(Const::CString(rt::String("a b"))).message(), rt::String("a b"));
  EXPECT_EQ(Token(Token::Kind::TMeta, rt::String("m")).message(), rt::String("@m"));
  EXPECT_EQ(Token(Token::Kind::TPrepro, rt::String("x")).message(), rt::String("#x"));
  EXPECT_EQ(Token(Token::Kind::TDoubleDot).message(), rt::String(":"));
  // The enum face of tokens round-trips.
  Token t(Const::CInt(3));
  EXPECT_EQ(Token::fromValue(rt::Dynamic(t.toValue())), t);
  EXPECT_EQ(t.toValue()->index(), 1);
}

}  // namespace
}  // namespace ember::test
