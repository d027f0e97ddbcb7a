#pragma once

#include "screens/admin/parties/history_frame.h"

// "Factures fournisseurs": the purchase orders of one supplier.
class FournisseursHistoriquePage : public PartyHistoryPage
{
    Q_OBJECT
public:
    explicit FournisseursHistoriquePage(QWidget *parent = nullptr);
};
