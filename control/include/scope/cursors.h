// The control's two measurement cursors: their positions, kept here alone, in sample positions
// (the channels' X coordinate); a dashed line inverted across every shown strip at each, which
// the mouse drags; and a box at the control's top right with the times and each shown channel's
// values at both. Off by default.
#pragma once

#include "scope/channel.h"
#include "scope/cursor_box.h"

class COscilloscope;

class CMeasureCursors : public IChannelMeasure {
public:
    explicit CMeasureCursors(COscilloscope& scope) : m_scope(scope) {}
    virtual ~CMeasureCursors();
    CMeasureCursors(const CMeasureCursors&) = delete;
    CMeasureCursors& operator=(const CMeasureCursors&) = delete;

    // On shows the lines and the box, the first time at a third and two thirds of the view
    // unless positions were set; off takes them away, ends a drag and destroys the box.
    void SetVisible(bool on);
    bool IsVisible() const { return m_visible; }
    // False, nothing changed, for a position that is not finite. A change moves the lines and
    // tells the parent.
    bool SetPositions(double x1, double x2);
    // False, outputs untouched, while the cursors have no positions: never set, never shown.
    bool GetPositions(double& x1, double& x2) const;
    // Both positions moved by shift, the lines with them; the parent is not told. The caller
    // refreshes the box once the view they moved with is shown.
    void Move(double shift);

    // The box brought up to the samples, names, time mapping and layout shown now: the control
    // calls it after each fed picture and each change of those. Only while the cursors show.
    void Refresh() noexcept;
    // The box destroyed, with the control's window; the lines go with the strips' windows.
    void Release();

    int MeasureColumns(const COscilloscopeChannel& channel, int (&columns)[2]) override;
    bool IsMeasureGrip(const COscilloscopeChannel& channel, POINT at) override;
    bool OnMeasureGrab(const COscilloscopeChannel& channel, POINT at) override;
    void OnMeasureDrag(const COscilloscopeChannel& channel, POINT at) override;
    void OnMeasureRelease(const COscilloscopeChannel& channel) override;

private:
    // The cursor whose line is at `at` on the channel, or -1, with the line's column.
    int Grabbed(const COscilloscopeChannel& channel, POINT at, int& column) const;
    // The lines of every strip brought to the positions, and the box.
    void Moved();
    void NotifyMoved();

    COscilloscope& m_scope;
    bool m_visible = false;
    bool m_placed = false;   // the positions below hold: set, or shown once
    double m_x[2] = {0, 0};  // where the cursors are, in sample positions
    int m_dragged = -1;      // the cursor the mouse moves
    int m_grabOffset = 0;    // from the mouse's column to its line's, at the press
    CCursorBox m_box;        // made when first shown, destroyed by Release or when off
};
