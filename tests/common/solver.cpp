// Depth-first search over places 0..level: each place tries every unused
// content in each of six turns against the seams to the places already
// filled. After each placement the unfilled neighbours are checked to still
// have a candidate, so a wrong early choice on a board with few distinct
// texts fails at once instead of deep down the tree.
#include "common/solver.h"

#include <array>
#include <map>
#include <string>

namespace velmora::testsupport {
namespace {

// A seam seen from the higher of its two places.
struct Link {
    int side;      // side index at this place
    int other;     // the lower place
    int otherSide; // side index there
};

class Search {
public:
    Search(const SideTexts& sides, int level) : m_level(level)
    {
        // Texts become small integers so the search compares ints.
        std::map<std::string, int> ids;
        for (int s = 0; s < kSides; ++s)
            m_text[s] = ids.emplace(sides[s], static_cast<int>(ids.size())).first->second;
        for (const Seam& seam : kSeamTable) {
            const int a = combOf(seam.first);
            const int b = combOf(seam.second);
            if (a > level || b > level)
                continue;
            if (a < b)
                m_links[b].push_back({sideOf(seam.second), a, sideOf(seam.first)});
            else
                m_links[a].push_back({sideOf(seam.first), b, sideOf(seam.second)});
            m_neighbours[a].push_back(b);
            m_neighbours[b].push_back(a);
        }
    }

    std::optional<Arrangement> run()
    {
        if (!place(0))
            return std::nullopt;
        Arrangement arrangement;
        for (int p = 0; p <= m_level; ++p)
            arrangement.push_back(m_placed[p]);
        return arrangement;
    }

private:
    // Text shown on side k of a place holding `content` turned `turns` forwards:
    // a forward turn moves the text of side k to side k + 1.
    int text(int content, int turns, int k) const
    {
        return m_text[sideNumber(content, (k - turns + kSidesPerComb) % kSidesPerComb)];
    }

    // Places fill in order, so every filled place is lower than p and the
    // links of p cover all its seams to them.
    bool fits(int p, int content, int turns) const
    {
        for (const Link& link : m_links[p]) {
            if (!m_filled[link.other])
                continue;
            const Placement& o = m_placed[link.other];
            if (text(content, turns, link.side) != text(o.content, o.turns, link.otherSide))
                return false;
        }
        return true;
    }

    bool hasCandidate(int p) const
    {
        for (int content = 0; content <= m_level; ++content) {
            if (m_used[content])
                continue;
            for (int turns = 0; turns < kSidesPerComb; ++turns)
                if (fits(p, content, turns))
                    return true;
        }
        return false;
    }

    bool place(int p)
    {
        if (p > m_level)
            return true;
        for (int content = 0; content <= m_level; ++content) {
            if (m_used[content])
                continue;
            for (int turns = 0; turns < kSidesPerComb; ++turns) {
                if (!fits(p, content, turns))
                    continue;
                m_placed[p] = {content, turns};
                m_filled[p] = true;
                m_used[content] = true;
                bool open = true;
                for (int q : m_neighbours[p])
                    if (q > p && !hasCandidate(q))
                        open = false;
                if (open && place(p + 1))
                    return true;
                m_filled[p] = false;
                m_used[content] = false;
            }
        }
        return false;
    }

    int m_level;
    std::array<int, kSides> m_text{};
    std::array<std::vector<Link>, kCombs> m_links{};
    std::array<std::vector<int>, kCombs> m_neighbours{};
    std::array<Placement, kCombs> m_placed{};
    std::array<bool, kCombs> m_filled{};
    std::array<bool, kCombs> m_used{};
};

} // namespace

std::optional<Arrangement> findArrangement(const SideTexts& sides, int level)
{
    if (level < 1 || level > kLevels)
        return std::nullopt;
    return Search(sides, level).run();
}

std::vector<ControlId> clicksFor(const Arrangement& arrangement)
{
    const int places = static_cast<int>(arrangement.size());
    std::vector<int> at(places);    // content now at each place
    std::vector<int> where(places); // place of each content now
    for (int p = 0; p < places; ++p)
        at[p] = where[p] = p;

    std::vector<ControlId> clicks;
    for (int p = 0; p < places; ++p) {
        const int content = arrangement[p].content;
        if (at[p] == content)
            continue;
        const int q = where[content];
        clicks.push_back({Control::Cmds, p});
        clicks.push_back({Control::Cmds, q});
        where[at[p]] = q;
        where[content] = p;
        std::swap(at[p], at[q]);
    }
    for (int p = 0; p < places; ++p) {
        const int turns = arrangement[p].turns;
        if (turns <= kSidesPerComb / 2)
            clicks.insert(clicks.end(), turns, ControlId{Control::Cmdm, p});
        else
            clicks.insert(clicks.end(), kSidesPerComb - turns, ControlId{Control::Cmdv, p});
    }
    return clicks;
}

std::optional<std::vector<ControlId>> solvingClicks(const SideTexts& sides, int level)
{
    const std::optional<Arrangement> arrangement = findArrangement(sides, level);
    if (!arrangement)
        return std::nullopt;
    return clicksFor(*arrangement);
}

void applyClicks(Board& board, const std::vector<ControlId>& clicks)
{
    int picked = -1;
    for (const ControlId& click : clicks) {
        switch (click.control) {
        case Control::Cmdm: board.turnforwards(click.index); break;
        case Control::Cmdv: board.turnbackwards(click.index); break;
        case Control::Cmds:
            if (picked < 0) {
                picked = click.index;
            } else if (picked == click.index) {
                picked = -1;
            } else {
                board.exchange(picked, click.index);
                picked = -1;
            }
            break;
        default: break;
        }
    }
}

bool solve(Game& game)
{
    const auto clicks = solvingClicks(game.board().sides(), game.state().level);
    if (!clicks)
        return false;
    for (const ControlId& id : *clicks)
        game.click(id);
    return true;
}

} // namespace velmora::testsupport
