// Field reads and method calls by name against direct C++ access.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace benchns {

// The object whose members each benchmark here reaches, either directly or by name. Its initial
// values double as expected results: the checks before the loops compare against hp 10 and speed
// 2.5, so changing a default means changing those checks too.
class Probe : public rt::Object {
 public:
  int hp = 10;
  double speed = 2.5;
  // Adding hp makes the result depend on the instance as well as the arguments: add(1, 2) on a
  // fresh Probe gives 1 + 2 + 10 = 13, the value the call benchmarks check for.
  int add(int a, int b) { return a + b + hp; }
  RT_CLASS(Probe)
};

}  // namespace benchns

RT_REGISTER(benchns::Probe, "com.tamsinvoll.bench.Probe", rt::Object)
void benchns::Probe::__reflect(rt::ClassBuilder<Probe>& b) {
  // These strings are the names the by-name benchmarks look up, so a rename here must be matched
  // there.
  b.field("hp", &Probe::hp).field("speed", &Probe::speed).method("add", &Probe::add);
}

namespace {

using benchns::Probe;

void BM_DirectFieldRead(benchmark::State& s) {
  auto p = rt::make<Probe>();
  Probe* raw = p.get();
  if (!bench::require(s, raw->hp == 10, "the field was not read")) return;
  for (auto _ : s) {
    // Makes the compiler treat the pointer as possibly changed on each pass, so the field is
    // loaded again instead of being read once ahead of the loop.
    benchmark::DoNotOptimize(raw);
    int v = raw->hp;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_DirectFieldRead);

// By name through an interned atom, as the script engine does after parsing.
void BM_FieldReadByAtom(benchmark::State& s) {
  rt::Dynamic o(rt::make<Probe>());
  rt::Atom name("hp");
  if (!bench::require(s, rt::Reflect::getProperty(o, name).toInt() == 10, "the field was not read")) return;
  for (auto _ : s) {
    rt::Dynamic v = rt::Reflect::getProperty(o, name);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_FieldReadByAtom);

// By name from a run-time string (interning included).
void BM_FieldReadByString(benchmark::State& s) {
  rt::Dynamic o(rt::make<Probe>());
  // Only the string is made ahead of the loop; the atom is built from it on each pass, which puts
  // interning inside the timed part.
  rt::String name("speed");
  if (!bench::require(s, rt::Reflect::getProperty(o, rt::Atom(name.view())).toFloat() == 2.5, "the field was not read"))
    return;
  for (auto _ : s) {
    rt::Dynamic v = rt::Reflect::getProperty(o, rt::Atom(name.view()));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_FieldReadByString);

void BM_DirectMethodCall(benchmark::State& s) {
  auto p = rt::make<Probe>();
  Probe* raw = p.get();
  int a = 1;
  if (!bench::require(s, raw->add(a, 2) == 13, "the method was not called")) return;
  for (auto _ : s) {
    benchmark::DoNotOptimize(raw);
    int v = raw->add(a, 2);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_DirectMethodCall);

void BM_MethodCallByAtom(benchmark::State& s) {
  rt::Dynamic o(rt::make<Probe>());
  rt::Atom name("add");
  // Boxed once, outside the loop, so the time per pass leaves out making the two argument values.
  rt::Dynamic args[] = {rt::Dynamic(1), rt::Dynamic(2)};
  if (!bench::require(s, rt::Reflect::callField(o, name, rt::Args(args, 2)).toInt() == 13, "the method was not called"))
    return;
  for (auto _ : s) {
    rt::Dynamic v = rt::Reflect::callField(o, name, rt::Args(args, 2));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_MethodCallByAtom);

// Reading the method as a bound function value, then calling it.
void BM_BoundMethodReadAndCall(benchmark::State& s) {
  rt::Dynamic o(rt::make<Probe>());
  rt::Atom name("add");
  rt::Dynamic args[] = {rt::Dynamic(1), rt::Dynamic(2)};
  if (!bench::require(s, rt::callFunction(rt::Reflect::getProperty(o, name), rt::Args(args, 2)).toInt() == 13,
                      "the method was not called"))
    return;
  for (auto _ : s) {
    // Fetched again on each pass, so the time covers both producing the function value and calling
    // it.
    rt::Dynamic f = rt::Reflect::getProperty(o, name);
    rt::Dynamic v = rt::callFunction(f, rt::Args(args, 2));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_BoundMethodReadAndCall);

void BM_FieldWriteByAtom(benchmark::State& s) {
  auto p = rt::make<Probe>();
  rt::Dynamic o(p);
  rt::Atom name("hp");
  rt::Dynamic v(7);
  for (auto _ : s) rt::Reflect::setProperty(o, name, v);
  // Checked after the loop because the writes happen inside it; 7 differs from the initial 10, so
  // an untouched field fails.
  bench::require(s, p->hp == 7, "the field was not written");
}
BENCHMARK(BM_FieldWriteByAtom);

}  // namespace
