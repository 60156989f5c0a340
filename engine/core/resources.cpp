/*
 * Turns JSON files under the content root's "resources" folder into shared assets or template
 * object trees, and caches them by normalized path. The loaders look in the caches first, then let
 * loadFile register the result as an asset, a template or a missing path, and look again. A failed
 * path is remembered, so later loads skip the disk until add or clear removes the entry. Templates
 * under construction sit on a stack, which keeps loadObject from starting the same build again
 * inside itself.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <set>

#include "engine/base/files.h"
#include "engine/core/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr std::string_view kOrderFile = "_order";

}  // namespace

Resources::Resources(Engine& engine, std::filesystem::path contentRoot)
    : engine_(engine), contentRoot_(std::move(contentRoot)) {}

Resources::~Resources() {
    clear();
}

// Strips slashes at both ends and leaves inner ones, so "/CarPrefabs/010_Car/" and
// "CarPrefabs/010_Car" share one cache key. A path of nothing but slashes becomes empty, which
// both loaders refuse.
std::string Resources::normalize(std::string_view path) const {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::filesystem::path Resources::fileOf(std::string_view path) const {
    // The extension is appended as text, so a dot in the name survives: "a.b" gives "a.b.json".
    return contentRoot_ / "resources" / (normalize(path) + ".json");
}

std::shared_ptr<Asset> Resources::loadAsset(std::string_view path) {
    const std::string key = normalize(path);
    if (const auto it = assets_.find(key); it != assets_.end()) {
        return it->second;
    }
    if (templates_.count(key) || missing_.count(key) || key.empty()) {
        return nullptr;
    }
    loadFile(key);
    const auto it = assets_.find(key);
    return it == assets_.end() ? nullptr : it->second;
}

Handle<GameObject> Resources::loadObject(std::string_view path) {
    const std::string key = normalize(path);
    if (const auto it = templates_.find(key); it != templates_.end()) {
        return handleOf(*it->second);
    }
    // A template being built is not in templates_ yet, so without the templateCycle check a nested
    // load would build it again without end. The refusal is not recorded in missing_, which leaves
    // the outer build free to register the path.
    if (assets_.count(key) || missing_.count(key) || key.empty() || templateCycle(key)) {
        return {};
    }
    loadFile(key);
    const auto it = templates_.find(key);
    return it == templates_.end() ? Handle<GameObject>() : handleOf(*it->second);
}

// The chain begins where the path sits on the stack, leaving out templates that are not part of
// the loop. With A, B and C being built, asking for B gives "B -> C -> B".
std::optional<std::string> Resources::templateCycle(std::string_view path) const {
    const std::string key = normalize(path);
    const auto at = std::find(building_.begin(), building_.end(), key);
    if (at == building_.end()) {
        return std::nullopt;
    }
    std::string chain;
    for (auto it = at; it != building_.end(); ++it) {
        chain += *it + " -> ";
    }
    return chain + key;
}

// Expects a normalized key that the caller has not found in any cache. Each false return first
// marks the path missing, so a damaged file is logged once rather than on each load.
bool Resources::loadFile(const std::string& path) {
    const std::filesystem::path file = fileOf(path);
    std::error_code ec;
    // The error_code overload makes a file system error count as "no such file" instead of
    // throwing.
    if (contentRoot_.empty() || !std::filesystem::is_regular_file(file, ec)) {
        missing_[path] = true;
        return false;
    }
    const std::string label = "resources/" + path + ".json";
    Json json;
    try {
        json = parseJson(readWholeFile(file));
    } catch (const std::exception& e) {
        engine_.log().error(label + ": cannot be read: " + e.what());
        missing_[path] = true;
        return false;
    }
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        engine_.log().error(label + ": needs a \"type\" (\"Template\" or an asset type)");
        missing_[path] = true;
        return false;
    }
    const std::string type = json["type"].get<std::string>();
    ContentLoader loader(engine_, label);
    if (type == "Template") {
        std::unique_ptr<GameObject> root;
        {
            // Popped however the build ends.
            building_.push_back(path);
            // Serves as a scope guard: the deleter pops the stack and frees nothing. Nested builds
            // push and pop in strict order, so the last entry is this path again when the guard
            // runs.
            const std::unique_ptr<std::vector<std::string>, void (*)(std::vector<std::string>*)>
                pop(&building_, [](std::vector<std::string>* b) { b->pop_back(); });
            // An absent root and a failed build both give null and share the error below.
            root = json.contains("root") ? loader.build(json["root"]) : nullptr;
        }
        if (!root) {
            engine_.log().error(label + ": a template needs a \"root\" object");
            missing_[path] = true;
            return false;
        }
        engine_.world().markTemplate(*root);
        // Registered before its fields are read, so a template may refer to itself.
        templates_[path] = std::move(root);
        loader.resolve();
        return true;
    }
    const AssetType* assetType = engine_.registry().findAsset(type);
    if (!assetType || !assetType->create) {
        engine_.log().error(label + ": unknown asset type \"" + type + "\"");
        missing_[path] = true;
        return false;
    }
    std::shared_ptr<Asset> asset = assetType->create();
    asset->path_ = path;
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path becomes
    // the name. "CarPrefabs/010_Car" gives "010_Car".
    asset->name_ = path.substr(path.find_last_of('/') + 1);
    // Cached before its fields are read, so a load of this path in the meantime returns this same
    // object, possibly half filled, instead of reading the file again.
    assets_[path] = asset;
    loader.readAsset(*asset, *assetType, json.contains("fields") ? json["fields"] : Json());
    // An exception here is logged, but the asset stays cached and the load still counts as a
    // success.
    try {
        asset->afterLoad();
    } catch (const std::exception& e) {
        engine_.log().error(label + ": " + e.what());
    }
    return true;
}

std::vector<std::string> Resources::folderEntries(std::string_view folder) const {
    const std::string base = normalize(folder);
    const std::filesystem::path dir = contentRoot_ / "resources" / base;
    std::error_code ec;
    if (contentRoot_.empty() || !std::filesystem::is_directory(dir, ec)) {
        return {};
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            entry.path().stem() != kOrderFile) {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    std::vector<std::string> ordered;
    const std::filesystem::path orderFile = dir / (std::string(kOrderFile) + ".json");
    if (std::filesystem::is_regular_file(orderFile, ec)) {
        try {
            const Json order = parseJson(readWholeFile(orderFile));
            if (!order.is_array()) {
                throw JsonError("expected an array of names");
            }
            for (const Json& name : order) {
                if (!name.is_string()) {
                    continue;
                }
                // Taking each match out of names makes repeated entries harmless, and unknown ones
                // are passed over. Files a, b, c with the order ["c", "x", "c"] come out as c, a,
                // b.
                const auto it = std::find(names.begin(), names.end(), name.get<std::string>());
                if (it != names.end()) {
                    ordered.push_back(*it);
                    names.erase(it);
                }
            }
        } catch (const std::exception& e) {
            engine_.log().error("resources/" + base + "/_order.json: " + e.what() +
                                "; the folder loads in name order");
        }
    }
    ordered.insert(ordered.end(), names.begin(), names.end());
    for (std::string& name : ordered) {
        name = base.empty() ? name : base + "/" + name;
    }
    return ordered;
}

std::vector<Handle<GameObject>> Resources::loadAllObjects(std::string_view folder) {
    std::vector<Handle<GameObject>> out;
    for (const std::string& path : folderEntries(folder)) {
        // Asset files in the folder give an empty handle and are left out, though the attempt
        // leaves them cached.
        if (Handle<GameObject> root = loadObject(path)) {
            out.push_back(root);
        }
    }
    return out;
}

void Resources::add(std::string_view path, std::shared_ptr<Asset> asset) {
    if (!asset) {
        return;
    }
    const std::string key = normalize(path);
    // A path or name already set is kept, so an asset added under two paths goes on reporting the
    // first.
    if (asset->path_.empty()) {
        asset->path_ = key;
    }
    if (asset->name_.empty()) {
        asset->name_ = key.substr(key.find_last_of('/') + 1);
    }
    // A stale entry would make loadAsset refuse this path without checking the disk once
    // unloadUnused has dropped the asset.
    missing_.erase(key);
    assets_[key] = std::move(asset);
}

int Resources::unloadUnused() {
    ++unloadUnusedCalls_;
    int dropped = 0;
    // Repeated until nothing more goes: dropping an asset can free the assets it held.
    for (bool droppedSome = true; droppedSome;) {
        droppedSome = false;
        for (auto it = assets_.begin(); it != assets_.end();) {
            // A count of one means that the map is the sole owner. If "b" holds "a", the first
            // pass skips "a" and drops "b", the second drops "a", and a third finds nothing and
            // ends the loop. Assets that hold each other never get down to one and stay cached.
            if (it->second.use_count() == 1) {
                it = assets_.erase(it);
                ++dropped;
                droppedSome = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

void Resources::clear() {
    // Templates go first, while the assets their components may use are still cached.
    templates_.clear();
    assets_.clear();
    missing_.clear();
}

}  // namespace engine
