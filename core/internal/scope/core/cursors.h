// The two measurement cursors without a window: where a cursor's line falls on a strip, which
// line a mouse column grabs and where a drag puts it, the value a channel's samples give at a
// cursor, and the text of the box that lists what they measure.
#pragma once

#include <string>

#include "scope/core/channel_model.h"
#include "scope/core/host.h"

// Pixel columns either side of a line within which the mouse grabs it.
constexpr int kCursorGrip = 3;

// The lines are dashed, so that they stand apart from the readout's solid line: from the strip's
// top, kCursorDash rows inverted, then kCursorGap rows left as they are, and so on.
constexpr int kCursorDash = 4;
constexpr int kCursorGap = 3;

// The pixel column of a position on a strip width pixels wide, as the channel projects the sample
// at that position (m_xMin, m_xScale); false when it falls outside the strip, or the position or
// the view is not finite, or the scale is 0.
bool CursorColumn(const COscilloscopeChannelModel& channel, int width, double position,
                  int& column);

// The cursor (0 or 1) whose line column x grabs: the nearer of those shown within kCursorGrip
// columns (grip, at a window's DPI), the first where both are as near; -1 for none.
int GrabbedCursor(int x, const bool (&shown)[2], const int (&columns)[2], int grip = kCursorGrip);

// Where a drag to column x puts a cursor: on the sample position nearest to the column's centre
// when the channel projects that position onto the column, else on the centre itself, so that a
// zoomed-in drag still moves a column at a time. NaN without a finite view and scale.
double CursorPositionAt(const COscilloscopeChannelModel& channel, int x);

// The channel's samples at a position, linearly interpolated: the sample itself at a sample's
// position, else the line through the two samples around it. False, value untouched, outside the
// samples the channel holds, when a sample it comes from is not finite, or for no finite result.
bool CursorValueAt(const COscilloscopeChannelModel& channel, double position, double& value);

// What the box lists of one shown channel.
struct CCursorRow {
    std::wstring m_label;  // its name and unit as its strip shows them, or "ch<n>"
    bool m_known[2];       // whether the samples give a value at each cursor
    double m_values[2];
};

// Whether the box's font has the delta and micro signs; without, "d" and "u" stand for them.
struct CCursorSigns {
    bool m_delta = true;
    bool m_micro = true;
};

// The box's text: a line a row, tab-separated cells. A header ("", "t1", "t2", "Δt", "1/Δt"), the
// cursors' row ("", t1, t2, Δt, 1/Δt), and a row a channel (its label, v(t1), v(t2), Δv). With a
// rate above 0 times read seconds (t0 + x / rate) and 1/Δt hertz, each with the SI prefix that
// puts its number between 1 and 1000 (pico to giga); without, they read sample positions (to three
// decimals) and their inverse. Values show six significant digits; "--" stands for one that is
// missing or not finite, and for 1/Δt at Δt = 0.
std::wstring CursorBoxText(double x1, double x2, const CTimeMapping& time, const CCursorRow* rows,
                           int count, CCursorSigns signs = {});
