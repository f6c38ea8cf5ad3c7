// How the controls look beyond their rectangles and colours: the fonts, the
// default text colour and the shades of a pressed or disabled button. Plain
// C++ like layout.h, so the window and the browser page draw from one table.
#pragma once

#include "layout/layout.h"

#include <array>
#include <string_view>

namespace velmora::layout {

struct FontLook {
    // Families in order of preference; the layout was drawn for Arial's metrics.
    std::array<std::string_view, 2> families;
    double points;
    bool bold;
};

// By FontKind. The default font is a compact sans at 8 point: the widest
// default-font text, the first instruction line, must fit its 233 pixels.
inline constexpr std::array<FontLook, 4> kFonts = {{
    {{"Arial", "Liberation Sans"}, 8, false},  // Default
    {{"Arial", "Liberation Sans"}, 12, true},  // Status
    {{"Arial", "Liberation Sans"}, 9.75, true}, // Side
    {{"Kartika", "Comfortaa"}, 9.75, false},   // Subtitle
}};

constexpr const FontLook& fontLook(FontKind kind)
{
    return kFonts[static_cast<std::size_t>(kind)];
}

// The size both front ends draw a font at, in layout pixels: its points at
// 96 dots per inch rounded to a whole pixel, as a desktop font engine would
// round them anyway (8 point is 11 pixels, not 10.667).
constexpr int fontPixels(const FontLook& font)
{
    return static_cast<int>(font.points * 96 / 72 + 0.5);
}

// The toolkit's default text colour the layout was designed for, fixed so a
// dark desktop theme cannot put white text on the yellow and green labels.
inline constexpr Rgb kDefaultText = kBlack;

// A disabled button shows its fill at this share of its brightness; a pressed
// one at 1/1.3 of it.
inline constexpr double kDisabledShade = 0.5;
inline constexpr double kPressedShade = 1 / 1.3;

constexpr Rgb shaded(Rgb c, double factor)
{
    auto channel = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(v * factor + 0.5); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The keyboard focus mark: a ring of white, then one of black, each one
// layout pixel wide, kFocusInset layout pixels in from the button's edge, so
// one of the two stands out on every fill and neither falls on the pixel
// that a comb's neighbouring button covers. Shown only after keyboard use.
inline constexpr Rgb kFocusOuter{255, 255, 255};
inline constexpr Rgb kFocusInner = kBlack;
inline constexpr int kFocusInset = 1;

// A bordered label's text stays off its border, kLabelInset layout pixels
// wide on every side, and starts kLabelIndent further in on the aligned side.
inline constexpr int kLabelInset = 1;
inline constexpr int kLabelIndent = 2;

// Label borders in the window's text colour: seen on black and on the
// legend's fills alike (black would vanish against the window).
inline constexpr Rgb kBorderColour = kLightGrey;

// A line one layout pixel wide, in device pixels at a scale factor: whole and
// at least one, so it stays solid and sharp at any scale.
constexpr int lineWidth(double scale)
{
    const int rounded = static_cast<int>(scale + 0.5);
    return rounded < 1 ? 1 : rounded;
}

} // namespace velmora::layout
