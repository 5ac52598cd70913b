// What the benchmarks under Wine share: the clock, the median, and a control of the sample
// program's size in a window of its own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "scope/oscilloscope.h"

// Seconds by the performance counter.
inline double Now() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// A control of the sample program's size (413 x 405) in a shown popup at (left, 0), with the
// first channels shown, "UTriangle" markers and a view of points samples.
class CBenchControl {
public:
    CBenchControl(int left, int channels, std::uint32_t points) {
        m_parent = ::CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, left, 0, 420, 410,
                                    nullptr, nullptr, ::GetModuleHandle(nullptr), nullptr);
        m_scope.Create(m_parent, RECT{0, 0, 413, 405}, nullptr, WS_CHILD | WS_VISIBLE);
        for (int i = 0; i < channels; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.m_pointStyle = psUTriangle;
        m_scope.m_lastPoints = static_cast<int>(points);
        m_scope.RecalcLayout();
    }
    ~CBenchControl() { ::DestroyWindow(m_parent); }
    CBenchControl(const CBenchControl&) = delete;
    CBenchControl& operator=(const CBenchControl&) = delete;

    COscilloscope& Scope() { return m_scope; }
    // A full paint of the control's window and every child.
    void Paint() {
        ::RedrawWindow(m_scope, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

private:
    HWND m_parent = nullptr;
    COscilloscope m_scope;
};
