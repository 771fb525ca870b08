#pragma once
// The resumable form of the strict JSON reader (see Json.hpp for what it
// accepts and what it builds). A reader holds one text and reads it in steps:
// each `step(budget)` goes on from where the last one stopped for about
// `budget` bytes of the text and keeps everything it has built so far, so a
// large reply can be read a slice per frame. It keeps no call stack of its
// own between steps: open records and lists sit on an explicit stack (at
// most Json::MAX_DEPTH deep), and strings and numbers are read on across
// steps too. An escape (at most two "\u" units), a literal and a number's
// conversion at its end are the only pieces read whole.
//
//   JsonReader r(text);
//   while (!r.step(4096)) { ... a frame later ... }
//   rt::Dynamic v = r.value();
//
// Values, errors ("Invalid JSON: <reason> at <byte offset>") and name
// handling are the same whatever the steps: Json::parse is one step of
// unbounded budget. After an error every later step throws it again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/ForeignRecord.hpp"
#include "runtime/String.hpp"

namespace orvex::common {

class JsonReader {
 public:
  // A budget that reads the whole text in one step.
  static constexpr size_t ALL = static_cast<size_t>(-1);

  // A null text fails at the first step ("no text at 0").
  explicit JsonReader(const rt::String& text);

  // Reads on for about `budget` bytes (0 counts as 1); true once the whole
  // document is read. Throws "Invalid JSON: ..." on bad text.
  bool step(size_t budget);
  bool done() const { return mode_ == Mode::Done; }
  // The document's value once done, else null.
  rt::Dynamic value() const { return done() ? result_ : rt::Dynamic(); }
  // Bytes of the text read so far, and its length.
  size_t offset() const { return i_; }
  size_t size() const { return s_.size(); }

 private:
  enum class Mode { Value, ObjectOpen, Name, Colon, AfterMember, ArrayOpen, AfterElement, String, Number, End, Done };
  // Where a number's reading stands.
  enum class Num { Sign, Int, IntDigits, Dot, FracFirst, FracDigits, Exp, ExpFirst, ExpDigits };

  // An open record or list.
  struct Open {
    std::optional<rt::ForeignRecord> fields;  // a record's fields; empty for a list
    rt::Ref<rt::DynArray> list;               // a list's items; null for a record
    std::string name;                         // the record's field whose value is being read
  };

  [[noreturn]] void fail(const char* why);
  // Skips white space; false when the step's budget ran out first.
  bool blanks();
  // Skips digits; false when the step's budget ran out first.
  bool digits();
  bool literal(std::string_view word);
  int32_t hex4();
  void escape();

  // One piece of work of the current mode.
  void run();
  void expectValue();
  void startValue();
  void readString();
  void readNumber();
  void deliver(rt::Dynamic v);
  void close();

  rt::String text_;  // keeps the text alive
  std::string_view s_;
  size_t i_ = 0;
  size_t stop_ = 0;  // the current step stops once i_ reaches it
  Mode mode_ = Mode::Value;
  std::vector<Open> stack_;
  // The string being read (and whether it is a field name), or the number's start and place.
  std::string scratch_;
  bool stringIsName_ = false;
  size_t numStart_ = 0;
  Num num_ = Num::Sign;
  bool whole_ = true;
  rt::Dynamic result_;
  std::string error_;  // the failure, repeated by later steps
};

}  // namespace orvex::common
