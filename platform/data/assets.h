// AssetStore — assets by name, loaded once and shared.
//
// Each asset type (audio clip, sprite, material, …) registers a loader; scene data
// names an asset and the store hands out a shared pointer to it, or an error that
// names the asset. A failed load is remembered with its error: every later request for
// that asset gets the same error at once, without reading or decoding it again. The
// content folder is where loaders look for files.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace hb {

class AssetStore {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

    void setContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }
    const std::filesystem::path& contentDir() const { return contentDir_; }

    template <class T>
    void setLoader(std::function<std::shared_ptr<T>(const std::string& name, std::string& error)> loader) {
        loaders_[typeid(T)] = [loader](const std::string& name, std::string& error) -> std::shared_ptr<void> {
            return loader(name, error);
        };
    }
    template <class T>
    bool hasLoader() const {
        return loaders_.count(typeid(T)) != 0;
    }

    // Puts an asset in by hand (generated or test assets).
    template <class T>
    void add(const std::string& name, std::shared_ptr<T> asset) {
        failed_.erase({typeid(T), name});
        cache_[{typeid(T), name}] = std::move(asset);
    }

    // The asset, loading it on first use; nullptr with `error` set when it cannot be had.
    template <class T>
    std::shared_ptr<T> get(const std::string& name, std::string& error) {
        return std::static_pointer_cast<T>(getRaw(typeid(T), name, error));
    }
    template <class T>
    std::shared_ptr<T> get(const std::string& name) {
        std::string ignored;
        return get<T>(name, ignored);
    }

private:
    std::shared_ptr<void> getRaw(std::type_index type, const std::string& name, std::string& error);
    std::filesystem::path contentDir_;
    std::map<std::type_index, Loader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::map<std::pair<std::type_index, std::string>, std::string> failed_;
};

// A name the loaders may join to the content folder: relative, without a root, a
// backslash, a NUL, "." or "..", so the file it names stays inside that folder.
bool isContentName(const std::string& name);

}  // namespace hb
