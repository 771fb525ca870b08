#pragma once
// The record format of world objects in saves and remote-player records.
// `Object::save` and `Object::load` forward to the one installed codec; with
// none installed they throw, so nothing is ever written or read silently
// wrong.

#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class Object;

class ObjectCodec : public rt::Object {
 public:
  // Appends the record of `obj`; `flag` is set by the save header and the
  // remote-player records.
  virtual void save(const rt::Ref<world::Object>& obj, const rt::Ref<rt::io::Output>& out, bool flag) = 0;
  // Reads one record written by `save`, makes the object and calls
  // `callback` with it; answers false, having read only the null id, at the
  // end mark of a list (a u16 0xFFFF).
  virtual bool load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback) = 0;

  RT_CLASS(ObjectCodec)
};

}  // namespace mining::world
