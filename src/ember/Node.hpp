#pragma once
// One node of a resolved script (ember::Program): the executable form of an
// Expr node after the resolve step. Every name is already bound to where it
// lives (see NameRef), operators carry their code, and each node has the
// function that runs it (`run`; `test` gives the truth test of its value
// without making the value where it can).
//
// Nodes are plain data owned by their Program and never change once the
// Program is built, except the member cache of field reads and method calls
// (the member found for the last class seen). Main thread only.

#include <cstdint>
#include <vector>

#include "ember/Expr.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {
class ClassInfo;
class Member;
}  // namespace rt

namespace ember {

struct Frame;
struct Code;

enum class NodeOp : uint8_t {
  Const,
  Name,        // read of `name`
  Declare,     // "var"
  Block,
  Field,       // a.f
  Binop,       // arithmetic, bitwise and comparison operators
  Logic,       // && and ||
  Assign,      // "=" (target by `target`)
  Compound,    // "+=" ... (target by `target`)
  Interval,    // "..."
  Unop,        // "!", "-", "~"
  Increment,   // "++" and "--" (target by `target`, flag = prefix)
  Call,
  MethodCall,  // o.f(args)
  If,
  While,
  DoWhile,
  For,
  Break,
  Continue,
  Function,
  Return,
  Index,       // a[i]
  ArrayDecl,
  New,
  Throw,
  Try,
  Object,
  Switch,
  Invalid,     // a node that always fails (EInvalidOp with `text`), after evaluating `a`
};

// Where a name lives, fixed by the resolve step. Looked up in this order:
// - `slot` >= 0: the running function's frame slot of that name; when not
//   `definite` (the declaration may not have run), only while the slot is
//   active, else the next place;
// - `cap` >= 0: the running closure's captured cell of that name (a closure
//   that found no local of that name when it was made has none: then the
//   variables);
// - at top level (`cap` < 0): the run's starting locals (the scope handed to
//   execute), then the variables.
struct NameRef {
  int32_t slot = -1;
  int32_t cap = -1;
  bool definite = false;
  rt::Atom atom;
  rt::String text;
  // Where the name was last found in the variables map: the map and the
  // slot of its entry (checked before each use; see OrderedMap::entryAt).
  mutable const void* varsMap = nullptr;
  mutable int32_t varsSlot = -1;
};

// How a closure finds each cell it captures when it is made, in the frame
// that makes it: like a NameRef read, except that `self` takes the cell that
// a named inner function is declared in.
struct CaptureSource {
  NameRef ref;
  bool self = false;
};

struct Node {
  using Run = rt::Dynamic (*)(const Node*, Frame&);
  using Test = bool (*)(const Node*, Frame&);

  Run run = nullptr;
  Test test = nullptr;
  NodeOp op = NodeOp::Const;
  Op code = Op::None;     // operator code (binary, unary, compound)
  Expr::Kind targetKind = Expr::Kind::EConst;  // kind of an assignment target
  bool flag = false;      // Increment: prefix; Block/If/Return: tail position
  bool shadow = false;    // Declare/For/Try: the name may already be bound in this frame
  bool frameScope = false;  // Block: the function's own body (its frame ends the scope)
  int32_t delta = 0;      // Increment: +1 or -1
  int32_t local = -1;     // Name: the slot when it certainly holds the value itself
  NameRef name;           // Name, Declare, For, Try (catch variable), New (class), Function (own name)
  rt::Atom escaped;       // Field, MethodCall, field targets: the escaped field name
  rt::String text;        // field name or operator text as written
  rt::Dynamic value;      // Const
  const Node* a = nullptr;
  const Node* b = nullptr;
  const Node* c = nullptr;
  std::vector<const Node*> list;           // Block, Call/MethodCall/New arguments, ArrayDecl
  std::vector<const Node*> keys;           // ArrayDecl of a map literal: the keys (list holds the values)
  std::vector<rt::Atom> fieldNames;        // Object: the escaped names (list holds the values)
  std::vector<std::vector<const Node*>> caseValues;  // Switch (list holds the bodies)
  std::vector<int32_t> clears;             // scopes: slots to clear when the scope ends
  std::vector<int32_t> catchClears;        // Try: the same for the catch body's scope
  std::vector<CaptureSource> captures;     // Function
  bool mapLiteral = false;                 // ArrayDecl
  bool badArrow = false;                   // ArrayDecl: a later element without "=>"
  const Code* fn = nullptr;                // Function: the function's code
  const Expr* src = nullptr;               // the Expr node this was made from

  // Member cache of Field and MethodCall.
  mutable const rt::ClassInfo* cacheClass = nullptr;
  mutable const rt::Member* cacheMember = nullptr;
};

}  // namespace ember
