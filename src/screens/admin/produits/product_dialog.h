#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The values of a product dialog. The creation dialog's belong to its page and
// outlive the dialog; the edit dialog's live only while it is open.
struct ProductFormValues
{
    QString designation;
    QString prixCession;
    QString prixPublic;
    QString quantite;
    QString datePeremption;
    QString qrcode;
    std::optional<qint64> rayonId;
    bool tva = false; // creation only: the last state of the TVA box

    // Empties the six text fields; the shelf and the TVA flag stay.
    void clearTexts();
};

// What a product dialog needs of the list page it was opened from.
struct ProductDialogHost
{
    // The list's loading bars, shown while the request runs.
    std::function<void(bool)> setLoading;
    // Page 1 of the list with the search box's text, awaited; the error text of a
    // failed reload, none on success.
    std::function<QCoro::Task<std::optional<QString>>()> reload;
    // Creation: the values go back to the page at every change.
    std::function<void(const ProductFormValues &)> keep;
};

// `_buildField`: the label (semi-bold, dark) just above the field, in a box of
// the given width.
QWidget *_buildField(QWidget *field, const QString &label, int width);

// The product edit ("Modifier les informations du médicament") and creation
// ("Enregistrer un médicament") dialogs: one frame, the seven fields in rows of
// three (or one where the panel is narrow), the pricing rules, and the request
// that saves the product. A click outside the panel closes it like "Quitter".
class ProductDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Edit, Create };

    // `shelves` none: not loaded yet, the shelf field shows its spinner.
    ProductDialog(Mode mode, qint64 productId, const ProductFormValues &values,
                  const std::optional<QJsonArray> &shelves, ProductDialogHost host, QWidget *page);

    static constexpr int kMaxWidth = 900;
    static constexpr int kWindowMargin = 20;
    static constexpr int kPanelPadding = 28;
    static constexpr int kMinFieldWidth = 180;

    Mode mode() const { return m_mode; }
    ProductFormValues values() const;
    // The shelves arrived after the dialog opened.
    void setShelves(const QJsonArray &shelves);
    // The width of one field for the panel's inner width.
    static int fieldWidth(int available);

    QCoro::Task<> submit();

    // Title and button of each mode.
    static QString editTitle() { return QStringLiteral("Modifier les informations du médicament"); }
    static QString createTitle() { return QStringLiteral("Enregistrer un médicament"); }
    static QString tvaText() { return QStringLiteral("Voulez-vous appliquer la TVA (18 %) ?"); }
    static QString missingText() { return QStringLiteral("Veuillez remplir tous les champs obligatoires"); }

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields(const ProductFormValues &values);
    void layoutFields();
    void fitToWindow();
    void keepValues();
    void matchTvaBox();
    void onCessionEdited(const QString &text);
    void onPublicEdited(const QString &text);
    void onTvaToggled(bool ticked);
    void setBusy(bool busy);

    Mode m_mode;
    qint64 m_productId;
    ProductDialogHost m_host;
    bool m_busy = false;
    bool m_tva = false;
    std::optional<qint64> m_rayonId;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_fieldsBox = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_fieldBoxes;
    QComboBox *m_shelfCombo = nullptr;
    QWidget *m_shelfSpinner = nullptr;
    QLineEdit *m_designation = nullptr;
    QLineEdit *m_prixCession = nullptr;
    QLineEdit *m_prixPublic = nullptr;
    QLineEdit *m_quantite = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_qrcode = nullptr;
    QCheckBox *m_tvaBox = nullptr;
    QPushButton *m_quitter = nullptr;
    QPushButton *m_submit = nullptr;
    int m_columns = 0;
};
