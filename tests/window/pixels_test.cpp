// What the player sees, read back from the window's pixels: for every screen
// of a game, each control on view has its rectangle, fill, border, text
// colour, font, alignment, caption and underlined access key; disabled
// buttons look disabled, the focus ring shows after keyboard use only, Tab
// walks the board as it reads and every line is one layout pixel wide.
// The expectations are a second reading of the layout, written here from its
// documented numbers and rules, not taken from layout/layout.h. Runs on the
// offscreen platform at the scale factor the environment sets.
#include "common/clock.h"
#include "common/solver.h"
#include "common/windowcheck.h"
#include "common/windowtestmain.h"
#include "layout/layout.h"
#include "ui/frmvelmora.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

using namespace velmora;
using velmora::ui::Frmvelmora;

namespace {

// ---------------------------------------------------------------- the layout, read again

struct Colour {
    int r, g, b;
};
constexpr Colour kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kOrange{255, 128, 0}, kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kGrey{192, 192, 192};

enum class Font { Window, Status, Side, Subtitle };
enum class Align { Left, Right, Centre };

struct Look {
    int left, top, width, height; // twips
    Colour fill;
    Colour text;
    Font font;
    Align align;
    bool border;
    const char* caption; // the design caption; value labels follow the game
};

// The window's single controls as the layout's table gives them.
const std::map<QString, Look> kSingles = {
    {"Cmdstart", {4800, 7560, 2415, 375, kGreen, kBlack, Font::Window, Align::Centre, false, "&Start"}},
    {"Cmdtryagain", {4800, 7560, 2415, 375, kGreen, kBlack, Font::Window, Align::Centre, false, "&Try again"}},
    {"Cmdnext", {4800, 7560, 2415, 375, kGreen, kBlack, Font::Window, Align::Centre, false, "&Next level"}},
    {"Cmdquit", {4800, 8160, 2415, 375, kMagenta, kBlack, Font::Window, Align::Centre, false, "&Quit (this life)"}},
    {"Cmdnew", {10560, 7560, 1335, 375, kCyan, kBlack, Font::Window, Align::Centre, false, "&New game"}},
    {"Lblots2", {4320, 1680, 3375, 375, kBlack, kYellow, Font::Subtitle, Align::Centre, false, "(VELMORA)"}},
    {"Lblohje1", {120, 1560, 3495, 255, kBlack, kGrey, Font::Window, Align::Left, false,
                  "All numbers and letters must match between"}},
    {"Lblohje2", {120, 1800, 3495, 255, kBlack, kGrey, Font::Window, Align::Left, false, "sides of the combs."}},
    {"Lblohje3", {10560, 1320, 1335, 255, kRed, kBlack, Font::Window, Align::Left, true, "Turn backwards"}},
    {"Lblohje4", {10560, 1560, 1335, 255, kYellow, kBlack, Font::Window, Align::Left, true, "Change place"}},
    {"Lblohje5", {10560, 1800, 1335, 255, kGreen, kBlack, Font::Window, Align::Left, true, "Turn forwards"}},
    {"Lblscore1", {1080, 7080, 1575, 375, kBlack, kRed, Font::Status, Align::Right, false, "Score :"}},
    {"Lblscore2", {2640, 7080, 1095, 375, kBlack, kRed, Font::Status, Align::Left, false, nullptr}},
    {"Lbllevel1", {1080, 7560, 1575, 375, kBlack, kOrange, Font::Status, Align::Right, false, "Level :"}},
    {"Lbllevel2", {2640, 7560, 1095, 375, kBlack, kOrange, Font::Status, Align::Left, false, nullptr}},
    {"Lbltime1", {5280, 7080, 735, 375, kBlack, kCyan, Font::Status, Align::Right, false, "Time :"}},
    {"Lbltime2", {6000, 7080, 735, 375, kBlack, kCyan, Font::Status, Align::Left, false, nullptr}},
    {"Lbllives1", {7800, 7080, 1575, 375, kBlack, kCyan, Font::Status, Align::Right, false, "Lives:"}},
    {"Lbllives2", {9360, 7080, 1095, 375, kBlack, kCyan, Font::Status, Align::Left, false, nullptr}},
    {"Lblhiscore1", {7800, 7560, 1575, 375, kBlack, kGreen, Font::Status, Align::Right, false, "High-Score :"}},
    {"Lblhiscore2", {9360, 7560, 1095, 375, kBlack, kGreen, Font::Status, Align::Left, false, nullptr}},
};

// Rows of 7, 6 and 7 combs, read left to right, anchors 1680 apart, rows 1440
// apart; the middle row starts half a comb further right.
constexpr std::array<std::array<int, 7>, 3> kRows = {{
    {17, 11, 2, 0, 1, 10, 16},
    {15, 9, 4, 3, 8, 14, -1},
    {19, 13, 7, 5, 6, 12, 18},
}};

QPoint anchorTwips(int comb)
{
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 7; ++i)
            if (kRows[row][i] == comb)
                return {(row == 1 ? 1680 : 840) + 1680 * i, 3000 + 1440 * row};
    qFatal("no comb %d", comb);
}

