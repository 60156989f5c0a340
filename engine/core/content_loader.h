#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/json.h"
#include "engine/core/registry.h"

namespace engine {

class Asset;
class Engine;
class GameObject;

// Turns the JSON of one content file (a scene, a template, an asset) into engine objects.
// Objects are built first (build), then every component's fields are read (resolve), so
// references by local id may point anywhere in the file. Problems are logged with the file and
// the field; nothing throws.
class ContentLoader : public FieldReader {
  public:
    ContentLoader(Engine& engine, std::string file);

    // An object tree, detached and inert; nullptr (logged) when the entry is not an object.
    // The JSON must outlive resolve().
    std::unique_ptr<GameObject> build(const Json& object);
    void resolve();
    void readAsset(Asset& asset, const AssetType& type, const Json& fields);

    Handle<GameObject> objectRef(const Json& ref) override;
    Handle<Component> componentRef(const Json& ref, bool (*matches)(const Component&)) override;
    std::shared_ptr<Asset> assetRef(const Json& ref, bool (*matches)(const Asset&)) override;
    void warning(std::string_view text) override;
    void error(std::string_view text) override;
    const ComponentRegistry& registry() const override;
    std::string where() const override;

  private:
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string context;
    };
    std::unique_ptr<GameObject> buildTree(const Json& json, const std::string& parentPath);
    void applyObjectValues(GameObject& object, const Json& json);
    void addComponents(GameObject& object, const Json& json);
    static std::string idKey(const Json& id);

    Engine& engine_;
    std::string file_;
    std::string context_;
    std::unordered_map<std::string, GameObject*> objectIds_;
    std::unordered_map<std::string, Component*> componentIds_;
    std::vector<PendingFields> pending_;
};

}  // namespace engine
