// libFuzzer target for the script parser: any byte string is parsed twice,
// once with the game's settings and once with JSON keys, types and metadata
// allowed; the tree is then printed both ways. A syntax error (an ember.Error
// value) or "Stack overflow" is a normal outcome; a crash, a sanitizer report
// or any other exception is a finding.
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

void parseOnce(ember::Parser& parser, const rt::String& text) {
  try {
    rt::Ref<ember::Expr> tree = parser.parseString(text);
    (void)ember::Printer::print(tree);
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
