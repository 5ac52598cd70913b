// The compositor over arbitrary lines and images: the client area's part is the background under
// the elements, each pixel is that of the last element that sets it, every outside rectangle
// lies outside the client area, and together they cover exactly the pixels outside it that an
// element sets, once each.
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "scope/core/compositor.h"
#include "scope/core/rects.h"

namespace {

constexpr std::uint32_t kBack = 0xB0B0B0, kStroke = 0x5050;

// Small coordinates around the client area, so that the area stays small enough to check.
int Coordinate(CFuzzInput& in) {
    return static_cast<int>(in.Next<std::uint8_t>() % 48) - 8;
}

struct CImage {
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint8_t> m_mask;  // empty: sets every pixel
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const RECT client = {Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)};
    const RECT clip = {Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)};
    std::vector<CImage> images;
    std::vector<CComposeElement> elements;
    images.reserve(16);
    while (in.Remaining() > 0 && elements.size() < 16) {
        const int x0 = Coordinate(in), y0 = Coordinate(in), x1 = Coordinate(in);
        if (in.Bool()) {
            // Mostly horizontal or vertical, as an axis draws them; a slanted one is refused.
            const bool across = in.Bool(), slanted = in.Bool();
            RECT r;
            if (LinePixels(x0, y0, across || slanted ? x1 : x0, across ? y0 : x1, r))
                elements.push_back({r, nullptr, nullptr});
            continue;
        }
        const int w = in.Next<std::uint8_t>() % 12, h = in.Next<std::uint8_t>() % 12;
        CImage image;
        const bool masked = in.Bool();
        for (int i = 0; i < w * h; ++i) {
            image.m_pixels.push_back(0x10000u + static_cast<std::uint32_t>(elements.size()));
            if (masked) image.m_mask.push_back(in.Bool());
        }
        images.push_back(image);
        const CImage& kept = images.back();
        elements.push_back({{x0, y0, x0 + w, y0 + h},
                            kept.m_pixels.empty() ? nullptr : kept.m_pixels.data(),
                            kept.m_mask.empty() ? nullptr : kept.m_mask.data()});
    }

    CCompositor c;
    FUZZ_CHECK(c.Compose(client, clip, elements.data(), elements.size(), kBack, kStroke));
    const RECT& area = c.Area();
    if (IsEmpty(area)) {
        FUZZ_CHECK(c.Outside().empty());
        return 0;
    }
    FUZZ_CHECK(Contains(clip, area));
    FUZZ_CHECK(IsSame(c.Inside(), Intersection(client, area)));
    for (const RECT& r : c.Outside()) {
        FUZZ_CHECK(!IsEmpty(r) && Contains(area, r));
        FUZZ_CHECK(IsEmpty(Intersection(r, client)));
    }
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // What the elements leave there, drawn one by one.
            const bool inside = Contains(client, x, y);
            bool set = false;
            std::uint32_t expected = kBack;
            for (const CComposeElement& e : elements) {
                if (!Contains(e.m_rect, x, y)) continue;
                const std::size_t at =
                    static_cast<std::size_t>(y - e.m_rect.top) * (e.m_rect.right - e.m_rect.left) +
                    (x - e.m_rect.left);
                if (e.m_mask && !e.m_mask[at]) continue;
                set = true;
                expected = e.m_pixels ? e.m_pixels[at] : kStroke;
            }
            int transferred = inside && !IsEmpty(c.Inside());
            for (const RECT& r : c.Outside()) transferred += Contains(r, x, y);
            FUZZ_CHECK(transferred == (inside || set ? 1 : 0));
            if (inside || set) FUZZ_CHECK(c.Row(y)[x - area.left] == expected);
        }
    return 0;
}
