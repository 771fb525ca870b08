/*
 * Provides stateless helpers for bits, floats, colours, hash noise, cell keys, sampling, number
 * text and stack traces, and binds them for scripts. Most are pure functions; the two static
 * fields are the bit-position table, which numberOfTrailingZeros reads, and nextGaussian. Integer
 * helpers do their arithmetic in unsigned form, so overflow wraps. The sampling methods share one
 * array: pdfToCDF turns weights into running sums in place, and drawCDF and removeCDF then expect
 * those sums.
 */
#include "orvex/common/Utils.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Math.hpp"
#include "runtime/Trace.hpp"

namespace orvex::common {

using rt::Dynamic;
using rt::String;

namespace {

constexpr double kPi = 3.141592653589793;

inline int32_t ifloor(double x) { return rt::floatToInt(std::floor(x)); }
// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
inline int32_t iround(double x) { return rt::floatToInt(std::floor(x + 0.5)); }

// Signed overflow is undefined in C++, so the sum is formed unsigned and wraps: 2147483647 + 1
// gives -2147483648. wrapSub and wrapMul work the same way.
inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Only the low five bits of the count are used, since a shift by 32 or more is undefined: shl(1,
// 33) gives 2.
inline int32_t shl(int32_t a, int32_t s) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (s & 31)); }

// Every bit below the highest one bit set; arithmetic shifts, so a negative
// value becomes all ones.
inline int32_t smear(int32_t x) {
  // Each step doubles the run of ones below the top bit, so five steps cover 32 bits: 16 becomes
  // 24, then 30, then 31. Zero stays 0.
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x;
}

rt::Ref<rt::Array<int32_t>> makeDeBruijnTable() {
  std::vector<int32_t> t(32);
  // The top five bits of the constant shifted left by k differ for each k from 0 to 31, so every
  // slot is filled exactly once and leads back to its k. For k = 2 they are 00011, hence t[3] = 2.
  for (int k = 0; k < 32; ++k) t[(0x077CB531u << k) >> 27] = k;
  return rt::make<rt::Array<int32_t>>(std::move(t));
}

// Element i of a number array as a float (0 past the end).
double numberAt(const rt::ArrayBase& a, int32_t i) {
  // A float array is read directly; other element types go through a Dynamic and are converted.
  if (auto* f = dynamic_cast<const rt::Array<double>*>(&a)) return f->get(i);
  return a.getDyn(i).toFloat();
}

// The decimal text of a non-negative magnitude held in 64 bits (so the
// magnitude of -2^31 is written correctly).
String magnitudeText(int64_t m) { return String(std::to_string(m)); }

}  // namespace

rt::Ref<rt::Array<int32_t>> Utils::MultiplyDeBruijnBitPosition = makeDeBruijnTable();
double Utils::nextGaussian = std::numeric_limits<double>::quiet_NaN();

// --- integers and bits ---------------------------------------------------------

int32_t Utils::abs(int32_t a) { return a < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : a; }
int32_t Utils::min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Utils::max(int32_t a, int32_t b) { return b < a ? a : b; }

// The lower bound is tested first, so with crossed bounds the result depends on v: clampi(5, 10,
// 3) gives 10, while clampi(12, 10, 3) gives 3.
int32_t Utils::clampi(int32_t v, int32_t lo, int32_t hi) {
  if (lo >= v) return lo;
  if (hi < v) return hi;
  return v;
}

// The exponent counts modulo 32: pow2(31) is -2147483648 and pow2(32) is 1 again.
int32_t Utils::pow2(int32_t a) { return shl(1, a); }

// Counts in parallel: first within pairs of bits, then groups of four, then bytes; the
// multiplication adds the four byte counts into the top byte. For 0xFF the steps give 0xAA, 0x44
// and 0x08, so 8.
int32_t Utils::numberOfOnes(int32_t x) {
  uint32_t v = static_cast<uint32_t>(x);
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int32_t>((v * 0x01010101u) >> 24);
}

