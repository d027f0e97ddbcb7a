#pragma once

#include <QWidget>

namespace Kit {
class PagedListFrame;
} // namespace Kit
namespace Shared {
class BusyFlag;
} // namespace Shared

// "Ventes payées": the settled sales; each row opens its invoice, its settlement
// history or deletes the sale.
class VenteRegler : public QWidget
{
    Q_OBJECT
public:
    explicit VenteRegler(QWidget *parent = nullptr);
    Kit::PagedListFrame *list() const { return m_list; }

private:
    Kit::PagedListFrame *m_list;
    Shared::BusyFlag *m_generating;
};
