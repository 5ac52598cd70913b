// A top-down DIB section with a memory device context, for painting in tests and reading the
// pixels back, from what was drawn into it or copied from a window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scope/core/raster.h"

class CDib {
public:
    // 32 bits a pixel unless bits says otherwise; surface, Pixel and Picture read 32-bit ones only.
    CDib(int width, int height, int bits = 32)
        : m_width(width),
          m_height(height),
          m_bitsPerPixel(bits),
          m_stride(static_cast<std::size_t>((width * bits + 31) / 32 * 4)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_previous = ::SelectObject(m_dc, m_bitmap);
    }
    ~CDib() {
        ::SelectObject(m_dc, m_previous);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    HDC dc() const { return m_dc; }
    // The bits for drawing that writes them directly; GdiFlush before reading them back.
    CPixelBuffer surface() const {
        return {static_cast<std::uint32_t*>(m_bits), m_width, m_height, m_width};
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

    COLORREF Pixel(int x, int y) const {
        ::GdiFlush();
        const std::uint32_t v = static_cast<const std::uint32_t*>(m_bits)[y * m_width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    // Rows x0..x1-1 of rows y0..y1-1 as text: one character per pixel from the legend, '?' for
    // a colour it does not name.
    std::vector<std::string> Picture(int x0, int y0, int x1, int y1,
                                     const std::vector<std::pair<COLORREF, char>>& legend) const {
        std::vector<std::string> rows;
        for (int y = y0; y < y1; ++y) {
            std::string row;
            for (int x = x0; x < x1; ++x) {
                char c = '?';
                for (const auto& entry : legend)
                    if (entry.first == Pixel(x, y)) c = entry.second;
                row += c;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Every byte of the bits the same: a background that no drawing under test uses.
    void Fill(std::uint8_t value) {
        ::GdiFlush();
        std::memset(m_bits, value, m_stride * m_height);
    }

    // What the window shows from the top left corner of its client area, as far as this reaches.
    void CopyFrom(HWND window) {
        ::GdiFlush();
        const HDC dc = ::GetDC(window);
        ::BitBlt(m_dc, 0, 0, m_width, m_height, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(window, dc);
    }

    // "" when other holds the same bytes, else the first pixel that differs and how many bytes
    // do.
    std::string Difference(const CDib& other) const {
        if (other.m_width != m_width || other.m_height != m_height ||
            other.m_bitsPerPixel != m_bitsPerPixel)
            return "size";
        ::GdiFlush();
        const auto* a = static_cast<const unsigned char*>(m_bits);
        const auto* b = static_cast<const unsigned char*>(other.m_bits);
        const std::size_t bytes = m_stride * m_height;
        std::size_t first = bytes, count = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            if (a[i] != b[i]) {
                if (!count++) first = i;
            }
        if (!count) return "";
        const std::size_t x = first % m_stride / (m_bitsPerPixel / 8), y = first / m_stride;
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") and " +
               std::to_string(count) + " bytes in all";
    }

private:
    int m_width, m_height, m_bitsPerPixel;
    std::size_t m_stride;  // bytes a row
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    void* m_bits = nullptr;
};

// What the window shows in its client area now.
inline std::unique_ptr<CDib> Screen(HWND window) {
    RECT client = {};
    ::GetClientRect(window, &client);
    auto dib = std::make_unique<CDib>(client.right, client.bottom);
    dib->CopyFrom(window);
    return dib;
}
