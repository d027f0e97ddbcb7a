/*
 * Shows the pharmacy's own details in a form, reads them from the server once at construction and
 * sends edits back. A stacked widget holds a shimmer placeholder at index 0, shown while
 * m_loading, and a scrolling column at index 1 with the header banner, a failure state and the
 * form card. chargerPharmacie checks the reply and fills the six line edits in fieldKeys order,
 * keeping the record in m_pharmacie. modifierPharmacie needs that record for its id, checks the
 * two required fields, sends every text and reloads the form when the save's outcome is unknown.
 * applyWidth switches fonts, margins and the submit button's width whenever the page crosses
 * kNarrowWidth.
 */
#include "screens/admin/parametre.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/infoetablissement.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/flow_layout.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor kGreen(0x09, 0x8A, 0x18);
const QColor kSlate(0x64, 0x74, 0x8B);
const QColor kBorder(0xE5, 0xE9, 0xF0);

// A single-line field with its label inside the box above the text, an icon at
// its start, and a green outline while it has the focus.
class LabelledBox : public QFrame
{
public:
    // The edit is moved into the box and watched by the box's own event filter, so the edit's
    // focus changes drive this frame's "focused" property, which the style sheet's selector reads.
    LabelledBox(QLineEdit *edit, const QString &label, Icons::Icon icon)
    {
        setObjectName(QStringLiteral("fieldBox"));
        // Set to false before any focus so the property selector always has a value to match.
        setProperty("focused", false);
        setStyleSheet(QStringLiteral("QFrame#fieldBox { background: #F8FAFC; border: 1px solid #E5E9F0;"
                                     " border-radius: 12px; }"
                                     "QFrame#fieldBox[focused=\"true\"] { border: 1.5px solid #098A18; }"));
        setMinimumHeight(54);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(10);
        auto *i = new QLabel(this);
        i->setPixmap(Icons::pixmap(icon, kGreen, 20));
        row->addWidget(i);
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        QLabel *l = Kit::plainLabel(label, Theme::font(12), kSlate, this);
        l->setObjectName(QStringLiteral("fieldLabel"));
        col->addWidget(l);
        edit->setParent(this);
        edit->setFrame(false);
        edit->setFont(Theme::font(14, QFont::Medium));
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px;"
                                           " color: #1F2937; }"));
        edit->installEventFilter(this);
        col->addWidget(edit);
        row->addLayout(col, 1);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt does not re-apply a style sheet when a dynamic property changes on its own, so the
        // frame is unpolished and polished again to make the border follow the new value.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            setProperty("focused", event->type() == QEvent::FocusIn);
            style()->unpolish(this);
            style()->polish(this);
        }
        // The base result is returned, so the edit still receives its focus events and the cursor
        // behaves as usual.
        return QFrame::eventFilter(watched, event);
    }
};

// Only the padding depends on the width mode, 18 when narrow and 24 otherwise; applyWidth reads it
// back to set the form column's margins.
Kit::Surface::Look formLook(bool narrow)
{
    Kit::Surface::Look look;
    look.radius = 18;
    look.border = kBorder;
    look.shadowOpacity = 0.04;
    look.shadowOffset = 4;
    look.shadowBlur = 12;
    look.padding = narrow ? 18 : 24;
    return look;
}

// The saved texts go under the keys the pharmacy record uses.
QJsonObject textsOf(const QList<QPair<QString, QString>> &fields)
{
    QJsonObject out;
    // A key given twice keeps its later value, since insert replaces an existing entry.
    for (const auto &[key, value] : fields)
        out.insert(key, value);
    return out;
}

} // namespace

