/*
 * Turns script text into an expression tree by recursive descent, one token at a time, with unread
 * tokens pushed back when a lookahead does not fit. Statements come from parseFullExpr, which
 * calls parseExpr for the start of an expression and parseExprNext for whatever extends it;
 * makeBinop and makeUnop then reshape the tree by priority. Child nodes of unknown number wait on
 * the shared stack items_: a method notes its height, pushes, and takes off what lies above, so
 * nested calls must leave the height as they found it. The same tokens also feed the type parser
 * at the end.
 */
#include "ember/Parser.hpp"

#include <string>
#include <utility>

#include "ember/Error.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace ember {

namespace {

using rt::Dynamic;
using rt::DynArray;
using rt::Ref;
using rt::String;
using TK = Token::Kind;
using EK = Expr::Kind;

Ref<DynArray> newList() { return rt::make<DynArray>(); }

const rt::Atom& atomName() {
  static const rt::Atom a("name");
  return a;
}

}  // namespace

// The casts are needed for the members inherited from a base: a pointer to such a member has the
// base's type, and the cast makes it a pointer into Parser. The field "char" maps to `ch`, because
// char is a keyword in C++.
RT_REGISTER(ember::Parser, "ember.Parser", rt::Object)
void Parser::__reflect(rt::ClassBuilder<Parser>& b) {
  // Fields in the order the parser declares them (the tokenizer's and the
  // preprocessor's included).
  b.ctor<>()
      .field("line", static_cast<int32_t Parser::*>(&Parser::line))
      .field("opChars", static_cast<String Parser::*>(&Parser::opChars))
      .field("identChars", static_cast<String Parser::*>(&Parser::identChars))
      .field("opPriority", &Parser::opPriority)
      .field("opRightAssoc", &Parser::opRightAssoc)
      .field("unops", &Parser::unops)
      .field("preprocesorValues", static_cast<Ref<rt::DynStringMap> Parser::*>(&Parser::preprocesorValues))
      .field("allowJSON", static_cast<bool Parser::*>(&Parser::allowJSON))
      .field("allowTypes", &Parser::allowTypes)
      .field("allowMetadata", &Parser::allowMetadata)
      .field("char", static_cast<int32_t Parser::*>(&Parser::ch))
      .field("uid", &Parser::uid)
      .method("parseString", &Parser::parseString, rt::opt(Dynamic("ember")))
      .method("parse", &Parser::parse, rt::opt(Dynamic("ember")));
}

