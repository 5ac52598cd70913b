// A fast feed beside the paint and the host's timers, under Wine: a worker thread posts one sample
// a millisecond for three seconds to a host window that hands each to SetData, and a 20 ms timer
// of the host reads its four shown strips back from the screen. Prints, in milliseconds, the
// longest time between two of the host's ticks and the longest time each strip's picture stood
// still while the samples flowed. Figures of the machine as much as of the control: a busy one
// stretches them.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "framework/gdi.h"
#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/oscilloscope.h"

namespace {

constexpr UINT kSample = WM_APP, kDone = WM_APP + 1;
constexpr int kShown = 4, kWindow = 100, kSamples = 3000;
constexpr UINT kTimerMs = 20;

double NowMs() {
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// What a window shows, copied from the screen into a DIB section and reduced to a hash.
class CScreenHash {
public:
    explicit CScreenHash(HWND window) : m_window(window), m_client(ClientOf(window)) {}

    std::uint64_t Now() {
        if (!m_bits) return 0;
        {
            CSelection selected(m_dc, m_bitmap);
            CClientDC screen(m_window);
            ::BitBlt(m_dc, 0, 0, m_client.right, m_client.bottom, screen, 0, 0, SRCCOPY);
            ::GdiFlush();
        }
        const auto* pixels = static_cast<const std::uint32_t*>(m_bits);
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (int p = 0; p < m_client.right * m_client.bottom; ++p)
            hash = (hash ^ pixels[p]) * 1099511628211ull;
        return hash;
    }

private:
    static RECT ClientOf(HWND window) {
        RECT client = {};
        ::GetClientRect(window, &client);
        return client;
    }
    HBITMAP NewBitmap() {
        const BITMAPINFO info = PixelHeader(m_client.right, m_client.bottom);
        return ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    }

    HWND m_window;
    RECT m_client;
    CMemoryDC m_dc{::CreateCompatibleDC(nullptr)};
    void* m_bits = nullptr;
    CBitmap m_bitmap{NewBitmap()};
};

// The host: the control with four shown channels, fed by the worker's messages.
class CFeedHost : public CWindowImpl<CFeedHost> {
public:
    DECLARE_WND_CLASS(L"FeedBench.Host")

    CFeedHost() {
        for (int i = 0; i < kChannelCount; ++i) {
            m_samples[i].resize(kSamples);
            for (int k = 0; k < kSamples; ++k) m_samples[i][k] = std::sin(k * 0.07 + i) * (i + 1);
        }
        if (!Create(nullptr, RECT{0, 0, 500, 420}, nullptr, WS_POPUP | WS_VISIBLE)) return;
        m_scope.Create(m_hWnd, RECT{0, 0, 480, 400}, nullptr,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        for (int i = 0; i < kShown; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.m_zoomEnabled = false;
        m_scope.RecalcLayout();
        for (int i = 0; i < kShown; ++i)
            m_strips[i] = std::make_unique<CScreenHash>(m_scope.m_channels[i]);
        UpdateWindow();
    }
    ~CFeedHost() {
        if (m_hWnd) DestroyWindow();
    }

    // Feeds for the worker's run; false when a window is missing or the run does not end.
    bool Run() {
        if (!m_hWnd || !m_strips[kShown - 1]) return false;
        Sample();  // the pictures before the first sample
        std::atomic<bool> stop{false};
        const HWND window = m_hWnd;
        std::thread worker([&] {
            const double start = NowMs();
            for (int k = 0; k < kSamples && !stop; ++k) {
                while (NowMs() < start + k && !stop) ::Sleep(1);
                ::PostMessage(window, kSample, static_cast<WPARAM>(k), 0);
            }
            ::PostMessage(window, kDone, 0, 0);
        });
        SetTimer(1, kTimerMs);
        const double deadline = NowMs() + 10 * kSamples;
        MSG msg;
        while (!m_done && NowMs() < deadline && ::GetMessage(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessage(&msg);
        KillTimer(1);
        stop = true;
        worker.join();
        return m_done && m_fed == kSamples;
    }

    // The longest time between two of the times, counted from the first sample to the last (none
    // spans all of it).
    double LongestGap(const std::vector<double>& times) const {
        double longest = 0, previous = m_firstSample;
        for (double t : times) {
            longest = std::max(longest, t - previous);
            previous = t;
        }
        return std::max(longest, m_lastSample - previous);
    }
    const std::vector<double>& Ticks() const { return m_ticks; }
    const std::vector<double>& Changes(int strip) const { return m_changes[strip]; }
    double FeedMs() const { return m_lastSample - m_firstSample; }

    BEGIN_MSG_MAP(CFeedHost)
    MESSAGE_HANDLER(kSample, OnSample)
    MESSAGE_HANDLER(kDone, OnDone)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    END_MSG_MAP()

private:
    LRESULT OnSample(UINT, WPARAM wParam, LPARAM, BOOL&) {
        Feed(static_cast<int>(wParam));
        return 0;
    }
    LRESULT OnDone(UINT, WPARAM, LPARAM, BOOL&) {
        m_done = true;
        return 0;
    }
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
        Sample();
        return 0;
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

    // Reads each shown strip from the screen and notes when its picture changed.
    void Sample() {
        const double now = NowMs();
        const bool feeding = m_fed > 0;
        if (feeding) m_ticks.push_back(now);
        for (int i = 0; i < kShown; ++i) {
            const std::uint64_t picture = m_strips[i]->Now();
            if (feeding && picture != m_pictures[i]) m_changes[i].push_back(now);
            m_pictures[i] = picture;
        }
    }

    COscilloscope m_scope;
    std::vector<double> m_samples[kChannelCount];
    std::unique_ptr<CScreenHash> m_strips[kShown];
    std::uint64_t m_pictures[kShown] = {};
    std::vector<double> m_changes[kShown];
    std::vector<double> m_ticks;
    double m_firstSample = 0, m_lastSample = 0;
    int m_fed = 0;
    bool m_done = false;
};

}  // namespace

int main() {
    CFeedHost host;
    if (!host.Run()) {
        std::printf("the feed did not run to its end\n");
        return 1;
    }
    std::printf("%d samples at 1 kHz in %.0f ms, the host's timer at %u ms:\n", kSamples,
                host.FeedMs(), kTimerMs);
    std::printf("  longest without a tick of the host's timer  %6.1f ms\n",
                host.LongestGap(host.Ticks()));
    for (int i = 0; i < kShown; ++i)
        std::printf("  longest with strip %d's picture unchanged    %6.1f ms\n", i + 1,
                    host.LongestGap(host.Changes(i)));
    return 0;
}