// A comb's buttons in legend order, left to right: red, yellow, green.
constexpr std::array<const char*, 3> kCombButtons = {"Cmdv", "Cmds", "Cmdm"};
constexpr std::array<Colour, 3> kCombColours = {kRed, kYellow, kGreen};

int pixels(int twips)
{
    return (twips + 7) / 15;
}

QRect layoutRect(int left, int top, int width, int height)
{
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

// ---------------------------------------------------------------- what one control should show

struct Expected {
    QRect rect;       // layout pixels
    Colour fill;
    Colour text;
    std::optional<Font> font; // nullopt: the side labels' own, checked with them
    Align align;
    bool border;
    QString caption;  // with its ampersand
    int layer;        // who is on top where rectangles overlap: higher wins
    bool dimmed;      // a disabled button
};

QString valueText(int value)
{
    return QStringLiteral(" %1").arg(value);
}

// What the control named `name` must show in the game as it stands.
std::optional<Expected> expectedFor(const Frmvelmora& w, const QString& name)
{
    const GameState& state = w.game().state();
    if (auto it = kSingles.find(name); it != kSingles.end()) {
        const Look& l = it->second;
        QString caption = QString::fromLatin1(l.caption ? l.caption : "");
        if (name == "Lblscore2")
            caption = valueText(state.score);
        else if (name == "Lbllevel2")
            caption = valueText(state.level);
        else if (name == "Lbltime2")
            caption = valueText(state.timeleft);
        else if (name == "Lbllives2")
            caption = valueText(state.lives);
        else if (name == "Lblhiscore2")
            caption = valueText(state.hiscore);
        const bool button = name.startsWith("Cmd");
        return Expected{layoutRect(l.left, l.top, l.width, l.height), l.fill, l.text, l.font, l.align, l.border,
                        caption, button ? 10 : 0, false};
    }
    for (int c = 0; c < kCombs; ++c) {
        const QPoint a = anchorTwips(c);
        for (int b = 0; b < 3; ++b) {
            if (name == QStringLiteral("%1%2").arg(kCombButtons[b]).arg(c)) {
                const bool enabled = w.findChild<QWidget*>(name)->isEnabled();
                return Expected{layoutRect(a.x() - 240 + 240 * b, a.y(), 255, 255), kCombColours[b], kBlack,
                                std::nullopt, Align::Centre, false, QString(), 10 + b, !enabled};
            }
        }
        if (name == QStringLiteral("Lblchange%1").arg(c))
            return Expected{layoutRect(a.x() - 480, a.y() - 240, 1215, 255), kYellow, kBlack, Font::Window,
                            Align::Centre, false, "Changing place", 0, false};
    }
    if (name.startsWith("Lblnumb")) {
        const int s = name.mid(7).toInt();
        const QRect r = w.findChild<QWidget*>(name)->geometry(); // its place is checked by rule elsewhere
        return Expected{r, kBlack, kOrange, Font::Side, Align::Centre, false,
                        QString::fromStdString(w.game().board().side(s)), 0, false};
    }
    return std::nullopt;
}

QFont fontFor(const Frmvelmora& w, Font font)
{
    QFont f = w.font();
    switch (font) {
    case Font::Window:
    case Font::Subtitle: // checked for its family list and size on its own
        break;
    case Font::Status:
        f = QFont(QStringLiteral("Arial"));
        f.setPointSizeF(12);
        f.setBold(true);
        break;
    case Font::Side:
        f = QFont(QStringLiteral("Arial"));
        f.setPointSizeF(9.75);
        f.setBold(true);
        break;
    }
    return f;
}

// ---------------------------------------------------------------- reading pixels

int distance(QColor c, Colour e)
{
    const int dr = c.red() - e.r, dg = c.green() - e.g, db = c.blue() - e.b;
    return int(std::sqrt(double(dr * dr + dg * dg + db * db)));
}

bool same(QColor c, Colour e)
{
    return c.red() == e.r && c.green() == e.g && c.blue() == e.b;
}

QString rgb(QColor c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// A disabled button's fill: the same hue, plainly darker.
bool dimmedFrom(QColor c, Colour e)
{
    auto channel = [](int got, int full) { return full == 0 ? got == 0 : got >= full * 35 / 100 && got <= full * 65 / 100; };
    return channel(c.red(), e.r) && channel(c.green(), e.g) && channel(c.blue(), e.b);
}

class Screen {
public:
    Screen(Frmvelmora& w) : m_w(w), m_image(w.grab().toImage()), m_scale(m_image.devicePixelRatio()) {}

    const QImage& image() const { return m_image; }
    double scale() const { return m_scale; }
    int line() const { return std::max(1, int(std::lround(m_scale))); }
    // Device pixels of a layout rectangle.
    QRect device(const QRect& r) const
    {
        const int l = int(std::lround(r.left() * m_scale)), t = int(std::lround(r.top() * m_scale));
        const int rr = int(std::lround((r.right() + 1) * m_scale)), b = int(std::lround((r.bottom() + 1) * m_scale));
        return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
    }
    QColor at(int x, int y) const { return m_image.pixelColor(x, y); }

private:
    Frmvelmora& m_w;
    QImage m_image;
    double m_scale;
};

// Every visible control with what it must show, and for each layout pixel
// the one control whose pixels show there, by the rules: buttons above
// labels, a comb's buttons drawn left to right. "*" where two labels overlap,
// which the layout leaves open; "" where no control lies.
struct View {
    std::map<QString, Expected> controls;
    QSize size;
    std::vector<QString> owners;
    QString owner(QPoint p) const
    {
        return QRect(QPoint(), size).contains(p) ? owners[std::size_t(p.y() * size.width() + p.x())] : QString();
    }
};

View onView(Frmvelmora& w, QString* problem)
{
    View view;
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const auto e = expectedFor(w, child->objectName());
        if (!e) {
            *problem = child->objectName() + " is on view but no control of the layout";
            return {};
        }
        view.controls.emplace(child->objectName(), *e);
    }
    view.size = w.size();
    view.owners.resize(std::size_t(w.width() * w.height()));
    std::vector<int> layers(view.owners.size(), -1);
    for (const auto& [name, e] : view.controls) {
        const QRect r = e.rect & w.rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const std::size_t i = std::size_t(y * w.width() + x);
                if (e.layer > layers[i]) {
                    layers[i] = e.layer;
                    view.owners[i] = name;
                } else if (e.layer == layers[i]) {
                    view.owners[i] = QStringLiteral("*");
                }
            }
        }
    }
    return view;
}

