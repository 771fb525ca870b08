#pragma once
// One data asset that can be opened for reading. This build knows plain
// files only: an asset is the file at its path, or the one shared
// placeholder (no path), whose open() gives null. Packed archives join later.

#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"

namespace orvexfl {

class Asset : public rt::Object {
 public:
  RT_CLASS(Asset)

  Asset() = default;  // the placeholder
  explicit Asset(rt::String path) : path(std::move(path)) {}

  rt::String path;  // null for the placeholder

  // A byte input over the whole asset (read with readAll(), then close()),
  // or null for the placeholder. A file that cannot be opened any more
  // throws "Cannot open file <path>: <reason>".
  virtual rt::Ref<rt::io::Input> open();
};

}  // namespace orvexfl
