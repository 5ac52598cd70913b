#include "scope/core/feed.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

#include "scope/core/defaults.h"

namespace {

// Positions wrap at 2^32 as the ticks do; a live view moved past that wraps with them.
constexpr double kTickPeriod = 4294967296.0;

// Copies counts[i] samples of from[i] (none for a null one) into copies[i], and summarises each
// copy; false, every copy emptied, when the memory cannot be had. Without its summary a copy is
// drawn sample by sample.
bool CopySamples(const double* const (&from)[kChannelCount],
                 const std::uint32_t (&counts)[kChannelCount],
                 std::vector<double> (&copies)[kChannelCount],
                 CSampleSummary (&summaries)[kChannelCount]) {
    try {
        for (int i = 0; i < kChannelCount; ++i) {
            if (from[i])
                copies[i].assign(from[i], from[i] + counts[i]);
            else
                copies[i].clear();
        }
    } catch (const std::exception&) {
        for (std::vector<double>& copy : copies) std::vector<double>().swap(copy);
        return false;
    }
    for (int i = 0; i < kChannelCount; ++i) {
        std::vector<double>& copy = copies[i];
        if (summaries[i].Allocate(copy.data(), copy.size(), copy.size()))
            summaries[i].Update(0, copy.size(), copy.size());
    }
    return true;
}

}  // namespace

FeedChange COscilloscopeFeed::SetData(std::uint32_t tick, const double* const* values,
                                      std::uint32_t count) {
    m_source = FeedSource::Borrowed;
    m_tick = tick;
    m_count = count;
    m_hasValues = values != nullptr;
    for (int i = 0; i < kChannelCount; ++i) m_values[i] = values ? values[i] : nullptr;
    m_showingOwned = false;
    m_holding = false;  // the owned picture is no longer on show
    return FeedChange::Show;
}

FeedChange COscilloscopeFeed::AppendData(const double* const* values, std::uint32_t count,
                                         int lastPoints, std::uint64_t now) {
    if (!m_rings[0].Capacity()) {
        // All eight or none.
        const std::uint32_t capacity = Capacity(lastPoints);
        for (CSampleRing& ring : m_rings) {
            if (!ring.Allocate(capacity)) {
                for (CSampleRing& allocated : m_rings) allocated = CSampleRing();
                return FeedChange::None;
            }
        }
        m_capacity = capacity;
        m_capacityChosen = true;
    }
    // A picture the trigger may hold keeps its samples: copied before the rings overwrite one.
    const bool triggered = m_trigger.Get().m_mode != tmOff;
    bool copied = false;
    if (triggered && m_showingOwned && !m_holding && !m_frozen &&
        m_total + count > m_lastFirst + m_rings[0].Capacity())
        copied = Hold();
    for (int i = 0; i < kChannelCount; ++i) m_rings[i].Append(values ? values[i] : nullptr, count);
    m_ownedTick += count;
    m_total += count;
    m_source = FeedSource::Owned;
    bool shown = true;
    if (triggered) {
        // The source's batch as the caller gave it: each sample is read once, here.
        const int source = m_trigger.Get().m_channel;
        shown = m_trigger.Append(values ? values[source] : nullptr, count, m_total, lastPoints,
                                 now) != CTriggerEngine::Result::Hold;
    }
    if (shown) m_holding = false;
    // The copy is shown in place of the rings: the same picture.
    return m_frozen || !(shown || copied) ? FeedChange::Stored : FeedChange::Show;
}

bool COscilloscopeFeed::Hold() {
    std::uint32_t counts[kChannelCount];
    std::fill(std::begin(counts), std::end(counts), m_lastOwned.m_count);
    m_holding = CopySamples(m_lastOwned.m_values, counts, m_held, m_heldSummaries);
    return m_holding;
}