// Antialiased text blends fill and text colour: how far a pixel lies from
// the line between the two in colour space.
double blendOffset(QColor c, Colour fill, Colour text)
{
    const double fr = c.red() - fill.r, fg = c.green() - fill.g, fb = c.blue() - fill.b;
    const double tr = text.r - fill.r, tg = text.g - fill.g, tb = text.b - fill.b;
    const double len2 = tr * tr + tg * tg + tb * tb;
    const double t = len2 > 0 ? std::clamp((fr * tr + fg * tg + fb * tb) / len2, 0.0, 1.0) : 0;
    return std::hypot(fr - t * tr, fg - t * tg, fb - t * tb);
}

struct Ink {
    QRect box;        // device pixels
    bool textColour = false;
    QString stray;    // a pixel neither fill, text nor a blend of the two
};

// Pixels of `e`'s rectangle that are not its fill, within the part it owns.
Ink inkOf(const Screen& screen, const View& all, const QString& name, const Expected& e,
          Colour fill)
{
    Ink ink;
    const QRect d = screen.device(e.rect);
    const int inset = e.border ? screen.line() : 0;
    for (int y = d.top() + inset; y <= d.bottom() - inset; ++y) {
        for (int x = d.left() + inset; x <= d.right() - inset; ++x) {
            const QPoint layout(int(x / screen.scale()), int(y / screen.scale()));
            if (all.owner(layout) != name)
                continue;
            const QColor c = screen.at(x, y);
            if (distance(c, fill) <= 24)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.textColour = ink.textColour || distance(c, e.text) <= 40;
            if (blendOffset(c, fill, e.text) > 60 && ink.stray.isEmpty())
                ink.stray = QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(rgb(c));
        }
    }
    return ink;
}

