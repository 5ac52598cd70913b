// A resizable top-level window that creates the oscilloscope control as its child, shows all
// eight channels and feeds them live with eight phases of one sine wave: a worker thread makes
// the samples and posts them to the window, which appends them to the control. Space freezes
// and unfreezes the picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/oscilloscope.h"

class CHostWindow : public CWindowImpl<CHostWindow> {
public:
    DECLARE_WND_CLASS(L"WTL_OscilloscopeExample")

    // lParam: a Batch* made by the worker, owned by the window once the message is posted.
    static constexpr UINT kSamplesMessage = WM_APP + 1;
    static constexpr UINT kPeriod = 20;         // milliseconds between two batches
    static constexpr std::uint32_t kBatch = 4;  // samples a channel in one batch
    static constexpr int kPoints = 400;         // sample positions on screen

    // One batch of samples, kBatch a channel, oldest first, starting at position m_first.
    struct Batch {
        std::uint32_t m_first = 0;
        std::vector<double> m_values[kChannelCount];
    };

    COscilloscope m_scope;
    std::uint32_t m_tick = 0;  // one past the newest sample given to the control

    ~CHostWindow();

    // One more sample on every channel, appended on this thread (as a batch from the worker is).
    void Feed();
    // The worker: started when the window is created, stopped (and joined) when it is destroyed
    // or asked to; stopping discards the batches it posted that were not taken yet. Both on the
    // window's thread.
    void StartProducer();
    void StopProducer();
    // The sample of channel c at position x: its phase is c eighths of a turn.
    static double Sample(int channel, std::uint32_t x);

    BEGIN_MSG_MAP(CHostWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(kSamplesMessage, OnSamples)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSamples(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    void Append(const Batch& batch);
    // The worker's loop: a batch every kPeriod until told to stop.
    static void Produce(HWND window, std::uint32_t first, std::atomic<bool>* stop);

    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};
