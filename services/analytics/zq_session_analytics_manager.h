#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"

// The play-time milestones, each named by its event.
enum class SessionThreshold : std::int32_t {
    Session_1_Minutes,
    Session_2_Minutes,
    Session_3_Minutes,
    Session_4_Minutes,
    Session_5_Minutes,
    Session_10_Minutes,
    Session_15_Minutes,
    Session_20_Minutes,
    Session_25_Minutes,
    Session_30_Minutes,
    Session_35_Minutes,
    Session_40_Minutes,
    Session_45_Minutes,
    Session_50_Minutes,
};
const char* SessionThresholdName(SessionThreshold threshold);

// Reports how long a launch has been played, on the real clock, up to fifty minutes. A
// milestone is sent only while the analytics are on; its static event is raised either way.
class ZQSessionAnalyticsManager : public engine::Component {
  public:
    bool for1minutes = false;
    bool for2minutes = false;
    bool for3minutes = false;
    bool for4minutes = false;
    bool for5minutes = false;
    bool for10minutes = false;
    bool for15inutes = false;
    bool for20inutes = false;
    bool for25inutes = false;
    bool for30inutes = false;
    bool for35inutes = false;
    bool for40inutes = false;
    bool for45inutes = false;
    bool for50inutes = false;
    // Minutes of the last milestone reached.
    std::int32_t currentMinutes = 0;

    static inline engine::Handle<ZQSessionAnalyticsManager> Instance;

    static inline engine::StaticEvent<> on1minuteMethod;
    static inline engine::StaticEvent<> on2minuteMethod;
    static inline engine::StaticEvent<> on3minuteMethod;
    static inline engine::StaticEvent<> on4minuteMethod;
    static inline engine::StaticEvent<> on5minuteMethod;
    static inline engine::StaticEvent<> on10minuteMethod;
    static inline engine::StaticEvent<> on15minuteMethod;
    static inline engine::StaticEvent<> on20minuteMethod;
    static inline engine::StaticEvent<> on25minuteMethod;
    static inline engine::StaticEvent<> on30minuteMethod;
    static inline engine::StaticEvent<> on35minuteMethod;
    static inline engine::StaticEvent<> on40minuteMethod;
    static inline engine::StaticEvent<> on45minuteMethod;
    static inline engine::StaticEvent<> on50minuteMethod;

    void Awake() override;
    void Start() override;

    static void ResetStatics();

  private:
    engine::Routine Milestones();
};
