#pragma once
// The program's asset library as the platform's registry of assets by id
// knows it: empty. No manifest is read and no asset is listed, so start-up
// has nothing to preload and every lookup by id finds nothing; the game reads
// all its files by path through orvexfl::Assets instead.
//
// initialize() registers the one library (Kelvane::start calls it); it stays
// registered for the rest of the run.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

class DefaultAssetLibrary : public rt::Object {
 public:
  RT_CLASS(DefaultAssetLibrary)

  DefaultAssetLibrary();

  rt::Ref<rt::StringMap<rt::Dynamic>> className;  // asset id -> class; empty
  rt::Ref<rt::StringMap<rt::String>> path;        // asset id -> path; empty
  rt::Ref<rt::StringMap<rt::String>> type;        // asset id -> asset type; empty
  double lastModified = 0;                        // kept for the platform, not read
  rt::Dynamic timer;                              // kept for the platform, not read

  // Whether the library holds the asset id (of that type, when one is given).
  bool exists(const rt::String& id, const rt::String& assetType) const;
  // The ids of the assets of a type (all types for null): none.
  rt::Ref<rt::Array<rt::String>> list(const rt::String& assetType) const;

  // The registered library, null until initialize().
  static rt::Ref<DefaultAssetLibrary> library;
  static void initialize();
};
