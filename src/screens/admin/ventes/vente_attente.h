#pragma once

#include <QWidget>

namespace Kit {
class BusyFlag;
class PagedListFrame;
} // namespace Kit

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
    Kit::BusyFlag *m_generating;
};
