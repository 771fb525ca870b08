/*
 * Pins down which tree the parser builds for a script, and which error it raises when it refuses
 * one. The table tests turn the tree into a prefix notation, operator first and then operands, so
 * that grouping is visible in plain strings; a refused script gives "!!" and the error with the
 * offending token. Options such as json, meta and types are off unless a call switches them on,
 * and several scripts are tried both ways. The later tests look past the printed form at the node
 * records, the thrown error values and the access to the parser by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmberTestUtil.hpp"
#include "ember/Error.hpp"
#include "runtime/Anon.hpp"

namespace ember::test {
namespace {

// Shows where a ";" may be left out. The end of the text closes the last statement, but a "}" does
// not: "a = 1" parses while "{a = 1}" fails at the brace. A statement that itself ends in "}"
// needs none, even when the brace belongs to a function or an object literal inside it.
TEST(EmberParser, Statements) {
  // A single top-level statement is returned bare, and none or several come wrapped in a block. A
  // "var" with a comma list becomes one declaration per name, so "var a, b" prints as a block of
  // two.
  const std::vector<Case> cases = {
      {"", "{}"},
      {" // c\n /* d */ ", "{}"},
      {"a = 1", "(= a 1)"},
      {"a; b; c", "{a b c}"},
      {"a;;", "!! EUnexpected(;)"},
      {";", "!! EUnexpected(;)"},
      {"{a = 1}", "!! EUnexpected(})"},
      {"a = 1 b = 2", "!! EUnexpected(b)"},
      {"if (a) {b;} c;", "{(if a {b}) c}"},
      {"var a = 1, b = 2;", "{(var a 1) (var b 2)}"},
      {"var a, b", "{(var a) (var b)}"},
      {"a = 1, b = 2;", "!! EUnexpected(,)"},
      {"function f() {a;} g();", "{(function f () {a}) (call g)}"},
      {"x = function() {a;} y", "{(= x (function () {a})) y}"},
      {"var a = {b: 1} c", "{(var a (obj b:1)) c}"},
      {"if (a) b else {c;} d", "{(if a b {c}) d}"},
      {"while (a) {b;} c", "{(while (paren a) {b}) c}"},
      {"a++ b", "!! EUnexpected(b)"},
      {"return;", "(return)"},
      {"{return}", "!! EUnexpected(})"},
      {"return", "!! EUnexpected(<eof>)"},
      {"switch (x) { case 1: a = 1 }", "!! EUnexpected(})"},
      {"{a;", "!! EUnexpected(<eof>)"},
  };
  // The source text is added to the message because the tables have no case names; a mismatch does
  // not stop the remaining rows.
  for (const Case& c : cases) EXPECT_EQ(parsed(c.src), c.expected) << c.src;
}

