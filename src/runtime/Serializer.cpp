/*
 * Turns dynamic values into JSON-like text and back. Writer walks a value recursively and appends
 * to the caller's string; Reader is a recursive-descent parser that moves one position, p_,
 * through the text and builds values as it goes. What JSON cannot express is written as a record
 * whose first name is a tag starting with "$", and Reader picks the matching parser from that tag.
 * In plain mode both sides refuse class instances, enum values and enum-keyed maps. Byte blocks go
 * into the text as base64, or to a sink with only their range in the text, to be fetched again
 * through a source. Both sides report failure by throwing a string.
 */
#include "runtime/Serializer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumMap.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/ForeignRecord.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Utf8.hpp"

namespace rt {

namespace {

constexpr const char* kHex = "0123456789abcdef";

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------

class Writer {
 public:
  Writer(std::string& out, bool plain, const Serializer::BytesSink* sink) : out_(out), plain_(plain), sink_(sink) {}

  void value(const Dynamic& v, int depth) {
    switch (v.kind()) {
      case Kind::Null:
        out_ += "null";
        return;
      case Kind::Bool:
        out_ += v.rawBool() ? "true" : "false";
        return;
      case Kind::Int:
        // Written bare, as an Int always fits the 32-bit range that Reader::number accepts.
        out_ += std::to_string(v.rawInt());
        return;
      case Kind::Float:
        floatValue(v.rawFloat());
        return;
      case Kind::Int64:
        // The digits sit in a tagged string because a bare integer reads back as a 32-bit Int: the
        // type would be lost, and a value such as 2147483648 would be refused.
        out_ += "{\"$int64\":\"";
        out_ += std::to_string(v.rawInt64());
        out_ += "\"}";
        return;
      case Kind::String: {
        String s = v.rawString();
        Serializer::quote(out_, s.view());
        return;
      }
      case Kind::Object:
        object(v.object(), depth);
        return;
    }
  }

 private:
  [[noreturn]] static void fail(const std::string& why) {
    throwString(String(std::string(kCannotSerialize) + ": " + why));
  }

  // NaN and the infinities have no number form in the text, so they become a tagged string that
  // Reader::tagged matches word for word.
  void floatValue(double f) {
    if (std::isfinite(f)) {
      out_ += Serializer::floatText(f);
    } else {
      out_ += "{\"$float\":\"";
      out_ += Serializer::floatText(f);
      out_ += "\"}";
    }
  }

  // A record field name; names starting with "$" get one more "$" so they
  // never read as a type tag.
  void key(std::string_view k) {
    // A field "$class" is written "$$class", and Reader::object removes one "$" again. Without
    // this a record holding such a field would be read as a class instance.
    if (!k.empty() && k[0] == '$') {
      std::string escaped = "$";
      escaped += k;
      Serializer::quote(out_, escaped);
    } else {
      Serializer::quote(out_, k);
    }
    out_ += ':';
  }

