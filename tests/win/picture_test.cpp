// The control's pictures: printed, copied and saved, each the pixels the control shows on screen.
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dib.h"
#include "parent.h"
#include "scope/oscilloscope.h"
#include "scope_fixtures.h"
#include "scratch_directory.h"

namespace {

constexpr COLORREF kControlBack = RGB(0x30, 0x60, 0x90);

// How the control came to be, and the colour between its children.
struct Scene {
    const char* name;
    bool subclassed;  // a dialog's static, or a window of the control's own class
    COLORREF controlBack;
};

const Scene kScenes[] = {
    {"subclassed static", true, kDefaultColor},
    {"own window", false, kDefaultColor},
    {"subclassed static, own colour", true, kControlBack},
    {"own window, own colour", false, kControlBack},
};

// One reference to a COM object, released with this owner.
template <class T>
struct CRef {
    CRef() = default;
    ~CRef() {
        if (p) p->Release();
    }
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;
    T* operator->() const { return p; }
    T* p = nullptr;
};

// The bytes of a 32 bpp DIB section as they lie in memory, read as top-down rows; null for
// another bitmap.
std::unique_ptr<CDib> BitsOf(HBITMAP bitmap) {
    DIBSECTION section = {};
    if (::GetObject(bitmap, sizeof section, &section) != static_cast<int>(sizeof section) ||
        section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits)
        return nullptr;
    auto dib = std::make_unique<CDib>(section.dsBm.bmWidth, section.dsBm.bmHeight);
    ::GdiFlush();
    std::memcpy(dib->surface().m_bits, section.dsBm.bmBits,
                static_cast<std::size_t>(section.dsBm.bmWidth) * section.dsBm.bmHeight * 4);
    return dib;
}

// The colour channels only: what a file keeps of a pixel.
void ClearAlpha(CDib& dib) {
    ::GdiFlush();
    const CPixelBuffer pixels = dib.surface();
    for (int i = 0; i < pixels.m_width * pixels.m_height; ++i) pixels.m_bits[i] &= 0xFFFFFF;
}

bool Shows(const CDib& dib, COLORREF color) {
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            if (dib.Pixel(x, y) == color) return true;
    return false;
}

// An image file decoded by the platform's imaging component, without alpha; null when it
// cannot be read.
std::unique_ptr<CDib> Decode(const std::wstring& path) {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::unique_ptr<CDib> dib;
    {
        CRef<IWICImagingFactory> factory;
        CRef<IWICBitmapDecoder> decoder;
        CRef<IWICBitmapFrameDecode> frame;
        CRef<IWICFormatConverter> converter;
        UINT width = 0, height = 0;
        if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory,
                                         reinterpret_cast<void**>(&factory.p))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(
                path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder.p)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame.p)) &&
            SUCCEEDED(frame->GetSize(&width, &height)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converter.p)) &&
            SUCCEEDED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR,
                                            WICBitmapDitherTypeNone, nullptr, 0,
                                            WICBitmapPaletteTypeCustom))) {
            dib = std::make_unique<CDib>(static_cast<int>(width), static_cast<int>(height));
            ::GdiFlush();
            if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                             reinterpret_cast<BYTE*>(dib->surface().m_bits))))
                dib.reset();
        }
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    if (dib) ClearAlpha(*dib);
    return dib;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string ReadFileBytes(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    std::string bytes(::GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    return bytes;
}

struct CPictureTest : CControlTest {
    // The control in the shown parent as the scene has it: fed, every kind of axis shown, the grid
    // and markers on, painted on screen.
    void Make(COscilloscope& scope, const Scene& scene) {
        if (scene.subclassed) {
            ASSERT_TRUE(scope.SubclassWindow(NewStatic()));
        } else {
            ASSERT_TRUE(
                scope.Create(m_parent, RECT{0, 0, 400, 300}, nullptr, WS_CHILD | WS_VISIBLE));
        }
        scope.m_topAxisVisible = scope.m_rightAxesVisible = true;
        scope.SetPointStyle(psCircle);
        COscilloscopeColors colors;
        colors.m_controlBack = scene.controlBack;
        scope.SetColors(colors);
        ShowAndFeed(scope);
        ::RedrawWindow(m_parent, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
    }
    void SetUp() override {
        CControlTest::SetUp();
        ::DestroyWindow(m_static);  // each control gets a static of its own
    }
};

using Picture = CPictureTest;

TEST_F(Picture, PrintingAndCopyingGiveTheScreensPixels) {
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        COscilloscope scope;
        Make(scope, scene);
        const std::unique_ptr<CDib> screen = Screen(scope);
        // A picture worth comparing: strips with markers, axes, and the gaps between strips.
        ASSERT_EQ(screen->width(), 400);
        EXPECT_TRUE(Shows(*screen, RGB(255, 255, 0)));              // a marker's inside
        EXPECT_TRUE(Shows(*screen, RGB(0x80, 0x80, 0x80)));         // the grid
        EXPECT_TRUE(Shows(*screen, ::GetSysColor(COLOR_BTNFACE)));  // an axis
        if (scene.controlBack != kDefaultColor) {
            EXPECT_EQ(screen->Pixel(200, 87), scene.controlBack);  // between strips 0 and 1
        }

        for (const UINT flags : {0u, static_cast<UINT>(PW_CLIENTONLY)}) {
            CDib printed(400, 300);
            printed.Fill(0x5A);
            EXPECT_TRUE(::PrintWindow(scope, printed.dc(), flags));
            EXPECT_EQ(screen->Difference(printed), "") << "PrintWindow " << flags;
        }
        for (const LPARAM flags : {LPARAM{PRF_CLIENT}, LPARAM{PRF_CLIENT | PRF_ERASEBKGND}}) {
            CDib printed(400, 300);
            printed.Fill(0x5A);
            scope.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.dc()), flags);
            EXPECT_EQ(screen->Difference(printed), "") << "WM_PRINTCLIENT " << flags;
        }

        const HBITMAP copy = scope.CopyPicture();
        ASSERT_TRUE(copy);
        // Its bits as they lie in memory: top-down rows, 32 bits a pixel.
        const std::unique_ptr<CDib> bits = BitsOf(copy);
        ASSERT_TRUE(bits);
        EXPECT_EQ(screen->Difference(*bits), "") << "CopyPicture";
        EXPECT_TRUE(::DeleteObject(copy));  // selected nowhere
        scope.DestroyWindow();
    }
}

