#include "orvex/common/HttpAsync.hpp"

#include <algorithm>

#include "orvex/common/Thread.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Zlib.hpp"

namespace orvex::common {

namespace {

// The text a failure carries to the error callback.
rt::String failureText() {
  try {
    return rt::currentExceptionValue().toString();
  } catch (...) {
    return rt::String("Request failed");
  }
}

// Content-Length as a number: digits only (blanks around allowed), else none.
bool parseLength(std::string_view s, int64_t& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty() || s.size() > 18) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

}  // namespace

HttpAsync::HttpAsync(rt::Ref<platform::net::HttpRequest> http, bool post, SyncTag)
    : http(std::move(http)), post(post), mutex(rt::make<rt::Mutex>()) {
  if (!this->http) rt::throwNullReference();
}

HttpAsync::HttpAsync(rt::Ref<platform::net::HttpRequest> request, bool post)
    : HttpAsync(std::move(request), post, SyncTag{}) {
  try {
    Thread::create(rt::bind(rt::Ref<HttpAsync>(this), &HttpAsync::run));
  } catch (...) {
    // No worker (out of threads): the request still ends in its error callback.
    error = http->onError;
    dispatch(error, failureText());
  }
}

void HttpAsync::requestSync(rt::Ref<platform::net::HttpRequest> http, bool post) {
  rt::Ref<HttpAsync> a = rt::make<HttpAsync>(std::move(http), post, SyncTag{});
  a->sync_ = true;
  a->run();
  a->check();
}

void HttpAsync::run() {
  rt::Ref<HttpAsync> self(this);  // held until the outcome is prepared
  try {
    rt::Ref<rt::Function> d = http->onData;
    rt::Ref<rt::Function> db = http->onBytes;
    error = http->onError;
    // The replacements do not hold this object (the request belongs to the
    // caller, who may keep it); they are cleared when the request ends.
    rt::WeakRef<HttpAsync> weak(self);
    http->onData = nullptr;
    http->onBytes = rt::fn([weak, d, db](rt::Ref<rt::io::Bytes> body) {
      if (rt::Ref<HttpAsync> a = weak.lock()) a->dispatchData(db ? db : d, body, db != nullptr);
    });
    http->onError = rt::fn([weak](rt::String message) {
      if (rt::Ref<HttpAsync> a = weak.lock()) a->dispatch(a->error, message);
    });
    http->request(post);
  } catch (...) {
    dispatch(error, failureText());
  }
  try {
    http->onBytes = nullptr;
    http->onError = nullptr;
  } catch (...) {
  }
  // The client ends in one of its callbacks; should it ever return without,
  // the caller still hears of it.
  dispatch(error, rt::String("Request ended without a reply"));
}

void HttpAsync::dispatchData(rt::Ref<rt::Function> f, rt::Ref<rt::io::Bytes> data, bool asBytes) {
  rt::Dynamic value;
  try {
    if (!data) data = rt::make<rt::io::Bytes>();
    rt::String encoding = http->getResponseHeader("Content-Encoding");
    if (!encoding.isNull()) {
      rt::String length = http->getResponseHeader("Content-Length");
      int64_t declared = 0;
      if (!length.isNull() && parseLength(length.view(), declared) && declared != static_cast<int64_t>(data->size()))
        rt::throwString(kIncompleteData);
      // The decoded body is held to the request's own cap too, so a small
      // compressed reply cannot unfold past what the caller takes.
      const size_t cap = std::min(kMaxDecompressed, http->maxReplyBytes);
      std::string_view enc = encoding.view();
      while (!enc.empty() && (enc.front() == ' ' || enc.front() == '\t')) enc.remove_prefix(1);
      while (!enc.empty() && (enc.back() == ' ' || enc.back() == '\t')) enc.remove_suffix(1);
      if (platform::net::HttpResponse::sameName(enc, "deflate")) {
        data = rt::io::Bytes::ofData(
            rt::io::Zlib::inflate(data->ptr(), data->size(), rt::io::Zlib::Format::Zlib, cap));
      } else if (platform::net::HttpResponse::sameName(enc, "gzip")) {
        data = rt::io::Bytes::ofData(
            rt::io::Zlib::inflate(data->ptr(), data->size(), rt::io::Zlib::Format::Gzip, cap));
      }
    }
    value = asBytes ? rt::Dynamic(data) : rt::Dynamic(rt::io::Utf8::decode(data->ptr(), data->size()));
  } catch (...) {
    dispatch(error, failureText());
    return;
  }
  dispatch(f, value);
}

void HttpAsync::dispatch(rt::Ref<rt::Function> f, rt::Dynamic value) {
  rt::Ref<rt::Function> complete = rt::nativeFunction(
      [f, value](rt::Args) {
        if (f) f->call(rt::Args(&value, 1));
        return rt::Dynamic();
      },
      0);
  {
    rt::Mutex::Lock lock(*mutex);
    if (settled_) return;
    settled_ = true;
    __complete = complete;
  }
  scheduleCheck();
}

void HttpAsync::scheduleCheck() {
  if (sync_) return;
  rt::MainThread::post(rt::bind(rt::Ref<HttpAsync>(this), &HttpAsync::check));
}

void HttpAsync::check() {
  rt::Ref<rt::Function> complete;
  {
    rt::Mutex::Lock lock(*mutex);
    complete = std::move(__complete);
    __complete = nullptr;
  }
  if (complete) complete->call(rt::Args());
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::HttpAsync, "com.tamsinvoll.orvex.common.HttpAsync", rt::Object)
void orvex::common::HttpAsync::__reflect(rt::ClassBuilder<HttpAsync>& b) {
  b.ctor<rt::Ref<platform::net::HttpRequest>, bool>()
      .field("http", &HttpAsync::http)
      .field("post", &HttpAsync::post)
      .field("error", &HttpAsync::error)
      .field("mutex", &HttpAsync::mutex)
      .field("__complete", &HttpAsync::__complete)
      .method("run", &HttpAsync::run)
      .method("dispatchData", &HttpAsync::dispatchData, rt::opt(false))
      .method("dispatch", &HttpAsync::dispatch)
      .method("check", &HttpAsync::check)
      .staticMethod("requestSync", &HttpAsync::requestSync);
}
