// What the channels of the control ask of their container, and the settings behind it.
#pragma once

#include "scope/core/win_types.h"

// Every per-channel array of the control has this many entries.
constexpr int kChannelCount = 8;

// The marker drawn at every sample point.
enum PointStyle : int { psNone, psUTriangle, psDTriangle, psDiamond, psCircle, psCross, psXCross };

// Which view ranges a finished mouse selection changes.
enum ZoomMode : int { zmRectangle, zmHorizontal, zmVertical };

// A step through the zoom history.
enum ZoomStep : int { zsOut, zsIn, zsTop };

// The keys held with a key that IOscilloscopeHost::Key is given.
constexpr unsigned kShiftKey = 1, kControlKey = 2;

// One zoom history entry: a channel's X and Y view ranges at one moment.
struct ZoomRange {
    double xMin;
    double xMax;
    double yMin;
    double yMax;
};

// How sample indices map to seconds on the time axes and the grid.
struct CTimeMapping {
    double m_rate;    // samples per second; 0: none, they read sample indices
    double m_origin;  // seconds at sample index 0
};

// The container as its children see it: the shared settings, where finished selections and
// history steps go, and the end of a child's paint. The accessors only read; nothing is owned
// through this interface.
class IOscilloscopeHost {
public:
    virtual bool IsGridVisible() const = 0;
    virtual bool IsRangeReset() const = 0;
    virtual bool IsMarginEnabled() const = 0;
    virtual double GetMarginDivisor() const = 0;
    virtual bool IsZoomEnabled() const = 0;
    // step: 0 Out, 1 In, 2 Top; other values do nothing.
    virtual void ZoomHistory(int step) = 0;
    // The anchor and the opposite corner of a selection, in the channel's client coordinates.
    virtual void ZoomToRect(const POINT* corner1, const POINT* corner2) = 0;
    virtual int GetZoomMode() const = 0;
    virtual int GetPointStyle() const = 0;
    // After the nine above, whose slots stay where hosts built against them find them; a host
    // that has no use for these need not write them.
    // The mapping of the time axes and the grid; by default none, and they read indices.
    virtual CTimeMapping GetTimeMapping() const { return {0.0, 0.0}; }
    // A child's paint has ended: the other children waiting for new samples paint now.
    virtual void ChildPainted(HWND) noexcept {}
    // The wheel turned by delta units (120 a notch; horizontal: the tilt) over a channel's
    // window at `at`, its client coordinates, keys as the wheel message gives them. True when
    // the host took it; by default nobody does.
    virtual bool Wheel(HWND, POINT, double, unsigned, bool) noexcept { return false; }
    // Whether a middle-button (or Shift + left) drag pans; by default it does not.
    virtual bool CanPan() const noexcept { return false; }
    // A pan drag over a channel's window moved from `from` to `to`, its client coordinates;
    // first until a move of the drag has moved the view. True when this one did.
    virtual bool Pan(HWND, POINT, POINT, bool) noexcept { return false; }
    // Whether the channels take the keyboard focus when clicked and show a cue for it; by
    // default not.
    virtual bool WantsKeys() const noexcept { return false; }
    // A key went down on a channel's window, with kShiftKey and kControlKey as they were held;
    // true when the host took it.
    virtual bool Key(HWND, unsigned, unsigned) noexcept { return false; }
    // A channel's window took the keyboard focus while WantsKeys holds.
    virtual void ChannelFocused(HWND) noexcept {}

protected:
    ~IOscilloscopeHost() = default;  // never deleted through the interface
};
