#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

// The second ad network's wrapper, which serves the banner and an optional app-open ad.
class ZqAdmob : public engine::Component {
  public:
    // The first wrapper created.
    static inline engine::Handle<ZqAdmob> Instance;

    virtual void Init();
    virtual void ShowBanner();
    virtual void HideBanner();
    virtual bool IsAppOpenAvailable();
    virtual void ShowAppOpenAd();

    static void ResetStatics() { Instance.reset(); }
};
