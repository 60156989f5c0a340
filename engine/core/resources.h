#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"
#include "engine/core/asset.h"
#include "engine/core/handle.h"

namespace engine {

class Engine;
class GameObject;

// Assets and templates by resource path, without extension: "CarPrefabs/010_Car" is the file
// <content>/resources/CarPrefabs/010_Car.json. While loaded, every load of a path returns the
// same object (and templates referencing that path hold that same object). A missing path, or
// one holding another type, returns empty without logging; a damaged file logs an error and
// returns empty.
class Resources {
  public:
    Resources(Engine& engine, std::filesystem::path contentRoot);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    template <class T>
    std::shared_ptr<T> load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(loadAsset(path));
    }
    std::shared_ptr<Asset> loadAsset(std::string_view path);
    // The root of a template. Templates are inert: no callbacks, never in queries; their
    // components are readable as they are.
    Handle<GameObject> loadObject(std::string_view path);
    // When the template at 'path' is being built right now (so instancing it would never end),
    // the chain of templates that leads back to it: "A -> B -> A".
    std::optional<std::string> templateCycle(std::string_view path) const;

    // Direct entries of a folder ("CarPrefabs" or "CarPrefabs/") that hold a T, in the folder's
    // order: the names listed in its "_order.json" first, the rest sorted by name.
    template <class T>
    std::vector<std::shared_ptr<T>> loadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& path : folderEntries(folder)) {
            if (auto asset = std::dynamic_pointer_cast<T>(loadAsset(path))) {
                out.push_back(std::move(asset));
            }
        }
        return out;
    }
    std::vector<Handle<GameObject>> loadAllObjects(std::string_view folder);
    // Resource paths of a folder's direct entries, in folder order.
    std::vector<std::string> folderEntries(std::string_view folder) const;

    // Puts a run-time asset under a path (tests, engine modules); it is kept until unloaded.
    void add(std::string_view path, std::shared_ptr<Asset> asset);

    // Drops cached assets that nothing else holds; a later load rebuilds them from content.
    // Templates stay loaded. Returns how many were dropped.
    int unloadUnused();
    int unloadUnusedCalls() const { return unloadUnusedCalls_; }
    std::size_t cachedAssetCount() const { return assets_.size(); }

    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    std::filesystem::path fileOf(std::string_view path) const;
    // Destroys every template and drops every asset (engine shutdown).
    void clear();

  private:
    struct Template;
    std::string normalize(std::string_view path) const;
    bool loadFile(const std::string& path);

    Engine& engine_;
    std::filesystem::path contentRoot_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
    std::map<std::string, bool, std::less<>> missing_;  // paths known to hold nothing usable
    std::vector<std::string> building_;                 // templates being built, outermost first
    int unloadUnusedCalls_ = 0;
};

}  // namespace engine
