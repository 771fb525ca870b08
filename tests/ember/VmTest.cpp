// The bytecode path (ember::Compiler, ember::Vm) against the resolved tree
// and the reflective evaluation: control-flow shapes give the same result
// all three ways, and the run budget, the stack guard and failure texts
// behave on bytecode as they do on the tree.

#include <gtest/gtest.h>

#include "InterpTestSupport.hpp"
#include "ember/Interp.hpp"
#include "ember/Program.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"

namespace embertest {
namespace {

enum class Path { Bytecode, Tree, Reflective };

std::string runOn(Path path, const std::string& text) {
  auto in = rt::make<ember::Interp>();
  std::string out;
  if (path == Path::Reflective) {
    rt::Ref<ember::Expr> tree = parse(text);
    in->locals = rt::make<ember::Scope>();
    try {
      out = describe(in->exprReturn(tree.get()));
    } catch (...) {
      out = "throw:" + rt::currentExceptionValue().toString().std();
    }
    in->restore(0);
  } else {
    in->useBytecode = path == Path::Bytecode;
    out = run(*in, text);
    EXPECT_EQ(in->depth, 0);
    EXPECT_EQ(in->saved(), 0u);
    EXPECT_FALSE(in->inTry);
  }
  in->variables->clear();
  return out;
}

struct VmCase {
  const char* script;
  const char* expected;
};

void expectAll(const std::vector<VmCase>& cases) {
  TraceCapture quiet;
  for (const VmCase& c : cases) {
    EXPECT_EQ(runOn(Path::Bytecode, c.script), c.expected) << "bytecode: " << c.script;
    EXPECT_EQ(runOn(Path::Tree, c.script), c.expected) << "tree: " << c.script;
    EXPECT_EQ(runOn(Path::Reflective, c.script), c.expected) << "reflective: " << c.script;
  }
}

TEST(EmberVm, LoopsWithBreakAndContinue) {
  expectAll({
      {"var s = 0; for (i in 0...10) { if (i == 3) continue; if (i == 7) break; s += i; } s", "Int:18"},
      {"var s = 0; for (i in 0...5) for (j in 0...5) { if (j > i) break; if ((i + j) % 2 == 1) continue; s += 1; } s",
       "Int:9"},
      {"var s = 0; var i = 0; while (true) { i++; if (i > 20) break; if (i % 3 != 0) continue; s += i; } s", "Int:63"},
      {"var i = 0; do { i += 2; if (i == 6) continue; } while (i < 10); i", "Int:10"},
      {"var n = 0; for (x in [1, 2, 3]) { for (y in 0...x) { if (y == 1) continue; n += 10; } } n", "Int:40"},
      {"var s = ''; for (i in 0...3) { var t = i * 2; { var u = t + 1; if (u > 4) break; s += u; } } s", "String:13"},
      {"var i = 0; while (i < 5) i++; i", "Int:5"},
      // Over values: an array by index while below its length, a map's
      // values as they were, a range, an iterator object.
      {"var a = [1, 2]; var n = 0; for (x in a) { n++; if (a.length < 5) a.push(x * 10); } n + a[4]", "Int:105"},
      {"var m = ['a' => 1, 'b' => 2]; var s = 0; for (v in m) { m.set('c', 5); s += v; } s", "Int:3"},
      {"function first(a) { for (x in a) { if (x > 2) return x; } return null; } '' + first([1, 5, 3]) + first([])",
       "String:5null"},
      {"var s = ''; for (x in ['p', 'q', 'r']) { if (x == 'q') continue; for (y in [1, 2]) { if (y == 2) break; s += x + y; } } s",
       "String:p1r1"},
      {"var x = 'outer'; for (x in [1, 2]) {} x", "String:outer"},
      {"var a = [1, 2, 3, 4]; var n = 0; for (x in a) { n += x; a.pop(); } n", "Int:3"},
      {"var r = 0...4; var s = 0; for (v in r) { if (v == 1) continue; s += v + 10; } s", "Int:35"},
      {"var n = 0; for (v in 5) n++; n", "throw:EInvalidIterator(5)"},
      {"var s = 0; for (i in 5...2) s += 1; s", "Int:0"},
      {"var s = 0; for (i in 0...3) { var i = 10; s += i; } s", "Int:30"},
      {"var k = 0; for (i in 0...4) { switch (i) { case 1: continue; case 2: break; default: k += 1; } k += 100; } k",
       "Int:101"},
      {"break", "throw:Invalid break"},
      {"function f() { continue; } f()", "null"},  // logged; the call gives null
      {"try { (function() { continue; })(); } catch (e: Dynamic) e", "String:Invalid continue"},
      {"var x = 5; x = x++; x", "Int:5"},
      // A repeated declaration's initial value (or a loop's range) may change the outer binding first.
      {"var j = 0; { var j = (j += 2); j += 10; } j", "Int:2"},
      {"var j = 1; for (j in 0...(j += 2)) {} j", "Int:3"},
      {"var j = 1; for (j in [j += 5]) {} j", "Int:6"},
      {"var x = 1; x += (x = 10); x", "Int:11"},
      {"var x = 1; var y = x + (x = 10); y", "Int:11"},
  });
}

// Break, continue, return and throw where a value is wanted. A stop value
// is an ordinary value there, except that none leaves a call or a run: a
// return whose value is a return's stop value ends with the value that
// inner return handed over, and a break or continue handed over as a
// function's value fails as one that no loop consumed, where the function
// ends (outside its try bodies).
TEST(EmberVm, StopValuesWhereAValueIsWanted) {
  expectAll({
      {"function fib(n) { if (n < 2) return n; return return n + fib(n-3); } fib(10)", "Int:22"},
      {"function f() return return 5; f()", "Int:5"},
      {"function f(x) { if (x) return return 'a'; return return; } f(true) + f(false)", "String:anull"},
      {"function f() { var r = 0; while (true) { r++; return return r * 2; } } f()", "Int:2"},
      // A return inside a declaration's value ends nothing: the declaration's value is null.
      {"function f() { for (i in 0...3) { if (i == 1) { var k = return i * 10; } } return -1; } f()", "Int:-1"},
      // A stop value held in a name ends a block where it is a statement's value.
      {"function f() { for (i in 0...3) { if (i == 1) { var k = return return i * 10; k; } } return -1; } f()", "Int:10"},
      {"var x = break; var n = 0; while (n < 5) { n++; x; } n", "Int:1"},
      {"var x = continue; var s = 0; for (i in 0...4) { s += 1; x; s += 10; } s", "Int:4"},
      // ... and where an assignment's value is the statement's.
      {"var x = break; var y = 0; var n = 0; while (n < 5) { n++; y = x; } n", "Int:1"},
      {"var x = continue; var y = 0; var s = 0; for (i in 0...4) { s += 1; y = x; s += 10; } s", "Int:4"},
      {"var x = continue; var y = 0; var s = 0; for (i in 0...4) { var k = i; s += k; y = x; s += 10; } s",
       "Int:6"},
      {"var x = return 9; function f() { var y = 0; for (i in 0...4) { y = x; } return 1; } f()", "Int:9"},
      {"return return 7", "Int:7"},
      {"var n = 1; return (return n + 1)", "Int:2"},
      {"function f() { return (return 5) + 1; } f()", "String:{__STOP: return}1"},
      {"function f() { var r = return 4; r; } f()", "Int:4"},
      {"function f() { var r = return 4; return r; } f()", "Int:4"},
      // A break or continue handed over by a return.
      {"function f() { for (i in 0...3) return break; return 'after'; } f()", "null"},
      {"try { (function() { for (i in 0...3) return break; return 'after'; })(); } catch (e: Dynamic) e",
       "String:Invalid break"},
      {"var n = 0; while (true) { n++; return continue; }", "throw:Invalid continue"},
      {"var x = break; x", "throw:Invalid break"},
      {"function f() { var c = continue; return c; } try f() catch (e: Dynamic) e", "String:Invalid continue"},
      // One no loop consumes leaves the try bodies it is in.
      {"function f() { try { break; } catch (e: Dynamic) { return 'caught'; } return 'no'; } try f() catch (e: Dynamic) e",
       "String:Invalid break"},
      {"try { continue; } catch (e: Dynamic) 'caught'", "throw:Invalid continue"},
      {"function f() { try { return break; } catch (e: Dynamic) { return 'caught'; } } try f() catch (e: Dynamic) e",
       "String:Invalid break"},
      // Inside expressions of a loop's body.
      {"var s = 0; for (i in 0...4) { (i == 2 ? continue : 0); s += i; } s", "Int:4"},
      {"var a = []; for (i in 0...3) a.push(i == 1 ? break : i); a.length", "Int:3"},
      {"var n = 0; while (n < 9) { n++; if (n > 2) [break]; } n", "Int:9"},
      {"var n = 0; while (n < 9) { n++; if (n > 2) (break); } n", "Int:3"},
      {"function f(x) return x; var v = f(break); v == null", "Bool:true"},
      // Throw inside expressions.
      {"var a = [1, throw 'in', 3]; a", "throw:in"},
      {"function f() return 1 + (throw 'x'); try f() catch (e: Dynamic) 'got ' + e", "String:got x"},
      {"function f() { return throw 'a'; } try f() catch (e: Dynamic) 'caught ' + e", "String:caught a"},
  });
}

// "x = f()" as a statement tests the value for a stop value; a compiled
// callee resolves its own (a held break or continue fails where it ends, a
// return's value is handed over), so its return goes on past the test, and
// the loop around keeps its passes.
TEST(EmberVm, CallResultsAsStatementsInLoops) {
  expectAll({
      {"function f() { var c = continue; return c; } var y = 0; var n = 0; "
       "for (i in 0...3) { n++; try { y = f(); } catch (e: Dynamic) { y = e; } } var r = [n, y]; r.join(',')",
       "String:3,Invalid continue"},
      {"function f(x) return x; var y = 0; var s = 0; for (i in 0...4) { s += 1; y = f(i); s += 10; } var r = [s, y]; r.join(',')",
       "String:44,3"},
      {"function f() return return 7; var y = 0; var n = 0; while (n < 3) { n++; y = f(); } var r = [n, y]; r.join(',')",
       "String:3,7"},
      {"function g(n) { var r = 0; if (n > 0) { r = g(n - 1); } return r + 1; } g(5)", "Int:6"},
      {"var x = break; var h = function() return 1; var y = 0; var n = 0; "
       "while (n < 5) { n++; y = h(); y = x; } var r = [n, y == break]; r.join(',')",
       "String:1,true"},
  });
}

// The stop values are one each for the whole process: a script holding one
// cannot write a field on it, so no run sees another's (each case runs three
// times, on fresh interpreters).
TEST(EmberVm, StopValuesTakeNoFields) {
  expectAll({
      {"function f() { var x = break; var w = 0; try { x.w = 1; } catch (e: Dynamic) { w = e; } "
       "return [w, x.w, x == break].join(','); } f()",
       "String:Invalid field:w,null,true"},
      {"function f() { var o = return 1; var r = 0; try { o.w += 1; } catch (e: Dynamic) { r = e; } "
       "return [r, o.w].join(','); } f()",
       "String:Invalid field:w,null"},
  });
}

TEST(EmberVm, TryInsideLoops) {
  expectAll({
      {"var s = 0; for (i in 0...5) { try { if (i % 2 == 0) throw i; s += 10; } catch (e: Dynamic) { s += e; } } s",
       "Int:26"},
      {"var s = 0; for (i in 0...5) { try { if (i == 3) break; s += i; } catch (e: Dynamic) {} } s", "Int:3"},
      {"var s = 0; for (i in 0...5) { try { if (i == 1) continue; s += i; } catch (e: Dynamic) {} } s", "Int:9"},
      {"function f() { for (i in 0...10) try { if (i == 4) return i * 100; } catch (e: Dynamic) {} return -1; } f()",
       "Int:400"},
      {"var e = 'outer'; for (i in 0...2) try throw 'x' catch (e: Dynamic) {} e", "String:outer"},
      {"var n = 0; try { for (i in 0...3) { n += 1; if (i == 1) throw 'stop'; } } catch (e: Dynamic) { n += 100; } n",
       "Int:102"},
  });
}

TEST(EmberVm, SwitchRules) {
  expectAll({
      {"function f(x) return switch (x) { case 1, 2: 'low'; case 3: 'three'; default: 'other'; }; f(2) + f(3) + f(9)",
       "String:lowthreeother"},
      {"var r = []; for (x in 0...4) switch (x) { case 0: r.push('a'); case 1: r.push('b'); } r.join('')", "String:ab"},
      {"var x = switch (5) { case 1: 'one'; }; x", "null"},
      {"function f(x) { switch (x) { case 1: return 'one'; default: } return 'none'; } f(1) + f(2)", "String:onenone"},
  });
}

TEST(EmberVm, ClosuresCaptureLoopVariables) {
  expectAll({
      {"var fs = []; for (i in 0...3) fs.push(function() return i); fs[0]() + fs[1]() * 10 + fs[2]() * 100", "Int:210"},
      {"var fs = []; var j = 0; while (j < 3) { var k = j; fs.push(function() return k); j++; } fs[0]() + fs[2]()",
       "Int:2"},
      {"var c = 0; var inc = function() c++; for (i in 0...5) inc(); c", "Int:5"},
      {"function mk(n) { var t = 0; return function(x) { t += x * n; return t; }; } var f = mk(3); f(1); f(2)",
       "Int:9"},
      {"var s = 0; for (i in 0...3) { var f = function(x) return x + i; s += f(10); } s", "Int:33"},
  });
}

// Compound assignments to a captured name update its cell, as the tree
// does: every operator, text appended in place only while nothing else
// holds the text, a right side that writes the cell through another closure
// (the old value is the one read first), the value of the assignment, and
// the operators' failures.
TEST(EmberVm, CompoundAssignmentsToCapturedNames) {
  expectAll({
      {"function mk(step) { var c = 0; return function() { c += step; return c; }; }"
       "var t = 0; for (i in 0...3) { var f = mk(i + 1); for (j in 0...10) f(); t += f(); } t",
       "Int:66"},
      {"var c = 10; var f = function() { c -= 3; c *= 2; c /= 4; return c; }; f(); f()", "Float:0.25"},
      {"var c = 17; var f = function() { c %= 5; c <<= 3; c |= 5; c &= 29; c ^= 6; c >>= 1; c >>>= 1; return c; }; f()",
       "Int:4"},
      {"var c = 1.5; var f = function(x) return c += x; [f(1), f(0.25), c].join(',')", "String:2.5,2.75,2.75"},
      {"var s = 'a'; var f = function(x) { s += x; s += s.length; return s; }; f('b'); f(true)", "String:ab2true7"},
      {"var s = ''; var keep = null; var f = function(i) { s += 'xy'; if (i == 5) keep = s; };"
       "for (i in 0...40) f(i); [s.length, keep.length].join(',')",
       "String:80,12"},
      {"var s = 'k'; var a = [s]; var f = function() { s += 'z'; return a[0] + s; }; f()", "String:kkz"},
      {"var c = 1; var g = function() { c = 100; return 5; }; var f = function() { c += g(); return c; }; f()", "Int:6"},
      {"var c = 2; var f = function() { c *= c + 1; return c; }; f(); f()", "Int:42"},
      {"var s = 'ab'; var f = function() { s += s; return s; }; f(); f()", "String:abababab"},
      {"var c = 3; var f = function() { c *= c; c -= c / 2; return c; }; f()", "Float:4.5"},
      {"var c = 2147483647; var f = function() { c += 1; return c; }; f()", "Float:2147483648"},
      {"var c = null; var f = function() { c += 'x'; return c; }; f()", "String:nullx"},
      {"var c = {}; var f = function() { c -= 1; return c; }; f()", "Float:NaN"},
      {"var n = 0; var f = function() { var m = 0; var g = function() { n += 1; m += 2; return m; }; g(); return g() + n; }; f()",
       "Int:6"},
      // Fields of objects, with a constant or a local on the right.
      {"var o = {x: 1, s: 'a'}; o.x += 2; o.x *= 5; o.x -= 1; o.x %= 8; o.s += 'b'; o.s += o.x; [o.x, o.s].join(',')",
       "String:6,ab6"},
      {"var o = {x: 7.5}; var k = 2; var y = (o.x /= k); [y, o.x].join(',')", "String:3.75,3.75"},
      {"function f(p) { p.n += 1; return p.n; } var q = {n: 4}; f(q) * 10 + f(q)", "Int:56"},
      {"var o = {n: 1}; var k = 3; o.n <<= k; o.n |= 1; o.n", "Int:9"},
      {"var o = {}; o.m += 'x'; o.m", "String:nullx"},
      {"var o = null; try { o.n += 1; } catch (e: Dynamic) e", "EnumValue:EInvalidAccess(n)"},
      {"var a = [{n: 1}, {n: 2}]; for (p in a) p.n += 10; a[0].n + a[1].n", "Int:23"},
      // A captured name returned as it is now, a cell's or the variables'.
      {"var c = 3; var f = function() { return c; }; var g = function() { c = 4; return f(); }; f() * 10 + g()",
       "Int:34"},
      {"var f = function() { return qq; }; qq = 8; f()", "Int:8"},
      {"var s = 'a'; var f = function() { return s; }; var t = f(); s += 'b'; t + f()", "String:aab"},
      {"var c = break; var f = function() { return c; }; try f() catch (e: Dynamic) e", "String:Invalid break"},
  });
}

TEST(EmberVm, RecursionAndEarlyReturns) {
  expectAll({
      {"function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(15)", "Float:610"},
      {"function f(n) { for (i in 0...n) { if (i * i > n) return i; } return -1; } f(50)", "Int:8"},
      {"function f(n) { while (true) { if (n > 100) return n; n *= 2; } } f(3)", "Int:192"},
      {"function g(a, ?b) { if (b == null) return 'one'; return 'two'; } g(1) + g(1, 2)", "String:onetwo"},
      {"function h(x) { if (x) { var y = 1; { return y + 1; } } else return 0; } h(true) + h(false)", "Int:2"},
      {"function e(n) return if (n == 0) 'done' else e(n - 1); e(200)", "String:done"},
      {"function f() { var x = 3; x; } f()", "Int:3"},
      {"function f(n) { var r = 0; do { r += n; n--; if (n == 2) return r; } while (n > 0); return -r; } f(5)",
       "Int:12"},
      {"var a = 0; function f() { a = 1; return; a = 2; } f(); a", "Int:1"},
      {"function f(x) return x > 2 && x < 5 || x == 9; [f(1), f(3), f(9), !f(4)].join(',')",
       "String:false,true,true,false"},
      {"function f() 1 + 2; f()", "Int:3"},
      // Deep enough that the frames' registers fill more than one block of
      // the call stack, twice: the frames past the first block and those
      // back in it keep their own values.
      {"function d(n) { var a = n; var b = a + 1; var c = b + 1; var e = c + 1; var g = e + 1; var h = g + 1; "
       "var i = h + 1; var j = i + 1; var k = j + 1; var l = k + 1; var m = l + 1; var o = m + 1; var p = o + 1; "
       "var q = p + 1; var r = q + 1; var s = r + 1; var t = s + 1; var u = t + 1; var v = u + 1; var w = v + 1; "
       "if (n == 0) return w; return d(n - 1) + w - n; } d(900) + d(900)",
       "Float:34238"},
  });
}

TEST(EmberVm, NumbersKeepTheLanguageRules) {
  expectAll({
      {"var s = 0; for (i in 0...1000) s = (s + i * i % 7) % 1000; s", "Float:504"},
      {"var x = 0.0; for (i in 0...100) x = x * 0.5 + i * 0.25; x", "Int:49"},
      {"[7 % -3, -7 % 3, 5 % 0 == 5 % 0, 255 + 1, 2147483647 + 1, 100 * 100, 7 / 2].join(',')",
       "String:1,-1,false,256,2147483648,10000,3.5"},
      {"var a = 'x'; a += 1; a += 2.5; a", "String:x12.5"},
      {"var i = 250; i++; i += 10; i", "Float:261"},
      {"[1 < 2, 2 <= 1, 'a' < 'b', null == null, 1 == 1.0, -(3), ~5].join(',')",
       "String:true,false,true,true,true,-3,-6"},
  });
}

// Whole numbers past the storage rule's Int range are Floats: "++" and "--"
// on them (in a slot or a captured cell; text by its own rule), and
// conditions between them (against NaN too, in either sense,
// against a register and against a constant), count and compare as numbers.
TEST(EmberVm, CountersAndBoundsPastTheIntRange) {
  expectAll({
      {"var i = 254; var a = i++; var b = ++i; var c = i--; var d = --i; var e = 0.5; e++; var h = 2147483647; h++; "
       "[a, b, c, d, i, e, h].join(',')",
       "String:254,256,256,254,254,1.5,2147483648"},
      {"var d = 2; while (d * d <= 100000) d++; d", "Float:317"},
      {"function mk() { var c = 254; return function() { var a = c++; var b = ++c; c--; return [a, b, c].join(','); }; } "
       "var f = mk(); f() + ';' + f()",
       "String:254,256,255;255,257,256"},
      {"var s = 'a'; var g = function() { s++; return s; }; g() + s", "String:a1a1"},
      {"var s = ''; var big = 300; var nan = 0 / 0; for (x in [299, 300, 301, 300.5, 0 / 0, 2]) { "
       "if (x < big) s += 'a'; if (!(x < big)) s += 'A'; if (x <= 300) s += 'b'; if (!(x <= 300)) s += 'B'; "
       "if (x > big) s += 'c'; if (!(x > 300)) s += 'C'; if (x >= big) s += 'd'; else s += 'D'; "
       "if (x == 300) s += 'e'; if (!(x != big)) s += 'E'; if (x != nan) s += 'n'; s += ','; } s",
       "String:abCDn,AbCdeEn,ABcdn,ABcdn,ABCDn,abCDn,"},
  });
}

// The shapes the dispatch loop computes itself (array elements, whole
// remainders of Floats, "+=", comparisons in conditions, calls whose result
// is an operand) keep the general rules at their edges.
TEST(EmberVm, FastPathsKeepTheirEdges) {
  expectAll({
      {"var a = []; for (i in 0...40) a[i] = i; a[-1] = 9; a[45] = 1; [a.length, a[44], a[39], a[-1], a[99]].join(',')",
       "String:46,null,39,null,null"},
      {"var a = [1, 2]; a[1] = 'x'; a[2] = a; a[0] += 5; [a[0], a[1], a[2] == a, a['1'], a[1.7]].join(',')",
       "String:6,x,true,6,x"},
      {"var m = [1 => 'a']; m[2] = 'b'; var s = ''; for (k in 1...3) s += m[k]; s", "String:ab"},
      {"var x = 1000.0; [x % 7, -x % 7, x % 7.5, x % -3, x % 0 == x % 0, 2.5 % 2, x % 1].join(',')",
       "String:6,-6,2.5,1,false,0.5,0"},
      {"var s = 0; s += 200; s += 100; var t = 'a'; t += 1; var u = 1.5; u += 1; [s, t, u].join(',')",
       "String:300,a1,2.5"},
      {"var n = 0; for (x in [1, 2.5, 'b', null, 3]) { if (x < 2) n += 1; if (x >= 2.5) n += 10; if (x != 3) n += 100; "
       "if (x == null) n += 1000; } n",
       "Float:1421"},
      {"function one(x) return x; function two(a, b) return a + b; two(one(1), two(one(2), one(3))) + one(4) * one(5)",
       "Int:26"},
      {"var o = {f: function(x) return x + 1}; var s = o.f(1) + o.f(o.f(2)); s", "Int:6"},
      {"var a = 250; var b = -300; var h = 2147483647; var x = 0.5; var e = 1e300; var t = 'a'; var z = null; "
       "[(a + 10) % 7, (b + 1) % 7, (h + 1) % 10, (x + 0.25) % 0.5, (e + e) % 7, (a + 1) % 0 == (a + 1) % 0, "
       "(a + 2) % -3, (x + 1.5) % 1000, (x + 0.25) % 2, (t + 1) % 3 == (t + 1) % 3, (z + 1) % 5, (a + 6) % 256].join(',')",
       "String:1,-5,8,0.25,2,false,0,2,0.75,false,NaN,0"},
      {"var a = 250; (a + 10) % 1000", "Float:260"},
      {"var a = 5; a -= 7; var b = 3; b *= 100; var c = 7; c /= 2; var d = 2147483647; d *= 2; var e = 0; e -= 1; "
       "var f = 1.5; f -= 0.5; var g = 'x'; g -= 1; var h = null; h *= 2; var k = 1; k /= 0; var m = 300; m -= 44; "
       "var p = 9; p /= 3; [a, b, c, d, e, f, g, h, k, m, p].join(',')",
       "String:-2,300,3.5,4294967294,-1,1,NaN,0,Infinity,256,3"},
      {"var a = 3000; var b = -3000; var c = 2147483647; var d = -2147483648; var e = 2147483648; var g = 1e10; "
       "var h = 3000.5; var k = -0.0; var m = -2147483649; [a % 7, b % 7, c % 10, d % 10, e % 10, g % 7, h % 7, k % 5, "
       "m % 10, a % 1, (a * 1.0) % 256].join(',')",
       "String:4,-4,7,-8,8,4,4.5,0,-9,0,184"},
      {"var a = 3000; a % 7", "Int:4"},
      {"var e = 0; e -= 1; e", "Int:-1"},
      {"var m = 300; m -= 45; m", "Int:255"},
      {"var m = 300; m -= 44; m", "Float:256"},
      {"var b = 2.5; b *= 2; b", "Int:5"},
      {"var a = 250; var s = 0.0; for (i in 0...3) s = (s + a) % 7; s", "Int:1"},
      // A whole Float plus an Int, "%" a positive Int: sums past 32 bits,
      // negative ones, and past 2^52, where the Float sum rounds.
      {"var n = -3000; var w = 5000000000; var big = 4503599627370495.0; var huge = 9007199254740993.0; "
       "var h = 2147483647.0; var m = -3000000000.0; "
       "[(n * 1.0 + 7) % 1000, (w + 1) % 7, (big + 1) % 1000, (huge + 3) % 1000, (h + 1) % 10, (m + 1) % 7].join(',')",
       "String:-993,3,496,996,8,-3"},
  });
}

// A remainder by a constant Int divisor is taken by multiplication for
// dividends inside 32 bits either side of zero: at those edges, past them,
// and for the divisors 1 and 2^31 - 1 it is the floating remainder.
TEST(EmberVm, RemaindersByConstantDivisors) {
  expectAll({
      {"var p = 4294967295.0; var q = 4294967296.0; var n = -4294967295.0; var h = 2147483647; var l = 0 - h - 1; "
       "[(p + 0) % 7, (q + 0) % 7, (n + 0) % 7, (n + -1) % 7, (h + h) % 2147483647, (h + 1) % 1, (h + 0) % 1000, "
       "(l + l) % 1000, (p + 1) % 10, (q + -1) % 3].join(',')",
       "String:3,4,-3,-4,0,0,647,-296,6,0"},
      {"var h = 2147483647; var l = 0 - h - 1; var m = 0 - 1; var k = 0 - 255; "
       "[l % 2147483647, h % 1000, m % 1, k % 256, l % 7, h % 2147483647, 12345 % 1].join(',')",
       "String:-1,647,0,-255,-2,0,0"},
      {"var h = 2147483647; (h + 0) % 1000", "Float:647"},
      {"var s = 0; for (i in 0...300) s = (s + i * 250) % 100003; s", "Float:12164"},
  });
}

// A register against an Int constant ("n - 1", "i < 10") tests only the
// register's kind in place: every other kind on the left, and Ints at the
// edges of their range, keep the general rules.
TEST(EmberVm, IntConstantOperandsKeepTheGeneralRules) {
  expectAll({
      {"var h = 2147483647; var l = -2147483648; [h + 1, l - 1, h - -1, l + -1, h + 0].join(',')",
       "String:2147483648,-2147483649,-2147483648,-2147483649,2147483647"},
      {"var s = ''; for (x in [1, 2.5, 'b', null, true, [1]]) { s += (x - 1) + ':' + (x + 1) + ';'; } s",
       "String:0:2;1.5:3.5;NaN:b1;-1:null1;0:true1;NaN:[1]1;"},
      {"var s = ''; for (x in [1, 2.5, 'b', null, 3]) { if (x < 2) s += 'a'; if (x <= 1) s += 'b'; if (x > 2) s += 'c'; "
       "if (x >= 3) s += 'd'; if (x == 3) s += 'e'; if (x != 1) s += 'f'; s += ','; } s",
       "String:ab,cf,f,f,cdef,"},
      {"var x = 2.5; var n = 0; while (x < 5) { x += 1; n++; } var r = [n, x]; r.join(',')", "String:3,5.5"},
  });
}

// A condition's jump names the relation two Ints jump on, the opposite one
// where the condition jumps when the comparison is false: every other kind
// (NaN, text, null, a Bool) keeps the comparison's own rule and its sense,
// against a constant and against a register, negated or not.
TEST(EmberVm, ConditionsKeepTheirSenseForEveryKind) {
  expectAll({
      {"var s = ''; var two = 2; for (x in [1, 2, 2.5, 0 / 0, 'b', null, true]) { "
       "if (x < 2) s += 'a'; if (!(x < 2)) s += 'A'; if (x <= two) s += 'b'; if (!(x <= two)) s += 'B'; "
       "if (x > 2 || x == two) s += 'c'; if (!(x > two) && x != 2) s += 'C'; "
       "if (x >= 2) s += 'd'; else s += 'D'; while (x < two) { s += 'w'; break; } "
       "if (!(x == 2)) s += 'e'; if (!(x != two)) s += 'E'; s += ','; } s",
       "String:abCDwe,AbcdE,ABcde,ABCDe,ABCDe,ABCDe,abCDwe,"},
  });
}

// Script-to-script calls run in one dispatch loop: failures travel through
// their frames to the try that takes them, or are logged by the call they

// Text appended with "+=" to a local's own string is written in place only
// while nothing else holds that string: a copy taken before, a map key, an
// array element or a captured value keep the text they had, and non-ASCII
// text keeps its code-point count and indexing.
TEST(EmberVm, TextAppendedInPlaceLeavesOtherHoldersAlone) {
  expectAll({
      {"var s = ''; var t = null; for (i in 0...300) { s += 'ab'; if (i == 150) t = s; }; [s.length, t.length].join(',')",
       "String:600,302"},
      {"var s = 'k'; var a = [s]; var m = [s => 1]; s += 'x'; s += s; [s, a[0], m['k'], m[s]].join(',')",
       "String:kxkx,k,1,null"},
      {"var s = 'a'; var f = function() return s; var g = f(); s += 'b'; [g, f()].join(',')", "String:a,ab"},
      {"var s = 'é'; for (i in 0...50) s += 'ü'; var c = s.charAt(50); s += 'z'; [s.length, c, s.charAt(51), s.charAt(1)].join(',')",
       "String:52,ü,z,ü"},
      {"var s = 'x'; s += 'y'; var w = s; s += ''; s += 'z'; [w, s, w == 'xy'].join(',')", "String:xy,xyz,true"},
  });
}
// leave, and a function cleared while it runs finishes.
TEST(EmberVm, CallsAndFailuresThroughFrames) {
  expectAll({
      {"function f(n) { if (n == 0) throw 'bottom'; return f(n - 1); } try f(5) catch (e: Dynamic) 'caught ' + e",
       "String:caught bottom"},
      {"function g() { try { throw 1; } catch (e: Dynamic) { return e + 1; } } g()", "Int:2"},
      {"function bad() { var q = null; return q.x; } function mid() { return bad() == null; } mid()", "Bool:true"},
      {"function inner() throw 'x'; function outer() { try { inner(); return 'no'; } catch (e: Dynamic) return 'yes ' + e; } "
       "outer()",
       "String:yes x"},
      {"function h() { for (i in 0...3) { try { try { if (i == 1) throw 'a'; } catch (e: Dynamic) { if (i == 1) return "
       "'inner ' + i; } } catch (e: Dynamic) {} } return 'end'; } h()",
       "String:inner 1"},
      {"var f = null; f = function(n) { f = null; return n * 2; }; f(21)", "Int:42"},
      {"function mk() { var c = 0; return function() return ++c; } var k = mk(); k(); k(); k()", "Int:3"},
      {"function f(a, b) { return a - b; } function g(x) return f(x, 3) * f(1, x); g(10)", "Int:-63"},
      {"var x = try 5 catch (e: Dynamic) 6; var y = try throw 5 catch (e: Dynamic) e * 2; x + y", "Int:15"},
      {"function t(v) { try { var w = v; if (w > 1) throw w; return 'small'; } catch (e: Dynamic) { return 'big ' + e; } } "
       "t(1) + t(2)",
       "String:smallbig 2"},
      {"var s = ''; for (i in 0...4) { try { if (i == 2) break; s += i; } catch (e: Dynamic) {} } s", "String:01"},
      {"var n = 0; function thrower(k) { if (k % 2 == 0) throw k; return k; } for (i in 0...6) { try n += thrower(i) "
       "catch (e: Dynamic) n += 100; } n",
       "Float:309"},
      {"function w(x) return switch (x) { case 'a': 1; case 'b', 'c': 2; default: 3; }; w('a') + w('c') * 10 + w('z') * 100",
       "Float:321"},
      {"var o = {v: 4, f: function(x) return x * 3}; o.f(o.v)", "Int:12"},
      {"function deep(n) return if (n == 0) [1, 2, 3].length else deep(n - 1); deep(50)", "Int:3"},
      // A return from a loop run on the tree inside a try body leaves the try:
      // a later failure outside any try is logged, not passed on.
      {"function f(a) { try { for (x in a) { if (x > 1) return x; } } catch (e: Dynamic) {} return -1; } "
       "function bad() { var q = null; return q.x; } var r = f([1, 5]); var z = bad(); '' + r + (z == null)",
       "String:5true"},
  });
}

// A call reads its callee where it is (a local's slot, a captured cell, the
// variables), after the arguments, and a recursive call borrows the running
// function: a function that changes or drops its own name while it recurses
// finishes, and its next call is of the name's new value.
TEST(EmberVm, CalleesAreReadWhereTheyAre) {
  expectAll({
      {"var f = function(x) return x * 2; var g = function(x) return x + 1; f(f = g) + f(1)", "String:<function>12"},
      {"var f = function(x) return x * 2; var g = function(x) return x + 1; var r = f((f = g)(1)); r", "Int:3"},
      {"var f = function(x) return x * 2; f = f(4); f", "Int:8"},
      {"var s = 0; var fs = [function(x) return x + 1, function(x) return x * 3]; for (f in fs) s = f(s + 1); s",
       "Int:9"},
      {"function f(n) { if (n == 0) { f = null; return 1; } return f(n - 1) + 1; } var r = f(3); [r, f == null].join(',')",
       "String:4,true"},
      {"function f(n) { if (n == 2) f = function(m) return 100; if (n == 0) return 0; return f(n - 1) + 1; } f(4)",
       "Int:103"},
      {"var k = 5; function mk() return function(n) return if (n == 0) k else rec(n - 1); var rec = mk(); rec(3)",
       "null"},  // "rec" was no local where the closure was made: the variables, where it is not
      {"var k = 5; var rec = null; function mk() return function(n) return if (n == 0) k else rec(n - 1); rec = mk(); "
       "rec(3)",
       "Int:5"},
      {"var n = null; n(1)", "null"},
      {"function f(a, ?b) return if (b == null) a else a + b; function g(n) return if (n == 0) f(1) else g(n - 1); "
       "g(3) + f(1, 2)",
       "Int:4"},
  });
}

// A frame that ends lets go of every value its registers hold, whichever
// return ends it: an early one, one after calls, one in a loop or a try.
TEST(EmberVm, FramesThatEndLetGoOfTheirValues) {
  auto in = rt::make<ember::Interp>();
  auto arr = rt::make<rt::DynArray>();
  in->variables->set(rt::String("arr"), rt::Dynamic(arr));
  const int32_t held = arr->refCount();
  for (const char* script : {
           "function f(a, k) { if (k == 0) return 0; var b = [a, a]; return f(b[0], k - 1) + b.length; } f(arr, 3)",
           "function g(a) { var t = a; if (t.length == 0) return t; return [t]; } function h(a) return [g(a), g([a])]; "
           "h(arr).length",
           "function w(a) { for (i in 0...3) { var c = [a]; if (i == 1) return c.length; } return 0; } w(arr)",
           "function v(a) { try { var d = [a, a]; return d.length; } catch (e: Dynamic) {} return 0; } v(arr)",
           "function e(a, k) { if (k == 0) return a; var x = e(a, k - 1); return x; } e(arr, 4).length",
       }) {
    EXPECT_NE(run(*in, script).rfind("Int:", 0), std::string::npos) << script;
    EXPECT_EQ(arr->refCount(), held) << script;
  }
  in->variables->clear();
}

// A run out of budget inside a try of a called function is not caught and
// leaves no state behind.
TEST(EmberVm, BudgetUnwindsThroughFramesAndHandlers) {
  auto in = rt::make<ember::Interp>();
  in->stepBudget = 200;
  EXPECT_EQ(run(*in, "function spin() { try { while (true) {} } catch (e: Dynamic) {} return 1; } "
                     "function mid() { try return spin() catch (e: Dynamic) return 2; } try mid() catch (e: Dynamic) 3"),
            "throw:Step budget exhausted");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(in->saved(), 0u);
  EXPECT_FALSE(in->inTry);
  in->stepBudget = -1;
  EXPECT_EQ(run(*in, "function f(n) return if (n == 0) 0 else f(n - 1) + 1; f(10)"), "Int:10");
  in->variables->clear();
}

// The step budget: a loop pass or a call costs 1 on bytecode as on the tree,
// and running out cannot be caught by a script try.
TEST(EmberVm, BudgetIsChargedAsOnTheTree) {
  const char* scripts[] = {
      "var s = 0; for (i in 0...1000) s += i; s",
      "var i = 0; while (i < 500) i++; i",
      "function f(n) return if (n == 0) 0 else f(n - 1); f(300)",
      "var s = 0; for (i in 0...50) for (j in 0...20) s++; s",
  };
  for (const char* s : scripts) {
    int64_t left[2];
    for (int path = 0; path < 2; ++path) {
      auto in = rt::make<ember::Interp>();
      in->useBytecode = path == 0;
      in->stepBudget = 1000000;
      run(*in, s);
      left[path] = in->stepBudget;
      in->variables->clear();
    }
    EXPECT_EQ(left[0], left[1]) << s;
    EXPECT_LT(left[0], 1000000) << s;
  }
  auto in = rt::make<ember::Interp>();
  in->useBytecode = true;
  in->stepBudget = 100;
  EXPECT_EQ(run(*in, "var n = 0; try { while (true) n++; } catch (e: Dynamic) { n = -1; } n"),
            "throw:Step budget exhausted");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(in->saved(), 0u);
  EXPECT_FALSE(in->inTry);
  in->variables->clear();
}

TEST(EmberVm, StackGuardAndFailures) {
  TraceCapture quiet;
  auto in = rt::make<ember::Interp>();
  in->useBytecode = true;
  EXPECT_EQ(run(*in, "function d(n) return if (n == 0) 'ok' else d(n - 1); d(999)"), "String:ok");
  EXPECT_EQ(run(*in, "d(1000)"), "throw:Stack overflow");
  EXPECT_EQ(run(*in, "function r(n) { var a = 1; return r(n + 1) + a; } try r(0) catch (e: Dynamic) 'caught ' + e"),
            "String:caught Stack overflow");
  // A failure inside a script function outside any try is logged and the call gives null.
  TraceCapture::lines().clear();
  EXPECT_EQ(run(*in, "function bad(x) return x.y.z; var v = bad(null); v == null"), "Bool:true");
  EXPECT_FALSE(TraceCapture::lines().empty());
  EXPECT_EQ(run(*in, "try { var q = null; q.f; } catch (e: Dynamic) '' + e"),
            runOn(Path::Tree, "try { var q = null; q.f; } catch (e: Dynamic) '' + e"));
  EXPECT_EQ(run(*in, "undefinedName + 1"), runOn(Path::Tree, "undefinedName + 1"));
  EXPECT_EQ(run(*in, "function f(a, b) a + b; f(1)"), runOn(Path::Tree, "function f(a, b) a + b; f(1)"));
  EXPECT_EQ(in->depth, 0);
  in->variables->clear();
}

// Operators replaced in the table are asked on bytecode too, at the points
// the tree asks them.
TEST(EmberVm, ReplacedOperatorsAreAsked) {
  for (int path = 0; path < 2; ++path) {
    auto in = rt::make<ember::Interp>();
    in->useBytecode = path == 0;
    int calls = 0;
    rt::Dynamic plus = rt::Dynamic(rt::nativeFunction([&](rt::Args) {
      ++calls;
      return rt::Dynamic(42);
    }));
    // Replaced while the loop runs: from the next statement on.
    ember::Interp* self = in.get();
    in->variables->set("swap", rt::Dynamic(rt::nativeFunction([self, plus](rt::Args) {
                         self->binops->setDyn("+", plus);
                         return rt::Dynamic();
                       })));
    EXPECT_EQ(run(*in, "var s = 0; for (i in 0...4) { if (i == 2) swap(); s = s + 1; } s"), "Int:42") << path;
    EXPECT_EQ(calls, 2) << path;
    EXPECT_EQ(run(*in, "var s = 0; for (i in 0...3) s = s + 1; s"), "Int:42") << path;
    EXPECT_EQ(calls, 5) << path;
    EXPECT_EQ(run(*in, "var s = 0; for (i in 0...2) for (j in 0...2) s = s + 1; s"), "Int:42") << path;
    EXPECT_EQ(calls, 9) << path;
    EXPECT_EQ(run(*in, "var t = 0; var k = 0; while (k < 4) { t += 1; k++; } t"), "Int:4") << path;
    EXPECT_EQ(run(*in, "var t = 0; var f = function() { t += 1; t -= 0; }; for (k in 0...4) f(); t"), "Int:4") << path;
    EXPECT_EQ(calls, 9) << path;
    in->initOps();
    EXPECT_EQ(run(*in, "var s = 0; for (i in 0...3) s = s + 1; s"), "Int:3") << path;
    // A loop that calls out, inside a loop that does not: the inner calls
    // replace the table, and the outer passes after it ask the new one.
    EXPECT_EQ(run(*in, "var s = 0; for (i in 0...3) { s = s + 1; if (i == 0) for (j in 0...1) swap(); } s"), "Int:42")
        << path;
    EXPECT_EQ(calls, 11) << path;
    // While loops: one that calls out asks the new table from the next
    // statement on; one that does not, entered with the table replaced,
    // asks it on every pass.
    in->initOps();
    EXPECT_EQ(run(*in, "var s = 0; var k = 0; while (k < 4) { if (k == 2) swap(); s = s + 1; k++; } s"), "Int:42")
        << path;
    EXPECT_EQ(calls, 13) << path;
    EXPECT_EQ(run(*in, "var s = 0; var k = 0; while (k < 3) { s = s + 1; k++; } s"), "Int:42") << path;
    EXPECT_EQ(calls, 16) << path;
    EXPECT_EQ(run(*in, "var s = 0; var k = 0; do { s = s + 1; k++; } while (k < 2); s"), "Int:42") << path;
    EXPECT_EQ(calls, 18) << path;
    EXPECT_EQ(run(*in, "var s = 0; for (i in 0...2) { var k = 0; while (k < 2) { s = s + 1; k++; } } s"), "Int:42")
        << path;
    EXPECT_EQ(calls, 22) << path;
    in->initOps();
    EXPECT_EQ(run(*in, "var s = 0; var k = 0; while (k < 3) { var j = 0; while (j < 2) { s = s + 1; j++; } k++; } s"),
              "Int:6")
        << path;
    EXPECT_EQ(run(*in, "var s = 0; var k = 0; while (true) { k++; if (k > 5) break; if (k % 2 == 0) continue; s = s + k; } s"),
              "Int:9")
        << path;
    EXPECT_EQ(calls, 22) << path;
    in->variables->clear();
  }
}

// An operator whose operands need no code checks the table itself: a
// replacement made by the call right before it is asked, in a value, a
// comparison's value and a condition, on bytecode as on the tree.
TEST(EmberVm, ReplacedOperatorsAreAskedRightAfterACall) {
  const struct {
    const char* op;
    const char* script;
    const char* expected;
  } cases[] = {
      {"-", "function f(n) { swap(); return n - 1; } f(5)", "Int:42"},
      {"*", "function f(n) { swap(); var m = n * 2; return m; } f(5)", "Int:42"},
      {"<", "function f(n) { swap(); return n < 2; } f(5)", "Int:42"},
      {"<", "function f(n) { swap(); if (n < 9) return 'built-in'; return 'asked'; } f(5)", "String:asked"},
      {"<", "function f(n) { swap(); while (n < 9) return 'built-in'; return 'asked'; } f(5)", "String:asked"},
      {"-", "function f(n) { return n - 1; } f(5)", "Int:4"},
      {"-=", "var c = 5; var f = function() { swap(); return c -= 1; }; f()", "Int:42"},
      {"+=", "var c = 5; var f = function(n) { swap(); return c += n; }; f(1)", "Int:42"},
      {"+=", "var c = 5; var n = 1; var f = function() { swap(); return c += n; }; f()", "Int:42"},
      {"+=", "var c = 5; var f = function() { swap(); c += 2; return c; }; f()", "Int:5"},
      {"+=", "function f(p) { swap(); return p.x += 1; } f({x: 5})", "Int:42"},
      {"+=", "var o = {x: 5}; function f() { swap(); return o.x += 1; } f()", "Int:42"},
      // "x = f()" as a statement after the call that replaced "=": the
      // table's value is the statement's, and x keeps its own.
      {"=", "var x = 7; for (i in 0...2) { x = swap(); } x", "null"},
      {"=", "var g = swap; var x = 7; for (i in 0...2) { x = g(); } x", "null"},
      {"=", "function f() { var g = swap; var x = 7; var n = 0; while (n < 2) { n++; x = g(); } return x; } f()",
       "null"},
  };
  for (const auto& c : cases) {
    for (int path = 0; path < 2; ++path) {
      auto in = rt::make<ember::Interp>();
      in->useBytecode = path == 0;
      int calls = 0;
      rt::Dynamic replacement = rt::Dynamic(rt::nativeFunction([&](rt::Args) {
        ++calls;
        return rt::Dynamic(42);
      }));
      ember::Interp* self = in.get();
      const rt::String op(c.op);
      in->variables->set("swap", rt::Dynamic(rt::nativeFunction([self, replacement, op](rt::Args) {
                           self->binops->setDyn(rt::Dynamic(op), replacement);
                           return rt::Dynamic();
                         })));
      EXPECT_EQ(run(*in, c.script), c.expected) << c.script << " path " << path;
      EXPECT_EQ(calls, std::string(c.expected) == "Int:4" ? 0 : 1) << c.script << " path " << path;
      in->variables->clear();
    }
  }
}

// Maps over one shared layer (as every event script's variables are): a
// name read at a remembered slot of the shared entries reads the map's own
// value once the map sets it, in the middle of a run as between runs, and
// one map's value is never another's.
TEST(EmberVm, NamesReadFromASharedLayerSeeTheMapsOwnValues) {
  for (int path = 0; path < 2; ++path) {
    SCOPED_TRACE(path == 0 ? "bytecode" : "tree");
    // Keys of the names' interned texts, as scripts set them: the slots of
    // such entries are the ones a read remembers.
    const rt::String k = rt::Atom("k").str();
    auto shared = rt::make<rt::DynStringMap>();
    rt::DynStringMap* target = nullptr;
    shared->set(k, 1);
    shared->set("bump", rt::Dynamic(rt::nativeFunction([&target, k](rt::Args) {
                  target->set(k, 2);
                  return rt::Dynamic();
                })));
    auto a = rt::DynStringMap::over(shared);
    auto b = rt::DynStringMap::over(shared);
    target = a.get();
    auto in = rt::make<ember::Interp>(a);
    in->useBytecode = path == 0;
    EXPECT_EQ(run(*in, "var s = ''; for (i in 0...4) { s += k; if (i == 1) bump(); } s"), "String:1122");
    rt::Ref<ember::Expr> read = parse("function f() return k; '' + f() + k");
    EXPECT_EQ(describe(in->execute(read)), "String:22");
    in->variables = b;
    EXPECT_EQ(describe(in->execute(read)), "String:11");
    b->set(k, 3);
    EXPECT_EQ(describe(in->execute(read)), "String:33");
    in->variables = a;
    EXPECT_EQ(describe(in->execute(read)), "String:22");
    EXPECT_EQ(shared->get(k), rt::Dynamic(1));
    in->variables = nullptr;
  }
}

}  // namespace
}  // namespace embertest
