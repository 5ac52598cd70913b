// Fed pictures: new samples reach the strips and axes they change without a paint cycle, at most
// once a display interval, with the pixels a paint shows, so a fast feed starves neither the
// strips after the first nor the host's timers.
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
#include "framework/gdi.h"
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
        int pictures = 0;  // of the paints, those given a device context: the fed pictures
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
        if (wParam) ++s_counts[hWnd].pictures;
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

// What a paint shows of the window, less the selection's rectangle and the cursor line.
std::unique_ptr<CDib> Printed(HWND window) {
    RECT client = {};
    ::GetClientRect(window, &client);
    auto dib = std::make_unique<CDib>(client.right, client.bottom);
    ::SendMessage(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->dc()), PRF_CLIENT);
    ::GdiFlush();
    return dib;
}

// Dispatches every message until a timer of the thread's, started now, has ticked count times:
// a timer of the control's that was due as soon as it or sooner has ticked by then too.
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
    ++g_ticks;
}
bool PumpTicks(int count) {
    g_ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kFrameIntervalMs, CountTick);
    const bool ticked = timer && PumpUntil([&] { return g_ticks >= count; }, 30000);
    if (timer) ::KillTimer(nullptr, timer);
    return ticked;
}

std::vector<HWND> Children(const COscilloscope& scope) {
    std::vector<HWND> children = {scope.m_topAxis, scope.m_bottomAxis};
    for (int i = 0; i < kChannelCount; ++i)
        children.insert(children.end(),
                        {scope.m_leftAxes[i], scope.m_rightAxes[i], scope.m_channels[i]});
    return children;
}

TEST_F(PaintPass, FedPicturesGoOnTheScreenWithoutAPaintAsAPaintShowsThem) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    ::UpdateWindow(m_parent);
    const std::vector<HWND> children = Children(scope);
    std::vector<HWND> fed = {scope.m_bottomAxis};
    for (int i = 0; i < 4; ++i) fed.push_back(scope.m_channels[i]);
    CPaintCounter counter;
    for (HWND child : children) counter.Watch(child);
    counter.Watch(scope);
    const auto fedPictures = [&](int each) {
        for (HWND window : fed)
            if (counter.Of(window).pictures < each) return false;
        return true;
    };

    // The same samples one position on: new X ranges, the same Y ranges.
    scope.SetData(101, m_values, 100);
    ASSERT_TRUE(PumpUntil([&] { return fedPictures(1); }, 30000));
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_EQ(counter.Of(scope.m_channels[i]).pictures, i < 4 ? 1 : 0) << i;  // 4 to 7 hidden
        EXPECT_EQ(counter.Of(scope.m_leftAxes[i]).pictures, 0) << i;              // same range
        EXPECT_EQ(counter.Of(scope.m_rightAxes[i]).pictures, 0) << i;
    }
    EXPECT_EQ(counter.Of(scope.m_bottomAxis).pictures, 1);
    EXPECT_EQ(counter.Of(scope.m_topAxis).pictures, 0);  // hidden
    for (HWND child : children) {
        EXPECT_EQ(counter.Of(child).paints, counter.Of(child).pictures);  // no paint besides
        EXPECT_FALSE(::GetUpdateRect(child, nullptr, FALSE));
    }
    EXPECT_EQ(counter.Of(scope).paints, 0);
    EXPECT_EQ(counter.Of(scope).erases, 0);
    for (HWND window : fed) EXPECT_EQ(Screen(window)->Difference(*Printed(window)), "");

    // Exposed meanwhile: the picture goes on the screen all the same, and the window still gets
    // its paint, with the same pixels.
    const HWND exposed = scope.m_channels[1];
    RECT corner = {0, 0, 30, 12};
    ::InvalidateRect(exposed, &corner, FALSE);
    scope.SetData(102, m_values, 100);
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (HWND window : fed)
                if (counter.Of(window).pictures < 2) return false;
            const CPaintCounter::Counts c = counter.Of(exposed);
            return c.paints - c.pictures == 1;
        },
        30000));
    EXPECT_FALSE(::GetUpdateRect(exposed, nullptr, FALSE));
    for (HWND window : fed) EXPECT_EQ(Screen(window)->Difference(*Printed(window)), "");

    // A hidden control draws nothing; shown again, its paint shows the newest.
    std::vector<int> shown;
    for (HWND window : fed) shown.push_back(counter.Of(window).pictures);
    ::ShowWindow(scope, SW_HIDE);
    for (std::uint32_t tick = 103; tick < 106; ++tick) scope.SetData(tick, m_values, 100);
    ASSERT_TRUE(PumpTicks(3));
    for (std::size_t k = 0; k < fed.size(); ++k) EXPECT_EQ(counter.Of(fed[k]).pictures, shown[k]);
    ::ShowWindow(scope, SW_SHOW);
    ::UpdateWindow(m_parent);
    for (HWND window : fed) EXPECT_EQ(Screen(window)->Difference(*Printed(window)), "");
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

