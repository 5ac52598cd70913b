// The samples in view out of the control: saved as CSV, and copied with the picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "scope/oscilloscope.h"
#include "scope_fixtures.h"
#include "scratch_directory.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Table = std::vector<std::vector<std::string>>;

// Comma-separated text read as its fields: quoted fields with doubled quotes and line breaks
// inside, rows ended by CRLF. A row not ended so, or a stray quote, gives a row "(malformed)".
Table Parse(const std::string& text) {
    Table rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    const auto malformed = [&] {
        rows.push_back({"(malformed)"});
        return rows;
    };
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return malformed();
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') return malformed();
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            row.push_back(field);
            field.clear();
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
            i += 2;
        } else {
            return malformed();
        }
    }
    return rows;
}

// A field read as a double, NaN for an empty one; a field that is not wholly a number fails.
double Value(const std::string& field) {
    if (field.empty()) return kNan;
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    EXPECT_EQ(*end, '\0') << field;
    return v;
}

std::string ReadFileBytes(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    std::string bytes(::GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::wstring Utf16(const std::string& text) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
    return out;
}

// The control with channels 0 to 2 shown, 50 owned samples each: 0 a ramp of tenths, named with
// a comma, quotes and a unit; 1 thirds with a NaN and both infinities, named across two lines
// with a sign outside ASCII; 2 given none, unnamed.
struct DataOut : CControlTest {
    static constexpr int kCount = 50;

    void SetUp() override {
        CControlTest::SetUp();
        ASSERT_TRUE(m_scope.SubclassWindow(m_static));
        for (int i = 0; i < 3; ++i) m_scope.m_channelVisible[i] = true;
        m_scope.RecalcLayout();
        m_scope.SetLastPoints(kCount);
        for (int k = 0; k < kCount; ++k) {
            m_ramp.push_back(k * 0.1);
            m_thirds.push_back(-k / 3.0);
        }
        m_thirds[7] = kNan;
        m_thirds[8] = kInf;
        m_thirds[9] = -kInf;
        const double* values[kChannelCount] = {m_ramp.data(), m_thirds.data()};
        ASSERT_TRUE(m_scope.AppendData(values, kCount));
        ASSERT_TRUE(m_scope.SetChannelName(0, L"Pressure, \"abs\"", L"kPa"));
        ASSERT_TRUE(m_scope.SetChannelName(1, L"Line\r\n\u00B5 two"));
    }

    // What SaveData writes, as bytes; "(failed)" when it fails.
    std::string Saved() {
        const std::wstring path = m_directory / L"data.csv";
        if (m_scope.SaveData(path.c_str()) != S_OK) return "(failed)";
        return ReadFileBytes(path);
    }

    // The rows' first fields read as numbers.
    static std::vector<double> Keys(const Table& table) {
        std::vector<double> keys;
        for (std::size_t r = 1; r < table.size(); ++r) keys.push_back(Value(table[r][0]));
        return keys;
    }

    COscilloscope m_scope;
    CScratchDirectory m_directory{L"scope-data-"};
    std::vector<double> m_ramp, m_thirds;
};

TEST_F(DataOut, TheViewReadsBackAsItsSamples) {
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "with a rate" : "indices");
        if (timed) {
            ASSERT_TRUE(m_scope.SetSampleRate(1000.0, 2.5));
        }
        const std::string bytes = Saved();
        // UTF-8 without a byte-order mark, the name as the strip shows it.
        EXPECT_EQ(bytes.substr(0, 5), timed ? "time " : "index");
        EXPECT_NE(bytes.find("\"Line\r\n\xC2\xB5 two\""), std::string::npos);
        const Table table = Parse(bytes);
        ASSERT_EQ(table.size(), kCount + 1u);
        EXPECT_EQ(table[0],
                  (std::vector<std::string>{timed ? "time [s]" : "index", "Pressure, \"abs\" [kPa]",
                                            "Line\r\n\xC2\xB5 two", "Channel 3"}));
        const double first = m_scope.m_channels[0].m_firstIndex;
        for (int k = 0; k < kCount; ++k) {
            SCOPED_TRACE(k);
            const std::vector<std::string>& row = table[k + 1];
            ASSERT_EQ(row.size(), 4u);
            const double position = first + k;
            EXPECT_EQ(Value(row[0]), timed ? 2.5 + position / 1000.0 : position);
            if (!timed) {
                EXPECT_EQ(row[0], std::to_string(static_cast<long long>(position)));
            }
            EXPECT_EQ(Value(row[1]), m_ramp[k]);
            if (std::isfinite(m_thirds[k]))
                EXPECT_EQ(Value(row[2]), m_thirds[k]);
            else
                EXPECT_EQ(row[2], "");  // not a number, and the infinities
            EXPECT_EQ(row[3], "");      // a channel given no samples
        }
    }
}

