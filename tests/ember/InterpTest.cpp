// The interpreter run on script texts: values and operators, control flow,
// failures, scopes, functions and closures, objects, maps and iterators.
// Most cases are one script and the outcome it must give (see describe()).

#include <gtest/gtest.h>

#include "InterpTestSupport.hpp"
#include "ember/Error.hpp"
#include "ember/Interp.hpp"
#include "ember/ScriptFunction.hpp"
#include "runtime/ClassValue.hpp"

namespace {

using embertest::run;

// One script and the text of its outcome. A value is written as its kind, a colon and its text
// form, null as plain "null", and a failure leaving the script as "throw:" and the text of the
// thrown value.
struct Case {
  const char* script;
  // The kind is part of the comparison, so a result of the right size stored the wrong way fails:
  // "Int:3" is not "Float:3".
  const char* expected;
};

// Runs each case on a fresh interpreter (with the predefined names) and
// breaks the cycles named script functions make with it.
void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto in = rt::make<ember::Interp>();
    EXPECT_EQ(run(*in, c.script), c.expected) << c.script;
    // This is reached after a mismatch too, because EXPECT_EQ reports and carries on, so one
    // failing case neither leaks its interpreter nor hides the cases after it.
    in->variables->clear();
  }
}

// Expected kinds follow how a result is stored. A float result that is whole and between -1 and
// 255 becomes an Int, and others stay Float: 255.0 + 0 is Int:255 but 256.0 + 0 is Float:256, and
// -1.0 + 0 is an Int but -2.0 + 0 is not. Addition works in floats even for two ints, so 100 + 200
// is Float:300 and 2147483647 + 1 does not wrap. Subtraction and multiplication of two ints stay
// Int and wrap, so 65536 * 65536 gives 0.
TEST(InterpValues, NumbersAndFloatStorage) {
  // Shift counts use their low five bits, so 1 << 33 shifts by 1 and gives 2. Bit operators
  // truncate a float first, as 7.9 | 0 shows. The last row fixes precedence: % binds tighter than
  // *, so 2 * 3 % 2 is 2 * (3 % 2) = 2, where working from left to right would give 0.
  expectAll({
      {"1 + 2", "Int:3"},
      {"100 + 200", "Float:300"},
      {"1.5 + 1.5", "Int:3"},
      {"100.5 + 100.5", "Int:201"},
      {"200.5 + 100.5", "Float:301"},
      {"2147483647 + 1", "Float:2147483648"},
      {"2147483647 - -1", "Int:-2147483648"},
      {"300 - 1", "Int:299"},
      {"1000 * 1000", "Int:1000000"},
      {"65536 * 65536", "Int:0"},
      {"0.5 * 4", "Int:2"},
      {"7 / 2", "Float:3.5"},
      {"6 / 2", "Int:3"},
      {"600 / 2", "Float:300"},
      {"1 / 0", "Float:Infinity"},
      {"7 % 3", "Int:1"},
      {"-7 % 3", "Int:-1"},
      {"5 % 0", "Float:NaN"},
      {"255.0 + 0", "Int:255"},
      {"256.0 + 0", "Float:256"},
      {"-1.0 + 0", "Int:-1"},
      {"-2.0 + 0", "Float:-2"},
      {"var x = 5; -x", "Float:-5"},
      {"var x = 0.5; -x", "Float:-0.5"},
      {"var x = 1; -x", "Int:-1"},
      {"var n = null; -n", "Int:0"},
      {"1 << 33", "Int:2"},
      {"-1 >>> 28", "Int:15"},
      {"-1 >> 28", "Int:-1"},
      {"6 & 3", "Int:2"},
      {"6 | 3", "Int:7"},
      {"6 ^ 3", "Int:5"},
      {"7.9 | 0", "Int:7"},
      {"~5", "Int:-6"},
      {"var n = null; ~n", "Int:-1"},
      {"2 * 3 % 2", "Int:2"},
  });
}

