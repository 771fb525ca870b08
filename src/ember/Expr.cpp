/*
 * Builds the nodes of script syntax trees, which have two faces: a generic enum value with a
 * parameter list, and typed fields that decode fills from those parameters. The factories pass
 * their arguments through build, make and create to the constructor, where decode throws an
 * invalid cast on a wrong type. fromValue takes enum values made elsewhere and rebuilds them
 * bottom-up in convert, guided by one signature string per kind, before make sees them. Nodes from
 * blank go the other way: they start without arguments, and makeArgs derives the list from the
 * typed fields. Nodes and their typed lists live in an ExprArena, which a node holds from the end
 * of its construction until operator delete drops it.
 */
#include "ember/Expr.hpp"

#include <typeinfo>
#include <utility>

#include "ember/Limits.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"

namespace ember {

namespace {

using rt::Dynamic;
using rt::DynArray;
using rt::Ref;
using rt::String;

// These atoms are the record field names that makeArgs writes and that decode and convertRecord
// read, so both directions must use the same ones. As function-local statics they are made on
// first call, whatever the start-up order of other files.
const rt::Atom& atomName() {
  static const rt::Atom a("name");
  return a;
}
const rt::Atom& atomT() {
  static const rt::Atom a("t");
  return a;
}
const rt::Atom& atomOpt() {
  static const rt::Atom a("opt");
  return a;
}
const rt::Atom& atomValue() {
  static const rt::Atom a("value");
  return a;
}
const rt::Atom& atomE() {
  static const rt::Atom a("e");
  return a;
}
const rt::Atom& atomValues() {
  static const rt::Atom a("values");
  return a;
}
const rt::Atom& atomExpr() {
  static const rt::Atom a("expr");
  return a;
}

// Accepts nodes that are already Expr; a plain enum value of the same enum is refused here and has
// to pass through convert first. With required false, a null gives a null reference instead of the
// invalid cast.
Ref<Expr> exprArg(const Dynamic& d, bool required) {
  if (d.isNull()) {
    if (required) rt::throwInvalidCast();
    return nullptr;
  }
  rt::Object* o = d.object();
  // Parsed trees hold Expr nodes themselves: the exact type is checked first.
  if (o && typeid(*o) == typeid(Expr)) return Ref<Expr>(static_cast<Expr*>(o));
  // A null o also comes out of the cast as null, so it ends in the same throw as an object of
  // another class.
  auto* e = dynamic_cast<Expr*>(o);
  if (!e) rt::throwInvalidCast();
  return Ref<Expr>(e);
}

// With required false a null gives a null String, which decode's setName takes as "no name". With
// required true the null falls through to the string test.
String stringArg(const Dynamic& d, bool required) {
  if (d.isNull() && !required) return String();
  if (!d.isString()) rt::throwInvalidCast();
  return d.rawString();
}

Ref<CType> typeArg(const Dynamic& d, bool required) {
  if (d.isNull()) {
    if (required) rt::throwInvalidCast();
    return nullptr;
  }
  auto* t = dynamic_cast<CType*>(d.object());
  if (!t) rt::throwInvalidCast();
  return Ref<CType>(t);
}

// The result is a borrowed pointer: it is good only while the value in d keeps the array alive.
// The same holds for recordArg.
DynArray* listArg(const Dynamic& d) {
  rt::Object* o = d.object();
  if (o && typeid(*o) == typeid(DynArray)) return static_cast<DynArray*>(o);
  auto* a = dynamic_cast<DynArray*>(o);
  if (!a) rt::throwInvalidCast();
  return a;
}

rt::Anon* recordArg(const Dynamic& d) {
  auto* a = dynamic_cast<rt::Anon*>(d.object());
  if (!a) rt::throwInvalidCast();
  return a;
}

// Space is reserved in the arena for the exact element count before the first push. A null element
// is an invalid cast, while an empty array gives an empty list.
void exprList(const Dynamic& d, ExprArena& arena, Expr::List& out) {
  DynArray* a = listArg(d);
  out.reserve(arena, a->size());
  for (const Dynamic& x : a->items()) out.push(exprArg(x, true));
}

// --- conversion of enum values made elsewhere --------------------------------

// Argument signatures per kind: e expression (or null), l list of
// expressions, L list or null, s string (or null), b bool, c constant,
// t type (or null), A argument records, F field records, C case records.
const char* const kSignatures[Expr::kindCount] = {
    "c", "s", "ste", "e", "l", "es", "see", "sbe", "el", "eee", "ee", "see", "", "",
    "Aest", "e", "ee", "l", "sl", "e", "este", "F", "eee", "eCe", "ee", "sLe", "et"};

// Declared ahead because convert, convertExpr, convertList and convertRecord call one another.
Ref<Expr> convert(const Dynamic& v, int depth);

// Lets null through, since whether a child may be missing is decided later by decode. A value that
// convert does not recognise comes back as null and becomes an invalid cast here.
Dynamic convertExpr(const Dynamic& d, int depth) {
  if (d.isNull()) return d;
  Ref<Expr> e = convert(d, depth);
  if (!e) rt::throwInvalidCast();
  return Dynamic(e);
}

Ref<DynArray> convertList(const Dynamic& d, int depth) {
  DynArray* a = listArg(d);
  auto out = rt::make<DynArray>();
  for (const Dynamic& x : a->items()) {
    // Tested before convertExpr, which would pass the null on as a valid missing child.
    if (x.isNull()) rt::throwInvalidCast();
    out->push(convertExpr(x, depth));
  }
  return out;
}

Dynamic convertType(const Dynamic& d) {
  if (d.isNull()) return d;
  Ref<CType> t = CType::fromValue(d);
  if (!t) rt::throwInvalidCast();
  return Dynamic(t);
}

// A copy of a record with the named fields converted.
Ref<rt::Anon> convertRecord(const Dynamic& d, int depth) {
  rt::Anon* r = recordArg(d);
  auto out = rt::make<rt::Anon>();
  // The field name alone picks the conversion, so one function serves argument, field and case
  // records. For a case record, "values" goes through convertList and "expr" through convertExpr;
  // names and the "opt" flag are copied as they are.
  for (const auto& [k, x] : r->entries()) {
    if (k == atomT())
      out->set(k, convertType(x));
    else if (k == atomValue() || k == atomE() || k == atomExpr())
      out->set(k, convertExpr(x, depth));
    else if (k == atomValues())
      out->set(k, Dynamic(convertList(x, depth)));
    else
      out->set(k, x);
  }
  return out;
}

// Returns null for a value that is no Expr enum value, which lets fromValue report it without an
// exception. A value that is one but has unfit contents throws instead.
Ref<Expr> convert(const Dynamic& v, int depth) {
  rt::Object* o = v.object();
  // The kind test must come first: it is what permits the static_cast to EnumValue below.
  if (!o || o->__kind() != rt::ObjKind::Enum) return nullptr;
  // A finished node is returned as it is, without a copy or a walk through its children, and
  // before the depth test, so it ends the recursion at no cost in depth.
  if (auto* e = dynamic_cast<Expr*>(o)) return Ref<Expr>(e);
  auto* ev = static_cast<rt::EnumValue*>(o);
  // Enum types are told apart by the address of their info. Past this line the index is one of the
  // constructors listed in info(), so it is valid for kSignatures.
  if (&ev->enumInfo() != &Expr::info()) return nullptr;
  // Bounds the native recursion. The outermost value has depth 0 and its children depth 1, also
  // when they sit in a list or a record, so a value nested parseDepth levels below the top fails
  // with the stack overflow text.
  if (depth >= Limits::parseDepth) rt::throwString(Limits::stackOverflow);
  auto kind = static_cast<Expr::Kind>(ev->index());
  if (kind == Expr::Kind::EBreak) return Expr::EBreak();
  if (kind == Expr::Kind::EContinue) return Expr::EContinue();
  const char* sig = kSignatures[ev->index()];
  std::vector<Dynamic> args;
  // Letter i of the signature describes parameter i. For EVar, "ste" copies the name, converts the
  // type and converts the initial value; the end of the string ends the loop.
  for (size_t i = 0; sig[i]; ++i) {
    const Dynamic& a = ev->param(i);
    switch (sig[i]) {
      case 'e': args.push_back(convertExpr(a, depth + 1)); break;
      case 'l': args.emplace_back(convertList(a, depth + 1)); break;
      // Null is kept rather than turned into an empty list, because decode sets hasArgs for EMeta
      // from that difference.
      case 'L': args.push_back(a.isNull() ? a : Dynamic(convertList(a, depth + 1))); break;
      case 'c': {
        Ref<Const> c = Const::fromValue(a);
        if (!c) rt::throwInvalidCast();
        args.emplace_back(c);
        break;
      }
      case 't': args.push_back(convertType(a)); break;
      case 'A':
      case 'F':
      case 'C': {
        auto out = rt::make<DynArray>();
        for (const Dynamic& r : listArg(a)->items()) out->push(Dynamic(convertRecord(r, depth + 1)));
        args.emplace_back(out);
        break;
      }
      // Strings and Bools are copied unchecked; decode tests them when make builds the node.
      default: args.push_back(a); break;
    }
  }
  return Expr::make(kind, std::move(args));
}

}  // namespace

// The order of the constructors must match Expr::Kind, kSignatures and the names in kindName,
// because an index is cast to a Kind and back. The numbers are the arities to which make pads or
// cuts an argument list.
const rt::EnumInfo& Expr::info() {
  static const rt::EnumInfo& e = rt::EnumInfo::define(
      "ember.Expr", {{"EConst", 1},    {"EIdent", 1},     {"EVar", 3},      {"EParent", 1},   {"EBlock", 1},
                     {"EField", 2},    {"EBinop", 3},     {"EUnop", 3},     {"ECall", 2},     {"EIf", 3},
                     {"EWhile", 2},    {"EFor", 3},       {"EBreak", 0},    {"EContinue", 0}, {"EFunction", 4},
                     {"EReturn", 1},   {"EArray", 2},     {"EArrayDecl", 1}, {"ENew", 2},     {"EThrow", 1},
                     {"ETry", 4},      {"EObject", 1},    {"ETernary", 3},  {"ESwitch", 3},   {"EDoWhile", 2},
                     {"EMeta", 3},     {"ECheckType", 2}});
  return e;
}

namespace {
// Defined at start-up, so that the enum can be found by name before first use.
[[maybe_unused]] const rt::EnumInfo& kExprDefined = Expr::info();
}  // namespace

const char* Expr::kindName(Kind k) {
  static const char* const names[kindCount] = {
      "EConst",    "EIdent", "EVar",     "EParent",    "EBlock", "EField",  "EBinop",   "EUnop",   "ECall",
      "EIf",       "EWhile", "EFor",     "EBreak",     "EContinue", "EFunction", "EReturn", "EArray", "EArrayDecl",
      "ENew",      "EThrow", "ETry",     "EObject",    "ETernary", "ESwitch", "EDoWhile", "EMeta",  "ECheckType"};
  auto i = static_cast<size_t>(k);
  // A kind outside the table gives an empty text instead of reading past the end.
  return i < static_cast<size_t>(kindCount) ? names[i] : "";
}

// The unary flag is needed because "-" is Neg before an operand and Sub between two. An unknown
// text gives Op::None and no failure, so decode accepts such a node and its text still holds the
// operator.
Op Expr::opCode(std::string_view t, bool unary) {
  if (unary) {
    if (t == "!") return Op::Not;
    if (t == "++") return Op::Inc;
    if (t == "--") return Op::Dec;
    if (t == "-") return Op::Neg;
    if (t == "~") return Op::BitNot;
    return Op::None;
  }
  struct Entry {
    std::string_view text;
    Op op;
  };
  static const Entry table[] = {
      {"%", Op::Mod},          {"*", Op::Mul},          {"/", Op::Div},           {"+", Op::Add},
      {"-", Op::Sub},          {"<<", Op::Shl},         {">>", Op::Shr},          {">>>", Op::UShr},
      {"|", Op::Or},           {"&", Op::And},          {"^", Op::Xor},           {"==", Op::Eq},
      {"!=", Op::Neq},         {">", Op::Gt},           {"<", Op::Lt},            {">=", Op::Ge},
      {"<=", Op::Le},          {"...", Op::Interval},   {"&&", Op::BoolAnd},      {"||", Op::BoolOr},
      {"=", Op::Assign},       {"+=", Op::AssignAdd},   {"-=", Op::AssignSub},    {"*=", Op::AssignMul},
      {"/=", Op::AssignDiv},   {"%=", Op::AssignMod},   {"<<=", Op::AssignShl},   {">>=", Op::AssignShr},
      {">>>=", Op::AssignUShr}, {"|=", Op::AssignOr},   {"&=", Op::AssignAnd},    {"^=", Op::AssignXor},
      {"=>", Op::Arrow}};
  // Whole texts are compared, so ">" cannot match ">>=" and the order of the entries does not
  // matter.
  for (const Entry& e : table)
    if (e.text == t) return e.op;
  return Op::None;
}

Expr::Expr(Kind k, std::vector<rt::Dynamic> a, ExprArena& arena)
    : rt::EnumValue(&info(), static_cast<int32_t>(k), std::move(a)), kind(k), arena_(&arena) {
  // Runs after arena_ is set, since the lists are reserved in it, and before the hold. If decode
  // throws, the destructor of the node does not run and no hold is left without its drop.
  decode();
  // Built whole: from here on the node holds its arena (released by the
  // destroying delete below, after the destructor).
  arena_->hold();
}

// Leaves both the argument list and the typed fields unfilled and skips decode, so nothing checks
// what the creator puts into the fields.
Expr::Expr(Kind k, ExprArena& arena)
    : rt::EnumValue(&info(), static_cast<int32_t>(k), Deferred{}), kind(k), arena_(&arena) {
  arena_->hold();
}

// Makes a new node even for EBreak and EContinue, unlike make, so such nodes must be recognised by
// kind and not by comparing pointers with the shared ones.
Ref<Expr> Expr::blank(Kind k) {
  if (static_cast<int32_t>(k) >= kindCount) rt::throwInvalidCast();
  ExprArena::Pick pick;
  return Ref<Expr>(new (pick.arena()) Expr(k, pick.arena()), rt::adopt);
}

// Gives a new array holding the same nodes; changing that array does not change list.
Dynamic Expr::listValue() const {
  std::vector<Dynamic> items;
  items.reserve(list.size());
  for (const Ref<Expr>& x : list) items.emplace_back(x);
  return Dynamic(rt::make<DynArray>(std::move(items)));
}

// The enum face of a node made blank, from its typed face: the arguments
// the factories would have been given for it.
std::vector<Dynamic> Expr::makeArgs() const {
  auto e = [](const Ref<Expr>& x) { return Dynamic(x); };
  // Each case must give its values in the order in which decode reads them. EBinop for a + b gives
  // {"+", e1, e2}, and decode takes the text from 0 and the operands from 1 and 2.
  switch (kind) {
    case Kind::EConst: return {Dynamic(constant)};
    case Kind::EIdent: return {Dynamic(text)};
    case Kind::EVar: return {Dynamic(text), Dynamic(type), e(e1)};
    case Kind::EParent:
    case Kind::EThrow:
    case Kind::EReturn: return {e(e1)};
    case Kind::EBlock:
    case Kind::EArrayDecl: return {listValue()};
    case Kind::EField: return {e(e1), Dynamic(text)};
    case Kind::EBinop: return {Dynamic(text), e(e1), e(e2)};
    case Kind::EUnop: return {Dynamic(text), Dynamic(prefix), e(e1)};
    case Kind::ECall: return {e(e1), listValue()};
    case Kind::EIf:
    case Kind::ETernary: return {e(e1), e(e2), e(e3)};
    case Kind::EWhile:
    case Kind::EDoWhile:
    case Kind::EArray: return {e(e1), e(e2)};
    case Kind::EFor: return {Dynamic(text), e(e1), e(e2)};
    case Kind::EBreak:
    case Kind::EContinue: return {};
    case Kind::EFunction: {
      auto recs = rt::make<DynArray>();
      for (const Arg& a : funArgs) {
        auto r = rt::anon({{atomName(), Dynamic(a.text)}});
        // Fields without a value are left out of the record. decode treats a missing "opt" as
        // false and accepts a null type or default value.
        if (a.opt) r->set(atomOpt(), Dynamic(true));
        if (a.type) r->set(atomT(), Dynamic(a.type));
        if (a.value) r->set(atomValue(), Dynamic(a.value));
        recs->push(Dynamic(std::move(r)));
      }
      return {Dynamic(std::move(recs)), e(e1), Dynamic(text), Dynamic(type)};
    }
    case Kind::ENew: return {Dynamic(text), listValue()};
    case Kind::ETry: return {e(e1), Dynamic(text), Dynamic(type), e(e2)};
    case Kind::EObject: {
      auto recs = rt::make<DynArray>();
      for (const Field& f : fields) recs->push(Dynamic(rt::anon({{atomName(), Dynamic(f.text)}, {atomE(), Dynamic(f.e)}})));
      return {Dynamic(std::move(recs))};
    }
    case Kind::ESwitch: {
      auto recs = rt::make<DynArray>();
      for (const Case& c : cases) {
        auto values = rt::make<DynArray>();
        for (const Ref<Expr>& v : c.values) values->push(Dynamic(v));
        recs->push(Dynamic(rt::anon({{atomValues(), Dynamic(std::move(values))}, {atomExpr(), Dynamic(c.expr)}})));
      }
      return {e(e1), Dynamic(std::move(recs)), e(e2)};
    }
    // hasArgs keeps metadata without an argument list (null) apart from metadata with an empty
    // one.
    case Kind::EMeta: return {Dynamic(text), hasArgs ? listValue() : Dynamic(), e(e1)};
    case Kind::ECheckType: return {e(e1), Dynamic(type)};
  }
  return {};
}

// The typed fields hold references of their own beside those in the enum parameters, so both sets
// are visited. A new reference field has to be added here and in __clearRefs.
void Expr::__traverse(rt::Tracer& t) {
  rt::EnumValue::__traverse(t);
  t.visit(constant);
  t.visit(e1);
  t.visit(e2);
  t.visit(e3);
  t.visit(type);
  for (const Ref<Expr>& x : list) t.visit(x);
  for (const Arg& a : funArgs) {
    t.visit(a.type);
    t.visit(a.value);
  }
  for (const Field& f : fields) t.visit(f.e);
  for (const Case& c : cases) {
    for (const Ref<Expr>& v : c.values) t.visit(v);
    t.visit(c.expr);
  }
}

void Expr::__clearRefs() {
  rt::EnumValue::__clearRefs();
  // Released once every field already reads null.
  std::vector<rt::Ref<rt::Object>> gone;
  // Moves the reference into gone instead of releasing it, since a release could run destructors
  // that reach this node while it is half cleared. The lists keep their length, with null entries.
  auto take = [&](auto& r) {
    if (r) gone.emplace_back(std::move(r));
  };
  take(constant);
  take(e1);
  take(e2);
  take(e3);
  take(type);
  for (Ref<Expr>& x : list) take(x);
  for (Arg& a : funArgs) {
    take(a.type);
    take(a.value);
  }
  for (Field& f : fields) take(f.e);
  for (Case& c : cases) {
    for (Ref<Expr>& v : c.values) take(v);
    take(c.expr);
  }
}

// The order matters: arena_ is read while the node still exists, the destructor then releases the
// fields and lists, and the drop comes last because the node's own memory belongs to the arena.
void Expr::operator delete(Expr* e, std::destroying_delete_t) noexcept {
  ExprArena* arena = e->arena_;
  e->~Expr();
  arena->drop();
}

// Fills the typed fields from the parameters, with the kind deciding which fields are used. Any
// mismatch throws out of the constructor, so a half-decoded node is never handed out.
void Expr::decode() {
  auto at = [&](size_t i) -> const Dynamic& { return param(i); };
  auto setName = [&](const Dynamic& d, bool required) {
    text = stringArg(d, required);
    // A null name, possible just for EFunction, leaves atom as it was initialised.
    if (!text.isNull()) atom = rt::Atom(text);
  };
  switch (kind) {
    case Kind::EConst: {
      rt::Object* o = at(0).object();
      auto* c = o && typeid(*o) == typeid(Const) ? static_cast<Const*>(o) : dynamic_cast<Const*>(o);
      if (!c) rt::throwInvalidCast();
      constant = Ref<Const>(c);
      value = c->value;
      break;
    }
    case Kind::EIdent:
      setName(at(0), true);
      break;
    case Kind::EVar:
      setName(at(0), true);
      type = typeArg(at(1), false);
      e1 = exprArg(at(2), false);
      break;
    case Kind::EParent:
    case Kind::EThrow:
      e1 = exprArg(at(0), true);
      break;
    case Kind::EReturn:
      e1 = exprArg(at(0), false);
      break;
    case Kind::EBlock:
    case Kind::EArrayDecl:
      exprList(at(0), *arena_, list);
      break;
    case Kind::EField:
      e1 = exprArg(at(0), true);
      setName(at(1), true);
      break;
    case Kind::EBinop:
      setName(at(0), true);
      // Resolved once here from the text; the same "-" would be looked up as unary in the EUnop
      // case.
      op = opCode(text.view(), false);
      e1 = exprArg(at(1), true);
      e2 = exprArg(at(2), true);
      break;
    case Kind::EUnop:
      setName(at(0), true);
      op = opCode(text.view(), true);
      if (!at(1).isBool()) rt::throwInvalidCast();
      prefix = at(1).rawBool();
      e1 = exprArg(at(2), true);
      break;
    case Kind::ECall:
      e1 = exprArg(at(0), true);
      exprList(at(1), *arena_, list);
      break;
    case Kind::EIf:
      e1 = exprArg(at(0), true);
      e2 = exprArg(at(1), true);
      // The else branch may be missing here, whereas ETernary below requires all three
      // expressions.
      e3 = exprArg(at(2), false);
      break;
    case Kind::EWhile:
    case Kind::EDoWhile:
    case Kind::EArray:
      e1 = exprArg(at(0), true);
      e2 = exprArg(at(1), true);
      break;
    case Kind::EFor:
      setName(at(0), true);
      e1 = exprArg(at(1), true);
      e2 = exprArg(at(2), true);
      break;
    case Kind::EBreak:
    case Kind::EContinue:
      break;
    case Kind::EFunction: {
      DynArray* recs = listArg(at(0));
      funArgs.reserve(*arena_, recs->size());
      for (const Dynamic& r : recs->items()) {
        rt::Anon* rec = recordArg(r);
        Arg& arg = funArgs.emplace();
        arg.text = stringArg(rec->get(atomName()), true);
        arg.name = rt::Atom(arg.text);
        Dynamic o = rec->get(atomOpt());
        // A missing, null or non-Bool "opt" counts as not optional, without a failure.
        arg.opt = o.isBool() && o.rawBool();
        arg.type = typeArg(rec->get(atomT()), false);
        arg.value = exprArg(rec->get(atomValue()), false);
        // Counts the parameters not marked optional, wherever they stand: for (a, ?b, c) it adds
        // 2. A default value alone does not make a parameter optional, so it is still counted.
        if (!arg.opt) ++required;
      }
      e1 = exprArg(at(1), true);
      setName(at(2), false);
      type = typeArg(at(3), false);
      break;
    }
    case Kind::ENew:
      setName(at(0), true);
      exprList(at(1), *arena_, list);
      break;
    case Kind::ETry:
      e1 = exprArg(at(0), true);
      setName(at(1), true);
      type = typeArg(at(2), false);
      e2 = exprArg(at(3), true);
      break;
    case Kind::EObject: {
      DynArray* recs = listArg(at(0));
      fields.reserve(*arena_, recs->size());
      for (const Dynamic& r : recs->items()) {
        rt::Anon* rec = recordArg(r);
        Field& f = fields.emplace();
        f.text = stringArg(rec->get(atomName()), true);
        f.name = rt::Atom(f.text);
        f.e = exprArg(rec->get(atomE()), true);
      }
      break;
    }
    case Kind::ETernary:
      e1 = exprArg(at(0), true);
      e2 = exprArg(at(1), true);
      e3 = exprArg(at(2), true);
      break;
    case Kind::ESwitch: {
      e1 = exprArg(at(0), true);
      DynArray* recs = listArg(at(1));
      cases.reserve(*arena_, recs->size());
      for (const Dynamic& r : recs->items()) {
        rt::Anon* rec = recordArg(r);
        Case& c = cases.emplace();
        // A case may have an empty value list, but each value in it and the case's expression must
        // be present.
        exprList(rec->get(atomValues()), *arena_, c.values);
        c.expr = exprArg(rec->get(atomExpr()), true);
      }
      e2 = exprArg(at(2), false);
      break;
    }
    case Kind::EMeta:
      setName(at(0), true);
      // Recorded before the list is read, because a null and an empty argument list both leave
      // list empty.
      hasArgs = !at(1).isNull();
      if (hasArgs) exprList(at(1), *arena_, list);
      e1 = exprArg(at(2), true);
      break;
    case Kind::ECheckType:
      e1 = exprArg(at(0), true);
      // Required here, while the types of EVar, EFunction and ETry may be null.
      type = typeArg(at(1), true);
      break;
  }
}

// --- factories ---------------------------------------------------------------

namespace {

// The parameters of a new node, each made once in place (no list to copy).
template <class... A>
Ref<Expr> build(Expr::Kind k, A&&... a) {
  // Arguments are appended from left to right, so callers must give them in the order of the
  // constructor's parameters.
  std::vector<Dynamic> v;
  v.reserve(sizeof...(A));
  (v.emplace_back(std::forward<A>(a)), ...);
  return Expr::make(k, std::move(v));
}

}  // namespace

// The range test precedes the arity lookup, which needs a valid index. EBreak and EContinue give
// the shared nodes and ignore args.
Ref<Expr> Expr::make(Kind k, std::vector<Dynamic> args) {
  if (static_cast<int32_t>(k) >= kindCount) rt::throwInvalidCast();
  if (k == Kind::EBreak) return EBreak();
  if (k == Kind::EContinue) return EContinue();
  // Missing trailing arguments become null and surplus ones are dropped. EVar given just a name
  // becomes {name, null, null} and decodes; EIf given just a condition fails in decode, because
  // its second expression is required.
  args.resize(static_cast<size_t>(info().arity(static_cast<int32_t>(k))));
  return create(k, std::move(args), false);
}

// The pick stays alive until the node is built and has taken its own hold on the arena. The alone
// flag is passed on for the shared nodes, which must not sit in a parse's arena.
Ref<Expr> Expr::create(Kind k, std::vector<Dynamic> args, bool alone) {
  ExprArena::Pick pick(alone);
  return Ref<Expr>(new (pick.arena()) Expr(k, std::move(args), pick.arena()), rt::adopt);
}

// Null means that v is not an Expr value at all; wrong contents or too deep nesting throw.
Ref<Expr> Expr::fromValue(const Dynamic& v) { return convert(v, 0); }

// This and the factories below go through decode, so a null passed for a required child compiles
// but throws an invalid cast at run time.
Ref<Expr> Expr::EConst(Ref<Const> c) { return build(Kind::EConst, Dynamic(c)); }

Ref<Expr> Expr::EIdent(const String& name) { return build(Kind::EIdent, Dynamic(name)); }

// Both t and init may be null, as for a declaration with a name alone.
Ref<Expr> Expr::EVar(const String& name, Ref<CType> t, Ref<Expr> init) {
  return build(Kind::EVar, Dynamic(name), Dynamic(t), Dynamic(init));
}

Ref<Expr> Expr::EParent(Ref<Expr> e) { return build(Kind::EParent, Dynamic(e)); }

Ref<Expr> Expr::EBlock(Ref<DynArray> list) { return build(Kind::EBlock, Dynamic(list)); }

Ref<Expr> Expr::EField(Ref<Expr> obj, const String& field) { return build(Kind::EField, Dynamic(obj), Dynamic(field)); }

Ref<Expr> Expr::EBinop(const String& op, Ref<Expr> l, Ref<Expr> r) {
  return build(Kind::EBinop, Dynamic(op), Dynamic(l), Dynamic(r));
}

Ref<Expr> Expr::EUnop(const String& op, bool prefix, Ref<Expr> e) {
  return build(Kind::EUnop, Dynamic(op), Dynamic(prefix), Dynamic(e));
}

Ref<Expr> Expr::ECall(Ref<Expr> callee, Ref<DynArray> args) { return build(Kind::ECall, Dynamic(callee), Dynamic(args)); }

Ref<Expr> Expr::EIf(Ref<Expr> cond, Ref<Expr> then, Ref<Expr> otherwise) {
  return build(Kind::EIf, Dynamic(cond), Dynamic(then), Dynamic(otherwise));
}

Ref<Expr> Expr::EWhile(Ref<Expr> cond, Ref<Expr> body) { return build(Kind::EWhile, Dynamic(cond), Dynamic(body)); }

Ref<Expr> Expr::EFor(const String& v, Ref<Expr> it, Ref<Expr> body) {
  return build(Kind::EFor, Dynamic(v), Dynamic(it), Dynamic(body));
}

// Every call returns the same node, made on the first call and kept by the static reference. Trees
// share it, so nothing specific to one tree may be stored in it.
Ref<Expr> Expr::EBreak() {
  // Alone: a shared node must not keep the arena of the parse that met it first.
  static const Ref<Expr> e = create(Kind::EBreak, {}, true);
  return e;
}

Ref<Expr> Expr::EContinue() {
  static const Ref<Expr> e = create(Kind::EContinue, {}, true);
  return e;
}

// args must be an array of parameter records, empty for a function without parameters, as a null
// fails in decode. name and ret may be null.
Ref<Expr> Expr::EFunction(Ref<DynArray> args, Ref<Expr> body, const String& name, Ref<CType> ret) {
  return build(Kind::EFunction, Dynamic(args), Dynamic(body), Dynamic(name), Dynamic(ret));
}

Ref<Expr> Expr::EReturn(Ref<Expr> e) { return build(Kind::EReturn, Dynamic(e)); }

Ref<Expr> Expr::EArray(Ref<Expr> a, Ref<Expr> index) { return build(Kind::EArray, Dynamic(a), Dynamic(index)); }

Ref<Expr> Expr::EArrayDecl(Ref<DynArray> list) { return build(Kind::EArrayDecl, Dynamic(list)); }

Ref<Expr> Expr::ENew(const String& cl, Ref<DynArray> args) { return build(Kind::ENew, Dynamic(cl), Dynamic(args)); }

Ref<Expr> Expr::EThrow(Ref<Expr> e) { return build(Kind::EThrow, Dynamic(e)); }

Ref<Expr> Expr::ETry(Ref<Expr> body, const String& v, Ref<CType> t, Ref<Expr> catchBody) {
  return build(Kind::ETry, Dynamic(body), Dynamic(v), Dynamic(t), Dynamic(catchBody));
}

// Each record needs a string "name" and an expression "e"; the order of the records becomes the
// order of fields.
Ref<Expr> Expr::EObject(Ref<DynArray> fields) { return build(Kind::EObject, Dynamic(fields)); }

Ref<Expr> Expr::ETernary(Ref<Expr> cond, Ref<Expr> a, Ref<Expr> b) {
  return build(Kind::ETernary, Dynamic(cond), Dynamic(a), Dynamic(b));
}

// cases holds records with "values" and "expr"; def may be null when there is no default branch.
Ref<Expr> Expr::ESwitch(Ref<Expr> e, Ref<DynArray> cases, Ref<Expr> def) {
  return build(Kind::ESwitch, Dynamic(e), Dynamic(cases), Dynamic(def));
}

// The condition comes first although the body runs first, so e1 and e2 mean the same as in EWhile.
Ref<Expr> Expr::EDoWhile(Ref<Expr> cond, Ref<Expr> body) { return build(Kind::EDoWhile, Dynamic(cond), Dynamic(body)); }

Ref<Expr> Expr::EMeta(const String& name, Ref<DynArray> args, Ref<Expr> e) {
  return build(Kind::EMeta, Dynamic(name), Dynamic(args), Dynamic(e));
}

Ref<Expr> Expr::ECheckType(Ref<Expr> e, Ref<CType> t) { return build(Kind::ECheckType, Dynamic(e), Dynamic(t)); }

}  // namespace ember
