#pragma once
// A constant Int divisor of the bytecode's remainders (ember::Bytecode's
// `divisors`, named by AddMod and Mod).

#include <cstdint>
#include <limits>

namespace ember {

// A constant Int divisor m in [1, 2^31) of AddMod or Mod, with what gives a
// remainder by it in two multiplications instead of a division (a loop's
// running remainder waits on each one): for 0 <= a < 2^32, the low 64 bits
// of magic * a are the fraction a / m scaled by 2^64, and that fraction
// times m, its high 64 bits, is a mod m exactly (magic = ceil(2^64 / m);
// for m = 1 it wraps to 0, and every remainder is 0). Made only for m >= 1.
struct Divisor {
  uint64_t magic = 0;
  int32_t m = 1;

  static Divisor of(int32_t m) noexcept {
    return Divisor{std::numeric_limits<uint64_t>::max() / static_cast<uint64_t>(m) + 1, m};
  }
  // a % m with the sign of a, as the integer (and the floating) remainder
  // has it.
  [[gnu::always_inline]] int64_t remainder(int64_t a) const noexcept {
    constexpr int64_t kBelow = int64_t{1} << 32;
    if (a >= 0 && a < kBelow) [[likely]]
      return static_cast<int64_t>(of32(static_cast<uint64_t>(a)));
    if (a < 0 && a > -kBelow) return -static_cast<int64_t>(of32(static_cast<uint64_t>(-a)));
    return a % m;
  }

 private:
  [[gnu::always_inline]] uint64_t of32(uint64_t a) const noexcept {
    const uint64_t fraction = magic * a;
    return static_cast<uint64_t>((static_cast<unsigned __int128>(fraction) * static_cast<uint64_t>(m)) >> 64);
  }
};

}  // namespace ember
