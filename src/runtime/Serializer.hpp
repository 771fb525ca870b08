#pragma once
// Text form of structured values: a compact, deterministic, typed text that
// keeps every kind it can write. Local stores keep their records in it and
// the cloud-save settings travel in it, compared as text and digested, so
// equal data must always give the same text.
//
// The text is JSON with type tags, never with white space:
//   null, true, false
//   Int            1, -7                      (32-bit; a larger integer does not read)
//   Float          1.0, -0.0, 0.1, 1e+21      (shortest text that reads back to the same
//                                              double, always with a "." or an exponent)
//                  {"$float":"NaN"}, {"$float":"Infinity"}, {"$float":"-Infinity"}
//   Int64          {"$int64":"-9000000000"}
//   String         "text" with \" \\ \b \f \n \r \t and \u00XX for other control
//                  characters; everything else as its UTF-8 bytes
//   array          [a,b]                      (any element type; reads back as Array<Dynamic>)
//   record         {"a":1,"b":"x"}            (rt::Anon, fields in insertion order; a field
//                                              name starting with "$" gets one more "$")
//   Bytes          {"$bytes":"<base64>"}, or {"$blob":[offset,length]} when the
//                  caller keeps the bytes outside the text (see BytesSink below)
//   StringMap      {"$smap":["k",v,"k2",v2]}  (keys may be null)
//   IntMap         {"$imap":[1,v,2,v2]}
//   ObjectMap      {"$omap":[k,v,...]}        (keys written as values; identity is not kept)
// and, only outside plain mode:
//   class instance {"$class":"full.Name","fields":{"f":v}}  (read back blank, fields set by name)
//   enum value     {"$enum":"full.Name","tag":"Ctor","args":[...]}
//   EnumMap        {"$emap":[k,v,...]}
//
// Plain mode (the default) writes and reads plain values only: a class
// instance, enum value or enum-keyed map refuses to be written, and a text
// that asks for one does not read. Function values and class values never
// serialize. A value that contains itself does not serialize (shared values
// are written once per use). Nesting is limited to kMaxDepth levels both
// ways, so hostile text cannot exhaust the stack.
//
// Failures throw strings: "Cannot serialize: <reason>" and
// "Invalid serialized data: <reason> at <byte offset>". The reader accepts
// JSON white space between tokens; the writer never produces any. Record
// names read are not interned unless the game knows them already
// (rt::ForeignRecord), so a stored text's names go with its records.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"

namespace rt {

inline constexpr const char* kCannotSerialize = "Cannot serialize";
inline constexpr const char* kInvalidSerializedData = "Invalid serialized data";

namespace io {
class Bytes;
}

class Serializer {
 public:
  static constexpr int kMaxDepth = 512;

  static String serialize(const Dynamic& value, bool plain = true);
  // Appends the text of value to out (same rules as serialize).
  static void serializeTo(std::string& out, const Dynamic& value, bool plain = true);
  static Dynamic unserialize(std::string_view text, bool plain = true);

  // Byte blocks kept beside the text (the local store's blob section). With a
  // sink, each byte block is handed to it in writing order and written as
  // {"$blob":[offset,length]}, where offset is the sum of the lengths of the
  // blocks before it (so the caller appends each block's bytes, back to back).
  // The sink must not change the value being written. Blocks may total at
  // most 2^31 - 1 bytes. With a source, a "$blob" is read by calling it with
  // its offset and length; the source throws for a range it does not hold
  // (the reader reports that as invalid data). Without a source a "$blob"
  // does not read ("byte block outside a store"); "$bytes" reads either way.
  using BytesSink = std::function<void(const io::Bytes&)>;
  using BytesSource = std::function<Ref<io::Bytes>(int32_t offset, int32_t length)>;
  static void serializeTo(std::string& out, const Dynamic& value, bool plain, const BytesSink& sink);
  static Dynamic unserialize(std::string_view text, bool plain, const BytesSource& source);
  static Dynamic unserialize(const String& text, bool plain = true) { return unserialize(text.view(), plain); }
  static Dynamic unserialize(const char* text, bool plain = true) { return unserialize(std::string_view(text), plain); }
  static Dynamic unserialize(const std::string& text, bool plain = true) { return unserialize(std::string_view(text), plain); }

  // The Float text used above ("1.0", "0.1", "-0.0", "1e+21"); NaN and the
  // infinities give "NaN", "Infinity", "-Infinity".
  static std::string floatText(double v);
  // Appends s as a quoted, escaped string literal.
  static void quote(std::string& out, std::string_view s);
};

}  // namespace rt
