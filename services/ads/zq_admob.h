#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

// The second ad network's wrapper, which serves the banner. No behaviour yet; tests derive
// recording doubles from it.
class ZqAdmob : public engine::Component {
  public:
    // The live wrapper, when one was created.
    static inline engine::Handle<ZqAdmob> Instance;

    // Starts the network; the service start-up calls it once, before the mediation network.
    virtual void Init() {}
    virtual void ShowBanner();
    virtual void HideBanner();

    static void ResetStatics() { Instance.reset(); }
};
