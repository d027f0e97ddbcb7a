/*
 * Builds the shared pieces of the list and form pages: painted card surfaces, coloured action and
 * pager buttons, the pagination row, empty, failure and loading placeholders, amount chips and
 * page scaffolding. Most builders return a new widget whose colours come from Theme and Colors,
 * and whose text goes through plainLabel so that server strings are shown as plain text.
 * Pagination keeps the current and last page and rebuilds all its buttons on each setPages; each
 * button calls the load function with its own page number. RowsFailureState records whether rows
 * were read and whether a failure is on screen, so failureReplacesRows can choose between
 * replacing the rows and showing a toast.
 */
#include "core/widgets/kit/page_kit.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace Kit {

namespace {

// A colour in the form style sheets take, via Theme::rgba.
QString css(const QColor &c)
{
    return Theme::rgba(c);
}

// Doubles each ampersand so a button shows it literally instead of treating it as a shortcut
// marker: "R&D" becomes "R&&D".
QString escapeMnemonic(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Takes the colour by value, so the caller's colour is unchanged.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

// Plain text, so markup in a server string is shown as typed; the colour goes through the
// palette's WindowText role.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// ---------------------------------------------------------------- Surface

Surface::Surface(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_body(new QVBoxLayout(this))
{
    // The bottom margin includes marginBelow, so the content stays inside the box that paintEvent
    // draws above that empty strip.
    m_body->setContentsMargins(look.padding, look.padding, look.padding, look.padding + look.marginBelow);
    m_body->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The widget's rect minus the strip below the box, which leaves room for the shadow and the gap to
// the next widget.
QRect Surface::boxRect() const
{
    return rect().adjusted(0, 0, 0, -m_look.marginBelow);
}

void Surface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1-pixel border on pixel centres, so it is drawn sharp.
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = m_look.radius;
    if (m_look.shadowOpacity > 0 && m_look.shadowBlur > 0) {
        // Layers that grow outwards: their overlap fades from the full opacity
        // under the box to nothing at the blur's edge.
        const int steps = qMax(2, m_look.shadowBlur / 2);
        p.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            // With blur 16 and 8 steps, grow goes from 4 at i = 8 down to -3 at i = 1, so the
            // layers range from outside the box to inside it; largest first.
            const qreal grow = (m_look.shadowBlur / 2.0) * i / steps - m_look.shadowBlur / 4.0;
            // Each layer's alpha is the opacity spread over the steps, for example 0.04 × 1.6 / 8
            // = 0.008, so the stacked centre comes near the full opacity.
            p.setBrush(withAlpha(m_look.shadow, m_look.shadowOpacity * 1.6 / steps));
            p.drawRoundedRect(box.translated(0, m_look.shadowOffset).adjusted(-grow, -grow, grow, grow), r + grow,
                              r + grow);
        }
    }
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    // A valid fillEnd turns the fill into a gradient, left to right or to the bottom right when
    // diagonal is set.
    if (m_look.fillEnd.isValid()) {
        QLinearGradient g(box.topLeft(), m_look.diagonal ? box.bottomRight() : box.topRight());
        g.setColorAt(0, m_look.fill);
        g.setColorAt(1, m_look.fillEnd);
        p.fillPath(path, g);
    } else {
        p.fillPath(path, m_look.fill);
    }
    // An invalid border colour, as in a default Look, means no outline.
    if (m_look.border.isValid()) {
        p.setPen(QPen(m_look.border, 1));
        p.drawPath(path);
    }
}

// Each variant is a white card that differs only in radius, border, shadow, padding and margin
// below.
Surface::Look cardLook(CardVariant variant)
{
    // radius, border, shadow opacity, offset, blur, padding, margin below
    auto look = [](qreal radius, QColor border, qreal opacity, int offset, int blur, int padding, int below) {
        Surface::Look l;
        l.fill = Qt::white;
        l.radius = radius;
        l.border = border;
        l.shadowOpacity = opacity;
        l.shadowOffset = offset;
        l.shadowBlur = blur;
        l.padding = padding;
        l.marginBelow = below;
        return l;
    };
    switch (variant) {
    case CardVariant::A:
        return look(16, QColor(), 0.04, 6, 16, 22, 20);
    case CardVariant::B:
        return look(14, Colors::border, 0.04, 4, 12, 20, 20);
    case CardVariant::C:
        return look(14, Colors::borderSoft, 0.03, 4, 12, 24, 20);
    case CardVariant::D:
        return look(12, QColor(), 0.05, 4, 10, 16, 20);
    case CardVariant::E:
        return look(14, Colors::border, 0.04, 4, 12, 20, 0);
    case CardVariant::F:
        return look(14, Colors::borderSoft, 0.03, 4, 12, 20, 20);
    }
    // Reached only for a value outside the enum; it falls back to variant A's look.
    return look(16, QColor(), 0.04, 6, 16, 22, 20);
}

Surface *_card(CardVariant variant, QWidget *parent)
{
    // The object name "card" is set on every variant, so style sheets and lookups can find cards
    // by name.
    auto *card = new Surface(cardLook(variant), parent);
    card->setObjectName(QStringLiteral("card"));
    return card;
}

Surface *_card(QWidget *content, CardVariant variant, QWidget *parent)
{
    Surface *card = _card(variant, parent);
    // A null content gives an empty card whose body the caller can fill.
    if (content)
        card->body()->addWidget(content);
    return card;
}

// Defaults shared by all bread variants; each case below replaces only what differs.
Surface::Look cardBreadLook(BreadVariant variant)
{
    Surface::Look l;
    l.marginBelow = 10;
    l.radius = 14;
    l.shadowOpacity = 0.25;
    l.shadowOffset = 6;
    l.shadowBlur = 14;
    switch (variant) {
    case BreadVariant::A:
        l.fill = Theme::brand;
        l.fillEnd = Theme::darkGreen;
        l.shadow = Theme::brand;
        break;
    case BreadVariant::B:
        l.fill = Theme::darkGreen;
        l.fillEnd = Theme::darkGreen;
        l.diagonal = true;
        l.shadow = Theme::darkGreen;
        break;
    case BreadVariant::C:
        l.fill = Theme::deepGreen;
        l.fillEnd = Theme::brand;
        l.shadow = Theme::brand;
        break;
    case BreadVariant::D:
        // D is a flat brand-coloured strip with a small black shadow and thin padding, unlike the
        // green gradients above.
        l.fill = Theme::brand;
        l.radius = 12;
        l.shadow = Qt::black;
        l.shadowOpacity = 0.05;
        l.shadowOffset = 4;
        l.shadowBlur = 10;
        l.padding = 3;
        break;
    }
    return l;
}

Surface *_cardBread(QWidget *content, BreadVariant variant, QWidget *parent)
{
    auto *bread = new Surface(cardBreadLook(variant), parent);
    bread->setObjectName(QStringLiteral("cardBread"));
    if (content)
        bread->body()->addWidget(content);
    return bread;
}

// A header row: a 42-pixel icon square on a faint white background, the title, an optional
// subtitle, then the trailing widget pushed right by a stretch.
QWidget *breadTitle(Icons::Icon icon, const QString &title, const QString &subtitle, QWidget *trailing)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(20, 16, 20, 16);
    h->setSpacing(0);
    auto *iconBox = new QLabel(row);
    iconBox->setFixedSize(42, 42);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(Icons::pixmap(icon, Qt::white, 22));
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(css(withAlpha(Qt::white, 0.15))));
    h->addWidget(iconBox);
    h->addSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *t = plainLabel(title, Theme::font(18, QFont::Bold), Qt::white, row);
    t->setObjectName(QStringLiteral("breadTitleLabel"));
    texts->addWidget(t);
    // An empty subtitle adds no label, so the title alone is centred beside the icon.
    if (!subtitle.isEmpty())
        texts->addWidget(plainLabel(subtitle, Theme::font(13), withAlpha(Qt::white, 0.85), row));
    h->addLayout(texts);
    h->addStretch(1);
    if (trailing)
        h->addWidget(trailing);
    return row;
}

