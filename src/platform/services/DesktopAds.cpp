/*
 * Simulates an ad network in which each banner or interstitial is a thin wrapper around a shared
 * core. The cores change state at once, but events are raised from tasks in the current world's
 * main-thread queue, so handlers run later and in game time. Those tasks and the presenter's
 * callbacks refer to the core rather than the wrapper, so they may outlive the ad object; the
 * core's destroyed flag then silences its events. The service and its ads share one Context with
 * the options, the presenter and the counters, which lives as long as one of them needs it.
 */
#include "platform/services/DesktopAds.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {
struct BannerCore;
} // namespace

struct DesktopAds::Context {
    Options options;
    AdPresenter* presenter = nullptr;
    uint64_t loads = 0;
    uint64_t lastId = 0;
    // The banner on screen, so that a presenter installed later shows it.
    std::weak_ptr<BannerCore> shownBanner;

    // One decision per load, from the seed and the load's number alone.
    bool DrawFill() {
        // The counter advances before the shortcuts, so a load has the same number at any fill
        // rate. A load with an empty unit id never gets here and uses up no number.
        const uint64_t n = loads++;
        if (options.fill >= 1.0)
            return true;
        if (options.fill <= 0.0)
            return false;
        uint64_t z = options.seed + (n + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits, as many as a double holds exactly, are scaled to a value from 0 up to
        // but not including 1; a fill of 0.25 thus accepts 0.2 and refuses 0.25 itself.
        const double u = static_cast<double>(z >> 11) * 0x1.0p-53;
        return u < options.fill;
    }
};

namespace {

constexpr const char* EMPTY_UNIT_MESSAGE = "Invalid ad unit identifier";

// Stand-in events reach the game through the current world's queue, in game time.
void Post(double delaySeconds, std::function<void()> task) {
    if (World* world = World::Current())
        world->mainThread().PostDelayed(delaySeconds, std::move(task));
    else
        Log::Warning("Ads: no world to deliver an ad event to; the event is dropped");
}

void QueueFocus(bool hasFocus) {
    if (World* world = World::Current())
        world->QueueFocus(hasFocus);
}

// Calls one handler of a live ad. The handler is copied first: it may destroy the ad or
// replace its handlers while it runs.
template <typename Core, typename Member, typename... Args>
void Raise(const Core& core, Member member, Args&&... args) {
    if (core.destroyed)
        return;
    auto handler = core.handlers.*member;
    if (handler)
        handler(std::forward<Args>(args)...);
}

// State shared by an ad object and the events it has posted; events of a destroyed ad, or
// of a load that a newer load replaced, are dropped.
struct AdCore {
    std::shared_ptr<DesktopAds::Context> context;
    std::string unitId;
    AdHandlers handlers;
    bool loading = false;
    bool loaded = false;
    bool destroyed = false;
    uint64_t loadGeneration = 0;

    virtual ~AdCore() = default;
    virtual void OnLoadStateChanged() {}

    static void StartLoad(const std::shared_ptr<AdCore>& core) {
        if (core->destroyed)
            return;
        core->loading = true;
        core->loaded = false;
        core->OnLoadStateChanged();
        // A second LoadAd before the first result raises the number from 1 to 2; the first task
        // still carries 1, no longer matches, and is dropped.
        const uint64_t generation = ++core->loadGeneration;
        const bool filled = !core->unitId.empty() && core->context->DrawFill();
        const std::string message = core->unitId.empty() ? std::string(EMPTY_UNIT_MESSAGE)
                                                         : core->context->options.failureMessage;
        // Held weakly, so a pending load does not keep a released ad alive; the task locks it for
        // its own duration, as a handler may destroy the ad.
        std::weak_ptr<AdCore> weak = core;
        Post(core->context->options.latencySeconds, [weak, generation, filled, message] {
            std::shared_ptr<AdCore> c = weak.lock();
            if (!c || c->destroyed || c->loadGeneration != generation)
                return;
            c->loading = false;
            c->loaded = filled;
            c->OnLoadStateChanged();
            if (filled)
                Raise(*c, &AdHandlers::loaded);
            else
                Raise(*c, &AdHandlers::failedToLoad, message);
        });
    }
};

struct BannerCore : AdCore {
    // Weak, since a strong pointer to itself would keep the core alive for good. CreateBanner sets
    // it; requests and posted tasks are built from it.
    std::weak_ptr<BannerCore> self;
    uint64_t id = 0;
    bool visible = true;
    bool displayed = false;
    bool visiting = false;
    bool pauseAfterLoaded = false;

    void OnLoadStateChanged() override { UpdateDisplay(); }

    BannerRequest Request() {
        BannerRequest request;
        request.id = id;
        request.unitId = unitId;
        std::weak_ptr<BannerCore> weak = self;
        request.clicked = [weak] {
            if (std::shared_ptr<BannerCore> c = weak.lock())
                c->Clicked();
        };
        return request;
    }

