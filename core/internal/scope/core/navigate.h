// The arithmetic of zooming and panning a view range by wheel, drag or key, without windows:
// every result is finite, ordered and as wide as doubles can still tell apart.
#pragma once

// A wheel's notch, in the units its messages count (a precision touchpad sends fractions).
constexpr int kWheelNotch = 120;
// One notch towards the user zooms in to this share of the width; away, out by its inverse.
constexpr double kWheelZoomPerNotch = 0.8;
// The most notches one message counts: far beyond any gesture, and 0.8^100 keeps a width of 1e6
// above 1e-4.
constexpr double kMostNotches = 100;

// The width factor of delta wheel units: 0.8 for +120, 1.25 for -120, 0.8^(delta / 120) for a
// fraction or many notches, clamped to 100 notches either way.
double WheelZoomFactor(double delta);

// Zooms [min, max] to factor times its width about anchor, which keeps its place: its share of
// the range is the same before and after (anchor outside the range counts as its nearer end).
// The width stays at least MinimumWidth and the ends within +-DBL_MAX. False, nothing changed,
// for a range that is not finite and open, a factor that is not finite and above 0, an anchor
// that is not finite, or when the range stays as it is.
bool ZoomRangeAbout(double& min, double& max, double anchor, double factor);

// Moves [min, max] by fraction of its width (positive: towards max), keeping its width; at
// +-DBL_MAX it stops there. False, nothing changed, as for ZoomRangeAbout, and for a range whose
// width doubles cannot hold.
bool PanRange(double& min, double& max, double fraction);

// The narrowest range about v that a zoom leaves: 2^-40 of its magnitude, and never below the
// smallest normal double, so that both ends and every pixel between them stay apart.
double MinimumWidth(double v);