// The priority of an operator is its row number, so a smaller number binds tighter: "*" gets 1,
// "+" gets 2 and "=" gets 9. Only the last row groups to the right.
Parser::Parser()
    : opPriority(rt::make<rt::StringMap<int32_t>>()),
      opRightAssoc(rt::make<rt::StringMap<bool>>()),
      unops(rt::make<rt::StringMap<bool>>()) {
  // Ten levels, the tightest first.
  static const char* const levels[][13] = {
      {"%"},
      {"*", "/"},
      {"+", "-"},
      {"<<", ">>", ">>>"},
      {"|", "&", "^"},
      {"==", "!=", ">", "<", ">=", "<="},
      {"..."},
      {"&&"},
      {"||"},
      {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>"},
  };
  for (int32_t p = 0; p < 10; ++p)
    for (const char* op : levels[p]) {
      // Shorter rows are padded with nulls, which end them here. The last row fills all 13 places
      // and ends with the array, so a further operator there needs a wider table.
      if (!op) break;
      opPriority->set(String(op), p);
      if (p == 9) opRightAssoc->set(String(op), true);
    }
  // The value tells whether the operator may also follow its operand: true for "++" and "--",
  // false for those that only stand in front.
  unops->set(String("!"), false);
  unops->set(String("++"), true);
  unops->set(String("--"), true);
  unops->set(String("-"), false);
  unops->set(String("~"), false);
}

namespace {

// Field names of the records the parser builds, interned once.
struct FieldAtoms {
  rt::Atom name{"name"}, t{"t"}, e{"e"}, meta{"meta"}, params{"params"}, values{"values"};
};
const FieldAtoms kField;

}  // namespace

// --- node helpers ----------------------------------------------------------------

namespace {

Ref<Expr> blank(EK k) { return Expr::blank(k); }

// Keeps the text and the atom of a node in step; the operator, field, variable and loop names all
// go through here.
void setName(Expr& e, const String& name) {
  e.text = name;
  e.atom = rt::Atom(name);
}

Ref<Expr> mkConst(Ref<Const> c) {
  Ref<Expr> e = blank(EK::EConst);
  // The value is stored beside the constant it came from; parseExpr later reads the constant when
  // it folds a minus sign.
  e->value = c->value;
  e->constant = std::move(c);
  return e;
}

Ref<Expr> mkIdent(const String& name) {
  Ref<Expr> e = blank(EK::EIdent);
  setName(*e, name);
  return e;
}

Ref<Expr> mk1(EK k, Ref<Expr> a) {
  Ref<Expr> e = blank(k);
  e->e1 = std::move(a);
  return e;
}

Ref<Expr> mk2(EK k, Ref<Expr> a, Ref<Expr> b) {
  Ref<Expr> e = blank(k);
  e->e1 = std::move(a);
  e->e2 = std::move(b);
  return e;
}

Ref<Expr> mk3(EK k, Ref<Expr> a, Ref<Expr> b, Ref<Expr> c) {
  Ref<Expr> e = blank(k);
  e->e1 = std::move(a);
  e->e2 = std::move(b);
  e->e3 = std::move(c);
  return e;
}

// The text is kept along with the code because makeBinop looks up the priority of a finished node
// by its text.
Ref<Expr> mkBinop(const String& op, Op code, Ref<Expr> l, Ref<Expr> r) {
  Ref<Expr> e = mk2(EK::EBinop, std::move(l), std::move(r));
  setName(*e, op);
  e->op = code;
  return e;
}

Ref<Expr> mkUnop(const String& op, Op code, bool prefix, Ref<Expr> a) {
  Ref<Expr> e = mk1(EK::EUnop, std::move(a));
  setName(*e, op);
  e->op = code;
  e->prefix = prefix;
  return e;
}

Ref<Expr> mkField(Ref<Expr> obj, const String& field) {
  Ref<Expr> e = mk1(EK::EField, std::move(obj));
  setName(*e, field);
  return e;
}

Ref<Expr> mkVar(const String& name, Ref<CType> t, Ref<Expr> init) {
  Ref<Expr> e = mk1(EK::EVar, std::move(init));
  setName(*e, name);
  e->type = std::move(t);
  return e;
}

}  // namespace

// Moves the items from height `from` upwards into the list of e and cuts the stack back to that
// height. The exact count is reserved first in the node's arena, so the pushes need no further
// room.
void Parser::takeItems(size_t from, Expr& e) {
  e.list.reserve(e.arena(), items_.size() - from);
  for (size_t i = from; i < items_.size(); ++i) e.list.push(std::move(items_[i]));
  items_.resize(from);
}

Ref<Expr> Parser::block(size_t from) {
  Ref<Expr> e = blank(EK::EBlock);
  takeItems(from, *e);
  return e;
}

// --- entry points ----------------------------------------------------------------

Ref<Expr> Parser::parseString(const String& text, const String& origin) { return parse(text, origin); }

Ref<Expr> Parser::parse(const String& text, const String& /*origin*/) {
  // Every node and constant of the tree goes to one arena.
  ExprArena::Scope arena;
  // Each parse starts with an empty stack and an empty operator cache, so changes made to the
  // operator tables between two parses take effect. The counter starts again too, which makes the
  // generated names the same for the same text.
  items_.clear();
  opCache_.fill(OpInfo{});
  start(text);
  startPreprocessor();
  uid = 0;
  try {
    for (;;) {
      Token t = token();
      if (t.kind == TK::TEof) break;
      // The token was read only to test for the end of the text; parseFullExpr has to see it again
      // as its first token.
      push(std::move(t));
      parseFullExpr();
    }
  } catch (...) {
    // Nothing of a failed parse stays behind (the items and pushed-back
    // tokens would keep nodes, and with them the memory of the tree).
    items_.clear();
    start(String());
    throw;
  }
  // A lone statement is returned as it is, without a block around it: "a" gives the identifier
  // node, "a; b" a block of two, and an empty text an empty block.
  if (items_.size() == 1) {
    Ref<Expr> only = std::move(items_.back());
    items_.pop_back();
    return only;
  }
  return block(0);
}

// Sets the tokenizer up in the same order as parse, but collects the tokens instead of building a
// tree. The end token is not part of the result.
std::vector<Token> Parser::tokenize(const String& text) {
  start(text);
  startPreprocessor();
  uid = 0;
  std::vector<Token> out;
  for (Token t = token(); t.kind != TK::TEof; t = token()) out.push_back(std::move(t));
  return out;
}

// --- token helpers -------------------------------------------------------------

void Parser::ensure(Token::Kind k) {
  Token t = token();
  if (t.kind != k) unexpected(t);
}

void Parser::ensureId(std::string_view name) {
  Token t = token();
  if (!t.isId(name)) unexpected(t);
}

void Parser::ensureOp(std::string_view op) {
  Token t = token();
  if (!t.isOp(op)) unexpected(t);
}

// The maybe methods consume the token only when it matches and otherwise push it back, so a false
// result leaves the input as it was. The ensure methods above consume it in either case and raise
// the error on a mismatch.
bool Parser::maybe(Token::Kind k) {
  Token t = token();
  if (t.kind == k) return true;
  push(std::move(t));
  return false;
}

bool Parser::maybeId(std::string_view name) {
  Token t = token();
  if (t.isId(name)) return true;
  push(std::move(t));
  return false;
}

bool Parser::maybeOp(std::string_view op) {
  Token t = token();
  if (t.isOp(op)) return true;
  push(std::move(t));
  return false;
}

String Parser::getIdent() {
  Token t = token();
  if (t.kind != TK::TId) unexpected(t);
  return std::move(t.text);
}

// --- statements ----------------------------------------------------------------

bool Parser::isBlock(const Expr& expr) {
  // Tells whether the source text of the expression ends in a closing brace, so that no semicolon
  // is needed after it. It walks down to the part written last: the else branch if there is one,
  // the right operand, the loop or catch body, the initial value. For "x = function() { a; }" it
  // goes from the assignment to the function to its block and gives true.
  const Expr* e = &expr;
  for (;;) {
    switch (e->kind) {
      case EK::EBlock:
      case EK::EObject:
      case EK::ESwitch:
        return true;
      case EK::EFunction:
      case EK::EMeta:
        e = e->e1.get();
        break;
      case EK::EVar:
        // Without an initial value the text ends with the type, and only an anonymous structure
        // type ends in a brace.
        if (!e->e1) return e->type && e->type->kind == CType::Kind::CTAnon;
        e = e->e1.get();
        break;
      case EK::EIf:
        e = e->e3 ? e->e3.get() : e->e2.get();
        break;
      case EK::EBinop:
      case EK::EWhile:
      case EK::EDoWhile:
      case EK::EFor:
      case EK::ETry:
        e = e->e2.get();
        break;
      case EK::EUnop:
        // A prefix operator ends the search with false, even when its operand is a block.
        if (e->prefix) return false;
        e = e->e1.get();
        break;
      case EK::EReturn:
        if (!e->e1) return false;
        e = e->e1.get();
        break;
      default:
        return false;
    }
  }
}

void Parser::parseFullExpr() {
  Ref<Expr> e = parseExpr();
  // The raw pointer stays good while items_ grows, because growing moves the references and not
  // the nodes they point to.
  const Expr* last = e.get();  // held by items_ from here on
  items_.push_back(std::move(e));
  Token t = token();
  // "var a = 1, b = 2": each further name is its own EVar.
  while (t.kind == TK::TComma && last->kind == EK::EVar) {
    // The word "var" is not repeated after the comma, so parseVar starts right at the next name.
    Ref<Expr> v = parseVar();
    last = v.get();
    items_.push_back(std::move(v));
    t = token();
  }
  if (t.kind == TK::TSemicolon || t.kind == TK::TEof) return;
  // With neither a semicolon nor the end of the text, the statement must end in a brace. The token
  // read then belongs to the next statement and goes back: in "if (a) { b; } c;" that is "c".
  if (isBlock(*last))
    push(std::move(t));
  else
    unexpected(t);
}

// --- expressions ---------------------------------------------------------------

Ref<Expr> Parser::parseExpr() {
  Nest nest(*this);
  Token t = token();
  switch (t.kind) {
    case TK::TConst:
      return parseExprNext(mkConst(std::move(t.constant)));
    case TK::TId: {
      // A null result means the word is no keyword, and then it is a plain identifier. Keyword
      // forms also pass through parseExprNext, so a call or field access may follow them, as in
      // "new A().b".
      Ref<Expr> e = parseStructure(t.text);
      if (!e) e = mkIdent(t.text);
      return parseExprNext(std::move(e));
    }
    case TK::TOp: {
      // A negative value means the operator is not in the unary table and cannot begin an
      // expression.
      if (opInfo(t.text).unop < 0) unexpected(t);
      Ref<Expr> e = parseExpr();
      // A minus before a lone constant is folded into it, so "-5" is one constant node. In "-5 +
      // 3" the operand comes back as the whole sum, and makeUnop carries the sign to the 5. The
      // subtraction is done unsigned, since negating the smallest 32-bit integer would overflow;
      // it wraps to itself.
      if (t.text.view() == "-" && e->kind == EK::EConst) {
        const Const& c = *e->constant;
        if (c.kind == Const::Kind::CInt)
          return mkConst(Const::CInt(static_cast<int32_t>(0u - static_cast<uint32_t>(c.value.rawInt()))));
        if (c.kind == Const::Kind::CFloat) return mkConst(Const::CFloat(-c.value.rawFloat()));
      }
      return makeUnop(t.text, std::move(e));
    }
    case TK::TPOpen: {
      // What follows the first expression decides the meaning: "(a)" is a parenthesis, "(a : T)" a
      // type check, and "(a, " or "(a : T, " the start of a lambda. The last two need a plain
      // identifier in front, which becomes the first argument record.
      Ref<Expr> e = parseExpr();
      Token t2 = token();
      switch (t2.kind) {
        case TK::TPClose:
          return parseExprNext(mk1(EK::EParent, std::move(e)));
        case TK::TDoubleDot: {
          Ref<CType> type = parseType();
          Token u = token();
          if (u.kind == TK::TPClose) {
            Ref<Expr> c = mk1(EK::ECheckType, std::move(e));
            c->type = std::move(type);
            return parseExprNext(std::move(c));
          }
          if (u.kind == TK::TComma && e->kind == EK::EIdent) {
            auto args = newList();
            args->push(Dynamic(rt::anon({{kField.name, Dynamic(e->text)}, {kField.t, Dynamic(type)}})));
            return parseLambda(args);
          }
          unexpected(u);
        }
        case TK::TComma:
          if (e->kind == EK::EIdent) {
            auto args = newList();
            args->push(Dynamic(rt::anon({{kField.name, Dynamic(e->text)}})));
            return parseLambda(args);
          }
          break;
        default:
          break;
      }
      unexpected(t2);
    }
    case TK::TBrOpen: {
      Token t2 = token();
      // An empty pair of braces is an empty object, not an empty block. Otherwise a key followed
      // by a colon makes an object, and everything else is a block.
      if (t2.kind == TK::TBrClose) return parseExprNext(blank(EK::EObject));
      bool keyLike = t2.kind == TK::TId ||
                     (allowJSON && t2.kind == TK::TConst && t2.constant->kind == Const::Kind::CString);
      if (keyLike) {
        Token u = token();
        // Pushed-back tokens come out last in, first out, so the later one is pushed first. For "{
        // x : 1 }" the next reads then give "x" and ":" again.
        bool colon = u.kind == TK::TDoubleDot;
        push(std::move(u));
        push(std::move(t2));
        if (colon) return parseExprNext(parseObject());
      } else {
        push(std::move(t2));
      }
      return parseBlockBody();
    }
    case TK::TBkOpen:
      return parseArrayLiteral();
    case TK::TMeta: {
      if (!allowMetadata) unexpected(t);
      // The height is taken before the arguments are parsed. The inner expression leaves nothing
      // of its own on the stack, so takeItems finds exactly the metadata arguments.
      const size_t from = items_.size();
      bool hasArgs = parseMetaArgs();
      Ref<Expr> inner = parseExpr();
      Ref<Expr> e = blank(EK::EMeta);
      setName(*e, t.text);
      e->hasArgs = hasArgs;
      takeItems(from, *e);
      e->e1 = std::move(inner);
      // The inner parseExpr has already read everything that extends the expression, so
      // parseExprNext is not called again here.
      return e;
    }
    default:
      unexpected(t);
  }
}

Ref<Expr> Parser::parseBlockBody() {
  // The closing brace is tested only after a statement, because the caller has already dealt with
  // "{}". When the text ends too early, parseExpr meets the end token and raises the error, which
  // ends the loop.
  const size_t from = items_.size();
  for (;;) {
    parseFullExpr();
    Token t = token();
    if (t.kind == TK::TBrClose) break;
    push(std::move(t));
  }
  return block(from);
}

Ref<Expr> Parser::parseArrayLiteral() {
  const size_t from = items_.size();
  Token t = token();
  while (t.kind != TK::TBkClose) {
    push(std::move(t));
    items_.push_back(parseExpr());
    t = token();
    if (t.kind == TK::TComma) t = token();
  }
  // A single loop between the brackets is a comprehension. "[for (i in a) i * 2]" becomes a block
  // of three: "var __a_0 = []", "for (i in a) __a_0.push(i * 2)" and "__a_0", whose last item
  // gives the array as the value. The counter keeps nested comprehensions from sharing a name.
  if (items_.size() - from == 1) {
    const Expr& only = *items_.back();
    if (only.kind == EK::EFor || only.kind == EK::EWhile || only.kind == EK::EDoWhile) {
      Ref<Expr> loop = std::move(items_.back());
      items_.pop_back();
      String name = "__a_" + String::fromInt(uid);
      uid = static_cast<int32_t>(static_cast<uint32_t>(uid) + 1u);
      items_.push_back(mkVar(name, nullptr, blank(EK::EArrayDecl)));
      items_.push_back(mapCompr(name, loop));
      items_.push_back(mkIdent(name));
      return parseExprNext(block(from));
    }
  }
  Ref<Expr> e = blank(EK::EArrayDecl);
  takeItems(from, *e);
  return parseExprNext(std::move(e));
}

Ref<Expr> Parser::parseExprNext(Ref<Expr> e1) {
  // Field accesses, calls, indexes and postfix operators extend e1 in a
  // loop; each one deepens the tree, so each counts as a nesting level.
  NestRun run(*this);
  for (;;) {
    Token t = token();
    switch (t.kind) {
      case TK::TOp: {
        const OpInfo info = opInfo(t.text);
        if (info.unop > 0) {
          // Here the operator belongs to what comes next, not to e1. In "while (x) ++i" the
          // condition is read by parseExpr, and without the test for a parenthesis it would take
          // the "++" as its own postfix operator.
          if (isBlock(*e1) || e1->kind == EK::EParent) {
            push(std::move(t));
            return e1;
          }
          run.add();
          e1 = mkUnop(t.text, info.unary, false, std::move(e1));
          continue;
        }
        // The right side is read to its end without regard to priority, so chains first lean to
        // the right. makeBinop then puts the left operand where it belongs.
        Ref<Expr> right = parseExpr();
        return makeBinop(t.text, std::move(e1), std::move(right));
      }
      case TK::TDot: {
        String field = getIdent();
        run.add();
        e1 = mkField(std::move(e1), field);
        continue;
      }
      case TK::TPOpen: {
        run.add();
        // The arguments are collected above the current height, which lets calls nest: an inner
        // call has removed its own items before the next outer argument is pushed.
        const size_t from = items_.size();
        parseExprList(TK::TPClose);
        Ref<Expr> call = mk1(EK::ECall, std::move(e1));
        takeItems(from, *call);
        e1 = std::move(call);
        continue;
      }
      case TK::TBkOpen: {
        run.add();
        Ref<Expr> index = parseExpr();
        ensure(TK::TBkClose);
        e1 = mk2(EK::EArray, std::move(e1), std::move(index));
        continue;
      }
      // The whole ternary is returned without another turn of the loop, since the parse of its
      // last branch has read all that follows.
      case TK::TQuestion: {
        Ref<Expr> e2 = parseExpr();
        ensure(TK::TDoubleDot);
        Ref<Expr> e3 = parseExpr();
        return mk3(EK::ETernary, std::move(e1), std::move(e2), std::move(e3));
      }
      default:
        push(std::move(t));
        return e1;
    }
  }
}

void Parser::parseExprList(Token::Kind close) {
  // The opening bracket has already been consumed. An immediate close gives no items, but after a
  // comma another expression is required.
  Token t = token();
  if (t.kind == close) return;
  push(std::move(t));
  for (;;) {
    items_.push_back(parseExpr());
    t = token();
    if (t.kind == TK::TComma) continue;
    if (t.kind == close) break;
    unexpected(t);
  }
}

Ref<Expr> Parser::parseObject() {
  // Keys wait in `keys`, values on items_.
  const size_t from = items_.size();
  std::vector<String> keys;
  for (;;) {
    Token t = token();
    String key;
    if (t.kind == TK::TId) {
      key = t.text;
    } else if (t.kind == TK::TConst) {
      if (!allowJSON || t.constant->kind != Const::Kind::CString) unexpected(t);
      key = t.constant->value.rawString();
    } else if (t.kind == TK::TBrClose) {
      // Reached when a comma stands before the closing brace, which is allowed: "{ a : 1, }" has
      // one field.
      break;
    } else {
      unexpected(t);
    }
    ensure(TK::TDoubleDot);
    // Value and key are pushed in pairs, so the value of keys[i] ends up at items_[from + i],
    // which the loop below relies on.
    items_.push_back(parseExpr());
    keys.push_back(std::move(key));
    t = token();
    if (t.kind == TK::TBrClose) break;
    if (t.kind != TK::TComma) unexpected(t);
  }
  Ref<Expr> e = blank(EK::EObject);
  e->fields.reserve(e->arena(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    Expr::Field& f = e->fields.emplace();
    f.text = std::move(keys[i]);
    f.name = rt::Atom(f.text);
    f.e = std::move(items_[from + i]);
  }
  items_.resize(from);
  return parseExprNext(std::move(e));
}

Ref<Expr> Parser::mapCompr(const String& name, const Ref<Expr>& e) {
  // Copies the loop of a comprehension and replaces only its innermost value by a push onto the
  // array `name`. It descends through loops, parentheses, blocks of one statement and an if
  // without an else: "for (i in a) if (i > 1) i" becomes "for (i in a) if (i > 1) __a_0.push(i)".
  // Conditions and iterators are shared with the old nodes, not copied.
  switch (e->kind) {
    case EK::EFor: {
      Ref<Expr> f = mk2(EK::EFor, e->e1, mapCompr(name, e->e2));
      setName(*f, e->text);
      return f;
    }
    case EK::EWhile:
      return mk2(EK::EWhile, e->e1, mapCompr(name, e->e2));
    case EK::EDoWhile:
      return mk2(EK::EDoWhile, e->e1, mapCompr(name, e->e2));
    case EK::EIf:
      // An if with an else has a value on both sides, so it is not entered; the whole if becomes
      // the argument of one push.
      if (!e->e3) return mk3(EK::EIf, e->e1, mapCompr(name, e->e2), nullptr);
      break;
    case EK::EBlock:
      if (e->list.size() == 1) {
        const size_t from = items_.size();
        items_.push_back(mapCompr(name, e->list[0]));
        return block(from);
      }
      break;
    case EK::EParent:
      return mk1(EK::EParent, mapCompr(name, e->e1));
    default:
      break;
  }
  Ref<Expr> call = mk1(EK::ECall, mkField(mkIdent(name), String("push")));
  const size_t from = items_.size();
  items_.push_back(e);
  takeItems(from, *call);
  return call;
}

Ref<Expr> Parser::parseLambda(Ref<DynArray> args) {
  // Starts after the comma behind the first argument, which the caller has already put in args, so
  // at least one more name must follow.
  for (;;) {
    String name = getIdent();
    Ref<CType> type;
    if (maybe(TK::TDoubleDot)) type = parseType();
    args->push(Dynamic(rt::anon({{kField.name, Dynamic(name)}, {kField.t, Dynamic(type)}})));
    Token t = token();
    if (t.kind == TK::TComma) continue;
    if (t.kind == TK::TPClose) break;
    unexpected(t);
  }
  ensureOp("->");
  Ref<Expr> body = parseExpr();
  // The body is a single expression wrapped in a return, so that the lambda gives its value: "(a,
  // b) -> a + b" acts as a function with the body "return a + b".
  return Expr::EFunction(args, mk1(EK::EReturn, std::move(body)), String(), nullptr);
}

bool Parser::parseMetaArgs() {
  // The result tells only whether there were parentheses, so "()" gives true with no items. The
  // arguments stay on items_ for the caller, who must have noted the height before.
  Token t = token();
  if (t.kind != TK::TPOpen) {
    push(std::move(t));
    return false;
  }
  t = token();
  if (t.kind == TK::TPClose) return true;
  push(std::move(t));
  for (;;) {
    items_.push_back(parseExpr());
    t = token();
    if (t.kind == TK::TPClose) break;
    if (t.kind != TK::TComma) unexpected(t);
  }
  return true;
}

Ref<DynArray> Parser::parseMetaArgList() {
  const size_t from = items_.size();
  // Null means there were no parentheses at all; "()" gives an empty list.
  if (!parseMetaArgs()) return nullptr;
  auto list = newList();
  for (size_t i = from; i < items_.size(); ++i) list->push(Dynamic(std::move(items_[i])));
  items_.resize(from);
  return list;
}

// --- operators -----------------------------------------------------------------

Parser::OpInfo Parser::opInfo(const String& op) {
  // Collects what the tables say about an operator. The tables may be null, and an operator
  // missing from one keeps the default for that part. The slot is picked by masking the address,
  // which needs a cache size that is a power of two; operators that share a slot overwrite each
  // other, and the key comparison turns that into a fresh lookup.
  const rt::StringData* d = op.data();
  // Interned texts live for good, so their address names them; others are
  // looked up every time.
  OpInfo* slot = d && d->interned ? &opCache_[(reinterpret_cast<uintptr_t>(d) >> 4) & (opCache_.size() - 1)] : nullptr;
  if (slot && slot->key == d) return *slot;
  OpInfo info;
  if (const int32_t* p = opPriority ? opPriority->find(op) : nullptr) {
    info.hasPriority = true;
    info.priority = *p;
  }
  const bool* r = opRightAssoc ? opRightAssoc->find(op) : nullptr;
  info.rightAssoc = r && *r;
  if (const bool* u = unops ? unops->find(op) : nullptr) info.unop = *u ? 1 : 0;
  info.binary = Expr::opCode(op.view(), false);
  info.unary = Expr::opCode(op.view(), true);
  if (slot) {
    info.key = d;
    *slot = info;
  }
  return info;
}

bool Parser::isRightAssoc(const String& op) { return opInfo(op).rightAssoc; }

// Whether op, to the left of a node of op2, takes that node's left operand:
// when both have priorities and op binds at least as tightly; when neither
// has one (they group to the left); never when only one has one.
bool Parser::prioritySucceeds(const String& op, const String& op2) {
  const OpInfo a = opInfo(op);
  const OpInfo b = opInfo(op2);
  if (!a.hasPriority && !b.hasPriority) return true;
  if (!a.hasPriority || !b.hasPriority) return false;
  return a.priority <= b.priority;
}

// A rotation changes the node it goes through in place while nothing else
// holds it (it is then the parser's own, just made); else it makes a copy.
Ref<Expr> Parser::makeBinop(const String& op, Ref<Expr> e1, Ref<Expr> e) {
  // The right side e was read first and may hold operators that bind less tightly than op. Then op
  // moves down to its leftmost operand: for "a * b + c", e is "b + c", and since 1 <= 2 the result
  // is "(a * b) + c". Equal levels rotate as well, so "a - b - c" becomes "(a - b) - c", while "a
  // = b = c" keeps its shape because "=" groups to the right.
  if (e->kind == EK::EBinop) {
    if (prioritySucceeds(op, e->text) && !isRightAssoc(op)) {
      if (e->unseen()) {
        e->e1 = makeBinop(op, std::move(e1), std::move(e->e1));
        return e;
      }
      return mkBinop(e->text, e->op, makeBinop(op, std::move(e1), e->e1), e->e2);
    }
    return mkBinop(op, opInfo(op).binary, std::move(e1), std::move(e));
  }
  // A ternary binds less tightly than the operators that group to the left, so "a + b ? c : d"
  // becomes "(a + b) ? c : d". Assignments take the whole ternary as their right side.
  if (e->kind == EK::ETernary) {
    if (isRightAssoc(op)) return mkBinop(op, opInfo(op).binary, std::move(e1), std::move(e));
    if (e->unseen()) {
      e->e1 = makeBinop(op, std::move(e1), std::move(e->e1));
      return e;
    }
    return mk3(EK::ETernary, makeBinop(op, std::move(e1), e->e1), e->e2, e->e3);
  }
  return mkBinop(op, opInfo(op).binary, std::move(e1), std::move(e));
}

Ref<Expr> Parser::makeUnop(const String& op, Ref<Expr> e) {
  // The operand may have been read with operators behind it, so the prefix goes down the left side
  // to the first operand: "!a && b" becomes "(!a) && b". A parenthesis stops the descent, and "!(a
  // && b)" negates the whole.
  if (e->kind == EK::EBinop || e->kind == EK::ETernary) {
    if (e->unseen()) {
      e->e1 = makeUnop(op, std::move(e->e1));
      return e;
    }
    if (e->kind == EK::EBinop) return mkBinop(e->text, e->op, makeUnop(op, e->e1), e->e2);
    return mk3(EK::ETernary, makeUnop(op, e->e1), e->e2, e->e3);
  }
  return mkUnop(op, opInfo(op).unary, true, std::move(e));
}

// --- keyword forms -------------------------------------------------------------

Ref<Expr> Parser::parseStructure(const String& id) {
  std::string_view k = id.view();
  // The keywords have between two letters ("if", "do") and eight ("function", "continue"). A
  // longer keyword would need a higher limit, or it would be read as an identifier.
  if (k.size() < 2 || k.size() > 8) return nullptr;
  switch (k[0]) {
    case 'i':
      if (k == "if") return parseIf();
      if (k == "inline") {
        if (maybeId("function")) return parseFunction();
        unexpected(Token::id(id));
      }
      break;
    case 'v':
      if (k == "var") return parseVar();
      break;
    case 'w':
      if (k == "while") {
        Ref<Expr> cond = parseExpr();
        Ref<Expr> body = parseExpr();
        return mk2(EK::EWhile, std::move(cond), std::move(body));
      }
      break;
    case 'd':
      if (k == "do") {
        Ref<Expr> body = parseExpr();
        Token t = token();
        if (!t.isId("while")) unexpected(t);
        Ref<Expr> cond = parseExpr();
        return mk2(EK::EDoWhile, std::move(cond), std::move(body));
      }
      break;
    case 'f':
      if (k == "for") {
        ensure(TK::TPOpen);
        String name = getIdent();
        ensureId("in");
        Ref<Expr> it = parseExpr();
        ensure(TK::TPClose);
        Ref<Expr> body = parseExpr();
        Ref<Expr> e = mk2(EK::EFor, std::move(it), std::move(body));
        // The loop variable is kept as the name of the node, with the iterator in e1 and the body
        // in e2; mapCompr relies on this layout when it copies a loop.
        setName(*e, name);
        return e;
      }
      if (k == "function") return parseFunction();
      break;
    case 'b':
      if (k == "break") return Expr::EBreak();
      break;
    case 'c':
      if (k == "continue") return Expr::EContinue();
      break;
    case 'e':
      if (k == "else") unexpected(Token::id(id));
      break;
    case 'r':
      if (k == "return") {
        Token t = token();
        // The semicolon is only looked at and goes back, because parseFullExpr needs it to end the
        // statement.
        bool bare = t.kind == TK::TSemicolon;
        push(std::move(t));
        return mk1(EK::EReturn, bare ? nullptr : parseExpr());
      }
      break;
    case 'n':
      if (k == "new") return parseNew();
      break;
    case 't':
      if (k == "throw") return mk1(EK::EThrow, parseExpr());
      if (k == "try") return parseTry();
      break;
    case 's':
      if (k == "switch") return parseSwitch();
      break;
    default:
      break;
  }
  return nullptr;
}

Ref<Expr> Parser::parseIf() {
  ensure(TK::TPOpen);
  Ref<Expr> cond = parseExpr();
  ensure(TK::TPClose);
  Ref<Expr> then = parseExpr();
  Token t = token();
  bool semicolon = false;
  // A semicolon may stand before the else, as in "if (a) b; else c", so the parser has to look
  // past it to find out.
  if (t.kind == TK::TSemicolon) {
    semicolon = true;
    t = token();
  }
  Ref<Expr> otherwise;
  if (t.isId("else")) {
    otherwise = parseExpr();
  } else {
    push(std::move(t));
    // Without an else both tokens go back, the semicolon last so that it comes out first. For "if
    // (a) b; c" the next reads give ";" and then "c".
    if (semicolon) push(Token(TK::TSemicolon));
  }
  return mk3(EK::EIf, std::move(cond), std::move(then), std::move(otherwise));
}

Ref<Expr> Parser::parseVar() {
  String name = getIdent();
  Token t = token();
  Ref<CType> type;
  // With types switched off the colon is not consumed here; it goes back like any other token that
  // is no "=".
  if (t.kind == TK::TDoubleDot && allowTypes) {
    type = parseType();
    t = token();
  }
  Ref<Expr> init;
  if (t.isOp("="))
    init = parseExpr();
  else
    push(std::move(t));
  return mkVar(name, std::move(type), std::move(init));
}

Ref<Expr> Parser::parseFunction() {
  Token t = token();
  String name;
  // The name is optional: "function f() ..." has one, and "function() ..." leaves it empty.
  if (t.kind == TK::TId)
    name = t.text;
  else
    push(std::move(t));
  FunctionDecl d = parseFunctionDecl();
  return Expr::EFunction(std::move(d.args), std::move(d.body), name, std::move(d.ret));
}

Ref<Expr> Parser::parseNew() {
  // The dotted path is joined into one name, so "new a.b.C(1)" makes a node named "a.b.C" with one
  // argument. The parentheses are required, even when empty.
  std::string path(getIdent().view());
  for (;;) {
    Token t = token();
    if (t.kind == TK::TDot) {
      path += '.';
      path += getIdent().view();
      continue;
    }
    if (t.kind == TK::TPOpen) break;
    unexpected(t);
  }
  const size_t from = items_.size();
  parseExprList(TK::TPClose);
  Ref<Expr> e = blank(EK::ENew);
  setName(*e, String(path));
  takeItems(from, *e);
  return e;
}

Ref<Expr> Parser::parseTry() {
  Ref<Expr> body = parseExpr();
  ensureId("catch");
  ensure(TK::TPOpen);
  String name = getIdent();
  ensure(TK::TDoubleDot);
  Ref<CType> type;
  // The catch variable must have a type in either mode. With types switched off only the word
  // "Dynamic" is accepted, and the node then carries no type.
  if (allowTypes)
    type = parseType();
  else
    ensureId("Dynamic");
  ensure(TK::TPClose);
  Ref<Expr> catchBody = parseExpr();
  Ref<Expr> e = mk2(EK::ETry, std::move(body), std::move(catchBody));
  setName(*e, name);
  e->type = std::move(type);
  return e;
}

Ref<Expr> Parser::parseSwitch() {
  Ref<Expr> subject = parseExpr();
  // The values of every case wait on items_, one after the other; each case
  // notes how many it has and its body.
  struct Pending {
    size_t values = 0;
    Ref<Expr> body;
  };
  std::vector<Pending> pending;
  const size_t from = items_.size();
  Ref<Expr> def;
  ensure(TK::TBrOpen);
  for (;;) {
    Token t = token();
    if (t.isId("case")) {
      size_t count = 0;
      for (;;) {
        items_.push_back(parseExpr());
        ++count;
        Token t2 = token();
        if (t2.kind == TK::TComma) continue;
        if (t2.kind == TK::TDoubleDot) break;
        unexpected(t2);
      }
      Ref<Expr> body = parseCaseBody();
      // Only the count is kept with the body, as the values stay on items_ until the end. After
      // "case 1, 2: a; case 3: b;" the counts are 2 and 1, and the loop below deals out the three
      // values in the same order.
      pending.push_back({count, std::move(body)});
    } else if (t.isId("default")) {
      // A second default is an error. The test works because parseCaseBody gives a node even for
      // an empty body.
      if (def) unexpected(t);
      ensure(TK::TDoubleDot);
      def = parseCaseBody();
    } else if (t.kind == TK::TBrClose) {
      break;
    } else {
      unexpected(t);
    }
  }
  Ref<Expr> e = mk2(EK::ESwitch, std::move(subject), std::move(def));
  e->cases.reserve(e->arena(), pending.size());
  size_t next = from;
  for (Pending& p : pending) {
    Expr::Case& c = e->cases.emplace();
    c.values.reserve(e->arena(), p.values);
    for (size_t i = 0; i < p.values; ++i) c.values.push(std::move(items_[next++]));
    c.expr = std::move(p.body);
  }
  items_.resize(from);
  return e;
}

Ref<Expr> Parser::parseCaseBody() {
  const size_t from = items_.size();
  for (;;) {
    Token t = token();
    bool stop = t.isId("case") || t.isId("default") || t.kind == TK::TBrClose;
    // The token goes back in both cases: the switch loop needs the word or brace that ends the
    // body, and parseFullExpr needs the first token of a statement.
    push(std::move(t));
    if (stop) break;
    parseFullExpr();
  }
  // As in parse, one statement stands for itself, and none or several make a block.
  if (items_.size() - from == 1) {
    Ref<Expr> only = std::move(items_.back());
    items_.pop_back();
    return only;
  }
  return block(from);
}

Parser::FunctionDecl Parser::parseFunctionDecl() {
  FunctionDecl d;
  ensure(TK::TPOpen);
  d.args = parseFunctionArgs();
  if (allowTypes) {
    Token t = token();
    if (t.kind == TK::TDoubleDot)
      d.ret = parseType();
    else
      push(std::move(t));
  }
  // Unlike a lambda's body, this one is not wrapped in a return.
  d.body = parseExpr();
  return d;
}

Ref<DynArray> Parser::parseFunctionArgs() {
  // The opening parenthesis is already consumed. Each argument becomes a record with its name;
  // "opt", "t" and "value" are set only when written, so "?x : Int = 1" gives all four. parseType
  // uses the same method for the arguments of function types and rejects those that have a
  // "value".
  auto args = newList();
  Token t = token();
  if (t.kind == TK::TPClose) return args;
  for (;;) {
    bool opt = false;
    if (t.kind == TK::TQuestion) {
      opt = true;
      t = token();
    }
    if (t.kind != TK::TId) unexpected(t);
    auto record = rt::anon({{kField.name, Dynamic(t.text)}});
    if (opt) record->set("opt", Dynamic(true));
    if (allowTypes) {
      if (maybe(TK::TDoubleDot)) record->set("t", Dynamic(parseType()));
      if (maybeOp("=")) record->set("value", Dynamic(parseExpr()));
    }
    args->push(Dynamic(record));
    t = token();
    if (t.kind == TK::TComma) {
      // The token after a comma must start another argument, so a comma before the closing
      // parenthesis is an error.
      t = token();
      continue;
    }
    if (t.kind == TK::TPClose) break;
    unexpected(t);
  }
  return args;
}

// --- types ---------------------------------------------------------------------

Ref<DynArray> Parser::parsePath() {
  auto path = newList();
  path->push(Dynamic(getIdent()));
  for (;;) {
    Token t = token();
    // The token that ends the path goes back, as it may be the "<" of type parameters or an arrow.
    if (t.kind != TK::TDot) {
      push(std::move(t));
      break;
    }
    path->push(Dynamic(getIdent()));
  }
  return path;
}

Ref<CType> Parser::parseType() {
  Nest nest(*this);
  Token t = token();
  switch (t.kind) {
    case TK::TId: {
      push(std::move(t));
      Ref<DynArray> path = parsePath();
      Ref<DynArray> params;
      Token u = token();
      if (u.isOp("<")) {
        params = newList();
        for (;;) {
          params->push(Dynamic(parseType()));
          Token v = token();
          if (v.kind == TK::TComma) continue;
          if (v.kind == TK::TOp && !v.text.view().empty() && v.text.view()[0] == '>') {
            // ">>" closes two lists, ">=" closes one before an "=".
            if (v.text.view().size() > 1) push(Token::op(String(v.text.view().substr(1))));
            break;
          }
          unexpected(v);
        }
      } else {
        push(std::move(u));
      }
      return parseTypeNext(CType::CTPath(path, params));
    }
    case TK::TPOpen: {
      Token a = token();
      // Two tokens are needed to tell named arguments, "(x : Int) -> T", and the empty list, "()
      // -> T", from a type in parentheses. They go back in reverse order so that the first comes
      // out first.
      Token b = token();
      bool named = a.kind == TK::TPClose || (a.kind == TK::TId && b.kind == TK::TDoubleDot);
      push(std::move(b));
      push(std::move(a));
      if (named) {
        Ref<DynArray> records = parseFunctionArgs();
        auto list = newList();
        for (const Dynamic& r : records->items()) {
          // The cast holds because parseFunctionArgs puts nothing but anonymous records in its
          // list.
          auto* rec = static_cast<rt::Anon*>(r.object());
          if (rec->has("value")) Error::raise(Error::Kind::ECustom, String("Default values not allowed in function types"));
          Ref<CType> type = CType::fromValue(rec->get("t"));
          Dynamic opt = rec->get("opt");
          if (opt.isBool() && opt.rawBool()) type = CType::CTOpt(type);
          list->push(Dynamic(CType::CTNamed(rec->get(atomName()).toStringOrNull(), type)));
        }
        return parseArrowTail(list);
      }
      Ref<CType> inner = parseType();
      Token w = token();
      // One type in parentheses stays marked as such; a comma makes it an argument list, after
      // which the arrow is required.
      if (w.kind == TK::TPClose) return parseTypeNext(CType::CTParent(inner));
      if (w.kind == TK::TComma) {
        auto list = newList();
        list->push(Dynamic(inner));
        list->push(Dynamic(parseType()));
        while (maybe(TK::TComma)) list->push(Dynamic(parseType()));
        ensure(TK::TPClose);
        return parseArrowTail(list);
      }
      unexpected(w);
    }
    case TK::TBrOpen:
      return parseAnonType();
    default:
      unexpected(t);
  }
}

Ref<CType> Parser::parseArrowTail(Ref<DynArray> args) {
  Token t = token();
  // The list in parentheses is complete, so the result type is not folded into it: "(A, B) -> C ->
  // D" is a function of two arguments that returns a function from C to D.
  if (!t.isOp("->")) unexpected(t);
  return CType::CTFun(args, parseType());
}

Ref<CType> Parser::parseAnonType() {
  auto fields = newList();
  // Metadata gathers here until the next field takes it. It is then set back to null, so that it
  // does not pass on to the field after.
  Ref<DynArray> meta;
  for (;;) {
    Token t = token();
    if (t.kind == TK::TBrClose) break;
    // Two notations may be mixed: "var x : Int;" needs its semicolon, while "x : Int" is followed
    // by a comma or the closing brace. Since "var" is tested first, it cannot be a field name in
    // the short form.
    if (t.isId("var")) {
      String name = getIdent();
      ensure(TK::TDoubleDot);
      Ref<CType> type = parseType();
      fields->push(Dynamic(rt::anon({{kField.name, Dynamic(name)}, {kField.t, Dynamic(type)}, {kField.meta, Dynamic(meta)}})));
      meta = nullptr;
      ensure(TK::TSemicolon);
      continue;
    }
    if (t.kind == TK::TId) {
      ensure(TK::TDoubleDot);
      Ref<CType> type = parseType();
      fields->push(Dynamic(rt::anon({{kField.name, Dynamic(t.text)}, {kField.t, Dynamic(type)}, {kField.meta, Dynamic(meta)}})));
      meta = nullptr;
      Token u = token();
      if (u.kind == TK::TComma) continue;
      if (u.kind == TK::TBrClose) break;
      unexpected(u);
    }
    if (t.kind == TK::TMeta) {
      if (!meta) meta = newList();
      Ref<DynArray> params = parseMetaArgList();
      meta->push(Dynamic(rt::anon({{kField.name, Dynamic(t.text)}, {kField.params, Dynamic(params)}})));
      continue;
    }
    unexpected(t);
  }
  return parseTypeNext(CType::CTAnon(fields));
}

Ref<CType> Parser::parseTypeNext(Ref<CType> t) {
  Token tok = token();
  if (!tok.isOp("->")) {
    push(std::move(tok));
    return t;
  }
  Ref<CType> t2 = parseType();
  // For "A -> B -> C" the right side arrives as a function from B to C, and A is put in front of
  // its arguments, giving one function of A and B. Parentheses prevent this: in "A -> (B -> C)"
  // the right side is of the parenthesis kind, so the result is a function that returns a
  // function.
  if (t2->kind == CType::Kind::CTFun) {
    // An arrow chain folds into one function type.
    t2->listArg(0)->unshift(Dynamic(t));
    return t2;
  }
  auto args = newList();
  args->push(Dynamic(t));
  return CType::CTFun(args, t2);
}

}  // namespace ember
