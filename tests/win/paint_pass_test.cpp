// Painting the control's children together: a paint of one child brings the other children that
// wait for new samples up to date at once, so a fast feed starves neither the strips after the
// first nor the host's timers.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "scope_fixtures.h"

namespace {

// Counts the WM_PAINT and WM_ERASEBKGND each watched window receives, and how deeply paints
// nest, by subclassing the windows from outside for the life of the object; runs a hook of the
// test's before each paint, with the window.
class CPaintCounter {
public:
    struct Counts {
        int paints = 0;
        int erases = 0;
    };

    ~CPaintCounter() {
        for (const auto& entry : s_previous)
            ::SetWindowLongPtr(entry.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry.second));
        s_previous.clear();
        s_counts.clear();
        s_onPaint = nullptr;
        s_depth = s_maxDepth = 0;
    }
    void Watch(HWND hWnd) {
        s_previous[hWnd] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
        s_counts[hWnd] = {};
    }
    Counts Of(HWND hWnd) const { return s_counts[hWnd]; }
    int MaxDepth() const { return s_maxDepth; }
    void OnPaint(std::function<void(HWND)> hook) { s_onPaint = std::move(hook); }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        const WNDPROC previous = s_previous[hWnd];
        if (message == WM_ERASEBKGND) ++s_counts[hWnd].erases;
        if (message != WM_PAINT) return ::CallWindowProc(previous, hWnd, message, wParam, lParam);
        ++s_counts[hWnd].paints;
        if (s_onPaint) s_onPaint(hWnd);
        s_maxDepth = std::max(s_maxDepth, ++s_depth);
        const LRESULT result = ::CallWindowProc(previous, hWnd, message, wParam, lParam);
        --s_depth;
        return result;
    }

    static inline std::map<HWND, WNDPROC> s_previous;
    static inline std::map<HWND, Counts> s_counts;
    static inline std::function<void(HWND)> s_onPaint;
    static inline int s_depth = 0, s_maxDepth = 0;
};

using PaintPass = CControlTest;

TEST_F(PaintPass, APaintBringsEveryOtherWaitingChildUpToDateOnce) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    ::UpdateWindow(m_parent);
    std::vector<HWND> children = {scope.m_topAxis, scope.m_bottomAxis};
    for (int i = 0; i < kChannelCount; ++i)
        children.insert(children.end(),
                        {scope.m_leftAxes[i], scope.m_rightAxes[i], scope.m_channels[i]});

    // The system paints the bottom axis first (the first shown child in z-order), but any
    // child may come first.
    std::uint32_t tick = 100;
    for (HWND first : {scope.m_bottomAxis.m_hWnd, scope.m_channels[1].m_hWnd}) {
        SCOPED_TRACE(first == scope.m_bottomAxis ? "axis first" : "channel first");
        CPaintCounter counter;
        for (HWND child : children) counter.Watch(child);
        counter.Watch(scope);
        scope.SetData(tick += 50, m_values, 100);  // a new X range: the bottom axis waits too
        // The control's own window waits as well; the pass must leave it to its own paint.
        ::RedrawWindow(scope, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
        ::ValidateRect(scope.m_channels[3], nullptr);  // up to date: not to be painted again
        ASSERT_TRUE(::GetUpdateRect(scope.m_bottomAxis, nullptr, FALSE));

        ::UpdateWindow(first);

        for (int i = 0; i < kChannelCount; ++i)
            EXPECT_EQ(counter.Of(scope.m_channels[i]).paints, i < 3 ? 1 : 0) << i;
        EXPECT_EQ(counter.Of(scope.m_bottomAxis).paints, 1);
        EXPECT_EQ(counter.Of(scope.m_topAxis).paints, 0);  // hidden
        for (HWND child : children) EXPECT_FALSE(::GetUpdateRect(child, nullptr, FALSE));
        EXPECT_EQ(counter.Of(scope).paints, 0);
        EXPECT_EQ(counter.Of(scope).erases, 0);
        EXPECT_TRUE(::GetUpdateRect(scope, nullptr, FALSE));
        EXPECT_EQ(counter.MaxDepth(), 2);  // the pass runs inside the first paint, and only there
    }

    // Nothing waiting: a paint is only itself.
    CPaintCounter counter;
    for (HWND child : children) counter.Watch(child);
    scope.m_channels[0].Invalidate(FALSE);
    ::UpdateWindow(scope.m_channels[0]);
    for (HWND child : children)
        EXPECT_EQ(counter.Of(child).paints, child == scope.m_channels[0] ? 1 : 0);
}

