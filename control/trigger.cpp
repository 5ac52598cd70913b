// The control's trigger: the feed decides the frames, the control shows their marks and tells
// its parent.
#include <cmath>

#include "scope/oscilloscope.h"

namespace {

std::uint64_t NowMs() {
    LARGE_INTEGER now = {}, frequency = {};
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart <= 0 || now.QuadPart < 0) return 0;
    // In two parts, so that the product cannot overflow.
    const LONGLONG seconds = now.QuadPart / frequency.QuadPart;
    // The rest is less than one second of ticks, so multiplying it by 1000 stays small. At
    // 10,000,000 ticks a second a count of 12,345,678 gives 1 second and a rest of 2,345,678,
    // hence 1000 + 234 = 1234 ms.
    const LONGLONG rest = now.QuadPart % frequency.QuadPart;
    return static_cast<std::uint64_t>(seconds) * 1000 +
           static_cast<std::uint64_t>(rest * 1000 / frequency.QuadPart);
}

const wchar_t* StateText(int state) {
    switch (state) {
        case tsArmed:
            return L"Wait";
        case tsTriggered:
            return L"Trig'd";
        case tsAuto:
            return L"Auto";
        case tsStopped:
            return L"Stop";
        default:
            return L"";
    }
}

}  // namespace

std::uint64_t COscilloscope::Now() {
    return NowMs();
}

bool COscilloscope::SetTrigger(const COscilloscopeTrigger& trigger) {
    const FeedChange change = m_feed.SetTrigger(trigger, Now());
    // The feed answers None for an invalid trigger or while its source is borrowed samples; marks
    // and picture then stay as they are.
    if (change == FeedChange::None) return false;
    Apply(change);
    UpdateTriggerMarks();
    PresentFresh();
    return true;
}

void COscilloscope::ArmTrigger() {
    if (m_feed.Trigger().m_mode == tmOff) return;
    m_feed.ArmTrigger(Now());
    UpdateTriggerMarks();
    PresentFresh();
}

CTimeMapping COscilloscope::GetTimeMapping() const {
    // The negated test also turns away a NaN rate. With a frame, the origin puts time zero on the
    // crossing: at rate 1000 and crossing 2500 it is -2.5, so position 2500 reads -2.5 + 2.5 = 0
    // s.
    if (!m_framed || !(m_timeMapping.m_rate > 0.0)) return m_timeMapping;
    return {m_timeMapping.m_rate, -m_crossing / m_timeMapping.m_rate};
}

void COscilloscope::UpdateTriggerMarks() {
    const int state = GetTriggerState();
    const COscilloscopeTrigger trigger = m_feed.Trigger();
    const bool on = state != tsOff;
    const COLORREF color = m_channels[trigger.m_channel].m_lineColor;
    for (COscilloscopeAxis* axis : {&m_topAxis, &m_bottomAxis})
        if (axis->SetMark(on && m_framed, m_crossing, color)) m_fresh |= BitOf(*axis);
    int top = -1;  // the strip whose corner tells the state
    for (int i = 0; i < kChannelCount && top < 0; ++i)
        if (m_channelVisible[i]) top = i;
    // Hidden channels are visited too, so a strip that was the source or carried the badge loses
    // it when the trigger moves.
    for (int i = 0; i < kChannelCount; ++i) {
        const bool source = on && i == trigger.m_channel;
        for (COscilloscopeAxis* axis : {&m_leftAxes[i], &m_rightAxes[i]})
            if (axis->SetMark(source, trigger.m_level, color)) m_fresh |= BitOf(*axis);
        if (m_channels[i].SetBadge(on && i == top ? StateText(state) : L""))
            m_fresh |= BitOf(m_channels[i]);
    }
}

void COscilloscope::NotifyTriggered() {
    // Cleared before the parent is told, so a note raised while the parent handles this one is not
    // lost.
    m_triggerNote = false;
    NMOSCTRIGGER note = {};
    note.position = m_crossingCount;
    note.state = GetTriggerState();
    NotifyParent(note.hdr, OSCN_TRIGGERED);
}
