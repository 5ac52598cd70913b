// One full paint of the control under Wine: 4 shown channels with "UTriangle" markers and the
// grid, every channel and axis painted, GdiFlush before the clock stops. Printed as a share of
// the sample program's 10 ms tick and beside a plain BitBlt of the same area; at 1000 and at 100
// points. Then a whole update (SetData and paint) of 8 channels at 100,000 samples beside 1000,
// and one of owned samples (AppendData and paint) at the largest capacity beside 1000.
// Medians of repeated frames; the two sizes are painted in turns, since the machine's speed
// drifts and turns give both the same conditions.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/gdi.h"
#include "scope/core/raster.h"
#include "scope/oscilloscope.h"

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// One step, GdiFlush included, in microseconds.
template <class F>
double Microseconds(F&& step) {
    const double start = Now();
    step();
    ::GdiFlush();
    return (Now() - start) * 1e6;
}

double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

template <class F>
double MedianMicroseconds(int repetitions, F&& step) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) times.push_back(Microseconds(step));
    return Median(times);
}

// The medians of two steps timed in turns.
template <class F, class G>
std::pair<double, double> MedianPairMicroseconds(int repetitions, F&& first, G&& second) {
    std::vector<double> a, b;
    for (int i = 0; i < repetitions; ++i) {
        a.push_back(Microseconds(first));
        b.push_back(Microseconds(second));
    }
    return {Median(a), Median(b)};
}

// Gives each of the 4 shown channels points samples.
void Feed(COscilloscope& scope, std::uint32_t points, std::vector<double> (&buffers)[4]) {
    const double* values[8] = {};
    for (int c = 0; c < 4; ++c) {
        buffers[c].resize(points);
        for (std::uint32_t t = 0; t < points; ++t)
            buffers[c][t] = std::sin(t * 0.196349540875 * (c + 1));
        values[c] = buffers[c].data();
    }
    scope.m_lastPoints = static_cast<int>(points);
    scope.SetData(points, values, points);
}