  // Writes one object and recurses through value() for its contents. The depth check bounds the
  // recursion and also the length of path_, which keeps the linear search below it short.
  void object(Object* o, int depth) {
    if (depth >= Serializer::kMaxDepth) fail("nesting deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
    // Only objects still being written count here. An object met twice side by side, as in [a, a],
    // is written out twice and reads back as two separate objects; one met inside itself would
    // never end.
    if (std::find(path_.begin(), path_.end(), o) != path_.end()) fail("the value contains itself");
    path_.push_back(o);
    // Each kind is confirmed by the object's type before it is written as
    // one: a class may claim any kind.
    switch (o->__kind()) {
      case ObjKind::Array: {
        auto* a = checked<ArrayBase>(o, "array");
        out_ += '[';
        for (int32_t i = 0; i < a->length(); ++i) {
          if (i) out_ += ',';
          value(a->getDyn(i), depth + 1);
        }
        out_ += ']';
        break;
      }
      case ObjKind::Anon: {
        out_ += '{';
        bool first = true;
        for (const auto& [name, v] : checked<Anon>(o, "record")->entries()) {
          if (!first) out_ += ',';
          first = false;
          key(name.view());
          value(v, depth + 1);
        }
        out_ += '}';
        break;
      }
      case ObjKind::Bytes: {
        auto* b = checked<io::Bytes>(o, "byte block");
        // With a sink the text gets only a range; without one the block is embedded, which needs
        // no second store to read it back.
        if (sink_) {
          blob(*b);
          break;
        }
        out_ += "{\"$bytes\":\"";
        out_ += io::Base64::encode(b->ptr(), b->size()).view();
        out_ += "\"}";
        break;
      }
      case ObjKind::Map:
        map(checked<MapBase>(o, "map"), depth);
        break;
      case ObjKind::Enum: {
        // Checked before anything of the value is appended. Text already written for the values
        // around it stays in the output string when this throws.
        if (plain_) fail("enum value in plain data");
        auto* e = checked<EnumValue>(o, "enum value");
        out_ += "{\"$enum\":";
        Serializer::quote(out_, e->enumInfo().name().view());
        out_ += ",\"tag\":";
        // The constructor goes in by name and not by index, so Reader::enumValue looks it up again
        // in the enum it finds under the same name.
        Serializer::quote(out_, e->name().view());
        out_ += ",\"args\":[";
        bool first = true;
        for (const Dynamic& a : e->args()) {
          if (!first) out_ += ',';
          first = false;
          value(a, depth + 1);
        }
        out_ += "]}";
        break;
      }
      case ObjKind::Instance: {
        const ClassInfo* ci = o->__class();
        String name = ci ? ci->name() : String();
        if (plain_) fail("instance of class " + name.std() + " in plain data");
        // Reader::instance finds the class by name, so an instance without a usable name could be
        // written but never restored.
        if (!ci || ci->isAnonymous() || name.isNull()) fail("instance of a class without a name");
        out_ += "{\"$class\":";
        Serializer::quote(out_, name.view());
        out_ += ",\"fields\":{";
        bool first = true;
        for (Atom f : ci->fieldNames()) {
          if (!first) out_ += ',';
          first = false;
          key(f.view());
          // A plain read, without the property's getter: what is stored is the field itself, and
          // Reader::instance writes it back the same way.
          value(o->__get(f, false), depth + 1);
        }
        out_ += "}}";
        break;
      }
      case ObjKind::Function:
        fail("function value");
      case ObjKind::Class:
        fail("class value");
    }
    // Taken off once its contents are done, so that a later sibling may refer to the same object.
    // A failure skips this, which does no harm because the Writer is a temporary that ends with
    // the call.
    path_.pop_back();
  }

  // Writes the block's offset and length and hands the bytes to the sink. Offsets are running
  // totals: blocks of 10 and then 5 bytes give [0,10] and [10,5]. They hold only if the sink lays
  // the blocks end to end in the order it receives them.
  void blob(const io::Bytes& b) {
    // Written as a subtraction so that the sum cannot wrap. blobBytes_ never passes INT32_MAX, so
    // the right side stays at zero or above, and each offset and length remains an integer
    // Reader::number accepts.
    if (b.size() > static_cast<size_t>(INT32_MAX) - blobBytes_) fail("byte blocks larger than 2 GiB in all");
    out_ += "{\"$blob\":[";
    out_ += std::to_string(blobBytes_);
    out_ += ',';
    out_ += std::to_string(b.size());
    out_ += "]}";
    blobBytes_ += b.size();
    (*sink_)(b);
  }

  template <class T>
  T* checked(Object* o, const char* what) {
    auto* t = dynamic_cast<T*>(o);
    if (!t) {
      const ClassInfo* ci = o->__class();
      fail("object of class " + (ci && !ci->name().isNull() ? ci->name().std() : std::string("?")) +
           " claims to be a " + what);
    }
    return t;
  }

  // Writes keys and values alternately in one flat list, as in {"$smap":["a",1,"b",2]}, so a key
  // keeps its type where a JSON field name would turn it into a string. The tag comes from the
  // exact class of the map; a map of another class is refused because no tag would restore it.
  void map(MapBase* m, int depth) {
    const ClassInfo* c = m->__class();
    const char* tag = nullptr;
    if (c == &DynStringMap::__staticClass()) {
      tag = "$smap";
    } else if (c == &DynIntMap::__staticClass()) {
      tag = "$imap";
    } else if (c == &DynObjectMap::__staticClass()) {
      tag = "$omap";
    } else if (c == &DynEnumMap::__staticClass()) {
      if (plain_) fail("enum-keyed map in plain data");
      tag = "$emap";
    } else {
      fail("map of an unknown kind");
    }
    out_ += "{\"";
    out_ += tag;
    out_ += "\":[";
    bool first = true;
    for (const auto& [k, v] : m->entriesDyn()) {
      if (!first) out_ += ',';
      first = false;
      value(k, depth + 1);
      out_ += ',';
      value(v, depth + 1);
    }
    out_ += "]}";
  }

  std::string& out_;
  bool plain_;
  const Serializer::BytesSink* sink_;  // null: byte blocks go into the text
  size_t blobBytes_ = 0;               // bytes handed to sink_ so far
  std::vector<const Object*> path_;  // objects being written, outermost first
};

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------

class Reader {
 public:
  // Keeps a view of the text and a pointer to the source, so both must outlive the Reader.
  Reader(std::string_view text, bool plain, const Serializer::BytesSource* source)
      : s_(text), plain_(plain), source_(source) {}

