#pragma once
// A compact text form of syntax trees, for tests and debugging:
//
//   a = b * 2         (= a (* b 2))
//   -x                (-pre x)        x++   (++post x)
//   f(1, "s")         (call f 1 "s")  a.b   (. a b)   a[i]  (idx a i)
//   {a; b}            {a b}           {x: 1}  (obj x:1)  [1, 2]  [1 2]
//   if (c) a else b   (if c a b)      c ? a : b  (? c a b)
//   var a = 1         (var a 1)       with a type: (var a:Int 1)
//   function f(a, ?b) return a;       (function f (a ?b) (return a))
//   switch (x) { case 1, 2: a; default: b; }
//                     (switch (paren x) (case (1 2) a) (default b))
//
// Integers print as written in decimal, floats with a trailing "f" (2.5f,
// 2000f), strings quoted with \n, \r, \t, \" and \\ escaped; types as
// A.B<C>, (A,B)->C, {a:T}, (T), ?T, name:T. Deep trees print "..." past
// Limits::parseDepth levels.

#include "ember/CType.hpp"
#include "ember/Expr.hpp"
#include "runtime/String.hpp"

namespace ember {

class Printer {
 public:
  static rt::String print(const Expr* e);
  static rt::String print(const rt::Ref<Expr>& e) { return print(e.get()); }
  static rt::String printType(const CType* t);
  static rt::String printType(const rt::Ref<CType>& t) { return printType(t.get()); }
};

}  // namespace ember
