#include "host_window.h"

#include <cmath>
#include <memory>

namespace {

// Eight line colours that stand out on the channels' black background.
constexpr COLORREF kColours[kChannelCount] = {
    RGB(0x80, 0xFF, 0x80), RGB(0xFF, 0x80, 0x80), RGB(0x80, 0x80, 0xFF), RGB(0xFF, 0xFF, 0x80),
    RGB(0x80, 0xFF, 0xFF), RGB(0xFF, 0x80, 0xFF), RGB(0xFF, 0xC0, 0x40), RGB(0xC0, 0xC0, 0xC0)};

}  // namespace

CHostWindow::~CHostWindow() {
    StopProducer();  // a window never created, or destroyed without WM_DESTROY reaching us
}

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
    m_scope.SetCursorReadout(true);
    m_scope.RecalcLayout();
    StartProducer();
    return 0;
}

LRESULT CHostWindow::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The control does not follow its own size: its host lays it out again.
    m_scope.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
    m_scope.RecalcLayout();
    return 0;
}

LRESULT CHostWindow::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Space freezes and unfreezes; holding it down does not toggle again with every repeat.
    if (wParam != VK_SPACE || (lParam & (1 << 30))) {
        bHandled = wParam == VK_SPACE;
        return 0;
    }
    m_scope.SetFrozen(!m_scope.IsFrozen());
    return 0;
}

void CHostWindow::StartProducer() {
    if (m_worker.joinable() || !m_hWnd) return;
    m_stop = false;
    m_worker = std::thread(Produce, m_hWnd, m_tick, &m_stop);
}

void CHostWindow::StopProducer() {
    if (m_worker.joinable()) {
        m_stop = true;
        m_worker.join();
    }
    // The batches it posted that no one took: only this window knows to free them.
    MSG msg;
    if (m_hWnd)
        while (::PeekMessage(&msg, m_hWnd, kSamplesMessage, kSamplesMessage, PM_REMOVE))
            delete reinterpret_cast<Batch*>(msg.lParam);
}

void CHostWindow::Produce(HWND window, std::uint32_t first, std::atomic<bool>* stop) {
    while (!*stop) {
        ::Sleep(kPeriod);
        auto batch = std::make_unique<Batch>();
        batch->m_first = first;
        for (int c = 0; c < kChannelCount; ++c) {
            batch->m_values[c].resize(kBatch);
            for (std::uint32_t k = 0; k < kBatch; ++k) batch->m_values[c][k] = Sample(c, first + k);
        }
        // Posted, the batch belongs to the window; not posted (the window is gone), to us.
        if (!::PostMessage(window, kSamplesMessage, 0, reinterpret_cast<LPARAM>(batch.get())))
            return;
        batch.release();
        first += kBatch;
    }
}

LRESULT CHostWindow::OnSamples(UINT, WPARAM, LPARAM lParam, BOOL&) {
    const std::unique_ptr<Batch> batch(reinterpret_cast<Batch*>(lParam));
    if (batch) Append(*batch);
    return 0;
}

void CHostWindow::Append(const Batch& batch) {
    const double* values[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) values[c] = batch.m_values[c].data();
    const auto count = static_cast<std::uint32_t>(batch.m_values[0].size());
    // The control copies the samples: the batch can go as soon as this returns.
    if (m_scope.AppendData(values, count)) m_tick = batch.m_first + count;
}

void CHostWindow::Feed() {
    Batch batch;
    batch.m_first = m_tick;
    for (int c = 0; c < kChannelCount; ++c) batch.m_values[c].assign(1, Sample(c, m_tick));
    Append(batch);
}

LRESULT CHostWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    StopProducer();
    ::PostQuitMessage(0);
    return 0;
}
