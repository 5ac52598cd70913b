// A top-down 32-bit DIB section with a memory device context, for painting in tests and reading
// the pixels back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scope/core/marker_sprite.h"

class CDib {
public:
    CDib(int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = ::CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<const std::uint32_t*>(bits);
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
        return {const_cast<std::uint32_t*>(m_bits), m_width, m_height, m_width};
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

    COLORREF Pixel(int x, int y) const {
        ::GdiFlush();
        const std::uint32_t v = m_bits[y * m_width + x];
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

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    const std::uint32_t* m_bits;
};