// The ones left by smear are the top bit and all places below it; the rest are the leading zeros.
// 16 smears to 31, five ones, giving 27. Zero gives 32 and a negative value 0.
int32_t Utils::numberOfLeadingZeros(int32_t x) { return 32 - numberOfOnes(smear(x)); }

int32_t Utils::numberOfTrailingZeros(int32_t x) {
  // Keeps only the lowest set bit, a power of two, so the multiplication below acts as a left
  // shift by its position. For 12 this is 4, the index is 3 and the table gives 2. Zero gives 0,
  // as an odd number does.
  const uint32_t low = static_cast<uint32_t>(x) & (0u - static_cast<uint32_t>(x));
  const int32_t index = static_cast<int32_t>((low * 0x077CB531u) >> 27);
  return MultiplyDeBruijnBitPosition->get(index);
}

// 20 smears to 31, five ones, giving 4. Zero gives -1.
int32_t Utils::log2floor(int32_t x) { return numberOfOnes(smear(x)) - 1; }

int32_t Utils::log2ceil(int32_t x) {
  // x & (x - 1) clears the lowest set bit and is nonzero unless x is a power of two or 0; only
  // then is one added. So 16 gives 4 and 20 gives 5.
  return numberOfOnes(smear(x)) - 1 + ((x & wrapAdd(x, -1)) != 0 ? 1 : 0);
}

// Rounds up, not to the closer power. Subtracting 1 first leaves exact powers unchanged: 8 becomes
// 7, three ones, so 8; 9 becomes 8, smeared to 15, so 16. For 0 the 32 ones reduce to a shift of
// 0, giving 1.
int32_t Utils::nearestPowerOf2(int32_t x) { return shl(1, numberOfOnes(smear(wrapAdd(x, -1))) % 32); }

// Expects an unsigned byte, 0 to 255, and moves the upper half down: 200 gives -56. toSigned16
// does the same for 0 to 65535.
int32_t Utils::toSigned8(int32_t a) { return a < 128 ? a : a - 256; }
int32_t Utils::toSigned16(int32_t a) { return a < 32768 ? a : a - 65536; }
// The result is a double because the upper half does not fit an int32_t: -1 gives 4294967295, held
// exactly.
double Utils::toUnsigned32(int32_t a) { return static_cast<double>(static_cast<uint32_t>(a)); }

// --- floats ----------------------------------------------------------------------

int32_t Utils::sign(double x, double eps) {
  // Values from -eps to eps inclusive count as zero, and so does NaN, which fails both tests.
  if (x > eps) return 1;
  if (x < -eps) return -1;
  return 0;
}

// Measured from the floor, so negative values count upwards as well: fract(-0.25) is 0.75.
double Utils::fract(double x) { return x - ifloor(x); }

// The floor makes the result take the sign of b, unlike fmod: mod(-1, 5) is -1 + 5 = 4.
double Utils::mod(double a, double b) { return a - ifloor(a / b) * b; }

double Utils::clamp(double v, double lo, double hi) {
  // A NaN fails this comparison and so comes out as lo.
  if (v > lo) return v > hi ? hi : v;
  return lo;
}

// t is not clamped, so values outside 0 to 1 extrapolate; interp(10, 20, 0.25) is 7.5 + 5 = 12.5.
double Utils::interp(double a, double b, double t) { return (1 - t) * a + b * t; }

double Utils::smoothstep(double e0, double e1, double x) {
  double d = (x - e0) / (e1 - e0);
  // Written as a negated test so that NaN also becomes 0, which arises from 0/0 when both edges
  // and x are equal. At a quarter of the way, d = 0.25 gives 2.5 * 0.0625 = 0.15625.
  if (!(d > 0)) d = 0;
  if (d > 1) d = 1;
  return (3 - 2 * d) * (d * d);
}

double Utils::toRadians(double x) { return (kPi * x) / 180; }
double Utils::toDegrees(double x) { return (x * 180) / kPi; }

// --- colours ---------------------------------------------------------------------

double Utils::getColor(int32_t c, int32_t shift) { return ((c >> (shift & 31)) & 255) / 255.0; }

