#pragma once

#include "screens/admin/parties/records_frame.h"

// "Liste des fournisseurs": the supplier records (a supplier's name goes in
// `prenom`, its address in `nom`).
class FournisseursPage : public PartyRecordsPage
{
    Q_OBJECT
public:
    explicit FournisseursPage(QWidget *parent = nullptr);
    static RecordsConfig configuration();
};
