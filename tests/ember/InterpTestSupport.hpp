#pragma once
// Shared helpers of the interpreter tests: run a script text on an
// interpreter and describe the outcome as one comparable string, and capture
// the trace output.

#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace embertest {

// "Int:3", "Float:300", "String:a1", "Bool:true", "null", or the class name
// and text form of an object: "IntMap:{1 => a}"; a failure as "throw:" and
// the failure's text form.
inline std::string describe(const rt::Dynamic& v) {
  switch (v.kind()) {
    case rt::Kind::Null:
      return "null";
    case rt::Kind::Bool:
      return std::string("Bool:") + (v.rawBool() ? "true" : "false");
    case rt::Kind::Int:
      return "Int:" + v.toString().std();
    case rt::Kind::Float:
      return "Float:" + v.toString().std();
    case rt::Kind::Int64:
      return "Int64:" + v.toString().std();
    case rt::Kind::String:
      return "String:" + v.toString().std();
    case rt::Kind::Object: {
      rt::String cls = rt::Reflect::className(v);
      return (cls.isNull() ? std::string("Anon") : cls.std()) + ":" + v.toString().std();
    }
  }
  return "?";
}

inline rt::Ref<ember::Parser>& parser() {
  static rt::Ref<ember::Parser> p = rt::make<ember::Parser>();
  return p;
}

inline rt::Ref<ember::Expr> parse(const std::string& text) { return parser()->parseString(rt::String(text)); }

// Parses and runs a script; the outcome as describe() gives it.
inline std::string run(ember::Interp& in, const std::string& text, const rt::Ref<ember::Scope>& scope = nullptr) {
  try {
    return describe(in.execute(parse(text), scope));
  } catch (...) {
    return "throw:" + rt::currentExceptionValue().toString().std();
  }
}

// Collects every trace line while it lives.
class TraceCapture {
 public:
  struct Line {
    std::string text;
    rt::PosInfos pos;
  };
  TraceCapture() { previous_ = rt::Trace::setFunction(&TraceCapture::record); }
  ~TraceCapture() {
    rt::Trace::setFunction(previous_);
    lines().clear();
  }
  static std::vector<Line>& lines() {
    static std::vector<Line> l;
    return l;
  }
  // All lines joined by "|".
  static std::string joined() {
    std::string s;
    for (const Line& l : lines()) s += (s.empty() ? "" : "|") + l.text;
    return s;
  }

 private:
  static void record(const rt::Dynamic& v, const rt::PosInfos& pos) { lines().push_back({v.toString().std(), pos}); }
  rt::TraceFn previous_;
};

}  // namespace embertest
