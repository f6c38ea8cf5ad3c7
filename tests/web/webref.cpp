// The core as the page tests' referee: a native Game on a clock the test
// sets, fed the same events that the test gives the page, so the page can be
// checked against a model it does not hold itself; and the test solver on
// side texts read from the page. One command a line on stdin, one line of
// JSON on stdout for each:
//   start MS | clock MS | click SLOT | tick   -> "ok"
//   names                                     -> every control's object name, by slot
//   reading | tab                             -> the slots in reading order, in Tab order
//   model                                     -> the control model
//   describe SLOT | window                    -> a control's or the window's description
//   told                                      -> what the last click or tick said
//   status                                    -> the status key's sentence
//   arrow SLOT DIR (0 left, 1 right, 2 up, 3 down) -> the slot an arrow key focuses, or null
//   solve LEVEL TEXT0|TEXT1|...|TEXT119       -> the solving clicks' slots, or null
//   hint                                      -> the turn-your-phone sentence
//   regions KIND SCALE                        -> slot -> the touch region's pieces, each
//                                                a flat list of corners in layout pixels,
//                                                in arrangement KIND (0 window, 1 phone)
//                                                drawn at SCALE CSS pixels to the layout pixel
//   arrangement WIDTH HEIGHT COARSE           -> the arrangement the rule picks for a
//                                                viewport: {kind, width, height}
#include "common/clock.h"
#include "common/solver.h"
#include "game/access.h"
#include "game/game.h"
#include "game/hints.h"
#include "layout/touch.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace velmora;

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::chrono::nanoseconds fromMs(long long ms)
{
    return std::chrono::milliseconds(ms);
}

std::string model(const Game& game)
{
    std::string shown, enabled, captions = "[", names = "[";
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        shown += game.controls().shown(id) ? '1' : '0';
        enabled += game.controls().enabled(id) ? '1' : '0';
        const char* comma = slot ? "," : "";
        captions += comma;
        const bool button = design(id.control).kind == ControlKind::Button;
        captions += quoted(button ? splitAccessKey(game.caption(id)).text : game.caption(id));
        names += comma;
        names += quoted(accessibleName(game, id));
    }
    const GameState& s = game.state();
    std::ostringstream out;
    out << "{\"shown\":\"" << shown << "\",\"enabled\":\"" << enabled << "\",\"captions\":" << captions
        << "],\"names\":" << names << "],\"countdown\":" << (game.controls().countdownEnabled() ? "true" : "false")
        << ",\"level\":" << s.level << ",\"lives\":" << s.lives << ",\"timeleft\":" << s.timeleft
        << ",\"score\":" << s.score << ",\"hiscore\":" << s.hiscore << "}";
    return out.str();
}

std::string solve(int level, const std::string& joined)
{
    SideTexts sides;
    std::istringstream in(joined);
    for (std::string& side : sides)
        std::getline(in, side, '|');
    const auto clicks = testsupport::solvingClicks(sides, level);
    if (!clicks)
        return "null";
    std::string out = "[";
    for (std::size_t i = 0; i < clicks->size(); ++i) {
        out += i ? "," : "";
        out += std::to_string(slotOf((*clicks)[i]));
    }
    return out + "]";
}

} // namespace

int main()
{
    testsupport::ManualClock clock;
    std::unique_ptr<Game> game;
    std::string told; // what the last event announced
    std::unique_ptr<Narrator> narrator;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        std::string reply = "\"ok\"";
        if (command == "start" || command == "clock") {
            long long ms = 0;
            in >> ms;
            clock.set(fromMs(ms));
            if (command == "start") {
                game = std::make_unique<Game>(clock.clock());
                narrator = std::make_unique<Narrator>();
            }
        } else if (command == "names") {
            reply = "[";
            for (int slot = 0; slot < kControlCount; ++slot) {
                reply += slot ? "," : "";
                reply += quoted(objectName(controlAt(slot)));
            }
            reply += "]";
        } else if (command == "reading" || command == "tab") {
            reply = "[";
            for (ControlId id : command == "tab" ? tabOrder() : readingOrder()) {
                reply += reply.size() > 1 ? "," : "";
                reply += std::to_string(slotOf(id));
            }
            reply += "]";
        } else if (command == "hint") {
            reply = quoted(std::string(kTurnHint));
        } else if (command == "arrangement") {
            double width = 0, height = 0;
            int coarse = 0;
            in >> width >> height >> coarse;
            const layout::ArrangementKind kind = layout::pickArrangement(width, height, coarse != 0);
            const layout::Arrangement& a = layout::arrangement(kind);
            reply = "{\"kind\":" + std::to_string(static_cast<int>(kind)) + ",\"width\":"
                + std::to_string(layout::px(a.clientWidth)) + ",\"height\":" + std::to_string(layout::px(a.clientHeight))
                + "}";
        } else if (command == "regions") {
            int kind = 0;
            double scale = 0;
            in >> kind >> scale;
            const layout::Arrangement& a =
                layout::arrangement(kind == 1 ? layout::ArrangementKind::Phone : layout::ArrangementKind::Window);
            reply = "{";
            for (const ControlId& id : tabOrder()) {
                const layout::TouchRegion r = layout::touchRegion(id, scale, a);
                reply += reply.size() > 1 ? ",\"" : "\"";
                reply += std::to_string(slotOf(id)) + "\":[";
                for (int p = 0; p < r.count; ++p) {
                    reply += p ? ",[" : "[";
                    const layout::Piece& piece = r.pieces[p];
                    for (int i = 0; i < piece.count; ++i) {
                        reply += i ? "," : "";
                        reply += std::to_string(piece.corners[i].x / double(layout::kTwipsPerPixel)) + ","
                            + std::to_string(piece.corners[i].y / double(layout::kTwipsPerPixel));
                    }
                    reply += "]";
                }
                reply += "]";
            }
            reply += "}";
        } else if (!game && command != "solve") {
            reply = "\"no game: start first\"";
        } else if (command == "click") {
            int slot = -1;
            in >> slot;
            const Moment before = momentOf(*game);
            told.clear();
            if (slot >= 0 && slot < kControlCount) {
                game->click(controlAt(slot));
                told = narrator->told(before, *game, controlAt(slot));
            }
        } else if (command == "tick") {
            const Moment before = momentOf(*game);
            game->tickCountdown();
            told = narrator->told(before, *game, std::nullopt);
        } else if (command == "status") {
            reply = quoted(statusSentence(*game));
        } else if (command == "told") {
            reply = quoted(told);
        } else if (command == "arrow") {
            int slot = -1;
            int arrow = -1;
            in >> slot >> arrow;
            const auto target = slot >= 0 && slot < kControlCount && arrow >= 0 && arrow <= 3
                ? arrowTarget(*game, controlAt(slot), static_cast<Arrow>(arrow))
                : std::nullopt;
            reply = target ? std::to_string(slotOf(*target)) : "null";
        } else if (command == "describe") {
            int slot = -1;
            in >> slot;
            reply = slot >= 0 && slot < kControlCount ? quoted(accessibleDescription(*game, controlAt(slot))) : "null";
        } else if (command == "window") {
            reply = quoted(windowDescription(*game));
        } else if (command == "model") {
            reply = model(*game);
        } else if (command == "solve") {
            int level = 0;
            in >> level;
            std::string rest;
            std::getline(in >> std::ws, rest);
            reply = level >= 1 && level <= kLevels ? solve(level, rest) : "null";
        } else {
            reply = "\"unknown command\"";
        }
        std::cout << reply << std::endl;
    }
}
