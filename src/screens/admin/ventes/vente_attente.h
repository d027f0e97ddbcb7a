#pragma once

#include <QWidget>

namespace Kit {
class PagedListFrame;
} // namespace Kit
namespace Shared {
class BusyFlag;
} // namespace Shared

// "Ventes en attente": the sales waiting for validation; each row opens its
// invoice, validates the sale or deletes it.
class VenteAttentePage : public QWidget
{
    Q_OBJECT
public:
    explicit VenteAttentePage(QWidget *parent = nullptr);
    Kit::PagedListFrame *list() const { return m_list; }

private:
    Kit::PagedListFrame *m_list;
    Shared::BusyFlag *m_generating;
};
