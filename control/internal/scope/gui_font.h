// The font the cursor box and the readout write in: the system's GUI font, at the DPI of the
// control they belong to.
#pragma once

#include <windows.h>

#include "framework/gdi.h"

// The font for a window at dpi: the stock GUI font where dpi is the screen's, which the system made
// it for; else a copy of its description scaled from the screen's DPI to dpi, kept in font (owned
// through owner) and made anew only for another dpi; the stock font when it cannot be made.
inline HGDIOBJ GuiFontAt(int dpi, HFONT& font, int& fontDpi, CGdiMember<HFONT>& owner) {
    const HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
    int screenDpi = 0;
    {
        const CClientDC screen(nullptr);
        screenDpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    }
    if (screenDpi <= 0 || dpi == screenDpi) return stock;
    if (font && fontDpi == dpi) return font;
    LOGFONT description = {};
    if (!::GetObject(stock, sizeof description, &description)) return stock;
    description.lfHeight = ::MulDiv(description.lfHeight, dpi, screenDpi);
    owner.Reset();
    owner.Adopt(::CreateFontIndirect(&description));
    fontDpi = dpi;
    return font ? static_cast<HGDIOBJ>(font) : stock;
}
