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
using K = Token::Kind;
using EK = Expr::Kind;

Ref<DynArray> newList() { return rt::make<DynArray>(); }

Ref<Expr> exprAt(const DynArray& list, size_t i) { return Ref<Expr>(static_cast<Expr*>(list[i].object())); }

const rt::Atom& atomName() {
  static const rt::Atom a("name");
  return a;
}

}  // namespace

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
      if (!op) break;
      opPriority->set(String(op), p);
      if (p == 9) opRightAssoc->set(String(op), true);
    }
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

// --- entry points ----------------------------------------------------------------

Ref<Expr> Parser::parseString(const String& text, const String& origin) { return parse(text, origin); }

Ref<Expr> Parser::parse(const String& text, const String& /*origin*/) {
  start(text);
  startPreprocessor();
  uid = 0;
  auto list = newList();
  for (;;) {
    Token t = token();
    if (t.kind == K::TEof) break;
    push(std::move(t));
    parseFullExpr(*list);
  }
  if (list->size() == 1) return exprAt(*list, 0);
  return Expr::EBlock(list);
}

std::vector<Token> Parser::tokenize(const String& text) {
  start(text);
  startPreprocessor();
  uid = 0;
  std::vector<Token> out;
  for (Token t = token(); t.kind != K::TEof; t = token()) out.push_back(std::move(t));
  return out;
}

// --- token helpers -------------------------------------------------------------

void Parser::ensure(Token::Kind k) {
  Token t = token();
  if (t.kind != k) unexpected(t);
}

void Parser::ensureToken(const Token& expected) {
  Token t = token();
  if (t != expected) unexpected(t);
}

bool Parser::maybe(const Token& expected) {
  Token t = token();
  if (t == expected) return true;
  push(std::move(t));
  return false;
}

String Parser::getIdent() {
  Token t = token();
  if (t.kind != K::TId) unexpected(t);
  return t.text;
}

// --- statements ----------------------------------------------------------------

