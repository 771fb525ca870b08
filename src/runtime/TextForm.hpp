#pragma once
// The text forms of arrays, maps, records and enum values ("[a,b]",
// "{k => v}", "{a: 1}", "Name(a,b)"), written by one printer so that their
// cost is linear in the text produced, whatever the values share.
//
// A structure that holds the same part twice prints it twice: `[a,a]` nested
// 40 deep stands for 2^40 elements. The printer therefore writes into one
// buffer for the whole value and stops as soon as the buffer holds
// `maxBytes`: the text is cut there (at a character boundary) and ends with
// `cutMark`. A text form reached through another object's own toString() (a
// game class printing one of its fields) gets what is left of the outer
// cap, so nesting cannot multiply it.
//
// Self-containing values print "[...]" or "{...}" at the repeat, and
// nesting past 256 levels prints the same. Work and memory are charged to
// the current rt::RunBudget by the bytes produced.
//
// ArrayBase::join builds one text out of many text forms; its result is
// bounded by `joinMaxBytes` and a join past it throws "Join result too
// large" before allocating it.
//
// Settings are process-wide and meant to be set once at start-up.

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace rt {

class ArrayBase;

class TextForm {
 public:
  // Bytes of one text form before it is cut (1 MiB by default).
  static size_t maxBytes;
  // Bytes of one join result (64 MiB by default).
  static size_t joinMaxBytes;
  // Ends a cut text form.
  static const char* const cutMark;

  // The text form of a value, as Dynamic::toString gives it.
  static String of(const Dynamic& v);
  // The text forms of containers; these are what their toString() return.
  static String of(Object& container);
  // The elements' text forms joined by `sep` (strings unquoted).
  static String join(const ArrayBase& a, const String& sep);

 private:
  TextForm() = delete;
};

}  // namespace rt
