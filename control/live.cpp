// The control's own samples, freezing and live zoom.
#include <algorithm>
#include <exception>

#include "scope/oscilloscope.h"

namespace {

// Positions wrap at 2^32 as the ticks do; a live view moved past that wraps with them.
constexpr double kTickPeriod = 4294967296.0;

}  // namespace

std::uint32_t COscilloscope::GetCapacity() const {
    if (m_capacity) return m_capacity;
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::max(m_lastPoints, 1000));
    return std::min<std::uint32_t>(wanted, CSampleRing::kMaxCapacity);
}

bool COscilloscope::SetCapacity(std::uint32_t capacity) {
    // All eight or none: new rings beside the old until every one is had.
    CSampleRing next[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i)
        if (!next[i].Assign(m_rings[i], capacity)) return false;
    for (int i = 0; i < kChannelCount; ++i) std::swap(m_rings[i], next[i]);
    m_capacity = capacity;
    // The channels read the old rings' memory: show the new ones at once.
    if (m_owned && !m_frozen) ShowOwned();
    return true;
}

bool COscilloscope::AppendData(const double* const* values, std::uint32_t count) {
    if (!m_rings[0].Capacity()) {
        const std::uint32_t capacity = GetCapacity();
        for (int i = 0; i < kChannelCount; ++i) {
            if (!m_rings[i].Allocate(capacity)) {
                for (CSampleRing& ring : m_rings) ring = CSampleRing();
                return false;
            }
        }
        m_capacity = capacity;
    }
    for (int i = 0; i < kChannelCount; ++i) m_rings[i].Append(values ? values[i] : nullptr, count);
    m_ownedTick += count;
    m_owned = true;
    if (!m_frozen) ShowOwned();
    return true;
}

unsigned COscilloscope::LiveZoomAxes() const {
    const size_t depth = m_undoStacks[0].size();
    // Zooms whose entry could not be stored count as both.
    unsigned axes = depth > m_zoomAxes.size() ? kKeepX | kKeepY : 0;
    for (size_t k = 0; k < std::min(depth, m_zoomAxes.size()); ++k) axes |= m_zoomAxes[k];
    return axes;
}

void COscilloscope::ShowOwned() {
    const std::uint32_t stored = static_cast<std::uint32_t>(m_rings[0].Size());
    const std::uint32_t count =
        std::min(stored, static_cast<std::uint32_t>(std::max(m_lastPoints, 1)));
    const double* values[kChannelCount];
    for (int i = 0; i < kChannelCount; ++i) values[i] = m_rings[i].Newest(count);

    // Only a view that shows the owned samples already follows them; after a SetData, or
    // before any zoom, every range is new.
    const unsigned keep = m_showingOwned ? LiveZoomAxes() : 0;
    if (m_showingOwned) {
        double shift = static_cast<std::uint32_t>(m_ownedTick - m_shownTick);
        if (m_channels[0].m_xMin + shift >= kTickPeriod) shift -= kTickPeriod;
        // The history moves with the data, so that Out and In give their views of the newest.
        const auto move = [shift](ZoomRange& r) {
            r.xMin += shift;
            r.xMax += shift;
        };
        for (int i = 0; i < kChannelCount; ++i) {
            if (keep & kKeepX) {
                m_channels[i].m_xMin += shift;
                m_channels[i].m_xMax += shift;
            }
            std::for_each(m_undoStacks[i].begin(), m_undoStacks[i].end(), move);
            std::for_each(m_redoStacks[i].begin(), m_redoStacks[i].end(), move);
        }
    }
    m_shownTick = m_ownedTick;
    m_showingOwned = true;
    Show(m_ownedTick, values, count, keep);
}

void COscilloscope::SetFrozen(bool frozen) {
    if (frozen == m_frozen) return;
    if (frozen) {
        // The channels may read the rings, which move on: they read copies while frozen.
        try {
            for (int i = 0; i < kChannelCount; ++i) {
                const COscilloscopeChannel& channel = m_channels[i];
                if (channel.m_values)
                    m_frozenSamples[i].assign(channel.m_values, channel.m_values + channel.m_count);
                else
                    m_frozenSamples[i].clear();
            }
        } catch (const std::exception&) {
            for (std::vector<double>& copy : m_frozenSamples) std::vector<double>().swap(copy);
            return;  // not frozen: IsFrozen tells
        }
        for (int i = 0; i < kChannelCount; ++i)
            if (m_channels[i].m_values) m_channels[i].m_values = m_frozenSamples[i].data();
        m_frozen = true;
        return;
    }
    m_frozen = false;
    ClearZoomHistory();
    if (m_owned)
        ShowOwned();
    else if (m_fed)
        SetData(m_fedTick, m_fedWithValues ? m_fedValues : nullptr, m_fedCount);
    for (std::vector<double>& copy : m_frozenSamples) std::vector<double>().swap(copy);
}

bool COscilloscope::IsFrozen() const {
    return m_frozen;
}
