/*
 * Shows a page's title in large dark bold text with its key in smaller grey text beneath, both
 * pinned to the top of a padded column by a trailing stretch.
 */
#include "screens/admin/placeholder_page.h"

#include "core/widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &pageKey, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_pageKey(pageKey)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(6);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // Plain text, so a title or key holding markup characters is shown exactly as given.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(Theme::font(22, QFont::Bold));
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textDark.name()));
    auto *keyLabel = new QLabel(pageKey, this);
    keyLabel->setObjectName(QStringLiteral("keyLabel"));
    keyLabel->setTextFormat(Qt::PlainText);
    keyLabel->setFont(Theme::font(13));
    keyLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textGrey.name()));
    column->addWidget(titleLabel);
    column->addWidget(keyLabel);
    column->addStretch(1);
}
