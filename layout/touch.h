// Where a finger or a pen may land for each button. A fingertip is wider
// than a drawn comb button, so touch targets are larger than the drawing:
// a comb's whole hexagon, cut into thirds, and the free space around each
// game-flow button. Derived from the layout tables; the mouse keeps the
// drawn rectangles. Also the rule for the page's "turn your phone" hint.
// Every rule takes an arrangement, the window's unless another is given.
#pragma once

#include "layout/arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace velmora::layout {

// ---------------------------------------------------------------- the regions

// A convex polygon in twips, corners clockwise on screen.
struct Piece {
    std::array<Point, 6> corners;
    int count;
};

// The region of one touch target: up to three convex pieces that do not
// overlap.
struct TouchRegion {
    std::array<Piece, 3> pieces;
    int count;
};

// How far a game-flow button's target reaches beyond its drawn rectangle
// where nothing else is: 32 layout pixels, so that on a phone held sideways
// the 25-pixel buttons become targets well over 24 CSS pixels high.
inline constexpr int kTouchReach = 480;

// The thirds of a hexagon are 560 twips wide, split at cx -/+ 280.
inline constexpr int kThird = 280;

constexpr Point hexCentre(int comb, const Arrangement& a = kWindowArrangement)
{
    return {a.anchors[comb].x + 120, a.anchors[comb].y + 120};
}

constexpr bool isFlowButton(Control c)
{
    return c == Control::Cmdstart || c == Control::Cmdtryagain || c == Control::Cmdnext || c == Control::Cmdquit
        || c == Control::Cmdnew;
}

