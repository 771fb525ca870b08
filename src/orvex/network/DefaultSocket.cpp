#include "orvex/network/DefaultSocket.hpp"

#include <memory>
#include <type_traits>

#include "runtime/ClassInfo.hpp"
#include "runtime/Member.hpp"

namespace orvex::network {

std::atomic<int64_t> DefaultSocket::__bytes_up{0};
std::atomic<int64_t> DefaultSocket::__bytes_down{0};
std::atomic<double> DefaultSocket::__latency{0};

namespace {

// Int64 kept whole, other numbers truncated toward zero (NaN and values out
// of range give 0), anything else 0.
int64_t toInt64(const rt::Dynamic& v) {
  if (v.isInt64()) return v.rawInt64();
  const double d = v.toFloat();
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return static_cast<int64_t>(d);
}

// An atomic static read and written by name; a reset stores 0.
template <class V>
class AtomicStatic : public rt::Member {
 public:
  AtomicStatic(const char* name, std::atomic<V>* p) : Member(rt::Atom(name), rt::MemberKind::Field), p_(p) {}
  rt::Dynamic get(rt::Object*) const override {
    if constexpr (std::is_same_v<V, int64_t>) {
      return rt::Dynamic::int64(p_->load());
    } else {
      return rt::Dynamic(p_->load());
    }
  }
  void set(rt::Object*, const rt::Dynamic& v) const override {
    if constexpr (std::is_same_v<V, int64_t>) {
      p_->store(toInt64(v));
    } else {
      p_->store(v.toFloat());
    }
  }
  void resetStatic() const override { p_->store(V(0)); }

 private:
  std::atomic<V>* p_;
};

}  // namespace

}  // namespace orvex::network

RT_REGISTER(orvex::network::DefaultSocket, "com.tamsinvoll.orvex.network.DefaultSocket", rt::Object)
void orvex::network::DefaultSocket::__reflect(rt::ClassBuilder<DefaultSocket>& b) {
  b.info().addStatic(std::make_unique<AtomicStatic<int64_t>>("__bytes_up", &__bytes_up));
  b.info().addStatic(std::make_unique<AtomicStatic<int64_t>>("__bytes_down", &__bytes_down));
  b.info().addStatic(std::make_unique<AtomicStatic<double>>("__latency", &__latency));
}