  Dynamic document() {
    // Checked once for the whole text, which lets string() copy bytes above 0x7F without looking
    // at them.
    if (!io::Utf8::isValid(s_)) {
      p_ = 0;
      fail("text is not valid UTF-8");
    }
    Dynamic v = value(0);
    ws();
    // Also catches words that run on: "nullx" passes literal("null") and is refused here, at the
    // "x".
    if (p_ != s_.size()) fail("unexpected text after the value");
    return v;
  }

 private:
  // The position in the message is p_, a byte offset. Callers that find a fault after reading past
  // it first set p_ back to where the faulty part began.
  [[noreturn]] void fail(const std::string& why) const {
    throwString(String(std::string(kInvalidSerializedData) + ": " + why + " at " + std::to_string(p_)));
  }

  void ws() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }
  // Skips white space as a side effect, so after a true answer p_ stands on the character itself
  // and ++p_ consumes it.
  bool peek(char c) {
    ws();
    return p_ < s_.size() && s_[p_] == c;
  }
  void expect(char c) {
    ws();
    if (p_ >= s_.size() || s_[p_] != c) fail(std::string("expected '") + c + "'");
    ++p_;
  }
  void literal(std::string_view word) {
    if (s_.substr(p_, word.size()) != word) fail("unknown word");
    p_ += word.size();
  }

  // Chooses the parser from the first character alone. Lists and records pass through enter()
  // before they recurse, so hostile nesting ends in an error and not in an exhausted stack.
  Dynamic value(int depth) {
    ws();
    if (p_ >= s_.size()) fail("unexpected end of text");
    char c = s_[p_];
    switch (c) {
      case 'n':
        literal("null");
        return Dynamic();
      case 't':
        literal("true");
        return Dynamic(true);
      case 'f':
        literal("false");
        return Dynamic(false);
      case '"':
        return Dynamic(String(string()));
      case '[': {
        enter(depth);
        auto a = make<DynArray>();
        for (Dynamic& v : list(depth)) a->push(std::move(v));
        return a;
      }
      case '{':
        enter(depth);
        return object(depth);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        fail("unexpected character");
    }
  }

