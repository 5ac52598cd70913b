// COscilloscopeFeed: what the control shows, decided in one place and without windows. It owns
// where the samples come from (none yet, borrowed through SetData, or owned through AppendData),
// the borrowed input, the rings of owned samples and the choice of their capacity, the frozen copy,
// and how far the owned samples have moved on since they were last shown. Each operation says
// what it asks of the control; View answers what to show, which the control applies to its
// channels and axes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scope/core/host.h"
#include "scope/core/sample_ring.h"
#include "scope/core/trigger.h"
#include "scope/core/zoom.h"

// Where the samples to show come from.
enum class FeedSource { None, Borrowed, Owned };

// What an operation of the feed asks of the control.
enum class FeedChange {
    None,    // nothing changed: refused, or already so
    Stored,  // the feed changed; the picture stays
    Show,    // show View()
};

// What to show: SetData's arguments, the view ranges that stay as they are, and how far the X
// ranges that stay, and the zoom history with them, move on.
struct CFeedView {
    std::uint32_t m_tick = 0;  // one past the newest sample
    std::uint32_t m_count = 0;
    const double* m_values[kChannelCount] = {};  // null for a channel without samples
    // The summaries of owned samples, which m_values point into; null for borrowed ones.
    const CSampleSummary* m_summaries[kChannelCount] = {};
    bool m_hasValues = false;  // false: the values array itself was null
    unsigned m_keep = 0;       // kZoomX, kZoomY: the ranges a live zoom keeps
    double m_shift = 0.0;
    // A triggered frame: the X range starts at m_start (in the channels' positions, as the
    // oldest sample's is m_tick - m_count) instead of at the oldest sample.
    bool m_framed = false;
    double m_start = 0.0;
    double m_crossing = 0.0;       // the trigger's crossing, in the same positions
    double m_crossingCount = 0.0;  // and counted from the first sample ever appended
    std::uint64_t m_frame = 0;     // the trigger's count of frames when this one came

    const double* const* Values() const { return m_hasValues ? m_values : nullptr; }
};

class COscilloscopeFeed {
public:
    // Borrowed samples, shown at once, even while frozen; the buffers stay the host's.
    FeedChange SetData(std::uint32_t tick, const double* const* values, std::uint32_t count);
    // Copies count samples a channel (none for a null pointer or a null values) into the rings,
    // which take their capacity on the first call; None, with nothing stored, when they cannot be
    // had. Every channel moves on by count. Shown unless frozen. Samples made on another
    // thread come in here too, on the GUI thread: the rings have no other way in.
    // With a trigger on, a batch shows only what the trigger gives: a new frame, or in auto
    // mode the newest samples while no trigger comes (now, in milliseconds, tells the while).
    FeedChange AppendData(const double* const* values, std::uint32_t count, int lastPoints,
                          std::uint64_t now = 0);
    // A new capacity, keeping the newest samples that fit; None, with the old rings kept, for 0,
    // above CSampleRing::kMaxCapacity or when the memory cannot be had. The channels read the
    // old rings: owned samples on show are shown again from the new ones.
    FeedChange SetCapacity(std::uint32_t capacity);
    // The capacity chosen, or the one the first AppendData would choose for lastPoints.
    std::uint32_t Capacity(int lastPoints) const;
    // A new count of last points: the last input shown again, unless frozen or none yet.
    FeedChange SetLastPoints() const;

    // Freezing copies what the channels show (shown[i], counts[i] samples, null for none);
    // None when already frozen or when the copy cannot be had, which leaves the feed unfrozen.
    FeedChange Freeze(const double* const (&shown)[kChannelCount],
                      const std::uint32_t (&counts)[kChannelCount]);
    // The copy of what channel i showed when frozen (null or not, where it showed none), and its
    // summary (null where it could not be had).
    const double* FrozenSamples(int channel) const;
    const CSampleSummary* FrozenSummary(int channel) const;
    // Shows the last input again (Stored when there is none); None when not frozen. The copy
    // stays until the next View, so that the channels can still read it until then.
    FeedChange Unfreeze();
    bool IsFrozen() const { return m_frozen; }

    // The ranges a zoom in the given mode changes, to keep while owned samples flow: none for a
    // view of borrowed samples.
    unsigned ZoomAxes(int zoomMode) const;
    // A history step left undoDepth steps in effect: at the start, a live view follows the newest
    // owned samples again.
    FeedChange HistoryStepped(std::size_t undoDepth) const;

    // What to show now, given the count of last points, the ranges that the zooms in effect
    // changed (ZoomsInEffect) and the current start of the X view; the owned samples count as
    // shown from here on. Without samples, an empty view.
    CFeedView View(int lastPoints, unsigned zoomsInEffect, double xMin);

    // A new trigger for owned samples (None for an invalid one, or while borrowed samples are on
    // show): triggered modes hold the picture until their first frame; tmOff shows the newest.
    FeedChange SetTrigger(const COscilloscopeTrigger& trigger, std::uint64_t now);
    const COscilloscopeTrigger& Trigger() const { return m_trigger.Get(); }
    // Single mode captures the next frame; the picture holds until it comes.
    void ArmTrigger(std::uint64_t now) { m_trigger.Arm(now); }
    // tsOff too while borrowed samples are on show.
    int TriggerState() const;
    double TriggerHysteresis() const { return m_trigger.Hysteresis(); }

    FeedSource Source() const { return m_source; }
    // Samples appended so far, wrapping as ticks do: one past the newest owned sample.
    std::uint32_t OwnedTick() const { return m_ownedTick; }

private:
    // The newest owned samples, or the trigger's frame of them, the window of them to show, and
    // how far a view that follows them moves.
    CFeedView OwnedView(int lastPoints, unsigned zoomsInEffect, double xMin);
    // The trigger's frame of the rings into view; false when none of its samples is kept.
    bool FramedView(int lastPoints, CFeedView& view);

    FeedSource m_source = FeedSource::None;
    // SetData's last input.
    std::uint32_t m_tick = 0, m_count = 0;
    const double* m_values[kChannelCount] = {};
    bool m_hasValues = false;

    CSampleRing m_rings[kChannelCount];  // AppendData's samples, all of one size
    // The rings' capacity, once chosen by SetCapacity or the first AppendData; until then
    // Capacity follows the count of last points.
    bool m_capacityChosen = false;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_ownedTick = 0;  // samples appended so far, wrapping as ticks do
    std::uint64_t m_total = 0;      // samples appended so far, without wrapping
    double m_shownEnd = 0.0;        // the end of the owned view shown last, as m_total counts

    bool m_showingOwned = false;  // they are shown, and the ranges are theirs

    CTriggerEngine m_trigger;
    // The owned view shown last, where its oldest sample stands (as m_total counts), and whether
    // its samples are read from the rings. A picture that the trigger holds while the rings
    // move on would lose them: before an append overwrites one, they are copied, and the view
    // of the copy is shown until the trigger shows another.
    CFeedView m_lastOwned;
    std::uint64_t m_lastFirst = 0;
    bool m_holding = false;
    std::vector<double> m_held[kChannelCount];
    CSampleSummary m_heldSummaries[kChannelCount];
    // Copies the last owned view's samples and shows them in its place; false when the copy
    // cannot be had.
    bool Hold();

    bool m_frozen = false;
    std::vector<double> m_frozenSamples[kChannelCount];
    CSampleSummary m_frozenSummaries[kChannelCount];  // of the copies, while they are kept
};