// A host's device context in a state of its own: printed into, it gives the same pixels, and
// it keeps its state.
TEST_F(Picture, PrintingIntoAContextInAnotherStateKeepsItAndGivesTheSamePixels) {
    COscilloscope scope;
    Make(scope, kScenes[0]);
    const std::unique_ptr<CDib> screen = Screen(scope);
    CDib printed(400, 300);
    const HDC dc = printed.dc();
    ::SetTextColor(dc, RGB(255, 0, 0));
    ::SetBkColor(dc, RGB(0, 0, 255));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
    const auto state = [&] {
        POINT origin = {};
        ::GetViewportOrgEx(dc, &origin);
        RECT clip = {};
        ::GetClipBox(dc, &clip);
        return std::to_string(::GetTextColor(dc)) + " " + std::to_string(::GetBkColor(dc)) + " " +
               std::to_string(::GetBkMode(dc)) + " " + std::to_string(::GetTextAlign(dc)) + " " +
               std::to_string(origin.x) + "," + std::to_string(origin.y) + " " +
               std::to_string(clip.left) + "," + std::to_string(clip.top) + "," +
               std::to_string(clip.right) + "," + std::to_string(clip.bottom);
    };
    const std::string before = state();

    scope.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(screen->Difference(printed), "");
    EXPECT_EQ(state(), before);
    // An axis alone sets the background colour of what it paints into: not of a print.
    scope.m_leftAxes[0].SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(state(), before);
    scope.m_channels[0].SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(state(), before);
}