FeedChange COscilloscopeFeed::SetTrigger(const COscilloscopeTrigger& trigger, std::uint64_t now) {
    if (!IsValidTrigger(trigger) || m_source == FeedSource::Borrowed) return FeedChange::None;
    const bool wasOn = m_trigger.Get().m_mode != tmOff;
    m_trigger.Set(trigger, now);
    // Off again, the newest samples show as without a trigger; on, the picture holds.
    if (trigger.m_mode == tmOff) {
        m_trigger.DropFrame();
        if (wasOn && m_source == FeedSource::Owned && !m_frozen) return FeedChange::Show;
    }
    return FeedChange::Stored;
}

int COscilloscopeFeed::TriggerState() const {
    return m_source == FeedSource::Borrowed ? tsOff : m_trigger.State();
}

FeedChange COscilloscopeFeed::SetCapacity(std::uint32_t capacity) {
    // All eight or none: new rings beside the old until every one is had.
    CSampleRing next[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i)
        if (!next[i].Assign(m_rings[i], capacity)) return FeedChange::None;
    for (int i = 0; i < kChannelCount; ++i) std::swap(m_rings[i], next[i]);
    m_capacity = capacity;
    m_capacityChosen = true;
    return m_source == FeedSource::Owned && !m_frozen ? FeedChange::Show : FeedChange::Stored;
}

std::uint32_t COscilloscopeFeed::Capacity(int lastPoints) const {
    if (m_capacityChosen) return m_capacity;
    const std::int64_t wanted = std::max<std::int64_t>(lastPoints, kDefaults.m_capacity);
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(wanted, static_cast<std::int64_t>(CSampleRing::kMaxCapacity)));
}

FeedChange COscilloscopeFeed::SetLastPoints() const {
    return m_frozen || m_source == FeedSource::None ? FeedChange::None : FeedChange::Show;
}

FeedChange COscilloscopeFeed::Freeze(const double* const (&shown)[kChannelCount],
                                     const std::uint32_t (&counts)[kChannelCount]) {
    if (m_frozen || !CopySamples(shown, counts, m_frozenSamples, m_frozenSummaries))
        return FeedChange::None;
    m_frozen = true;
    return FeedChange::Stored;
}

const double* COscilloscopeFeed::FrozenSamples(int channel) const {
    return m_frozenSamples[channel].data();
}

const CSampleSummary* COscilloscopeFeed::FrozenSummary(int channel) const {
    const CSampleSummary& summary = m_frozenSummaries[channel];
    return summary.Capacity() ? &summary : nullptr;
}

FeedChange COscilloscopeFeed::Unfreeze() {
    if (!m_frozen) return FeedChange::None;
    m_frozen = false;
    return m_source == FeedSource::None ? FeedChange::Stored : FeedChange::Show;
}

unsigned COscilloscopeFeed::ZoomAxes(int zoomMode) const {
    if (!m_showingOwned) return 0;  // the next SetData replaces every range anyway
    if (zoomMode == zmHorizontal) return kZoomX;
    if (zoomMode == zmVertical) return kZoomY;
    return kZoomX | kZoomY;
}

FeedChange COscilloscopeFeed::HistoryStepped(std::size_t undoDepth) const {
    return m_showingOwned && !m_frozen && undoDepth == 0 ? FeedChange::Show : FeedChange::None;
}

CFeedView COscilloscopeFeed::View(int lastPoints, unsigned zoomsInEffect, double xMin) {
    // Unfrozen, the channels are about to read what this view gives, no longer the copy.
    if (!m_frozen) {
        for (CSampleSummary& summary : m_frozenSummaries) summary.Reset();
        for (std::vector<double>& copy : m_frozenSamples) std::vector<double>().swap(copy);
    }
    if (m_source == FeedSource::Owned) return OwnedView(lastPoints, zoomsInEffect, xMin);
    CFeedView view;
    if (m_source == FeedSource::Borrowed) {
        view.m_tick = m_tick;
        view.m_count = m_count;
        std::copy(std::begin(m_values), std::end(m_values), view.m_values);
        view.m_hasValues = m_hasValues;
    }
    return view;
}

