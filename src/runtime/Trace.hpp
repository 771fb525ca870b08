#pragma once
// The trace output: a replaceable global function that receives a value and
// the position it was traced from. The default prints "file:line: text" to
// standard output; the developer console installs its own.

#include "runtime/Dynamic.hpp"

namespace rt {

struct PosInfos {
  String fileName;    // source base name without extension ("Main")
  int32_t lineNumber = 0;
  String className;
  String methodName;
  Dynamic customParams;  // extra arguments of a script trace, as an array
};

using TraceFn = void (*)(const Dynamic& value, const PosInfos& pos);

class Trace {
 public:
  static void trace(const Dynamic& value, const PosInfos& pos);
  // Installs a trace function; null restores the default. Returns the previous one.
  static TraceFn setFunction(TraceFn fn);
  static void defaultTrace(const Dynamic& value, const PosInfos& pos);
  // "file:line: text" (the text alone when there is no file).
  static String format(const Dynamic& value, const PosInfos& pos);
  // Base name without folders and extension: "src/mining/Main.cpp" -> "Main".
  static String baseName(const char* path);
};

}  // namespace rt

// Traces a value with the current source position.
#define RT_TRACE(v) \
  ::rt::Trace::trace((v), ::rt::PosInfos{::rt::Trace::baseName(__FILE__), __LINE__, ::rt::String(), ::rt::String(__func__), ::rt::Dynamic()})