// Checks one control's pixels; "" when right.
QString checkControl(Frmvelmora& w, const Screen& screen, const View& all, const QString& name,
                     const Expected& e)
{
    QWidget* widget = w.findChild<QWidget*>(name);
    if (widget->geometry() != e.rect)
        return QStringLiteral("%1 lies at (%2, %3) %4 x %5, not (%6, %7) %8 x %9")
            .arg(name).arg(widget->x()).arg(widget->y()).arg(widget->width()).arg(widget->height())
            .arg(e.rect.x()).arg(e.rect.y()).arg(e.rect.width()).arg(e.rect.height());

    QString caption;
    if (auto* label = qobject_cast<QLabel*>(widget))
        caption = label->text();
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        caption = button->text();
    if (caption != e.caption)
        return QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, caption, e.caption);

    // The fill, edge to edge: every pixel of the rectangle's outer ring that
    // this control owns (the border colour, as wide as a line, if it has one).
    const QRect d = screen.device(e.rect);
    for (int y = d.top(); y <= d.bottom(); ++y) {
        for (int x = d.left(); x <= d.right(); ++x) {
            const int edge = std::min({x - d.left(), d.right() - x, y - d.top(), d.bottom() - y});
            if (edge > screen.line())
                continue;
            if (all.owner(QPoint(int(x / screen.scale()), int(y / screen.scale()))) != name)
                continue;
            const QColor c = screen.at(x, y);
            // A label's text may reach its edge; its pixels are judged as text.
            if (e.layer == 0 && !e.border && !e.caption.trimmed().isEmpty() && !same(c, e.fill)
                && blendOffset(c, e.fill, e.text) <= 60)
                continue;
            if (e.border && edge < screen.line()) {
                if (!same(c, kGrey))
                    return QStringLiteral("%1: border pixel (%2, %3) is %4").arg(name).arg(x).arg(y).arg(rgb(c));
            } else if (e.dimmed ? !dimmedFrom(c, e.fill) : !same(c, e.fill)) {
                return QStringLiteral("%1: %2 pixel (%3, %4) is %5")
                    .arg(name, e.dimmed ? "dimmed" : "fill").arg(x).arg(y).arg(rgb(c));
            }
        }
    }
    const Colour fill = e.dimmed ? Colour{screen.at(d.center().x(), d.center().y()).red(),
                                          screen.at(d.center().x(), d.center().y()).green(),
                                          screen.at(d.center().x(), d.center().y()).blue()}
                                 : e.fill;
    const Ink ink = inkOf(screen, all, name, e, fill);
    const QString shown = QString(e.caption).remove('&');
    if (shown.trimmed().isEmpty())
        return ink.box.isEmpty() ? QString() : name + QStringLiteral(" shows marks but has no caption");
    if (ink.box.isEmpty())
        return name + QStringLiteral(" shows no text");
    if (!ink.textColour)
        return name + QStringLiteral(" draws no pixel in its text colour");
    if (!ink.stray.isEmpty())
        return name + QStringLiteral(": ") + ink.stray;

    // Font: as the layout names it, and the text as wide and tall as that
    // font makes it.
    if (!e.font)
        return {};
    // Sizes are compared in whole pixels, as the toolkit draws them.
    const QFont font = widget->font();
    auto pixelsOf = [](double points) {
        QFont f;
        f.setPointSizeF(points);
        return QFontInfo(f).pixelSize();
    };
    if (*e.font == Font::Subtitle) {
        if (!font.families().contains("Kartika") || QFontInfo(font).pixelSize() != pixelsOf(9.75) || font.bold())
            return name + QStringLiteral(" is not in Kartika 9.75 point regular or its stand-in");
    } else {
        const QFont want = fontFor(w, *e.font);
        if (QFontInfo(font).family() != QFontInfo(want).family()
            || QFontInfo(font).pixelSize() != QFontInfo(want).pixelSize() || font.bold() != want.bold())
            return QStringLiteral("%1 is in %2 %3 pixels%4").arg(name, QFontInfo(font).family())
                .arg(QFontInfo(font).pixelSize()).arg(font.bold() ? " bold" : "");
    }
    const QFontMetricsF metrics(*e.font == Font::Subtitle ? font : fontFor(w, *e.font));
    const double s = screen.scale();
    // The ink of the text after its leading blanks, which value texts have.
    const qsizetype blanks = shown.size() - QString(shown).remove(QRegularExpression("^ +")).size();
    const double lead = metrics.horizontalAdvance(shown.left(blanks));
    const QRectF tight = metrics.tightBoundingRect(shown.mid(blanks)).translated(lead, 0);
    const double advance = metrics.horizontalAdvance(shown);
    const double slack = 2.5 * s;
    if (std::abs(ink.box.width() - tight.width() * s) > slack || std::abs(ink.box.height() - tight.height() * s) > slack)
        return QStringLiteral("%1: text is %2 x %3 device pixels, the font makes %4 x %5")
            .arg(name).arg(ink.box.width()).arg(ink.box.height()).arg(tight.width() * s).arg(tight.height() * s);

    // Alignment: where the text box must start, and so where its ink starts.
    const double left = d.left(), right = d.right() + 1;
    double origin = 0;
    double room = 0; // how far in from the edge the text may start
    switch (e.align) {
    case Align::Left: origin = left; room = 4 * s; break;
    case Align::Right: origin = right - advance * s; room = 4 * s; break;
    case Align::Centre: origin = left + ((right - left) - advance * s) / 2; room = 0; break;
    }
    const double inkLeft = origin + tight.left() * s;
    const double off = e.align == Align::Right ? inkLeft - ink.box.left() : ink.box.left() - inkLeft;
    if (off < -slack || off > room + slack)
        return QStringLiteral("%1: text starts at x %2, aligned it would start at %3").arg(name).arg(ink.box.left()).arg(inkLeft);
    const double middle = d.top() + d.height() / 2.0, inkMiddle = ink.box.top() + ink.box.height() / 2.0;
    const double wantMiddle = middle + (tight.top() + tight.height() / 2 + (metrics.ascent() - metrics.descent()) / 2) * s;
    if (std::abs(inkMiddle - wantMiddle) > slack + s)
        return QStringLiteral("%1: text is not centred from top to bottom").arg(name);

    // The access key: a line under its letter, and under no other.
    const int key = e.caption.indexOf('&');
    if (key < 0)
        return {};
    const double letterLeft = origin + metrics.horizontalAdvance(shown.left(key)) * s;
    const double letterRight = origin + metrics.horizontalAdvance(shown.left(key + 1)) * s;
    const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2 * s;
    const double letterWidth = letterRight - letterLeft;
    for (int y = int(baseline) + 1; y <= d.bottom(); ++y) {
        // Descenders cross these rows too, but only an underline makes a run
        // as wide as a letter.
        int run = 0, under = 0, longest = 0;
        for (int x = int(origin) - 1; x <= int(origin + advance * s) + 1; ++x) {
            const bool isInk = distance(screen.at(x, y), fill) > 100;
            run = isInk ? run + 1 : 0;
            longest = std::max(longest, run);
            if (x >= letterLeft - s && x <= letterRight + s)
                under = std::max(under, run);
        }
        if (under >= 0.7 * letterWidth)
            return longest <= 1.6 * letterWidth + s ? QString() : name + QStringLiteral(": the underline runs past its letter");
    }
    return name + QStringLiteral(": access key \"%1\" is not underlined").arg(shown.mid(key, 1));
}

