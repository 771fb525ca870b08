/*
 * Answers asset lookups by id from three maps that nothing here fills. Both queries consult only
 * the type map, so an id present in the other two alone would count as absent.
 */
#include "Kelvane/DefaultAssetLibrary.hpp"

rt::Ref<DefaultAssetLibrary> DefaultAssetLibrary::library;

// The maps are made up front because exists and list use type without a null check.
DefaultAssetLibrary::DefaultAssetLibrary()
    : className(rt::make<rt::StringMap<rt::Dynamic>>()),
      path(rt::make<rt::StringMap<rt::String>>()),
      type(rt::make<rt::StringMap<rt::String>>()) {}

bool DefaultAssetLibrary::exists(const rt::String& id, const rt::String& assetType) const {
  const rt::String* t = type->find(id);
  return t && (assetType.isNull() || *t == assetType);
}

rt::Ref<rt::Array<rt::String>> DefaultAssetLibrary::list(const rt::String& assetType) const {
  auto ids = rt::make<rt::Array<rt::String>>();
  for (const rt::String& id : type->keys())
    if (assetType.isNull() || type->get(id) == assetType) ids->push(id);
  return ids;
}

// A repeated call keeps the first library, so references taken earlier still point at the
// registered one.
void DefaultAssetLibrary::initialize() {
  if (!library) library = rt::make<DefaultAssetLibrary>();
}

RT_REGISTER(DefaultAssetLibrary, "com.tamsinvoll.DefaultAssetLibrary", rt::Object)
void DefaultAssetLibrary::__reflect(rt::ClassBuilder<DefaultAssetLibrary>& b) {
  b.ctor<>()
      .field("className", &DefaultAssetLibrary::className)
      .field("path", &DefaultAssetLibrary::path)
      .field("type", &DefaultAssetLibrary::type)
      .field("lastModified", &DefaultAssetLibrary::lastModified)
      .field("timer", &DefaultAssetLibrary::timer)
      .method("exists", &DefaultAssetLibrary::exists)
      .method("list", &DefaultAssetLibrary::list)
      .staticField("library", &DefaultAssetLibrary::library);
}
