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

    // The title screen needs 7 widgets; the other 300 or so are made when
    // first shown, which halves the start-up work and memory.
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (design(id.control).kind != ControlKind::Line && m_mirrored.shown(id))
            widget(id);
    }

    m_tmr2.setTimerType(Qt::PreciseTimer);
    m_tmr2.setInterval(1000);
    connect(&m_tmr2, &QTimer::timeout, this, &Frmvelmora::tickCountdown);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

QWidget* Frmvelmora::widget(ControlId id)
{
    const auto slot = static_cast<std::size_t>(slotOf(id));
    if (!m_widgets[slot] && design(id.control).kind != ControlKind::Line) {
        switch (id.control) {
        case Control::Cmdv:
        case Control::Cmds:
        case Control::Cmdm:
        case Control::Lblchange:
            createComb(id.index);
            break;
        case Control::Lblnumb:
            createComb(combOf(id.index));
            break;
        default:
            createSingle(id.control);
            break;
        }
        arrangeTabOrder();
    }
    return m_widgets[slot];
}

// Every widget starts as the model shows it now. Labels go to the bottom of
// the stack and buttons to the top, whenever they are made, so buttons are
// always drawn above labels (and both above the window's lines).
Label* Frmvelmora::makeLabel(ControlId id, bool border, const QRect& rect)
{
    auto* label = new Label(border, this);
    label->setObjectName(qstring(velmora::objectName(id)));
    label->setGeometry(rect);
    label->setText(qstring(m_game.caption(id)));
    label->setVisible(m_game.controls().shown(id));
    label->lower();
    m_widgets[static_cast<std::size_t>(slotOf(id))] = label;
    return label;
}

FlatButton* Frmvelmora::makeButton(ControlId id, Rgb colour, const QRect& rect)
{
    auto* button = new FlatButton(qcolor(colour), this);
    setColours(button, qcolor(colour), kDefaultTextColour);
    button->setObjectName(qstring(velmora::objectName(id)));
    button->setGeometry(rect);
    button->setText(qstring(m_game.caption(id)));
    button->setEnabled(m_game.controls().enabled(id));
    button->setVisible(m_game.controls().shown(id));
    button->raise();
    connect(button, &QPushButton::clicked, this, [this, id] { click(id); });
    m_widgets[static_cast<std::size_t>(slotOf(id))] = button;
    return button;
}

void Frmvelmora::createSingle(Control control)
{
    const ControlLayout& l = singleLayout(control);
    const QRect rect = pixelRect(l.left, l.top, l.width, l.height);
    if (design(control).kind == ControlKind::Button) {
        FlatButton* button = makeButton({control}, l.background, rect);
        button->setAccessibleName(withoutAccessKey(button->text()));
        return;
    }
    Label* label = makeLabel({control}, l.border, rect);
    setColours(label, qcolor(l.background), l.defaultText ? kDefaultTextColour : qcolor(l.text));
    label->setFont(fontOf(l.font, font()));
    label->setAlignment(alignmentOf(l.align));
}

void Frmvelmora::createComb(int c)
{
    const Point anchor = kAnchors[c];
    Label* change = makeLabel({Control::Lblchange, c}, false, pixelRect(kLblchange, anchor));
    setColours(change, qcolor(kLblchangeColour), kDefaultTextColour);
    change->setAlignment(Qt::AlignCenter);

    const QFont sideFont = fontOf(FontKind::Side, font());
    for (int k = 0; k < kSidesPerComb; ++k) {
        Label* side = makeLabel({Control::Lblnumb, sideNumber(c, k)}, false, pixelRect(kSideLabels[k], anchor));
        setColours(side, qcolor(kSideBackground), qcolor(kSideText));
        side->setFont(sideFont);
        side->setAlignment(Qt::AlignCenter);
    }

    // Left to right, so where they overlap by a pixel the right one is on top.
    struct CombButton {
        Control control;
        const TemplateEntry& shape;
        Rgb colour;
        const char* tip;
        const char* accessibleName;
    };
    const std::array<CombButton, 3> buttons = {{
        {Control::Cmdv, kCmdv, kCmdvColour, "Turn backwards", "Turn comb %1 backwards"},
        {Control::Cmds, kCmds, kCmdsColour, "Change place", "Change place of comb %1"},
        {Control::Cmdm, kCmdm, kCmdmColour, "Turn forwards", "Turn comb %1 forwards"},
    }};
    for (const CombButton& b : buttons) {
        FlatButton* button = makeButton({b.control, c}, b.colour, pixelRect(b.shape, anchor));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setAccessibleName(QString::fromLatin1(b.accessibleName).arg(c));
    }
}

void Frmvelmora::arrangeTabOrder()
{
    // Tab walks the board in reading order, red, yellow, green in each comb,
    // then the large buttons; widgets made later would otherwise come last.
    static const std::array<int, 20> combs = combsOnScreen();
    QWidget* previous = nullptr;
    auto chain = [&](ControlId id) {
        QWidget* w = m_widgets[static_cast<std::size_t>(slotOf(id))];
        if (!w)
            return;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    };
    for (int c : combs)
        for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
            chain({button, c});
    for (Control button : {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Cmdquit, Control::Cmdnew})
        chain({button});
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
            QWidget* w = m_widgets[static_cast<std::size_t>(slotOf(id))];
            if (!w) {
                // Made from the model as it is now, so nothing to copy after.
                if (now.shown(id))
                    widget(id);
                if (d.control == Control::Lblnumb)
                    m_sides[i] = m_game.board().side(i);
                continue;
            }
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