// ------------------------------------------------------------------ buttons

QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action, QWidget *parent)
{
    // The default size is the row size.
    return _actionButton(label, colour, std::move(action), ActionSize::Row, parent);
}

QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action, ActionSize size,
                           QWidget *parent)
{
    const bool compact = size == ActionSize::Compact;
    // Tight enough that a list's two row buttons leave its other columns whole at 1366 px.
    const int padding = compact ? 12 : 11;
    // The escaped text is used only for the button caption; the minimum width below is measured on
    // the raw label.
    auto *b = new QPushButton(escapeMnemonic(label), parent);
    b->setFixedHeight(compact ? 30 : 38);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(compact ? 12 : 13, QFont::DemiBold));
    // The style sheet's padding is not in the size hint before the button is polished.
    b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(label) + 2 * padding + 4);
    // The first arg fills %1 to %4 with the four state colours; the next two fill %5 with the
    // radius and %6 with the padding.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %5px;"
                       " padding: 0 %6px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }"
                       "QPushButton:disabled { background: %4; }")
            .arg(css(colour), css(colour.lighter(108)), css(colour.darker(112)), css(withAlpha(colour, 0.5)))
            .arg(compact ? 7 : 8)
            .arg(padding));
    // The button is the connection's context, so the captured action lives as long as the button.
    if (action)
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QPushButton *_actionButton(Icons::Icon icon, const QString &label, const QColor &colour, std::function<void()> action,
                           QWidget *parent)
{
    // Built as a row button, then given the icon and a smaller font, so the minimum width is
    // measured again below.
    QPushButton *b = _actionButton(label, colour, std::move(action), parent);
    b->setIcon(Icons::icon(icon, Qt::white, 15));
    b->setIconSize(QSize(15, 15));
    b->setFont(Theme::font(12.5, QFont::DemiBold));
    // The icon and its gap beside the label, or the label is cut.
    b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(label) + 2 * 11 + 4 + 15 + 6);
    return b;
}