bool Parser::isBlock(const Expr& expr) {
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

void Parser::parseFullExpr(DynArray& list) {
  Ref<Expr> e = parseExpr();
  list.push(Dynamic(e));
  Token t = token();
  // "var a = 1, b = 2": each further name is its own EVar.
  while (t.kind == K::TComma && e->kind == EK::EVar) {
    e = parseVar();
    list.push(Dynamic(e));
    t = token();
  }
  if (t.kind == K::TSemicolon || t.kind == K::TEof) return;
  if (isBlock(*e))
    push(std::move(t));
  else
    unexpected(t);
}

// --- expressions ---------------------------------------------------------------

Ref<Expr> Parser::parseExpr() {
  Nest nest(*this);
  Token t = token();
  switch (t.kind) {
    case K::TConst:
      return parseExprNext(Expr::EConst(t.constant));
    case K::TId: {
      Ref<Expr> e = parseStructure(t.text);
      if (!e) e = Expr::EIdent(t.text);
      return parseExprNext(std::move(e));
    }
    case K::TOp: {
      if (!unops || !unops->exists(t.text)) unexpected(t);
      Ref<Expr> e = parseExpr();
      if (t.text.view() == "-" && e->kind == EK::EConst) {
        const Const& c = *e->constant;
        if (c.kind == Const::Kind::CInt)
          return Expr::EConst(Const::CInt(static_cast<int32_t>(0u - static_cast<uint32_t>(c.value.rawInt()))));
        if (c.kind == Const::Kind::CFloat) return Expr::EConst(Const::CFloat(-c.value.rawFloat()));
      }
      return makeUnop(t.text, e);
    }
    case K::TPOpen: {
      Ref<Expr> e = parseExpr();
      Token t2 = token();
      switch (t2.kind) {
        case K::TPClose:
          return parseExprNext(Expr::EParent(e));
        case K::TDoubleDot: {
          Ref<CType> type = parseType();
          Token u = token();
          if (u.kind == K::TPClose) return parseExprNext(Expr::ECheckType(e, type));
          if (u.kind == K::TComma && e->kind == EK::EIdent) {
            auto args = newList();
            args->push(Dynamic(rt::anon({{kField.name, Dynamic(e->text)}, {kField.t, Dynamic(type)}})));
            return parseLambda(args);
          }
          unexpected(u);
        }
        case K::TComma:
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
    case K::TBrOpen: {
      Token t2 = token();
      if (t2.kind == K::TBrClose) return parseExprNext(Expr::EObject(newList()));
      bool keyLike = t2.kind == K::TId ||
                     (allowJSON && t2.kind == K::TConst && t2.constant->kind == Const::Kind::CString);
      if (keyLike) {
        Token u = token();
        bool colon = u.kind == K::TDoubleDot;
        push(std::move(u));
        push(std::move(t2));
        if (colon) return parseExprNext(parseObject());
      } else {
        push(std::move(t2));
      }
      return parseBlockBody();
    }
    case K::TBkOpen:
      return parseArrayLiteral();
    case K::TMeta: {
      if (!allowMetadata) unexpected(t);
      Ref<DynArray> args = parseMetaArgs();
      Ref<Expr> e = parseExpr();
      return Expr::EMeta(t.text, args, e);
    }
    default:
      unexpected(t);
  }
}

Ref<Expr> Parser::parseBlockBody() {
  auto list = newList();
  for (;;) {
    parseFullExpr(*list);
    Token t = token();
    if (t.kind == K::TBrClose) break;
    push(std::move(t));
  }
  return Expr::EBlock(list);
}

Ref<Expr> Parser::parseArrayLiteral() {
  auto list = newList();
  Token t = token();
  while (t.kind != K::TBkClose) {
    push(std::move(t));
    list->push(Dynamic(parseExpr()));
    t = token();
    if (t.kind == K::TComma) t = token();
  }
  if (list->size() == 1) {
    Ref<Expr> only = exprAt(*list, 0);
    if (only->kind == EK::EFor || only->kind == EK::EWhile || only->kind == EK::EDoWhile) {
      String name = "__a_" + String::fromInt(uid);
      uid = static_cast<int32_t>(static_cast<uint32_t>(uid) + 1u);
      auto block = newList();
      block->push(Dynamic(Expr::EVar(name, nullptr, Expr::EArrayDecl(newList()))));
      block->push(Dynamic(mapCompr(name, only)));
      block->push(Dynamic(Expr::EIdent(name)));
      return parseExprNext(Expr::EBlock(block));
    }
  }
  return parseExprNext(Expr::EArrayDecl(list));
}

Ref<Expr> Parser::parseExprNext(Ref<Expr> e1) {
  // Field accesses, calls, indexes and postfix operators extend e1 in a
  // loop; each one deepens the tree, so each counts as a nesting level.
  NestRun run(*this);
  for (;;) {
    Token t = token();
    switch (t.kind) {
      case K::TOp: {
        const bool* postfix = unops ? unops->find(t.text) : nullptr;
        if (postfix && *postfix) {
          if (isBlock(*e1) || e1->kind == EK::EParent) {
            push(std::move(t));
            return e1;
          }
          run.add();
          e1 = Expr::EUnop(t.text, false, e1);
          continue;
        }
        Ref<Expr> right = parseExpr();
        return makeBinop(t.text, e1, right);
      }
      case K::TDot: {
        String field = getIdent();
        run.add();
        e1 = Expr::EField(e1, field);
        continue;
      }
      case K::TPOpen: {
        run.add();
        Ref<DynArray> args = parseExprList(K::TPClose);
        e1 = Expr::ECall(e1, args);
        continue;
      }
      case K::TBkOpen: {
        run.add();
        Ref<Expr> index = parseExpr();
        ensure(K::TBkClose);
        e1 = Expr::EArray(e1, index);
        continue;
      }
      case K::TQuestion: {
        Ref<Expr> e2 = parseExpr();
        ensure(K::TDoubleDot);
        Ref<Expr> e3 = parseExpr();
        return Expr::ETernary(e1, e2, e3);
      }
      default:
        push(std::move(t));
        return e1;
    }
  }
}

Ref<DynArray> Parser::parseExprList(Token::Kind close) {
  auto list = newList();
  Token t = token();
  if (t.kind == close) return list;
  push(std::move(t));
  for (;;) {
    list->push(Dynamic(parseExpr()));
    t = token();
    if (t.kind == K::TComma) continue;
    if (t.kind == close) break;
    unexpected(t);
  }
  return list;
}

Ref<Expr> Parser::parseObject() {
  auto fields = newList();
  for (;;) {
    Token t = token();
    String key;
    if (t.kind == K::TId) {
      key = t.text;
    } else if (t.kind == K::TConst) {
      if (!allowJSON || t.constant->kind != Const::Kind::CString) unexpected(t);
      key = t.constant->value.rawString();
    } else if (t.kind == K::TBrClose) {
      break;
    } else {
      unexpected(t);
    }
    ensure(K::TDoubleDot);
    Ref<Expr> value = parseExpr();
    fields->push(Dynamic(rt::anon({{kField.name, Dynamic(key)}, {kField.e, Dynamic(value)}})));
    t = token();
    if (t.kind == K::TBrClose) break;
    if (t.kind != K::TComma) unexpected(t);
  }
  return parseExprNext(Expr::EObject(fields));
}

Ref<Expr> Parser::mapCompr(const String& name, const Ref<Expr>& e) {
  switch (e->kind) {
    case EK::EFor:
      return Expr::EFor(e->text, e->e1, mapCompr(name, e->e2));
    case EK::EWhile:
      return Expr::EWhile(e->e1, mapCompr(name, e->e2));
    case EK::EDoWhile:
      return Expr::EDoWhile(e->e1, mapCompr(name, e->e2));
    case EK::EIf:
      if (!e->e3) return Expr::EIf(e->e1, mapCompr(name, e->e2), nullptr);
      break;
    case EK::EBlock:
      if (e->list.size() == 1) {
        auto one = newList();
        one->push(Dynamic(mapCompr(name, e->list[0])));
        return Expr::EBlock(one);
      }
      break;
    case EK::EParent:
      return Expr::EParent(mapCompr(name, e->e1));
    default:
      break;
  }
  auto args = newList();
  args->push(Dynamic(e));
  return Expr::ECall(Expr::EField(Expr::EIdent(name), String("push")), args);
}

Ref<Expr> Parser::parseLambda(Ref<DynArray> args) {
  for (;;) {
    String name = getIdent();
    Ref<CType> type;
    if (maybe(Token(K::TDoubleDot))) type = parseType();
    args->push(Dynamic(rt::anon({{kField.name, Dynamic(name)}, {kField.t, Dynamic(type)}})));
    Token t = token();
    if (t.kind == K::TComma) continue;
    if (t.kind == K::TPClose) break;
    unexpected(t);
  }
  ensureToken(Token::op(String("->")));
  Ref<Expr> body = parseExpr();
  return Expr::EFunction(args, Expr::EReturn(body), String(), nullptr);
}

Ref<DynArray> Parser::parseMetaArgs() {
  Token t = token();
  if (t.kind != K::TPOpen) {
    push(std::move(t));
    return nullptr;
  }
  auto list = newList();
  t = token();
  if (t.kind == K::TPClose) return list;
  push(std::move(t));
  for (;;) {
    list->push(Dynamic(parseExpr()));
    t = token();
    if (t.kind == K::TPClose) break;
    if (t.kind != K::TComma) unexpected(t);
  }
  return list;
}

// --- operators -----------------------------------------------------------------

bool Parser::isRightAssoc(const String& op) const {
  const bool* r = opRightAssoc ? opRightAssoc->find(op) : nullptr;
  return r && *r;
}

// Whether op, to the left of a node of op2, takes that node's left operand:
// when both have priorities and op binds at least as tightly; when neither
// has one (they group to the left); never when only one has one.
bool Parser::prioritySucceeds(const String& op, const String& op2) const {
  const int32_t* p1 = opPriority ? opPriority->find(op) : nullptr;
  const int32_t* p2 = opPriority ? opPriority->find(op2) : nullptr;
  if (!p1 && !p2) return true;
  if (!p1 || !p2) return false;
  return *p1 <= *p2;
}

Ref<Expr> Parser::makeBinop(const String& op, const Ref<Expr>& e1, const Ref<Expr>& e) {
  if (e->kind == EK::EBinop) {
    if (prioritySucceeds(op, e->text) && !isRightAssoc(op))
      return Expr::EBinop(e->text, makeBinop(op, e1, e->e1), e->e2);
    return Expr::EBinop(op, e1, e);
  }
  if (e->kind == EK::ETernary) {
    if (isRightAssoc(op)) return Expr::EBinop(op, e1, e);
    return Expr::ETernary(makeBinop(op, e1, e->e1), e->e2, e->e3);
  }
  return Expr::EBinop(op, e1, e);
}

Ref<Expr> Parser::makeUnop(const String& op, const Ref<Expr>& e) {
  if (e->kind == EK::EBinop) return Expr::EBinop(e->text, makeUnop(op, e->e1), e->e2);
  if (e->kind == EK::ETernary) return Expr::ETernary(makeUnop(op, e->e1), e->e2, e->e3);
  return Expr::EUnop(op, true, e);
}

// --- keyword forms -------------------------------------------------------------

Ref<Expr> Parser::parseStructure(const String& id) {
  std::string_view k = id.view();
  if (k.size() < 2 || k.size() > 8) return nullptr;
  switch (k[0]) {
    case 'i':
      if (k == "if") return parseIf();
      if (k == "inline") {
        if (maybe(Token::id(String("function")))) return parseFunction();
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
        return Expr::EWhile(cond, body);
      }
      break;
    case 'd':
      if (k == "do") {
        Ref<Expr> body = parseExpr();
        Token t = token();
        if (!t.isId("while")) unexpected(t);
        Ref<Expr> cond = parseExpr();
        return Expr::EDoWhile(cond, body);
      }
      break;
    case 'f':
      if (k == "for") {
        ensure(K::TPOpen);
        String name = getIdent();
        ensureToken(Token::id(String("in")));
        Ref<Expr> it = parseExpr();
        ensure(K::TPClose);
        Ref<Expr> body = parseExpr();
        return Expr::EFor(name, it, body);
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
        bool bare = t.kind == K::TSemicolon;
        push(std::move(t));
        return Expr::EReturn(bare ? nullptr : parseExpr());
      }
      break;
    case 'n':
      if (k == "new") return parseNew();
      break;
    case 't':
      if (k == "throw") return Expr::EThrow(parseExpr());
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
  ensure(K::TPOpen);
  Ref<Expr> cond = parseExpr();
  ensure(K::TPClose);
  Ref<Expr> then = parseExpr();
  Token t = token();
  bool semicolon = false;
  if (t.kind == K::TSemicolon) {
    semicolon = true;
    t = token();
  }
  Ref<Expr> otherwise;
  if (t.isId("else")) {
    otherwise = parseExpr();
  } else {
    push(std::move(t));
    if (semicolon) push(Token(K::TSemicolon));
  }
  return Expr::EIf(cond, then, otherwise);
}

Ref<Expr> Parser::parseVar() {
  String name = getIdent();
  Token t = token();
  Ref<CType> type;
  if (t.kind == K::TDoubleDot && allowTypes) {
    type = parseType();
    t = token();
  }
  Ref<Expr> init;
  if (t.isOp("="))
    init = parseExpr();
  else
    push(std::move(t));
  return Expr::EVar(name, type, init);
}

Ref<Expr> Parser::parseFunction() {
  Token t = token();
  String name;
  if (t.kind == K::TId)
    name = t.text;
  else
    push(std::move(t));
  FunctionDecl d = parseFunctionDecl();
  return Expr::EFunction(d.args, d.body, name, d.ret);
}

Ref<Expr> Parser::parseNew() {
  std::string path(getIdent().view());
  for (;;) {
    Token t = token();
    if (t.kind == K::TDot) {
      path += '.';
      path += getIdent().view();
      continue;
    }
    if (t.kind == K::TPOpen) break;
    unexpected(t);
  }
  Ref<DynArray> args = parseExprList(K::TPClose);
  return Expr::ENew(String(path), args);
}

Ref<Expr> Parser::parseTry() {
  Ref<Expr> body = parseExpr();
  ensureToken(Token::id(String("catch")));
  ensure(K::TPOpen);
  String name = getIdent();
  ensure(K::TDoubleDot);
  Ref<CType> type;
  if (allowTypes)
    type = parseType();
  else
    ensureToken(Token::id(String("Dynamic")));
  ensure(K::TPClose);
  Ref<Expr> catchBody = parseExpr();
  return Expr::ETry(body, name, type, catchBody);
}

Ref<Expr> Parser::parseSwitch() {
  Ref<Expr> subject = parseExpr();
  auto cases = newList();
  Ref<Expr> def;
  ensure(K::TBrOpen);
  for (;;) {
    Token t = token();
    if (t.isId("case")) {
      auto values = newList();
      auto record = rt::anon({{kField.values, Dynamic(values)}});
      cases->push(Dynamic(record));
      for (;;) {
        values->push(Dynamic(parseExpr()));
        Token t2 = token();
        if (t2.kind == K::TComma) continue;
        if (t2.kind == K::TDoubleDot) break;
        unexpected(t2);
      }
      record->set("expr", Dynamic(parseCaseBody()));
    } else if (t.isId("default")) {
      if (def) unexpected(t);
      ensure(K::TDoubleDot);
      def = parseCaseBody();
    } else if (t.kind == K::TBrClose) {
      break;
    } else {
      unexpected(t);
    }
  }
  return Expr::ESwitch(subject, cases, def);
}

Ref<Expr> Parser::parseCaseBody() {
  auto list = newList();
  for (;;) {
    Token t = token();
    bool stop = t.isId("case") || t.isId("default") || t.kind == K::TBrClose;
    push(std::move(t));
    if (stop) break;
    parseFullExpr(*list);
  }
  if (list->size() == 1) return exprAt(*list, 0);
  return Expr::EBlock(list);
}

Parser::FunctionDecl Parser::parseFunctionDecl() {
  FunctionDecl d;
  ensure(K::TPOpen);
  d.args = parseFunctionArgs();
  if (allowTypes) {
    Token t = token();
    if (t.kind == K::TDoubleDot)
      d.ret = parseType();
    else
      push(std::move(t));
  }
  d.body = parseExpr();
  return d;
}

Ref<DynArray> Parser::parseFunctionArgs() {
  auto args = newList();
  Token t = token();
  if (t.kind == K::TPClose) return args;
  for (;;) {
    bool opt = false;
    if (t.kind == K::TQuestion) {
      opt = true;
      t = token();
    }
    if (t.kind != K::TId) unexpected(t);
    auto record = rt::anon({{kField.name, Dynamic(t.text)}});
    if (opt) record->set("opt", Dynamic(true));
    if (allowTypes) {
      if (maybe(Token(K::TDoubleDot))) record->set("t", Dynamic(parseType()));
      if (maybe(Token::op(String("=")))) record->set("value", Dynamic(parseExpr()));
    }
    args->push(Dynamic(record));
    t = token();
    if (t.kind == K::TComma) {
      t = token();
      continue;
    }
    if (t.kind == K::TPClose) break;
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
    if (t.kind != K::TDot) {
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
    case K::TId: {
      push(std::move(t));
      Ref<DynArray> path = parsePath();
      Ref<DynArray> params;
      Token u = token();
      if (u.isOp("<")) {
        params = newList();
        for (;;) {
          params->push(Dynamic(parseType()));
          Token v = token();
          if (v.kind == K::TComma) continue;
          if (v.kind == K::TOp && !v.text.view().empty() && v.text.view()[0] == '>') {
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
    case K::TPOpen: {
      Token a = token();
      Token b = token();
      bool named = a.kind == K::TPClose || (a.kind == K::TId && b.kind == K::TDoubleDot);
      push(std::move(b));
      push(std::move(a));
      if (named) {
        Ref<DynArray> records = parseFunctionArgs();
        auto list = newList();
        for (const Dynamic& r : records->items()) {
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
      if (w.kind == K::TPClose) return parseTypeNext(CType::CTParent(inner));
      if (w.kind == K::TComma) {
        auto list = newList();
        list->push(Dynamic(inner));
        list->push(Dynamic(parseType()));
        while (maybe(Token(K::TComma))) list->push(Dynamic(parseType()));
        ensure(K::TPClose);
        return parseArrowTail(list);
      }
      unexpected(w);
    }
    case K::TBrOpen:
      return parseAnonType();
    default:
      unexpected(t);
  }
}

Ref<CType> Parser::parseArrowTail(Ref<DynArray> args) {
  Token t = token();
  if (!t.isOp("->")) unexpected(t);
  return CType::CTFun(args, parseType());
}

Ref<CType> Parser::parseAnonType() {
  auto fields = newList();
  Ref<DynArray> meta;
  for (;;) {
    Token t = token();
    if (t.kind == K::TBrClose) break;
    if (t.isId("var")) {
      String name = getIdent();
      ensure(K::TDoubleDot);
      Ref<CType> type = parseType();
      fields->push(Dynamic(rt::anon({{kField.name, Dynamic(name)}, {kField.t, Dynamic(type)}, {kField.meta, Dynamic(meta)}})));
      meta = nullptr;
      ensure(K::TSemicolon);
      continue;
    }
    if (t.kind == K::TId) {
      ensure(K::TDoubleDot);
      Ref<CType> type = parseType();
      fields->push(Dynamic(rt::anon({{kField.name, Dynamic(t.text)}, {kField.t, Dynamic(type)}, {kField.meta, Dynamic(meta)}})));
      meta = nullptr;
      Token u = token();
      if (u.kind == K::TComma) continue;
      if (u.kind == K::TBrClose) break;
      unexpected(u);
    }
    if (t.kind == K::TMeta) {
      if (!meta) meta = newList();
      Ref<DynArray> params = parseMetaArgs();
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
