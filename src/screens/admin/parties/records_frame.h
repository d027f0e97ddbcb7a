#pragma once

#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/repeat_guard.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "screens/admin/parties/party_table.h"
#include "services/party_requests.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
namespace Kit {
class PagedListFrame;
}

// The records page of clients and of suppliers: an add form above the kit's
// paged list (search, pager, loading and empty panels) of a party table, the
// edit sheet and the deletion. The two pages differ only in what this
// configuration holds.
struct RecordsConfig
{
    using Loader = std::function<QCoro::Task<QJsonObject>(QObject *owner, int page, QString search)>;

    PartyKind kind = PartyKind::Clients; // whose records the writes change
    Loader load;
    QColor background;
    Kit::Banner bread = Kit::Banner::BrandToDark;
    Kit::Card card = Kit::Card::Raised;
    Icons::Icon bannerIcon = Icons::Icon::People;
    QString title;
    QString subtitle;
    bool countChip = false;

    QString addHeading;
    bool addHeadingIcon = false;
    QStringList addLabels; // first field (sent as prenom), second (nom), telephone
    QColor saveColour;
    int saveHeight = 45;
    bool saveIcon = false;

    QString searchHint;
    QString listHeading;            // empty: none
    QList<Kit::ListColumn> columns; // before "MODIFIER" and "SUPPRIMER"
    Kit::TableLook table = Party::tableLook();
    QColor editColour;
    QColor deleteColour = QColor(0xDC, 0x26, 0x26);
    bool rowButtonIcons = false;
    std::function<QWidget *()> emptyState;
    Kit::Skeleton shimmer = Kit::Skeleton::FiveBars;
    Kit::PagerStyle pager;

    QString editTitle;
    QStringList editLabels;
    QString editConfirmLabel;
    bool editRoundIcon = true; // the pencil on a disc; false: on a rounded square

    std::function<QString(const QString &prenom)> deleteQuestion;
    int deleteIconSize = 40;

    QString addedText;
    QString updatedText;
    QString deletedText;
};

class PartyRecordsPage : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const;
    bool isSaving() const { return m_saving; }
    QList<QJsonObject> rows() const;
    int currentPage() const;
    int lastPage() const;
    const RecordsConfig &config() const { return m_config; }

    // One page of the list with the text the search field holds now.
    QCoro::Task<> load(int page = 1);
    QCoro::Task<> add();
    void showEditSheet(const QJsonObject &record);
    QCoro::Task<> update(std::optional<qint64> id, QString prenom, QString nom, QString telephone);
    void confirmDelete(qint64 id, const QString &prenom);
    QCoro::Task<> remove(qint64 id);

protected:
    PartyRecordsPage(RecordsConfig config, QWidget *parent = nullptr);

private:
    QWidget *buildAddCard();
    Kit::PagedListConfig listConfig();
    QList<Kit::ListColumn> allColumns();

    // The confirmation before the same values go out again after an unknown outcome.
    QString repeatQuestion(const QString &prenom, const QString &nom) const;
    QString shownAfterUnknown(const QString &prenom, const QString &nom, const QString &telephone) const;

    RecordsConfig m_config;

    bool m_saving = false;
    // The writes of this kind left in doubt, shared by every page of the session.
    Kit::RepeatGuard m_repeat{m_config.kind == PartyKind::Clients ? QStringLiteral("clients-store")
                                                                  : QStringLiteral("fournisseurs-store")};
    QList<qint64> m_deleting;

    Kit::PagedListFrame *m_list = nullptr;
    QLineEdit *m_fields[3] = {nullptr, nullptr, nullptr};
    QPushButton *m_save = nullptr;
    QWidget *m_saveSpinner = nullptr;
    Kit::RecordTable *m_table = nullptr;
    QPointer<Kit::ActionDialog> m_sheet;
};