TEST_F(DataOut, BetweenTheCursorsOrInAZoomedView) {
    const double first = m_scope.m_channels[0].m_firstIndex;
    ASSERT_TRUE(m_scope.SetCursorPositions(first + 19.5, first + 9.5));        // in either order
    EXPECT_EQ(Keys(Parse(Saved())).size(), static_cast<std::size_t>(kCount));  // hidden
    m_scope.SetCursorsVisible(true);
    std::vector<double> between;
    for (int k = 10; k <= 19; ++k) between.push_back(first + k);
    const Table table = Parse(Saved());
    EXPECT_EQ(Keys(table), between);
    EXPECT_EQ(Value(table[1][1]), m_ramp[10]);
    m_scope.SetCursorsVisible(false);

    // A horizontal zoom: the positions in the new X range, samples at full resolution.
    m_scope.SetZoomMode(zmHorizontal);
    const COscilloscopeChannel& strip = m_scope.m_channels[0];
    const POINT a = {static_cast<int>(0.3 * (strip.m_xMax - strip.m_xMin) * strip.m_xScale), 5};
    const POINT b = {static_cast<int>(0.6 * (strip.m_xMax - strip.m_xMin) * strip.m_xScale), 10};
    m_scope.ZoomToRect(&a, &b);
    ASSERT_GT(strip.m_xMin, first);
    ASSERT_LT(strip.m_xMax, first + kCount - 1);
    std::vector<double> inView;
    for (int k = 0; k < kCount; ++k)
        if (first + k >= strip.m_xMin && first + k <= strip.m_xMax) inView.push_back(first + k);
    ASSERT_FALSE(inView.empty());
    EXPECT_EQ(Keys(Parse(Saved())), inView);
}

TEST_F(DataOut, NothingShownOrNoSamplesGivesTheHeaderAlone) {
    for (int i = 0; i < 3; ++i) m_scope.SetChannelVisible(i, false);
    EXPECT_EQ(Saved(), "index\r\n");

    // Shown channels without samples: their columns and no rows.
    COscilloscope unfed;
    ASSERT_TRUE(unfed.SubclassWindow(NewStatic()));
    unfed.SetChannelVisible(3, true);
    const std::wstring path = m_directory / L"unfed.csv";
    ASSERT_EQ(unfed.SaveData(path.c_str()), S_OK);
    EXPECT_EQ(ReadFileBytes(path), "index,Channel 4\r\n");
}

