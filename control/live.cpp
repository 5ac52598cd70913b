// The control's own samples and freezing: the feed decides what is shown, the control shows it.
#include "scope/oscilloscope.h"

std::uint32_t COscilloscope::GetCapacity() const {
    return m_feed.Capacity(m_lastPoints);
}

bool COscilloscope::SetCapacity(std::uint32_t capacity) {
    // What is queued is appended first, at the capacity it was queued for; batches that arrive
    // meanwhile are refused and counted, and the queue takes the new capacity empty.
    const bool paused = m_queue.Pause();
    DrainQueueAndNotify();
    const bool stored = Apply(m_feed.SetCapacity(capacity));
    if (m_queue.Capacity() != GetCapacity()) m_queue.Resize(GetCapacity());
    if (paused) m_queue.Resume();
    return stored;
}

bool COscilloscope::AppendData(const double* const* values, std::uint32_t count) {
    const bool stored = Apply(m_feed.AppendData(values, count, m_lastPoints, Now()));
    SyncQueueCapacity();  // the first call chooses the capacity
    // A state that changed without a frame shows in the corner.
    UpdateTriggerMarks();
    PresentFresh();
    return stored;
}

void COscilloscope::SetFrozen(bool frozen) {
    if (frozen) {
        const double* shown[kChannelCount];
        std::uint32_t counts[kChannelCount];
        for (int i = 0; i < kChannelCount; ++i) {
            shown[i] = m_channels[i].m_values;
            counts[i] = m_channels[i].m_count;
        }
        if (m_feed.Freeze(shown, counts) == FeedChange::None) return;  // IsFrozen tells
        // The channels may read the rings, which move on: they read the copy while frozen.
        for (int i = 0; i < kChannelCount; ++i) {
            if (!m_channels[i].m_values) continue;
            m_channels[i].m_values = m_feed.FrozenSamples(i);
            m_channels[i].m_summary = m_feed.FrozenSummary(i);
        }
        return;
    }
    const FeedChange change = m_feed.Unfreeze();
    if (change == FeedChange::None) return;
    ClearZoomHistory();
    Apply(change);
}

bool COscilloscope::IsFrozen() const {
    return m_feed.IsFrozen();
}
