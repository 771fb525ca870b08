#include "ember/Preprocessor.hpp"

#include "ember/Error.hpp"

namespace ember {

namespace {

// Marks the reading of a directive's condition: its tokens are never dropped.
class ConditionScope {
 public:
  explicit ConditionScope(int32_t& depth) : depth_(depth) { ++depth_; }
  ~ConditionScope() { --depth_; }
  ConditionScope(const ConditionScope&) = delete;
  ConditionScope& operator=(const ConditionScope&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

Preprocessor::Preprocessor() : preprocesorValues(rt::make<rt::DynStringMap>()) {}

void Preprocessor::startPreprocessor() {
  preprocStack.clear();
  dropping_ = 0;
  condDepth_ = 0;
}

rt::Dynamic Preprocessor::preprocValue(const rt::String& name) const {
  if (!preprocesorValues) return rt::Dynamic();
  const rt::Dynamic* v = preprocesorValues->find(name);
  return v ? *v : rt::Dynamic();
}

bool Preprocessor::evalPreproCond(const Expr& e) const {
  switch (e.kind) {
    case Expr::Kind::EIdent:
      return !preprocValue(e.text).isNull();
    case Expr::Kind::EParent:
      return evalPreproCond(*e.e1);
    case Expr::Kind::EBinop:
      if (e.text.view() == "&&") return evalPreproCond(*e.e1) && evalPreproCond(*e.e2);
      if (e.text.view() == "||") return evalPreproCond(*e.e1) || evalPreproCond(*e.e2);
      break;
    case Expr::Kind::EUnop:
      if (e.text.view() == "!") return !evalPreproCond(*e.e1);
      break;
    default:
      break;
  }
  Error::raise(Error::Kind::EInvalidPreprocessor, "Can't eval " + rt::String(Expr::kindName(e.kind)));
}

rt::Ref<Expr> Preprocessor::parsePreproCond() {
  Nest nest(*this);
  ConditionScope scope(condDepth_);
  Token t = token();
  switch (t.kind) {
    case Token::Kind::TPOpen:
      push(std::move(t));
      return parseExpr();
    case Token::Kind::TId:
      return Expr::EIdent(t.text);
    case Token::Kind::TOp:
      if (t.text.view() == "!") return Expr::EUnop(t.text, true, parsePreproCond());
      break;
    default:
      break;
  }
  unexpected(t);
}

// #if (and an #elseif that goes on as one): reads and evaluates the
// condition and opens a chain whose branch is kept or dropped.
void Preprocessor::openChain() {
  rt::Ref<Expr> cond = parsePreproCond();
  bool v = evalPreproCond(*cond);
  preprocStack.push_back(Chain{v, v});
  if (!v) ++dropping_;
}

void Preprocessor::popChain() {
  if (!preprocStack.back().r) --dropping_;
  preprocStack.pop_back();
}

bool Preprocessor::directive(const rt::String& name, Token& out) {
  std::string_view n = name.view();
  if (n == "if") {
    openChain();
    return false;
  }
  if ((n == "else" || n == "elseif") && !preprocStack.empty()) {
    Chain& top = preprocStack.back();
    if (top.taken) {
      // A branch of this chain has been read: the rest of the chain is
      // dropped, but an #elseif condition is still read and evaluated.
      if (top.r) {
        top.r = false;
        ++dropping_;
      }
      if (n == "elseif") {
        rt::Ref<Expr> cond = parsePreproCond();
        evalPreproCond(*cond);
      }
      return false;
    }
    if (n == "else") {
      top.r = true;
      top.taken = true;
      --dropping_;
      return false;
    }
    popChain();
    openChain();
    return false;
  }
  if (n == "end" && !preprocStack.empty()) {
    popChain();
    return false;
  }
  out = Token(Token::Kind::TPrepro, name);
  return true;
}

}  // namespace ember
