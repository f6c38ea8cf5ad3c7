// Building the window from the layout tables, forwarding its events to the
// Game and mirroring the Game's control model after each one.
#include "ui/frmvelmora.h"

#include "ui/flatbutton.h"
#include "ui/label.h"
#include "ui/layout.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace velmora::ui {
namespace {

// The toolkit's default text colour the layout was designed for. Fixed rather
// than taken from the desktop's palette, so a dark theme cannot put white text
// on the yellow and green labels.
const QColor kDefaultTextColour(Qt::black);

QColor qcolor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

QRect pixelRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

QRect pixelRect(const TemplateEntry& e, Point anchor)
{
    return pixelRect(anchor.x + e.dx, anchor.y + e.dy, e.width, e.height);
}

QPoint pixelPoint(Point p)
{
    return QPoint(px(p.x), px(p.y));
}

QRect segmentBounds(const Segment& s)
{
    // One pixel of slack for the rasteriser's rounding at any scale.
    return QRect(pixelPoint(s.from), pixelPoint(s.to)).normalized().adjusted(-1, -1, 2, 2);
}

QString qstring(const std::string& text)
{
    return QString::fromStdString(text);
}

QFont fontOf(FontKind kind, const QFont& windowFont)
{
    QFont font = windowFont;
    switch (kind) {
    case FontKind::Default:
        break;
    case FontKind::Status:
        font = QFont(QStringLiteral("Arial"));
        font.setPointSizeF(12);
        font.setBold(true);
        break;
    case FontKind::Side:
        font = QFont(QStringLiteral("Arial"));
        font.setPointSizeF(9.75);
        font.setBold(true);
        break;
    case FontKind::Subtitle:
        font = QFont();
        font.setFamilies({QStringLiteral("Kartika"), QStringLiteral("Comfortaa")});
        font.setPointSizeF(9.75);
        break;
    }
    return font;
}

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Centre: break;
    }
    return Qt::AlignCenter;
}

void setColours(QWidget* w, QColor background, QColor text)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::ButtonText, text);
    w->setPalette(palette);
}

QString withoutAccessKey(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Combs in reading order, top row first, so Tab walks the board as it looks.
std::array<int, 20> combsOnScreen()
{
    std::array<int, 20> order{};
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [](int a, int b) {
        return std::pair(kAnchors[a].y, kAnchors[a].x) < std::pair(kAnchors[b].y, kAnchors[b].x);
    });
    return order;
}

} // namespace

