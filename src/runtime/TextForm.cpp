#include "runtime/TextForm.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace rt {

size_t TextForm::maxBytes = size_t{1} << 20;
size_t TextForm::joinMaxBytes = size_t{64} << 20;
const char* const TextForm::cutMark = "...(cut)";

namespace {

constexpr size_t kMaxDepth = 256;

// One text form being written. Writers nest when an object's own toString()
// prints a container: the inner writer sees the outer ones for the repeat
// check and gets only the room they have left.
class Writer {
 public:
  explicit Writer(size_t limit) : limit_(limit), outer_(t_active) { t_active = this; }
  ~Writer() { t_active = outer_; }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  static Writer* active() noexcept { return t_active; }
  // Room left for a new writer started inside this one.
  size_t room() const noexcept { return full_ || out_.size() >= limit_ ? 0 : limit_ - out_.size(); }
  bool full() const noexcept { return full_; }
  std::string take() {
    flush();
    return std::move(out_);
  }
  void flush() {
    int64_t n = pending_;
    pending_ = 0;
    RunBudget::chargeWork(n, 16);  // printing costs about a loop pass per 16 bytes
  }

  void put(std::string_view s) {
    if (full_) return;
    size_t n = s.size();
    if (n > limit_ - out_.size()) {
      n = limit_ - out_.size();
      // Cut at a character boundary: never leave half a UTF-8 sequence.
      while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
      full_ = true;
    }
    // The buffer is transient and its result string is charged when made:
    // the work only, gathered so that many small pieces add up.
    pending_ += static_cast<int64_t>(n) + 1;
    if (pending_ >= kChargeEvery) flush();
    out_.append(s.data(), n);
    if (full_) out_.append(TextForm::cutMark);
  }

  void value(const Dynamic& v) {
    if (full_) return;
    switch (v.kind()) {
      // The common scalars are written without making a string each.
      case Kind::Null: return put("null");
      case Kind::Bool: return put(v.rawBool() ? "true" : "false");
      case Kind::Int: {
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.rawInt());
        return put(std::string_view(buf, static_cast<size_t>(end - buf)));
      }
      case Kind::String: {
        const StringData* d = v.rawString().data();
        return put(std::string_view(d->bytes, d->size));
      }
      case Kind::Object: return object(*v.object());
      default: {
        String s = v.toString();
        put(s.view());
      }
    }
  }

  void object(Object& o) {
    // The kind picks the one cast worth trying (a class may claim a kind).
    switch (o.__kind()) {
      case ObjKind::Array:
        if (auto* a = dynamic_cast<ArrayBase*>(&o)) return array(*a);
        break;
      case ObjKind::Map:
        if (auto* m = dynamic_cast<MapBase*>(&o)) return map(*m);
        break;
      case ObjKind::Anon:
        if (auto* r = dynamic_cast<Anon*>(&o)) return record(*r);
        break;
      case ObjKind::Enum:
        if (auto* e = dynamic_cast<EnumValue*>(&o)) return enumValue(*e);
        break;
      default: break;
    }
    String s = o.toString();
    put(s.view());
  }

 private:
  // True when `o` is being printed by this writer or an outer one, or the
  // nesting is too deep to go on.
  bool repeats(const Object* o) const {
    size_t depth = 0;
    for (const Writer* w = this; w; w = w->outer_) {
      if (std::find(w->open_.begin(), w->open_.end(), o) != w->open_.end()) return true;
      depth += w->open_.size();
    }
    return depth >= kMaxDepth;
  }

  struct Open {
    Writer& w;
    Open(Writer& writer, const Object* o) : w(writer) { w.open_.push_back(o); }
    ~Open() { w.open_.pop_back(); }
  };

  void array(ArrayBase& a) {
    if (repeats(&a)) return put("[...]");
    Open open(*this, &a);
    put("[");
    for (int32_t i = 0; i < a.length() && !full_; ++i) {
      if (i) put(",");
      value(a.getDyn(i));
    }
    put("]");
  }

  void map(MapBase& m) {
    if (repeats(&m)) return put("{...}");
    Open open(*this, &m);
    put("{");
    bool first = true;
    for (const auto& [k, v] : m.entriesDyn()) {
      if (full_) break;
      if (!first) put(", ");
      first = false;
      value(k);
      put(" => ");
      value(v);
    }
    put("}");
  }

  void record(Anon& r) {
    if (repeats(&r)) return put("{...}");
    Open open(*this, &r);
    put("{");
    // By index: a field's own toString() may add fields to the record.
    for (size_t i = 0; i < r.entries().size() && !full_; ++i) {
      if (i) put(", ");
      auto [k, v] = r.entries()[i];
      put(k.view());
      put(": ");
      value(v);
    }
    put("}");
  }

  void enumValue(EnumValue& e) {
    String name = e.name();
    if (e.args().empty()) return put(name.view());
    if (repeats(&e)) return put("...");
    Open open(*this, &e);
    put(name.view());
    put("(");
    for (size_t i = 0; i < e.args().size() && !full_; ++i) {
      if (i) put(",");
      value(e.args()[i]);
    }
    put(")");
  }

  static constexpr int64_t kChargeEvery = 4096;
  std::string out_;
  int64_t pending_ = 0;  // work not charged yet
  size_t limit_;
  bool full_ = false;
  std::vector<const Object*> open_;
  Writer* outer_;
  static thread_local Writer* t_active;
};

thread_local Writer* Writer::t_active = nullptr;

size_t startLimit() {
  Writer* outer = Writer::active();
  return outer ? std::min(outer->room(), TextForm::maxBytes) : TextForm::maxBytes;
}

}  // namespace

String TextForm::of(const Dynamic& v) {
  if (Object* o = v.object()) return of(*o);
  return v.toString();
}

String TextForm::of(Object& container) {
  Writer w(startLimit());
  w.object(container);
  return String(w.take());
}

String TextForm::join(const ArrayBase& a, const String& sep) {
  const int64_t n = a.length();
  const auto limit = static_cast<int64_t>(joinMaxBytes);
  const auto sepBytes = static_cast<int64_t>(sep.byteLength());
  auto tooLarge = [] { throwString("Join result too large"); };
  if (n > 1 && sepBytes > 0 && (n - 1) > limit / sepBytes) tooLarge();
  std::string out;
  for (int32_t i = 0; i < a.length(); ++i) {
    String part = of(a.getDyn(i));
    const int64_t add = (i ? sepBytes : 0) + part.byteLength();
    if (static_cast<int64_t>(out.size()) + add > limit) tooLarge();
    if (i) out.append(sep.view());
    out.append(part.view());
  }
  RunBudget::chargeWork(static_cast<int64_t>(out.size()) + n, 16);
  return String(out);
}

}  // namespace rt
