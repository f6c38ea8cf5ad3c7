// The fixed layout of the window: every control's rectangle, colours, font and
// alignment, the comb template with its 20 anchors, the honeycomb outline and
// the title logo, all in twips from the top-left corner of the client area.
// Captions are not here: the window reads them from the core's control model.
// Nothing is moved, resized or recoloured at run time.
#pragma once

#include "board/tables.h"
#include "game/controls.h"

#include <array>
#include <cstdint>

namespace velmora::layout {

// ---------------------------------------------------------------- units

inline constexpr int kTwipsPerPixel = 15; // at 96 dots per inch

// Twips to logical pixels; every coordinate of the layout is a whole pixel.
constexpr int px(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

inline constexpr int kClientWidth = 12015;
inline constexpr int kClientHeight = 8730;

// ---------------------------------------------------------------- colours and fonts

struct Rgb {
    std::uint8_t r, g, b;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kOrange{255, 128, 0};
inline constexpr Rgb kCyan{0, 255, 255};
inline constexpr Rgb kMagenta{255, 0, 255};
inline constexpr Rgb kLightGrey{192, 192, 192};

enum class FontKind : std::uint8_t {
    Default,   // the window's default font
    Status,    // "Arial" 12 point bold
    Side,      // "Arial" 9.75 point bold
    Subtitle,  // "Kartika" 9.75 point regular, or a display face standing in for it
};

enum class Align : std::uint8_t { Left, Right, Centre };

struct ControlLayout {
    Control control;
    int left, top, width, height;
    Rgb background;
    bool defaultText; // the toolkit's default text colour instead of `text`
    Rgb text;
    FontKind font;
    Align align;
    bool border;      // a thin single-line border
};

// ---------------------------------------------------------------- single controls

inline constexpr std::array<ControlLayout, 21> kSingleControls = {{
    {Control::Cmdstart, 4800, 7560, 2415, 375, kGreen, true, kBlack, FontKind::Default, Align::Centre, false},
    {Control::Cmdtryagain, 4800, 7560, 2415, 375, kGreen, true, kBlack, FontKind::Default, Align::Centre, false},
    {Control::Cmdnext, 4800, 7560, 2415, 375, kGreen, true, kBlack, FontKind::Default, Align::Centre, false},
    {Control::Cmdquit, 4800, 8160, 2415, 375, kMagenta, true, kBlack, FontKind::Default, Align::Centre, false},
    {Control::Cmdnew, 10560, 7560, 1335, 375, kCyan, true, kBlack, FontKind::Default, Align::Centre, false},
    {Control::Lblots2, 4320, 1680, 3375, 375, kBlack, false, kYellow, FontKind::Subtitle, Align::Centre, false},
    {Control::Lblohje1, 120, 1560, 3495, 255, kBlack, false, kLightGrey, FontKind::Default, Align::Left, false},
    {Control::Lblohje2, 120, 1800, 3495, 255, kBlack, false, kLightGrey, FontKind::Default, Align::Left, false},
    {Control::Lblohje3, 10560, 1320, 1335, 255, kRed, true, kBlack, FontKind::Default, Align::Left, true},
    {Control::Lblohje4, 10560, 1560, 1335, 255, kYellow, true, kBlack, FontKind::Default, Align::Left, true},
    {Control::Lblohje5, 10560, 1800, 1335, 255, kGreen, true, kBlack, FontKind::Default, Align::Left, true},
    {Control::Lblscore1, 1080, 7080, 1575, 375, kBlack, false, kRed, FontKind::Status, Align::Right, false},
    {Control::Lblscore2, 2640, 7080, 1095, 375, kBlack, false, kRed, FontKind::Status, Align::Left, false},
    {Control::Lbllevel1, 1080, 7560, 1575, 375, kBlack, false, kOrange, FontKind::Status, Align::Right, false},
    {Control::Lbllevel2, 2640, 7560, 1095, 375, kBlack, false, kOrange, FontKind::Status, Align::Left, false},
    {Control::Lbltime1, 5280, 7080, 735, 375, kBlack, false, kCyan, FontKind::Status, Align::Right, false},
    {Control::Lbltime2, 6000, 7080, 735, 375, kBlack, false, kCyan, FontKind::Status, Align::Left, false},
    {Control::Lbllives1, 7800, 7080, 1575, 375, kBlack, false, kCyan, FontKind::Status, Align::Right, false},
    {Control::Lbllives2, 9360, 7080, 1095, 375, kBlack, false, kCyan, FontKind::Status, Align::Left, false},
    {Control::Lblhiscore1, 7800, 7560, 1575, 375, kBlack, false, kGreen, FontKind::Status, Align::Right, false},
    {Control::Lblhiscore2, 9360, 7560, 1095, 375, kBlack, false, kGreen, FontKind::Status, Align::Left, false},
}};

// ---------------------------------------------------------------- the comb template

// Offsets from a comb's anchor, the top-left corner of its button Cmds(c).
struct TemplateEntry {
    int dx, dy, width, height;
};

inline constexpr TemplateEntry kCmdv{-240, 0, 255, 255};
inline constexpr TemplateEntry kCmds{0, 0, 255, 255};
inline constexpr TemplateEntry kCmdm{240, 0, 255, 255};
inline constexpr TemplateEntry kLblchange{-480, -240, 1215, 255};
// Lblnumb(6c + k) for side k, clockwise from the upper left.
inline constexpr std::array<TemplateEntry, 6> kSideLabels = {{
    {-360, -480, 375, 255}, // 0 upper-left
    {240, -480, 375, 255},  // 1 upper-right
    {480, 0, 375, 255},     // 2 right
    {240, 480, 375, 255},   // 3 lower-right
    {-360, 480, 375, 255},  // 4 lower-left
    {-600, 0, 375, 255},    // 5 left
}};

// Looks shared by every element of an array.
inline constexpr Rgb kCmdvColour = kRed;
inline constexpr Rgb kCmdsColour = kYellow;
inline constexpr Rgb kCmdmColour = kGreen;
inline constexpr Rgb kLblchangeColour = kYellow; // default text, default font, centred
inline constexpr Rgb kSideBackground = kBlack;   // side labels: orange, "Arial" 9.75 bold, centred
inline constexpr Rgb kSideText = kOrange;
inline constexpr Rgb kLineColour = kYellow;      // Line1 and Line7

struct Point {
    int x, y;
    friend constexpr bool operator==(Point, Point) = default;
};

// Anchor of comb c. Rows of 7, 6 and 7 combs, 1680 apart, rows 1440 apart.
inline constexpr std::array<Point, 20> kAnchors = {{
    {5880, 3000}, {7560, 3000}, {4200, 3000}, {6720, 4440}, {5040, 4440},
    {5880, 5880}, {7560, 5880}, {4200, 5880}, {8400, 4440}, {3360, 4440},
    {9240, 3000}, {2520, 3000}, {9240, 5880}, {2520, 5880}, {10080, 4440},
    {1680, 4440}, {10920, 3000}, {840, 3000}, {10920, 5880}, {840, 5880},
}};

// Corner k of comb c's hexagon, clockwise from the upper left; the edge of
// side k runs from corner k to corner (k + 1) mod 6.
constexpr Point hexCorner(int comb, int corner, const std::array<Point, 20>& anchors = kAnchors)
{
    const int cx = anchors[comb].x + 120;
    const int cy = anchors[comb].y + 120;
    constexpr std::array<Point, 6> offsets = {{{-840, -480}, {0, -960}, {840, -480}, {840, 480}, {0, 960}, {-840, 480}}};
    return {cx + offsets[corner].x, cy + offsets[corner].y};
}

// ---------------------------------------------------------------- line segments

struct Segment {
    Point from, to;
};

struct OutlineSegment {
    Segment line;
    std::int8_t comb, side; // the lowest comb whose edge this is, and its side
};

// Line1(0..78). Rule: segment i is the edge (comb, side) of the hexagon rule
// above, and the edges of combs 0..L are exactly segments 0..linetop(L).
inline constexpr std::array<OutlineSegment, 79> kOutline = {{
    {{{5160, 2640}, {6000, 2160}}, 0, 0},   {{{6000, 2160}, {6840, 2640}}, 0, 1},
    {{{6840, 2640}, {6840, 3600}}, 0, 2},   {{{6000, 4080}, {6840, 3600}}, 0, 3},
    {{{5160, 3600}, {6000, 4080}}, 0, 4},   {{{5160, 3600}, {5160, 2640}}, 0, 5},
    {{{6840, 2640}, {7680, 2160}}, 1, 0},   {{{7680, 2160}, {8520, 2640}}, 1, 1},
    {{{8520, 3600}, {8520, 2640}}, 1, 2},   {{{7680, 4080}, {8520, 3600}}, 1, 3},
    {{{6840, 3600}, {7680, 4080}}, 1, 4},   {{{4320, 4080}, {5160, 3600}}, 2, 3},
    {{{3480, 3600}, {4320, 4080}}, 2, 4},   {{{3480, 3600}, {3480, 2640}}, 2, 5},
    {{{3480, 2640}, {4320, 2160}}, 2, 0},   {{{4320, 2160}, {5160, 2640}}, 2, 1},
    {{{7680, 4080}, {7680, 5040}}, 3, 2},   {{{6840, 5520}, {7680, 5040}}, 3, 3},
    {{{6840, 5520}, {6000, 5040}}, 3, 4},   {{{6000, 5040}, {6000, 4080}}, 3, 5},
    {{{5160, 5520}, {6000, 5040}}, 4, 3},   {{{4320, 5040}, {5160, 5520}}, 4, 4},
    {{{4320, 5040}, {4320, 4080}}, 4, 5},   {{{6840, 6480}, {6840, 5520}}, 5, 2},
    {{{6000, 6960}, {6840, 6480}}, 5, 3},   {{{6000, 6960}, {5160, 6480}}, 5, 4},
    {{{5160, 6480}, {5160, 5520}}, 5, 5},   {{{7680, 5040}, {8520, 5520}}, 6, 1},
    {{{8520, 6480}, {8520, 5520}}, 6, 2},   {{{7680, 6960}, {8520, 6480}}, 6, 3},
    {{{6840, 6480}, {7680, 6960}}, 6, 4},   {{{4320, 6960}, {5160, 6480}}, 7, 3},
    {{{3480, 6480}, {4320, 6960}}, 7, 4},   {{{3480, 6480}, {3480, 5520}}, 7, 5},
    {{{3480, 5520}, {4320, 5040}}, 7, 0},   {{{8520, 3600}, {9360, 4080}}, 8, 1},
    {{{9360, 5040}, {9360, 4080}}, 8, 2},   {{{8520, 5520}, {9360, 5040}}, 8, 3},
    {{{2640, 5040}, {3480, 5520}}, 9, 4},   {{{2640, 5040}, {2640, 4080}}, 9, 5},
    {{{2640, 4080}, {3480, 3600}}, 9, 0},   {{{8520, 2640}, {9360, 2160}}, 10, 0},
    {{{10200, 2640}, {9360, 2160}}, 10, 1}, {{{10200, 3600}, {10200, 2640}}, 10, 2},
    {{{9360, 4080}, {10200, 3600}}, 10, 3}, {{{1800, 3600}, {2640, 4080}}, 11, 4},
    {{{1800, 3600}, {1800, 2640}}, 11, 5},  {{{1800, 2640}, {2640, 2160}}, 11, 0},
    {{{2640, 2160}, {3480, 2640}}, 11, 1},  {{{9360, 5040}, {10200, 5520}}, 12, 1},
    {{{10200, 6480}, {10200, 5520}}, 12, 2}, {{{9360, 6960}, {10200, 6480}}, 12, 3},
    {{{8520, 6480}, {9360, 6960}}, 12, 4},  {{{2640, 6960}, {3480, 6480}}, 13, 3},
    {{{1800, 6480}, {2640, 6960}}, 13, 4},  {{{1800, 6480}, {1800, 5520}}, 13, 5},
    {{{1800, 5520}, {2640, 5040}}, 13, 0},  {{{10200, 3600}, {11040, 4080}}, 14, 1},
    {{{11040, 5040}, {11040, 4080}}, 14, 2}, {{{10200, 5520}, {11040, 5040}}, 14, 3},
    {{{960, 5040}, {1800, 5520}}, 15, 4},   {{{960, 5040}, {960, 4080}}, 15, 5},
    {{{960, 4080}, {1800, 3600}}, 15, 0},   {{{10200, 2640}, {11040, 2160}}, 16, 0},
    {{{11040, 2160}, {11880, 2640}}, 16, 1}, {{{11880, 3600}, {11880, 2640}}, 16, 2},
    {{{11040, 4080}, {11880, 3600}}, 16, 3}, {{{120, 3600}, {960, 4080}}, 17, 4},
    {{{120, 3600}, {120, 2640}}, 17, 5},    {{{120, 2640}, {960, 2160}}, 17, 0},
    {{{960, 2160}, {1800, 2640}}, 17, 1},   {{{11040, 5040}, {11880, 5520}}, 18, 1},
    {{{11880, 6480}, {11880, 5520}}, 18, 2}, {{{11040, 6960}, {11880, 6480}}, 18, 3},
    {{{10200, 6480}, {11040, 6960}}, 18, 4}, {{{960, 6960}, {1800, 6480}}, 19, 3},
    {{{120, 6480}, {960, 6960}}, 19, 4},    {{{120, 6480}, {120, 5520}}, 19, 5},
    {{{120, 5520}, {960, 5040}}, 19, 0},
}};

// The band the title logo must stay inside, above the subtitle.
inline constexpr int kLogoLeft = 3840;
inline constexpr int kLogoRight = 8160;
inline constexpr int kLogoTop = 360;
inline constexpr int kLogoBottom = 1560;

namespace logo {
// Capitals 450 wide and 840 high, 180 apart; the O is a comb-shaped hexagon,
// and a zigzag like the top edge of a honeycomb row underlines the word.
inline constexpr int T = 420, M = 840, B = 1260;
inline constexpr int V = 3885, E = V + 630, L = E + 630, M1 = L + 630, O = M1 + 630, R = O + 630, A = R + 630;
} // namespace logo

// Line7(0..35): "VELMORA" in straight-line capitals.
inline constexpr std::array<Segment, 36> kLogo = {{
    // V
    {{logo::V, logo::T}, {logo::V + 180, logo::B}},
    {{logo::V + 180, logo::B}, {logo::V + 270, logo::B}},
    {{logo::V + 270, logo::B}, {logo::V + 450, logo::T}},
    // E
    {{logo::E, logo::T}, {logo::E, logo::B}},
    {{logo::E, logo::T}, {logo::E + 450, logo::T}},
    {{logo::E, logo::M}, {logo::E + 360, logo::M}},
    {{logo::E, logo::B}, {logo::E + 450, logo::B}},
    // L
    {{logo::L, logo::T}, {logo::L, logo::B}},
    {{logo::L, logo::B}, {logo::L + 450, logo::B}},
    // M
    {{logo::M1, logo::B}, {logo::M1, logo::T}},
    {{logo::M1, logo::T}, {logo::M1 + 225, 960}},
    {{logo::M1 + 225, 960}, {logo::M1 + 450, logo::T}},
    {{logo::M1 + 450, logo::T}, {logo::M1 + 450, logo::B}},
    // O
    {{logo::O + 225, logo::T}, {logo::O + 450, logo::T + 210}},
    {{logo::O + 450, logo::T + 210}, {logo::O + 450, logo::B - 210}},
    {{logo::O + 450, logo::B - 210}, {logo::O + 225, logo::B}},
    {{logo::O + 225, logo::B}, {logo::O, logo::B - 210}},
    {{logo::O, logo::B - 210}, {logo::O, logo::T + 210}},
    {{logo::O, logo::T + 210}, {logo::O + 225, logo::T}},
    // R
    {{logo::R, logo::B}, {logo::R, logo::T}},
    {{logo::R, logo::T}, {logo::R + 300, logo::T}},
    {{logo::R + 300, logo::T}, {logo::R + 450, logo::T + 150}},
    {{logo::R + 450, logo::T + 150}, {logo::R + 450, logo::M - 150}},
    {{logo::R + 450, logo::M - 150}, {logo::R + 300, logo::M}},
    {{logo::R + 300, logo::M}, {logo::R, logo::M}},
    {{logo::R + 300, logo::M}, {logo::R + 450, logo::B}},
    // A
    {{logo::A, logo::B}, {logo::A, logo::T + 150}},
    {{logo::A, logo::T + 150}, {logo::A + 150, logo::T}},
    {{logo::A + 150, logo::T}, {logo::A + 300, logo::T}},
    {{logo::A + 300, logo::T}, {logo::A + 450, logo::T + 150}},
    {{logo::A + 450, logo::T + 150}, {logo::A + 450, logo::B}},
    {{logo::A, logo::M + 60}, {logo::A + 450, logo::M + 60}},
    // the honeycomb zigzag
    {{3900, 1500}, {4950, 1350}},
    {{4950, 1350}, {6000, 1500}},
    {{6000, 1500}, {7050, 1350}},
    {{7050, 1350}, {8100, 1500}},
}};

// ---------------------------------------------------------------- rules checked at compile time

namespace detail {
constexpr bool onPixelGrid(int twips) { return twips % kTwipsPerPixel == 0; }
constexpr bool inside(Point p, int left, int top, int right, int bottom)
{
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}
constexpr bool logoInBand()
{
    for (const Segment& s : kLogo) {
        if (!inside(s.from, kLogoLeft, kLogoTop, kLogoRight, kLogoBottom)
            || !inside(s.to, kLogoLeft, kLogoTop, kLogoRight, kLogoBottom))
            return false;
        if (!onPixelGrid(s.from.x) || !onPixelGrid(s.from.y) || !onPixelGrid(s.to.x) || !onPixelGrid(s.to.y))
            return false;
    }
    return true;
}
constexpr bool singlesInClientArea()
{
    for (const ControlLayout& c : kSingleControls)
        if (c.left < 0 || c.top < 0 || c.left + c.width > kClientWidth || c.top + c.height > kClientHeight)
            return false;
    return true;
}
constexpr bool singlesInDesignOrder()
{
    for (std::size_t i = 0; i < kSingleControls.size(); ++i)
        if (kSingleControls[i].control != static_cast<Control>(i))
            return false;
    return true;
}
} // namespace detail

static_assert(detail::logoInBand(), "the title logo leaves its band or the pixel grid");
static_assert(detail::singlesInClientArea(), "a control lies outside the client area");
static_assert(detail::singlesInDesignOrder(), "kSingleControls must follow the order of Control");

using SingleControls = std::array<ControlLayout, 21>;
using Anchors = std::array<Point, 20>;

// The layout entry of a single control (Cmdstart .. Lblhiscore2), from the
// window's table or another arrangement's.
constexpr const ControlLayout& singleLayout(Control control, const SingleControls& singles = kSingleControls)
{
    return singles[static_cast<std::size_t>(control)];
}

// The layout of any button or label: a single control's table entry, or an
// array element's place in the comb template around its comb's anchor with
// the looks its array shares. id names a button or label that exists. The
// tables are the window's unless another arrangement's are given.
constexpr ControlLayout controlLayout(ControlId id, const SingleControls& singles = kSingleControls,
                                      const Anchors& anchors = kAnchors)
{
    auto inComb = [&](const TemplateEntry& e, int comb, Rgb background, bool defaultText, Rgb text, FontKind font) {
        const Point anchor = anchors[comb];
        return ControlLayout{id.control, anchor.x + e.dx, anchor.y + e.dy, e.width, e.height,
                             background, defaultText, text, font, Align::Centre, false};
    };
    switch (id.control) {
    case Control::Cmdv: return inComb(kCmdv, id.index, kCmdvColour, true, kBlack, FontKind::Default);
    case Control::Cmds: return inComb(kCmds, id.index, kCmdsColour, true, kBlack, FontKind::Default);
    case Control::Cmdm: return inComb(kCmdm, id.index, kCmdmColour, true, kBlack, FontKind::Default);
    case Control::Lblchange:
        return inComb(kLblchange, id.index, kLblchangeColour, true, kBlack, FontKind::Default);
    case Control::Lblnumb:
        return inComb(kSideLabels[sideOf(id.index)], combOf(id.index), kSideBackground, false, kSideText,
                      FontKind::Side);
    default: return singleLayout(id.control, singles);
    }
}

using Outline = std::array<OutlineSegment, 79>;
using Logo = std::array<Segment, 36>;

// The segment a line control draws: an outline or a logo segment, or null
// for a control that is no line; the window's unless other tables are given.
constexpr const Segment* segmentOf(ControlId id, const Outline& outline = kOutline, const Logo& logo = kLogo)
{
    switch (id.control) {
    case Control::Line1: return &outline[static_cast<std::size_t>(id.index)].line;
    case Control::Line7: return &logo[static_cast<std::size_t>(id.index)];
    default: return nullptr;
    }
}

} // namespace velmora::layout