// A cell with its own background colour holding the buttons 8 pixels apart; stretchAfter pushes
// them left.
QWidget *rowActionsCell(const QColor &background, const QList<QPushButton *> &buttons, const QMargins &margins,
                        bool stretchAfter)
{
    auto *cell = new QWidget;
    // Without autoFillBackground the palette's Window colour would not be painted behind the
    // buttons.
    cell->setAutoFillBackground(true);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::Window, background);
    cell->setPalette(pal);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(margins);
    h->setSpacing(8);
    for (QPushButton *b : buttons)
        h->addWidget(b);
    if (stretchAfter)
        h->addStretch(1);
    return cell;
}

QPushButton *_actionButton(FixedAction which, std::function<void()> action, QWidget *parent)
{
    switch (which) {
    case FixedAction::ReglerFacture:
        return _actionButton(QStringLiteral("Régler la facture"), Theme::brand, std::move(action), parent);
    case FixedAction::Details:
        return _actionButton(QStringLiteral("Détails"), Colors::detailsBlue, std::move(action), parent);
    case FixedAction::Supprimer: {
        QPushButton *b = _actionButton(QStringLiteral("Supprimer"), Theme::danger, std::move(action), parent);
        // Only the delete action carries an icon, a white trash pixmap.
        b->setIcon(Icons::pixmap(Icons::Icon::Trash, Qt::white, 16));
        b->setIconSize(QSize(16, 16));
        return b;
    }
    }
    // Reached only for a value outside the enum; callers then get nullptr.
    return nullptr;
}

QPushButton *_actionDetails(const QString &label, std::function<void()> action, const QColor &textColour,
                            const QColor &tint, QWidget *parent)
{
    auto *b = new QPushButton(escapeMnemonic(label), parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(13.5, QFont::Bold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                    " padding: 6px 10px; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(css(tint), css(textColour), css(withAlpha(tint, qMin(1.0, tint.alphaF() * 2)))));
    if (action)
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QColor pagerIconColour(PagerIconVariant variant)
{
    switch (variant) {
    case PagerIconVariant::V1:
        return Theme::textDark;
    case PagerIconVariant::V2:
        return Colors::slate;
    case PagerIconVariant::V3:
        return Colors::ink;
    }
    // Fallback for a value outside the enum.
    return Theme::textDark;
}

QPushButton *_pagerIconButton(Icons::Icon icon, std::function<void()> action, PagerIconVariant variant, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    // 38 × 38 plus the margin of 2 on either side.
    b->setFixedSize(42, 38);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 9px;"
                                    " margin: 0px 2px; padding: 0px; }")
                         .arg(css(Theme::grey300)));
    // No action means a grey icon; the button is also disabled just below.
    const QColor colour = action ? pagerIconColour(variant) : Theme::grey300;
    b->setIcon(QIcon(Icons::pixmap(icon, colour, 20)));
    b->setIconSize(QSize(20, 20));
    // Records the colour the icon was drawn in as a dynamic property on the button.
    b->setProperty("iconColour", colour);
    b->setEnabled(bool(action));
    if (action) {
        b->setCursor(Qt::PointingHandCursor);
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    }
    return b;
}

QPushButton *_pageNavButton(bool enabled, Icons::Icon icon, std::function<void()> action, int iconSize, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFixedSize(36, 36);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 8px;"
                                    " padding: 0px; }")
                         .arg(css(Colors::borderSoft)));
    // The caller's enabled flag decides the colour and the state; the action alone does not enable
    // this button.
    const QColor colour = enabled ? Colors::inkGreen : Theme::grey300;
    b->setIcon(QIcon(Icons::pixmap(icon, colour, iconSize)));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setProperty("iconColour", colour);
    b->setEnabled(enabled);
    // A disabled button, or one without an action, gets no click handler and keeps the default
    // cursor.
    if (enabled && action) {
        b->setCursor(Qt::PointingHandCursor);
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    }
    return b;
}

// ------------------------------------------------------------------ pager

