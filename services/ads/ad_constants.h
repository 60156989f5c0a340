#pragma once

#include <string>
#include <string_view>

// The ad layer's shared switches and capping values, and its small device services. Plain
// process-wide state: the device profile writes the switches at ad start-up, the full-screen
// ad flow the two flags.
class AdConstants {
  public:
    static inline bool showBannerAd = true;
    static inline bool showNativeBannerAd = true;  // the medium rectangle counts as available
    static inline bool showInterstitialAd = true;
    static inline bool showRewardedAd = true;
    static inline bool showApplovinAppOpen = true;
    static inline bool isLowEndDevice = false;
    static inline bool limitAds = false;
    static inline int adDelay = 1;              // s after the last interstitial or app-open reset
    static inline int AdDelayReward = 2;        // s after the last rewarded reset
    static inline int firstAppOpenSession = 2;  // divisor of the launch count
    static inline bool sawRewarded = false;     // the current rewarded video's reward arrived
    static inline bool IsAdWasShowing = false;  // something took the foreground; skip one app-open

    // Saved switches: ads on while "ADS_KEY" is 1, the rate prompt while "RATE_KEY" is 1.
    static bool shouldDisplayAds();
    static void disableAds();
    static void EnableAds();
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    static bool shouldDisplayCPMenu();

    // Launch count in "GameSession".
    static void CountGameSession();
    static int getGameSession();
    // The launch count is a multiple of firstAppOpenSession (0 counts only itself, -1 all).
    static bool CanShowFirstAppOpen();

    static bool isInternetReachable();
    static bool GetInternetStatus();
    static bool checkPackageAppIsPresent(std::string_view packageName);
    static bool IsCurrentPackageAvailable(std::string_view packageName);
    static void EnableGC();

    // A log line's rich-text colour (and bold) markup.
    static std::string Colorize(std::string_view text, std::string_view color, bool bold);

    // Back to the initial values.
    static void ResetStatics();
};