  void enter(int depth) const {
    if (depth >= Serializer::kMaxDepth) fail("nesting deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
  }

  // "[a,b,...]" at p_ (depth already checked for the list itself).
  std::vector<Dynamic> list(int depth) {
    expect('[');
    std::vector<Dynamic> items;
    if (peek(']')) {
      ++p_;
      return items;
    }
    for (;;) {
      // After a comma another value must follow, so "[1,]" fails here on the "]" as an unexpected
      // character.
      items.push_back(value(depth + 1));
      ws();
      if (p_ < s_.size() && s_[p_] == ',') {
        ++p_;
        continue;
      }
      expect(']');
      return items;
    }
  }

  // Scans the number's shape first and converts afterwards, since from_chars alone would accept
  // forms the format refuses. A fraction or an exponent makes it a Float, anything else an Int:
  // "3" and "3.0" read as different kinds.
  Dynamic number() {
    size_t start = p_;
    bool isFloat = false;
    if (s_[p_] == '-') ++p_;
    auto digits = [&] {
      size_t d = p_;
      while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
      if (p_ == d) fail("malformed number");
      return p_ - d;
    };
    // Taken after the sign, so the test for a leading zero sees digits only: "-0" and "0.5" pass,
    // "-05" and "007" do not.
    size_t first = p_;
    size_t intDigits = digits();
    if (intDigits > 1 && s_[first] == '0') fail("malformed number");
    if (p_ < s_.size() && s_[p_] == '.') {
      ++p_;
      digits();
      isFloat = true;
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      ++p_;
      if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
      digits();
      isFloat = true;
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + p_;
    if (isFloat) {
      double d = 0;
      auto r = std::from_chars(b, e, d);
      // A magnitude a double cannot hold, such as 1e999, is an error and does not turn into
      // infinity, which has its own tag.
      if (r.ec != std::errc() || r.ptr != e) fail("number out of range");
      return Dynamic(d);
    }
    int64_t i = 0;
    auto r = std::from_chars(b, e, i);
    // Parsed as 64 bits so that values just outside the Int range are seen and refused: 2147483647
    // passes, 2147483648 does not. Larger 64-bit values come in through "$int64".
    if (r.ec != std::errc() || r.ptr != e || i < INT32_MIN || i > INT32_MAX) fail("integer out of range");
    return Dynamic(static_cast<int32_t>(i));
  }

  // A string literal at p_, decoded.
  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (p_ >= s_.size()) fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        ++p_;
        return out;
      }
      if (c < 0x20) fail("control character in string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++p_;
        continue;
      }
      if (++p_ >= s_.size()) fail("unterminated string");
      char esc = s_[p_++];
      switch (esc) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          int32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(p_, 2) == "\\u") {
            size_t save = p_;
            p_ += 2;
            int32_t lo = hex4();
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              p_ = save;  // a lone high surrogate; the next escape stands alone
            }
          }
          io::Utf8::encode(cp, out);  // lone surrogates become U+FFFD
          break;
        }
        default:
          // Steps back onto the escape character, so the reported position points at it and not
          // behind it.
          --p_;
          fail("unknown escape");
      }
    }
  }

  int32_t hex4() {
    if (p_ + 4 > s_.size()) fail("short \\u escape");
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[p_++];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) fail("bad \\u escape");
      v = v * 16 + d;
    }
    return v;
  }

  // "{" at p_: a record or a tagged value.
  Dynamic object(int depth) {
    expect('{');
    ForeignRecord fields;  // stored names are not interned (see ForeignRecord)
    if (peek('}')) {
      ++p_;
      return fields.record;
    }
    bool first = true;
    for (;;) {
      ws();
      size_t keyAt = p_;
      if (!peek('"')) fail("expected a field name");
      std::string k = string();
      if (!k.empty() && k[0] == '$') {
        if (k.size() > 1 && k[1] == '$') {
          k.erase(0, 1);
        } else {
          if (!first) {
            p_ = keyAt;
            fail("type tag inside a record");
          }
          return tagged(k, depth);
        }
      }
      expect(':');
      // Compared after escapes and the extra "$" are removed, so two spellings of one name count
      // as a repeat. It is refused because a second set would silently replace the first value.
      if (fields.find(k) >= 0) {
        p_ = keyAt;
        fail("repeated field name");
      }
      fields.set(k, value(depth + 1));
      first = false;
      ws();
      if (p_ < s_.size() && s_[p_] == ',') {
        ++p_;
        continue;
      }
      expect('}');
      return fields.record;
    }
  }

  // The rest of {"$tag":...} after the tag's name.
  Dynamic tagged(const std::string& tag, int depth) {
    expect(':');
    Dynamic result;
    if (tag == "$bytes") {
      size_t at = p_;
      std::string text = string();
      try {
        result = io::Base64::decode(String(text));
      } catch (const Throw&) {
        p_ = at;
        // The decoder's own exception is replaced by one that carries the position where the byte
        // block's text starts.
        fail("bad base64 in byte block");
      }
    } else if (tag == "$blob") {
      result = blob(depth);
    } else if (tag == "$float") {
      std::string text = string();
      if (text == "NaN") {
        result = Dynamic(std::nan(""));
      } else if (text == "Infinity") {
        result = Dynamic(HUGE_VAL);
      } else if (text == "-Infinity") {
        result = Dynamic(-HUGE_VAL);
      } else {
        fail("unknown float value");
      }
    } else if (tag == "$int64") {
      std::string text = string();
      int64_t v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole string must be used up, so "12x" is refused along with an empty string and a
      // value past 64 bits.
      if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) fail("bad 64-bit integer");
      result = Dynamic::int64(v);
    } else if (tag == "$smap" || tag == "$imap" || tag == "$omap" || tag == "$emap") {
      result = map(tag, depth);
    } else if (tag == "$class") {
      if (plain_) fail("class instance in plain data");
      result = instance(depth);
    } else if (tag == "$enum") {
      if (plain_) fail("enum value in plain data");
      result = enumValue(depth);
    } else {
      fail("unknown type tag " + tag);
    }
    expect('}');
    return result;
  }

  // [offset,length] of a byte block kept beside the text.
  Dynamic blob(int depth) {
    ws();
    size_t at = p_;
    if (!source_) fail("byte block outside a store");
    enter(depth + 1);
    std::vector<Dynamic> range = list(depth + 1);
    // Exactly two non-negative integers. The sign test must come before the size comparison below,
    // where a negative length cast to size_t would become a huge number.
    if (range.size() != 2 || !range[0].isInt() || !range[1].isInt() || range[0].rawInt() < 0 || range[1].rawInt() < 0) {
      p_ = at;
      fail("bad byte block range");
    }
    Ref<io::Bytes> b;
    try {
      b = (*source_)(range[0].rawInt(), range[1].rawInt());
    } catch (const Throw& t) {
      p_ = at;
      fail(t.value().toString().std());
    }
    // The source's answer is checked against the length in the text, so a missing or shortened
    // block is noticed here and not by whoever uses the bytes.
    if (!b || b->size() != static_cast<size_t>(range[1].rawInt())) {
      p_ = at;
      fail("byte block not found");
    }
    return b;
  }

  // Reads the flat list that Writer::map writes, then fills a new map of the tagged kind. The list
  // is complete before the first entry is stored, so an odd number of items is found while there
  // is still no map.
  Dynamic map(const std::string& tag, int depth) {
    if (tag == "$emap" && plain_) fail("enum-keyed map in plain data");
    enter(depth + 1);
    size_t at = p_;
    std::vector<Dynamic> items = list(depth + 1);
    if (items.size() % 2) {
      p_ = at;
      fail("map entry without a value");
    }
    Ref<MapBase> m;
    if (tag == "$smap") {
      m = make<DynStringMap>();
    } else if (tag == "$imap") {
      m = make<DynIntMap>();
    } else if (tag == "$omap") {
      m = make<DynObjectMap>();
    } else {
      m = make<DynEnumMap>();
    }
    for (size_t i = 0; i < items.size(); i += 2) {
      const Dynamic& k = items[i];
      bool ok = tag == "$smap"   ? (k.isNull() || k.isString())
                : tag == "$imap" ? k.isInt()
                : tag == "$emap" ? k.isObjKind(ObjKind::Enum)
                                 : true;
      // Keys are checked for kind before the map is asked about them. `ok` then tells the two
      // failures apart: still true means the key was already there.
      if (!ok || m->existsDyn(k)) {
        p_ = at;
        fail(ok ? "repeated map key" : "map key of the wrong kind");
      }
      m->setDyn(k, items[i + 1]);
    }
    return m;
  }

  // Reads the rest of {"$class":"Name","fields":{...}} up to the outer brace. The order of the two
  // names is fixed. The object is made blank and its fields are set afterwards, so no constructor
  // arguments are needed.
  Dynamic instance(int depth) {
    size_t at = p_;
    std::string name = string();
    const ClassInfo* ci = ClassInfo::byName(std::string_view(name));
    // Checked before the fields are parsed, so an unknown class is reported at its name.
    if (!ci || !ci->canCreateEmpty()) {
      p_ = at;
      fail(ci ? "class " + name + " cannot be created blank" : "unknown class " + name);
    }
    expect(',');
    ws();
    if (string() != "fields") fail("expected \"fields\"");
    expect(':');
    ws();
    if (!peek('{')) fail("expected the fields record");
    enter(depth + 1);
    Dynamic fields = object(depth + 1);
    auto rec = fields.as<Anon>();
    // object() may have met a tag and returned another kind of value, as for
    // "fields":{"$int64":"5"}, so the result must still prove to be a record.
    if (!rec) fail("expected the fields record");
    // Only a plain class instance may come from this tag: arrays, maps,
    // records, byte blocks, functions and class values have tags of their
    // own or none, and a class that makes something else than itself (or
    // claims another kind) is refused rather than trusted.
    Ref<Object> o = ci->createEmpty();
    if (!o || o->__kind() != ObjKind::Instance || o->__class() != ci || ci->isAnonymous()) {
      p_ = at;
      fail("class " + name + " is not a class of stored instances");
    }
    for (const auto& [f, v] : rec->entries()) {
      try {
        // Plain writes that bypass property setters, which could otherwise run program code on a
        // half-filled object. A name the class does not declare makes __set throw, and that
        // becomes an error naming class and field.
        o->__set(f, v, false);
      } catch (const Throw&) {
        fail("class " + name + " has no field " + std::string(f.view()));
      }
    }
    return o;
  }

  Dynamic enumValue(int depth) {
    size_t at = p_;
    std::string name = string();
    const EnumInfo* ei = EnumInfo::byName(name);
    if (!ei) {
      p_ = at;
      fail("unknown enum " + name);
    }
    expect(',');
    ws();
    if (string() != "tag") fail("expected \"tag\"");
    expect(':');
    ws();
    at = p_;
    std::string ctor = string();
    // Only looks the name up, so constructor names made up by the text do not add entries to the
    // atom table.
    const Atom known = Atom::known(ctor);  // a constructor's name is interned by its enum
    int32_t index = known.valid() ? ei->indexOf(known) : -1;
    if (index < 0) {
      p_ = at;
      fail("enum " + name + " has no constructor " + ctor);
    }
    expect(',');
    ws();
    if (string() != "args") fail("expected \"args\"");
    expect(':');
    enter(depth + 1);
    at = p_;
    std::vector<Dynamic> args = list(depth + 1);
    // make() gets the arguments as a bare block, so their number is compared with the
    // constructor's arity first.
    if (static_cast<int32_t>(args.size()) != ei->arity(index)) {
      p_ = at;
      fail("wrong number of enum arguments");
    }
    return ei->make(index, Args(args.data(), args.size()));
  }

  std::string_view s_;
  size_t p_ = 0;
  bool plain_;
  const Serializer::BytesSource* source_;  // null: "$blob" does not read
};

}  // namespace