// Covers the places where one opening token can start different things. After "{", a name followed
// by ":" makes an object and a name followed by ";" a block, while "{}" is an object. After "(",
// at least two comma-separated names make a lambda, whose body is wrapped in a return; "(a) -> b"
// stays a binary operator and "() -> a" is refused.
TEST(EmberParser, Expressions) {
  // A minus is folded into a number only when the number is its whole operand: "-5" is a constant,
  // but "-2 * 3" and "-(5)" keep the operator. In "-0x80000000" the literal already is the lowest
  // 32-bit Int, and negating it wraps to the same value. A trailing comma is accepted in objects
  // and arrays but not in call arguments, and duplicate object fields are both kept.
  const std::vector<Case> cases = {
      {"{}", "(obj)"},
      {"{a: 1}", "(obj a:1)"},
      {"{a: 1, b: x + 1,}", "(obj a:1 b:(+ x 1))"},
      {"{a: 1, a: 2}", "(obj a:1 a:2)"},
      {"{a: 1 b: 2}", "!! EUnexpected(b)"},
      {"{a; b;}", "{a b}"},
      {"{;}", "!! EUnexpected(;)"},
      {"{'a': 1}", "!! EUnexpected(:)"},
      {"-5", "-5"},
      {"-1.5", "-1.5f"},
      {"-0x80000000", "-2147483648"},
      {"-'a'", "(-pre \"a\")"},
      {"-a", "(-pre a)"},
      {"-(5)", "(-pre (paren 5))"},
      {"-2 * 3", "(* (-pre 2) 3)"},
      {"[1 2 3]", "[1 2 3]"},
      {"[1, 2,]", "[1 2]"},
      {"[]", "[]"},
      {"[,]", "!! EUnexpected(,)"},
      {"f(1, 2)", "(call f 1 2)"},
      {"f()", "(call f)"},
      {"f(1,)", "!! EUnexpected())"},
      {"a.b(c)[d].e", "(. (idx (call (. a b) c) d) e)"},
      {"a.if", "(. a if)"},
      {"a.1", "!! EUnexpected(0.1)"},
      {"x++", "(++post x)"},
      {"x++ --", "(--post (++post x))"},
      {"x++--", "!! EUnexpected(<eof>)"},  // "++--" is one operator token
      {"(x)++", "!! EUnexpected(++)"},
      {"(x)", "(paren x)"},
      {"(x : Int)", "(check x Int)"},
      {"(x : a.B<C>)", "(check x a.B<C>)"},
      {"(x y)", "!! EUnexpected(y)"},
      {"(1, 2)", "!! EUnexpected(,)"},
      {"a ? b : c + d", "(? a b (+ c d))"},
      {"a ? b : c ? d : e", "(? a b (? c d e))"},
      {"(a, b) -> a + b", "(function (a b) (return (+ a b)))"},
      {"(a : Int, b) -> a", "(function (a:Int b) (return a))"},
      {"(a, b : Float) -> a", "(function (a b:Float) (return a))"},
      {"(a) -> b", "(-> (paren a) b)"},
      {"() -> a", "!! EUnexpected())"},
      {"(a, 1) -> a", "!! EUnexpected(1)"},
      {"(a, b) => a", "!! EUnexpected(=>)"},
      {"@m x", "!! EUnexpected(@m)"},
      {")", "!! EUnexpected())"},
      {"a = ", "!! EUnexpected(<eof>)"},
      {"* a", "!! EUnexpected(*)"},
      {"#foo", "!! EUnexpected(#foo)"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.src), c.expected) << c.src;

  EXPECT_EQ(parsed("{'a': 1, \"b\": 2}", {.json = true}), "(obj a:1 b:2)");
  // The json option admits quoted keys next to plain names, but a number is still no key.
  EXPECT_EQ(parsed("{'a': 1, 2: 3}", {.json = true}), "!! EUnexpected(2)");
  EXPECT_EQ(parsed("@m x", {.meta = true}), "(@m x)");
  // Empty parentheses give an empty argument list, which the tree keeps apart from having no
  // parentheses at all.
  EXPECT_EQ(parsed("@m() x", {.meta = true}), "(@m [] x)");
  EXPECT_EQ(parsed("@:m(1, a + 2) x = 1", {.meta = true}), "(@:m [1 (+ a 2)] (= x 1))");
  // Metadata arguments need their commas, unlike array elements, where "[1 2 3]" is accepted.
  EXPECT_EQ(parsed("@m(1 2) x", {.meta = true}), "!! EUnexpected(2)");
}