// The channel is combined by OR, so its bits in c must be zero beforehand or old and new values
// mix. setColor(0, 16, 0.5) rounds 127.5 to 128 and gives 0x800000.
int32_t Utils::setColor(int32_t c, int32_t shift, double v) { return c | shl(iround(v * 255) & 255, shift); }

// The weights add up to 1, so a grey keeps its own level.
double Utils::luminance(double r, double g, double b) { return (g * 0.587 + r * 0.299) + b * 0.114; }

double Utils::luminancei(int32_t rgb) {
  return luminance(((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// Takes h in degrees and s and v from 0 to 1, and returns 0xRRGGBB. Inputs beyond their range are
// clamped, not wrapped, so a hue of -30 is treated as 0.
int32_t Utils::HSVtoRGB(double h, double s, double v) {
  if (!(v > 0)) v = 0;
  if (v > 1) v = 1;
  int32_t R, G, B;
  // Without saturation, or with a NaN one, the hue has no effect and all three channels equal v.
  if (s > 0) {
    if (!(h > 0)) h = 0;
    if (h > 360) h = 360;
    // 360 is the same hue as 0; left alone it would give f = 6, which no case handles.
    if (h == 360) h = 0;
    if (s > 1) s = 1;
    // C is the spread between the largest and smallest channel, m the smallest, and X rises or
    // falls within each 60 degree sector. For h = 30, s = v = 1: f = 0.5, X = 0.5, and case 0
    // gives (1, 0.5, 0), packed as 0xFF8000.
    const double C = s * v;
    const double m = v - C;
    const double f = h / 60;
    const double X = (1 - std::fabs(std::fmod(f, 2) - 1)) * C;
    double r = 0, g = 0, b = 0;
    switch (ifloor(f)) {
      case 0: r = m + C, g = m + X, b = m; break;
      case 1: r = m + X, g = m + C, b = m; break;
      case 2: r = m, g = m + C, b = m + X; break;
      case 3: r = m, g = m + X, b = m + C; break;
      case 4: r = m + X, g = m, b = m + C; break;
      case 5: r = m + C, g = m, b = m + X; break;
      default: break;  // h is in [0, 360), so f is below 6
    }
    R = iround(r * 255);
    G = iround(g * 255);
    B = iround(b * 255);
  } else {
    R = G = B = iround(v * 255);
  }
  return ((R & 255) << 16) | ((G & 255) << 8) | (B & 255);
}

// --- hash noise --------------------------------------------------------------------

double Utils::frand(double x) { return fract(std::sin(x * RAND_X) * RAND_SCALAR); }
// Equal inputs give equal results, with no stored state. The order of the additions matters here
// and in the variants below: regrouping can change the last bits of the sum and with them the
// result.
double Utils::frand2(double x, double y) { return fract(std::sin(x * RAND_X + y * RAND_Y) * RAND_SCALAR); }
double Utils::frand3(double x, double y, double z) {
  return fract(std::sin((x * RAND_X + y * RAND_Y) + z * RAND_Z) * RAND_SCALAR);
}
double Utils::frand4(double x, double y, double z, double w) {
  return fract(std::sin(((x * RAND_X + y * RAND_Y) + z * RAND_Z) + w * RAND_W) * RAND_SCALAR);
}

// --- normal deviates -----------------------------------------------------------------

double Utils::callRand(const Dynamic& rand) { return rt::callFunction(rand, rt::Args()).toFloat(); }

rt::Ref<rt::Anon> Utils::pairRecord(std::pair<double, double> p) {
  return rt::anon({{"first", p.first}, {"second", p.second}});
}

// Adapts a script function to the overload taking a C++ callable; every draw calls the script
// again through callRand.
rt::Ref<rt::Anon> Utils::getGaussian2(const Dynamic& rand) {
  return getGaussian2([&rand] { return callRand(rand); });
}

double Utils::getGaussian(const Dynamic& rand) {
  return getGaussian([&rand] { return callRand(rand); });
}

// --- tile-cell keys ------------------------------------------------------------------

int32_t Utils::getIdx(int32_t x, int32_t y) { return wrapAdd(wrapAdd(x, OFF), wrapMul(wrapAdd(y, OFF), WIDTH)); }
// For a non-negative key the remainder is the column, shifted to -16384..16383. Key 163847 = 5 *
// 32768 + 7 gives x = -16377, and getY gives y = 5 - 16384 = -16379.
int32_t Utils::getX(int32_t i) { return i % 32768 - 16384; }
int32_t Utils::getY(int32_t i) { return wrapAdd(ifloor(i / 32768.0), -16384); }

// --- arrays and sampling -------------------------------------------------------------

bool Utils::contains(const rt::Ref<rt::ArrayBase>& arr, const Dynamic& v) { return arr->containsDyn(v); }

// Empties the array object itself, so every holder of the same array sees it empty.
void Utils::clear(const rt::Ref<rt::ArrayBase>& arr) { arr->resize(0); }

void Utils::resizeArray(const rt::Ref<rt::ArrayBase>& arr, int32_t n) { arr->resize(n); }

int32_t Utils::slot(int32_t n, double r) {
  // Maps r in [0, 1) evenly onto the indices 0 to n - 1: n = 5 and r = 0.5 give 2. The clamp below
  // catches r = 1, which would give n. With n = 0 the result is -1, so callers must rule out an
  // empty range.
  const int32_t k = ifloor(n * r);
  return k < 0 ? 0 : (k >= n ? n - 1 : k);
}

void Utils::shuffle(const rt::Ref<rt::ArrayBase>& arr, const Dynamic& rand) { shuffleN(arr, 1, rand); }

void Utils::shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n, const Dynamic& rand) {
  auto draw = [&rand] { return callRand(rand); };
  // An array of Dynamics goes to the overload for typed arrays; any other kind is shuffled below
  // through boxed reads and writes.
  if (auto* dyn = dynamic_cast<rt::DynArray*>(arr.get())) {
    shuffleN(rt::Ref<rt::DynArray>(dyn), n, draw);
    return;
  }
  rt::ArrayBase& a = *arr;
  shuffleBlocks(a.length(), n, draw, [&a](int32_t i, int32_t j) {
    // Held aside because the next line overwrites element i.
    Dynamic t = a.getDyn(i);
    a.setDyn(i, a.getDyn(j));
    a.setDyn(j, t);
  });
}

// Replaces each weight by the sum of the weights up to and including it, and returns the total:
// [1, 2, 3] becomes [1, 3, 6] and 6 is returned. Running it twice on the same array would sum the
// sums. An empty array gives 0.
double Utils::pdfToCDF(const rt::Ref<rt::ArrayBase>& arr) {
  double sum = 0;
  if (auto* f = dynamic_cast<rt::Array<double>*>(arr.get())) {
    for (double& e : f->items()) e = sum = e + sum;
    return sum;
  }
  rt::ArrayBase& a = *arr;
  for (int32_t i = 0, n = a.length(); i < n; ++i) {
    sum = a.getDyn(i).toFloat() + sum;
    a.setDyn(i, Dynamic(sum));
  }
  return sum;
}

int32_t Utils::drawCDF(const rt::Ref<rt::ArrayBase>& cdf, double r, bool scaled) {
  const rt::ArrayBase& a = *cdf;
  const int32_t length = a.length();
  // A negative r asks for a random draw; scripts that leave r out get this through the default of
  // -1.
  if (r < 0) r = rt::Math::random();
  // Stretches r from 0..1 to the total, which is the last running sum, so the weights need not add
  // up to 1. With scaled false, r is already in units of the sums.
  if (scaled) r *= length > 0 ? numberAt(a, length - 1) : 0.0;
  int32_t result = 0;
  int32_t count = length;
  // Bisects for the first entry not below r, which requires ascending sums. On [1, 3, 6] with r =
  // 0.5, scaled to 3, the probe at 1 keeps the left part, the probe at 0 moves past it, and the
  // result is 1. An r above the last entry gives length, which is no valid index.
  while (count > 0) {
    const int32_t half = count >> 1;
    const double d = numberAt(a, result + half);
    if (r > d) {
      result += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return result;
}

// Takes the weight of entry i out of the sums without shortening the array, so other indices keep
// their meaning. On [1, 3, 6] with i = 1, delta is 1 - 3 = -2 and the result is [1, 1, 4]; drawCDF
// then cannot return 1, because it stops at the earlier of two equal entries.
void Utils::removeCDF(const rt::Ref<rt::ArrayBase>& cdf, int32_t i) {
  rt::ArrayBase& a = *cdf;
  const double below = i != 0 ? numberAt(a, i - 1) : 0.0;
  const double delta = below - numberAt(a, i);
  if (i < 0) return;  // a negative index names no entry
  if (auto* f = dynamic_cast<rt::Array<double>*>(&a)) {
    for (size_t j = static_cast<size_t>(i); j < f->size(); ++j) (*f)[j] += delta;
    return;
  }
  for (int32_t j = i, n = a.length(); j < n; ++j) a.setDyn(j, Dynamic(a.getDyn(j).toFloat() + delta));
}

// --- number formats ------------------------------------------------------------------

String Utils::addCommas(double x) {
  // The digits are grouped from the magnitude and the sign is put in front at the end, so it never
  // counts as a digit when commas are placed.
  const double a = std::fabs(x);
  int32_t ip = ifloor(a);
  int32_t fr = ifloor((a - ip) * 100 + 0.5);
  // Rounding to hundredths can reach 100, which must carry: 2.999 gives 2 and 100, written as 3.
  if (fr > 99) {
    fr = 0;
    ip = wrapAdd(ip, 1);
  }
  const std::string s = String::fromInt(ip).std();
  std::string out;
  const size_t L = s.size();
  if (L > 3) {
    // g is the number of comma groups, chosen so that head keeps one to three digits and no comma
    // comes first. Seven digits give g = 2 and head = 1; six give g = 1 and head = 3.
    const size_t g = (L - 4) / 3 + 1;
    const size_t head = L - 3 * g;
    out.assign(s, 0, head);
    for (size_t k = 0; k < g; ++k) {
      out.push_back(',');
      out.append(s, head + 3 * k, 3);
    }
  } else {
    out = s;
  }
  if (fr != 0) {
    out.push_back('.');
    // Keeps the hundredths in place: 2.05 needs ".05", not ".5".
    if (fr <= 9) out.push_back('0');
    out += std::to_string(fr);
  }
  if (x < 0) out.insert(out.begin(), '-');
  return String(out);
}

String Utils::digits4(int32_t a, int32_t b) {
  const double q = static_cast<double>(a) / b;
  const int32_t ip = ifloor(q);
  // From 100 up the quotient is rounded to a whole number; below that one decimal is kept, cut off
  // instead of rounded. 123456 by 1000 gives 123, and 12999 by 1000 gives 12.9.
  if (ip >= 100) return String::fromInt(iround(q));
  // Ten times the remainder, so dividing by b yields the first decimal in integer steps: 12345 by
  // 1000 leaves 345, then 3450, then 3.
  const int32_t rest = wrapMul(wrapSub(a, wrapMul(b, ip)), 10);
  const int32_t t = ifloor(static_cast<double>(rest) / b);
  if (t == 0) return String::fromInt(ip);
  return String::fromInt(ip) + "." + String::fromInt(t);
}

String Utils::largeNumberFormat(int32_t a) {
  if (a > 999999) return digits4(a, 1000000) + "M";
  if (a > 9999) return digits4(a, 1000) + "K";
  // Must come before the test for whole thousands, which 0 also passes; here 0 and negative values
  // are written plainly. In between, 2000 gives 2K but 2500 stays 2500.
  if (a < 1000) return String::fromInt(a);
  if (a % 1000 == 0) return digits4(a, 1000) + "K";
  return String::fromInt(a);
}

String Utils::largeNumberFormat2(int32_t a) {
  // Converted to double first, since the magnitude of -2147483648 does not fit an int32_t. From a
  // million up, 1234567 is rounded to thousands and gives 1,235K.
  if (std::fabs(static_cast<double>(a)) < 1000000) return addCommas(a);
  return addCommas(iround(a / 1000.0)) + "K";
}

String Utils::oneDecimal(double x) {
  if (x < 0) return "-" + oneDecimal(-x);
  int32_t ip = ifloor(x);
  int32_t t = ifloor((x - ip) * 10 + 0.5);
  // Tenths that round up to 10 carry into the whole part: 1.96 gives 2, not 1.10.
  if (t == 10) {
    t = 0;
    ip = wrapAdd(ip, 1);
  }
  if (t == 0) return String::fromInt(ip);
  return String::fromInt(ip) + "." + String::fromInt(t);
}

String Utils::twoDigits(int32_t a) {
  if (a < 0) {
    // Widened before negation, because -2147483648 has no positive int32_t. The zero goes after
    // the sign: -5 gives -05.
    const int64_t m = -static_cast<int64_t>(a);
    return String(m > 9 ? "-" : "-0") + magnitudeText(m);
  }
  if (a > 9) return String::fromInt(a);
  return "0" + String::fromInt(a);
}

// --- traces --------------------------------------------------------------------------

String Utils::stackText(const std::vector<std::string>& frames) {
  std::string out;
  for (const std::string& f : frames) {
    // A frame names a class (or namespace) and a method; bare entry points
    // such as "main" or "_start" carry neither and are left out.
    if (f.find('.') == std::string::npos) continue;
    // Every frame brings its own leading line break, so the text can be appended directly to a
    // message and is empty when no frame qualifies.
    out += "\nCalled from ";
    out += f;
  }
  return String(out);
}

namespace {
// The reported position is built by hand, with the line number supplied by the caller as a
// constant, so it does not follow the C++ source lines.
void traceFrom(const String& text, int32_t line, const char* method) {
  rt::Trace::trace(Dynamic(text), rt::PosInfos{String("Utils"), line, Utils::__staticClass().name(), String(method), Dynamic()});
}
}  // namespace

// The current stack from the caller of `self` outwards. The frames are cut
// after `self` by name: how many frames the capture adds of its own differs
// between builds (sanitizers wrap the unwinder).
std::vector<std::string> Utils::callerFrames(const char* self) {
  std::vector<std::string> frames = rt::StackTrace::capture(1).describe();
  // Only the four innermost frames are searched, so a same-named frame further out cannot cut the
  // stack short. If the name is not found, all frames are kept.
  const size_t look = frames.size() < 4 ? frames.size() : 4;
  for (size_t i = 0; i < look; ++i)
    if (frames[i] == self) {
      frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      break;
    }
  return frames;
}

void Utils::printStackTrace(const Dynamic& e) {
  const std::vector<std::string> frames = callerFrames("orvex.common.Utils.printStackTrace");
  traceFrom(e.toString() + stackText(frames), 119, "printStackTrace");
}

void Utils::printExceptionTrace(const Dynamic& e) {
  std::vector<std::string> frames;
  // Outside a catch block there is no current exception, and only the text of e is traced.
  if (std::current_exception()) {
    frames = rt::currentExceptionStack().describe();
    // The recorded stack runs from the throw to the outermost frame; the
    // frames below the handler are the ones it shares with the current stack
    // (compared by name from the outermost end). The handler frame itself is
    // the innermost shared one and stays in the text. In optimised builds the
    // compiler may move a catch block out of line under a local symbol that
    // the symboliser cannot name; the handler then does not match and the
    // one frame below it is kept as well.
    const std::vector<std::string> here = callerFrames("orvex.common.Utils.printExceptionTrace");
    size_t shared = 0;
    while (shared < frames.size() && shared < here.size() &&
           frames[frames.size() - 1 - shared] == here[here.size() - 1 - shared])
      ++shared;
    // The + 1 keeps the handler. With frames [thrower, helper, handler, main] and here [handler,
    // main], shared is 2 and the first 3 frames remain.
    if (shared > 0) frames.resize(frames.size() - shared + 1);
  }
  traceFrom(e.toString() + stackText(frames), 120, "printExceptionTrace");
}

// --- binding ---------------------------------------------------------------------------

RT_REGISTER(Utils, "com.tamsinvoll.orvex.common.Utils", rt::Object)
void Utils::__reflect(rt::ClassBuilder<Utils>& b) {
  using ArrayRef = const rt::Ref<rt::ArrayBase>&;
  // The casts below pick the overloads taking Dynamic functions, as a bare name would be
  // ambiguous. The optional values belong to the interface: drawCDF called with only an array
  // makes a random draw weighted by its sums.
  b.staticField("MultiplyDeBruijnBitPosition", &Utils::MultiplyDeBruijnBitPosition)
      .staticField("nextGaussian", &Utils::nextGaussian)
      .staticMethod("abs", &Utils::abs)
      .staticMethod("min", &Utils::min)
      .staticMethod("max", &Utils::max)
      .staticMethod("clampi", &Utils::clampi)
      .staticMethod("pow2", &Utils::pow2)
      .staticMethod("numberOfOnes", &Utils::numberOfOnes)
      .staticMethod("numberOfLeadingZeros", &Utils::numberOfLeadingZeros)
      .staticMethod("numberOfTrailingZeros", &Utils::numberOfTrailingZeros)
      .staticMethod("log2floor", &Utils::log2floor)
      .staticMethod("log2ceil", &Utils::log2ceil)
      .staticMethod("nearestPowerOf2", &Utils::nearestPowerOf2)
      .staticMethod("toSigned8", &Utils::toSigned8)
      .staticMethod("toSigned16", &Utils::toSigned16)
      .staticMethod("toUnsigned32", &Utils::toUnsigned32)
      .staticMethod("sign", &Utils::sign, rt::opt(0.0))
      .staticMethod("fract", &Utils::fract)
      .staticMethod("mod", &Utils::mod)
      .staticMethod("clamp", &Utils::clamp)
      .staticMethod("interp", &Utils::interp)
      .staticMethod("smoothstep", &Utils::smoothstep)
      .staticMethod("toRadians", &Utils::toRadians)
      .staticMethod("toDegrees", &Utils::toDegrees)
      .staticMethod("getColor", &Utils::getColor)
      .staticMethod("setColor", &Utils::setColor)
      .staticMethod("luminance", &Utils::luminance)
      .staticMethod("luminancei", &Utils::luminancei)
      .staticMethod("HSVtoRGB", &Utils::HSVtoRGB)
      .staticMethod("frand", &Utils::frand)
      .staticMethod("frand2", &Utils::frand2)
      .staticMethod("frand3", &Utils::frand3)
      .staticMethod("frand4", &Utils::frand4)
      .staticMethod("getGaussian2", static_cast<rt::Ref<rt::Anon> (*)(const Dynamic&)>(&Utils::getGaussian2))
      .staticMethod("getGaussian", static_cast<double (*)(const Dynamic&)>(&Utils::getGaussian))
      .staticMethod("getIdx", &Utils::getIdx)
      .staticMethod("getX", &Utils::getX)
      .staticMethod("getY", &Utils::getY)
      .staticMethod("contains", &Utils::contains)
      .staticMethod("clear", &Utils::clear)
      .staticMethod("resizeArray", &Utils::resizeArray)
      .staticMethod("shuffle", static_cast<void (*)(ArrayRef, const Dynamic&)>(&Utils::shuffle))
      .staticMethod("shuffleN", static_cast<void (*)(ArrayRef, int32_t, const Dynamic&)>(&Utils::shuffleN))
      .staticMethod("pdfToCDF", &Utils::pdfToCDF)
      .staticMethod("drawCDF", &Utils::drawCDF, rt::opt(-1.0), rt::opt(true))
      .staticMethod("removeCDF", &Utils::removeCDF)
      .staticMethod("addCommas", &Utils::addCommas)
      .staticMethod("digits4", &Utils::digits4)
      .staticMethod("largeNumberFormat", &Utils::largeNumberFormat)
      .staticMethod("largeNumberFormat2", &Utils::largeNumberFormat2)
      .staticMethod("oneDecimal", &Utils::oneDecimal)
      .staticMethod("twoDigits", &Utils::twoDigits)
      .staticMethod("printStackTrace", &Utils::printStackTrace)
      .staticMethod("printExceptionTrace", &Utils::printExceptionTrace);
}

}  // namespace orvex::common
