#pragma once

#include "core/widgets/icons.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/kit/states.h"
#include "services/api_produits.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class FlowLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;

// "Information de la pharmacie": the pharmacy's own details, read once from the
// server and sent back by "Modifier les informations".
class ParametrePage : public QWidget
{
    Q_OBJECT
public:
    explicit ParametrePage(QWidget *parent = nullptr);

    static constexpr int kNarrowWidth = 600;
    // The six details in the order they are shown and sent.
    static QStringList fieldKeys();
    // The number of field columns for the width inside the form card.
    static int fieldColumns(qreal available);
    static qreal fieldWidth(qreal available);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isNarrow() const { return m_narrow; }
    const std::optional<QJsonObject> &record() const { return m_pharmacie; }
    QLineEdit *field(const QString &key) const;

    QCoro::Task<> chargerPharmacie();
    QCoro::Task<> modifierPharmacie();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Field
    {
        QString key;
        QLineEdit *edit = nullptr;
        QLabel *error = nullptr;
    };

    QWidget *_header();
    QWidget *_pharmacieForm();
    QWidget *_field(Field &field, const QString &label, Icons::Icon icon);
    void _submitButtonState();
    void applyWidth();
    void showPlaceholder();
    // "Champ obligatoire" under the required fields left empty; true when none is.
    bool validateRequired();

    ApiProduitsService m_api;
    QList<Field> m_fields;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QJsonObject> m_pharmacie;
    bool m_narrow = false;

    QStackedWidget *m_stack = nullptr;
    QVBoxLayout *m_placeholderHost = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_headerTitle = nullptr;
    QLabel *m_headerSubtitle = nullptr;
    QVBoxLayout *m_formColumn = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QSpacerItem *m_buttonSpacer = nullptr;
    QPushButton *m_submit = nullptr;
    Kit::Spinner *m_spinner = nullptr;
    QVBoxLayout *m_readyColumn = nullptr;
    Kit::FailureState *m_failure = nullptr;
    QWidget *m_formCard = nullptr;
};
