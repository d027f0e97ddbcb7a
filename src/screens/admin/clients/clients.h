#pragma once

#include "screens/admin/parties/records_frame.h"

// "Liste des clients": the client records.
class ClientsPage : public PartyRecordsPage
{
    Q_OBJECT
public:
    explicit ClientsPage(QWidget *parent = nullptr);
    static RecordsConfig configuration();
};