Pagination::Pagination(std::function<void(int)> load, const PagerStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_load(std::move(load))
    , m_style(style)
{
    setObjectName(QStringLiteral("pagination"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Text comes from rebuild; the style decides whether it is shown.
    m_label = plainLabel(QString(), Theme::font(13, QFont::Medium), m_style.labelColour, this);
    m_label->setObjectName(QStringLiteral("pagerLabel"));
    row->addWidget(m_label);
    row->addStretch(1);
    // No spacing here: the gap between buttons comes from each button's horizontal margin in its
    // style sheet.
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(0);
    row->addLayout(m_buttons);
    // Built once with the initial page values; setPages builds it again.
    rebuild();
}

// Every change of page rebuilds the label and all the buttons.
void Pagination::setPages(int current, int last)
{
    m_current = current;
    m_last = last;
    rebuild();
}

QList<int> Pagination::pageNumbers(int current, int last, const PagerStyle &style)
{
    QList<int> out;
    switch (style.numbers) {
    case PagerStyle::Numbers::FirstFive:
        // Pages 1 up to kMaxNumbered, or up to last if that is smaller, whatever the current page.
        for (int n = 1; n <= qMin(last, kMaxNumbered); ++n)
            out << n;
        break;
    case PagerStyle::Numbers::All:
        for (int n = 1; n <= last; ++n)
            out << n;
        break;
    case PagerStyle::Numbers::Window:
        // Example: current 5 of 10 pages, with 10 above windowAll, gives 1, 4, 5, 6 and 10; with
        // last at or below windowAll every page is listed.
        for (int n = 1; n <= last; ++n)
            if (last <= style.windowAll || n == 1 || n == last || (n >= current - 1 && n <= current + 1))
                out << n;
        break;
    }
    return out;
}

void Pagination::rebuild()
{
    // Example: page 3 of 12 reads "Page 3 sur 12".
    m_label->setText(QStringLiteral("Page %1 sur %2").arg(m_current).arg(m_last));
    m_label->setVisible(m_style.showLabel);
    // The old buttons leave at once but are deleted later: one of them may be
    // the one whose click is being handled.
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // A pager with one page or none is hidden only when the style asks for it.
    setVisible(!(m_style.hideWhenSinglePage && m_last <= 1));
    // A copy runs, so that a load that drops this pager does not pull the
    // function from under itself.
    auto loadPage = [this](int page) {
        // Each button gets its own closure holding its page number.
        return [this, page] {
            if (std::function<void(int)> load = m_load)
                load(page);
        };
    };
    auto arrow = [&](bool left) -> QPushButton * {
        // Example: page 1 of 3 disables the left arrow and gives the right one target 2.
        const bool enabled = left ? m_current >= 2 : m_current < m_last;
        const int target = left ? m_current - 1 : m_current + 1;
        const Icons::Icon icon = left ? Icons::Icon::ChevronLeft : Icons::Icon::ChevronRight;
        QPushButton *b = nullptr;
        if (m_style.arrows == PagerStyle::Arrows::Chevrons)
            b = _pagerIconButton(icon, enabled ? std::function<void()>(loadPage(target)) : nullptr, m_style.icons,
                                 this);
        else
            b = _pageNavButton(enabled, icon, loadPage(target), m_style.navIconSize, this);
        b->setObjectName(left ? QStringLiteral("previousPageButton") : QStringLiteral("nextPageButton"));
        return b;
    };
    const bool arrows = m_style.arrows != PagerStyle::Arrows::None;
    if (arrows)
        m_buttons->addWidget(arrow(true));
    for (int n : pageNumbers(m_current, m_last, m_style)) {
        auto *b = new QPushButton(QString::number(n), this);
        b->setObjectName(QStringLiteral("page%1Button").arg(n));
        // The width includes the gap on both sides because the style sheet's margin takes that gap
        // out of the button.
        b->setFixedSize(m_style.numberSize + 2 * m_style.numberGap, m_style.numberSize);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(Theme::font(m_style.numberFontSize, QFont::DemiBold));
        const bool isCurrent = n == m_current;
        b->setProperty("current", isCurrent);
        // White for the other pages; for the current page a left-to-right gradient when accentEnd
        // is valid, otherwise the accent colour.
        const QString fill = !isCurrent ? css(QColor(Qt::white))
                             : m_style.accentEnd.isValid()
                                 ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                       .arg(css(m_style.accent), css(m_style.accentEnd))
                                 : css(m_style.accent);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: %4px; margin: 0px %5px; padding: 0px; }")
                             .arg(fill, css(isCurrent ? QColor(Qt::white) : m_style.numberColour),
                                  css(isCurrent ? m_style.accent : m_style.numberBorder))
                             .arg(m_style.numberRadius)
                             .arg(m_style.numberGap));
        // The current page's button loads only when currentLoads is set; otherwise a click on it
        // does nothing.
        if (!isCurrent || m_style.currentLoads)
            connect(b, &QPushButton::clicked, this, loadPage(n));
        m_buttons->addWidget(b);
    }
    if (arrows)
        m_buttons->addWidget(arrow(false));
}

Pagination *_buildPagination(int current, int last, std::function<void(int)> load, const PagerStyle &style,
                             QWidget *parent)
{
    auto *pager = new Pagination(std::move(load), style, parent);
    // setPages runs after construction, so the first visible state is the requested page and not
    // the constructor's defaults.
    pager->setPages(current, last);
    return pager;
}

// ----------------------------------------------------------------- dialogs

// ------------------------------------------------------- empty and loading

FailureState::FailureState(std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("failureState"));
    // Centred in whatever room the rows or the form it stands for leave it, its
    // parts kept together: the icon beside the text, "Réessayer" under them.
    // Compact, so that below a form it still fits above the fold.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(0);
    col->addStretch(1);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addStretch(1);
    auto *img = new QLabel(this);
    img->setObjectName(QStringLiteral("failureIcon"));
    img->setPixmap(Icons::pixmap(Icons::Icon::Warning, Theme::danger, 28));
    line->addWidget(img, 0, Qt::AlignVCenter);
    // Starts with the generic failure text until setText gives a specific one.
    m_text = plainLabel(loadFailedText(), Theme::font(14, QFont::Medium), Theme::danger, this);
    m_text->setObjectName(QStringLiteral("failureText"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setWordWrap(true);
    // Caps the wrapped text so a long server message forms a paragraph instead of one very wide
    // line.
    m_text->setMaximumWidth(560);
    line->addWidget(m_text, 0, Qt::AlignVCenter);
    line->addStretch(1);
    col->addLayout(line);
    col->addSpacing(14);
    // The retry callback is handed to the button; the state itself does not call it.
    m_retry = _actionButton(Icons::Icon::Refresh, QStringLiteral("Réessayer"), Theme::brand, std::move(retry), this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    col->addWidget(m_retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

void FailureState::setText(const QString &text)
{
    // An empty text falls back to the generic failure text, so the label is never left blank.
    m_text->setText(text.isEmpty() ? loadFailedText() : text);
}

QString FailureState::text() const
{
    return m_text->text();
}

RowsFailureState::RowsFailureState(std::function<void()> retry, QWidget *parent)
    : FailureState(std::move(retry), parent)
{
    // Hidden until a failure replaces the rows.
    hide();
}

void RowsFailureState::loaded()
{
    // Rows were read and nothing failed since, so a later failure will be shown as a toast over
    // these rows.
    m_read = true;
    m_shown = false;
    hide();
}

bool RowsFailureState::failed(const std::exception &error)
{
    const QString text = failureText(error);
    // Rows count as shown only after a load succeeded and no failure has replaced them. A first
    // failed load replaces the rows; a failure after a good load shows a toast and returns false;
    // a second failure while this state is visible replaces it again with the new text.
    if (!failureReplacesRows(m_read && !m_shown, text))
        return false;
    m_shown = true;
    setText(text);
    show();
    return true;
}

bool failureReplacesRows(bool rowsOfThisFilterShown, const QString &failure)
{
    // With no rows of this filter on screen, the failure takes their place.
    if (!rowsOfThisFilterShown)
        return true;
    // Rows stay on screen and the failure becomes a toast, with the generic text when none was
    // given.
    showAppToast(failure.isEmpty() ? loadFailedText() : failure, false);
    return false;
}

QString loadFailedText()
{
    return QStringLiteral("Chargement impossible");
}

QString failureText(const std::exception &error)
{
    // ApiError gives a French text meant for the user; an empty one falls back to the generic
    // text.
    if (const auto *api = dynamic_cast<const ApiError *>(&error)) {
        const QString text = api->failureText();
        return text.isEmpty() ? loadFailedText() : text;
    }
    // Not the request layer's: a reader's own exception, whose text is not French.
    return loadFailedText();
}

void choiceListFailed(const std::exception &error)
{
    // A choice list has no place for a failure state, so its failure is only a toast.
    showAppToast(failureText(error), false);
}

namespace {

// Watches the ways a combo box opens its list: a click, F4, Space, Alt+Up or Alt+Down.
class OpenedEmptyWatch : public QObject
{
public:
    // Parented to the combo box, so the watch and its reload function are destroyed with the box.
    OpenedEmptyWatch(QComboBox *box, std::function<void()> reload)
        : QObject(box)
        , m_box(box)
        , m_reload(std::move(reload))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reloads only when the list is empty; returning false lets the box still handle the event
        // and open.
        if (watched == m_box && m_box->count() == 0 && opens(event))
            m_reload();
        return false;
    }

private:
    static bool opens(QEvent *event)
    {
        // Only a left press counts; other buttons do not open the list.
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_F4:
        case Qt::Key_Space:
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down open the list only with Alt held; alone they change the selection.
            return key->modifiers().testFlag(Qt::AltModifier);
        default:
            return false;
        }
    }

    QComboBox *m_box;
    std::function<void()> m_reload;
};

} // namespace

void reloadWhenOpenedEmpty(QComboBox *box, std::function<void()> reload)
{
    // Owned by the box through its parent, so the returned pointer need not be kept.
    new OpenedEmptyWatch(box, std::move(reload));
}

// The plain empty state: a grey 46-pixel icon above a centred grey title, with 50 pixels above and
// below.
QWidget *_buildEmptyState(Icons::Icon icon, const QString &title)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("emptyState"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 50, 0, 50);
    col->setSpacing(0);
    auto *img = new QLabel(panel);
    img->setPixmap(Icons::pixmap(icon, Theme::grey300, 46));
    col->addWidget(img, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    QLabel *t = plainLabel(title, Theme::font(14), Theme::textGrey, panel);
    t->setObjectName(QStringLiteral("emptyTitleLabel"));
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    return panel;
}

QWidget *_buildEmptyState(Icons::Icon icon, const QColor &colour, const QString &title, const QString &hint,
                          int iconSize)
{
    // Everything else comes from EmptyStateLook's defaults.
    EmptyStateLook look;
    look.iconSize = iconSize;
    return _buildEmptyState(icon, colour, title, hint, look);
}

QWidget *_buildEmptyState(Icons::Icon icon, const QColor &colour, const QString &title, const QString &hint,
                          const EmptyStateLook &look)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("emptyState"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, look.margin, 0, look.margin);
    col->setSpacing(0);
    // Example: with no disc size and an icon of 40, the disc is 76 wide; the radius of half that
    // makes it a circle.
    const int disc = look.discSize > 0 ? look.discSize : look.iconSize + 36;
    // Without a disc colour, the icon's colour at 8 percent alpha.
    const QColor discColour = look.discColour.isValid() ? look.discColour : withAlpha(colour, 0.08);
    auto *img = new QLabel(panel);
    img->setFixedSize(disc, disc);
    img->setAlignment(Qt::AlignCenter);
    img->setPixmap(Icons::pixmap(icon, colour, look.iconSize));
    img->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(css(discColour)).arg(disc / 2));
    col->addWidget(img, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    QLabel *t = plainLabel(title, Theme::font(look.titleSize, look.titleWeight), Theme::textDark, panel);
    t->setObjectName(QStringLiteral("emptyTitleLabel"));
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    col->addSpacing(look.titleGap);
    QLabel *h = plainLabel(hint, Theme::font(look.hintSize), Theme::textGrey, panel);
    h->setObjectName(QStringLiteral("emptyHintLabel"));
    h->setAlignment(Qt::AlignCenter);
    h->setWordWrap(true);
    if (look.hintMaxWidth > 0) {
        // Centred between stretches rather than by alignment, so that a narrow
        // panel still gives the wrapped hint the height it needs.
        h->setMaximumWidth(look.hintMaxWidth);
        auto *centred = new QHBoxLayout;
        centred->setContentsMargins(0, 0, 0, 0);
        centred->addStretch(1);
        // A stretch factor of 100 against 1 on each side gives the hint nearly all the width, up
        // to its maximum.
        centred->addWidget(h, 100);
        centred->addStretch(1);
        col->addLayout(centred);
    } else {
        col->addWidget(h);
    }
    return panel;
}

QWidget *_buildAucunResultat(const QString &title, const QString &hint, std::function<void()> reset)
{
    // The layout of the panel from _buildEmptyState, which that builder makes as a QVBoxLayout, is
    // cast back to add the reset button under the hint.
    QWidget *panel = _buildEmptyState(Icons::Icon::SearchOff, Theme::danger, title, hint);
    auto *col = static_cast<QVBoxLayout *>(panel->layout());
    col->addSpacing(14);
    auto *b = new QPushButton(QStringLiteral("Réinitialiser"), panel);
    b->setObjectName(QStringLiteral("resetButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(Icons::pixmap(Icons::Icon::Refresh, Colors::linkBlue, 18));
    b->setIconSize(QSize(18, 18));
    b->setFont(Theme::font(13.5, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 12px;"
                                    " border-radius: 8px; }"
                                    "QPushButton:hover { background: %2; }")
                         .arg(css(Colors::linkBlue), css(withAlpha(Colors::linkBlue, 0.08))));
    // A null reset still shows the button, but it does nothing.
    if (reset)
        QObject::connect(b, &QPushButton::clicked, b, [reset = std::move(reset)] { reset(); });
    col->addWidget(b, 0, Qt::AlignHCenter);
    return panel;
}

namespace {

// A still rounded bar in one colour.
class StillBar : public QWidget
{
public:
    StillBar(int height, int radius, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_colour(std::move(colour))
    {
        // Shares the object name of the shimmer bars, but it is painted once with no animation.
        setObjectName(QStringLiteral("skeletonBar"));
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    int m_radius;
    QColor m_colour;
};

// The six field bars of the settings outline, laid out in 3, 2 or 1 columns by
// the width they get.
class FieldBarGrid : public QWidget
{
public:
    // The bars are positioned by hand in resizeEvent; there is no layout.
    explicit FieldBarGrid(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("fieldBarGrid"));
        for (int i = 0; i < kBars; ++i)
            m_bars.append(new ShimmerBar(kBarHeight, 12, Qt::white, QColor(), this));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // 900 pixels and wider gives 3 columns, 560 to 899 gives 2, narrower gives 1.
    static int columnsFor(int width) { return width >= 900 ? 3 : width >= 560 ? 2 : 1; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounds up: at width 700, 2 columns give 3 rows, and the height is 3 × 54 + 2 × 18 = 198.
        const int rows = (kBars + columnsFor(width) - 1) / columnsFor(width);
        return rows * kBarHeight + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return QSize(900, heightForWidth(900)); }
    // Uses the current width once it has one, and 900 before the first resize.
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width() > 0 ? width() : 900)); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int n = columnsFor(width());
        // Example: width 956 in 3 columns gives bars (956 − 36) / 3 ≈ 306.7 wide.
        const qreal w = n == 1 ? width() : (width() - (n - 1) * kGap) / qreal(n);
        for (int i = 0; i < m_bars.size(); ++i) {
            const int r = i / n;
            const int c = i % n;
            m_bars[i]->setGeometry(qRound(c * (w + kGap)), r * (kBarHeight + kGap), qRound(w), kBarHeight);
        }
        // The column count may have changed, so the parent layout is told to ask heightForWidth
        // again.
        updateGeometry();
    }

private:
    static constexpr int kBars = 6;
    static constexpr int kBarHeight = 54;
    static constexpr int kGap = 18;
    QList<ShimmerBar *> m_bars;
};

// Placeholder for a settings form: a bar above a bordered card with a title line, the field grid
// and a button bar.
QWidget *settingsOutline(bool compact)
{
    auto *sh = new Shimmer(Theme::grey300, Theme::grey100);
    QVBoxLayout *col = sh->columnLayout();
    sh->addBar(compact ? 88 : 100, 18, 20);
    Surface::Look look;
    look.fill = Qt::white;
    look.border = Colors::border;
    look.radius = 18;
    look.padding = compact ? 18 : 24;
    auto *card = new Surface(look, sh);
    auto *title = new QHBoxLayout;
    title->setSpacing(12);
    auto *square = new ShimmerBar(38, 10, Qt::white, QColor(), card);
    square->setFixedWidth(38);
    auto *line = new ShimmerBar(16, 6, Qt::white, QColor(), card);
    line->setFixedWidth(180);
    title->addWidget(square);
    title->addWidget(line, 0, Qt::AlignVCenter);
    title->addStretch(1);
    card->body()->addLayout(title);
    card->body()->addSpacing(24);
    card->body()->addWidget(new FieldBarGrid(card));
    card->body()->addSpacing(30);
    auto *button = new ShimmerBar(48, 12, Qt::white, QColor(), card);
    // Compact makes the button bar full width; otherwise it is 240 wide at the right.
    if (compact) {
        card->body()->addWidget(button);
    } else {
        button->setFixedWidth(240);
        card->body()->addWidget(button, 0, Qt::AlignRight);
    }
    col->addWidget(card);
    return sh;
}

} // namespace

QWidget *_tableSkeletonLoader(int barHeight, int radius)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("tableSkeletonLoader"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Six still bars, each with 6 pixels above and below, so neighbouring bars are 12 apart.
    for (int i = 0; i < 6; ++i) {
        col->addSpacing(6);
        col->addWidget(new StillBar(barHeight, radius, Theme::grey200, panel));
        col->addSpacing(6);
    }
    return panel;
}

QWidget *_buildShimmer(ShimmerVariant variant, bool compact)
{
    Shimmer *sh = nullptr;
    switch (variant) {
    case ShimmerVariant::V1:
        sh = new Shimmer(Theme::grey200, Theme::grey100);
        for (int i = 0; i < 6; ++i) {
            sh->addSpacing(8);
            sh->addBar(44, 8, 8);
        }
        break;
    case ShimmerVariant::V2:
        sh = new Shimmer(Theme::grey200, Theme::grey100);
        for (int i = 0; i < 5; ++i)
            sh->addBar(46, 8, 12);
        break;
    case ShimmerVariant::V3:
        sh = new Shimmer(Theme::grey300, Theme::grey100);
        for (int i = 0; i < 6; ++i)
            sh->addBar(46, 8, 8);
        break;
    case ShimmerVariant::V4:
        // Only this variant uses a per-bar sweep, with white bars bordered in Colors::border.
        sh = new Shimmer(Colors::border, QColor(0xF8, 0xFA, 0xFC), Shimmer::Sweep::PerBar);
        for (int i = 0; i < 5; ++i)
            sh->addBar(52, 10, 12, Qt::white, Colors::border);
        break;
    case ShimmerVariant::V5:
        // This variant is the settings outline and not a list of bars.
        return settingsOutline(compact);
    case ShimmerVariant::Returns:
        sh = new Shimmer(Theme::grey300, Theme::grey100);
        sh->addBar(44, 8, 12);
        for (int i = 0; i < 6; ++i)
            sh->addBar(56, 8, 8);
        break;
    }
    return sh;
}

// ----------------------------------------------------------- table helpers

QColor _rowColor(int index, RowTint tint)
{
    // Even rows are white; odd rows take the tint, so index 0 is white and index 1 tinted.
    if (index % 2 == 0)
        return Qt::white;
    switch (tint) {
    case RowTint::SurfaceHalf:
        return withAlpha(Theme::surface, 0.5);
    case RowTint::Fafbfc:
        return QColor(0xFA, 0xFB, 0xFC);
    case RowTint::Fafbfd:
        return QColor(0xFA, 0xFB, 0xFD);
    }
    // Fallback for a value outside the enum.
    return Qt::white;
}

// ----------------------------------------------------------------- amounts

QString _formatNumber(double value)
{
    // Format::money's text with every comma replaced by a space.
    return Format::money(value).replace(QLatin1Char(','), QLatin1Char(' '));
}
QString _formatNumber(const QJsonValue &value)
{
    // Format::readAmount turns the JSON value into a number before formatting.
    return _formatNumber(Format::readAmount(value));
}
QString _formatMoney(double value)
{
    // Format::money's text followed by one space.
    return Format::money(value) + QLatin1Char(' ');
}
QString _formatMoney(const QJsonValue &value)
{
    return _formatMoney(Format::readAmount(value));
}

AmountChip::AmountChip(const QString &text, const QColor &colour, QWidget *parent)
    : QLabel(parent)
    , m_colour(colour)
{
    setObjectName(QStringLiteral("amountChip"));
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(Theme::font(12.5, QFont::Bold));
    setAlignment(Qt::AlignCenter);
    // The margins give the pill its room around the text, and the fixed size policy below keeps
    // the chip at that size.
    setContentsMargins(12, 5, 12, 5);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    // Inside a styled ancestor (the list tables) the palette alone is not kept.
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name(QColor::HexArgb)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AmountChip::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_colour, 0.10));
        // The radius is capped at 20 and at half the height, so a short chip has fully round ends.
        const qreal r = qMin<qreal>(20, height() / 2.0);
        p.drawRoundedRect(rect(), r, r);
    }
    QLabel::paintEvent(event);
}

