#include "examples/host/host_window.h"

#include <cmath>

namespace {

// Eight line colours that stand out on the channels' black background.
constexpr COLORREF kColours[kChannelCount] = {
    RGB(0x80, 0xFF, 0x80), RGB(0xFF, 0x80, 0x80), RGB(0x80, 0x80, 0xFF), RGB(0xFF, 0xFF, 0x80),
    RGB(0x80, 0xFF, 0xFF), RGB(0xFF, 0x80, 0xFF), RGB(0xFF, 0xC0, 0x40), RGB(0xC0, 0xC0, 0xC0)};

}  // namespace

double CHostWindow::Sample(int channel, std::uint32_t x) {
    const double pi = 3.14159265358979323846;
    return std::sin(2 * pi * (x / 200.0 + channel / 8.0));
}

LRESULT CHostWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT client = {};
    GetClientRect(&client);
    // The control builds its children while it is being created, with its defaults; the
    // settings are ours to write after that.
    if (!m_scope.Create(m_hWnd, client, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN))
        return -1;
    for (int i = 0; i < kChannelCount; ++i) {
        m_scope.m_channelVisible[i] = true;
        m_scope.m_channels[i].m_lineColor = kColours[i];
    }
    m_scope.m_topAxisVisible = true;
    m_scope.m_rightAxesVisible = true;
    m_scope.m_marginDivisor = 2.0;
    m_scope.m_lastPoints = kPoints;
    m_scope.RecalcLayout();
    for (std::vector<double>& buffer : m_buffers) buffer.reserve(kPoints);
    ::SetTimer(m_hWnd, kTimerId, kTimerPeriod, nullptr);
    return 0;
}

LRESULT CHostWindow::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The control does not follow its own size: its host lays it out again.
    m_scope.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
    m_scope.RecalcLayout();
    return 0;
}

LRESULT CHostWindow::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam != kTimerId) {
        bHandled = FALSE;
        return 0;
    }
    Feed();
    return 0;
}

void CHostWindow::Feed() {
    const double* values[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        std::vector<double>& buffer = m_buffers[c];
        // A rolling window of the newest samples, oldest first.
        if (buffer.size() == kPoints) buffer.erase(buffer.begin());
        buffer.push_back(Sample(c, m_tick));
        values[c] = buffer.data();
    }
    ++m_tick;
    // The buffers stay alive and unchanged until the next call: the control borrows them.
    m_scope.SetData(m_tick, values, static_cast<std::uint32_t>(m_buffers[0].size()));
}

LRESULT CHostWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    ::KillTimer(m_hWnd, kTimerId);
    ::PostQuitMessage(0);
    return 0;
}
