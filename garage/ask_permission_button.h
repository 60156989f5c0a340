#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
}

class MainGarageManager;

// The settings panel's storage button: asks Android for read access to external storage and
// hands the answer to the garage, which reloads itself once the access is granted.
class AskPermissionButton : public engine::Component {
  public:
    static constexpr const char* STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";
    // Who asked, as AskPermission and PermissionDenied take it.
    static constexpr int kAskedByGarage = 0;
    static constexpr int kAskedByPlayer = 1;

    engine::Handle<MainGarageManager> mgm;

    void OnClick();
    void AskPermission(int askTime);
    bool CheckPermissions() const;
    void PermissionGranted();
    void PermissionDenied(int askedTime);
};

void RegisterAskPermissionButton(engine::ComponentRegistry& registry);
