#pragma once

#include <string>

namespace engine {

// Base of every asset type (materials, textures, clips, meshes, data assets). Assets are
// shared-owned: whatever holds a std::shared_ptr to one keeps it alive, statics included.
// Asset types register with ComponentRegistry::asset<T>() and declare their content fields there.
class Asset {
  public:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;
    virtual ~Asset() = default;

    // The resource path it was loaded from ("CarMaterials/carpaint_main"); empty for assets
    // made at run time.
    const std::string& path() const { return path_; }
    // The last part of the path, or what run-time code set.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Called once after the content fields were read, before anyone else sees the asset.
    virtual void afterLoad() {}

  private:
    friend class Resources;
    std::string path_;
    std::string name_;
};

}  // namespace engine