// A compound assignment is not its long form. With x at 1000, x -= 1 computes in floats and stores
// Float:999, while x = x - 1 subtracts ints and stores Int:999. An increment of a variable follows
// the rules of +, so 300 becomes Float:301, and x-- on 'a' appends -1 to give "a-1". An array
// element holding 2147483647 is instead incremented as an int and wraps.
TEST(InterpValues, CompoundAssignmentAndIncrement) {
  // An unknown name is treated differently by the two forms: u++ yields null and leaves u at 1,
  // while nope += 1 throws. The rows with +- and -> show that the parser takes adjacent operator
  // characters as one operator, which then fails when it is evaluated and not when it is parsed.
  expectAll({
      {"var x = 1000; x -= 1; x", "Float:999"},
      {"var x = 1000; x = x - 1; x", "Int:999"},
      {"var x = 2; x *= 3; x", "Int:6"},
      {"var x = 200; x *= 2; x", "Float:400"},
      {"var x = 7; x /= 2; x", "Float:3.5"},
      {"var x = 7; x %= 4; x", "Int:3"},
      {"var x = 1; x += 2; x", "Int:3"},
      {"var x = 'a'; x += 1; x", "String:a1"},
      {"var x = 6; x &= 3; x", "Int:2"},
      {"var x = 6; x |= 1; x", "Int:7"},
      {"var x = 6; x ^= 2; x", "Int:4"},
      {"var x = 1; x <<= 4; x", "Int:16"},
      {"var x = -16; x >>= 2; x", "Int:-4"},
      {"var x = -1; x >>>= 28; x", "Int:15"},
      {"var x = 5; x++", "Int:5"},
      {"var x = 5; x++; x", "Int:6"},
      {"var x = 5; ++x", "Int:6"},
      {"var x = 5; x--; x", "Int:4"},
      {"var x = 300; x++; x", "Float:301"},
      {"var x = 'a'; x++; x", "String:a1"},
      {"var x = 'a'; x--; x", "String:a-1"},
      {"u++", "null"},
      {"u++; u", "Int:1"},
      {"++u", "Int:1"},
      {"var a = [5]; a[0]++", "Int:5"},
      {"var a = [5]; ++a[0]; a[0]", "Int:6"},
      {"var a = [2147483647]; a[0]++; a[0]", "Int:-2147483648"},
      {"var o = {n: 1}; o.n++; o.n", "Int:2"},
      {"var o = {n: 1}; o.n += 5; o.n", "Int:6"},
      {"var m = ['k' => 1]; m['k'] += 1; m['k']", "Int:2"},
      {"nope += 1", "throw:EUnknownVariable(nope)"},
      {"1 = 2", "throw:EInvalidOp(=)"},
      {"1 += 2", "throw:EInvalidOp(+=)"},
      {"f()++", "throw:EInvalidOp(++)"},
      {"f()--", "throw:EInvalidOp(--)"},
      {"var a = 1; var b = 2; a +- b", "throw:EInvalidOp(+-)"},
      {"var a = 1; var b = 2; a -> b", "throw:EInvalidOp(->)"},
      {"1 => 2", "throw:EInvalidOp(=>)"},
  });
}

// Addition is numeric just for numbers. A null or a Bool on either side turns it into joining of
// text, so null + null is "nullnull" and true + 1 is "true1". A whole float is written without a
// fraction, as 'x' + 300.0 shows.
TEST(InterpValues, Concatenation) {
  expectAll({
      {"'a' + 1", "String:a1"},
      {"1 + 'a'", "String:1a"},
      {"null + null", "String:nullnull"},
      {"true + 1", "String:true1"},
      {"'x' + 1.5", "String:x1.5"},
      {"'x' + 300.0", "String:x300"},
      {"'x' + [1, 'b']", "String:x[1,b]"},
      {"'x' + {a: 1}", "String:x{a: 1}"},
      {"'' + 'abc'", "String:abc"},
      {"'\u00e9' + 'x'", "String:\u00e9x"},
  });
}

// Bools and numbers compare by numeric value, and null equals nothing but null. A string is not
// converted to match a number or a Bool, but against an array or record it is compared with that
// object's text form, so '[1]' == [1] holds. Two objects are equal by identity, which is why [1]
// == [1] is false while a == a is true.
TEST(InterpValues, EqualityAcrossKinds) {
  expectAll({
      {"1 == 1.0", "Bool:true"},
      {"true == 1", "Bool:true"},
      {"false == 0", "Bool:true"},
      {"true == 1.0", "Bool:true"},
      {"null == null", "Bool:true"},
      {"null == 0", "Bool:false"},
      {"0 == null", "Bool:false"},
      {"1 == '1'", "Bool:false"},
      {"'' == null", "Bool:false"},
      {"'a' == 'a'", "Bool:true"},
      {"'true' == true", "Bool:false"},
      {"[1] == [1]", "Bool:false"},
      {"var a = [1]; a == a", "Bool:true"},
      {"'[1]' == [1]", "Bool:true"},
      {"{a: 1} == '{a: 1}'", "Bool:true"},
      {"[1] == 1", "Bool:false"},
      {"1 != 2", "Bool:true"},
      {"null != null", "Bool:false"},
  });
}