// The rectangle of a drag is on the screen only, not in the control's picture.
TEST_F(Picture, APictureDuringADragHasNoSelectionRectangle) {
    COscilloscope scope;
    Make(scope, kScenes[0]);
    const std::unique_ptr<CDib> plain = Screen(scope);
    COscilloscopeChannel& channel = scope.m_channels[1];
    channel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 10));
    channel.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(120, 40));
    ASSERT_NE(plain->Difference(*Screen(scope)), "");  // the rectangle is shown
    const HBITMAP copy = scope.CopyPicture();
    ASSERT_TRUE(copy);
    EXPECT_EQ(plain->Difference(*BitsOf(copy)), "");
    ::DeleteObject(copy);
    channel.SendMessage(WM_RBUTTONDOWN, 0, At(120, 40));  // abandons the drag
}

TEST_F(Picture, NoPictureOfAWindowWithoutArea) {
    COscilloscope unattached;
    EXPECT_EQ(unattached.CopyPicture(), nullptr);
    EXPECT_EQ(unattached.SavePicture(L"unattached.png"), E_FAIL);

    COscilloscope scope;
    Make(scope, kScenes[0]);
    CScratchDirectory directory{L"scope-picture-"};
    for (const SIZE size : {SIZE{0, 0}, SIZE{400, 0}, SIZE{0, 300}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        scope.MoveWindow(RECT{0, 0, size.cx, size.cy}, FALSE);
        EXPECT_EQ(scope.CopyPicture(), nullptr);
        EXPECT_EQ(scope.SavePicture((directory / L"picture.png").c_str()), E_FAIL);
        EXPECT_TRUE(directory.Names().empty());
    }
}

// Saved, a picture reads back as CopyPicture's pixels, whether a file of the name was there.
TEST_F(Picture, SavedPicturesReadBackAsTheCopiedPixels) {
    for (const Scene& scene : {kScenes[0], kScenes[3]}) {
        SCOPED_TRACE(scene.name);
        COscilloscope scope;
        Make(scope, scene);
        const HBITMAP copy = scope.CopyPicture();
        ASSERT_TRUE(copy);
        const std::unique_ptr<CDib> expected = BitsOf(copy);
        ::DeleteObject(copy);
        ClearAlpha(*expected);

        CScratchDirectory directory{L"scope-picture-"};
        WriteFileBytes(directory / L"replaced.png", "an older file");
        for (const wchar_t* name : {L"picture.bmp", L"upper.BMP", L"picture.png", L"picture",
                                    L"picture.bmp.png", L"replaced.png"}) {
            SCOPED_TRACE(testing::Message() << std::string(name, name + std::wcslen(name)));
            const std::wstring path = directory / name;
            ASSERT_EQ(scope.SavePicture(path.c_str()), S_OK);
            const std::unique_ptr<CDib> read = Decode(path);
            ASSERT_TRUE(read);
            EXPECT_EQ(expected->Difference(*read), "");
        }
        // A name that ends in ".bmp", in any case, makes a BMP file; any other a PNG file.
        EXPECT_EQ(ReadFileBytes(directory / L"upper.BMP").substr(0, 2), "BM");
        EXPECT_EQ(ReadFileBytes(directory / L"picture").substr(1, 3), "PNG");
        EXPECT_EQ(ReadFileBytes(directory / L"picture.bmp.png").substr(1, 3), "PNG");
        EXPECT_EQ(directory.Names().size(), 6u);  // and no temporary file stays
        scope.DestroyWindow();
    }
}

// A write that fails leaves no file of its own, and whatever had the name as it was.
TEST_F(Picture, AFailedSaveLeavesNoFileAndTheOldOneAsItWas) {
    COscilloscope scope;
    Make(scope, kScenes[0]);
    EXPECT_EQ(scope.SavePicture(nullptr), E_POINTER);
    EXPECT_TRUE(FAILED(scope.SavePicture(L"")));

    CScratchDirectory directory{L"scope-picture-"};
    for (const wchar_t* name : {L"missing\\picture.png", L"missing\\picture.bmp"}) {
        const HRESULT hr = scope.SavePicture((directory / name).c_str());
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
        EXPECT_TRUE(directory.Names().empty());
    }

    // The file is open, without sharing, so it cannot be replaced.
    for (const wchar_t* name : {L"open.png", L"open.bmp"}) {
        const std::wstring path = directory / name;
        WriteFileBytes(path, "the older file");
        const HANDLE open =
            ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(open, INVALID_HANDLE_VALUE);
        const HRESULT hr = scope.SavePicture(path.c_str());
        ::CloseHandle(open);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(ReadFileBytes(path), "the older file");
        EXPECT_EQ(directory.Names(), std::vector<std::wstring>{name});
        ::DeleteFileW(path.c_str());
    }

    // A directory has the name.
    ASSERT_TRUE(::CreateDirectoryW((directory / L"taken.png").c_str(), nullptr));
    EXPECT_TRUE(FAILED(scope.SavePicture((directory / L"taken.png").c_str())));
    EXPECT_EQ(directory.Names(), std::vector<std::wstring>{L"taken.png"});
    EXPECT_EQ(::GetFileAttributesW((directory / L"taken.png").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

// COM on the calling thread: used as it is when it was up, in either model, and otherwise
// started and ended again.
TEST_F(Picture, SavingAPngLeavesTheThreadsComAsItWas) {
    COscilloscope scope;
    Make(scope, kScenes[0]);
    CScratchDirectory directory{L"scope-picture-"};
    const std::wstring path = directory / L"picture.png";

    EXPECT_EQ(scope.SavePicture(path.c_str()), S_OK);
    const HRESULT after = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(after, S_OK);  // not left initialised, in no model
    if (SUCCEEDED(after)) {
        EXPECT_EQ(scope.SavePicture(path.c_str()), S_OK);                     // in the other model
        EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);  // still up
        ::CoUninitialize();
        ::CoUninitialize();
    }
    ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(scope.SavePicture(path.c_str()), S_OK);  // in the same model
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    ::CoUninitialize();
    ::CoUninitialize();
}

// Every picture's objects go with it. With the process's GDI handles nearly used up, a single
// object left behind by a copy would soon make the next ones fail; where the system counts a
// process's objects, the count is as before, too.
TEST_F(Picture, CopiesLeaveNoGdiObjectBehind) {
    COscilloscope scope;
    Make(scope, kScenes[2]);
    const HBITMAP first = scope.CopyPicture();
    ASSERT_TRUE(first);
    const std::unique_ptr<CDib> expected = BitsOf(first);
    ::DeleteObject(first);

    const DWORD objects = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    // Regions for every handle the process can have but a few.
    struct CFiller {
        ~CFiller() { Free(); }
        void Free() {
            for (const HRGN region : regions) ::DeleteObject(region);
            regions.clear();
        }
        std::vector<HRGN> regions;
    } filler;
    for (HRGN region; (region = ::CreateRectRgn(0, 0, 1, 1)) != nullptr;)
        filler.regions.push_back(region);
    constexpr std::size_t kHeadroom = 500;
    ASSERT_GT(filler.regions.size(), kHeadroom);
    for (std::size_t i = 0; i < kHeadroom; ++i) {
        ::DeleteObject(filler.regions.back());
        filler.regions.pop_back();
    }
    bool same = true;
    int copies = 0;
    for (; copies < 4 * static_cast<int>(kHeadroom) && same; ++copies) {
        const HBITMAP copy = scope.CopyPicture();
        if (!copy) break;
        DIBSECTION section = {};
        same = ::GetObject(copy, sizeof section, &section) == static_cast<int>(sizeof section) &&
               std::memcmp(section.dsBm.bmBits, expected->surface().m_bits, 400 * 300 * 4) == 0;
        same = ::DeleteObject(copy) && same;  // selected nowhere
    }
    EXPECT_EQ(copies, 4 * static_cast<int>(kHeadroom));
    EXPECT_TRUE(same) << "after " << copies << " copies";
    filler.Free();
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), objects);
}

}  // namespace