ParametrePage::ParametrePage(QWidget *parent)
    : QWidget(parent)
    , m_api(this)
{
    setObjectName(QStringLiteral("parametrePage"));
    // One entry per key, in fieldKeys order, exists before _pharmacieForm runs; that function
    // fills each entry's edit and error label by index.
    for (const QString &key : fieldKeys())
        m_fields.append(Field{key, nullptr, nullptr});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // The placeholder must be added first so it is index 0 and the scroll area index 1;
    // showPlaceholder and chargerPharmacie pick pages by these numbers.
    auto *placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("placeholderPage"));
    m_placeholderHost = new QVBoxLayout(placeholder);
    m_placeholderHost->setContentsMargins(24, 24, 24, 24);
    m_stack->addWidget(placeholder);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *ready = new QWidget;
    ready->setAutoFillBackground(false);
    m_readyColumn = new QVBoxLayout(ready);
    m_readyColumn->setContentsMargins(24, 24, 24, 24);
    m_readyColumn->setSpacing(0);
    m_readyColumn->addWidget(_header());
    m_readyColumn->addSpacing(20);
    // Its retry runs the load again; it stays hidden until a load fails with no record held.
    m_failure = new Kit::FailureState([this] { chargerPharmacie(); }, ready);
    m_failure->hide();
    m_readyColumn->addWidget(m_failure);
    m_formCard = _pharmacieForm();
    m_readyColumn->addWidget(m_formCard);
    m_readyColumn->addStretch(1);
    scroll->setWidget(ready);
    m_stack->addWidget(scroll);

    // m_loading starts true, so this shows the shimmer before the first request begins.
    showPlaceholder();
    chargerPharmacie();
}

QStringList ParametrePage::fieldKeys()
{
    return {QStringLiteral("nom"),  QStringLiteral("telephone"), QStringLiteral("email"),
            QStringLiteral("pays"), QStringLiteral("ville"),     QStringLiteral("adresse")};
}

int ParametrePage::fieldColumns(qreal c)
{
    // For example 1000 gives 3 columns, 700 gives 2 and 400 gives 1.
    return c >= 900 ? 3 : c >= 560 ? 2 : 1;
}

qreal ParametrePage::fieldWidth(qreal c)
{
    const int n = fieldColumns(c);
    // The 18-pixel gaps between columns are taken out first: 1000 wide gives 3 columns of (1000 -
    // 2 * 18) / 3, about 321.3 each.
    return n == 1 ? c : (c - (n - 1) * 18) / n;
}

QLineEdit *ParametrePage::field(const QString &key) const
{
    // A key that is not among fieldKeys gives nullptr.
    for (const Field &f : m_fields)
        if (f.key == key)
            return f.edit;
    return nullptr;
}

void ParametrePage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF3, 0xF5, 0xF9));
}

void ParametrePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs on every resize; applyWidth itself returns early when the width mode has not changed.
    applyWidth();
}