// Side labels lie inside their comb's hexagon, each towards its own side:
// nearer to the middle of its edge than to any other edge's middle.
QString checkSidePlaces(Frmvelmora& w)
{
    const std::array<QPointF, 6> corners = {{{-840, -480}, {0, -960}, {840, -480}, {840, 480}, {0, 960}, {-840, 480}}};
    for (int c = 0; c < kCombs; ++c) {
        const QPoint a = anchorTwips(c);
        const QPointF centre((a.x() + 120) / 15.0, (a.y() + 120) / 15.0);
        for (int k = 0; k < 6; ++k) {
            QWidget* label = w.widget({Control::Lblnumb, 6 * c + k});
            if (label->size() != QSize(pixels(375), pixels(255)))
                return label->objectName() + " has the wrong size";
            const QPointF mid = QRectF(label->geometry()).center() - centre;
            int nearest = -1;
            double best = 1e9;
            for (int edge = 0; edge < 6; ++edge) {
                const QPointF m = (corners[edge] + corners[(edge + 1) % 6]) / 30.0;
                const double dist = std::hypot(mid.x() - m.x(), mid.y() - m.y());
                if (dist < best) {
                    best = dist;
                    nearest = edge;
                }
            }
            if (nearest != k)
                return QStringLiteral("%1 lies towards side %2, not side %3").arg(label->objectName()).arg(nearest).arg(k);
            if (std::hypot(mid.x(), mid.y()) > 56 * 0.8)
                return label->objectName() + " lies outside its comb";
        }
    }
    return {};
}

// The outline's edges as the hexagons give them, each with whether it is on
// view: at level L the edges of combs 0..L, on the title screen all.
struct Edge {
    QPoint from, to; // twips
    bool shown;
};

std::vector<Edge> outlineEdges(Frmvelmora& w)
{
    const int level = w.game().state().level;
    const bool title = w.widget({Control::Cmdstart})->isVisible();
    const std::array<QPoint, 6> corners = {{{-840, -480}, {0, -960}, {840, -480}, {840, 480}, {0, 960}, {-840, 480}}};
    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, bool> edges;
    for (int c = 0; c < kCombs; ++c) {
        const QPoint centre = anchorTwips(c) + QPoint(120, 120);
        for (int k = 0; k < 6; ++k) {
            QPoint a = centre + corners[k], b = centre + corners[(k + 1) % 6];
            if (std::pair(a.x(), a.y()) > std::pair(b.x(), b.y()))
                std::swap(a, b);
            auto& shown = edges[{{a.x(), a.y()}, {b.x(), b.y()}}];
            shown = shown || title || c <= level;
        }
    }
    std::vector<Edge> result;
    for (const auto& [ends, shown] : edges)
        result.push_back({QPoint(ends.first.first, ends.first.second), QPoint(ends.second.first, ends.second.second), shown});
    return result;
}