namespace detail {
constexpr Box boxOf(const ControlLayout& c)
{
    return {c.left, c.top, c.left + c.width, c.top + c.height};
}
constexpr bool boxesOverlap(Box a, Box b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
constexpr Piece boxPiece(Box b)
{
    return {{{{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}}}, 4};
}
// The drawn red and green buttons reach into the middle third, and yellow
// lies over red and green under it where they overlap; the pieces below
// are cut on that picture.
static_assert(kCmdv.dx < 120 - kThird && kCmdv.dx + kCmdv.width > kCmds.dx && kCmds.dx > 120 - kThird);
static_assert(kCmdm.dx < 120 + kThird && kCmdm.dx + kCmdm.width > 120 + kThird && kCmdm.dx < kCmds.dx + kCmds.width);
static_assert(kCmdv.dy == 0 && kCmds.dy == 0 && kCmdm.dy == 0 && kCmds.height == kCmdv.height
              && kCmdm.height == kCmdv.height);
} // namespace detail

// The target of a game-flow button: its rectangle grown by kTouchReach,
// kept inside its room (in the window, the client area below the board),
// stopped at the edge of any label in the way, and split half-way with a
// neighbouring button. Buttons that share one rectangle (Cmdstart,
// Cmdtryagain and Cmdnext; on the phone Cmdnew too) share one target.
constexpr Box flowZone(Control button, const Arrangement& a = kWindowArrangement)
{
    const Box own = detail::boxOf(singleLayout(button, a.singles));
    const Box room = a.flowRooms[static_cast<std::size_t>(button)];
    Box z{std::max(room.left, own.left - kTouchReach), std::max(room.top, own.top - kTouchReach),
          std::min(room.right, own.right + kTouchReach), std::min(room.bottom, own.bottom + kTouchReach)};
    for (const ControlLayout& other : a.singles) {
        const Box o = detail::boxOf(other);
        if (o == own || !detail::boxesOverlap(o, z))
            continue;
        const bool target = isFlowButton(other.control);
        if (o.right <= own.left)
            z.left = std::max(z.left, target ? (o.right + own.left) / 2 : o.right);
        else if (o.left >= own.right)
            z.right = std::min(z.right, target ? (own.right + o.left) / 2 : o.left);
        else if (o.bottom <= own.top)
            z.top = std::max(z.top, target ? (o.bottom + own.top) / 2 : o.bottom);
        else if (o.top >= own.bottom)
            z.bottom = std::min(z.bottom, target ? (own.bottom + o.top) / 2 : o.top);
    }
    return z;
}

// The region a touch target covers. A comb button: its drawn rectangle
// where it is on top, and the rest of its third of the hexagon (red the
// left, yellow the middle, green the right) where no other drawn button is.
// A game-flow button: its zone. id names a comb or game-flow button.
constexpr TouchRegion touchRegion(ControlId id, const Arrangement& arrangement = kWindowArrangement)
{
    if (isFlowButton(id.control))
        return {{detail::boxPiece(flowZone(id.control, arrangement))}, 1};
    const Point c = hexCentre(id.index, arrangement);
    const Point a = arrangement.anchors[id.index];
    // Where the hexagon's slanted edges meet the lines cx -/+ 280.
    const int slant = 960 - kThird * 480 / 840;
    const int top = a.y, bottom = a.y + kCmds.height; // the row of drawn buttons
    const int yellowLeft = a.x + kCmds.dx, greenLeft = a.x + kCmdm.dx;
    switch (id.control) {
    case Control::Cmdv:
        return {{Piece{{{{c.x - 840, c.y - 480}, {c.x - kThird, c.y - slant}, {c.x - kThird, c.y + slant},
                         {c.x - 840, c.y + 480}}}, 4},
                 detail::boxPiece({c.x - kThird, top, yellowLeft, bottom})}, 2};
    case Control::Cmdm:
        return {{Piece{{{{c.x + kThird, c.y - slant}, {c.x + 840, c.y - 480}, {c.x + 840, c.y + 480},
                         {c.x + kThird, c.y + slant}}}, 4},
                 detail::boxPiece({greenLeft, top, c.x + kThird, bottom})}, 2};
    default:
        return {{Piece{{{{c.x - kThird, c.y - slant}, {c.x, c.y - 960}, {c.x + kThird, c.y - slant},
                         {c.x + kThird, top}, {c.x - kThird, top}}}, 5},
                 detail::boxPiece({yellowLeft, top, greenLeft, bottom}),
                 Piece{{{{c.x - kThird, bottom}, {c.x + kThird, bottom}, {c.x + kThird, c.y + slant},
                         {c.x, c.y + 960}, {c.x - kThird, c.y + slant}}}, 5}}, 3};
    }
}

// ---------------------------------------------------------------- the rule

// The button a touch at (x, y), in twips from the client area's corner,
// means, and only if the model has it shown and enabled; nullopt for
// anywhere else. Inside a comb's hexagon: the drawn comb button under the
// point, the one on top where two overlap, as for the mouse; elsewhere in
// the hexagon the button of the third the point falls in. Outside: the
// game-flow button whose zone holds it. Points on an edge shared by two
// hexagons go to the comb found first; thirds, rectangles and zones are
// half-open, so every point means at most one button. A point that is not
// a number means none.
inline std::optional<ControlId> touchTarget(const Controls& model, double x, double y,
                                            const Arrangement& arrangement = kWindowArrangement)
{
    auto usable = [&](ControlId id) -> std::optional<ControlId> {
        if (model.shown(id) && model.enabled(id))
            return id;
        return std::nullopt;
    };
    // Every comparison with NaN is false, so it would pass the hexagon test.
    if (std::isnan(x) || std::isnan(y))
        return std::nullopt;
    for (int comb = 0; comb < kCombs; ++comb) {
        const Point c = hexCentre(comb, arrangement);
        const double dx = x - c.x;
        const double dy = y - c.y;
        if (std::abs(dx) > 840 || 840 * std::abs(dy) + 480 * std::abs(dx) > 840.0 * 960)
            continue;
        const Point a = arrangement.anchors[comb];
        // Topmost first: green lies over yellow, yellow over red.
        for (auto [button, e] : {std::pair{Control::Cmdm, kCmdm}, std::pair{Control::Cmds, kCmds},
                                 std::pair{Control::Cmdv, kCmdv}})
            if (x >= a.x + e.dx && x < a.x + e.dx + e.width && y >= a.y + e.dy && y < a.y + e.dy + e.height)
                return usable({button, comb});
        const Control button = dx < -kThird ? Control::Cmdv : dx < kThird ? Control::Cmds : Control::Cmdm;
        return usable({button, comb});
    }
    for (Control button : {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Cmdquit,
                           Control::Cmdnew}) {
        const Box z = flowZone(button, arrangement);
        if (x >= z.left && x < z.right && y >= z.top && y < z.bottom && model.shown({button}))
            return usable({button});
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the hint

// Whether to ask the player to turn the device: the viewport is upright,
// the board is drawn below 0.8 scale, and the same screen on its side, in
// the arrangement it would pick there, would draw it at least 1.3 times
// larger (a phone, not a tablet).
constexpr bool showTurnHint(double width, double height, bool coarse)
{
    const double now = fitScale(arrangement(pickArrangement(width, height, coarse)), width, height);
    const double turned = fitScale(arrangement(pickArrangement(height, width, coarse)), height, width);
    return height > width && now < 0.8 && turned >= 1.3 * now;
}

} // namespace velmora::layout
