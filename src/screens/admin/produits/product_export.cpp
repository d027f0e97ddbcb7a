#include "screens/admin/produits/product_export.h"

#include "core/api_error.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/notification.h"
#include "core/widgets/save_document.h"
#include "core/widgets/theme.h"
#include "documents/background.h"
#include "platform/memory_trim.h"
#include "services/api_produits.h"

#include <memory>
#include <utility>

namespace ProductExports {

ProductExportVariant catalogue()
{
    return {QStringLiteral("liste_produits_"), ProductSheet::Kind::Products, &ApiProduitsService::tousLesProduits};
}
ProductExportVariant peremption()
{
    return {QStringLiteral("liste_produits_peremption_"), ProductSheet::Kind::Products,
            &ApiProduitsService::tousLesProduitsPeremption};
}
ProductExportVariant perimes()
{
    return {QStringLiteral("liste_produits_perimes_"), ProductSheet::Kind::Products,
            &ApiProduitsService::tousLesProduitsPerimes};
}
ProductExportVariant rupture()
{
    return {QStringLiteral("liste_produits_rupture_"), ProductSheet::Kind::Products,
            &ApiProduitsService::tousLesProduitsRupture};
}
ProductExportVariant vendus()
{
    return {QStringLiteral("liste_produits_vendus_"), ProductSheet::Kind::BestSellers,
            &ApiProduitsService::tousLesProduitsVendus};
}

} // namespace ProductExports

// One running export. It belongs to nobody: it deletes itself when done, and it
// reaches its page only through guards.
class ProductExportJob : public QObject
{
public:
    ProductExportJob(ProductExportVariant variant, ProductExporter *button)
        : m_variant(std::move(variant))
        , m_button(button)
        , m_page(button->parentWidget())
    {
        // The feed's reply, its records and the sheet are each megabytes.
        MemoryTrim::keepLargeBuffersApart();
    }
    // Deleted once its coroutine has ended: the feed, its rows and the sheet, and
    // whatever the coroutine's frame kept of them, are gone by now. Without this the
    // client would keep their pages, about twice its size before the export.
    ~ProductExportJob() override { MemoryTrim::giveBack(); }

    QCoro::Task<> run()
    {
        QString failure;
        bool saved = false;
        int count = 0;
        try {
            // Not owned by the page: the reply outlives it.
            ApiProduitsService api;
            QJsonArray feed = co_await (api.*(m_variant.feed))();
            const ProductSheet::Kind kind = m_variant.kind;
            // The worker takes the only copy of the feed and lets it go once the sheet
            // is made, before the bytes come back here: nothing of it is left when the
            // memory is given back below.
            auto held = std::make_shared<QJsonArray>(std::move(feed));
            auto kept = std::make_shared<int>(0);
            // Named before the co_await: GCC 12 mishandles a capturing lambda's temporary inside it.
            std::function<QByteArray()> build = [kind, held, kept] {
                const QJsonArray taken = std::exchange(*held, QJsonArray());
                // Elements that are no product records are not exported, nor counted;
                // each is looked at here, off the window's thread, and once.
                const QJsonArray rows = ProductSheet::records(kind, taken);
                *kept = int(rows.size());
                return rows.isEmpty() ? QByteArray() : ProductSheet::sheet(kind, rows);
            };
            const QByteArray bytes = co_await Documents::inBackground(std::move(build));
            count = *kept;
            if (count == 0) {
                finish(QStringLiteral("Aucun produit à exporter"), false);
                co_return;
            }
            // A page closed meanwhile gets no save dialog over whatever shows now.
            if (!m_page || !m_button) {
                finish(QString(), false);
                co_return;
            }
            const QString name = ProductSheet::suggestedName(m_variant.prefix);
            saved = saveSpreadsheetAs(bytes, name, ProductExports::dialogTitle());
        } catch (const ApiError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = ApiError::stripPrefix(QString::fromUtf8(e.what()));
        }
        if (!failure.isEmpty())
            finish(QStringLiteral("Erreur lors de l'export Excel : ") + failure, false);
        else if (saved)
            finish(QStringLiteral("%1 produits exportés avec succès").arg(count), true);
        else
            finish(QString(), false); // cancelled: no message
    }

private:
    void finish(const QString &toast, bool success)
    {
        // A page that is gone hears nothing of its export.
        if (m_page && m_button) {
            if (!toast.isEmpty())
                showAppToast(toast, success);
            m_button->setExporting(false);
        }
        deleteLater();
    }

    ProductExportVariant m_variant;
    QPointer<ProductExporter> m_button;
    QPointer<QWidget> m_page;
};

ProductExporter::ProductExporter(ProductExportVariant variant, QWidget *page)
    : QPushButton(page)
    , m_variant(std::move(variant))
{
    setObjectName(QStringLiteral("exportButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(48);
    setFont(Theme::font(14.5, QFont::DemiBold));
    setIconSize(QSize(18, 18));
    setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                 " border-radius: 10px; padding: 0 18px; }"
                                 "QPushButton:disabled { color: %1; }")
                      .arg(Theme::rgba(Theme::blue), Theme::rgba(Theme::grey300)));
    setExporting(false);
    connect(this, &QPushButton::clicked, this, &ProductExporter::_exporterProduitsExcel);
}

void ProductExporter::setExporting(bool exporting)
{
    m_exporting = exporting;
    setEnabled(!exporting);
    setText(exporting ? busyText() : idleText());
    setIcon(exporting ? Kit::spinnerIcon(Theme::blue) : Icons::icon(Icons::Icon::Table, Theme::blue, 18));
}

void ProductExporter::_exporterProduitsExcel()
{
    if (m_exporting)
        return;
    setExporting(true);
    auto *job = new ProductExportJob(m_variant, this);
    QCoro::Task<> t = job->run();
    Q_UNUSED(t);
}