// Outside every control on view, every shown edge and the logo's band, the
// window is black: nothing hidden leaves a trace, nothing stray is drawn.
QString checkBackground(Frmvelmora& w, const Screen& screen, const View& all)
{
    // Layout pixels within reach of a shown edge.
    std::vector<bool> nearLine(std::size_t(w.width() * w.height()));
    for (const Edge& e : outlineEdges(w)) {
        if (!e.shown)
            continue;
        const QPointF a(pixels(e.from.x()) + 0.5, pixels(e.from.y()) + 0.5), b(pixels(e.to.x()) + 0.5, pixels(e.to.y()) + 0.5);
        const QRect box = QRectF(a, b).normalized().toAlignedRect().adjusted(-2, -2, 2, 2) & w.rect();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QPointF d = b - a, q = QPointF(x + 0.5, y + 0.5) - a;
                const double t = std::clamp(QPointF::dotProduct(q, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
                const QPointF off = q - t * d;
                if (std::hypot(off.x(), off.y()) <= 1.6)
                    nearLine[std::size_t(y * w.width() + x)] = true;
            }
        }
    }
    const QRect logo = layoutRect(3840, 360, 8160 - 3840, 1560 - 360).adjusted(-2, -2, 2, 2);
    for (int y = 0; y < w.height(); ++y) {
        for (int x = 0; x < w.width(); ++x) {
            const QPoint p(x, y);
            if (logo.contains(p) || nearLine[std::size_t(y * w.width() + x)] || !all.owner(p).isEmpty())
                continue;
            const QRect d = screen.device(QRect(p, QSize(1, 1)));
            for (int dy = d.top(); dy <= d.bottom(); ++dy)
                for (int dx = d.left(); dx <= d.right(); ++dx)
                    if (!same(screen.at(dx, dy), kBlack))
                        return QStringLiteral("stray pixel %1 at (%2, %3), away from every control and line")
                            .arg(rgb(screen.at(dx, dy))).arg(dx).arg(dy);
        }
    }
    return {};
}

// ---------------------------------------------------------------- playing

void clickAt(Frmvelmora& w, QWidget* target)
{
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, target->mapTo(&w, target->rect().center()));
}

void clickAt(Frmvelmora& w, ControlId id)
{
    clickAt(w, w.widget(id));
}

bool solveOnScreen(Frmvelmora& w)
{
    const auto clicks = testsupport::solvingClicks(testsupport::sidesOnScreen(w), w.game().state().level);
    if (!clicks)
        return false;
    for (ControlId id : *clicks)
        clickAt(w, id);
    return true;
}

} // namespace

class PixelsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void screens_data();
    void screens();
    void sideLabelsLieTowardsTheirSides();
    void focusRingOnlyFromTheKeyboard();
    void tabWalksTheBoardAsItReads();
    void linesAreOneLayoutPixelWide_data();
    void linesAreOneLayoutPixelWide();

private:
    // Plays the steps: S Start, p pick comb 0, u unpick it, x solve, N Next
    // level, Q Quit, T Try again, W win every level; false if one failed.
    bool play(const QString& steps);
    QString checkScreen();

    testsupport::ManualClock m_clock;
    std::unique_ptr<Frmvelmora> m_window;
};

void PixelsTest::init()
{
    m_window = std::make_unique<Frmvelmora>(m_clock.clock());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void PixelsTest::cleanup()
{
    m_window.reset();
}

bool PixelsTest::play(const QString& steps)
{
    Frmvelmora& w = *m_window;
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 'S': clickAt(w, {Control::Cmdstart}); break;
        case 'p': clickAt(w, {Control::Cmds, 0}); break;
        case 'u': clickAt(w, {Control::Cmds, 0}); break;
        case 'x':
            if (!solveOnScreen(w))
                return false;
            break;
        case 'N': clickAt(w, {Control::Cmdnext}); break;
        case 'Q': clickAt(w, {Control::Cmdquit}); break;
        case 'T': clickAt(w, {Control::Cmdtryagain}); break;
        case 'W':
            for (int level = w.game().state().level; level <= kLevels; ++level) {
                if (w.game().state().level != level || !solveOnScreen(w))
                    return false;
                if (level < kLevels)
                    clickAt(w, {Control::Cmdnext});
            }
            break;
        default: return false;
        }
    }
    return true;
}

QString PixelsTest::checkScreen()
{
    Frmvelmora& w = *m_window;
    QTest::mouseMove(w.windowHandle(), QPoint(0, 0)); // no pressed or hovered look
    const Screen screen(w);
    QString problem;
    const auto all = onView(w, &problem);
    if (!problem.isEmpty())
        return problem;
    for (const auto& [name, e] : all.controls) {
        problem = checkControl(w, screen, all, name, e);
        if (!problem.isEmpty())
            return problem;
    }
    return checkBackground(w, screen, all);
}