// A write that fails leaves no file of its own, and whatever had the name as it was.
TEST_F(DataOut, AFailedSaveLeavesNoFileAndTheOldOneAsItWas) {
    EXPECT_EQ(m_scope.SaveData(nullptr), E_POINTER);
    EXPECT_EQ(m_scope.SaveData(L""), E_INVALIDARG);
    EXPECT_EQ(m_scope.SaveData((m_directory / L"missing\\data.csv").c_str()),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(m_directory.Names().empty());

    // A directory has the name.
    ASSERT_TRUE(::CreateDirectoryW((m_directory / L"taken.csv").c_str(), nullptr));
    EXPECT_TRUE(FAILED(m_scope.SaveData((m_directory / L"taken.csv").c_str())));
    EXPECT_EQ(m_directory.Names(), std::vector<std::wstring>{L"taken.csv"});
    EXPECT_TRUE(::GetFileAttributesW((m_directory / L"taken.csv").c_str()) &
                FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(::RemoveDirectoryW((m_directory / L"taken.csv").c_str()));

    // The file is open, without sharing, so it cannot be replaced; closed, it is.
    const std::wstring path = m_directory / L"open.csv";
    WriteFileBytes(path, "the older file");
    const HANDLE open =
        ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FAILED(m_scope.SaveData(path.c_str())));
    ::CloseHandle(open);
    EXPECT_EQ(ReadFileBytes(path), "the older file");
    EXPECT_EQ(m_directory.Names(), std::vector<std::wstring>{L"open.csv"});
    EXPECT_EQ(m_scope.SaveData(path.c_str()), S_OK);
    EXPECT_EQ(Parse(ReadFileBytes(path)).size(), kCount + 1u);
    EXPECT_EQ(m_directory.Names(), std::vector<std::wstring>{L"open.csv"});
}

// On a triggered frame the times count from the crossing, as the time axes do: time 0 falls
// between the two samples on either side of the level.
TEST_F(DataOut, ATriggeredFramesTimesCountFromItsCrossing) {
    COscilloscope scope;
    ASSERT_TRUE(scope.SubclassWindow(NewStatic()));
    scope.SetChannelVisible(0, true);
    scope.SetLastPoints(101);
    ASSERT_TRUE(scope.SetSampleRate(1000.0, 7.0));
    COscilloscopeTrigger trigger;
    trigger.m_mode = tmNormal;
    ASSERT_TRUE(scope.SetTrigger(trigger));
    std::vector<double> sine(400);
    for (int k = 0; k < 400; ++k) sine[k] = std::sin(2 * 3.141592653589793 * k / 37.3 + 0.4);
    const double* values[kChannelCount] = {sine.data()};
    ASSERT_TRUE(scope.AppendData(values, 400));
    ASSERT_EQ(scope.GetTriggerState(), tsTriggered);

    const std::wstring path = m_directory / L"triggered.csv";
    ASSERT_EQ(scope.SaveData(path.c_str()), S_OK);
    const Table table = Parse(ReadFileBytes(path));
    ASSERT_GT(table.size(), 90u);
    int crossings = 0;
    for (std::size_t r = 1; r + 1 < table.size(); ++r) {
        if (!(Value(table[r][0]) <= 0.0 && Value(table[r + 1][0]) > 0.0)) continue;
        ++crossings;
        EXPECT_LE(Value(table[r][1]), 0.0);
        EXPECT_GT(Value(table[r + 1][1]), 0.0);
    }
    EXPECT_EQ(crossings, 1);
}

// The clipboard's text as a string; "(none)" without it. The clipboard must be open.
std::wstring ClipboardText() {
    const HANDLE memory = ::GetClipboardData(CF_UNICODETEXT);
    const auto* text = memory ? static_cast<const wchar_t*>(::GlobalLock(memory)) : nullptr;
    if (!text) return L"(none)";
    std::wstring copy = text;
    ::GlobalUnlock(memory);
    return copy;
}

void PutText(HWND window, const wchar_t* text) {
    ASSERT_TRUE(::OpenClipboard(window));
    ASSERT_TRUE(::EmptyClipboard());
    const std::size_t size = (std::wcslen(text) + 1) * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(memory), text, size);
    ::GlobalUnlock(memory);
    EXPECT_TRUE(::SetClipboardData(CF_UNICODETEXT, memory));
    ::CloseClipboard();
}

using Clipboard = DataOut;

TEST_F(Clipboard, HoldsThePictureAndTheSavedText) {
    ASSERT_TRUE(m_scope.CopyToClipboard());
    const std::wstring saved = Utf16(Saved());
    const HBITMAP copy = m_scope.CopyPicture();
    ASSERT_TRUE(copy);
    DIBSECTION section = {};
    ASSERT_EQ(::GetObject(copy, sizeof section, &section), static_cast<int>(sizeof section));
    RECT client = {};
    m_scope.GetClientRect(&client);

    ASSERT_TRUE(::OpenClipboard(m_parent));
    EXPECT_EQ(::GetClipboardOwner(), m_scope.m_hWnd);
    EXPECT_EQ(ClipboardText(), saved);
    const HANDLE memory = ::GetClipboardData(CF_DIB);
    ASSERT_TRUE(memory);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(memory));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->biWidth, client.right);
    EXPECT_EQ(std::abs(info->biHeight), client.bottom);
    // Its pixels are the picture's, whichever way up the rows lie.
    ASSERT_EQ(info->biBitCount, 24);
    ASSERT_EQ(info->biCompression, static_cast<DWORD>(BI_RGB));
    ASSERT_GE(::GlobalSize(memory), info->biSize + info->biSizeImage);
    const auto* rows = reinterpret_cast<const BYTE*>(info) + info->biSize;
    const std::size_t stride = (static_cast<std::size_t>(info->biWidth) * 3 + 3) & ~3u;
    const auto* picture = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    int differ = 0;
    for (int y = 0; y < client.bottom; ++y) {
        const BYTE* row = rows + (info->biHeight > 0 ? client.bottom - 1 - y : y) * stride;
        for (int x = 0; x < client.right; ++x) {
            const std::uint32_t pixel = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
            differ += pixel != (picture[y * client.right + x] & 0xFFFFFF);
        }
    }
    EXPECT_EQ(differ, 0);
    ::GlobalUnlock(memory);
    // A reader that asks for a bitmap gets one of the same size.
    const HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    BITMAP described = {};
    ASSERT_TRUE(bitmap && ::GetObject(bitmap, sizeof described, &described));
    EXPECT_EQ(described.bmWidth, client.right);
    EXPECT_EQ(described.bmHeight, client.bottom);
    ::CloseClipboard();
    ::DeleteObject(copy);
}

