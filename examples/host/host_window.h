// A resizable top-level window that creates the oscilloscope control as its child, shows all
// eight channels and feeds them, on a timer, with eight phases of one sine wave.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/oscilloscope.h"

class CHostWindow : public CWindowImpl<CHostWindow> {
public:
    DECLARE_WND_CLASS(L"WTL_OscilloscopeExample")

    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerPeriod = 20;  // milliseconds
    static constexpr int kPoints = 400;       // sample positions on screen

    COscilloscope m_scope;
    std::uint32_t m_tick = 0;  // one past the newest sample

    // One more sample on every channel, handed to the control.
    void Feed();
    // The sample of channel c at position x: its phase is c eighths of a turn.
    static double Sample(int channel, std::uint32_t x);

    BEGIN_MSG_MAP(CHostWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

    std::vector<double> m_buffers[kChannelCount];
};
