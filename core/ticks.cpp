/*
 * Turns an axis range and its pixel length into tick positions and label texts. CTickList::Update
 * stores the inputs and runs Locate only when they differ from the last successful ones. Locate
 * lays out the sample indexes, lets ChooseTime decide whether seconds can replace them, then fills
 * m_ticks and m_labels in one walk. The labels depend on m_timed and m_step, so both are set
 * before that walk begins.
 */
#include "scope/core/ticks.h"

#include <cmath>
#include <cstdio>
#include <new>

CTickLayout LayOutTicks(double min, double max, int length) {
    CTickLayout t;
    t.m_scale = ScaleOf(length, min, max);  // finite for every finite range
    bool isFive = false;
    t.m_step = NiceStep(min, max, isFive);
    // The distance covers the whole range plus one step; it is the same on either orientation.
    const int p1 = ValueToPixel(min, min, t.m_scale, true, 0);
    const int p2 = ValueToPixel(max + t.m_step, min, t.m_scale, true, 0);
    t.m_minorTicks = MinorTickCount(p2 - p1, isFive);
    return t;
}

// Returns the length without the terminator. Magnitudes under kEpsilon print as 0, which hides
// rounding residue and a minus sign on zero.
int FormatTickLabel(double v, wchar_t (&text)[kTickLabelSize]) {
    char narrow[kTickLabelSize];
    const int n = std::snprintf(narrow, sizeof narrow, "%g", std::fabs(v) < kEpsilon ? 0.0 : v);
    // snprintf returns the length it wanted, which can exceed the buffer; a negative result gives
    // an empty label.
    const int length = n < 0 ? 0 : n < kTickLabelSize ? n : kTickLabelSize - 1;
    for (int i = 0; i < length; ++i) text[i] = static_cast<unsigned char>(narrow[i]);
    text[length] = L'\0';
    return length;
}

CTimeRange TimeRangeOf(double indexMin, double indexMax, double hz, double t0) {
    CTimeRange r;
    r.m_min = t0 + indexMin / hz;
    r.m_max = t0 + indexMax / hz;
    r.m_finite = std::isfinite(r.m_min) && std::isfinite(r.m_max);
    return r;
}

// Picks the largest unit in which the step is at least 0.1, then enough decimals to show its
// leading digit: 0.05 gives exponent -3 and none (50 ms), 0.5 gives exponent 0 and one.
CTimeUnit TimeUnitOf(double step) {
    step = std::fabs(step);
    CTimeUnit u = {9, 0};
    // The pow calls give exact powers of ten only up to 1e22, so compare with a little slack.
    while (u.m_exponent > -12 && step < 0.1 * std::pow(10.0, u.m_exponent) * (1 - 1e-9))
        u.m_exponent -= 3;
    const double scaled = step / std::pow(10.0, u.m_exponent);
    while (u.m_decimals < 15 && scaled * std::pow(10.0, u.m_decimals) < 1 - 1e-9) ++u.m_decimals;
    return u;
}

int FormatTimeLabel(double seconds, double step, wchar_t (&text)[kTickLabelSize], bool micro) {
    static const char* const prefixes[] = {"p", "n", "u", "m", "", "k", "M", "G"};
    const CTimeUnit u = TimeUnitOf(step);
    const double scaled = seconds / std::pow(10.0, u.m_exponent);
    char narrow[kTickLabelSize];
    // Beyond 15 digits a fixed notation would not fit, nor mean more.
    const bool fixed = std::fabs(scaled) < 1e15;
    const int n = fixed ? std::snprintf(narrow, sizeof narrow, "%.*f", u.m_decimals, scaled)
                        : std::snprintf(narrow, sizeof narrow, "%g", scaled);
    const int length0 = n < 0 ? 0 : n < kTickLabelSize ? n : kTickLabelSize - 1;
    // Repeated additions leave a walk's zero a little off, on either side: it reads "0".
    bool zero = true;
    // Judged on the rounded text: -0.0001 with one decimal prints "-0.0", has no digit from 1 to
    // 9, and so loses sign and unit.
    for (int i = 0; i < length0 && narrow[i] != 'e'; ++i)
        zero = zero && (narrow[i] < '1' || narrow[i] > '9');
    int length = 0;
    if (zero) {
        narrow[length++] = '0';
    } else {
        length = length0;
        // Only zeros behind a decimal point may go: "2.0" becomes "2", but "100" printed without
        // decimals must stay whole.
        if (fixed && u.m_decimals > 0) {
            while (narrow[length - 1] == '0') --length;
            if (narrow[length - 1] == '.') --length;
        }
    }
    int out = 0;
    for (int i = 0; i < length && out < kTickLabelSize - 1; ++i)
        text[out++] = static_cast<unsigned char>(narrow[i]);
    if (!zero) {
        // Exponents run from -12 to 9 in threes, so the index stays within 0 to 7; -3 gives 3,
        // "m".
        const char* prefix = prefixes[(u.m_exponent + 12) / 3];
        wchar_t unit[4] = {L' ', 0, 0, 0};
        int k = 1;
        if (*prefix == 'u' && micro)
            unit[k++] = L'\u00B5';
        else if (*prefix)
            unit[k++] = static_cast<wchar_t>(*prefix);
        unit[k++] = L's';
        for (int i = 0; i < k && out < kTickLabelSize - 1; ++i) text[out++] = unit[i];
    }
    text[out] = L'\0';
    return out;
}

