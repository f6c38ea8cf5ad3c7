// The two arrangements of the same controls: the window's (layout.h), and
// one for a phone held sideways, where the window's shape would leave the
// board at two thirds of its size. Everything that depends on where a
// control stands (drawing, fonts, touch targets, the hint) takes an
// Arrangement, and pickArrangement() is the one rule that chooses. The
// desktop window only ever uses the window's. Plain C++ like layout.h.
#pragma once

#include "layout/layout.h"
#include "layout/look.h"

#include <array>
#include <cstdint>

namespace velmora::layout {

// Half-open box in twips: left <= x < right, top <= y < bottom.
struct Box {
    int left, top, right, bottom;
    friend constexpr bool operator==(Box, Box) = default;
};

// The lowest corner of the window's honeycomb.
inline constexpr int kBoardBottom = 6960;

enum class ArrangementKind : std::uint8_t { Window, Phone };

struct Arrangement {
    ArrangementKind kind;
    int clientWidth, clientHeight; // twips
    SingleControls singles;
    Anchors anchors;               // the comb template itself never changes
    Outline outline;
    Logo logo;
    std::array<int, 4> fontPixels; // by FontKind, in layout pixels
    // The free space that each game-flow button's touch target may fill,
    // by Control, Cmdstart .. Cmdnew.
    std::array<Box, 5> flowRooms;
};

namespace detail {
constexpr std::array<int, 4> windowFontPixels()
{
    std::array<int, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = fontPixels(kFonts[i]);
    return out;
}
} // namespace detail

inline constexpr Box kWindowFlowRoom{0, kBoardBottom, kClientWidth, kClientHeight};

inline constexpr Arrangement kWindowArrangement{
    ArrangementKind::Window, kClientWidth, kClientHeight, kSingleControls, kAnchors, kOutline, kLogo,
    detail::windowFontPixels(), {{kWindowFlowRoom, kWindowFlowRoom, kWindowFlowRoom, kWindowFlowRoom, kWindowFlowRoom}}};

// ---------------------------------------------------------------- the phone's

// 844 x 390 layout pixels, a phone's shape held sideways, so that such a
// screen draws it at scale 1. The honeycomb (784 x 320 pixels) fills the
// width bar 30 pixels each side; the logo, subtitle, rules and legend stand
// in one row above it, the status labels in one row below, and the game-flow
// buttons in the two pockets that the shorter middle row leaves at the
// honeycomb's sides: Quit on the left, every other one on the right, so a
// hasty second tap never lands on what the first one shows.
namespace phone {
inline constexpr int kWidth = 12660;
inline constexpr int kHeight = 5850;
// Added to every anchor and outline point: the honeycomb's extent, x 120 and
// y 2160 in the window, begins at (450, 600).
inline constexpr Point kBoardShift{330, -1560};
inline constexpr int kBoardTop = 2160 + kBoardShift.y;
inline constexpr int kBoardBottom = layout::kBoardBottom + kBoardShift.y;
// The pockets beside the middle row, between the top and bottom rows.
inline constexpr Box kLeftPocket{0, 4080 + kBoardShift.y, 960 + kBoardShift.x, 5040 + kBoardShift.y};
inline constexpr Box kRightPocket{11040 + kBoardShift.x, 4080 + kBoardShift.y, kWidth, 5040 + kBoardShift.y};
// The logo at half its size, from this corner of its band.
inline constexpr Point kLogoAt{450, 30};

constexpr Point shifted(Point p)
{
    return {p.x + kBoardShift.x, p.y + kBoardShift.y};
}

constexpr Anchors anchors()
{
    Anchors out{};
    for (std::size_t c = 0; c < out.size(); ++c)
        out[c] = shifted(kAnchors[c]);
    return out;
}

constexpr Outline outline()
{
    Outline out = kOutline;
    for (OutlineSegment& s : out)
        s.line = {shifted(s.line.from), shifted(s.line.to)};
    return out;
}

// Half a length, on the pixel grid (halves round up).
constexpr int half(int twips)
{
    return (twips + kTwipsPerPixel) / (2 * kTwipsPerPixel) * kTwipsPerPixel;
}

constexpr Logo logo()
{
    Logo out = kLogo;
    auto place = [](Point p) { return Point{kLogoAt.x + half(p.x - logo::V), kLogoAt.y + half(p.y - logo::T)}; };
    for (Segment& s : out)
        s = {place(s.from), place(s.to)};
    return out;
}

constexpr ControlLayout moved(Control control, int left, int top, int width, int height)
{
    ControlLayout c = singleLayout(control);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

// Same controls and looks as the window's, in new places and sizes.
// Status labels: each caption just wider than its text at 16 pixels, each
// value just wider than its widest (" 3800", " 19", " 200", " 3").
inline constexpr SingleControls kSingles = {{
    moved(Control::Cmdstart, 11475, 2775, 1080, 450),
    moved(Control::Cmdtryagain, 11475, 2775, 1080, 450),
    moved(Control::Cmdnext, 11475, 2775, 1080, 450),
    moved(Control::Cmdquit, 45, 2775, 1200, 450),
    moved(Control::Cmdnew, 11475, 2775, 1080, 450),
    moved(Control::Lblots2, 2640, 105, 1350, 375),
    moved(Control::Lblohje1, 4290, 45, 3495, 255),
    moved(Control::Lblohje2, 4290, 300, 3495, 255),
    moved(Control::Lblohje3, 7965, 180, 1335, 255),
    moved(Control::Lblohje4, 9420, 180, 1335, 255),
    moved(Control::Lblohje5, 10875, 180, 1335, 255),
    moved(Control::Lblscore1, 450, 5445, 900, 375),
    moved(Control::Lblscore2, 1350, 5445, 720, 375),
    moved(Control::Lbllevel1, 3135, 5445, 840, 375),
    moved(Control::Lbllevel2, 3975, 5445, 420, 375),
    moved(Control::Lbltime1, 5460, 5445, 780, 375),
    moved(Control::Lbltime2, 6240, 5445, 540, 375),
    moved(Control::Lbllives1, 7845, 5445, 780, 375),
    moved(Control::Lbllives2, 8625, 5445, 300, 375),
    moved(Control::Lblhiscore1, 9990, 5445, 1500, 375),
    moved(Control::Lblhiscore2, 11490, 5445, 720, 375),
}};

// The window's sizes but the side letters, a pixel larger so that O and 0
// tell apart at arm's length; each still fits its 17-pixel box.
inline constexpr std::array<int, 4> kFontPixels = {11, 16, 14, 13};
} // namespace phone

inline constexpr Arrangement kPhoneArrangement{
    ArrangementKind::Phone, phone::kWidth, phone::kHeight, phone::kSingles, phone::anchors(), phone::outline(),
    phone::logo(), phone::kFontPixels,
    {{phone::kRightPocket, phone::kRightPocket, phone::kRightPocket, phone::kLeftPocket, phone::kRightPocket}}};

constexpr const Arrangement& arrangement(ArrangementKind kind)
{
    return kind == ArrangementKind::Phone ? kPhoneArrangement : kWindowArrangement;
}

// ---------------------------------------------------------------- the rule

// An arrangement's scale in a viewport of width x height CSS pixels: the
// largest at which its whole client area fits.
constexpr double fitScale(const Arrangement& a, double width, double height)
{
    const double across = width / px(a.clientWidth);
    const double down = height / px(a.clientHeight);
    return across < down ? across : down;
}

// The phone's arrangement on a touch screen held sideways (the primary
// pointer coarse, the viewport wider than high) where the window's would be
// drawn below 0.9 scale; the window's everywhere else, a mouse's included.
constexpr ArrangementKind pickArrangement(double width, double height, bool coarse)
{
    return coarse && width > height && fitScale(kWindowArrangement, width, height) < 0.9 ? ArrangementKind::Phone
                                                                                         : ArrangementKind::Window;
}

constexpr ControlLayout controlLayout(ControlId id, const Arrangement& a)
{
    return controlLayout(id, a.singles, a.anchors);
}

constexpr const Segment* segmentOf(ControlId id, const Arrangement& a)
{
    return segmentOf(id, a.outline, a.logo);
}

constexpr int fontPixels(FontKind kind, const Arrangement& a)
{
    return a.fontPixels[static_cast<std::size_t>(kind)];
}

// ---------------------------------------------------------------- checked at compile time

namespace detail {
constexpr bool onGrid(Point p)
{
    return p.x % kTwipsPerPixel == 0 && p.y % kTwipsPerPixel == 0;
}
constexpr bool inArrangement(const Arrangement& a)
{
    auto fits = [&a](Point p) { return onGrid(p) && p.x >= 0 && p.y >= 0 && p.x <= a.clientWidth && p.y <= a.clientHeight; };
    for (const ControlLayout& c : a.singles)
        if (c.left < 0 || c.top < 0 || c.left + c.width > a.clientWidth || c.top + c.height > a.clientHeight)
            return false;
    for (const Segment& s : a.logo)
        if (!fits(s.from) || !fits(s.to))
            return false;
    for (int c = 0; c < kCombs; ++c)
        for (int k = 0; k < 6; ++k)
            if (!fits(hexCorner(c, k, a.anchors)))
                return false;
    return true;
}
// Every single control of the phone lies outside the honeycomb's rows: above
// its top, below its bottom, or in a pocket.
constexpr bool clearOfTheBoard()
{
    for (const ControlLayout& c : phone::kSingles) {
        const Box b{c.left, c.top, c.left + c.width, c.top + c.height};
        auto within = [b](Box r) { return b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom; };
        if (b.bottom > phone::kBoardTop && b.top < phone::kBoardBottom && !within(phone::kLeftPocket)
            && !within(phone::kRightPocket))
            return false;
    }
    return true;
}
} // namespace detail

static_assert(detail::inArrangement(kWindowArrangement));
static_assert(detail::inArrangement(kPhoneArrangement), "a phone control or comb leaves the client area or the grid");
static_assert(detail::clearOfTheBoard(), "a phone control lies over the honeycomb");

} // namespace velmora::layout