void ParametrePage::showPlaceholder()
{
    // Every item is taken out, the old shimmer deleted later and the stretch item at once, so
    // repeated calls while loading never stack a second shimmer.
    while (QLayoutItem *item = m_placeholderHost->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The skeleton is rebuilt for the current m_narrow, so it matches the width it will be shown
    // at.
    QWidget *shimmer = Kit::_buildShimmer(Kit::Skeleton::SettingsForm, m_narrow);
    shimmer->setObjectName(QStringLiteral("pharmacieShimmer"));
    m_placeholderHost->addWidget(shimmer);
    m_placeholderHost->addStretch(1);
    // The page shown follows m_loading: the shimmer while loading, otherwise the form column.
    m_stack->setCurrentIndex(m_loading ? 0 : 1);
}

QWidget *ParametrePage::_header()
{
    Kit::Surface::Look look;
    look.fill = kGreen;
    look.fillEnd = QColor(0x07, 0x5E, 0x12);
    look.diagonal = true;
    look.radius = 18;
    look.shadow = kGreen;
    look.shadowOpacity = 0.25;
    look.shadowOffset = 6;
    look.shadowBlur = 16;
    look.padding = 22;
    auto *banner = new Kit::Surface(look);
    banner->setObjectName(QStringLiteral("pharmacieHeader"));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // No pixmap is set here; applyWidth sets it and uses its absence to recognise its first call.
    m_headerIcon = new QLabel(banner);
    m_headerIcon->setAlignment(Qt::AlignCenter);
    m_headerIcon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 16px;").arg(Theme::rgba(Qt::white, 0.18)));
    row->addWidget(m_headerIcon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    m_headerTitle = Kit::plainLabel(QStringLiteral("Information de la pharmacie"), Theme::font(18, QFont::ExtraBold),
                                    Qt::white, banner);
    m_headerTitle->setObjectName(QStringLiteral("headerTitleLabel"));
    texts->addWidget(m_headerTitle);
    QColor faded = Qt::white;
    faded.setAlphaF(0.7);
    m_headerSubtitle = Kit::plainLabel(QStringLiteral("Modifiez les informations et paramètres de votre établissement"),
                                       Theme::font(13), faded, banner);
    m_headerSubtitle->setWordWrap(true);
    texts->addWidget(m_headerSubtitle);
    row->addLayout(texts, 1);
    banner->body()->addLayout(row);
    m_header = banner;
    return banner;
}

// f refers into m_fields, so the edit and error label created here are what field() and
// validateRequired later find by key; object names follow the key, such as "nomEdit" and
// "nomErrorLabel".
QWidget *ParametrePage::_field(Field &f, const QString &label, Icons::Icon icon)
{
    auto *item = new QWidget;
    auto *col = new QVBoxLayout(item);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    f.edit = new QLineEdit;
    f.edit->setObjectName(f.key + QStringLiteral("Edit"));
    col->addWidget(new LabelledBox(f.edit, label, icon));
    f.error = new Kit::FieldErrorLabel(Theme::font(12), Theme::danger, item);
    f.error->setObjectName(f.key + QStringLiteral("ErrorLabel"));
    f.error->setContentsMargins(12, 0, 0, 0);
    f.error->hide();
    col->addWidget(f.error);
    return item;
}

QWidget *ParametrePage::_pharmacieForm()
{
    auto *card = new Kit::Surface(formLook(false));
    card->setObjectName(QStringLiteral("pharmacieForm"));
    // The card's body is kept so applyWidth can change its margins with the width mode.
    m_formColumn = card->body();

    Kit::CardHeadingLook headingLook;
    headingLook.iconColour = kGreen;
    headingLook.iconSize = 20;
    headingLook.tile = 38;
    headingLook.tileOpacity = 0.1;
    headingLook.titleSize = 16;
    headingLook.titleWeight = QFont::ExtraBold;
    headingLook.gap = 12;
    headingLook.below = 0;
    m_formColumn->addWidget(Kit::cardHeading(Icons::Icon::Info, QStringLiteral("Informations générales"), headingLook));
    m_formColumn->addSpacing(4);
    QLabel *hint = Kit::plainLabel(QStringLiteral("Ces informations apparaîtront sur vos factures et reçus"),
                                   Theme::font(12.5), kSlate, card);
    hint->setContentsMargins(50, 0, 0, 0);
    hint->setWordWrap(true);
    m_formColumn->addWidget(hint);
    m_formColumn->addSpacing(24);

    auto *fieldsHost = new QWidget(card);
    fieldsHost->setObjectName(QStringLiteral("pharmacieFields"));
    auto *flow = new FlowLayout(fieldsHost, 18, 18);
    // The width rule ignores its first argument and sizes each field from the available width, so
    // the fields reflow into 3, 2 or 1 columns with the same 18-pixel gap.
    flow->setWidthRule([](int, int available) { return fieldWidth(available); });
    const QStringList labels{QStringLiteral("Nom de la pharmacie *"),
                             QStringLiteral("Téléphone *"),
                             QStringLiteral("Email"),
                             QStringLiteral("Pays"),
                             QStringLiteral("Ville"),
                             QStringLiteral("Adresse")};
    const QList<Icons::Icon> icons{Icons::Icon::Pharmacy, Icons::Icon::Phone, Icons::Icon::Email,
                                   Icons::Icon::Globe,    Icons::Icon::City,  Icons::Icon::MapPin};
    // Entry i takes labels[i] and icons[i]; all three lists hold six entries in fieldKeys order.
    for (int i = 0; i < m_fields.size(); ++i)
        flow->addWidget(_field(m_fields[i], labels.at(i), icons.at(i)));
    // Index 1 is "telephone" and index 2 is "email" in fieldKeys.
    m_fields[1].edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_fields[2].edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_formColumn->addWidget(fieldsHost);
    m_formColumn->addSpacing(30);

    auto *divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #E5E9F0; border: none;"));
    m_formColumn->addWidget(divider);
    m_formColumn->addSpacing(20);

    m_submit = new QPushButton(card);
    m_submit->setObjectName(QStringLiteral("modifierButton"));
    m_submit->setFixedHeight(52);
    m_submit->setMinimumWidth(280);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setFont(Theme::font(15, QFont::Bold));
    m_submit->setIconSize(QSize(20, 20));
    // As a child of the button, the spinner is placed in the button's own coordinates by
    // _submitButtonState.
    m_spinner = new Kit::Spinner(Qt::white, 18, 2.2, m_submit);
    m_spinner->setObjectName(QStringLiteral("savingSpinner"));
    m_spinner->hide();
    // The task is not awaited here; a click during a save returns at once inside
    // modifierPharmacie.
    connect(m_submit, &QPushButton::clicked, this, [this] { modifierPharmacie(); });
    m_buttonRow = new QHBoxLayout;
    // Expanding in wide mode pushes the button to the right; applyWidth makes it fixed when
    // narrow.
    m_buttonSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_buttonRow->addItem(m_buttonSpacer);
    m_buttonRow->addWidget(m_submit);
    m_formColumn->addLayout(m_buttonRow);
    // Gives the button its idle colour, text and icon before the first save.
    _submitButtonState();
    return card;
}

void ParametrePage::_submitButtonState()
{
    // Every part of the button's look is derived from m_saving, so this is called again each time
    // that flag changes.
    QColor fill = kGreen;
    if (m_saving)
        fill.setAlphaF(0.65);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 14px; padding: 0 24px; }")
                                .arg(Theme::rgba(fill)));
    m_submit->setEnabled(!m_saving);
    m_submit->setText(m_saving ? QStringLiteral("Modification...") : QStringLiteral("Modifier les informations"));
    m_submit->setIcon(m_saving ? QIcon() : Icons::icon(Icons::Icon::Save, Qt::white, 20));
    m_spinner->setVisible(m_saving);
    if (m_saving) {
        // The ring sits before the text, the pair centred.
        const int textWidth = m_submit->fontMetrics().horizontalAdvance(m_submit->text());
        // With a 320-pixel button, 120 pixels of text and an 18-pixel spinner, left is 100 - 18 -
        // 10 = 72; qMax keeps it at least 8 from the edge when the text is wide.
        const int left = (m_submit->width() - textWidth) / 2 - m_spinner->width() - 10;
        m_spinner->move(qMax(8, left), (m_submit->height() - m_spinner->height()) / 2);
        m_spinner->raise();
    }
}

