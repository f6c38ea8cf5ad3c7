// Which device pixels a line segment lights at a given device scale: one
// stepping rule that the window and the page both draw with, so at every
// scale both light exactly the same pixels. Plain C++ like layout.h.
#pragma once

#include "layout/layout.h"
#include "layout/look.h"

#include <cstdlib>
#include <vector>

namespace velmora::layout {

// A solid rectangle of device pixels, from the client area's top-left corner.
struct DeviceRun {
    int x, y, width, height;
    friend constexpr bool operator==(DeviceRun, DeviceRun) = default;
};

// The device pixel where layout pixel `pixels` begins at `scale`, the same
// rounding that places the controls' edges (scale and pixels non-negative).
constexpr int devicePixel(int pixels, double scale)
{
    return static_cast<int>(pixels * scale + 0.5);
}

// The segment stepped from end to end in device pixels (Bresenham), both end
// pixels lit. Each step is widened across the line to lineWidth(scale) pixels,
// downwards for a line that runs more across than down and rightwards for one
// that runs more down than across, so that at whole scales the line covers
// exactly the layout pixels it passes. Steps that continue each other in one
// row (or column) are joined into one run.
inline std::vector<DeviceRun> lineRuns(const Segment& s, double scale)
{
    const int w = lineWidth(scale);
    int x = devicePixel(px(s.from.x), scale), y = devicePixel(px(s.from.y), scale);
    const int x1 = devicePixel(px(s.to.x), scale), y1 = devicePixel(px(s.to.y), scale);
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    const bool across = dx >= -dy;
    std::vector<DeviceRun> runs;
    auto light = [&](int cx, int cy) {
        if (!runs.empty()) {
            DeviceRun& r = runs.back();
            // The next pixel along the same row (across) or column (down).
            if (across && cy == r.y && (cx == r.x - 1 || cx == r.x + r.width)) {
                r.x = cx < r.x ? cx : r.x;
                ++r.width;
                return;
            }
            if (!across && cx == r.x && (cy == r.y - 1 || cy == r.y + r.height)) {
                r.y = cy < r.y ? cy : r.y;
                ++r.height;
                return;
            }
        }
        runs.push_back(across ? DeviceRun{cx, cy, 1, w} : DeviceRun{cx, cy, w, 1});
    };
    int error = dx + dy;
    for (;;) {
        light(x, y);
        if (x == x1 && y == y1)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return runs;
}

} // namespace velmora::layout
