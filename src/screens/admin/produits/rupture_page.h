#pragma once

#include "screens/admin/produits/product_list.h"

// Products the server reports as out of stock, page by page.
class RupturePage : public ProductListPage
{
    Q_OBJECT
public:
    explicit RupturePage(QWidget *parent = nullptr);
};
