// The cursor readout of the control: a vertical line inverted across every shown strip at the
// mouse's X, and a small popup window beside the mouse with each shown channel's sample nearest
// to that X. The popup is a window of its own so that showing, moving and hiding the values never
// repaints a strip.
#pragma once

#include "scope/channel.h"
#include "scope/readout_popup.h"

class COscilloscope;

class CCursorReadout : public IChannelCursor {
public:
    explicit CCursorReadout(COscilloscope& scope) : m_scope(scope) {}
    virtual ~CCursorReadout();
    CCursorReadout(const CCursorReadout&) = delete;
    CCursorReadout& operator=(const CCursorReadout&) = delete;

    // Off takes the line and the popup away and tells the channels no more.
    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    // Takes the line off every strip and hides the popup; the next move shows them again.
    void Hide();
    // Hide, and the popup window destroyed.
    void Release();

    // Lists the values at the place the mouse last moved to again, and moves the lines there:
    // the control calls it after each fed picture, so that a resting readout follows the data.
    // The popup changes only when its text does; nothing while the readout is hidden.
    void Refresh();

    void OnCursorMove(COscilloscopeChannel& channel, POINT at) override;
    void OnCursorLeave(COscilloscopeChannel& channel) override;
    void OnDragStart(COscilloscopeChannel& channel) override;

private:
    bool EnsurePopup();
    // The lines and the values at screen; moved: the mouse moved there, and the popup follows it.
    void ShowAt(POINT screen, bool moved);

    COscilloscope& m_scope;
    bool m_on = false;
    CReadoutPopup m_popup;   // created at the first move, destroyed by Release
    HWND m_hover = nullptr;  // the strip whose leaving is tracked
    POINT m_at = {0, 0};     // where the mouse last moved, in screen coordinates
};
