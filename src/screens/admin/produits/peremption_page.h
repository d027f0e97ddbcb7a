#pragma once

#include "screens/admin/produits/product_list.h"

// Products whose expiry date is near, as the server selects them, page by page.
class PeremptionPage : public ProductListPage
{
    Q_OBJECT
public:
    explicit PeremptionPage(QWidget *parent = nullptr);
};