TEST_F(Clipboard, FailsAndLeavesItAsItWasWhenItCannotBeHad) {
    PutText(m_parent, L"before");
    // Another window holds it open.
    ASSERT_TRUE(::OpenClipboard(m_parent));
    EXPECT_FALSE(m_scope.CopyToClipboard());
    ::CloseClipboard();
    // No window, or no picture.
    COscilloscope unattached;
    EXPECT_FALSE(unattached.CopyToClipboard());
    COscilloscope empty;
    ASSERT_TRUE(empty.SubclassWindow(NewStatic()));
    empty.MoveWindow(RECT{0, 0, 0, 0}, FALSE);
    EXPECT_FALSE(empty.CopyToClipboard());

    ASSERT_TRUE(::OpenClipboard(m_parent));
    EXPECT_EQ(ClipboardText(), L"before");
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIB));
    ::CloseClipboard();
}

// A million samples a channel, shown whole: every one is written, row by row.
struct MillionDataOut : CControlTest {
    static constexpr std::uint32_t kCount = 1000000;

    void SetUp() override {
        CControlTest::SetUp();
        ASSERT_TRUE(m_scope.SubclassWindow(m_static));
        ASSERT_TRUE(m_scope.SetCapacity(kCount));
        m_scope.SetLastPoints(static_cast<int>(kCount));
        m_scope.SetChannelVisible(0, true);
        std::vector<double> thirds(kCount);
        for (std::uint32_t k = 0; k < kCount; ++k) thirds[k] = k / 3.0;
        const double* values[kChannelCount] = {thirds.data(), thirds.data()};
        ASSERT_TRUE(m_scope.AppendData(values, kCount));
    }

    COscilloscope m_scope;
    CScratchDirectory m_directory{L"scope-data-"};
};

TEST_F(MillionDataOut, EverySampleIsWritten) {
    const std::wstring path = m_directory / L"million.csv";
    ASSERT_EQ(m_scope.SaveData(path.c_str()), S_OK);
    const std::string bytes = ReadFileBytes(path);
    const std::string header = "index,Channel 1\r\n";
    ASSERT_EQ(bytes.compare(0, header.size(), header), 0);
    // Every row in order, each sample read back as it was given.
    std::uint32_t k = 0, wrong = 0;
    for (std::size_t at = header.size(); at < bytes.size(); ++k) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) break;
        char* rest = nullptr;
        const unsigned long index = std::strtoul(bytes.c_str() + at, &rest, 10);
        const double value = std::strtod(rest + 1, &rest);
        wrong += index != k || *rest != '\r' || value != k / 3.0;
        at = end + 2;
    }
    EXPECT_EQ(k, kCount);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

// The clipboard's text stays within its limit: beyond it, the picture goes alone.
TEST_F(MillionDataOut, TheClipboardTakesTheTextUpToItsLimit) {
    const std::wstring path = m_directory / L"data.csv";
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "two channels" : "one channel");
        m_scope.SetChannelVisible(1, second);
        ASSERT_EQ(m_scope.SaveData(path.c_str()), S_OK);
        const std::string bytes = ReadFileBytes(path);
        ASSERT_EQ(bytes.size() > COscilloscope::kClipboardTextLimit, second);
        ASSERT_TRUE(m_scope.CopyToClipboard());
        ASSERT_TRUE(::OpenClipboard(m_parent));
        EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
        if (second)
            EXPECT_FALSE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
        else
            EXPECT_TRUE(ClipboardText() == Utf16(bytes));  // not printed: 26 MB
        ::CloseClipboard();
    }
}

}  // namespace