// Pairs with no order, such as null and 1, 1 and '2', two different arrays, or NaN and a number,
// give false for each operator tried here. An ordering operator therefore can't be computed as the
// negation of its opposite: with n as NaN, both n < 1 and n >= 1 are false. Strings order by
// character code, so 'A' comes before 'a'.
TEST(InterpValues, OrderingAcrossKinds) {
  expectAll({
      {"null <= null", "Bool:true"},
      {"null >= null", "Bool:true"},
      {"null < null", "Bool:false"},
      {"null < 1", "Bool:false"},
      {"1 < null", "Bool:false"},
      {"null <= 1", "Bool:false"},
      {"1 < '2'", "Bool:false"},
      {"'2' > 1", "Bool:false"},
      {"1 < 2", "Bool:true"},
      {"2.5 > 2", "Bool:true"},
      {"true > 0", "Bool:true"},
      {"false < 0.5", "Bool:true"},
      {"'a' < 'b'", "Bool:true"},
      {"'b' >= 'a'", "Bool:true"},
      {"'ab' < 'b'", "Bool:true"},
      {"'A' < 'a'", "Bool:true"},
      {"'[1]' <= [1]", "Bool:true"},
      {"[1] < 2", "Bool:false"},
      {"var a = [1]; a <= a", "Bool:true"},
      {"[1] < [2]", "Bool:false"},
      {"var n = 0.0 / 0.0; n < 1 || n >= 1", "Bool:false"},
  });
}

// A condition holds for true and for a number equal to 1, not for any non-zero or non-null value,
// so 2 and 'x' take the else branch. The logical operators use the same test and yield a Bool
// instead of an operand: 2 || 3 is false. The rows with c = 1 show whether the right side ran.
TEST(InterpValues, TruthAndShortCircuit) {
  expectAll({
      {"if (2) 'then' else 'else'", "String:else"},
      {"if (1) 'then' else 'else'", "String:then"},
      {"if (1.0) 'then' else 'else'", "String:then"},
      {"if ('x') 'then' else 'else'", "String:else"},
      {"if (null) 'then'", "null"},
      {"!2", "Bool:true"},
      {"!null", "Bool:true"},
      {"!1", "Bool:false"},
      {"2 ? 'a' : 'b'", "String:b"},
      {"true ? 'a' : 'b'", "String:a"},
      {"2 || 3", "Bool:false"},
      {"1 && true", "Bool:true"},
      {"var c = 0; true || (c = 1); c", "Int:0"},
      {"var c = 0; false || (c = 1); c", "Int:1"},
      {"var c = 0; false && (c = 1); c", "Int:0"},
      {"var c = 0; 1 && (c = 1); c", "Int:1"},
      {"var n = 0; while (2) { n = 1; break; } n", "Int:0"},
  });
}

// Each helper logs one letter when called, so the joined log spells the order of evaluation. Plain
// indexed assignment takes the right side first ("rai"), whereas the compound form takes array and
// index first, each just once ("air", then a[0] is 0 + 7). Call arguments run before the receiver
// ("ro"). In the last script x is 7, the left operand sets it to 8 and the right one reads that 8,
// giving 16.
TEST(InterpValues, EvaluationOrder) {
  const char* prelude =
      "var log = []; var a = [0]; var m = ['k' => 1];"
      "function arr() { log.push('a'); return a; }"
      "function idx() { log.push('i'); return 0; }"
      "function rhs() { log.push('r'); return 7; }"
      "function obj() { log.push('o'); return {f: function(x) return x}; }";
  auto with = [&](const char* s) { return std::string(prelude) + s; };
  std::vector<std::string> scripts = {
      with("arr()[idx()] = rhs(); log.join('')"),
      with("arr()[idx()] += rhs(); log.join('') + a[0]"),
      with("obj().f(rhs()); log.join('')"),
      with("var x = rhs(); var y = (x = x + 1) + x; y"),
  };
  const char* expected[] = {"String:rai", "String:air7", "String:ro", "Int:16"};
  for (size_t i = 0; i < scripts.size(); ++i) {
    auto in = rt::make<ember::Interp>();
    EXPECT_EQ(run(*in, scripts[i]), expected[i]) << scripts[i];
    in->variables->clear();
  }
}

// A block yields its last expression, and bare braces are an empty record. A var inside a block
// hides the outer one until the block ends, while a plain assignment writes the outer one. A break
// or continue that meets no loop leaves the script as a failure.
TEST(InterpFlow, Blocks) {
  expectAll({
      {"{}", "Anon:{}"},
      {"1; 2; 3", "Int:3"},
      {"return 5; 6", "Int:5"},
      {"var x = 1; { var x = 2; } x", "Int:1"},
      {"var x = 1; { x = 2; } x", "Int:2"},
      {"break", "throw:Invalid break"},
      {"continue", "throw:Invalid continue"},
      {"{ var y = 1; } y", "throw:EUnknownVariable(y)"},
      {"var v; v", "null"},
  });
}