void PixelsTest::screens_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("dimmedButtons"); // disabled comb buttons on view

    QTest::newRow("title") << "" << 0;
    QTest::newRow("playing") << "S" << 0;
    QTest::newRow("a comb picked") << "Sp" << 4;
    QTest::newRow("pick dropped") << "Spu" << 0;
    QTest::newRow("level solved") << "Sx" << 0;
    QTest::newRow("level 2") << "SxN" << 0;
    QTest::newRow("after Quit") << "SQ" << 0;
    QTest::newRow("Try again") << "SQT" << 0;
    QTest::newRow("game over") << "SQTQTQ" << 0;
    QTest::newRow("game completed") << "SW" << 0;
}

void PixelsTest::screens()
{
    QFETCH(QString, steps);
    QFETCH(int, dimmedButtons);
    QVERIFY(play(steps));
    QCOMPARE(testsupport::mirrorDifference(*m_window), QString());
    int dimmed = 0;
    for (QPushButton* b : m_window->findChildren<QPushButton*>())
        dimmed += b->isVisible() && !b->isEnabled();
    QCOMPARE(dimmed, dimmedButtons);
    const QString problem = checkScreen();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void PixelsTest::sideLabelsLieTowardsTheirSides()
{
    const QString problem = checkSidePlaces(*m_window);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void PixelsTest::focusRingOnlyFromTheKeyboard()
{
    Frmvelmora& w = *m_window;
    QVERIFY(play("S"));
    // A ring one layout pixel in from the edge, one of its colours far from
    // the fill, whatever the fill.
    auto ringStandsOut = [&](QWidget* button, Colour fill) {
        const Screen screen(w);
        const QRect d = screen.device(QRect(button->mapTo(&w, QPoint(0, 0)), button->size()));
        const int line = screen.line();
        int best = 0;
        for (int ring = line; ring < 3 * line; ++ring) {
            int worst = 1000;
            for (int x = d.left() + ring; x <= d.right() - ring; ++x)
                worst = std::min({worst, distance(screen.at(x, d.top() + ring), fill),
                                  distance(screen.at(x, d.bottom() - ring), fill)});
            for (int y = d.top() + ring; y <= d.bottom() - ring; ++y)
                worst = std::min({worst, distance(screen.at(d.left() + ring, y), fill),
                                  distance(screen.at(d.right() - ring, y), fill)});
            best = std::max(best, worst);
        }
        return best >= 200;
    };
    auto noRing = [&](QWidget* button) {
        QString problem;
        const auto all = onView(w, &problem);
        const QString name = button->objectName();
        return problem.isEmpty() && checkControl(w, Screen(w), all, name, all.controls.at(name)).isEmpty();
    };

    // A mouse click focuses the button but draws no mark, even after keys.
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    clickAt(w, {Control::Cmdm, 0});
    QCOMPARE(QApplication::focusWidget(), w.widget({Control::Cmdm, 0}));
    QVERIFY2(noRing(w.widget({Control::Cmdm, 0})), "a mouse click left a focus mark");

    // Tab, Shift+Tab and arrow keys show it on every colour of button.
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.widget({Control::Cmds, 0}));
    QVERIFY2(ringStandsOut(w.widget({Control::Cmds, 0}), kYellow), "no ring on yellow");
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.widget({Control::Cmdv, 0}));
    QVERIFY2(ringStandsOut(w.widget({Control::Cmdv, 0}), kRed), "no ring on red");
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    QVERIFY2(ringStandsOut(w.widget({Control::Cmdm, 0}), kGreen), "no ring on green");
    clickAt(w, {Control::Cmdv, 0});
    QVERIFY(noRing(w.widget({Control::Cmdv, 0})));
    // An access key shows it too: Alt+Q gives up the life, focus moves on to
    // Try again, which shows the ring.
    w.widget({Control::Cmdquit})->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.windowHandle(), Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w.widget({Control::Cmdtryagain}));
    QVERIFY2(ringStandsOut(w.widget({Control::Cmdtryagain}), kGreen), "no ring after an access key");
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), w.widget({Control::Cmdv, 0}));
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.widget({Control::Cmdquit}));
    QVERIFY2(ringStandsOut(w.widget({Control::Cmdquit}), kMagenta), "no ring on magenta");
    QVERIFY(play("QTQ"));
    QVERIFY(w.widget({Control::Cmdnew})->isVisible());
    w.widget({Control::Cmdnew})->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY2(ringStandsOut(w.widget({Control::Cmdnew}), kCyan), "no ring on cyan");
}