QColor resteColour(double reste, const QColor &red)
{
    // Something left to pay, or an amount that cannot be compared: still due.
    return (std::isnan(reste) || reste > 0) ? red : Theme::brand;
}

QColor paidColour(double reste)
{
    // The paid amount is orange while anything remains due or the remainder is NaN, and
    // brand-coloured once it is settled.
    return (std::isnan(reste) || reste > 0) ? Theme::orange : Theme::brand;
}

AmountChip *_buildResteChip(double reste, const QColor &red)
{
    // The chip's text is the remaining amount, coloured by whether it is still due.
    return new AmountChip(_formatMoney(reste), resteColour(reste, red));
}

AmountChip *_buildPaidChip(double paid, double reste)
{
    return new AmountChip(_formatMoney(paid), paidColour(reste));
}

// -------------------------------------------------------------------- rows

QWidget *_labeledField(QWidget *field, const QString &label)
{
    // Stacks a grey label above an optional field with 6 pixels between; a null field gives the
    // label alone.
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *l = plainLabel(label, Theme::font(12.5, QFont::DemiBold), Theme::textGrey, box);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l, 0, Qt::AlignLeft);
    col->addSpacing(6);
    if (field)
        col->addWidget(field);
    return box;
}

QWidget *_buildTotalRow(const QString &label, const QString &value, bool isBold, TotalRowVariant variant)
{
    // Variant V1 uses the dark text and dark green; any other variant uses ink green and deep
    // green.
    const QColor text = variant == TotalRowVariant::V1 ? Theme::textDark : Colors::inkGreen;
    const QColor accent = variant == TotalRowVariant::V1 ? Theme::darkGreen : Theme::deepGreen;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("totalRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    // A bold row is larger and uses the row's text colour for its label; a plain row has a grey
    // label.
    QLabel *l = isBold ? plainLabel(label, Theme::font(15, QFont::Bold), text, row)
                       : plainLabel(label, Theme::font(13.5, QFont::Medium), Theme::textGrey, row);
    l->setObjectName(QStringLiteral("totalLabel"));
    QLabel *v = isBold ? plainLabel(value, Theme::font(16, QFont::Bold), accent, row)
                       : plainLabel(value, Theme::font(13.5, QFont::DemiBold), text, row);
    v->setObjectName(QStringLiteral("totalValueLabel"));
    h->addWidget(l);
    h->addStretch(1);
    h->addWidget(v);
    return row;
}

QVBoxLayout *scrollingPage(QWidget *page, const QColor &background)
{
    // The background colour is applied to the scrolled content, not to the page.
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, background);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // No horizontal scroll bar: the content is made to fit the width, and only vertical scrolling
    // remains.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    // The caller adds its sections to this column inside the scroll area.
    return column;
}

