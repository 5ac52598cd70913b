#include "scope/cursor_box.h"

#include <algorithm>

#include "framework/gdi.h"
#include "scope/core/dpi.h"
#include "scope/gui_font.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_BORDER;
// Owned, so it stays above the control's window; not topmost, so it does not stay above others.
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
constexpr int kPadding = 3;    // between the box's border and its text, at 96 DPI
constexpr int kColumnGap = 8;  // between two columns

bool HasGlyph(HDC dc, wchar_t c) {
    WORD glyph = 0;
    return ::GetGlyphIndicesW(dc, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
           glyph != 0xFFFF;
}

// Calls cell(row, column, first, length) for each tab-separated cell of each line.
template <class Cell>
void ForEachCell(const std::wstring& text, Cell&& cell) {
    int row = 0, column = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L'\t' && text[i] != L'\n') continue;
        cell(row, column, text.c_str() + start, static_cast<int>(i - start));
        start = i + 1;
        if (i < text.size() && text[i] == L'\n') {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
}

}  // namespace

HGDIOBJ CCursorBox::Font() {
    return GuiFontAt(m_dpi, m_font, m_fontDpi, m_fontOwner);
}

bool CCursorBox::CreateBox(HWND owner) {
    if (!Create(owner, RECT{}, L"", kStyle, kExStyle)) return false;
    const CClientDC dc(m_hWnd);
    CSelection font(dc, Font());
    m_delta = HasGlyph(dc, L'\u0394');
    m_micro = HasGlyph(dc, L'\u00B5');
    return true;
}

void CCursorBox::Measure(HDC dc, std::vector<int>& widths, int& rows) const {
    rows = 0;
    ForEachCell(m_text, [&](int row, int column, const wchar_t* first, int length) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(dc, first, length, &size);
        if (static_cast<int>(widths.size()) <= column) widths.resize(column + 1, 0);
        widths[column] = std::max<int>(widths[column], size.cx);
        rows = row + 1;
    });
}

void CCursorBox::Show(const std::wstring& text, POINT topRight) {
    const bool changed = text != m_text;
    if (changed) {
        m_text = text;
        ::SetWindowTextW(m_hWnd, text.c_str());
    }
    RECT frame = {};
    GetWindowRect(&frame);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (changed || !IsShown() || m_sizedAt != m_dpi) {
        const bool dpiChanged = m_sizedAt != m_dpi;
        m_sizedAt = m_dpi;
        const int padding = ScaleToDpi(kPadding, m_dpi), gap = ScaleToDpi(kColumnGap, m_dpi);
        std::vector<int> widths;
        int rows = 0;
        TEXTMETRICW metrics = {};
        {
            const CClientDC dc(m_hWnd);
            CSelection font(dc, Font());
            Measure(dc, widths, rows);
            ::GetTextMetricsW(dc, &metrics);
        }
        int inner = 0;
        for (int w : widths) inner += w;
        inner += gap * std::max<int>(0, static_cast<int>(widths.size()) - 1);
        RECT size = {0, 0, inner + 2 * padding, rows * metrics.tmHeight + 2 * padding};
        ::AdjustWindowRectEx(&size, kStyle, FALSE, kExStyle);
        // Shown, it does not narrow: values that flow change their widths with every frame, and
        // a box that followed them would jitter and be resized, and repainted, each time.
        const bool keep = IsShown() && !dpiChanged;
        width = keep ? std::max<int>(width, size.right - size.left) : size.right - size.left;
        height = size.bottom - size.top;
    }
    const int x = topRight.x - width, y = topRight.y;
    const bool placed = changed || !IsShown() || frame.left != x || frame.top != y ||
                        frame.right - frame.left != width || frame.bottom - frame.top != height;
    if (placed)
        SetWindowPos(nullptr, x, y, width, height, SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // Moved or resized, a window may keep its old pixels where they were (an X server keeps
    // them at the top-left corner): it paints anew.
    if (placed) Invalidate(FALSE);
}

void CCursorBox::Hide() {
    if (IsShown())
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

LRESULT CCursorBox::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    CPaintDC dc(m_hWnd);
    RECT client = {};
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    CSelection font(dc, Font());
    std::vector<int> widths;
    int rows = 0;
    Measure(dc, widths, rows);
    const int padding = ScaleToDpi(kPadding, m_dpi), gap = ScaleToDpi(kColumnGap, m_dpi);
    std::vector<int> lefts(widths.size(), padding);
    for (std::size_t k = 1; k < widths.size(); ++k) lefts[k] = lefts[k - 1] + widths[k - 1] + gap;
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    // Labels from the left, numbers to the right of their columns, so that their digits line up.
    ForEachCell(m_text, [&](int row, int column, const wchar_t* first, int length) {
        const bool label = column == 0;
        ::SetTextAlign(dc, (label ? TA_LEFT : TA_RIGHT) | TA_TOP | TA_NOUPDATECP);
        const int x = label ? lefts[column] : lefts[column] + widths[column];
        ::ExtTextOutW(dc, x, padding + row * metrics.tmHeight, 0, nullptr, first,
                      static_cast<UINT>(length), nullptr);
    });
    return 0;
}