    // Brings the screen in line with the state and tells the presenter only about changes. The
    // displayed flag is tracked even with no presenter, which lets SetPresenter show the banner
    // later.
    void UpdateDisplay() {
        const bool wanted = !destroyed && loaded && visible;
        if (wanted == displayed)
            return;
        displayed = wanted;
        AdPresenter* presenter = context->presenter;
        if (wanted) {
            context->shownBanner = self;
            if (presenter)
                presenter->ShowBanner(Request());
        } else if (presenter) {
            presenter->HideBanner(id);
        }
    }

    // A press opens the ad outside the app for a moment, as a phone's browser would.
    void Clicked() {
        // The visiting flag drops further presses until the visit is over, so one focus loss is
        // paired with one return.
        std::shared_ptr<BannerCore> strong = self.lock();
        if (!strong || destroyed || !displayed || visiting)
            return;
        visiting = true;
        std::weak_ptr<BannerCore> weak = self;
        Post(0.0, [weak] {
            std::shared_ptr<BannerCore> c = weak.lock();
            if (!c)
                return;
            Raise(*c, &AdHandlers::opening);
            Raise(*c, &AdHandlers::leavingApplication);
        });
        QueueFocus(false);
        // This task holds the core strongly: focus must return even if the banner is destroyed
        // during the visit, though Raise then drops the closed event.
        Post(DesktopAds::BANNER_VISIT_SECONDS, [strong] {
            strong->visiting = false;
            QueueFocus(true);
            Raise(*strong, &AdHandlers::closed);
        });
    }
};

// One showing of the ad goes from showing, set by Show, to opened and then to Closed, which clears
// showing. The guards on these flags make a repeated or late callback do nothing.
struct InterstitialCore : AdCore {
    bool showing = false;
    bool presented = false;
    bool opened = false;
    uint64_t showId = 0;

    // The ad is on screen: the app loses focus in the next frame. `raiseNow` when already in
    // the main-thread queue, so the event comes in the same frame as the focus loss.
    static void Opened(const std::shared_ptr<InterstitialCore>& c, bool raiseNow) {
        if (!c->showing || c->opened)
            return;
        c->opened = true;
        QueueFocus(false);
        if (raiseNow)
            Raise(*c, &AdHandlers::opening);
        else
            Post(0.0, [c] { Raise(*c, &AdHandlers::opening); });
    }

    static void Clicked(const std::shared_ptr<InterstitialCore>& c) {
        if (!c->showing || !c->opened)
            return;
        Post(0.0, [c] { Raise(*c, &AdHandlers::leavingApplication); });
    }

    // Focus comes back exactly once, even for an ad destroyed while it was up.
    static void Closed(const std::shared_ptr<InterstitialCore>& c, bool raiseNow) {
        if (!c->showing)
            return;
        c->showing = false;
        c->presented = false;
        // An ad closed before it opened never took the focus, so none is given back.
        if (c->opened)
            QueueFocus(true);
        if (raiseNow)
            Raise(*c, &AdHandlers::closed);
        else
            Post(0.0, [c] { Raise(*c, &AdHandlers::closed); });
    }
};

class DesktopBanner : public BannerView {
public:
    explicit DesktopBanner(std::shared_ptr<BannerCore> core) : m_Core(std::move(core)) {}
    ~DesktopBanner() override { Destroy(); }

    void Subscribe(AdHandlers handlers) override {
        if (!m_Core->destroyed)
            m_Core->handlers = std::move(handlers);
    }
    void Unsubscribe() override { m_Core->handlers = {}; }
    void SetPauseAfterLoaded(bool pause) override { m_Core->pauseAfterLoaded = pause; }
    void LoadAd() override { AdCore::StartLoad(m_Core); }
    void Show() override {
        m_Core->visible = true;
        m_Core->UpdateDisplay();
    }
    void Hide() override {
        m_Core->visible = false;
        m_Core->UpdateDisplay();
    }
    // UpdateDisplay comes last because it reads the destroyed flag: that is what takes a displayed
    // banner off the screen. Clearing the handlers also frees what they captured.
    void Destroy() override {
        if (m_Core->destroyed)
            return;
        m_Core->destroyed = true;
        m_Core->handlers = {};
        m_Core->loading = false;
        m_Core->UpdateDisplay();
    }

private:
    std::shared_ptr<BannerCore> m_Core;
};

class DesktopInterstitial : public InterstitialAd {
public:
    explicit DesktopInterstitial(std::shared_ptr<InterstitialCore> core)
        : m_Core(std::move(core)) {}
    ~DesktopInterstitial() override { Destroy(); }

