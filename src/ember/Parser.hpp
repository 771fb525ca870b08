#pragma once
// ember.Parser: the text of a script to one Expr tree, by recursive descent
// over the tokens of its tokenizer and preprocessor (the bases of this class).
//
//   auto parser = rt::make<ember::Parser>();
//   rt::Ref<ember::Expr> tree = parser->parseString("a = b * 2;");
//
// A script is a sequence of statements. A statement ends with ";" (at the top
// level the end of the input also does), except after a block-like
// expression (a block, object literal, switch, or a form ending in one, see
// isBlock), which needs none. One statement gives that statement itself,
// several (or none) an EBlock.
//
// Binary operators are not parsed by precedence climbing: the whole rest of
// an expression is parsed as the right operand, and makeBinop rotates the new
// node into place by the priorities in `opPriority` (lower binds tighter;
// "%" binds tighter than "*" and "/"). A prefix operator is applied to an
// operand that swallowed the following binary operators, and makeUnop pushes
// it down to the leftmost operand. "-" before a lone number is folded into a
// negative constant.
//
// Every syntax error throws an ember.Error (EUnexpected with the offending
// token's text; ECustom for a default value in a function type); nesting past
// Limits::parseDepth throws the string "Stack overflow". Nothing is caught
// inside; a new parse resets all per-parse state (except `line`).
//
// One parser parses one text at a time, on the main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ember/CType.hpp"
#include "ember/Expr.hpp"
#include "ember/Preprocessor.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

class Parser : public Preprocessor {
 public:
  Parser();

  // Binary operator priorities (lower binds tighter), right-associative
  // operators, and prefix operators (true: may also follow the operand).
  rt::Ref<rt::StringMap<int32_t>> opPriority;
  rt::Ref<rt::StringMap<bool>> opRightAssoc;
  rt::Ref<rt::StringMap<bool>> unops;
  // Accept type annotations on variables, arguments, results and catches.
  bool allowTypes = false;
  // Accept metadata annotations before expressions.
  bool allowMetadata = false;
  // Counter for the temporaries of array comprehensions ("__a_0", ...).
  int32_t uid = 0;

  // Parses a script; `origin` names it and is not kept.
  rt::Ref<Expr> parseString(const rt::String& text, const rt::String& origin = rt::String("ember"));
  rt::Ref<Expr> parse(const rt::String& text, const rt::String& origin = rt::String("ember"));

  // The tokens of a text as a parse reads them (directives applied), up to
  // the end of the input (TEof not included); for tests and tools.
  std::vector<Token> tokenize(const rt::String& text);

  // Whether an expression ends a statement without a semicolon.
  static bool isBlock(const Expr& e);

  RT_CLASS(Parser)

 protected:
  rt::Ref<Expr> parseExpr() override;

 private:
  struct FunctionDecl {
    rt::Ref<rt::DynArray> args;
    rt::Ref<CType> ret;
    rt::Ref<Expr> body;
  };

  // Nodes are made blank (Expr::blank) and filled here; the items of a list
  // being read wait on `items_` (from the index the list started at) and go
  // into the node's list at its end, so reading a list allocates nothing.
  void takeItems(size_t from, Expr& e);
  rt::Ref<Expr> block(size_t from);

  void parseFullExpr();
  rt::Ref<Expr> parseExprNext(rt::Ref<Expr> e1);
  void parseExprList(Token::Kind close);
  rt::Ref<Expr> parseObject();
  rt::Ref<Expr> parseBlockBody();
  rt::Ref<Expr> parseArrayLiteral();
  rt::Ref<Expr> mapCompr(const rt::String& name, const rt::Ref<Expr>& e);
  rt::Ref<Expr> parseLambda(rt::Ref<rt::DynArray> args);
  bool parseMetaArgs();
  rt::Ref<rt::DynArray> parseMetaArgList();

  rt::Ref<Expr> makeBinop(const rt::String& op, rt::Ref<Expr> e1, rt::Ref<Expr> e);
  rt::Ref<Expr> makeUnop(const rt::String& op, rt::Ref<Expr> e);
  // What the operator tables say of one operator text, read once per parse
  // and text (the tables cannot change during a parse).
  struct OpInfo {
    const rt::StringData* key = nullptr;
    bool hasPriority = false;
    int32_t priority = 0;
    bool rightAssoc = false;
    int8_t unop = -1;  // -1: no prefix operator; 0: prefix only; 1: may also follow the operand
    Op binary = Op::None;
    Op unary = Op::None;
  };
  OpInfo opInfo(const rt::String& op);
  bool prioritySucceeds(const rt::String& op, const rt::String& op2);
  bool isRightAssoc(const rt::String& op);

  rt::Ref<Expr> parseStructure(const rt::String& id);
  rt::Ref<Expr> parseVar();
  rt::Ref<Expr> parseIf();
  rt::Ref<Expr> parseFunction();
  rt::Ref<Expr> parseNew();
  rt::Ref<Expr> parseTry();
  rt::Ref<Expr> parseSwitch();
  rt::Ref<Expr> parseCaseBody();
  FunctionDecl parseFunctionDecl();
  rt::Ref<rt::DynArray> parseFunctionArgs();

  rt::Ref<CType> parseType();
  rt::Ref<CType> parseTypeNext(rt::Ref<CType> t);
  rt::Ref<CType> parseArrowTail(rt::Ref<rt::DynArray> args);
  rt::Ref<CType> parseAnonType();
  rt::Ref<rt::DynArray> parsePath();

  void ensure(Token::Kind k);
  void ensureId(std::string_view name);
  void ensureOp(std::string_view op);
  bool maybe(Token::Kind k);
  bool maybeId(std::string_view name);
  bool maybeOp(std::string_view op);
  rt::String getIdent();

  std::vector<rt::Ref<Expr>> items_;
  std::array<OpInfo, 64> opCache_{};  // by interned text, emptied when a parse starts
};

}  // namespace ember
