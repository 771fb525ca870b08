/*
 * Implements a 4 x 4 float matrix and registers it with the runtime. Work is done on the row-major
 * array in place, and toColumnMajor reorders the values only on the way out. Reflected
 * construction takes no arguments and so starts from the identity.
 */
#include "platform/geom/Matrix4.hpp"

#include <utility>

namespace platform::geom {

// The reference to an array of 16 makes the compiler reject any other length.
Matrix4::Matrix4(const float (&values)[16]) {
  for (int i = 0; i < 16; ++i) m[i] = values[i];
}

void Matrix4::identity() {
  // The diagonal sits at indexes 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::multiply(const Matrix4& other) {
  // The product is gathered separately because every row and column is still being read; it also
  // allows other to be this matrix.
  float out[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[r * 4 + k] * other.m[k * 4 + c];
      out[r * 4 + c] = s;
    }
  for (int i = 0; i < 16; ++i) m[i] = out[i];
}

void Matrix4::transpose() {
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(m[r * 4 + c], m[c * 4 + r]);
}

// The bounds of each pair must differ, as their difference is a divisor. With left 0, right 800,
// bottom 600 and top 0, x = 800 maps to 1 and y = 600 to -1, so y runs downward.
void Matrix4::createOrtho(double left, double right, double bottom, double top, double zNear, double zFar) {
  double sx = 1.0 / (right - left), sy = 1.0 / (top - bottom), sz = 1.0 / (zFar - zNear);
  // Only seven elements are set below, so the rest must be cleared first.
  for (float& v : m) v = 0;
  m[0] = static_cast<float>(2 * sx);
  m[3] = static_cast<float>(-(left + right) * sx);
  m[5] = static_cast<float>(2 * sy);
  m[7] = static_cast<float>(-(bottom + top) * sy);
  m[10] = static_cast<float>(-2 * sz);
  m[11] = static_cast<float>(-(zNear + zFar) * sz);
  m[15] = 1;
}

void Matrix4::copyFrom(const Matrix4& other) {
  for (int i = 0; i < 16; ++i) m[i] = other.m[i];
}

rt::Ref<Matrix4> Matrix4::clone() const { return rt::make<Matrix4>(m); }

void Matrix4::toColumnMajor(float out[16]) const {
  // The translation in m[3], m[7] and m[11] lands in out[12], out[13] and out[14].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = m[r * 4 + c];
}

rt::Ref<rt::Array<double>> Matrix4::toArray() const {
  auto a = rt::make<rt::Array<double>>();
  a->items().assign(m, m + 16);
  return a;
}

rt::String Matrix4::toString() {
  rt::String s("[");
  for (int i = 0; i < 16; ++i) {
    // A plain comma separates values within a row; a comma and a space mark the start of the next
    // row.
    if (i > 0) s += rt::String(i % 4 == 0 ? ", " : ",");
    s += rt::String::fromFloat(m[i]);
  }
  return s + "]";
}

}  // namespace platform::geom

namespace {
rt::Dynamic matrix4ToArray(platform::geom::Matrix4& m, rt::Args) { return rt::Dynamic(m.toArray()); }
}  // namespace

RT_REGISTER(platform::geom::Matrix4, "platform.geom.Matrix4", rt::Object)
void platform::geom::Matrix4::__reflect(rt::ClassBuilder<Matrix4>& b) {
  b.ctor<>()
      .method("identity", &Matrix4::identity)
      .method("get", &Matrix4::get)
      .method("set", &Matrix4::set)
      .method("multiply", &Matrix4::multiplyRef)
      .method("transpose", &Matrix4::transpose)
      .method("createOrtho", &Matrix4::createOrtho)
      .method("copyFrom", &Matrix4::copyFromRef)
      .method("clone", &Matrix4::clone)
      .rawMethod("toArray", &matrix4ToArray, 0)
      .method("toString", &Matrix4::toString);
}
