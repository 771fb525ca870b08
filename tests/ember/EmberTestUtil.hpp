#pragma once
// Shared helpers of the script-engine tests: a parse or a tokenization as
// one line of text, or "!! " and the thrown value's text form.

#include <functional>
#include <string>

#include "ember/Parser.hpp"
#include "ember/Printer.hpp"
#include "runtime/Throw.hpp"

namespace ember::test {

struct Options {
  bool json = false;
  bool types = false;
  bool meta = false;
};

inline rt::Ref<Parser> makeParser(Options o = {}) {
  auto p = rt::make<Parser>();
  p->allowJSON = o.json;
  p->allowTypes = o.types;
  p->allowMetadata = o.meta;
  return p;
}

inline std::string thrownText(const std::function<std::string()>& f) {
  try {
    return f();
  } catch (const rt::Throw& t) {
    return "!! " + t.value().toString().std();
  }
}

// The tree in the Printer's form, or "!! " and the failure.
inline std::string parsed(Parser& p, const std::string& src) {
  return thrownText([&] { return Printer::print(p.parseString(rt::String(src))).std(); });
}
inline std::string parsed(const std::string& src, Options o = {}) { return parsed(*makeParser(o), src); }

// The tokens' enum-value text forms joined by blanks, or "!! " and the failure.
inline std::string tokens(Parser& p, const std::string& src) {
  return thrownText([&] {
    std::string out;
    for (const Token& t : p.tokenize(rt::String(src))) {
      if (!out.empty()) out += ' ';
      out += t.toValue()->toString().std();
    }
    return out;
  });
}
inline std::string tokens(const std::string& src, Options o = {}) { return tokens(*makeParser(o), src); }

struct Case {
  std::string src;
  std::string expected;
};

}  // namespace ember::test
