#pragma once

#include "screens/admin/parties/accounts_frame.h"

// "Compte Fournisseur": what the pharmacy was invoiced by each supplier, paid and still owes.
class FournisseursComptePage : public PartyAccountsPage
{
    Q_OBJECT
public:
    explicit FournisseursComptePage(QWidget *parent = nullptr);
};
