// Small owners for the GDI objects a paint creates, and for selecting them into a device
// context: the previous object goes back only when there was one, and an object is deleted only
// when it exists. Destruction runs in reverse declaration order, so declaring the objects first
// and their selections after restores every previous object before any of ours is deleted.
// Every creation and deletion is counted, so tests can prove that painting leaks nothing.
#pragma once

#include "framework/win32.h"

// Creations and deletions of GDI objects by these owners, since the process started.
struct CGdiCount {
    static long s_created;
    static long s_deleted;
};

// Owns one pen, brush, font, bitmap or memory device context.
template <class THandle>
class CGdiObject {
public:
    explicit CGdiObject(THandle handle) : m_handle(handle) {
        if (m_handle) ++CGdiCount::s_created;
    }
    ~CGdiObject() { Reset(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    operator THandle() const { return m_handle; }

    // Deletes the object now, where the order of a paint asks for it.
    void Reset() {
        if (m_handle && Delete()) ++CGdiCount::s_deleted;
        m_handle = nullptr;
    }

private:
    BOOL Delete() { return ::DeleteObject(m_handle); }
    THandle m_handle;
};

template <>
inline BOOL CGdiObject<HDC>::Delete() {
    return ::DeleteDC(m_handle);
}

using CPen = CGdiObject<HPEN>;
using CBrush = CGdiObject<HBRUSH>;
using CBitmap = CGdiObject<HBITMAP>;
using CMemoryDC = CGdiObject<HDC>;

// Selects an object into a device context for the lifetime of this owner. Selecting a missing
// object does nothing, and nothing is restored for it.
class CSelection {
public:
    CSelection(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_previous(object ? ::SelectObject(dc, object) : nullptr) {}
    ~CSelection() {
        if (m_previous) ::SelectObject(m_dc, m_previous);
    }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// The header of a top-down 32 bpp BI_RGB bitmap: the layout the control writes pixels in.
inline BITMAPINFO PixelHeader(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
