#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/rect.h"

namespace engine {

enum class NetworkReachability { None, CarrierData, LocalNetwork };

// "none", "carrier", "lan" (the device file's and scripts' names).
inline const char* networkName(NetworkReachability network) {
    switch (network) {
        case NetworkReachability::None:
            return "none";
        case NetworkReachability::CarrierData:
            return "carrier";
        case NetworkReachability::LocalNetwork:
            return "lan";
    }
    return "lan";
}
inline std::optional<NetworkReachability> parseNetworkName(const std::string& name) {
    for (auto network : {NetworkReachability::None, NetworkReachability::CarrierData,
                         NetworkReachability::LocalNetwork}) {
        if (name == networkName(network)) {
            return network;
        }
    }
    return std::nullopt;
}

// What the game can ask about the device it runs on. Everything is plain settable state so
// tests and the headless player can stand in for any phone; nothing is read from Linux.
class DeviceInfo {
  public:
    int systemMemoryMB = 4096;
    int graphicsMemoryMB = 1024;
    std::string operatingSystem = "Android OS 10 / API-29 (QP1A.190711.020)";
    std::string deviceModel = "Generic Android Phone";
    std::string uniqueIdentifier = "0123456789abcdef0123456789abcdef";
    bool isAndroid = true;
    int sdkInt = 29;  // the Android API level
    NetworkReachability reachability = NetworkReachability::LocalNetwork;
    bool keepScreenAwake = false;
    // Permission name to granted; a permission not listed counts as granted.
    std::map<std::string, bool> permissions;
    // Package names of the other applications on the device.
    std::vector<std::string> installedPackages;

    bool permissionGranted(const std::string& name) const {
        const auto it = permissions.find(name);
        return it == permissions.end() || it->second;
    }

    // Battery charge in [0, 1]. An unknown level (never set, negative or NaN) reads as full,
    // so it never trips a low-battery rule.
    float batteryLevel() const {
        if (!battery_ || std::isnan(*battery_) || *battery_ < 0.0f) {
            return 1.0f;
        }
        return std::min(*battery_, 1.0f);
    }
    void setBatteryLevel(float level) { battery_ = level; }
    void setBatteryUnknown() { battery_.reset(); }

  private:
    std::optional<float> battery_;
};

// The screen in pixels. The safe area follows the full screen until one is set.
class ScreenInfo {
  public:
    int width = 1920;
    int height = 1080;
    float dpi = 420.0f;
    float density = 2.625f;  // the display's scale of density-independent pixels

    Rect safeArea() const {
        return safeArea_.value_or(
            Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    }
    void setSafeArea(const Rect& area) { safeArea_ = area; }
    void resetSafeArea() { safeArea_.reset(); }

  private:
    std::optional<Rect> safeArea_;
};

// Application identity and the actions that leave the game. The actions are recorded and
// passed to a listener (the headless player prints them and stops on a quit).
class ApplicationInfo {
  public:
    std::string productName = "driftyard";
    std::string version = "1.0";

    enum class Action { OpenUrl, Quit };
    using Listener = std::function<void(Action action, const std::string& url)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    void openUrl(const std::string& url) {
        openedUrls_.push_back(url);
        if (listener_) {
            listener_(Action::OpenUrl, url);
        }
    }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void quit() {
        ++quitRequests_;
        if (listener_) {
            listener_(Action::Quit, {});
        }
    }
    bool quitRequested() const { return quitRequests_ > 0; }
    int quitRequestCount() const { return quitRequests_; }
    void clearRecords() {
        openedUrls_.clear();
        quitRequests_ = 0;
    }

  private:
    std::vector<std::string> openedUrls_;
    int quitRequests_ = 0;
    Listener listener_;
};

}  // namespace engine