// All 8 channels shown and fed points samples, and for each update the samples set again one
// position on and the control painted: a running display of many samples, 100 updates a second.
class CEightChannels {
public:
    CEightChannels(int left, std::uint32_t points) : m_points(points) {
        m_parent = ::CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, left, 0, 420, 410,
                                    nullptr, nullptr, ::GetModuleHandle(nullptr), nullptr);
        m_scope.Create(m_parent, RECT{0, 0, 413, 405}, nullptr, WS_CHILD | WS_VISIBLE);
        for (bool& visible : m_scope.m_channelVisible) visible = true;
        m_scope.m_pointStyle = psUTriangle;
        m_scope.m_lastPoints = static_cast<int>(points);
        m_scope.RecalcLayout();
        for (int c = 0; c < 8; ++c) {
            m_buffers[c].resize(points);
            for (std::uint32_t t = 0; t < points; ++t)
                m_buffers[c][t] = std::sin(t * 0.0196349540875 * (c + 1));
            m_values[c] = m_buffers[c].data();
        }
    }
    ~CEightChannels() { ::DestroyWindow(m_parent); }
    void Update() {
        m_scope.SetData(m_points + ++m_tick, m_values, m_points);
        ::RedrawWindow(m_scope, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // The width of a channel strip: beyond four samples a pixel column they are reduced.
    int StripWidth() {
        RECT client;
        m_scope.m_channels[0].GetClientRect(&client);
        return client.right - client.left;
    }

private:
    HWND m_parent = nullptr;
    COscilloscope m_scope;
    std::vector<double> m_buffers[8];
    const double* m_values[8] = {};
    std::uint32_t m_points, m_tick = 0;
};

// The same with owned samples: capacity and view of points samples, full, and for each update 100
// more appended and the control painted.
class CEightOwned {
public:
    CEightOwned(int left, std::uint32_t points) {
        m_parent = ::CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, left, 0, 420, 410,
                                    nullptr, nullptr, ::GetModuleHandle(nullptr), nullptr);
        m_scope.Create(m_parent, RECT{0, 0, 413, 405}, nullptr, WS_CHILD | WS_VISIBLE);
        for (bool& visible : m_scope.m_channelVisible) visible = true;
        m_scope.m_pointStyle = psUTriangle;
        m_scope.m_lastPoints = static_cast<int>(points);
        m_scope.RecalcLayout();
        m_ready = m_scope.SetCapacity(points);
        for (std::uint32_t filled = 0; m_ready && filled < points; filled += kFill)
            m_ready = Append(std::min(kFill, points - filled));
    }
    ~CEightOwned() { ::DestroyWindow(m_parent); }
    bool Ready() const { return m_ready; }
    void Update() {
        Append(100);
        ::RedrawWindow(m_scope, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

private:
    static constexpr std::uint32_t kFill = 65536;
    bool Append(std::uint32_t count) {
        const double* values[8];
        for (int c = 0; c < 8; ++c) {
            m_batch[c].resize(count);
            for (std::uint32_t k = 0; k < count; ++k)
                m_batch[c][k] = std::sin((m_tick + k) * 0.0000196349540875 * (c + 1)) +
                                0.1 * std::sin((m_tick + k) * 1.3);
            values[c] = m_batch[c].data();
        }
        m_tick += count;
        return m_scope.AppendData(values, count);
    }

    HWND m_parent = nullptr;
    COscilloscope m_scope;
    std::vector<double> m_batch[8];
    std::uint32_t m_tick = 0;
    bool m_ready = false;
};

// A full paint of the control's window and every child.
void WindowPaint(COscilloscope& scope) {
    ::RedrawWindow(scope, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The same drawing into a memory context, without windows: what the control's own code costs.
class COffscreen {
public:
    void Paint(COscilloscope& scope) {
        for (int i = 0; i < 4; ++i) {
            RECT client;
            scope.m_channels[i].GetClientRect(&client);
            scope.m_channels[i].DrawContent(m_memory, client, &m_surface);
            scope.m_leftAxes[i].DoPaint(m_memory);
        }
        scope.m_bottomAxis.DoPaint(m_memory);
    }

private:
    // A top-down 32 bpp DIB section, as a channel's paint draws into.
    static HBITMAP Surface(HDC dc, CPixelBuffer& surface) {
        const BITMAPINFO info = PixelHeader(420, 410);
        void* bits = nullptr;
        const HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        surface = {static_cast<std::uint32_t*>(bits), 420, 410, 420};
        return bitmap;
    }

    CClientDC m_screen{nullptr};
    CMemoryDC m_memory{::CreateCompatibleDC(m_screen)};
    CPixelBuffer m_surface;
    CBitmap m_bitmap{Surface(m_memory, m_surface)};
    CSelection m_selected{m_memory, m_bitmap};
};

}  // namespace

int main() {
    // Two controls of the size of the sample program's control under Wine, one fed 1000 points
    // and one 100.
    HWND parents[2];
    COscilloscope scopes[2];
    std::vector<double> buffers[2][4];
    const std::uint32_t points[2] = {1000, 100};
    for (int k = 0; k < 2; ++k) {
        parents[k] = ::CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 430 * k, 0, 420,
                                      410, nullptr, nullptr, ::GetModuleHandle(nullptr), nullptr);
        scopes[k].Create(parents[k], RECT{0, 0, 413, 405}, nullptr, WS_CHILD | WS_VISIBLE);
        for (int i = 0; i < 4; ++i) scopes[k].m_channelVisible[i] = true;
        scopes[k].m_pointStyle = psUTriangle;
        scopes[k].RecalcLayout();
        Feed(scopes[k], points[k], buffers[k]);
        for (int i = 0; i < 20; ++i) WindowPaint(scopes[k]);  // warm up
    }
    const auto [frame1000, frame100] = MedianPairMicroseconds(
        301, [&] { WindowPaint(scopes[0]); }, [&] { WindowPaint(scopes[1]); });
    COffscreen offscreen;
    const auto [offscreen1000, offscreen100] = MedianPairMicroseconds(
        301, [&] { offscreen.Paint(scopes[0]); }, [&] { offscreen.Paint(scopes[1]); });
    COscilloscope& scope = scopes[0];

    // A plain copy of the control's area onto its window, the cheapest full repaint there is.
    double blit = 0;
    {
        const CClientDC dc(scope);
        CMemoryDC memory(::CreateCompatibleDC(dc));
        CBitmap bitmap(::CreateCompatibleBitmap(dc, 413, 405));
        const CSelection selected(memory, bitmap);
        blit =
            MedianMicroseconds(301, [&] { ::BitBlt(dc, 0, 0, 413, 405, memory, 0, 0, SRCCOPY); });
    }
    for (HWND parent : parents) ::DestroyWindow(parent);

    double many = 0, few = 0;
    int strip = 0;
    {
        CEightChannels large(0, 100000), small(430, 1000);
        for (int i = 0; i < 10; ++i) {
            large.Update();
            small.Update();
        }
        std::tie(many, few) = MedianPairMicroseconds(
            101, [&] { large.Update(); }, [&] { small.Update(); });
        strip = large.StripWidth();
    }

    // Owned samples: the largest ring a build takes, against 1000.
    const std::uint32_t largest = static_cast<std::uint32_t>(CSampleRing::kMaxCapacity);
    double owned = 0, ownedFew = 0;
    bool ownedReady = false;
    {
        CEightOwned large(0, largest), small(430, 1000);
        ownedReady = large.Ready() && small.Ready();
        if (ownedReady) {
            for (int i = 0; i < 10; ++i) {
                large.Update();
                small.Update();
            }
            std::tie(owned, ownedFew) = MedianPairMicroseconds(
                101, [&] { large.Update(); }, [&] { small.Update(); });
        }
    }

    std::printf(
        "frame, 4 channels x 1000 points: %.0f us = %.1f%% of the 10 ms tick (goal <= 10%%)\n",
        frame1000, frame1000 / 100.0);
    std::printf("frame, 4 channels x 100 points:  %.0f us\n", frame100);
    std::printf("plain BitBlt of the same area:   %.0f us; frame / BitBlt = %.1f\n", blit,
                frame1000 / blit);
    std::printf("1000 points / 100 points: %.2f (goal <= 11: linear)\n", frame1000 / frame100);
    std::printf(
        "the same drawing into memory, without windows: %.0f us at 1000 points, %.0f us at 100\n",
        offscreen1000, offscreen100);
    std::printf("in memory, 1000 points / 100 points: %.2f\n", offscreen1000 / offscreen100);
    std::printf(
        "update (SetData + paint), 8 channels into %d px strips: %.0f us at 100,000 samples, "
        "%.0f us at 1000\n",
        strip, many, few);
    std::printf("8 x 100,000 / 8 x 1000 per update: %.2f (goal <= 2)\n", many / few);
    if (ownedReady) {
        std::printf(
            "owned update (AppendData of 100 + paint), full view: %.0f us at 8 x %u samples, "
            "%.0f us at 8 x 1000\n",
            owned, largest, ownedFew);
        std::printf("8 x %u / 8 x 1000 owned per update: %.2f (goal <= 1.5)\n", largest,
                    owned / ownedFew);
    } else {
        std::printf("owned update: the rings of 8 x %u samples could not be had\n", largest);
    }
    return 0;
}