void PixelsTest::tabWalksTheBoardAsItReads()
{
    // With all 20 combs in play, Tab visits the comb buttons by rows from the
    // top, each row from the left, then Quit, and comes round again.
    Frmvelmora& w = *m_window;
    QVERIFY(play("S"));
    for (int level = 1; level < kLevels; ++level) {
        QCOMPARE(int(w.game().state().level), level);
        QVERIFY(solveOnScreen(w));
        clickAt(w, {Control::Cmdnext});
    }
    w.widget({Control::Cmdquit})->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walk;
    for (int i = 0; i < 3 * kCombs + 1; ++i) {
        QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
        walk.append(QApplication::focusWidget());
    }
    QCOMPARE(walk.last(), w.widget({Control::Cmdquit}));
    for (int i = 1; i < 3 * kCombs; ++i) {
        const QPoint a = walk[i - 1]->pos(), b = walk[i]->pos();
        QVERIFY2(std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()),
                 qPrintable(walk[i - 1]->objectName() + " comes before " + walk[i]->objectName()));
    }
    QCOMPARE(QSet<QWidget*>(walk.begin(), walk.end()).size(), 3 * kCombs + 1);
}

void PixelsTest::linesAreOneLayoutPixelWide_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("title") << "";
    QTest::newRow("level 1, the rest of the outline gone") << "S";
}

void PixelsTest::linesAreOneLayoutPixelWide()
{
    // Vertical and horizontal lines are checked across: exactly one layout
    // pixel (round(scale) device pixels) of solid yellow, no blended pixel
    // beside them, and nothing left where a hidden segment was.
    QFETCH(QString, steps);
    Frmvelmora& w = *m_window;
    QVERIFY(play(steps));
    QTest::qWait(20);
    const QImage painted = w.grab().toImage();
    const QImage onScreen = w.screen()->grabWindow(w.winId()).toImage();

    const std::vector<Edge> lines = outlineEdges(w);
    // The scale the test was started at, not read back from the picture, so
    // a window that ignored it or a rule that drifted would show here.
    const double s = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QCOMPARE(painted.devicePixelRatio(), s);
    const int width = std::max(1, int(std::lround(s)));
    // The offscreen screen keeps only the window's first screenful of device
    // pixels; what lies beyond is read from the painted picture alone.
    for (const QImage& image : {painted, onScreen}) {
        for (const Edge& l : lines) {
            const QPointF a(pixels(l.from.x()), pixels(l.from.y())), b(pixels(l.to.x()), pixels(l.to.y()));
            const bool vertical = a.x() == b.x();
            for (double t = 0.3; t <= 0.71; t += 0.1) {
                const QPointF p = a + t * (b - a);
                if (w.childAt(p.toPoint()))
                    continue;
                // Across the line: along x for a vertical or slanted line.
                const int cx = int(std::floor((p.x() + 0.5) * s)), cy = int(std::floor((p.y() + 0.5) * s));
                if (cx + 3 * width >= image.width() || cy >= image.height())
                    continue;
                int run = 0;
                for (int d = -3 * width; d <= 3 * width; ++d) {
                    const QColor c = image.pixelColor(cx + d, cy);
                    if (!same(c, kYellow) && !same(c, kBlack))
                        QFAIL(qPrintable(QStringLiteral("blended pixel %1 beside a line").arg(rgb(c))));
                    run += same(c, kYellow);
                }
                if (!l.shown) {
                    QVERIFY2(run == 0, "a hidden segment left pixels behind");
                } else {
                    // A slanted edge (slope 4:7) crosses a row in about 2 widths.
                    const bool right = vertical ? run == width : run >= width && run <= 2 * width + 1;
                    QVERIFY2(right, qPrintable(QStringLiteral("%1 line %2 wide at (%3, %4) in a %5 x %6 image")
                                                   .arg(vertical ? "vertical" : "slanted").arg(run).arg(cx).arg(cy)
                                                   .arg(image.width()).arg(image.height())));
                }
            }
        }
    }
    // A segment lights both of its end pixels, where no control covers them.
    auto lit = [&](QPoint twips) {
        const QPoint p(pixels(twips.x()), pixels(twips.y()));
        const QPoint d(int(std::lround(p.x() * s)), int(std::lround(p.y() * s)));
        return w.childAt(p) || same(painted.pixelColor(d), kYellow);
    };
    for (const Edge& l : lines)
        if (l.shown)
            QVERIFY2(lit(l.from) && lit(l.to), qPrintable(QStringLiteral("an unlit end of the edge from (%1, %2) to (%3, %4)")
                                                              .arg(l.from.x()).arg(l.from.y()).arg(l.to.x()).arg(l.to.y())));
    for (const layout::Segment& l : layout::kLogo)
        QVERIFY2(lit(QPoint(l.from.x, l.from.y)) && lit(QPoint(l.to.x, l.to.y)), "an unlit end of a logo segment");

    // The legend's border is as wide as a line too.
    const Screen screen(w);
    QWidget* legend = w.widget({Control::Lblohje4});
    const QRect d = screen.device(legend->geometry());
    for (int i = 0; i < 3 * width; ++i) {
        const QColor c = screen.at(d.left() + i, d.center().y());
        QCOMPARE(same(c, kGrey), i < width);
    }
}

VELMORA_WINDOW_TEST_MAIN(PixelsTest)

#include "pixels_test.moc"
