// A resizable top-level window that makes a small instrument of the oscilloscope control: all
// eight channels live, CH1 a square and CH2 a noisy sine, both of periods that are no whole
// number of samples, CH3 to CH8 six phases of one sine; a trigger on CH1. A worker thread makes
// the samples at the rate asked for and queues them with QueueData, never waiting for this
// window. Each sample's value also encodes its index, so the window checks that what the control
// shows arrives in order (or, in a triggered frame, stands at its position) and that only counted
// samples go missing. Keys: Space freezes and unfreezes; O, I and T step the zoom history Out, In
// and to the Top; C doubles the capacity or halves it back; M steps the trigger's mode (auto,
// normal, single, off), E its edge, Page Up and Page Down (or Up and Down while no strip has the
// focus) its level by a tenth, A arms a single capture. The wheel zooms time about the mouse
// (Ctrl: the strip's values; Shift: pans), a middle or Shift + left drag pans, and a click on a
// strip gives it the keyboard, which then zooms, pans and steps the history as the control's
// keys do; the window's own keys above still act then.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "framework/message_loop.h"
#include "framework/message_map.h"
#include "framework/window_impl.h"
#include "scope/oscilloscope.h"

// What the command line chooses: --rate HZ (samples a second a channel), --batch N (samples a
// channel a QueueData), --points N (m_lastPoints), --capacity N (SetCapacity; by default half a
// second of samples, at least --points), --trigger off|auto|normal|single (auto by default),
// --measurements on|off and --cursors on|off (both on by default).
struct CHostOptions {
    double m_rate = 100000.0;
    std::uint32_t m_batch = 1000;
    int m_points = 400;
    std::uint32_t m_capacity = 0;
    int m_trigger = tmAuto;
    bool m_measurements = true;
    bool m_cursors = true;

    // Reads the options from a command line as WinMain gets it; false for anything else.
    bool Parse(const char* commandLine);
    std::uint32_t Capacity() const;
};

class CHostWindow : public CWindowImpl<CHostWindow>, public CMessageFilter {
public:
    DECLARE_WND_CLASS(L"WTL_OscilloscopeExample")

    static constexpr int kPoints = 400;  // sample positions on screen by default
    // Asks the window for one of its counts (wParam, a Status), for scripts that drive it.
    static constexpr UINT kStatusMessage = WM_APP + 2;
    enum Status {
        stOrderFailures,     // shown samples out of order, or missing without being counted
        stUnexplainedDrops,  // samples dropped other than while the capacity changed
        stAppended,          // samples a channel appended (the low 31 bits)
        stWindows,           // windows of this thread, children included
        stGdiObjects,        // the process's GDI objects, as the system counts them
        stDrains,            // drains the control reported
        stCapacityChanges,   // SetCapacity calls, the one at creation included
        stFrames,            // triggered frames the control reported
        stStripLeft,         // CH1's strip in the client area, and the row of the trigger's
        stStripTop,          // level in it as the strip projects it
        stStripRight,
        stStripBottom,
        stLevelRow,
        stFrequency,  // CH1's measured frequency, in millihertz (-1 for none)
        stDuty,       // CH1's duty cycle, in ten-thousandths
        stRms,        // CH2's RMS, in hundred-thousandths
    };
    // The exit code: 0, or kOrderFailed or kDropped when the checks failed.
    static constexpr int kOrderFailed = 2;
    static constexpr int kDropped = 3;

    COscilloscope m_scope;
    CHostOptions m_options;
    std::uint32_t m_tick = 0;  // one past the newest sample appended to the control

    explicit CHostWindow(const CHostOptions& options = CHostOptions()) : m_options(options) {}
    ~CHostWindow();

    // One more sample on every channel, appended on this thread.
    void Feed();
    // The worker: started when the window is created, stopped (and joined) when it is destroyed
    // or asked to; stopping appends what it queued. Both on the window's thread.
    void StartProducer();
    void StopProducer();
    // The sample of channel c at position x: the channel's wave (see Wave), quantised to 1/4096,
    // and the low 28 bits of x in the bits below that.
    static double Sample(int channel, std::uint32_t x);
    // The waves: CH1 a square of +-1, kSquarePeriod samples a period, high for kSquareHigh of
    // them; CH2 a sine of amplitude 1 and kSinePeriod samples a period with uniform noise of
    // +-kNoise; CH3 to CH8 a sine of 200 samples a period, each 25 samples on from the last.
    static constexpr double kSquarePeriod = 250.3;
    static constexpr double kSquareHigh = 751.0 / 10;  // 751 of every 2503 tenths: 30 %
    static constexpr double kSinePeriod = 123.4;
    static constexpr double kNoise = 0.05;
    // The low 28 bits of the position a Sample encodes.
    static std::uint32_t IndexOf(double sample);
    // The checks so far: 0 while they hold, else the exit code they give.
    int Verdict() const;

    // The window's own keys, pressed while a strip has the keyboard, act on the window.
    BOOL PreTranslateMessage(MSG* message) override;

    BEGIN_MSG_MAP(CHostWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
    MESSAGE_HANDLER(WM_MOUSEHWHEEL, OnMouseWheel)
    MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
    MESSAGE_HANDLER(kStatusMessage, OnStatus)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
    // The wheel comes to the window with the focus, this one: it goes on to the strip under the
    // mouse, which zooms or pans.
    LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, BOOL&);
    // Whether a key is one of the window's own, which it takes from a focused strip too.
    static bool IsOwnKey(WPARAM key);
    // The trigger's keys; false for another key.
    bool OnTriggerKey(WPARAM key);
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnStatus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    // SetCapacity, with the samples it drops while the queue is resized put down to it.
    void ChangeCapacity(std::uint32_t capacity);
    // The newest count samples the channels show, against what came before them.
    void Check(std::uint32_t count);
    // Every sample of a triggered frame against the position it stands at.
    void CheckFrame();
    // The worker's loop: a batch when the rate makes it due, until told to stop.
    static void Produce(COscilloscope* scope, CHostOptions options, std::uint32_t first,
                        std::atomic<bool>* stop);

    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    // The order check: the position the next sample checked should have, the samples appended
    // since the last check that no check saw, and the positions skipped.
    bool m_checking = false;
    std::uint32_t m_expected = 0;
    std::uint64_t m_unseen = 0;
    std::uint64_t m_skipped = 0;
    std::uint64_t m_orderFailures = 0;
    std::uint64_t m_resizeDrops = 0;  // dropped while SetCapacity ran
    std::uint64_t m_drains = 0;
    std::uint64_t m_capacityChanges = 0;
    std::uint64_t m_frames = 0;
    bool m_cursorsPlaced = false;  // by the first frame
};
