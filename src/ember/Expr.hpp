#pragma once
// One node of the script syntax tree: the enum "ember.Expr".
//
// Two faces of one object:
// - as an rt::EnumValue: constructor index (kind), constructor name, the
//   arguments by position (args()/param(i)) and the text form
//   "EBinop(+,EIdent(a),EConst(CInt(1)))". Lists are rt::DynArray values,
//   records rt::Anon values, strings rt::String, absent parts null.
// - typed, for the interpreter: the fields below, filled once when the node
//   is made and never changed afterwards. Children are held strongly, so a
//   node stays valid whatever a script does with the arrays of its enum face.
//
// How the interpreter reads each kind (index, constructor: typed fields):
//
//   0  EConst(c)                 value (Int, Float or String, ready to return),
//                                constant (the Const)
//   1  EIdent(name)              atom (the name interned), text
//   2  EVar(name, t, init)       atom, text, type (CType or null), e1 = init or null
//   3  EParent(e)                e1
//   4  EBlock(list)              list
//   5  EField(obj, field)        e1 = object, atom/text = field as written
//   6  EBinop(op, l, r)          op (Op code), atom/text = operator, e1 = l, e2 = r
//   7  EUnop(op, prefix, e)      op (Op code; "-" is Op::Neg), atom/text = operator,
//                                prefix, e1 = operand
//   8  ECall(callee, args)       e1 = callee, list = arguments
//   9  EIf(cond, then, else)     e1, e2, e3 (else or null)
//   10 EWhile(cond, body)        e1 = cond, e2 = body
//   11 EFor(v, it, body)         atom/text = loop variable, e1 = iterated, e2 = body
//   12 EBreak                    -  (one shared node: Expr::EBreak())
//   13 EContinue                 -  (one shared node: Expr::EContinue())
//   14 EFunction(args, body, name, ret)
//                                funArgs (Arg records), required (count of args
//                                whose opt is not true), e1 = body,
//                                atom/text = function name (text null and atom
//                                invalid when anonymous), type = return type
//   15 EReturn(e)                e1 or null
//   16 EArray(a, index)          e1 = array, e2 = index
//   17 EArrayDecl(list)          list
//   18 ENew(class, args)         atom/text = class name (parts joined by "."),
//                                list = arguments
//   19 EThrow(e)                 e1
//   20 ETry(body, v, t, catch)   e1 = body, atom/text = catch variable,
//                                type = catch type or null, e2 = catch body
//   21 EObject(fields)           fields (Field records, written order, repeats kept)
//   22 ETernary(c, a, b)         e1, e2, e3
//   23 ESwitch(e, cases, def)    e1 = subject, cases (Case records), e2 = default or null
//   24 EDoWhile(cond, body)      e1 = cond, e2 = body
//   25 EMeta(name, args, e)      atom/text, list = arguments, hasArgs (false when
//                                written without parentheses: the enum face
//                                then holds null), e1 = annotated expression
//   26 ECheckType(e, t)          e1, type
//
// Records of the enum face, read by name: argument records "name", "t",
// "opt", "value" (absent fields read as null); object-field records "name",
// "e"; case records "values", "expr".
//
// `cache` is scratch space for the interpreter (e.g. the escaped field name
// of an EField, an inline cache of a member lookup); the parser leaves it
// empty. Trees are used on the main thread only.
//
// Nodes made by the parser carry only the typed face at first; their enum
// face is made from it when first read (and is then the same every time,
// lists and records included). Nodes made from enum-face arguments (make,
// the factories below) keep those arguments as given.
//
// Ownership: nodes are reference counted, and a tree is built once and may
// be run any number of times by any interpreter. Their memory comes from an
// ExprArena: the arena of the parse that made them (one for the whole tree),
// or one of their own. A node holds its arena, so a node that anything still
// holds keeps its tree's memory; its children it holds as before, by count.
// The item lists of the typed face (list, funArgs, fields, cases) live in
// the node's arena too.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "ember/CType.hpp"
#include "ember/Const.hpp"
#include "ember/ExprArena.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace ember {

