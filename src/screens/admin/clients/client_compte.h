#pragma once

#include "screens/admin/parties/accounts_frame.h"

// "Compte client": what each client was invoiced, paid and still owes.
class ClientComptePage : public PartyAccountsPage
{
    Q_OBJECT
public:
    explicit ClientComptePage(QWidget *parent = nullptr);
};