    void Subscribe(AdHandlers handlers) override {
        if (!m_Core->destroyed)
            m_Core->handlers = std::move(handlers);
    }
    void Unsubscribe() override { m_Core->handlers = {}; }
    void LoadAd() override {
        if (m_Core->showing) {
            Log::Warning("Ads: an interstitial cannot load while it is on screen");
            return;
        }
        AdCore::StartLoad(m_Core);
    }
    bool IsLoaded() const override { return !m_Core->destroyed && m_Core->loaded; }
    bool IsShowing() const override { return m_Core->showing; }

    void Show() override {
        std::shared_ptr<InterstitialCore> c = m_Core;
        if (c->destroyed || !c->loaded || c->showing) {
            Log::Warning("Ads: an interstitial can be shown only once it has loaded");
            return;
        }
        c->loaded = false;
        c->showing = true;
        c->opened = false;
        // Each showing gets a fresh id from the counter that banners also use, so
        // CloseInterstitial cannot name a banner or an earlier showing.
        c->showId = ++c->context->lastId;
        const DesktopAds::Options& options = c->context->options;

        InterstitialRequest request;
        request.id = c->showId;
        request.unitId = c->unitId;
        request.closeButtonDelay = DesktopAds::CLOSE_BUTTON_DELAY;
        request.autoCloseSeconds = options.headless ? DesktopAds::HEADLESS_AUTO_CLOSE : 0.0;
        request.opened = [c] { InterstitialCore::Opened(c, false); };
        request.clicked = [c] { InterstitialCore::Clicked(c); };
        request.closed = [c] { InterstitialCore::Closed(c, false); };
        if (AdPresenter* presenter = c->context->presenter;
            presenter && presenter->OpenInterstitial(request)) {
            c->presented = true;
            return;
        }
        // Nothing can draw it: it opens in the next frame and closes after the headless delay.
        Post(0.0, [c] { InterstitialCore::Opened(c, true); });
        // Both tasks already run from the queue, hence the true for raiseNow. Destroy leaves them
        // pending, so an ad destroyed while open still gives the focus back here.
        Post(DesktopAds::HEADLESS_AUTO_CLOSE, [c] { InterstitialCore::Closed(c, true); });
    }

    void Destroy() override {
        std::shared_ptr<InterstitialCore> c = m_Core;
        if (c->destroyed)
            return;
        // The showing flag is left set: Closed must still find it to return the focus, while
        // destroyed keeps the closed event from reaching the game.
        c->destroyed = true;
        c->handlers = {};
        c->loading = false;
        c->loaded = false;
        if (c->showing && c->presented)
            if (AdPresenter* presenter = c->context->presenter)
                presenter->CloseInterstitial(c->showId);
    }

private:
    std::shared_ptr<InterstitialCore> m_Core;
};

} // namespace

DesktopAds::DesktopAds(Options options) : m_Context(std::make_shared<Context>()) {
    // Written as a negated comparison so that NaN becomes 0 along with negative values; with the
    // cap below, -0.5 gives 0 and 1.7 gives 1.
    if (!(options.fill >= 0.0))
        options.fill = 0.0;
    options.fill = std::min(options.fill, 1.0);
    if (!(options.latencySeconds >= 0.0))
        options.latencySeconds = 0.0;
    m_Context->options = std::move(options);
}

// Ads may outlive the service and still hold the Context; clearing the presenter keeps them from
// calling it afterwards.
DesktopAds::~DesktopAds() {
    m_Context->presenter = nullptr;
}

const DesktopAds::Options& DesktopAds::options() const {
    return m_Context->options;
}

void DesktopAds::Initialize(std::string_view appId) {
    m_AppId = appId;
}

std::unique_ptr<BannerView> DesktopAds::CreateBanner(std::string_view unitId, BannerSize,
                                                     BannerPosition) {
    auto core = std::make_shared<BannerCore>();
    core->self = core;
    core->context = m_Context;
    core->unitId = unitId;
    core->id = ++m_Context->lastId;
    return std::make_unique<DesktopBanner>(std::move(core));
}

std::unique_ptr<InterstitialAd> DesktopAds::CreateInterstitial(std::string_view unitId) {
    auto core = std::make_shared<InterstitialCore>();
    core->context = m_Context;
    core->unitId = unitId;
    return std::make_unique<DesktopInterstitial>(std::move(core));
}

// The base class keeps the pointer that presenter() returns and the Context keeps the one the ads
// use, so both must be set.
void DesktopAds::SetPresenter(AdPresenter* presenter) {
    Ads::SetPresenter(presenter);
    m_Context->presenter = presenter;
    if (!presenter)
        return;
    // A banner displayed earlier is sent to the new presenter here, as UpdateDisplay does not
    // repeat a state it has already recorded.
    if (std::shared_ptr<BannerCore> banner = m_Context->shownBanner.lock();
        banner && banner->displayed)
        presenter->ShowBanner(banner->Request());
}

} // namespace engine
