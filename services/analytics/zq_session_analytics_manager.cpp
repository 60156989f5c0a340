/*
 * Counts one-second waits on the real clock and handles a fixed table of play-time marks as the
 * count reaches them. Start launches the routine, which ends at once if no analytics manager
 * exists after the first half second. For a mark whose switch is on, it sends the analytics event,
 * updates currentMinutes and raises the static event, in that order.
 */
#include "services/analytics/zq_session_analytics_manager.h"

#include <array>

#include "services/analytics/zq_analysis_manager.h"

namespace {

// The switch is a pointer to member, so one shared table serves whichever instance runs the
// routine.
struct Milestone {
    int counter;  // completed one-second waits, less one
    std::int32_t minutes;
    bool ZQSessionAnalyticsManager::*flag;
    SessionThreshold threshold;
    engine::StaticEvent<>* event;
};

using M = ZQSessionAnalyticsManager;
using S = SessionThreshold;

// Rows must rise by counter, which is minutes times 60 (600 for 10). The routine looks only at the
// next unhandled row, so one out of order would block those behind it, and the last row sets when
// counting ends.
const std::array<Milestone, 14>& Milestones() {
    static const std::array<Milestone, 14> table{{
        {60, 1, &M::for1minutes, S::Session_1_Minutes, &M::on1minuteMethod},
        {120, 2, &M::for2minutes, S::Session_2_Minutes, &M::on2minuteMethod},
        {180, 3, &M::for3minutes, S::Session_3_Minutes, &M::on3minuteMethod},
        {240, 4, &M::for4minutes, S::Session_4_Minutes, &M::on4minuteMethod},
        {300, 5, &M::for5minutes, S::Session_5_Minutes, &M::on5minuteMethod},
        {600, 10, &M::for10minutes, S::Session_10_Minutes, &M::on10minuteMethod},
        {900, 15, &M::for15inutes, S::Session_15_Minutes, &M::on15minuteMethod},
        {1200, 20, &M::for20inutes, S::Session_20_Minutes, &M::on20minuteMethod},
        {1500, 25, &M::for25inutes, S::Session_25_Minutes, &M::on25minuteMethod},
        {1800, 30, &M::for30inutes, S::Session_30_Minutes, &M::on30minuteMethod},
        {2100, 35, &M::for35inutes, S::Session_35_Minutes, &M::on35minuteMethod},
        {2400, 40, &M::for40inutes, S::Session_40_Minutes, &M::on40minuteMethod},
        {2700, 45, &M::for45inutes, S::Session_45_Minutes, &M::on45minuteMethod},
        {3000, 50, &M::for50inutes, S::Session_50_Minutes, &M::on50minuteMethod},
    }};
    return table;
}

}  // namespace

const char* SessionThresholdName(SessionThreshold threshold) {
    static constexpr std::array<const char*, 14> kNames{
        "Session_1_Minutes",  "Session_2_Minutes",  "Session_3_Minutes",  "Session_4_Minutes",
        "Session_5_Minutes",  "Session_10_Minutes", "Session_15_Minutes", "Session_20_Minutes",
        "Session_25_Minutes", "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes",
        "Session_45_Minutes", "Session_50_Minutes"};
    // The enum value is the index, so the names must keep the enum's order. A value outside the
    // table, including a negative one that turns into a huge index, gives an empty string.
    const auto index = static_cast<std::size_t>(threshold);
    return index < kNames.size() ? kNames[index] : "";
}

void ZQSessionAnalyticsManager::Awake() {
    Instance = engine::handleOf(*this);
}

void ZQSessionAnalyticsManager::Start() {
    StartRoutine(Milestones());
}

engine::Routine ZQSessionAnalyticsManager::Milestones() {
    co_await engine::WaitForRealSeconds{0.5f};
    currentMinutes = 0;
    if (ZQAnalysisManager::instance() == nullptr) {
        co_return;
    }
    const auto& table = ::Milestones();
    std::size_t next = 0;
    for (int counter = 0; counter <= table.back().counter; ++counter) {
        // One step per completed wait: a long background advances the count only once.
        co_await engine::WaitForRealSeconds{1.0f};
        // The count starts at 0 and is compared after the wait, so the row with 60 matches after
        // the 61st wait.
        if (next < table.size() && table[next].counter == counter) {
            const Milestone& mark = table[next++];
            // The row is used up even when its switch is off; then nothing is sent or raised and
            // currentMinutes keeps its earlier value.
            if (this->*mark.flag) {
                // Looked up again for each mark, because the manager found at the start may be
                // gone by now.
                if (ZQAnalysisManager* analytics = ZQAnalysisManager::Instance.get()) {
                    analytics->CustomEvent(SessionThresholdName(mark.threshold));
                }
                // Set before the raise, so listeners already read the new minutes.
                currentMinutes = mark.minutes;
                mark.event->raise();
            }
        }
    }
}

void ZQSessionAnalyticsManager::ResetStatics() {
    Instance.reset();
    // The events are static and outlive the component; they are reached through the table, so an
    // event without a row would not be cleared.
    for (const Milestone& mark : ::Milestones()) {
        mark.event->clear();
    }
}
