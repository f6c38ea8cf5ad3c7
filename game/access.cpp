// Texts for players and screen readers, built from the board, the game state
// and the control model.
#include "game/access.h"

#include "game/game.h"

#include <algorithm>
#include <cctype>

namespace velmora {
namespace {

constexpr std::array<std::string_view, kSidesPerComb> kSideWords = {
    "upper left", "upper right", "right", "lower right", "lower left", "left",
};

constexpr bool isCombButton(Control control)
{
    return control == Control::Cmdv || control == Control::Cmds || control == Control::Cmdm;
}

// Side texts carry the value labels' leading blank at start; speech needs none.
std::string_view spoken(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string combName(int comb)
{
    return "comb " + std::to_string(combNumber(comb));
}

// A comb is in play while its buttons can be on view: combs 0..level.
bool inPlay(const Game& game, int comb)
{
    return comb >= 0 && comb <= game.state().level;
}

std::string describeSides(const Game& game, int comb)
{
    const Board& board = game.board();
    std::string text = "Sides clockwise from upper left: ";
    for (int k = 0; k < kSidesPerComb; ++k) {
        const int s = sideNumber(comb, k);
        if (k > 0)
            text += "; ";
        text += kSideWords[k];
        text += ' ';
        text += spoken(board.side(s));
        const int neighbour = kFacing[s];
        if (neighbour == kFreeSide || !inPlay(game, neighbour)) {
            text += ", no comb in play faces it";
            continue;
        }
        const int facing = sideNumber(neighbour, (k + 3) % kSidesPerComb);
        text += ", facing ";
        text += spoken(board.side(facing));
        text += " of " + combName(neighbour);
        text += board.side(s) == board.side(facing) ? ", matches" : ", does not match";
    }
    return text + '.';
}

bool picked(const Game& game, int comb)
{
    return game.state().changemode == 1 && game.state().changefrom == comb;
}

} // namespace

int combNumber(int comb)
{
    const auto* at = std::find(kReadingOrder.begin(), kReadingOrder.end(), comb);
    return static_cast<int>(at - kReadingOrder.begin()) + 1;
}

AccessKey splitAccessKey(std::string_view caption)
{
    AccessKey result{{}, -1, 0};
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && result.keyIndex < 0) {
                result.keyIndex = static_cast<int>(result.text.size());
                result.key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
            }
        }
        result.text += caption[i];
    }
    return result;
}

std::string tooltip(ControlId id)
{
    switch (id.control) {
    case Control::Cmdv: return std::string(design(Control::Lblohje3).caption);
    case Control::Cmds: return std::string(design(Control::Lblohje4).caption);
    case Control::Cmdm: return std::string(design(Control::Lblohje5).caption);
    default: return {};
    }
}

std::string accessibleName(const Game& game, ControlId id)
{
    switch (id.control) {
    case Control::Cmdv: return "Turn " + combName(id.index) + " backwards";
    case Control::Cmds: return "Change place of " + combName(id.index);
    case Control::Cmdm: return "Turn " + combName(id.index) + " forwards";
    case Control::Lblnumb:
        return std::string(spoken(game.caption(id))) + ", " + combName(combOf(id.index)) + ", "
            + std::string(kSideWords[sideOf(id.index)]) + " side";
    case Control::Line1:
    case Control::Line7: return {};
    default: break;
    }
    if (design(id.control).kind == ControlKind::Button)
        return splitAccessKey(game.caption(id)).text;
    return game.caption(id);
}

std::string accessibleDescription(const Game& game, ControlId id)
{
    if (!isCombButton(id.control))
        return {};
    std::string text = picked(game, id.index) ? "Picked to change place. " : "";
    return text + describeSides(game, id.index);
}

std::string windowDescription(const Game& game)
{
    const int level = game.state().level;
    if (level < 1 || level > kLevels || !game.controls().shown({Control::Lblnumb, 0}))
        return {};
    std::string text = std::to_string(game.board().countMatches(level)) + " of "
        + std::to_string(kTargetCount[level]) + " seams match";
    if (game.state().changemode == 1)
        text += ", " + combName(game.state().changefrom) + " picked to change place";
    return text;
}

const std::vector<ControlId>& tabOrder()
{
    static const std::vector<ControlId> order = [] {
        std::vector<ControlId> ids;
        for (int comb : kReadingOrder)
            for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
                ids.push_back({button, comb});
        for (Control button : {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Cmdquit,
                               Control::Cmdnew})
            ids.push_back({button});
        return ids;
    }();
    return order;
}

std::optional<ControlId> focusAfter(const Controls& now, ControlId focused)
{
    if (isValid(focused) && now.shown(focused))
        return std::nullopt;
    for (Control button : {Control::Cmdnext, Control::Cmdtryagain, Control::Cmdnew, Control::Cmdstart,
                           Control::Cmdquit}) {
        const ControlId id{button};
        if (now.shown(id) && now.enabled(id))
            return id;
    }
    return std::nullopt;
}

} // namespace velmora