TEST_F(PaintPass, ChannelsOutsideTheControlPaintOnlyThemselves) {
    // Under a plain window, and as a top-level window with no parent at all.
    COscilloscopeChannel first, second, alone;
    ASSERT_TRUE(first.Create(m_parent, RECT{0, 0, 100, 50}, nullptr, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(second.Create(m_parent, RECT{0, 60, 100, 110}, nullptr, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(alone.Create(nullptr, RECT{0, 0, 100, 50}, nullptr, WS_POPUP | WS_VISIBLE));
    ::UpdateWindow(m_parent);
    CPaintCounter counter;
    for (HWND window : {first.m_hWnd, second.m_hWnd, alone.m_hWnd}) counter.Watch(window);
    for (CWindow* window : {&first, &second, &alone}) window->Invalidate(FALSE);

    ::UpdateWindow(first);
    EXPECT_EQ(counter.Of(first).paints, 1);
    EXPECT_EQ(counter.Of(second).paints, 0);
    ::UpdateWindow(alone);
    EXPECT_EQ(counter.Of(alone).paints, 1);
    EXPECT_EQ(counter.Of(second).paints, 0);
    EXPECT_TRUE(::GetUpdateRect(second, nullptr, FALSE));
    alone.DestroyWindow();
}

TEST_F(PaintPass, AFeedThatOutrunsThePaintWaitsForTheControlsTimer) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    ::UpdateWindow(m_parent);
    std::vector<HWND> fed = {scope.m_bottomAxis};
    for (int i = 0; i < 4; ++i) fed.push_back(scope.m_channels[i]);

    // A message that arrived while the strips painted: the host feeds faster than they paint.
    ::PostMessage(m_parent, WM_NULL, 0, 0);
    scope.SetData(150, m_values, 100);
    ::UpdateWindow(scope.m_channels[0]);
    scope.SetData(151, m_values, 100);  // a new X range again
    for (HWND window : fed) EXPECT_FALSE(::GetUpdateRect(window, nullptr, FALSE));

    // The control's timer ends the hold, and what was fed meanwhile is shown.
    PumpUntil([&] { return ::GetUpdateRect(scope.m_channels[0], nullptr, FALSE) != FALSE; }, 30000,
              scope, WM_TIMER, WM_TIMER);
    for (HWND window : fed) EXPECT_TRUE(::GetUpdateRect(window, nullptr, FALSE));
    DiscardPosted(m_parent);
}

// A host whose producer outruns the strips' paint: a sample is posted to it during every paint of
// a shown strip, as a worker thread faster than the paint would post one, and a timer of the
// host's own reads the strips' pixels back from the screen. Samples come only from paints, so
// what happens between two of the host's ticks is counted in samples, never timed.
class CFeedHost {
public:
    static constexpr UINT kSample = WM_APP;
    static constexpr int kShown = 4, kWindow = 100, kSamples = 400;
    static constexpr UINT kTimerMs = 20;

    // What the host saw at one of its timer's ticks: the samples fed, and for each strip the
    // samples fed when it last painted and its pixels.
    struct Tick {
        int fed;
        int painted[kShown];
        std::uint64_t pictures[kShown];
    };

    CFeedHost() {
        for (int i = 0; i < kChannelCount; ++i) {
            m_samples[i].resize(kSamples);
            for (int k = 0; k < kSamples; ++k) m_samples[i][k] = std::sin(k * 0.07 + i) * (i + 1);
        }
        RegisterTestClass(L"PaintPassTest.Host", Proc);
        m_hWnd = ::CreateWindowEx(0, L"PaintPassTest.Host", L"", WS_POPUP | WS_VISIBLE, 0, 0, 500,
                                  420, nullptr, nullptr, ::GetModuleHandle(nullptr), this);
        if (!m_hWnd) return;
        m_scope.Create(m_hWnd, RECT{0, 0, 480, 400}, nullptr,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        for (int i = 0; i < kShown; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.m_zoomEnabled = false;
        m_scope.RecalcLayout();
        for (int i = 0; i < kShown; ++i) {
            RECT client;
            m_scope.m_channels[i].GetClientRect(&client);
            m_dibs[i] = std::make_unique<CDib>(client.right, client.bottom);
        }
        ::UpdateWindow(m_hWnd);
    }
    ~CFeedHost() {
        if (m_hWnd) ::DestroyWindow(m_hWnd);
        ::UnregisterClass(L"PaintPassTest.Host", ::GetModuleHandle(nullptr));
    }

    // Feeds every sample and waits for one tick after the last; false when that did not come
    // within a deadline far beyond any machine's pace.
    bool Run() {
        if (!m_hWnd) return false;
        CPaintCounter counter;
        for (int i = 0; i < kShown; ++i) counter.Watch(m_scope.m_channels[i]);
        counter.OnPaint([this](HWND strip) {
            for (int i = 0; i < kShown; ++i)
                if (m_scope.m_channels[i] == strip) m_painted[i] = m_fed;
            if (m_posted < kSamples && ::PostMessage(m_hWnd, kSample, 0, 0)) ++m_posted;
        });
        ::PostMessage(m_hWnd, kSample, 0, 0);
        m_posted = 1;
        ::SetTimer(m_hWnd, 1, kTimerMs, nullptr);
        const bool done = PumpUntil(
            [&] { return m_fed == kSamples && !m_ticks.empty() && m_ticks.back().fed == kSamples; },
            40000);
        ::KillTimer(m_hWnd, 1);
        return done;
    }
    const std::vector<Tick>& Ticks() const { return m_ticks; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtr(hWnd, GWLP_USERDATA,
                               reinterpret_cast<LONG_PTR>(
                                   reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<CFeedHost*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
        if (self) {
            switch (message) {
                case kSample:
                    self->Feed();
                    return 0;
                case WM_TIMER:
                    self->Sample();
                    return 0;
            }
        }
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }

    void Feed() {
        const std::uint32_t tick = static_cast<std::uint32_t>(++m_fed);
        const std::uint32_t count = std::min<std::uint32_t>(tick, kWindow);
        const double* values[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) values[i] = m_samples[i].data() + (tick - count);
        m_scope.SetData(tick, values, count);
    }

    // Reads each shown strip's pixels from the screen.
    void Sample() {
        Tick tick = {m_fed, {}, {}};
        for (int i = 0; i < kShown; ++i) {
            tick.painted[i] = m_painted[i];
            CDib& dib = *m_dibs[i];
            dib.CopyFrom(m_scope.m_channels[i]);
            ::GdiFlush();
            const CPixelBuffer bits = dib.surface();
            std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
            for (int p = 0; p < bits.m_width * bits.m_height; ++p)
                hash = (hash ^ bits.m_bits[p]) * 1099511628211ull;
            tick.pictures[i] = hash;
        }
        m_ticks.push_back(tick);
    }

    HWND m_hWnd = nullptr;
    COscilloscope m_scope;
    std::vector<double> m_samples[kChannelCount];
    std::unique_ptr<CDib> m_dibs[kShown];
    std::vector<Tick> m_ticks;
    int m_fed = 0, m_posted = 0;
    int m_painted[kShown] = {};
};

TEST(PaintPassFeed, EveryStripKeepsUpWithAFeedThatOutrunsThePaint) {
    CFeedHost host;
    ASSERT_TRUE(host.Run());
    const std::vector<CFeedHost::Tick>& ticks = host.Ticks();
    // The host's timer keeps its turn: a paint of the strips sees four samples arrive (one a
    // strip), and a tick waits for a few of the control's holds at most, never for the feed.
    constexpr int kMostFedBetweenTicks = 40;
    EXPECT_LE(ticks.front().fed, kMostFedBetweenTicks);
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        SCOPED_TRACE(k);
        // The strips advance together: whenever the host looks, they show the same samples.
        for (int i = 1; i < CFeedHost::kShown; ++i)
            EXPECT_EQ(ticks[k].painted[i], ticks[k].painted[0]) << "strip " << i;
        if (k == 0) continue;
        EXPECT_LE(ticks[k].fed - ticks[k - 1].fed, kMostFedBetweenTicks);
        // Samples fed since the last tick came from a paint since then, which showed on every
        // strip what the last tick's picture lacked.
        if (ticks[k].fed == ticks[k - 1].fed) continue;
        for (int i = 0; i < CFeedHost::kShown; ++i)
            EXPECT_NE(ticks[k].pictures[i], ticks[k - 1].pictures[i]) << "strip " << i;
    }
}

}  // namespace