TEST_F(PaintPass, AFeedFasterThanTheDisplayGetsAPictureAnIntervalAndShowsTheNewest) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(m_static));
    ShowAndFeed(scope);
    ::UpdateWindow(m_parent);
    std::vector<HWND> fed = {scope.m_bottomAxis};
    for (int i = 0; i < 4; ++i) fed.push_back(scope.m_channels[i]);
    CPaintCounter counter;
    for (HWND window : fed) counter.Watch(window);

    LARGE_INTEGER frequency = {}, start = {}, end = {};
    ASSERT_TRUE(::QueryPerformanceFrequency(&frequency));
    ::QueryPerformanceCounter(&start);
    for (std::uint32_t tick = 101; tick <= 2100; ++tick) scope.SetData(tick, m_values, 100);
    ::QueryPerformanceCounter(&end);
    // Each picture keeps an interval from the one before; the first may come at once. However
    // slow the machine, the bound grows with it.
    const long long intervals =
        (end.QuadPart - start.QuadPart) * 1000 / (frequency.QuadPart * kFrameIntervalMs);
    for (HWND window : fed) EXPECT_LE(counter.Of(window).pictures, 1 + intervals);

    // The last batch comes at the timer's next tick, and with it every strip and the axis.
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (HWND window : fed)
                if (Screen(window)->Difference(*Printed(window)) != "") return false;
            return true;
        },
        30000));
    const int pictures = counter.Of(fed[1]).pictures;
    EXPECT_GE(pictures, 1);
    // Then nothing more: the feed stopped, and so do the pictures and the timer's work.
    ASSERT_TRUE(PumpTicks(4));
    for (HWND window : fed) {
        EXPECT_EQ(counter.Of(window).pictures, pictures);  // together, the axis too
        EXPECT_EQ(counter.Of(window).paints, pictures);
    }
}

// The selection's rectangle and the cursor line are inverted over the picture; a fed picture puts
// them back where a paint would, so that taking them off afterwards leaves the bare picture.
TEST_F(PaintPass, AFedPicturePutsBackTheSelectionAndTheCursorLine) {
    struct Case {
        const char* what;
        std::function<void(COscilloscopeChannel&)> show, take;
        std::function<void(COscilloscopeChannel&, HDC)> invert;
    } const cases[] = {
        {"selection",
         [](COscilloscopeChannel& c) {
             c.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 10));
             c.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(130, 45));
         },
         [](COscilloscopeChannel& c) { c.SendMessage(WM_RBUTTONDOWN, 0, At(130, 45)); },
         [](COscilloscopeChannel& c, HDC dc) {
             const RECT r = c.GetSelectionRect();
             ::DrawFocusRect(dc, &r);
         }},
        {"cursor line", [](COscilloscopeChannel& c) { c.InvertCursorLine(61); },
         [](COscilloscopeChannel& c) { c.InvertCursorLine(0); },
         [](COscilloscopeChannel& c, HDC dc) {
             RECT client = {};
             c.GetClientRect(&client);
             ::PatBlt(dc, 61, 0, 1, client.bottom, DSTINVERT);
         }},
    };
    std::uint32_t tick = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COscilloscope scope;
        ASSERT_TRUE(scope.SubclassWindow(NewStatic()));
        ShowAndFeed(scope);
        ::UpdateWindow(m_parent);
        COscilloscopeChannel& strip = scope.m_channels[0];
        CPaintCounter counter;
        counter.Watch(strip);
        c.show(strip);
        scope.SetData(++tick, m_values, 100);
        ASSERT_TRUE(PumpUntil([&] { return counter.Of(strip).pictures == 1; }, 30000));
        const std::unique_ptr<CDib> expected = Printed(strip);
        c.invert(strip, expected->dc());
        ::GdiFlush();
        EXPECT_EQ(Screen(strip)->Difference(*expected), "");
        c.take(strip);
        EXPECT_EQ(Screen(strip)->Difference(*Printed(strip)), "");
        EXPECT_EQ(counter.Of(strip).paints, 1);
        scope.DestroyWindow();
    }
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