void ParametrePage::applyWidth()
{
    const bool narrow = width() < kNarrowWidth;
    // The header icon has no pixmap until this has run once, so the first call applies the sizes
    // even though m_narrow already starts false.
    if (narrow == m_narrow && m_headerIcon->pixmap().isNull() == false)
        return;
    m_narrow = narrow;
    const int square = narrow ? 46 : 55;
    m_headerIcon->setFixedSize(square, square);
    m_headerIcon->setPixmap(Icons::pixmap(Icons::Icon::Pharmacy, Qt::white, narrow ? 24 : 30));
    m_headerTitle->setFont(Theme::font(narrow ? 15.5 : 18, QFont::ExtraBold));
    m_headerSubtitle->setFont(Theme::font(narrow ? 12 : 13));
    m_header->setMinimumHeight(narrow ? 88 : 100);
    const int margin = narrow ? 14 : 24;
    m_readyColumn->setContentsMargins(margin, margin, margin, margin);
    m_placeholderHost->setContentsMargins(margin, margin, margin, margin);
    const int padding = formLook(narrow).padding;
    // The bottom margin also adds the look's marginBelow, which formLook leaves at its default.
    m_formColumn->setContentsMargins(padding, padding, padding, padding + formLook(narrow).marginBelow);
    // Narrow: the button takes the full width.
    m_buttonSpacer->changeSize(0, 0, narrow ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_submit->setSizePolicy(narrow ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The row is invalidated so the changed spacer size policy takes effect at once.
    m_buttonRow->invalidate();
    // While loading, the shimmer is rebuilt for the new width mode.
    if (m_loading)
        showPlaceholder();
}

bool ParametrePage::validateRequired()
{
    bool ok = true;
    // Every field is visited, even after a missing one, so each empty required field shows its
    // error and messages from an earlier attempt are cleared.
    for (Field &f : m_fields) {
        const bool required = f.key == QLatin1String("nom") || f.key == QLatin1String("telephone");
        // Spaces alone count as empty: "  " in "nom" fails the check.
        const bool missing = required && f.edit->text().trimmed().isEmpty();
        f.error->setText(missing ? QStringLiteral("Champ obligatoire") : QString());
        f.error->setVisible(missing);
        ok = ok && !missing;
    }
    return ok;
}

QCoro::Task<> ParametrePage::chargerPharmacie()
{
    // The page may be destroyed during an await; the pointer turns null then and each resumption
    // checks it before touching members.
    QPointer<ParametrePage> self(this);
    // At construction m_loading already starts true; only a later call, from the failure's retry
    // or after an unknown save outcome, brings the placeholder back here.
    if (!m_loading)
        Kit::_setLoading(m_loading, true, [this] { showPlaceholder(); });
    QString failure;
    try {
        const QJsonObject record = co_await m_api.maPharmacie();
        if (!self)
            co_return;
        // A reply without the pharmacy's record would show an empty form to fill.
        const auto holds = [&record](const QString &key) {
            const QJsonValue v = record.value(key);
            // Null and missing values count as absent; an empty string counts as present.
            return !v.isNull() && !v.isUndefined();
        };
        // The reply counts as a record when it holds an id or any one of the six fields.
        bool any = holds(QStringLiteral("id"));
        QStringList texts;
        for (const QString &key : fieldKeys()) {
            const QJsonValue v = record.value(key);
            // A field that is neither a string nor null nor missing, such as a number, rejects the
            // whole reply before any edit changes.
            if (!v.isString() && !v.isNull() && !v.isUndefined())
                throw ApiError(QStringLiteral("Champ %1 illisible").arg(key), ApiError::Kind::Type);
            any = any || holds(key);
            // A null or missing value gives an empty string here.
            texts << Format::plainText(v.toString());
        }
        if (!any)
            throw ApiError(QStringLiteral("Réponse sans pharmacie"), ApiError::Kind::Type);
        // The edits are written only after all six values passed, so a rejected reply leaves the
        // form as it was.
        for (int i = 0; i < m_fields.size(); ++i)
            m_fields[i].edit->setText(texts.at(i));
        // The record is replaced only on success; a failed reload keeps the one loaded before.
        m_pharmacie = record;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        failure = Kit::failureText(e);
    }
    // The form shows only what the server sent; a failure takes its place.
    m_failure->setText(failure);
    // With no record, the failure state takes the form's place; with an earlier record, the form
    // stays and the failure text goes to a snack bar.
    m_failure->setVisible(!m_pharmacie);
    m_formCard->setVisible(m_pharmacie.has_value());
    if (m_pharmacie && !failure.isEmpty())
        showSnackBar(this, failure, true);
    // Both outcomes leave the loading state and show the form column at index 1.
    Kit::_setLoading(m_loading, false, [this] { m_stack->setCurrentIndex(1); });
}

QCoro::Task<> ParametrePage::modifierPharmacie()
{
    // A save is already running; the button is disabled then as well.
    if (m_saving)
        co_return;
    // Without a record there is no id to send.
    if (!m_pharmacie) {
        showSnackBar(this, QStringLiteral("Informations de la pharmacie non chargées"), true);
        co_return;
    }
    // validateRequired has already shown the errors; nothing is sent.
    if (!validateRequired())
        co_return;
    QPointer<ParametrePage> self(this);
    // m_saving turns on here, so the button is disabled and shows its spinner.
    Kit::_setLoading(m_saving, true, [this] { _submitButtonState(); });
    try {
        const QJsonValue idValue = m_pharmacie->value(QStringLiteral("id"));
        const double idNumber = idValue.toDouble();
        // The id must be a JSON number with no fraction: 12 passes, while 12.5 or the string "12"
        // is refused.
        if (!idValue.isDouble() || idNumber != std::floor(idNumber))
            throw ApiError(QStringLiteral("Identifiant de pharmacie invalide"), ApiError::Kind::Type);
        const qint64 id = idValue.toInteger();
        ApiProduitsService::TextFields body;
        // All six fields are sent as typed, untrimmed, in fieldKeys order.
        for (const Field &f : m_fields)
            body.append({f.key, f.edit->text()});
        co_await m_api.updatePharmacie(id, body);
        if (!self)
            co_return;
        showSnackBar(this, QStringLiteral("Informations modifiées avec succès"), Theme::successGreen);
        // Invoices and the top bar take the new identity now, not at the next sign-in.
        UserManager::instance().pharmacyUpdated(id, textsOf(body));
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        // A lost answer is no refusal: its own words, and the form as the server holds it.
        if (e.isUnknownOutcome()) {
            // The reload that follows replaces the edits with the server's values, so text typed
            // here does not stay.
            showSnackBar(this, e.message(), true);
            chargerPharmacie();
        } else {
            showSnackBar(this, QStringLiteral("Erreur : ") + e.message(), true);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Any other exception reports its own what() text.
        showSnackBar(this, QStringLiteral("Erreur : ") + QString::fromUtf8(e.what()), true);
    }
    // Each path that reaches here ends the saving state and restores the idle button; the returns
    // for a destroyed page skip it.
    Kit::_setLoading(m_saving, false, [this] { _submitButtonState(); });
}