bool ChooseTime(double min, double max, const CTimeMapping& mapping, CTimeRange& time) {
    // Written as a negation so that a rate that is not a number is refused too.
    if (!(mapping.m_rate > 0.0)) return false;
    time = TimeRangeOf(min, max, mapping.m_rate, mapping.m_origin);
    // A large origin can round distinct indexes to one time: near 1e17 doubles are 16 apart. The
    // order and equality of the ends must survive, or the axis keeps its indexes.
    return time.m_finite && (time.m_min < time.m_max) == (min < max) &&
           (time.m_min == time.m_max) == (min == max);
}

bool CTickInputs::operator==(const CTickInputs& other) const {
    return m_min == other.m_min && m_max == other.m_max && m_length == other.m_length &&
           m_time.m_rate == other.m_time.m_rate && m_time.m_origin == other.m_time.m_origin &&
           m_micro == other.m_micro && m_marked == other.m_marked;
}

bool CTickList::Update(const CTickInputs& inputs) noexcept {
    if (m_located && inputs == m_inputs) return false;
    m_inputs = inputs;
    try {
        Locate();
        m_located = true;
    } catch (const std::bad_alloc&) {
        m_ticks.clear();
        m_labels.clear();
        // The next Update retries even with equal inputs.
        m_located = false;
    }
    return true;
}

void CTickList::Locate() {
    m_ticks.clear();
    m_labels.clear();
    const CTickInputs& in = m_inputs;
    const CTickLayout index = LayOutTicks(in.m_min, in.m_max, in.m_length);
    // Kept from the index range even when the ticks are laid out in seconds.
    m_scale = index.m_scale;
    CTimeRange time = {};
    m_timed = ChooseTime(in.m_min, in.m_max, in.m_time, time);
    const double min = m_timed ? time.m_min : in.m_min, max = m_timed ? time.m_max : in.m_max;
    const CTickLayout t = m_timed ? LayOutTicks(min, max, in.m_length) : index;
    const double nudge = m_timed ? TimeNudge(t.m_scale) : 0.0;
    m_step = t.m_step;
    m_minorTicks = t.m_minorTicks;
    const double minorStep = m_step / (m_minorTicks + 1);
    const auto offset = [&](double v) { return ValueToPixel(v + nudge, min, t.m_scale, true, 0); };
    ForEachTick(min, max, m_step, [&](double v) {
        // Unmarked axes still get one empty label a tick, so label indexes stay valid.
        CTickLabel label = {0, {L'\0'}};
        if (in.m_marked) label.m_length = FormatLabel(v, label.m_text);
        m_labels.push_back(label);
        m_ticks.push_back({v, offset(v), static_cast<int>(m_labels.size() - 1)});
        if (!in.m_marked) return;
        for (int k = 1; k <= m_minorTicks; ++k) {
            // Multiplied from the major tick, so rounding does not build up; a step of 10 with 4
            // minor ticks gives 2, 4, 6 and 8.
            const double w = v + k * minorStep;
            m_ticks.push_back({w, offset(w), -1});
        }
    });
}

int CTickList::FormatLabel(double v, wchar_t (&text)[kTickLabelSize]) const {
    return m_timed ? FormatTimeLabel(v, m_step, text, m_inputs.m_micro) : FormatTickLabel(v, text);
}