// The loop variable lives for the loop only, and the iterated expression is evaluated before it is
// bound, so i in i...7 starts from the outer 5. A range leaves out its end, and a backwards one is
// empty. A break ends the innermost loop, even from within a switch: the counting loop stops at i
// == 3 with n at 3. Arrays are read live, so an element pushed during the loop is visited.
TEST(InterpFlow, Loops) {
  // The result of hasNext is judged more loosely than a condition: returning 2 keeps the loop
  // going, though if (2) would not, and s becomes 1 + 2 + 3 = 6. An iterator field that isn't a
  // function is passed over and the object itself is iterated. A range is its own iterator, so the
  // extra r.next() at 0 swallows the 1.
  expectAll({
      {"var s = 0; var i = 0; while (i < 5) { i++; if (i == 2) continue; s += i; } s", "Int:13"},
      {"var s = 0; var i = 0; while (true) { i++; if (i > 3) break; s += i; } s", "Int:6"},
      {"var n = 0; do { n++; } while (n < 3); n", "Int:3"},
      {"var n = 0; do { n++; } while (false); n", "Int:1"},
      {"var n = 10; do { n++; break; } while (true); n", "Int:11"},
      {"var s = []; for (i in 0...3) s.push(i); s", "Array:[0,1,2]"},
      {"var s = []; for (i in 3...0) s.push(i); s", "Array:[]"},
      {"var i = 'outer'; for (i in 0...3) {} i", "String:outer"},
      {"for (i in 0...3) {} i", "throw:EUnknownVariable(i)"},
      {"var i = 5; var s = []; for (i in i...7) s.push(i); s", "Array:[5,6]"},
      {"var s = 0; for (i in 0...3) for (j in 0...3) { if (j == 1) break; s += 10; } s", "Int:30"},
      {"var s = 0; for (i in 0...10) { if (i % 2 == 1) continue; s += i; } s", "Int:20"},
      {"var n = 0; for (i in 0...5) switch (i) { case 3: break; default: n++; } n", "Int:3"},
      {"var s = []; for (x in [1, 'a', null]) s.push(x); s", "Array:[1,a,null]"},
      {"var a = [1, 2]; var s = []; for (x in a) { if (x == 1) a.push(3); s.push(x); } s", "Array:[1,2,3]"},
      {"var s = []; for (x in [1 => 'a', 2 => 'b']) s.push(x); s", "Array:[a,b]"},
      {"for (x in null) 1", "throw:Null Object Reference"},
      {"for (x in 5) 1", "throw:EInvalidIterator(5)"},
      {"for (x in {a: 1}) 1", "throw:EInvalidIterator({a: 1})"},
      {"var k = 0; var it = {hasNext: function() return if (k < 3) 2 else 0, next: function() return k++};"
       "var s = 0; for (x in it) s += x + 1; s",
       "Int:6"},
      {"var made = {iterator: function() return [7, 8].iterator()}; var s = []; for (x in made) s.push(x); s",
       "Array:[7,8]"},
      {"var odd = {iterator: 5, hasNext: function() return false, next: function() return 1}; for (x in odd) 1; 'done'",
       "String:done"},
      // A failing script function is logged and yields null, so the loop
      // then iterates null.
      {"var bad = {iterator: function() throw 'no', hasNext: function() return false, next: function() return 1};"
       "for (x in bad) 1; 'done'",
       "throw:Null Object Reference"},
      {"var r = 0...3; var s = []; for (x in r) { s.push(x); if (x == 0) r.next(); } s", "Array:[0,2]"},
      // An assignment yields the value assigned, a stop value too.
      {"var n = 0; var x; while (true) { n++; x = break; } n", "Int:1"},
      {"var s = 'a'; for (i in 0...3) s += s; s", "String:aaaaaaaa"},
      {"var s = []; for (i in 0...3) { var i = i * 10; s.push(i); } s", "Array:[0,10,20]"},
      {"var t = 0; for (i in 0...4) { if (i == 2) continue; t += i; } t", "Int:4"},
  });
}

// Cases are matched in order by the equality of ==, so 1.0 matches true before it gets to 1. The
// subject is evaluated once, and case values are evaluated one by one until a match: the log reads
// "123", so v(4) and v(5) never ran. There is no fall-through, and no match without a default
// yields null.
TEST(InterpFlow, Switch) {
  expectAll({
      {"switch (2) { case 1: 'a'; case 2: 'b'; default: 'c'; }", "String:b"},
      {"switch (5) { case 1: 'a'; default: 'c'; }", "String:c"},
      {"switch (5) { case 1: 'a'; }", "null"},
      {"switch (1.0) { case true: 'bool'; case 1: 'int'; }", "String:bool"},
      {"switch ('x') { case 'y', 'x': 'found'; }", "String:found"},
      {"switch (1) { case 1: }", "null"},
      {"var log = []; function v(x) { log.push(x); return x; }"
       "switch (3) { case v(1), v(2): 'a'; case v(3), v(4): 'b'; case v(5): 'c'; } log.join('')",
       "String:123"},
      {"var n = 0; switch (n++) { case 0: n; }", "Int:1"},
  });
}