Frmvelmora::Frmvelmora(MonotonicClock clock, QWidget* parent)
    : QWidget(parent), m_game(std::move(clock)), m_mirrored(m_game.controls()), m_sides(m_game.board().sides())
{
    setObjectName(QStringLiteral("Frmvelmora"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(px(kClientWidth), px(kClientHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    // A compact sans at 8 point: the widest default-font text, the first line
    // of the instructions, must fit its 233 pixels.
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8);
    setFont(windowFont);

    // Labels first and buttons after them: later siblings are drawn on top.
    createLabels();
    createButtons();

    m_tmr2.setTimerType(Qt::PreciseTimer);
    m_tmr2.setInterval(1000);
    connect(&m_tmr2, &QTimer::timeout, this, &Frmvelmora::tickCountdown);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

void Frmvelmora::createLabels()
{
    const Controls& controls = m_game.controls();
    auto place = [&](ControlId id, Label* label, const QRect& rect) {
        label->setObjectName(qstring(velmora::objectName(id)));
        label->setGeometry(rect);
        label->setText(qstring(m_game.caption(id)));
        label->setVisible(controls.shown(id));
        m_widgets[static_cast<std::size_t>(slotOf(id))] = label;
    };

    for (const ControlLayout& l : kSingleControls) {
        if (design(l.control).kind != ControlKind::Label)
            continue;
        auto* label = new Label(l.border, this);
        setColours(label, qcolor(l.background), l.defaultText ? kDefaultTextColour : qcolor(l.text));
        label->setFont(fontOf(l.font, font()));
        label->setAlignment(alignmentOf(l.align));
        place({l.control}, label, pixelRect(l.left, l.top, l.width, l.height));
    }

    const QFont sideFont = fontOf(FontKind::Side, font());
    for (int c : combsOnScreen()) {
        auto* change = new Label(false, this);
        setColours(change, qcolor(kLblchangeColour), kDefaultTextColour);
        change->setAlignment(Qt::AlignCenter);
        place({Control::Lblchange, c}, change, pixelRect(kLblchange, kAnchors[c]));
        for (int k = 0; k < kSidesPerComb; ++k) {
            auto* side = new Label(false, this);
            setColours(side, qcolor(kSideBackground), qcolor(kSideText));
            side->setFont(sideFont);
            side->setAlignment(Qt::AlignCenter);
            place({Control::Lblnumb, sideNumber(c, k)}, side, pixelRect(kSideLabels[k], kAnchors[c]));
        }
    }
}

void Frmvelmora::createButtons()
{
    const Controls& controls = m_game.controls();
    auto place = [&](ControlId id, FlatButton* button, const QRect& rect) {
        button->setObjectName(qstring(velmora::objectName(id)));
        button->setGeometry(rect);
        button->setVisible(controls.shown(id));
        button->setEnabled(controls.enabled(id));
        connect(button, &QPushButton::clicked, this, [this, id] { click(id); });
        m_widgets[static_cast<std::size_t>(slotOf(id))] = button;
    };

    struct CombButton {
        Control control;
        const TemplateEntry& shape;
        Rgb colour;
        const char* tip;
        const char* accessibleName;
    };
    const std::array<CombButton, 3> combButtons = {{
        {Control::Cmdv, kCmdv, kCmdvColour, "Turn backwards", "Turn comb %1 backwards"},
        {Control::Cmds, kCmds, kCmdsColour, "Change place", "Change place of comb %1"},
        {Control::Cmdm, kCmdm, kCmdmColour, "Turn forwards", "Turn comb %1 forwards"},
    }};
    for (int c : combsOnScreen()) {
        for (const CombButton& b : combButtons) {
            auto* button = new FlatButton(qcolor(b.colour), this);
            setColours(button, qcolor(b.colour), kDefaultTextColour);
            button->setToolTip(QString::fromLatin1(b.tip));
            button->setAccessibleName(QString::fromLatin1(b.accessibleName).arg(c));
            place({b.control, c}, button, pixelRect(b.shape, kAnchors[c]));
        }
    }

    for (const ControlLayout& l : kSingleControls) {
        if (design(l.control).kind != ControlKind::Button)
            continue;
        const ControlId id{l.control};
        auto* button = new FlatButton(qcolor(l.background), this);
        setColours(button, qcolor(l.background), kDefaultTextColour);
        button->setText(qstring(m_game.caption(id)));
        button->setAccessibleName(withoutAccessKey(button->text()));
        place(id, button, pixelRect(l.left, l.top, l.width, l.height));
    }
}

// ---------------------------------------------------------------- events

void Frmvelmora::click(ControlId id)
{
    m_game.click(id);
    refresh();
}

void Frmvelmora::tickCountdown()
{
    m_game.tickCountdown();
    refresh();
}

void Frmvelmora::refresh()
{
    const Controls& now = m_game.controls();
    QRegion staleLines;

    for (const ControlDesign& d : kControlDesign) {
        const bool captionChanged = d.count == 1 && now.caption({d.control}) != m_mirrored.caption({d.control});
        for (int i = 0; i < d.count; ++i) {
            const ControlId id{d.control, i};
            const bool shownChanged = now.shown(id) != m_mirrored.shown(id);
            if (d.kind == ControlKind::Line) {
                if (shownChanged) {
                    const Segment& s = d.control == Control::Line1 ? kOutline[i].line : kLogo[i];
                    staleLines += segmentBounds(s);
                }
                continue;
            }
            QWidget* w = widget(id);
            if (d.control == Control::Lblnumb) {
                const std::string& text = m_game.board().side(i);
                if (text != m_sides[i]) {
                    static_cast<QLabel*>(w)->setText(qstring(text));
                    m_sides[i] = text;
                }
            } else if (captionChanged) {
                const QString text = qstring(now.caption(id));
                if (d.kind == ControlKind::Button)
                    static_cast<QPushButton*>(w)->setText(text);
                else
                    static_cast<QLabel*>(w)->setText(text);
            }
            if (d.kind == ControlKind::Button && now.enabled(id) != m_mirrored.enabled(id))
                w->setEnabled(now.enabled(id));
            if (shownChanged)
                w->setVisible(now.shown(id));
        }
    }
    m_mirrored = now;

    // Started and stopped only when the flag flips: restarting it on every
    // event would stretch the second that is running.
    if (now.countdownEnabled() && !m_tmr2.isActive())
        m_tmr2.start();
    else if (!now.countdownEnabled() && m_tmr2.isActive())
        m_tmr2.stop();

    if (!staleLines.isEmpty())
        update(staleLines);
}

// ---------------------------------------------------------------- painting

void Frmvelmora::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    // Width 0 is the cosmetic pen: one device pixel at every scale factor, and
    // without antialiasing the straight edges stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(qcolor(kLineColour), 0));
    const Controls& controls = m_mirrored;
    for (int i = 0; i < static_cast<int>(kOutline.size()); ++i)
        if (controls.shown({Control::Line1, i}))
            painter.drawLine(pixelPoint(kOutline[i].line.from), pixelPoint(kOutline[i].line.to));
    for (int i = 0; i < static_cast<int>(kLogo.size()); ++i)
        if (controls.shown({Control::Line7, i}))
            painter.drawLine(pixelPoint(kLogo[i].from), pixelPoint(kLogo[i].to));
}

} // namespace velmora::ui
