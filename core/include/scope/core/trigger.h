// The trigger of owned samples: it finds the crossings of a level on one channel as the samples
// arrive, each sample read once, and decides which frame of the newest samples stands still on
// screen. Window-free: the feed asks it, the control draws what it says.
#pragma once

#include <cstddef>
#include <cstdint>

// How the trigger picks what is shown.
enum TriggerMode : int {
    tmOff,     // the newest samples, as without a trigger
    tmAuto,    // triggered frames; the newest samples when no trigger comes for a while
    tmNormal,  // triggered frames only; the last one holds
    tmSingle,  // one triggered frame, then stopped until armed again
};

// Which crossing of the level triggers.
enum TriggerEdge : int { teRising, teFalling, teEither };

// What the trigger is doing, as GetTriggerState tells it.
enum TriggerState : int {
    tsOff,        // no trigger, or borrowed samples on show
    tsArmed,      // waiting for a trigger
    tsTriggered,  // frames come
    tsAuto,       // no trigger for a while: the newest samples run free
    tsStopped,    // single: the frame is captured
};

struct COscilloscopeTrigger {
    int m_mode = tmOff;
    int m_channel = 0;  // the source, 0-7
    int m_edge = teRising;
    double m_level = 0.0;
    double m_hysteresis = 0.0;  // 0: automatic, a small fraction of the source's value range
    double m_position = 0.5;    // where the trigger stands in the view, 0 (left edge) to 1 (right)
    std::uint32_t m_holdoff = 0;  // samples after a trigger before the next may fire
};

// Whether every field is in range: a known mode and edge, a channel 0-7, a finite level, a finite
// hysteresis of at least 0, and a position in [0, 1].
bool IsValidTrigger(const COscilloscopeTrigger& trigger);

// The share of the source's recent value range that an automatic hysteresis takes.
constexpr double kAutoHysteresis = 0.02;
// The shortest while without a trigger after which auto mode runs free, in milliseconds.
constexpr std::uint64_t kAutoTimeoutMs = 100;

// The frame a trigger gives: the view of width - 1 positions that puts the crossing at the
// trigger's position, in sample positions counted from the first sample ever appended.
struct CTriggerFrame {
    double m_crossing = 0.0;  // interpolated between the two samples around it
    double m_start = 0.0;     // the view's left edge; its right edge is m_start + width - 1
};

class CTriggerEngine {
public:
    // A new trigger (valid), which forgets every crossing: only samples appended from now count,
    // and a frame shown before holds until the first of them. now is in milliseconds.
    void Set(const COscilloscopeTrigger& trigger, std::uint64_t now);
    const COscilloscopeTrigger& Get() const { return m_trigger; }
    // As Set with the same trigger: single mode captures the next frame.
    void Arm(std::uint64_t now) { Set(m_trigger, now); }

    // What a batch changed.
    enum class Result {
        Hold,     // the picture stays (it may have a new state)
        Frame,    // a new frame is complete: show Frame()
        FreeRun,  // auto mode without a trigger: show the newest samples
    };
    // The source channel's count new samples (null: samples that are not a number), the newest
    // at position total - 1. width is the view's count of samples (the control's last points).
    Result Append(const double* source, std::uint32_t count, std::uint64_t total, int width,
                  std::uint64_t now);

    int State() const { return m_trigger.m_mode == tmOff ? tsOff : m_state; }
    // The frame shown last, while there is one: Hold keeps it, FreeRun lets it go.
    bool HasFrame() const { return m_hasFrame; }
    CTriggerFrame Frame(int width) const;
    // Frames completed so far: a new one tells the host.
    std::uint64_t FrameCount() const { return m_frames; }
    // Forgets the frame shown (its samples are gone); the state stays.
    void DropFrame() { m_hasFrame = false; }

    // The hysteresis in use: the trigger's own, or the automatic one from the recent range.
    double Hysteresis() const;

private:
    // Looks at one sample at position, beyond the level by hysteresis to arm an edge.
    void Scan(double v, double hysteresis, std::uint64_t position);
    // A crossing found; taken when the holdoff since the last one taken has passed.
    void Crossed(double at);
    // Whether samples up to position total - 1 complete the frame around a crossing.
    bool Complete(double crossing, std::uint64_t total, int width) const;

    COscilloscopeTrigger m_trigger;
    int m_state = tsOff;

    // Crossing detection: the previous sample, and which edges are armed by having been beyond
    // the level by the hysteresis on the other side.
    double m_previous = 0.0;
    bool m_havePrevious = false;
    bool m_belowArmed = false;  // a rising crossing may come
    bool m_aboveArmed = false;  // a falling one may come
    bool m_haveTaken = false;
    double m_lastTaken = 0.0;  // the last crossing taken, for the holdoff

    // The source's range over the current and the previous block of samples, for the automatic
    // hysteresis: it follows the signal without reading it twice.
    double m_blockMin = 0.0, m_blockMax = 0.0, m_lastMin = 0.0, m_lastMax = 0.0;
    bool m_blockAny = false, m_lastAny = false;
    std::uint32_t m_blockCount = 0;
    std::uint32_t m_blockLength = 1000;

    // Crossings taken whose frames lack samples after them, oldest first, at least m_pendingGap
    // apart: however many come, frames still come, each at most that far from the newest.
    static constexpr std::size_t kPendingRoom = 256;
    double m_pending[kPendingRoom] = {};
    std::size_t m_pendingCount = 0;
    double m_pendingGap = 0.0;

    bool m_hasFrame = false;
    double m_frameCrossing = 0.0;
    std::uint64_t m_frames = 0;
    // When the last frame came (or the trigger was set), and the samples appended by then: auto
    // mode runs free after both a while and a view's worth of samples without one.
    std::uint64_t m_sinceTime = 0;
    std::uint64_t m_sinceTotal = 0;
    bool m_sinceSet = false;
};