// The catch variable and any var declared in the try body are undone afterwards, whether the body
// threw or not. Values arrive as they were thrown, null included. Engine failures can be caught as
// well, but differ in kind: field access on null throws an enum value, while indexing null throws
// a plain string.
TEST(InterpFlow, ThrowAndTry) {
  expectAll({
      {"try { throw 'oops'; } catch (e: Dynamic) { e; }", "String:oops"},
      {"try { nope; } catch (e: Dynamic) { '' + e; }", "String:EUnknownVariable(nope)"},
      {"try { throw null; } catch (e: Dynamic) { e == null; }", "Bool:true"},
      {"try { throw [1, 2]; } catch (e: Dynamic) { e[1]; }", "Int:2"},
      {"try throw 1 catch (e: Dynamic) 0; e", "throw:EUnknownVariable(e)"},
      {"var e = 'outer'; try throw 1 catch (e: Dynamic) e; e", "String:outer"},
      {"try 5 catch (e: Dynamic) 0", "Int:5"},
      {"throw 'up'", "throw:up"},
      {"throw null", "throw:null"},
      {"var x = 1; try { var x = 2; throw 0; } catch (e: Dynamic) {} x", "Int:1"},
      {"var x = 1; try { var x = 2; x; } catch (e: Dynamic) {}", "Int:2"},
      {"try { var n = null; n.f(); } catch (e: Dynamic) { '' + e; }", "String:EInvalidAccess(f)"},
      {"try { [1, 2] + null.x; } catch (e: Dynamic) { '' + e; }", "String:EInvalidAccess(x)"},
      {"try { var n = null; n[0]; } catch (e: Dynamic) { e; }", "String:Null Object Reference"},
      {"try { try throw 'in' catch (e: Dynamic) throw e + '!'; } catch (e: Dynamic) e", "String:in!"},
  });
}

// A return must pass through loops, switch and try without being mistaken for a failure. In g the
// return happens inside the try body on the fourth round, and the catch around it must not swallow
// it, or the loop would never end.
TEST(InterpFlow, ReturnThroughLoopsAndTry) {
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in, "function f() { for (i in 0...10) if (i == 3) return i * 10; return -1; } f()"), "Int:30");
  EXPECT_EQ(
      run(*in,
          "function g() { var i = 0; while (true) { try { i++; if (i == 4) return i; } catch (e: Dynamic) {} } } g()"),
      "Int:4");
  // Leaving a try body through return has to reset this flag just as reaching its end does.
  EXPECT_FALSE(in->inTry);
  EXPECT_EQ(run(*in, "function h() { do { return 'd'; } while (true); } h()"), "String:d");
  EXPECT_EQ(run(*in, "function k() { switch (1) { case 1: return 'k'; } return 'no'; } k()"), "String:k");
  // Checked after several returns on the same interpreter: a value left here would outlive the
  // call that produced it.
  EXPECT_TRUE(in->returnValue.isNull());
  in->variables->clear();
}

// A throw skips the normal end of each scope, so the catch has to undo the declarations itself.
// Here f hides a with 2 and writes b, which nobody declared and so goes to the variables. Reading
// a as 1 and b as 2 afterwards shows that the local was restored and the write kept.
TEST(InterpFlow, ScopeRestoredAfterAThrow) {
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in,
                "var a = 1; function f() { var a = 2; b = a; throw 'x'; }"
                "var r = try f() catch (e: Dynamic) e; [a, b, r]"),
            "Array:[1,2,x]");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(in->declaredLength(), 0);
  EXPECT_EQ(in->locals->sizeDyn(), 0);
  // A failure leaving execute leaves the interpreter as it was.
  EXPECT_EQ(run(*in, "var z = 1; for (i in 0...3) { var w = i; nope; }"), "throw:EUnknownVariable(nope)");
  EXPECT_EQ(in->declaredLength(), 0);
  EXPECT_EQ(in->depth, 0);
  // Had the failed run left its locals in place, z would still be found here.
  EXPECT_EQ(run(*in, "z"), "throw:EUnknownVariable(z)");
  in->variables->clear();
}

// When fewer arguments than parameters are passed, optional ones are skipped from the left as long
// as the required ones can be filled: f(1, 3) on (a, ?b, c) gives [1, null, 3]. Surplus arguments
// are dropped, and of two parameters with one name the later wins. Too few arguments throw at the
// caller instead of being logged and turned into null like a failure in the body. Calling null
// yields null, but calling 5 throws.
TEST(InterpFunctions, ArgumentsAndArity) {
  expectAll({
      {"function f(a, b) return a + b; f(1, 2)", "Int:3"},
      {"function f(a, b) return a; f(1)", "throw:Invalid number of parameters. Got 1, required 2 for function 'f'"},
      {"(function(a, b) return a)(1)", "throw:Invalid number of parameters. Got 1, required 2"},
      {"function f(a, ?b, c) return [a, b, c]; [f(1, 3), f(1, 2, 3), f(1, 2, 3, 4)]",
       "Array:[[1,null,3],[1,2,3],[1,2,3]]"},
      {"function f(?a, ?b) return [a, b]; [f(), f(1)]", "Array:[[null,null],[1,null]]"},
      {"function f(a) return a; f(1, 2, 3)", "Int:1"},
      {"function f(a, a) return a; f(1, 2)", "Int:2"},
      {"var add = (a, b) -> a + b; add(2, 3)", "Int:5"},
      {"function f() { } f()", "Anon:{}"},
      {"function f() { return; } f()", "null"},
      {"var n = null; n()", "null"},
      {"var k = 5; k()", "throw:Not a function: 5"},
      {"function f() { break; } f(); 'after'", "String:after"},
  });
}