std::string Serializer::floatText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
  std::string s(buf, r.ptr);
  // Keeps whole floats apart from integers: 3.0 comes out of to_chars as "3" and becomes "3.0",
  // which Reader::number reads as a Float. Text such as "1e+21" already has an "e" and stays as it
  // is.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

void Serializer::quote(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // Unsigned, because with a signed char the bytes of a multi-byte UTF-8 character would be
    // negative and pass the c < 0x20 test as control characters.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Appends to `out` without clearing it. When writing fails, the part written so far remains there,
// so the caller must discard it.
void Serializer::serializeTo(std::string& out, const Dynamic& value, bool plain) {
  Writer(out, plain, nullptr).value(value, 0);
}

void Serializer::serializeTo(std::string& out, const Dynamic& value, bool plain, const BytesSink& sink) {
  // An empty sink counts as none, and blocks then go into the text. Keeping the address of `sink`
  // is fine because the Writer ends with this statement.
  Writer(out, plain, sink ? &sink : nullptr).value(value, 0);
}

String Serializer::serialize(const Dynamic& value, bool plain) {
  std::string out;
  serializeTo(out, value, plain);
  return String(out);
}

Dynamic Serializer::unserialize(std::string_view text, bool plain) { return Reader(text, plain, nullptr).document(); }

Dynamic Serializer::unserialize(std::string_view text, bool plain, const BytesSource& source) {
  // An empty source counts as none as well: "$blob" is then refused, while "$bytes" still reads.
  return Reader(text, plain, source ? &source : nullptr).document();
}

}  // namespace rt
