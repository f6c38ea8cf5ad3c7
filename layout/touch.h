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
#include <utility>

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

// The least space, in CSS pixels at the scale the targets are drawn, between
// the targets of two game-flow buttons: a tap that just misses one must do
// nothing, not press its neighbour, which may be Quit and cost a life.
inline constexpr double kFlowGapCss = 8;

// How long after an event a game-flow button it showed ignores a touch begun
// since: the second tap of a hasty double tap was meant for the button that
// went, not for what appeared under or beside it. The front ends keep time.
inline constexpr int kFreshFlowMs = 500;

// The thirds of a hexagon are 560 twips wide, split at cx -/+ 280.
inline constexpr int kThird = 280;

constexpr Point hexCentre(int comb, const Arrangement& a = kWindowArrangement)
{
    return {a.anchors[comb].x + 120, a.anchors[comb].y + 120};
}

inline constexpr std::array<Control, 5> kFlowButtons = {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext,
                                                       Control::Cmdquit, Control::Cmdnew};

constexpr bool isFlowButton(Control c)
{
    return std::find(kFlowButtons.begin(), kFlowButtons.end(), c) != kFlowButtons.end();
}

// kFlowGapCss in twips at `scale` CSS pixels to the layout pixel, rounded up.
constexpr int flowGap(double scale)
{
    if (!(scale > 0))
        return kClientWidth + kClientHeight; // nothing drawn: no target may answer
    const double twips = kFlowGapCss * kTwipsPerPixel / scale;
    const int whole = static_cast<int>(twips);
    return whole < twips ? whole + 1 : whole;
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

// A game-flow button's rectangle grown by kTouchReach, kept inside its room
// (in the window, the client area below the board), and stopped at the edge
// of any label in the way; other game-flow buttons are kept apart from it
// below.
constexpr Box reachZone(Control button, const Arrangement& a)
{
    const Box own = detail::boxOf(singleLayout(button, a.singles));
    const Box room = a.flowRooms[static_cast<std::size_t>(button)];
    Box z{std::max(room.left, own.left - kTouchReach), std::max(room.top, own.top - kTouchReach),
          std::min(room.right, own.right + kTouchReach), std::min(room.bottom, own.bottom + kTouchReach)};
    for (const ControlLayout& other : a.singles) {
        const Box o = detail::boxOf(other);
        if (o == own || isFlowButton(other.control) || !detail::boxesOverlap(o, z))
            continue;
        if (o.right <= own.left)
            z.left = std::max(z.left, o.right);
        else if (o.left >= own.right)
            z.right = std::min(z.right, o.left);
        else if (o.bottom <= own.top)
            z.top = std::max(z.top, o.bottom);
        else if (o.top >= own.bottom)
            z.bottom = std::min(z.bottom, o.top);
    }
    return z;
}

// How far apart two boxes are along x and along y; negative where they overlap.
constexpr std::pair<int, int> apart(Box a, Box b)
{
    return {std::max(b.left - a.right, a.left - b.right), std::max(b.top - a.bottom, a.top - b.bottom)};
}

// Where a gap of `gap` begins between two targets that lie one after the
// other along an axis: `lo` and `hi` the first target's start and the second
// one's end, `firstMid` and `secondMid` the middles of their drawings.
// Where the two come out the same size, unless that would take either past
// the middle of its drawing.
constexpr int gapStart(int lo, int hi, int firstMid, int secondMid, int gap)
{
    const int even = lo + (hi - lo - gap) / 2;
    if (secondMid - gap < firstMid)
        return (firstMid + secondMid - gap) / 2;
    return std::clamp(even, firstMid, secondMid - gap);
}

// A box mirrored across the diagonal, x for y: one cut along x serves both axes.
constexpr Box transposed(Box b)
{
    return {b.top, b.left, b.bottom, b.right};
}

// keptApart() across x: `zone` cut back on its side facing `otherZone`.
constexpr Box cutAlongX(Box zone, Box own, Box otherZone, Box other, int gap)
{
    const bool first = own.left < other.left;
    const Box& a = first ? zone : otherZone;
    const Box& b = first ? otherZone : zone;
    const Box& da = first ? own : other;
    const Box& db = first ? other : own;
    const int at = gapStart(a.left, b.right, (da.left + da.right) / 2, (db.left + db.right) / 2, gap);
    Box out = zone;
    if (first)
        out.right = std::max(out.left, std::min(out.right, at));
    else
        out.left = std::min(out.right, std::max(out.left, at + gap));
    return out;
}

// `zone`, the target of the drawing `own`, cut back from the target
// `otherZone` of the drawing `other` until `gap` twips lie between them,
// across the axis on which the drawings lie further apart. Both targets of
// a pair are cut at the same place, whichever of the two is asked for.
constexpr Box keptApart(Box zone, Box own, Box otherZone, Box other, int gap)
{
    const auto [zoneX, zoneY] = apart(zone, otherZone);
    if (std::max(zoneX, zoneY) >= gap)
        return zone;
    const auto [drawnX, drawnY] = apart(own, other);
    if (drawnX >= drawnY)
        return cutAlongX(zone, own, otherZone, other, gap);
    return transposed(cutAlongX(transposed(zone), transposed(own), transposed(otherZone), transposed(other), gap));
}
} // namespace detail

// The target of a game-flow button drawn at `scale` CSS pixels to the layout
// pixel: its reach (above), with at least kFlowGapCss between it and every
// other game-flow button's target. Buttons that share one rectangle
// (Cmdstart, Cmdtryagain and Cmdnext; on the phone Cmdnew too) share one
// target.
constexpr Box flowZone(Control button, double scale, const Arrangement& a = kWindowArrangement)
{
    const Box own = detail::boxOf(singleLayout(button, a.singles));
    const Box reach = detail::reachZone(button, a);
    Box z = reach;
    for (Control other : kFlowButtons) {
        const Box o = detail::boxOf(singleLayout(other, a.singles));
        if (o == own)
            continue;
        const Box cut = detail::keptApart(reach, own, detail::reachZone(other, a), o, flowGap(scale));
        z = {std::max(z.left, cut.left), std::max(z.top, cut.top), std::min(z.right, cut.right),
             std::min(z.bottom, cut.bottom)};
    }
    // Cut from both sides on a screen too small for the gap: an empty box.
    z.right = std::max(z.left, z.right);
    z.bottom = std::max(z.top, z.bottom);
    return z;
}

// The region a touch target covers. A comb button: its drawn rectangle
// where it is on top, and the rest of its third of the hexagon (red the
// left, yellow the middle, green the right) where no other drawn button is.
// A game-flow button: its zone at `scale`. id names a comb or game-flow
// button.
constexpr TouchRegion touchRegion(ControlId id, double scale, const Arrangement& arrangement = kWindowArrangement)
{
    if (isFlowButton(id.control))
        return {{detail::boxPiece(flowZone(id.control, scale, arrangement))}, 1};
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
// means with the client area drawn at `scale` CSS pixels to the layout
// pixel, and only if the model has it shown and enabled; nullopt for
// anywhere else. Inside a comb's hexagon: the drawn comb button under the
// point, the one on top where two overlap, as for the mouse; elsewhere in
// the hexagon the button of the third the point falls in. Outside: the
// game-flow button whose zone holds it. Points on an edge shared by two
// hexagons go to the comb found first; thirds, rectangles and zones are
// half-open, so every point means at most one button. A point that is not
// a number means none.
inline std::optional<ControlId> touchTarget(const Controls& model, double x, double y, double scale,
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
    for (Control button : kFlowButtons) {
        const Box z = flowZone(button, scale, arrangement);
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
