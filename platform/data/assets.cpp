/*
 * Looks an asset up by type and name, first in the cache, then among the remembered failures, and
 * only then runs the loader of its type, whose asset or error is kept for later requests.
 */
#include "platform/data/assets.h"

namespace hb {

bool isContentName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

std::shared_ptr<void> AssetStore::getRaw(std::type_index type, const std::string& name, std::string& error) {
    auto cached = cache_.find({type, name});
    if (cached != cache_.end()) return cached->second;
    if (auto failed = failed_.find({type, name}); failed != failed_.end()) {
        error = failed->second;
        return nullptr;
    }
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        // A missing loader is not recorded in failed_, so the same request can succeed once a
        // loader for the type is set.
        error = "no asset \"" + name + "\" (and no loader for its kind)";
        return nullptr;
    }
    std::shared_ptr<void> asset = loader->second(name, error);
    if (!asset) {
        if (error.empty()) error = "asset \"" + name + "\" could not be loaded";
        failed_[{type, name}] = error;
        return nullptr;
    }
    cache_[{type, name}] = asset;
    return asset;
}

}  // namespace hb
