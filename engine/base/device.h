#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/rect.h"

namespace engine {

enum class NetworkReachability { None, CarrierData, LocalNetwork };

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
    NetworkReachability reachability = NetworkReachability::LocalNetwork;
    // Package names of the installed apps, in the order the system lists them.
    std::vector<std::string> installedPackages;
    bool keepScreenAwake = false;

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

    Rect safeArea() const {
        return safeArea_.value_or(
            Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    }
    void setSafeArea(const Rect& area) { safeArea_ = area; }
    void resetSafeArea() { safeArea_.reset(); }

  private:
    std::optional<Rect> safeArea_;
};

// Application identity and the actions that leave the game; the actions are only recorded.
class ApplicationInfo {
  public:
    std::string productName = "driftyard";
    std::string version = "1.0";

    void openUrl(const std::string& url) { openedUrls_.push_back(url); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void quit() { ++quitRequests_; }
    bool quitRequested() const { return quitRequests_ > 0; }
    int quitRequestCount() const { return quitRequests_; }
    void clearRecords() {
        openedUrls_.clear();
        quitRequests_ = 0;
    }

  private:
    std::vector<std::string> openedUrls_;
    int quitRequests_ = 0;
};

}  // namespace engine