// Operator codes of EBinop and EUnop nodes, classified once at parse time.
// Op::None marks an operator text with no meaning of its own ("->", "+-",
// "!" written between two operands ...): the interpreter looks its text up.
enum class Op : uint8_t {
  None,
  // binary, by priority level
  Mod,                                      // %
  Mul, Div,                                 // * /
  Add, Sub,                                 // + -
  Shl, Shr, UShr,                           // << >> >>>
  Or, And, Xor,                             // | & ^
  Eq, Neq, Gt, Lt, Ge, Le,                  // == != > < >= <=
  Interval,                                 // ...
  BoolAnd,                                  // &&
  BoolOr,                                   // ||
  Assign,                                   // =
  AssignAdd, AssignSub, AssignMul, AssignDiv, AssignMod,
  AssignShl, AssignShr, AssignUShr, AssignOr, AssignAnd, AssignXor,
  Arrow,                                    // =>
  // unary
  Not,                                      // !
  Inc, Dec,                                 // ++ --
  Neg,                                      // - (unary)
  BitNot,                                   // ~
};

class Expr final : public rt::EnumValue {
 public:
  enum class Kind : uint8_t {
    EConst = 0,
    EIdent = 1,
    EVar = 2,
    EParent = 3,
    EBlock = 4,
    EField = 5,
    EBinop = 6,
    EUnop = 7,
    ECall = 8,
    EIf = 9,
    EWhile = 10,
    EFor = 11,
    EBreak = 12,
    EContinue = 13,
    EFunction = 14,
    EReturn = 15,
    EArray = 16,
    EArrayDecl = 17,
    ENew = 18,
    EThrow = 19,
    ETry = 20,
    EObject = 21,
    ETernary = 22,
    ESwitch = 23,
    EDoWhile = 24,
    EMeta = 25,
    ECheckType = 26,
  };
  static constexpr int32_t kindCount = 27;

  // Argument record of an EFunction.
  struct Arg {
    rt::Atom name;
    rt::String text;           // the name as text
    bool opt = false;          // written with a leading "?"
    rt::Ref<CType> type;       // "t", or null
    rt::Ref<Expr> value;       // "value" (a written default), or null
  };
  // Object-field record of an EObject.
  struct Field {
    rt::Atom name;             // the key as written (not escaped)
    rt::String text;
    rt::Ref<Expr> e;
    mutable rt::Atom escaped;  // interpreter scratch, like `cache`
  };
  // A list of the typed face, in the node's arena.
  using List = ExprArena::Span<rt::Ref<Expr>>;
  using ArgList = ExprArena::Span<Arg>;
  // Case record of an ESwitch.
  struct Case {
    List values;          // at least one
    rt::Ref<Expr> expr;   // the body
  };
  // Interpreter scratch (see the top of this file).
  struct Cache {
    rt::Atom atom;
    const void* p1 = nullptr;
    const void* p2 = nullptr;
  };

  // The enum type "ember.Expr".
  static const rt::EnumInfo& info();
  // The constructor name of a kind ("EConst" ...).
  static const char* kindName(Kind k);
  // The code of an operator text; unary selects the unary reading of "-".
  static Op opCode(std::string_view text, bool unary);

  // --- constructors, arguments in the enum's order ---------------------------
  static rt::Ref<Expr> EConst(rt::Ref<Const> c);
  static rt::Ref<Expr> EIdent(const rt::String& name);
  static rt::Ref<Expr> EVar(const rt::String& name, rt::Ref<CType> t, rt::Ref<Expr> init);
  static rt::Ref<Expr> EParent(rt::Ref<Expr> e);
  static rt::Ref<Expr> EBlock(rt::Ref<rt::DynArray> list);
  static rt::Ref<Expr> EField(rt::Ref<Expr> obj, const rt::String& field);
  static rt::Ref<Expr> EBinop(const rt::String& op, rt::Ref<Expr> l, rt::Ref<Expr> r);
  static rt::Ref<Expr> EUnop(const rt::String& op, bool prefix, rt::Ref<Expr> e);
  static rt::Ref<Expr> ECall(rt::Ref<Expr> callee, rt::Ref<rt::DynArray> args);
  static rt::Ref<Expr> EIf(rt::Ref<Expr> cond, rt::Ref<Expr> then, rt::Ref<Expr> otherwise);
  static rt::Ref<Expr> EWhile(rt::Ref<Expr> cond, rt::Ref<Expr> body);
  static rt::Ref<Expr> EFor(const rt::String& v, rt::Ref<Expr> it, rt::Ref<Expr> body);
  static rt::Ref<Expr> EBreak();     // the shared node
  static rt::Ref<Expr> EContinue();  // the shared node
  // args: list of argument records (rt::Anon with "name", optional "t",
  // "opt", "value"); name null for an anonymous function.
  static rt::Ref<Expr> EFunction(rt::Ref<rt::DynArray> args, rt::Ref<Expr> body, const rt::String& name,
                                 rt::Ref<CType> ret);
  static rt::Ref<Expr> EReturn(rt::Ref<Expr> e);
  static rt::Ref<Expr> EArray(rt::Ref<Expr> a, rt::Ref<Expr> index);
  static rt::Ref<Expr> EArrayDecl(rt::Ref<rt::DynArray> list);
  static rt::Ref<Expr> ENew(const rt::String& cl, rt::Ref<rt::DynArray> args);
  static rt::Ref<Expr> EThrow(rt::Ref<Expr> e);
  static rt::Ref<Expr> ETry(rt::Ref<Expr> body, const rt::String& v, rt::Ref<CType> t, rt::Ref<Expr> catchBody);
  // fields: list of records {"name", "e"}.
  static rt::Ref<Expr> EObject(rt::Ref<rt::DynArray> fields);
  static rt::Ref<Expr> ETernary(rt::Ref<Expr> cond, rt::Ref<Expr> a, rt::Ref<Expr> b);
  // cases: list of records {"values": list of Expr, "expr": Expr}.
  static rt::Ref<Expr> ESwitch(rt::Ref<Expr> e, rt::Ref<rt::DynArray> cases, rt::Ref<Expr> def);
  static rt::Ref<Expr> EDoWhile(rt::Ref<Expr> cond, rt::Ref<Expr> body);
  // args null when written without parentheses.
  static rt::Ref<Expr> EMeta(const rt::String& name, rt::Ref<rt::DynArray> args, rt::Ref<Expr> e);
  static rt::Ref<Expr> ECheckType(rt::Ref<Expr> e, rt::Ref<CType> t);

