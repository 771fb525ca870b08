#include "orvexfl/BoundedInput.hpp"

#include <algorithm>

namespace orvexfl {

BoundedInput::BoundedInput(rt::Ref<rt::io::FileInput> in, int32_t s, int32_t e)
    : input(std::move(in)), start(s), end(e), cur(s) {
  input->seek(start);
}

size_t BoundedInput::readData(uint8_t* dst, size_t n) {
  if (cur >= end) return 0;
  n = std::min(n, static_cast<size_t>(end - cur));
  size_t got = input->readData(dst, n);
  cur += static_cast<int32_t>(got);
  return got;
}

void BoundedInput::close() {
  if (input) input->close();
}

void BoundedInput::seek(int64_t offset, rt::io::SeekMode whence) {
  int64_t base = whence == rt::io::SeekMode::Current ? cur : whence == rt::io::SeekMode::End ? end : start;
  int64_t to = std::clamp<int64_t>(base + offset, start, end);
  cur = static_cast<int32_t>(to);
  input->seek(cur);
}

}  // namespace orvexfl

// Like FileInput: no constructor for scripts, and the window's bounds stay
// out of reach so that nothing moves a read outside it.
RT_REGISTER(orvexfl::BoundedInput, "com.tamsinvoll.orvexfl.BoundedInput", rt::io::Input)
void orvexfl::BoundedInput::__reflect(rt::ClassBuilder<BoundedInput>& b) {
  b.method("seek", &BoundedInput::seek, rt::opt(0)).method("tell", &BoundedInput::tell);
}
