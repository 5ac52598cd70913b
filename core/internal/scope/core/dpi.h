// Pixel sizes at a window's DPI: the control's sizes are given at 96 DPI, and a window at
// another DPI draws each of them round(px * dpi / 96) pixels long.
#pragma once

constexpr int kBaseDpi = 96;

// px scaled from 96 DPI to dpi, rounded to the nearest pixel, halves away from zero, so that a
// size and its negative scale alike. A dpi that is not positive counts as 96.
constexpr int ScaleToDpi(int px, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return px;
    const long long twice = 2LL * (px < 0 ? -px : px) * dpi;
    const int scaled = static_cast<int>((twice + kBaseDpi) / (2 * kBaseDpi));
    return px < 0 ? -scaled : scaled;
}

// The DPI a window reads, kept in the range the control scales to: what lies outside it (a
// broken answer) counts as 96.
constexpr int UsableDpi(int dpi) {
    return dpi >= 48 && dpi <= 960 ? dpi : kBaseDpi;
}
