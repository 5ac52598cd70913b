// One full paint of the control under Wine: 4 shown channels with "UTriangle" markers and the
// grid, every channel and axis painted, GdiFlush before the clock stops. Printed as a share of
// the sample program's 10 ms tick and beside a plain BitBlt of the same area; at 1000 and at 100
// points. Medians of repeated frames.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

template <class F>
double MedianMicroseconds(int repetitions, F&& step) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double start = Now();
        step();
        ::GdiFlush();
        times.push_back((Now() - start) * 1e6);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The median time of a full paint with points samples in each of the 4 shown channels.
double FramePaint(COscilloscope& scope, std::uint32_t points, std::vector<double> (&buffers)[4]) {
    const double* values[8] = {};
    for (int c = 0; c < 4; ++c) {
        buffers[c].resize(points);
        for (std::uint32_t t = 0; t < points; ++t) buffers[c][t] = std::sin(t * 0.196349540875 * (c + 1));
        values[c] = buffers[c].data();
    }
    scope.m_lastPoints = static_cast<int>(points);
    scope.SetData(points, values, points);
    const auto paint = [&] {
        ::RedrawWindow(scope, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    for (int i = 0; i < 20; ++i) paint();  // warm up
    return MedianMicroseconds(301, paint);
}

// The same drawing into memory contexts, without windows: what the control's own code costs.
double OffscreenPaint(COscilloscope& scope) {
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    // A top-down 32 bpp DIB section, as a channel's paint draws into.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 420;
    info.bmiHeader.biHeight = -410;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const CPixelBuffer surface = {static_cast<std::uint32_t*>(bits), 420, 410, 420};
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const auto paint = [&] {
        for (int i = 0; i < 4; ++i) {
            RECT client;
            scope.m_channels[i].GetClientRect(&client);
            scope.m_channels[i].DrawContent(memory, client, &surface);
            scope.m_leftAxes[i].DoPaint(memory);
        }
        scope.m_bottomAxis.DoPaint(memory);
    };
    const double t = MedianMicroseconds(301, paint);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return t;
}

}  // namespace

int main() {
    const HWND parent = ::CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 420, 410,
                                         nullptr, nullptr, ::GetModuleHandle(nullptr), nullptr);
    COscilloscope scope;  // the size of the sample program's control under Wine
    scope.Create(parent, RECT{0, 0, 413, 405}, nullptr, WS_CHILD | WS_VISIBLE);
    for (int i = 0; i < 4; ++i) scope.m_channelVisible[i] = true;
    scope.m_pointStyle = psUTriangle;
    scope.RecalcLayout();

    std::vector<double> buffers[4];
    const double frame1000 = FramePaint(scope, 1000, buffers);
    const double offscreen1000 = OffscreenPaint(scope);
    const double frame100 = FramePaint(scope, 100, buffers);
    const double offscreen100 = OffscreenPaint(scope);

    // A plain copy of the control's area onto its window, the cheapest full repaint there is.
    const HDC dc = ::GetDC(scope);
    const HDC memory = ::CreateCompatibleDC(dc);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 413, 405);
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const double blit = MedianMicroseconds(301, [&] { ::BitBlt(dc, 0, 0, 413, 405, memory, 0, 0, SRCCOPY); });
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(scope, dc);
    ::DestroyWindow(parent);

    std::printf("frame, 4 channels x 1000 points: %.0f us = %.1f%% of the 10 ms tick (goal <= 10%%)\n",
                frame1000, frame1000 / 100.0);
    std::printf("frame, 4 channels x 100 points:  %.0f us\n", frame100);
    std::printf("plain BitBlt of the same area:   %.0f us; frame / BitBlt = %.1f\n", blit,
                frame1000 / blit);
    std::printf("1000 points / 100 points: %.2f (goal <= 11: linear)\n", frame1000 / frame100);
    std::printf("the same drawing into memory, without windows: %.0f us at 1000 points, %.0f us at 100\n",
                offscreen1000, offscreen100);
    std::printf("in memory, 1000 points / 100 points: %.2f\n", offscreen1000 / offscreen100);
    return 0;
}
