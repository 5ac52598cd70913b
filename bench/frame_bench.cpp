// One full paint of the control under Wine: 4 shown channels with "UTriangle" markers and the
// grid, every channel and axis painted, GdiFlush before the clock stops. Printed as a share of
// the sample program's 10 ms tick and beside a plain BitBlt of the same area; at 1000 and at 100
// points. Then a whole update (SetData and paint) of 8 channels at 100,000 samples beside 1000
// (owned samples have owned_bench).
// Medians of repeated frames; the two sizes are painted in turns, since the machine's speed
// drifts and turns give both the same conditions.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_control.h"
#include "framework/gdi.h"
#include "scope/core/raster.h"
#include "scope/oscilloscope.h"

namespace {

// One step, GdiFlush included, in microseconds.
template <class F>
double Microseconds(F&& step) {
    const double start = Now();
    step();
    ::GdiFlush();
    return (Now() - start) * 1e6;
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
    CEightChannels(int left, std::uint32_t points) : m_control(left, 8, points), m_points(points) {
        for (int c = 0; c < 8; ++c) {
            m_buffers[c].resize(points);
            for (std::uint32_t t = 0; t < points; ++t)
                m_buffers[c][t] = std::sin(t * 0.0196349540875 * (c + 1));
            m_values[c] = m_buffers[c].data();
        }
    }
    void Update() {
        m_control.Scope().SetData(m_points + ++m_tick, m_values, m_points);
        m_control.Paint();
    }
    // The width of a channel strip: beyond four samples a pixel column they are reduced.
    int StripWidth() {
        RECT client;
        m_control.Scope().m_channels[0].GetClientRect(&client);
        return client.right - client.left;
    }

private:
    CBenchControl m_control;
    std::vector<double> m_buffers[8];
    const double* m_values[8] = {};
    std::uint32_t m_points, m_tick = 0;
};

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
    // and one 100, destroyed before the updates' controls take their places.
    double frame1000 = 0, frame100 = 0, offscreen1000 = 0, offscreen100 = 0, blit = 0;
    {
        CBenchControl controls[2] = {{0, 4, 1000}, {430, 4, 100}};
        COscilloscope* scopes[2] = {&controls[0].Scope(), &controls[1].Scope()};
        std::vector<double> buffers[2][4];
        const std::uint32_t points[2] = {1000, 100};
        for (int k = 0; k < 2; ++k) {
            Feed(*scopes[k], points[k], buffers[k]);
            for (int i = 0; i < 20; ++i) controls[k].Paint();  // warm up
        }
        std::tie(frame1000, frame100) = MedianPairMicroseconds(
            301, [&] { controls[0].Paint(); }, [&] { controls[1].Paint(); });
        COffscreen offscreen;
        std::tie(offscreen1000, offscreen100) = MedianPairMicroseconds(
            301, [&] { offscreen.Paint(*scopes[0]); }, [&] { offscreen.Paint(*scopes[1]); });

        // A plain copy of the control's area onto its window, the cheapest full repaint there is.
        {
            const CClientDC dc(*scopes[0]);
            CMemoryDC memory(::CreateCompatibleDC(dc));
            CBitmap bitmap(::CreateCompatibleBitmap(dc, 413, 405));
            const CSelection selected(memory, bitmap);
            blit = MedianMicroseconds(301,
                                      [&] { ::BitBlt(dc, 0, 0, 413, 405, memory, 0, 0, SRCCOPY); });
        }
    }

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
    return 0;
}