QStackedWidget *loadingThenScrolling(QWidget *page, QWidget *content, const QColor &base, const QList<LoadingBar> &bars)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QStackedWidget(page);
    outer->addWidget(stack);

    auto *placeholder = new QWidget;
    auto *placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->setContentsMargins(24, 24, 24, 24);
    auto *shimmer = new Shimmer(base, Theme::grey100);
    shimmer->setObjectName(QStringLiteral("loadingShimmer"));
    // Each bar takes its height, radius and the space after it from the caller's list, in order.
    for (const LoadingBar &bar : bars)
        shimmer->addBar(bar.height, bar.radius, bar.spaceAfter);
    placeholderColumn->addWidget(shimmer);
    placeholderColumn->addStretch(1);
    stack->addWidget(placeholder);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    stack->addWidget(scroll);
    // Starts on the placeholder at index 0; the caller switches to index 1 when its content is
    // ready.
    stack->setCurrentIndex(0);
    return stack;
}

QTimer *singleShotTimer(QObject *parent, int ms)
{
    // Created stopped; the caller connects timeout and starts it.
    auto *t = new QTimer(parent);
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

std::optional<qint64> rowIdOrRefuse(std::optional<qint64> id)
{
    // A missing id shows the toast here, so callers only need to stop when the result is empty.
    if (!id)
        showAppToast(QStringLiteral("Identifiant invalide"), false);
    return id;
}

std::optional<qint64> rowIdOrRefuse(const QJsonValue &id)
{
    // Format::readId does the parsing; its empty result triggers the toast in the other overload.
    return rowIdOrRefuse(Format::readId(id));
}

} // namespace Kit
