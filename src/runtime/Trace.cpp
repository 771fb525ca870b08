/*
 * Passes each traced value to one process-wide function pointer, atomic so that it can be replaced
 * while other threads trace.
 */
#include "runtime/Trace.hpp"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {
std::atomic<TraceFn> g_trace{&Trace::defaultTrace};
}

void Trace::trace(const Dynamic& value, const PosInfos& pos) { g_trace.load(std::memory_order_acquire)(value, pos); }

// Null becomes the default here, so trace() can call the pointer unchecked.
TraceFn Trace::setFunction(TraceFn fn) { return g_trace.exchange(fn ? fn : &Trace::defaultTrace); }

String Trace::format(const Dynamic& value, const PosInfos& pos) {
  String text = value.toString();
  if (pos.fileName.isNull() || pos.fileName.empty()) return text;
  return pos.fileName + ":" + String::fromInt(pos.lineNumber) + ": " + text;
}

void Trace::defaultTrace(const Dynamic& value, const PosInfos& pos) {
  String line = format(value, pos);
  std::fwrite(line.c_str(), 1, line.byteLength(), stdout);
  std::fputc('\n', stdout);
  // Flushed per line, so an abrupt exit loses no finished line from the buffer.
  std::fflush(stdout);
}

String Trace::baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* start = slash ? slash + 1 : path;
  // Searched from the base name on, so "a.b/Main" gives "Main"; only the last extension goes:
  // "Main.test.cpp" gives "Main.test".
  const char* dot = std::strrchr(start, '.');
  return String(std::string_view(start, dot ? static_cast<size_t>(dot - start) : std::strlen(start)));
}

}  // namespace rt
