// Painting the control's children together: a paint of one child brings the other children that
// wait for new samples up to date at once, so a fast feed starves neither the strips after the
// first nor the host's timers.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "scope_fixtures.h"

namespace {

double NowMs() {
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Counts the WM_PAINT and WM_ERASEBKGND each watched window receives, and how deeply paints
// nest, by subclassing the windows from outside for the life of the object.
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
        s_depth = s_maxDepth = 0;
    }
    void Watch(HWND hWnd) {
        s_previous[hWnd] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
        s_counts[hWnd] = {};
    }
    Counts Of(HWND hWnd) const { return s_counts[hWnd]; }
    int MaxDepth() const { return s_maxDepth; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        const WNDPROC previous = s_previous[hWnd];
        if (message == WM_ERASEBKGND) ++s_counts[hWnd].erases;
        if (message != WM_PAINT) return ::CallWindowProc(previous, hWnd, message, wParam, lParam);
        ++s_counts[hWnd].paints;
        s_maxDepth = std::max(s_maxDepth, ++s_depth);
        const LRESULT result = ::CallWindowProc(previous, hWnd, message, wParam, lParam);
        --s_depth;
        return result;
    }

    static inline std::map<HWND, WNDPROC> s_previous;
    static inline std::map<HWND, Counts> s_counts;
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
    PumpUntil([&] { return ::GetUpdateRect(scope.m_channels[0], nullptr, FALSE) != FALSE; }, 1000,
              scope, WM_TIMER, WM_TIMER);
    for (HWND window : fed) EXPECT_TRUE(::GetUpdateRect(window, nullptr, FALSE));
    DiscardPosted(m_parent);
}

// A host fed one sample a message from a worker thread at 1 kHz, which reads its strips' pixels
// back on a timer of its own.
class CFeedHost {
public:
    static constexpr UINT kSample = WM_APP, kDone = WM_APP + 1;
    static constexpr int kShown = 4, kWindow = 100, kSamples = 3000;
    static constexpr UINT kTimerMs = 20;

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

    // Feeds for the worker's run; false when the run did not end in time.
    bool Run() {
        if (!m_hWnd) return false;
        Sample();  // the pictures before the first sample
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            const double start = NowMs();
            for (int k = 0; k < kSamples && !stop; ++k) {
                while (NowMs() < start + k && !stop) ::Sleep(1);
                ::PostMessage(m_hWnd, kSample, static_cast<WPARAM>(k), 0);
            }
            ::PostMessage(m_hWnd, kDone, 0, 0);
        });
        ::SetTimer(m_hWnd, 1, kTimerMs, nullptr);
        PumpUntil([&] { return m_done; }, kSamples + 3000);
        ::KillTimer(m_hWnd, 1);
        stop = true;
        worker.join();
        return m_done;
    }

    // The longest time between two changes of a strip's picture while samples flowed, counted
    // from the first sample to the last (a strip that never changes spans all of it).
    double LongestStill(int strip) const {
        double longest = 0, previous = m_firstSample;
        for (double t : m_changes[strip]) {
            longest = std::max(longest, t - previous);
            previous = t;
        }
        return std::max(longest, m_lastSample - previous);
    }
    double LongestWithoutTimer() const {
        double longest = 0, previous = m_firstSample;
        for (double t : m_ticks) {
            longest = std::max(longest, t - previous);
            previous = t;
        }
        return std::max(longest, m_lastSample - previous);
    }
    int Fed() const { return m_fed; }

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
                    self->Feed(static_cast<int>(wParam));
                    return 0;
                case kDone:
                    self->m_done = true;
                    return 0;
                case WM_TIMER:
                    self->Sample();
                    return 0;
            }
        }
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }

    void Feed(int k) {
        const std::uint32_t tick = static_cast<std::uint32_t>(k) + 1;
        const std::uint32_t count = std::min<std::uint32_t>(tick, kWindow);
        const double* values[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) values[i] = m_samples[i].data() + (tick - count);
        m_scope.SetData(tick, values, count);
        const double now = NowMs();
        if (m_fed++ == 0) m_firstSample = now;
        m_lastSample = now;
    }

    // Reads each shown strip's pixels from the screen and notes when they changed.
    void Sample() {
        const double now = NowMs();
        const bool feeding = m_fed > 0;
        if (feeding) m_ticks.push_back(now);
        for (int i = 0; i < kShown; ++i) {
            CDib& dib = *m_dibs[i];
            dib.CopyFrom(m_scope.m_channels[i]);
            ::GdiFlush();
            const CPixelBuffer bits = dib.surface();
            std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
            for (int p = 0; p < bits.m_width * bits.m_height; ++p)
                hash = (hash ^ bits.m_bits[p]) * 1099511628211ull;
            if (feeding && hash != m_pictures[i]) m_changes[i].push_back(now);
            m_pictures[i] = hash;
        }
    }

    HWND m_hWnd = nullptr;
    COscilloscope m_scope;
    std::vector<double> m_samples[kChannelCount];
    std::unique_ptr<CDib> m_dibs[kShown];
    std::uint64_t m_pictures[kShown] = {};
    std::vector<double> m_changes[kShown];
    std::vector<double> m_ticks;
    double m_firstSample = 0, m_lastSample = 0;
    int m_fed = 0;
    bool m_done = false;
};

TEST(PaintPassFeed, EveryStripKeepsUpWithAOneKilohertzFeed) {
    CFeedHost host;
    ASSERT_TRUE(host.Run());
    ASSERT_EQ(host.Fed(), CFeedHost::kSamples);
    // The host's timer still gets its turn (it runs every 20 ms), often enough to see every
    // strip move.
    EXPECT_LE(host.LongestWithoutTimer(), 100.0);
    for (int i = 0; i < CFeedHost::kShown; ++i)
        EXPECT_LE(host.LongestStill(i), 100.0) << "strip " << i;
}

}  // namespace