// A function captures the cells of the locals that exist when it is made, not their values, so
// writes are seen in both directions. Each call of counter and each round of a for loop makes a
// fresh cell, hence [0,1,2] and not three equal numbers. A local declared after the function isn't
// captured: reading later fails inside the call, which outside a try shows as null.
TEST(InterpFunctions, ClosuresShareCells) {
  expectAll({
      {"var n = 0; function inc() n++; inc(); inc(); n", "Int:2"},
      {"function counter() { var c = 0; return function() return ++c; } var a = counter(); a(); a(); a()", "Int:3"},
      {"function counter() { var c = 0; return function() return ++c; } var a = counter(); var b = counter(); a(); "
       "a(); b()",
       "Int:1"},
      {"fs = []; for (i in 0...3) fs.push(function() return i); [fs[0](), fs[1](), fs[2]()]", "Array:[0,1,2]"},
      {"var x = 1; var f = function() return x; x = 2; f()", "Int:2"},
      {"var f = function() return later; var later = 3; f()", "null"},
      {"var x = 1; var set = function(v) x = v; set(9); x", "Int:9"},
      {"function outer() { var v = 'o'; var inner = function() return v; return inner(); } outer()", "String:o"},
  });
}

TEST(InterpFunctions, NamedFunctionsAtTopLevelAndInside) {
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in, "function twice(x) return x * 2; twice(4)"), "Int:8");
  // A top-level function is a variable and outlives the run.
  ASSERT_TRUE(in->variables->exists("twice"));
  // A second run on the same interpreter has new locals, so finding twice here proves it came from
  // the variables.
  EXPECT_EQ(run(*in, "twice(5)"), "Int:10");

  // A function inside another one is a local of it and calls itself by name.
  rt::Dynamic pair =
      in->execute(embertest::parse("function outer(n) { function fact(k) return if (k <= 1) 1 else k * fact(k - 1); "
                                   "return [fact(n), fact]; } outer(5)"));
  auto arr = pair.as<rt::DynArray>();
  ASSERT_TRUE(arr);
  EXPECT_EQ(arr->get(0).toInt(), 120);
  // The nested function must not leak into the variables, where it could replace a top-level
  // function of the same name.
  EXPECT_FALSE(in->variables->exists("fact"));
  auto fact = arr->get(1).as<ember::ScriptFunction>();
  ASSERT_TRUE(fact);
  EXPECT_EQ(fact->name().std(), "fact");
  // Called from C++ after the run has ended, when the locals of outer are gone. The recursion
  // still finds fact through the captured cell: 4 * 3 * 2 * 1 = 24.
  EXPECT_EQ((*fact)(4).toInt(), 24);
  fact->destroy();  // it captured the cell holding itself
  in->variables->clear();
}

TEST(InterpFunctions, FailingFunctionOutsideTryIsLoggedAndYieldsNull) {
  embertest::TraceCapture trace;
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in, "function f() { throw 'bad'; } var r = f(); [r, 'went on']"), "Array:[null,went on]");
  ASSERT_EQ(trace.lines().size(), 1u);
  // Only the start is compared, because the call stack follows the thrown text.
  EXPECT_EQ(trace.lines()[0].text.rfind("bad", 0), 0u) << trace.lines()[0].text;
  EXPECT_NE(trace.lines()[0].text.find("Called from "), std::string::npos) << trace.lines()[0].text;
  // Emptied so that the next check counts just the lines of the second run. The function f itself
  // is still there, as it lives in the variables.
  trace.lines().clear();
  // Inside a try the same failure reaches the catch, and nothing is logged.
  EXPECT_EQ(run(*in, "try f() catch (e: Dynamic) 'caught ' + e"), "String:caught bad");
  EXPECT_TRUE(trace.lines().empty());
  // From the catch body, functions behave as outside the try again.
  EXPECT_EQ(run(*in, "try throw 1 catch (e: Dynamic) [f()]"), "Array:[null]");
  EXPECT_EQ(trace.lines().size(), 1u);
  in->variables->clear();
}