  // A node of kind k from its enum-face arguments (children must be Expr
  // nodes, lists DynArrays, records Anons); a malformed argument throws
  // "Invalid Cast". The factories above all come here.
  static rt::Ref<Expr> make(Kind k, std::vector<rt::Dynamic> args);
  // A node of kind k with an empty typed face, in the current arena (or its
  // own), whose enum face is made from the typed face on first use: the
  // parser's way. The maker fills the typed fields (consistently: atom from
  // text, op from the operator ...) before anything else sees the node.
  static rt::Ref<Expr> blank(Kind k);
  // Whether the node is held by its maker alone and its enum face is not
  // made yet: the maker may still change its typed face.
  bool unseen() const noexcept { return refCount() == 1 && !argsMade(); }
  // The arena the node lives in (its lists go there too).
  ExprArena& arena() const noexcept { return *arena_; }
  // v itself when it is an Expr node; a tree rebuilt from enum values of
  // "ember.Expr" made elsewhere (e.g. by a script; malformed ones throw
  // "Invalid Cast", trees deeper than Limits::parseDepth "Stack overflow");
  // null for anything else.
  static rt::Ref<Expr> fromValue(const rt::Dynamic& v);

  using rt::EnumValue::is;
  bool is(Kind k) const noexcept { return kind == k; }

  // Nodes are made by the factories only, in an arena (see the top).
  static void* operator new(size_t size, ExprArena& arena) { return arena.allocate(size, alignof(Expr)); }
  static void operator delete(void*, ExprArena&) noexcept {}
  // Destroys the node, then lets go of its arena.
  static void operator delete(Expr* e, std::destroying_delete_t) noexcept;
  Expr(Kind k, std::vector<rt::Dynamic> args, ExprArena& arena);

  // --- typed face (read only) ------------------------------------------------
  const Kind kind;
  Op op = Op::None;
  bool prefix = false;
  bool hasArgs = false;
  int32_t required = 0;
  rt::Atom atom;
  rt::String text;
  rt::Dynamic value;
  rt::Ref<Const> constant;
  rt::Ref<Expr> e1, e2, e3;
  rt::Ref<CType> type;
  List list;
  ArgList funArgs;
  ExprArena::Span<Field> fields;
  ExprArena::Span<Case> cases;
  mutable Cache cache;
  // The resolved form of the tree this node is the root of (an
  // ember::Program), made by the interpreter on the first run.
  mutable rt::Ref<rt::Object> program;

  Expr(Kind k, ExprArena& arena);

  // The typed references are reported and cleared too.
  bool __holdsRefs() const override { return true; }
  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;

 private:
  // A node of kind k in the current arena, or alone in one of its own.
  static rt::Ref<Expr> create(Kind k, std::vector<rt::Dynamic> args, bool alone);
  void decode();
  std::vector<rt::Dynamic> makeArgs() const override;
  rt::Dynamic listValue() const;

  ExprArena* const arena_;
};

}  // namespace ember
