#include <ostream>
#include <string>

#include "app/script/command_table.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "platform/ads/max/max_stand_in.h"
#include "services/ads/ads_manager.h"

namespace app::script {
namespace {

using platform::max::FullScreenFormat;
using platform::max::MaxStandIn;
using platform::max::ViewFormat;

// A name added here also needs a branch in Plan: one that matches none falls through to
// FullScreen, which would treat it as an interstitial.
constexpr const char* kFormats[] = {"interstitial", "rewarded",     "appopen",      "banner",
                                    "mrec",         "admob-banner", "admob-appopen"};

bool IsFormat(const std::string& word) {
    for (const char* format : kFormats) {
        if (word == format) {
            return true;
        }
    }
    return false;
}

std::string CheckCode(const std::string& code) {
    return platform::max::ParseErrorCode(code) ? "" : "unknown ad error code '" + code + "'";
}

std::string CheckFormat(const CommandArgs& args, std::size_t i, bool required) {
    if (!args.has(i)) {
        return required ? "a format is needed" : "";
    }
    return IsFormat(args.text(i)) ? "" : "unknown ad format '" + args.text(i) + "'";
}

std::string CheckFill(const CommandArgs& args) {
    return CheckFormat(args, 0, false);
}

// The arguments go by position, so a COUNT needs a FORMAT before it; in "CODE 3" the 3 is refused
// as an unknown format. A bad code is reported ahead of a bad format.
std::string CheckFail(const CommandArgs& args) {
    std::string problem = CheckCode(args.text(0));
    return problem.empty() ? CheckFormat(args, 1, false) : problem;
}

std::string CheckFailDisplay(const CommandArgs& args) {
    std::string problem = CheckCode(args.text(0));
    if (!problem.empty()) {
        return problem;
    }
    const std::string& format = args.text(1);
    // FullScreen maps every other word to Interstitial, so without this test "banner" would make
    // the next interstitial fail.
    if (format != "interstitial" && format != "rewarded" && format != "appopen") {
        return "only a full-screen format can fail to display, not '" + format + "'";
    }
    return "";
}

// Callers must pass a full-screen name, since there is no result for an unknown word.
FullScreenFormat FullScreen(const std::string& word) {
    return word == "rewarded"  ? FullScreenFormat::Rewarded
           : word == "appopen" ? FullScreenFormat::AppOpen
                               : FullScreenFormat::Interstitial;
}

MaxStandIn& Max(CommandContext& c) {
    return MaxStandIn::Install(c.engine);
}

platform::admob::AdmobStandIn& Admob(CommandContext& c) {
    return platform::admob::AdmobStandIn::Install(c.engine);
}

// Sets the load answer of one format (or of all): fill when `code` is empty.
void Plan(CommandContext& c, const std::string& format, const std::string& code, int count) {
    // An empty result selects filling in every branch below. For "ads fail CODE admob-banner 2"
    // the loop passes over the other six names and makes one call, setBannerFailure with the code
    // and 2.
    const auto parsed = platform::max::ParseErrorCode(code);
    for (const char* name : kFormats) {
        const std::string f = name;
        if (!format.empty() && f != format) {
            continue;
        }
        if (f == "banner" || f == "mrec") {
            const ViewFormat view = f == "banner" ? ViewFormat::Banner : ViewFormat::MRec;
            parsed ? Max(c).setFail(view, *parsed, count) : Max(c).setFill(view);
        } else if (f == "admob-banner") {
            Admob(c).setBannerFailure(parsed ? std::optional<std::string>(code) : std::nullopt,
                                      count);
        } else if (f == "admob-appopen") {
            Admob(c).setAppOpenFailure(parsed ? std::optional<std::string>(code) : std::nullopt,
                                       count);
        } else {
            parsed ? Max(c).setFail(FullScreen(f), *parsed, count) : Max(c).setFill(FullScreen(f));
        }
    }
}

void Fill(CommandContext& c, const CommandArgs& args) {
    Plan(c, args.has(0) ? args.text(0) : "", "", -1);
}

void Fail(CommandContext& c, const CommandArgs& args) {
    // -1 means no limit: every later load fails until another command changes the plan.
    const int count = args.has(2) ? static_cast<int>(args.count(2)) : -1;
    Plan(c, args.has(1) ? args.text(1) : "", args.text(0), count);
}

void FailDisplay(CommandContext& c, const CommandArgs& args) {
    // The code can be dereferenced because CheckFailDisplay has already refused any that does not
    // parse.
    Max(c).setFailDisplay(FullScreen(args.text(1)), *platform::max::ParseErrorCode(args.text(0)));
}

void SkipReward(CommandContext& c, const CommandArgs& args) {
    Max(c).setSkipReward(args.text(0) == "on");
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

void State(CommandContext& c, const CommandArgs&) {
    MaxStandIn& max = Max(c);
    for (FullScreenFormat f :
         {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded, FullScreenFormat::AppOpen}) {
        const std::string& last = max.lastPlacement(f);
        // An empty placement prints as "-", so the field after the equals sign is never blank.
        c.out << "ads " << MaxStandIn::ScriptName(f) << " state=" << AdStateName(max.state(f))
              << " loads=" << max.loadCount(f) << " shows=" << max.showCount(f)
              << " last=" << (last.empty() ? "-" : last) << '\n';
    }
    for (ViewFormat v : {ViewFormat::Banner, ViewFormat::MRec}) {
        const std::string& placement = max.viewPlacement(v);
        c.out << "ads " << (v == ViewFormat::Banner ? "banner" : "mrec")
              << " created=" << YesNo(max.viewCreated(v))
              << " visible=" << YesNo(max.viewShown(v) && max.viewHasAd(v))
              << " loads=" << max.viewLoadCount(v)
              << " placement=" << (placement.empty() ? "-" : placement) << '\n';
    }
    platform::admob::AdmobStandIn& admob = Admob(c);
    const platform::admob::BannerView* view = admob.latestView();
    c.out << "ads admob-banner views=" << admob.views().size()
          << " visible=" << YesNo(view != nullptr && view->visible()) << '\n';
    c.out << "ads admob-appopen state=" << (admob.appOpenPending() ? "loading" : "idle")
          << " loads=" << admob.countCalls("LoadAppOpenAd")
          << " shows=" << admob.countCalls("AppOpenAd.Show") << '\n';
}

// A "-" satisfies the placement rule here, and Request then turns it into an empty placement. This
// is how a script asks for an ad without naming one.
std::string CheckRequest(const CommandArgs& args) {
    const std::string& what = args.text(0);
    const bool needsPlacement =
        what == "interstitial" || what == "break" || what == "rewarded" || what == "mrec";
    if (needsPlacement && !args.has(1)) {
        return "ad-request " + what + " needs a placement";
    }
    if (!needsPlacement && args.has(1)) {
        return "ad-request " + what + " takes no placement";
    }
    return "";
}

void Request(CommandContext& c, const CommandArgs& args) {
    const std::string& what = args.text(0);
    // "ad-request rewarded -" therefore calls ShowRewardedAd with an empty placement, and a
    // granted reward prints "reward -".
    const std::string placement = args.has(1) && args.text(1) != "-" ? args.text(1) : "";
    if (what == "interstitial" || what == "break") {
        // A break is the same request with the second argument true.
        AdsManager::ShowInterstitialAd(placement, what == "break");
    } else if (what == "rewarded") {
        std::ostream* out = &c.out;
        // The callback may run after this handler has returned, so it copies the placement and
        // keeps a pointer to the stream rather than a reference to the context. The stream itself
        // must still exist when the reward is granted.
        AdsManager::ShowRewardedAd(placement, [out, placement] {
            *out << "reward " << (placement.empty() ? "-" : placement) << '\n';
        });
    } else if (what == "mrec") {
        AdsManager::ShowMrec(placement);
    } else if (what == "hide-mrec") {
        AdsManager::HideMrec();
    } else if (what == "banner") {
        AdsManager::ShowBanner();
    } else {
        AdsManager::HideBanner();
    }
}

}  // namespace

// An entry holds the command words, the argument pattern, the help text, the handler and, for
// some, a checker for rules that involve the argument values.
void AddAdCommands(CommandTable& table) {
    table.add(
        {"ads fill", "[FORMAT]", "every later load of FORMAT (or of all) fills", Fill, CheckFill});
    table.add({"ads fail", "CODE [FORMAT] [COUNT:count]",
               "the next COUNT loads of FORMAT (or of all; without COUNT every one) fail with "
               "CODE",
               Fail, CheckFail});
    table.add({"ads fail-display", "CODE FORMAT",
               "the next show of the full-screen FORMAT fails to display with CODE", FailDisplay,
               CheckFailDisplay});
    table.add({"ads skip-reward", "on|off",
               "rewarded ads close without their reward (on) or with it (off)", SkipReward});
    table.add({"ads state", "", "prints each ad format's state and counts", State});
    table.add({"ad-request",
               "interstitial|break|rewarded|mrec|hide-mrec|banner|hide-banner [PLACEMENT]",
               "asks the ad facade as a scene button does; a granted reward prints reward "
               "<placement>",
               Request, CheckRequest});
}

}  // namespace app::script
