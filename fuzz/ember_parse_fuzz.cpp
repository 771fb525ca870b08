// libFuzzer target for the script parser: any byte string is parsed twice,
// once with the game's settings and once with JSON keys, types and metadata
// allowed; the tree is then printed both ways. Parsed nodes make their enum
// face from their typed face on first use: every node's face, decoded again
// into a node, must give the same typed face (a mismatch traps). A syntax
// error (an ember.Error value) or "Stack overflow" is a normal outcome; a
// crash, a sanitizer report or any other exception is a finding.
//
// Seed corpus: fuzz/corpus/ember/.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ember/Expr.hpp"
#include "ember/Parser.hpp"
#include "ember/Printer.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void checkFaces(const rt::Ref<ember::Expr>& e) {
  if (!e) return;
  rt::Ref<ember::Expr> again = ember::Expr::make(e->kind, e->args());
  check(again->op == e->op && again->prefix == e->prefix && again->hasArgs == e->hasArgs &&
        again->required == e->required && again->atom == e->atom && again->text == e->text &&
        again->value == e->value && again->constant == e->constant && again->e1 == e->e1 &&
        again->e2 == e->e2 && again->e3 == e->e3 && again->type == e->type &&
        again->list.size() == e->list.size() && again->funArgs.size() == e->funArgs.size() &&
        again->fields.size() == e->fields.size() && again->cases.size() == e->cases.size());
  for (size_t i = 0; i < e->list.size(); ++i) check(again->list[i] == e->list[i]);
  for (size_t i = 0; i < e->fields.size(); ++i)
    check(again->fields[i].name == e->fields[i].name && again->fields[i].e == e->fields[i].e);
  for (size_t i = 0; i < e->cases.size(); ++i) {
    check(again->cases[i].expr == e->cases[i].expr && again->cases[i].values.size() == e->cases[i].values.size());
    for (size_t j = 0; j < e->cases[i].values.size(); ++j) check(again->cases[i].values[j] == e->cases[i].values[j]);
  }
  checkFaces(e->e1);
  checkFaces(e->e2);
  checkFaces(e->e3);
  for (const auto& x : e->list) checkFaces(x);
  for (const auto& a : e->funArgs) checkFaces(a.value);
  for (const auto& f : e->fields) checkFaces(f.e);
  for (const auto& c : e->cases) {
    for (const auto& v : c.values) checkFaces(v);
    checkFaces(c.expr);
  }
}

void parseOnce(ember::Parser& parser, const rt::String& text) {
  try {
    rt::Ref<ember::Expr> tree = parser.parseString(text);
    (void)ember::Printer::print(tree);
    checkFaces(tree);
    (void)tree->toString();
  } catch (const rt::Throw&) {
    // Script errors are thrown values.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One parser object per setting, reused across inputs as the game reuses
  // its one parser (state from a failed parse must not leak into the next).
  static rt::Ref<ember::Parser> plain = rt::make<ember::Parser>();
  static rt::Ref<ember::Parser> full = [] {
    auto p = rt::make<ember::Parser>();
    p->allowJSON = true;
    p->allowTypes = true;
    p->allowMetadata = true;
    return p;
  }();
  rt::String text(std::string_view(reinterpret_cast<const char*>(data), size));
  parseOnce(*plain, text);
  parseOnce(*full, text);
  return 0;
}
