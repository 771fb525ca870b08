// Cost of the dynamic value on the paths scripts use most: arithmetic
// through a generic add, copies that move reference counts, and building
// text by concatenation versus StringBuf.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Require.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringBuf.hpp"

using namespace rt;

namespace {

// The generic "+" of the script interpreter in miniature: Int + Int wraps
// to Int, other numbers add as Float, a string on either side concatenates.
Dynamic add(const Dynamic& a, const Dynamic& b) {
  if (a.isInt() && b.isInt())
    return Dynamic(static_cast<int32_t>(static_cast<uint32_t>(a.rawInt()) + static_cast<uint32_t>(b.rawInt())));
  if (a.isString() || b.isString()) return Dynamic(a.toString() + b.toString());
  return Dynamic(a.toFloat() + b.toFloat());
}

Dynamic mul(const Dynamic& a, const Dynamic& b) {
  if (a.isInt() && b.isInt())
    return Dynamic(static_cast<int32_t>(static_cast<uint32_t>(a.rawInt()) * static_cast<uint32_t>(b.rawInt())));
  return Dynamic(a.toFloat() * b.toFloat());
}

void BM_IntAdd(benchmark::State& state) {
  Dynamic acc(0), one(1);
  for (auto _ : state) {
    acc = add(acc, one);
    benchmark::DoNotOptimize(acc);
  }
  // One per iteration, wrapping as Ints do.
  bench::require(state, acc.isInt() && acc.rawInt() == static_cast<int32_t>(static_cast<uint32_t>(state.iterations())),
                 "the additions did not add up");
}
BENCHMARK(BM_IntAdd);

void BM_FloatMul(benchmark::State& state) {
  Dynamic acc(1.0), factor(1.0000001);
  for (auto _ : state) {
    acc = mul(acc, factor);
    benchmark::DoNotOptimize(acc);
  }
  bench::require(state, acc.isFloat() && acc.rawFloat() > 1.0, "the products did not grow");
}
BENCHMARK(BM_FloatMul);

void BM_MixedAdd(benchmark::State& state) {
  Dynamic acc(0), step(0.5), one(1);
  for (auto _ : state) {
    acc = add(acc, step);  // Int + Float gives Float
    acc = add(one, acc);   // and the other way round
    benchmark::DoNotOptimize(acc);
  }
  // 1.5 per iteration, exact in a double.
  bench::require(state, acc.isFloat() && acc.rawFloat() == 1.5 * static_cast<double>(state.iterations()),
                 "the additions did not add up");
}
BENCHMARK(BM_MixedAdd);

// Copies of a value holding a reference: each copy retains, each
// destruction releases (atomic traffic on one count).
template <class Make>
void copyValues(benchmark::State& state, Make make) {
  Dynamic source = make();
  std::vector<Dynamic> slots(64);
  // Each copy holds the source's value (the same object or text, not a new one).
  for (Dynamic& s : slots) s = source;
  bool same = true;
  for (const Dynamic& s : slots)
    same = same && (source.isInt() ? s.isInt() && s.rawInt() == source.rawInt()
                    : source.isString() ? s.isString() && s.rawString().data() == source.rawString().data()
                                        : s.object() == source.object());
  for (Dynamic& s : slots) s = Dynamic();
  if (!bench::require(state, same, "the copies do not hold the value")) return;
  for (auto _ : state) {
    for (Dynamic& s : slots) s = source;
    for (Dynamic& s : slots) s = Dynamic();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(slots.size()));
}

void BM_CopyString(benchmark::State& state) {
  copyValues(state, [] { return Dynamic(String(std::string(40, 'x'))); });
}
BENCHMARK(BM_CopyString);

void BM_CopyObject(benchmark::State& state) {
  copyValues(state, [] { return Dynamic(anon({{"x", 1}})); });
}
BENCHMARK(BM_CopyObject);

void BM_CopyInt(benchmark::State& state) {
  copyValues(state, [] { return Dynamic(7); });
}
BENCHMARK(BM_CopyInt);

// Building a text of N pieces: repeated concatenation copies the text so
// far each time; StringBuf appends to one buffer.
void BM_StringConcat(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  String piece("piece,");
  int64_t length = 0;
  for (auto _ : state) {
    String text("");
    for (int i = 0; i < pieces; ++i) text += piece;
    benchmark::DoNotOptimize(text.data());
    length = text.length();
  }
  state.SetItemsProcessed(state.iterations() * pieces);
  bench::require(state, length == 6 * pieces, "the text was not built");
}
BENCHMARK(BM_StringConcat)->Arg(16)->Arg(256);

void BM_DynamicConcat(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  Dynamic piece("piece,"), number(42);
  int64_t length = 0;
  for (auto _ : state) {
    Dynamic text("");
    for (int i = 0; i < pieces; ++i) text = add(add(text, piece), number);
    benchmark::DoNotOptimize(text);
    length = text.toString().length();
  }
  state.SetItemsProcessed(state.iterations() * pieces);
  bench::require(state, length == 8 * pieces, "the text was not built");
}
BENCHMARK(BM_DynamicConcat)->Arg(16)->Arg(256);

void BM_StringBufAppend(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  Dynamic piece("piece,"), number(42);
  int64_t length = 0;
  for (auto _ : state) {
    auto buf = make<StringBuf>();
    for (int i = 0; i < pieces; ++i) {
      buf->add(piece);
      buf->add(number);
    }
    String text = buf->toString();
    benchmark::DoNotOptimize(text.data());
    length = text.length();
  }
  state.SetItemsProcessed(state.iterations() * pieces);
  bench::require(state, length == 8 * pieces, "the text was not built");
}
BENCHMARK(BM_StringBufAppend)->Arg(16)->Arg(256);

}  // namespace
