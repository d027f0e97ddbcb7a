#pragma once

#include <QWidget>

namespace Kit {
class BusyFlag;
class PagedListFrame;
} // namespace Kit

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
    Kit::BusyFlag *m_generating;
};