// The two maps hold different values of x, so the sum tells which one each read used. The call of
// f raises x in a to 2, and the x beside it is read from b: 2 + 100 = 102. If f used the caller's
// map, x would become 101 there and the sum would be 202.
TEST(InterpFunctions, FunctionKeepsTheVariablesOfItsDefinition) {
  auto a = rt::make<rt::DynStringMap>();
  a->set("x", 1);
  auto b = rt::make<rt::DynStringMap>();
  b->set("x", 100);
  auto in = rt::make<ember::Interp>(a);
  rt::Dynamic f = in->execute(embertest::parse("function f() { x = x + 1; return x; } f"));
  in->variables = b;
  b->set("f", f);
  EXPECT_EQ(in->execute(embertest::parse("f() + x"), nullptr).toInt(), 102);
  EXPECT_EQ(a->get("x").toInt(), 2);
  EXPECT_EQ(b->get("x").toInt(), 100);
  // The call switches to the map of the definition for its duration and must put the caller's map
  // back.
  EXPECT_EQ(in->variables.get(), b.get());
  EXPECT_EQ(rt::callFunction(f, {}).toInt(), 3);
  a->clear();
  b->clear();
}

// Some names are rewritten when a record is built, read or written: window becomes _win, also
// inside mainwindow, and a__b becomes auub. Reading o.window works because the read is rewritten
// in the same way. A missing field or an index past the end reads as null, and writing past the
// end fills the gap with nulls. Indexes are truncated, so a[1.9] is a[1].
TEST(InterpObjects, FieldsRecordsAndIndexing) {
  expectAll({
      {"var o = {a: 1, b: 'x'}; o.a + o.b", "String:1x"},
      {"{application: 1, window: 2, a__b: 3}", "Anon:{_app: 1, _win: 2, auub: 3}"},
      {"var o = {window: 2}; o.window", "Int:2"},
      {"var o = {}; o.mainwindow = 4; o", "Anon:{main_win: 4}"},
      {"var o = {a: 1}; o.missing", "null"},
      {"var n = null; n.x", "throw:EInvalidAccess(x)"},
      {"var n = null; n.x = 1", "throw:EInvalidAccess(x)"},
      {"var n = null; n.x += 1", "throw:EInvalidAccess(x)"},
      {"var o = {a: 1, a: 2}; o.a", "Int:2"},
      {"var a = [1, 2]; a[5]", "null"},
      {"var a = [1, 2]; a[1.9]", "Int:2"},
      {"var a = []; a[2] = 'x'; a", "Array:[null,null,x]"},
      {"var m = [1 => 'a']; m[2]", "null"},
      {"var n = null; n[0]", "throw:Null Object Reference"},
      {"var n = null; n[0] = 1", "throw:Null Object Reference"},
      {"'abc'.length", "Int:3"},
      {"'abc'.charAt(1)", "String:b"},
      {"[3, 1, 2].length", "Int:3"},
  });
}

// The first entry decides whether the literal is a map; after that each entry needs an arrow. In
// [1, 2 => 'a'] the first entry makes it an array, so the arrow is evaluated as an operator and
// fails. The keys choose the map's type: Ints, strings, or objects, which may be mixed with
// strings. Null, Bool and Float keys are refused, and a repeated key keeps its last value.
TEST(InterpObjects, MapLiterals) {
  expectAll({
      {"[1 => 'a', 2 => 'b']", "IntMap:{1 => a, 2 => b}"},
      {"['x' => 1, 'y' => 2]", "StringMap:{x => 1, y => 2}"},
      {"var k = [1]; [k => 1, 'a' => 2]", "ObjectMap:{[1] => 1, a => 2}"},
      {"[1 => 'a', 'x' => 'b']", "throw:Inconsistent key types"},
      {"[1 => 'a', 1.5 => 'b']", "throw:Inconsistent key types"},
      {"[null => 1]", "throw:Inconsistent key types"},
      {"[true => 1]", "throw:Inconsistent key types"},
      {"[1 => 'a', 1 => 'b']", "IntMap:{1 => b}"},
      {"[1 => 'a', 2]", "throw:=> expected"},
      {"[1, 2 => 'a']", "throw:EInvalidOp(=>)"},
      {"[]", "Array:[]"},
      {"var m = ['k' => 1]; m['k'] = 5; m['k']", "Int:5"},
  });
}

// In a comprehension, an if without else adds nothing when it fails, where evaluating it as a
// plain expression would add null.
TEST(InterpObjects, ArrayLiteralsAndComprehensions) {
  expectAll({
      {"[1, 'a', null]", "Array:[1,a,null]"},
      {"[for (i in 0...4) i * i]", "Array:[0,1,4,9]"},
      {"[for (i in 0...6) if (i % 2 == 0) i]", "Array:[0,2,4]"},
      {"var n = 0; [while (n < 3) n++]", "Array:[0,1,2]"},
  });
}

TEST(InterpCore, TopLevelReturnClearsReturnValue) {
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in, "return 5; 6"), "Int:5");
  EXPECT_TRUE(in->returnValue.isNull());
  in->variables->clear();
}

