#include "orvexfl/Assets.hpp"

#include "platform/FileSystem.hpp"

namespace orvexfl {

rt::Ref<rt::StringMap<rt::Ref<Asset>>> Assets::assets;
rt::Ref<Asset> Assets::placeholder = rt::make<Asset>();

rt::Ref<Asset> Assets::makeAsset(const rt::String& path) {
  if (!path.isNull() && platform::FileSystem::exists(path) && !platform::FileSystem::isDirectory(path))
    return rt::make<Asset>(path);
  return placeholder;
}

rt::Ref<Asset> Assets::getAsset(const rt::String& path) {
  if (!assets) assets = rt::make<rt::StringMap<rt::Ref<Asset>>>();
  if (const rt::Ref<Asset>* a = assets->find(path)) return *a;
  rt::Ref<Asset> a = makeAsset(path);
  assets->set(path, a);
  return a;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Assets, "com.tamsinvoll.orvexfl.Assets", rt::Object)
// Scripts get no file access: nothing of the asset layer is reachable by name.
void orvexfl::Assets::__reflect(rt::ClassBuilder<Assets>&) {}
