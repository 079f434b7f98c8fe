// An ad network for tests: every banner and interstitial created is kept as a record, and
// nothing happens until the test makes the network answer (delivered at once, as the main
// thread would deliver it). Destroyed ads raise nothing, as with the real network.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/Ads.h"

namespace engine {

// Creating an ad makes a Unit that is shared between the list here and the ad object handed to the
// game. The game's calls on the ad change the Unit, and the test reads it or passes it to Loaded,
// Failed, Opening, LeftApplication or Closed to raise the matching handler. The shared ownership
// keeps a record readable after the game has dropped its ad.
class FakeAds : public Ads {
public:
    struct Unit {
        std::string unitId;
        AdHandlers handlers;
        // Kept apart from handlers, so a test can tell an ad without a subscription from one
        // subscribed with empty handlers.
        bool subscribed = false;
        // Counts requests, not successes: LoadAd adds one whatever the network answers later.
        int loads = 0;
        bool loading = false;
        bool loaded = false;
        // Starts true, so a banner counts as visible until Hide is called, even before it has
        // loaded.
        bool visible = true;
        bool showing = false;
        int shows = 0;
        // Only noted for the test to check; nothing in this class acts on it.
        bool pauseAfterLoaded = false;
        // Set by Destroy and again by the ad's destructor, so either one alone silences the ad.
        // The other flags keep their last values.
        bool destroyed = false;
    };

    void Initialize(std::string_view id) override {
        appId = id;
        ++initializations;
    }
    // Size and position are ignored, so a test cannot read them back from the record.
    std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, BannerSize,
                                             BannerPosition) override {
        banners.push_back(NewUnit(unitId));
        return std::make_unique<Banner>(banners.back());
    }
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override {
        interstitials.push_back(NewUnit(unitId));
        return std::make_unique<Interstitial>(*this, interstitials.back());
    }

    // The network's answers and the player's actions on a shown ad.
    static void Loaded(Unit& u) {
        // The flags change before the handler is raised, so a handler that asks IsLoaded sees the
        // new state.
        u.loading = false;
        u.loaded = true;
        Raise(u, &AdHandlers::loaded);
    }
    static void Failed(Unit& u, const std::string& message) {
        u.loading = false;
        u.loaded = false;
        Raise(u, &AdHandlers::failedToLoad, message);
    }
    static void Opening(Unit& u) { Raise(u, &AdHandlers::opening); }
    static void LeftApplication(Unit& u) { Raise(u, &AdHandlers::leavingApplication); }
    static void Closed(Unit& u) {
        // Cleared first, so IsShowing is already false when the closed handler runs.
        u.showing = false;
        Raise(u, &AdHandlers::closed);
    }

    // The interstitial whose load is under way (at most one, if the game is right).
    Unit* LoadingInterstitial() const {
        // Null when no load is under way; with several, the one created last wins.
        Unit* found = nullptr;
        // Destroying an ad does not clear loading, so destroyed units have to be skipped here.
        for (const auto& u : interstitials)
            if (u->loading && !u->destroyed)
                found = u.get();
        return found;
    }
    int LoadingInterstitialCount() const {
        int count = 0;
        // Adds 1 for a match and 0 otherwise, since the && expression converts to int.
        for (const auto& u : interstitials)
            count += u->loading && !u->destroyed;
        return count;
    }

    std::string appId;
    int initializations = 0;
    std::vector<std::shared_ptr<Unit>> banners;
    std::vector<std::shared_ptr<Unit>> interstitials;
    // The next interstitial shown throws instead, as a failing network call would.
    bool throwOnShow = false;

private:
    static std::shared_ptr<Unit> NewUnit(std::string_view unitId) {
        auto u = std::make_shared<Unit>();
        u->unitId = unitId;
        return u;
    }
    // The member pointer picks which handler to call, so one function applies the same checks to
    // all of them.
    template <typename Member, typename... Args>
    static void Raise(Unit& u, Member member, Args&&... args) {
        if (u.destroyed || !u.subscribed)
            return;
        // Copied out before the call, because a handler may unsubscribe or subscribe again, which
        // overwrites u.handlers while it is still running.
        auto handler = u.handlers.*member;
        if (handler)
            handler(std::forward<Args>(args)...);
    }

    class Banner : public BannerView {
    public:
        explicit Banner(std::shared_ptr<Unit> u) : m_Unit(std::move(u)) {}
        ~Banner() override { m_Unit->destroyed = true; }
        void Subscribe(AdHandlers handlers) override {
            m_Unit->handlers = std::move(handlers);
            m_Unit->subscribed = true;
        }
        void Unsubscribe() override {
            m_Unit->handlers = {};
            m_Unit->subscribed = false;
        }
        void SetPauseAfterLoaded(bool pause) override { m_Unit->pauseAfterLoaded = pause; }
        // A reload drops the loaded state at once, and it stays false until the test answers with
        // Loaded.
        void LoadAd() override {
            ++m_Unit->loads;
            m_Unit->loading = true;
            m_Unit->loaded = false;
        }
        void Show() override { m_Unit->visible = true; }
        void Hide() override { m_Unit->visible = false; }
        void Destroy() override { m_Unit->destroyed = true; }

    private:
        std::shared_ptr<Unit> m_Unit;
    };

    // Unlike a banner it keeps a reference to the network, for throwOnShow, so the FakeAds must
    // still exist when Show is called.
    class Interstitial : public InterstitialAd {
    public:
        Interstitial(FakeAds& network, std::shared_ptr<Unit> u)
            : m_Network(network), m_Unit(std::move(u)) {}
        ~Interstitial() override { m_Unit->destroyed = true; }
        void Subscribe(AdHandlers handlers) override {
            m_Unit->handlers = std::move(handlers);
            m_Unit->subscribed = true;
        }
        void Unsubscribe() override {
            m_Unit->handlers = {};
            m_Unit->subscribed = false;
        }
        void LoadAd() override {
            ++m_Unit->loads;
            m_Unit->loading = true;
            m_Unit->loaded = false;
        }
        // A destroyed ad reports false even if its record still says loaded.
        bool IsLoaded() const override { return m_Unit->loaded && !m_Unit->destroyed; }
        bool IsShowing() const override { return m_Unit->showing && !m_Unit->destroyed; }
        void Show() override {
            if (m_Network.throwOnShow) {
                // Cleared before throwing, so just one show fails and a retry goes through. The
                // failed show leaves shows, loaded and showing as they were.
                m_Network.throwOnShow = false;
                throw std::runtime_error("the ad's activity could not start");
            }
            ++m_Unit->shows;
            // A load is used up by one show: IsLoaded is false from here until another LoadAd is
            // answered with Loaded.
            m_Unit->loaded = false;
            m_Unit->showing = true;
        }
        void Destroy() override { m_Unit->destroyed = true; }

    private:
        FakeAds& m_Network;
        std::shared_ptr<Unit> m_Unit;
    };
};

} // namespace engine
