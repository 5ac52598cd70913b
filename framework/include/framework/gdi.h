// Small owners for the GDI handles a window uses: the objects a paint creates, their selection
// into a device context, the device contexts of painting and of a window, and an object that a
// class keeps in a plain handle member. The previous object goes back only when there was one,
// and an object is deleted only when it exists. Destruction runs in reverse declaration order, so
// declaring the objects first and their selections after restores every previous object before
// any of ours is deleted. Every creation and deletion of a GDI object by these owners is counted,
// so tests can prove that painting leaks nothing.
#pragma once

#include "framework/win32.h"

// Creations and deletions of GDI objects by these owners, since the process started.
struct CGdiCount {
    static long s_created;
    static long s_deleted;
};

// Owns one pen, brush, bitmap or memory device context.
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

    // Hands the object to the caller, who deletes it: no longer counted as one of ours.
    THandle Release() {
        if (m_handle) --CGdiCount::s_created;
        const THandle handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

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

// Owns the GDI object (or memory device context) that a handle member of its owner holds: the
// owner's class exposes the handle as a plain member, and whatever object the member holds when
// this goes is deleted.
template <class THandle>
class CGdiMember {
public:
    explicit CGdiMember(THandle& member) : m_member(member) {}
    ~CGdiMember() { Reset(); }
    CGdiMember(const CGdiMember&) = delete;
    CGdiMember& operator=(const CGdiMember&) = delete;

    // Stores a newly created object in the member.
    void Adopt(THandle handle) {
        m_member = handle;
        if (handle) ++CGdiCount::s_created;
    }
    // Deletes the member's object now; the member is then empty.
    void Reset() {
        if (m_member && Delete(m_member)) ++CGdiCount::s_deleted;
        m_member = nullptr;
    }

private:
    static BOOL Delete(HGDIOBJ object) { return ::DeleteObject(object); }
    static BOOL Delete(HDC dc) { return ::DeleteDC(dc); }

    THandle& m_member;
};

// Painting a window, from BeginPaint to EndPaint. End ends it early, where the order of a paint
// asks for it; it ends once.
class CPaintDC {
public:
    explicit CPaintDC(HWND window) : m_window(window), m_dc(::BeginPaint(window, &m_paint)) {}
    ~CPaintDC() { End(); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    operator HDC() const { return m_dc; }
    void End() {
        if (m_window) ::EndPaint(m_window, &m_paint);
        m_window = nullptr;
        m_dc = nullptr;
    }

private:
    HWND m_window;
    PAINTSTRUCT m_paint;
    HDC m_dc;
};

// A window's device context (the screen's for a null window), from GetDC to ReleaseDC.
class CClientDC {
public:
    explicit CClientDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~CClientDC() {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
    }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A two-point Polyline: a line from the first point up to, not including, the second, in the
// selected pen.
inline void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
    const POINT points[] = {{x0, y0}, {x1, y1}};
    ::Polyline(dc, points, 2);
}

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