TEST(InterpCore, LocalsDoNotSurviveButVariablesDo) {
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in, "var local = 1; global = 2; local + global"), "Int:3");
  EXPECT_EQ(run(*in, "local"), "throw:EUnknownVariable(local)");
  EXPECT_EQ(run(*in, "global"), "Int:2");
  in->variables->clear();
}

// Even true and trace are ordinary entries of the default variables, so a supplied map has them
// only if the caller put them there. Existence decides, not the value: nothing is stored as null
// and reads as null, while absent throws.
TEST(InterpCore, SuppliedVariablesHaveNoPredefinedNames) {
  auto vars = rt::make<rt::DynStringMap>();
  vars->set("nothing", rt::Dynamic());
  auto in = rt::make<ember::Interp>(vars);
  EXPECT_EQ(run(*in, "true"), "throw:EUnknownVariable(true)");
  EXPECT_EQ(run(*in, "trace"), "throw:EUnknownVariable(trace)");
  EXPECT_EQ(run(*in, "nothing"), "null");
  EXPECT_EQ(run(*in, "absent"), "throw:EUnknownVariable(absent)");
  auto own = rt::make<ember::Interp>();
  EXPECT_EQ(run(*own, "[null, true, false]"), "Array:[null,true,false]");
  own->variables->clear();
}

TEST(InterpCore, SuppliedScopeIsUsedItself) {
  auto in = rt::make<ember::Interp>();
  auto scope = rt::make<ember::Scope>();
  auto cell = rt::make<ember::Cell>(rt::Dynamic(1));
  scope->put("x", cell);
  EXPECT_EQ(run(*in, "x = x + 10; var y = 5; x + y", scope), "Int:16");
  // The script's assignment went into the caller's own cell, 1 + 10 = 11, so the host can read
  // results back through it.
  EXPECT_EQ(cell->r.toInt(), 11);
  EXPECT_EQ(scope->find("x"), cell.get());
  EXPECT_EQ(scope->find("y"), nullptr);  // declared during the run: set back
  // Through the map face: records with a field "r" become cells.
  auto viaMap = rt::make<rt::DynStringMap>();
  viaMap->set("q", rt::Dynamic(rt::anon({{"r", 7}})));
  auto converted = ember::Scope::convertFrom(rt::Dynamic(viaMap));
  ASSERT_TRUE(converted);
  EXPECT_EQ(run(*in, "q * 2", converted), "Int:14");
  in->variables->clear();
}

// The first argument becomes the text, and the remaining ones are passed along as an array with
// the position. Without arguments the text is "null" and there is no array at all, not an empty
// one.
TEST(InterpCore, TraceHandsTextAndPosition) {
  embertest::TraceCapture trace;
  auto in = rt::make<ember::Interp>();
  EXPECT_EQ(run(*in, "trace(1, 2, 3)"), "null");
  ASSERT_EQ(trace.lines().size(), 1u);
  // This refers to the captured entry itself, so it must not be used after the lines are cleared
  // below.
  const auto& line = trace.lines()[0];
  EXPECT_EQ(line.text, "1");
  EXPECT_EQ(line.pos.fileName.std(), "ember");
  EXPECT_EQ(line.pos.lineNumber, 0);
  EXPECT_EQ(line.pos.customParams.toString().std(), "[2,3]");
  trace.lines().clear();
  EXPECT_EQ(run(*in, "trace()"), "null");
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_EQ(trace.lines()[0].text, "null");
  EXPECT_TRUE(trace.lines()[0].pos.customParams.isNull());
  in->variables->clear();
}

TEST(InterpCore, StopValuesAreRecordsReachableByName) {
  auto ci = rt::ClassInfo::byName("ember.Interp");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic cls(ci->value());
  rt::Dynamic stop = rt::Reflect::field(cls, "SBreak");
  EXPECT_EQ(rt::Reflect::field(stop, "__STOP").toString().std(), "break");
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(cls, "SReturn"), "__STOP").toString().std(), "return");
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(cls, "SContinue"), "__STOP").toString().std(), "continue");
  // Created by reflection with the variables map as its only argument.
  auto vars = rt::make<rt::DynStringMap>();
  vars->set("v", 41);
  rt::Dynamic interp(ci->create(std::vector<rt::Dynamic>{rt::Dynamic(vars)}));
  auto tree = embertest::parse("v + 1");
  rt::Dynamic r = rt::Reflect::callField(interp, "execute", {rt::Dynamic(tree)});
  EXPECT_EQ(r.toInt(), 42);
  EXPECT_EQ(rt::Reflect::field(interp, "depth").toInt(), 0);
  // The interpreter works on the very map it was given, not on a copy. No script function was
  // stored in it, so there is no cycle to break here.
  EXPECT_EQ(rt::Reflect::field(interp, "variables").object(), vars.get());
}

}  // namespace
