#pragma once
// A 4 x 4 matrix of floats, stored row-major: element (row r, column c) is
// m[r * 4 + c]. It maps column vectors, v' = M v, so a translation sits in
// the last column (m[3], m[7], m[11]). GL takes column-major data: upload
// the values of toColumnMajor (the transpose's storage).

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace platform::geom {

class Matrix4 : public rt::Object {
 public:
  RT_CLASS(Matrix4)

  // The identity.
  Matrix4() { identity(); }
  // From 16 values in row-major order.
  explicit Matrix4(const float (&values)[16]);

  float m[16];

  void identity();
  // Element i (row-major); 0 outside 0..15, and writes outside are ignored.
  double get(int32_t i) const { return i >= 0 && i < 16 ? m[i] : 0.0; }
  void set(int32_t i, double v) {
    if (i >= 0 && i < 16) m[i] = static_cast<float>(v);
  }
  // this = this x other (so other's transform applies to a vector first).
  void multiply(const Matrix4& other);
  void multiplyRef(const rt::Ref<Matrix4>& other) { multiply(*other); }
  void transpose();
  // The orthographic projection that maps the box left..right, bottom..top,
  // -near..-far onto -1..1 on each axis (as glOrtho).
  void createOrtho(double left, double right, double bottom, double top, double zNear, double zFar);
  void copyFrom(const Matrix4& other);
  void copyFromRef(const rt::Ref<Matrix4>& other) { copyFrom(*other); }
  rt::Ref<Matrix4> clone() const;
  // The 16 values in column-major order, as GL takes them.
  void toColumnMajor(float out[16]) const;
  // The 16 values in row-major order.
  rt::Ref<rt::Array<double>> toArray() const;

  // "[a,b,c,d, ...]": the rows in order.
  rt::String toString() override;
};

}  // namespace platform::geom
