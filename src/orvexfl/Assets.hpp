#pragma once
// Access to the data assets by path ("data/ui/ellipse.png", relative to the
// working folder). `assets` caches the Asset of every path asked for; it is
// null until first use, and its users create it then.
//
// This build serves plain files only: makeAsset gives the file at the path
// when there is one, else the shared placeholder asset (never null). Packed
// archives and images come with the full asset layer.

#include "orvexfl/Asset.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl {

class Assets : public rt::Object {
 public:
  RT_CLASS(Assets)

  static rt::Ref<rt::StringMap<rt::Ref<Asset>>> assets;
  // The one asset without a file.
  static rt::Ref<Asset> placeholder;

  // The asset for a data path: the plain file at the path, else the placeholder.
  static rt::Ref<Asset> makeAsset(const rt::String& path);
  // The cached asset for a path, made with makeAsset on a miss (creating
  // `assets` when it is null).
  static rt::Ref<Asset> getAsset(const rt::String& path);

 private:
  Assets() = default;
};

}  // namespace orvexfl