CFeedView COscilloscopeFeed::OwnedView(int lastPoints, unsigned zoomsInEffect, double xMin) {
    CFeedView view;
    const int width = std::max(lastPoints, 1);
    double end = static_cast<double>(m_total);
    if (m_trigger.Get().m_mode == tmOff) m_holding = false;
    if (m_holding) {
        // What was shown, from the copy: it stays where it was.
        view = m_lastOwned;
        for (int i = 0; i < kChannelCount; ++i) {
            view.m_values[i] = m_lastOwned.m_values[i] ? m_held[i].data() : nullptr;
            view.m_summaries[i] = m_heldSummaries[i].Capacity() ? &m_heldSummaries[i] : nullptr;
        }
        view.m_keep = m_showingOwned ? zoomsInEffect : 0;
        view.m_shift = 0.0;
        return view;
    }
    const bool framed =
        m_trigger.Get().m_mode != tmOff && m_trigger.HasFrame() && m_trigger.State() != tsAuto;
    if (framed && FramedView(lastPoints, view)) {
        end = m_trigger.Frame(width).m_start + width;
    } else {
        if (framed) m_trigger.DropFrame();  // its samples have left the rings
        const std::uint32_t stored = static_cast<std::uint32_t>(m_rings[0].Size());
        view.m_tick = m_ownedTick;
        view.m_count = std::min(stored, static_cast<std::uint32_t>(width));
        for (int i = 0; i < kChannelCount; ++i) view.m_values[i] = m_rings[i].Newest(view.m_count);
    }
    view.m_hasValues = true;
    for (int i = 0; i < kChannelCount; ++i) view.m_summaries[i] = &m_rings[i].Summary();
    m_lastOwned = view;
    m_lastFirst = m_total - (static_cast<std::uint32_t>(m_ownedTick - view.m_tick) + view.m_count);

    // Only a view that shows the owned samples already follows them; after a SetData, or
    // before any zoom, every range is new. The view's end moves as far as the view does.
    if (m_showingOwned) {
        view.m_keep = zoomsInEffect;
        view.m_shift = end - m_shownEnd;
        if (xMin + view.m_shift >= kTickPeriod) view.m_shift -= kTickPeriod;
    }
    m_shownEnd = end;
    m_showingOwned = true;
    return view;
}

bool COscilloscopeFeed::FramedView(int lastPoints, CFeedView& view) {
    const int width = std::max(lastPoints, 1);
    const CTriggerFrame frame = m_trigger.Frame(width);
    // The samples the frame's range touches, of those the rings keep.
    const double stored = static_cast<double>(m_rings[0].Size());
    const double oldest = static_cast<double>(m_total) - stored;
    const double lo = std::max(std::floor(frame.m_start), oldest);
    const double hi =
        std::min(std::ceil(frame.m_start + (width - 1)), static_cast<double>(m_total) - 1.0);
    if (!(hi >= lo)) return false;
    const std::uint64_t first = static_cast<std::uint64_t>(lo);
    const std::uint32_t count = static_cast<std::uint32_t>(hi - lo) + 1;
    const std::size_t skip = static_cast<std::size_t>(m_total - first) - count;
    for (int i = 0; i < kChannelCount; ++i) view.m_values[i] = m_rings[i].Newest(count + skip);
    view.m_count = count;
    view.m_tick = static_cast<std::uint32_t>(first + count);
    // Positions wrap as ticks do: the oldest sample stands where its wrapped position says,
    // and the frame around it.
    const double offset = static_cast<double>(static_cast<std::uint32_t>(first)) - lo;
    view.m_framed = true;
    view.m_start = frame.m_start + offset;
    view.m_crossing = frame.m_crossing + offset;
    view.m_crossingCount = frame.m_crossing;
    view.m_frame = m_trigger.FrameCount();
    return true;
}
