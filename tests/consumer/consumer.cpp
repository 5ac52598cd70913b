// Binds the installed control to a static window of its own, shows all eight channels, feeds
// and paints them, and prints "consumer: ok" when everything is where it should be.
#include <cmath>
#include <cstdio>

#include <scope/oscilloscope.h>

namespace {

int Fail(const char* what) {
    std::printf("consumer: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    const HWND parent = ::CreateWindowExW(0, L"STATIC", L"consumer", WS_POPUP | WS_VISIBLE, 0, 0,
                                          500, 400, nullptr, nullptr, nullptr, nullptr);
    const HWND frame = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 500, 400,
                                         parent, nullptr, nullptr, nullptr);
    COscilloscope scope;
    if (!scope.SubclassWindow(frame)) return Fail("cannot bind the control");
    for (bool& shown : scope.m_channelVisible) shown = true;
    scope.RecalcLayout();

    double samples[kChannelCount][50];
    const double* values[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < 50; ++t) samples[c][t] = std::sin(t / 8.0 + c);
        values[c] = samples[c];
    }
    scope.SetData(50, values, 50);
    ::RedrawWindow(scope, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    int children = 0;
    for (HWND c = ::GetWindow(scope, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ++children;
    if (children != 26) return Fail("the control has not got its 26 children");
    RECT last = {};
    ::GetClientRect(scope.m_channels[7], &last);
    // (400 - 25) / 8 = 46 rows a strip, less 4 on each side.
    if (last.right != 500 - 50 - 8 || last.bottom != 46 - 8) return Fail("wrong layout");
    if (scope.m_channels[3].m_count != 50 || scope.m_leftAxes[3].m_min >= scope.m_leftAxes[3].m_max)
        return Fail("not fed");
    ::DestroyWindow(parent);
    std::printf("consumer: ok\n");
    return 0;
}
