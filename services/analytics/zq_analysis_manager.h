#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

// The analytics service that receives the game's named events. No behaviour yet; tests derive
// recording doubles from it.
class ZQAnalysisManager : public engine::Component {
  public:
    // The live manager, when one was created.
    static inline engine::Handle<ZQAnalysisManager> Instance;

    virtual void CustomEvent(const std::string& eventName);

    static void ResetStatics() { Instance.reset(); }
};
