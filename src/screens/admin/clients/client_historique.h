#pragma once

#include "screens/admin/parties/history_frame.h"

// "Factures client": the invoices of one client.
class ClientHistoriquePage : public PartyHistoryPage
{
    Q_OBJECT
public:
    explicit ClientHistoriquePage(QWidget *parent = nullptr);
};