// A loop that is the sole element of an array literal is rewritten into a block: declare a
// temporary array, push a value on each pass, and give the array as the block's last expression.
// With a second element, as in "[for (i in a) i, 2]", the loop stays an ordinary element.
TEST(EmberParser, Comprehensions) {
  // The push goes to the innermost value. It moves inside an "if" without else, so a false
  // condition adds nothing, but wraps an "if" with else, since both branches give a value. A block
  // of one expression is entered, while a block of two is pushed as a whole. The temporaries are
  // numbered through one script, __a_0 then __a_1, and each row starts again at 0.
  const std::vector<Case> cases = {
      {"[for (i in a) i]", "{(var __a_0 []) (for i a (call (. __a_0 push) i)) __a_0}"},
      {"[for (i in a) i]; [while (c) x];",
       "{{(var __a_0 []) (for i a (call (. __a_0 push) i)) __a_0} "
       "{(var __a_1 []) (while (paren c) (call (. __a_1 push) x)) __a_1}}"},
      {"[for (i in a) if (i > 1) i]", "{(var __a_0 []) (for i a (if (> i 1) (call (. __a_0 push) i))) __a_0}"},
      {"[for (i in a) if (i) 1 else 2]", "{(var __a_0 []) (for i a (call (. __a_0 push) (if i 1 2))) __a_0}"},
      {"[for (i in a) for (j in b) {(i * j);}]",
       "{(var __a_0 []) (for i a (for j b {(paren (call (. __a_0 push) (* i j)))})) __a_0}"},
      {"[for (i in a) {i; j;}]", "{(var __a_0 []) (for i a (call (. __a_0 push) {i j})) __a_0}"},
      {"[do x while (y)]", "{(var __a_0 []) (dowhile (paren y) (call (. __a_0 push) x)) __a_0}"},
      {"[for (i in a) i].length", "(. {(var __a_0 []) (for i a (call (. __a_0 push) i)) __a_0} length)"},
      {"[for (i in a) i, 2]", "[(for i a i) 2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.src), c.expected) << c.src;
}

// Checks grouping through the printed parentheses. Equal priorities group to the left, as in "a -
// b - c", but assignments group to the right. A prefix operator takes just its operand with any
// field, call or index after it, so "!a && b" negates only a, while "-a.b" negates the field.
TEST(EmberParser, PrecedenceAndReordering) {
  // Several results differ from C: "%" goes before "*" and "/", "&" and "|" share one priority,
  // and both go before "==". So "a | b & c" is (a | b) & c, and "a & b == c" compares the result
  // of "a & b". Where an operator without a priority meets "+", the right-hand one becomes the
  // inner one, whichever it is; in "a -> b +- c", where neither has one, the left-hand one does.
  const std::vector<Case> cases = {
      {"a - b - c", "(- (- a b) c)"},
      {"a = b = c", "(= a (= b c))"},
      {"a = b + c", "(= a (+ b c))"},
      {"a += b * c", "(+= a (* b c))"},
      {"a * b % c", "(* a (% b c))"},  // "%" binds tighter than "*"
      {"a % b * c", "(* (% a b) c)"},
      {"a / b % c", "(/ a (% b c))"},
      {"a * b / c", "(/ (* a b) c)"},
      {"a + b * c - d", "(- (+ a (* b c)) d)"},
      {"a & b == c", "(== (& a b) c)"},
      {"a | b & c", "(& (| a b) c)"},
      {"a << b + c", "(<< a (+ b c))"},
      {"a < b == c", "(== (< a b) c)"},
      {"a || b && c", "(|| a (&& b c))"},
      {"a && b || c", "(|| (&& a b) c)"},
      {"a ... b + 1", "(... a (+ b 1))"},
      {"a = b || c", "(= a (|| b c))"},
      {"a + b ? c : d", "(? (+ a b) c d)"},
      {"x = b ? c : d", "(= x (? b c d))"},
      {"!a ? b : c", "(? (!pre a) b c)"},
      {"!a && b", "(&& (!pre a) b)"},
      {"!a = b", "(= (!pre a) b)"},
      {"-a.b", "(-pre (. a b))"},
      {"-f(x)", "(-pre (call f x))"},
      {"~a[0] | b", "(| (~pre (idx a 0)) b)"},
      {"--a * b", "(* (--pre a) b)"},
      {"a++ + b", "(+ (++post a) b)"},
      {"- - a", "(-pre (-pre a))"},
      // Operators without a priority.
      {"a +- b", "(+- a b)"},
      {"a -> b + c", "(-> a (+ b c))"},
      {"a + b -> c", "(+ a (-> b c))"},
      {"a -> b +- c", "(+- (-> a b) c)"},
      {"a ! b", "(! a b)"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.src), c.expected) << c.src;
}

// Covers what each keyword demands around it. "if" needs its parentheses and drops them from the
// tree, whereas "while" and "switch" take any expression, so parentheses there remain as a paren
// node. A ";" before "else" belongs to the "if", but without an "else" it ends the statement.
// "inline" is accepted before a function only and leaves no trace in the tree.
TEST(EmberParser, KeywordForms) {
  // Cases do not fall through: in "case 1: case 2: a;" the first case gets an empty block of its
  // own. An empty default also prints as a block, which keeps it apart from a switch that has
  // none. With types off, a catch must still name a type, and Dynamic is the one accepted.
  const std::vector<Case> cases = {
      {"if (a) b", "(if a b)"},
      {"if (a) b; else c", "(if a b c)"},
      {"if (a) b; c", "{(if a b) c}"},
      {"if (a) {b;}\nelse {c;}", "(if a {b} {c})"},
      {"if (a) b else if (c) d else e", "(if a b (if c d e))"},
      {"if a b", "!! EUnexpected(a)"},
      {"if (a) b + 1", "(if a (+ b 1))"},
      {"if (a) b else c + 1", "(if a b (+ c 1))"},
      {"while a b", "(while a b)"},
      {"while (a) b", "(while (paren a) b)"},
      {"do x while (y)", "(dowhile (paren y) x)"},
      {"do {x;} while (y < 3);", "(dowhile (paren (< y 3)) {x})"},
      {"do x y", "!! EUnexpected(y)"},
      {"for (i in 0...3) a", "(for i (... 0 3) a)"},
      {"for (i of a) b", "!! EUnexpected(of)"},
      {"for i in a", "!! EUnexpected(i)"},
      {"break", "break"},
      {"continue", "continue"},
      {"else", "!! EUnexpected(else)"},
      {"a; else b", "!! EUnexpected(else)"},
      {"throw x", "(throw x)"},
      {"throw", "!! EUnexpected(<eof>)"},
      {"return a + b", "(return (+ a b))"},
      {"new a.b.C(1, 2)", "(new a.b.C 1 2)"},
      {"new C()", "(new C)"},
      {"new A", "!! EUnexpected(<eof>)"},
      {"new A;", "!! EUnexpected(;)"},
      {"new A.1()", "!! EUnexpected(0.1)"},
      {"try a catch (e : Dynamic) b", "(try a e b)"},
      {"try {a;} catch (e : Dynamic) {b;}", "(try {a} e {b})"},
      {"try a catch (e : String) b", "!! EUnexpected(String)"},
      {"try a catch (e) b", "!! EUnexpected())"},
      {"try a", "!! EUnexpected(<eof>)"},
      {"var a", "(var a)"},
      {"var a = 1", "(var a 1)"},
      {"var 1", "!! EUnexpected(1)"},
      {"var a : Int = 1", "!! EUnexpected(:)"},
      {"function f(a, ?b) return a;", "(function f (a ?b) (return a))"},
      {"function(x) x", "(function (x) x)"},
      {"function if() 1", "(function if () 1)"},
      {"function f(a : Int) a", "!! EUnexpected(:)"},
      {"function f(a = 1) a", "!! EUnexpected(=)"},
      {"function f(a,) a", "!! EUnexpected())"},
      {"function f() : Int 1", "!! EUnexpected(:)"},
      {"function f a", "!! EUnexpected(a)"},
      {"inline function f() a", "(function f () a)"},
      {"inline x", "!! EUnexpected(inline)"},
      {"switch x { }", "(switch x)"},
      {"switch (x) { case 1: }", "(switch (paren x) (case (1) {}))"},
      {"switch x { case 1: a; }", "(switch x (case (1) a))"},
      {"switch x { case 1, 2: a; b; default: c; }", "(switch x (case (1 2) {a b}) (default c))"},
      {"switch x { case 1: case 2: a; }", "(switch x (case (1) {}) (case (2) a))"},
      {"switch x { default: }", "(switch x (default {}))"},
      {"switch x { default: a; default: b; }", "!! EUnexpected(default)"},
      {"switch x { foo }", "!! EUnexpected(foo)"},
      {"switch x { case 1 a; }", "!! EUnexpected(a)"},
      {"switch x { case 1: a;", "!! EUnexpected(<eof>)"},
      {"switch x case", "!! EUnexpected(case)"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.src), c.expected) << c.src;

  EXPECT_EQ(parsed("var a : Int = 1", {.types = true}), "(var a:Int 1)");
  EXPECT_EQ(parsed("try a catch (e : String) b", {.types = true}), "(try a e:String b)");
  // The types option also opens up default values: with it off, "function f(a = 1) a" is refused
  // at the "=".
  EXPECT_EQ(parsed("function f(?a : Int = 3, b) : Void a", {.types = true}), "(function f (?a:Int=3 b):Void a)");
}

// Covers the type grammar. A chain of plain types becomes one function, so "A -> B -> C" takes A
// and B and returns C. A parenthesised list already is the full argument list, so an arrow after
// its result makes a function that returns a function, as in "(A, B, C) -> D -> E".
TEST(EmberParser, TypeAnnotations) {
  // Closing brackets must be split off longer operators: ">>" ends two parameter lists, and ">="
  // in "Array<Int>= 1" ends one and starts the initial value. In structures, "var" fields each
  // need a ";", even before the "}", while short fields are separated by commas. Metadata
  // arguments are read but the printed form shows just the names.
  const std::vector<Case> cases = {
      {"var f : A -> B -> C;", "(var f:(A,B)->C)"},
      {"var a : Array<Array<Int>>;", "(var a:Array<Array<Int>>)"},
      {"var a : Map<String, Array<Int>>;", "(var a:Map<String,Array<Int>>)"},
      {"var a : Array<Int>= 1;", "(var a:Array<Int> 1)"},
      {"var a : Array<Int;", "!! EUnexpected(;)"},
      {"var f : () -> A;", "(var f:()->A)"},
      {"var f : (A);", "(var f:(A))"},
      {"var f : (A) -> B;", "(var f:((A))->B)"},
      {"var f : (A, B) -> C;", "(var f:(A,B)->C)"},
      {"var f : (A, B, C) -> D -> E;", "(var f:(A,B,C)->(D)->E)"},
      {"var f : (A, B);", "!! EUnexpected(;)"},
      {"var f : (a : A, ?b : B) -> C;", "(var f:(a:A,b:?B)->C)"},
      {"var f : (?b) -> C;", "!! EUnexpected(?)"},
      {"var f : (a : A = 1) -> C;", "!! ECustom(Default values not allowed in function types)"},
      {"var f : X -> (A, B) -> C;", "(var f:(X,A,B)->C)"},
      {"var a : {var x : Int; var y : String;};", "(var a:{x:Int,y:String})"},
      {"var a : {x : Int, y : String};", "(var a:{x:Int,y:String})"},
      {"var a : {@m var x : Int; @n(1) @o y : String};", "(var a:{@m x:Int,@n @o y:String})"},
      {"var a : {var x : Int}", "!! EUnexpected(})"},
      {"var a : {x : Int y : Int}", "!! EUnexpected(y)"},
      {"var a : {} b", "{(var a:{}) b}"},
      {"var a : a.b.C;", "(var a:a.b.C)"},
      {"var a : 1;", "!! EUnexpected(1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.src, {.types = true}), c.expected) << c.src;

  // Without allowTypes, types are still read in check-type expressions and
  // lambda arguments, but named function-type arguments cannot carry types.
  EXPECT_EQ(parsed("(x : (A, B) -> C)"), "(check x (A,B)->C)");
  EXPECT_EQ(parsed("(x : (a : A) -> B)"), "!! EUnexpected(:)");
  // A lone name in parentheses is read as a parenthesised type and not as an argument name, hence
  // the doubled parentheses in the output.
  EXPECT_EQ(parsed("(x : (a) -> B)"), "(check x ((a))->B)");
  EXPECT_EQ(parsed("(x : () -> B)"), "(check x ()->B)");
  EXPECT_EQ(parsed("(x : {a : {b : Int}})"), "(check x {a:{b:Int}})");
}

// The records inside nodes answer by name, as the interpreter reads them.
TEST(EmberParser, RecordsReadByName) {
  // The cast is unchecked, so the value passed in must be a record object.
  auto field = [](const rt::Dynamic& rec, const char* name) {
    return static_cast<rt::Anon*>(rec.object())->__get(rt::Atom(name), true);
  };
  // Tells a field that is absent from one that is present and null, which reading the value alone
  // may not show.
  auto has = [](const rt::Dynamic& rec, const char* name) { return static_cast<rt::Anon*>(rec.object())->has(name); };

  rt::Ref<Expr> lambda = makeParser()->parseString("(a, b) -> a");
  // Stops the test on a wrong node kind, before the casts below rely on the layout of a function
  // node.
  ASSERT_EQ(lambda->kind, Expr::Kind::EFunction);
  EXPECT_TRUE(lambda->param(2).isNull());  // no name
  EXPECT_TRUE(lambda->param(3).isNull());  // no return type
  // e1 is the body, and the parser has put a return around the lambda's expression.
  EXPECT_EQ(lambda->e1->kind, Expr::Kind::EReturn);
  auto* args = static_cast<rt::DynArray*>(lambda->param(0).object());
  ASSERT_EQ(args->size(), 2u);
  EXPECT_FALSE(has((*args)[0], "t"));  // the first record holds only "name"
  EXPECT_TRUE(has((*args)[1], "t"));   // the second "name" and a null "t"
  EXPECT_TRUE(field((*args)[1], "t").isNull());
  EXPECT_EQ(field((*args)[1], "name"), rt::Dynamic("b"));

  rt::Ref<Expr> fn = makeParser()->parseString("function f(?a, b) a");
  // A function's arguments are held twice, as records in param(0) and as typed entries in funArgs.
  // Both are checked here because they must agree.
  auto* fargs = static_cast<rt::DynArray*>(fn->param(0).object());
  EXPECT_EQ(field((*fargs)[0], "opt"), rt::Dynamic(true));
  EXPECT_FALSE(has((*fargs)[1], "opt"));
  EXPECT_FALSE(has((*fargs)[1], "value"));
  EXPECT_TRUE(fn->funArgs[0].opt);
  EXPECT_FALSE(fn->funArgs[1].opt);
  // Two arguments less the one marked "?" leave one that a caller must pass.
  EXPECT_EQ(fn->required, 1);
  EXPECT_EQ(fn->text, rt::String("f"));

  rt::Ref<Expr> obj = makeParser()->parseString("{x: 1}");
  auto* fields = static_cast<rt::DynArray*>(obj->param(0).object());
  EXPECT_EQ(field((*fields)[0], "name"), rt::Dynamic("x"));
  // This is the node's own text form, with constructor names, and not the prefix notation of
  // parsed().
  EXPECT_EQ(field((*fields)[0], "e").toString(), rt::String("EConst(CInt(1))"));

  rt::Ref<Expr> sw = makeParser()->parseString("switch x { case 1, 2: a; }");
  auto* cases = static_cast<rt::DynArray*>(sw->param(1).object());
  EXPECT_EQ(field((*cases)[0], "values").toString(), rt::String("[EConst(CInt(1)),EConst(CInt(2))]"));
  EXPECT_EQ(field((*cases)[0], "expr").toString(), rt::String("EIdent(a)"));
  // The script has no default branch, so its slot is null.
  EXPECT_TRUE(sw->param(2).isNull());
  // Must stop the test on a wrong size, since the next check indexes the first entry.
  ASSERT_EQ(sw->cases.size(), 1u);
  EXPECT_EQ(sw->cases[0].values.size(), 2u);

  rt::Ref<Expr> meta = makeParser({.meta = true})->parseString("@m x");
  EXPECT_TRUE(meta->param(1).isNull());
  EXPECT_FALSE(meta->hasArgs);
}

TEST(EmberParser, ErrorsAreEnumValuesWithTexts) {
  auto p = makeParser();
  try {
    p->parseString("a; else");
    // Reached only if nothing was thrown; without it a parser that accepts the script would pass
    // unnoticed.
    FAIL();
  } catch (const rt::Throw& t) {
    EXPECT_TRUE(Error::is(t.value(), Error::Kind::EUnexpected));
    EXPECT_EQ(t.value().toString(), rt::String("EUnexpected(else)"));
    auto* e = static_cast<rt::EnumValue*>(t.value().object());
    EXPECT_EQ(e->index(), 1);
    EXPECT_EQ(e->param(0), rt::Dynamic("else"));
  }
  // The text ends right after the "#", and the reported code is 0, not the 35 of the "#" itself.
  EXPECT_EQ(parsed(*p, "#"), "!! EInvalidChar(0)");
  EXPECT_EQ(Error::EInvalidChar(35)->toString(), rt::String("EInvalidChar(35)"));
  EXPECT_EQ(Error::EUnterminatedString()->toString(), rt::String("EUnterminatedString"));
  // Both references are alive during the comparison, so equal addresses mean one shared object and
  // not a reused address.
  EXPECT_EQ(Error::EUnterminatedString().get(), Error::EUnterminatedString().get());
}

// Creates and drives the parser purely by name, as code without its C++ type would. Writing a
// property must reach the C++ field, and reading a method must give a callable value.
TEST(EmberParser, ReflectedByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("ember.Parser");
  ASSERT_NE(ci, nullptr);
  rt::Ref<rt::Object> o = ci->create({});
  // p only borrows the object; o keeps it alive.
  auto* p = dynamic_cast<Parser*>(o.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(o->__get("opChars", true), rt::Dynamic("+*/-=!><&|^%~"));
  EXPECT_EQ(o->__get("allowJSON", true), rt::Dynamic(false));
  o->__set("allowTypes", rt::Dynamic(true), true);
  EXPECT_TRUE(p->allowTypes);
  rt::Dynamic parse = o->__get("parseString", true);
  rt::Dynamic args[] = {rt::Dynamic("a + 1")};
  // No receiver is passed, so the value read from o must itself remember which parser it belongs
  // to.
  rt::Dynamic tree = rt::callFunction(parse, rt::Args(args));
  EXPECT_EQ(tree.toString(), rt::String("EBinop(+,EIdent(a),EConst(CInt(1)))"));
  EXPECT_EQ(o->__get("line", true), rt::Dynamic(1));
}

}  // namespace
}  // namespace ember::test
