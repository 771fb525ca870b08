#include "mining/item/ItemInfo.hpp"


#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace mining::item {

namespace {

// Calls `each(keyCode, valueStart, valueEnd)` for every token of the
// parameter part (before the first "&"), in order, until it returns false.
// False when the text has no parameter part.
template <class F>
bool forTokens(const rt::String& text, F&& each) {
  if (text.isNull()) return false;
  const std::string_view v = text.view();
  const size_t amp = v.find('&');
  if (amp == std::string_view::npos) return false;
  size_t pos = 0;
  while (pos < amp) {
    if (v[pos] == ',') {
      ++pos;
      continue;
    }
    size_t end = v.find(',', pos);
    if (end == std::string_view::npos || end > amp) end = amp;
    // A key is one character, which may take several bytes.
    size_t keyEnd = pos + 1;
    while (keyEnd < end && (static_cast<unsigned char>(v[keyEnd]) & 0xC0) == 0x80) ++keyEnd;
    if (!each(v.substr(pos, keyEnd - pos), v.substr(keyEnd, end - keyEnd))) break;
    pos = end;
  }
  return true;
}

rt::String finish(const rt::String& text, const rt::Ref<rt::StringBuf>& buf) {
  buf->addString(rt::String("&"));
  if (!text.isNull()) {
    // The name part byte for byte, whatever bytes it holds.
    const std::string_view v = text.view();
    const size_t amp = v.find('&');
    buf->addString(amp == std::string_view::npos ? text : rt::String(v.substr(amp + 1)));
  }
  rt::String out = buf->toString();
  if (out == "&") return rt::String();
  return out;
}

}  // namespace

namespace {

// Recent answers of getParameter. An item value's text is asked for several
// parameters in a row (tile, tint, modifier...) and for the same ones again
// on every draw, and each found value would be a fresh string. An entry keeps
// its text alive, so the storage it is recognised by cannot be reused for
// another text while the entry lives; texts never change, so an answer stays
// true. A few entries per thread, replaced in turn.
class ParameterMemo {
 public:
  // The cached answer for (text, key), or null when there is none yet.
  const rt::String* find(const rt::String& text, std::string_view key) {
    Entry* e = entryOf(text);
    if (!e) return nullptr;
    for (const Answer& a : e->answers)
      if (a.key == key) return &a.value;
    return nullptr;
  }
  void store(const rt::String& text, std::string_view key, const rt::String& value) {
    Entry* e = entryOf(text);
    if (!e) {
      e = &entries_[next_];
      next_ = (next_ + 1) % entries_.size();
      e->text = text;
      e->answers.clear();
    }
    if (e->answers.size() < kAnswers) e->answers.push_back(Answer{std::string(key), value});
  }

 private:
  static constexpr size_t kAnswers = 16;
  struct Answer {
    std::string key;
    rt::String value;
  };
  struct Entry {
    rt::String text;
    std::vector<Answer> answers;
  };
  Entry* entryOf(const rt::String& text) {
    const std::string_view v = text.view();
    for (Entry& e : entries_)
      if (!e.text.isNull() && e.text.view().data() == v.data() && e.text.view().size() == v.size()) return &e;
    return nullptr;
  }
  std::array<Entry, 4> entries_;
  size_t next_ = 0;
};

thread_local ParameterMemo parameterMemo;

}  // namespace

rt::String ItemInfo::getParameter(const rt::String& text, const rt::String& key) {
  if (key.isNull() || text.isNull()) return rt::String();
  const std::string_view k = key.view();
  if (const rt::String* known = parameterMemo.find(text, k)) return *known;
  rt::String found;
  forTokens(text, [&](std::string_view tokenKey, std::string_view value) {
    if (tokenKey != k) return true;
    found = rt::String(value);
    return false;
  });
  parameterMemo.store(text, k, found);
  return found;
}

rt::Ref<rt::StringMap<rt::String>> ItemInfo::getParameterMap(const rt::String& text) {
  auto map = rt::make<rt::StringMap<rt::String>>();
  if (!forTokens(text, [&](std::string_view key, std::string_view value) {
        map->set(rt::String(key), rt::String(value));
        return true;
      }))
    return nullptr;
  return map;
}

void ItemInfo::writeParameterMap(const rt::Ref<rt::StringMap<rt::String>>& map, const rt::Ref<rt::StringBuf>& buf) {
  if (!map || !buf) return;
  std::vector<rt::String> keys = map->keys();
  std::sort(keys.begin(), keys.end(), [](const rt::String& a, const rt::String& b) { return lessThan(a, b); });
  bool first = true;
  for (const rt::String& k : keys) {
    if (!first) buf->addString(rt::String(","));
    first = false;
    // The key as the reader cut it (one character, all of its bytes).
    buf->addString(k);
    buf->addString(map->get(k));
  }
}

rt::String ItemInfo::setParameter(const rt::String& text, const rt::String& rawKey, const rt::String& value) {
  // Only the key's first character counts, cut as the reader cuts keys.
  rt::String key = rawKey;
  if (!rawKey.isNull() && !rawKey.empty()) {
    const std::string_view v = rawKey.view();
    size_t end = 1;
    while (end < v.size() && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80) ++end;
    key = rt::String(v.substr(0, end));
  }
  rt::Ref<rt::StringMap<rt::String>> map = getParameterMap(text);
  auto buf = rt::make<rt::StringBuf>();
  if (!map) {
    if (value.isNull()) return text;
    buf->addString(key);
    buf->addString(value);
  } else {
    if (value.isNull())
      map->remove(key);
    else
      map->set(key, value);
    writeParameterMap(map, buf);
  }
  return finish(text, buf);
}

rt::String ItemInfo::sortParameters(const rt::String& text) {
  rt::Ref<rt::StringMap<rt::String>> map = getParameterMap(text);
  if (!map) return text;
  auto buf = rt::make<rt::StringBuf>();
  writeParameterMap(map, buf);
  return finish(text, buf);
}

rt::String ItemInfo::getValue(const rt::String& text, const rt::String& attr) { return _getValue(getMod(text), attr); }

rt::String ItemInfo::_getValue(const rt::Ref<orvexfl::IXml>& mod, const rt::String& attr) {
  if (mod && mod->exists(attr)) return mod->get(attr);
  return get_attr(attr);
}

}  // namespace mining::item
