/*
 * Runs the second step of password recovery with four one-character boxes. Typing into a box moves
 * the focus to the next box, and from the last box to the verify button. verifyOtp sends the four
 * characters as a list, together with the address from the first step, through verifyRecoveryCode.
 * On success it pushes the password page with the same address.
 */
#include "screens/auth/otp.h"

#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/app/client_module.h"
#include "screens/auth/password.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

OtpPage::OtpPage(QString email, QWidget *parent)
    : AuthScreen(parent)
    , m_email(std::move(email))
{
    setObjectName(QStringLiteral("otpPage"));
    addIntro(QStringLiteral("Un code de réinitialisation a été envoyé à votre adresse email ou numéro de téléphone. "
                            "Veuillez entrer le code reçu pour continuer. Ce code est valide pendant 3 minutes."));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Stretches go between the boxes but not before the first, so the first and last boxes sit at
    // the row's edges.
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("otp%1Edit").arg(i + 1));
        styleAuthField(box);
        box->setFixedWidth(100);
        // One character per box; the numbers hint only shapes input methods, and letters are still
        // accepted.
        box->setMaxLength(1);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(Theme::font(18, QFont::DemiBold));
        box->setInputMethodHints(Qt::ImhPreferNumbers);
        // Enter pressed inside a box reaches the page's Enter handling and runs verifyOtp.
        watchKeys(box);
        if (i > 0)
            row->addStretch(1);
        row->addWidget(box);
        m_boxes.append(box);
    }
    addContent(row);
    m_verifyButton = addMainButton(QStringLiteral("Vérifier le code"), QStringLiteral("verifyButton"));
    connect(m_verifyButton, &QPushButton::clicked, this, [this] { verifyOtp(); });
    addBackToLoginButton();

    for (int i = 0; i < m_boxes.size(); ++i) {
        // The last box hands the focus on to the verify button.
        QWidget *next = i + 1 < m_boxes.size() ? static_cast<QWidget *>(m_boxes[i + 1]) : m_verifyButton;
        // Tied to next as context, so the link goes when that widget does. Only a non-empty text
        // moves the focus; deleting a character leaves the focus where it is.
        connect(m_boxes[i], &QLineEdit::textChanged, next, [next](const QString &text) {
            if (!text.isEmpty())
                next->setFocus();
        });
        if (i > 0)
            setTabOrder(m_boxes[i - 1], m_boxes[i]);
    }
    setFocusProxy(m_boxes.first());
}

void OtpPage::onEnter()
{
    verifyOtp();
}

QCoro::Task<> OtpPage::verifyOtp()
{
    // One entry per box, in order; the first empty box stops with a toast and nothing is sent.
    QStringList code;
    for (QLineEdit *box : m_boxes) {
        // A box holding only a space would send an empty character.
        const QString character = box->text().trimmed();
        if (character.isEmpty()) {
            showAppToast(QStringLiteral("Veuillez entrer le code complet"), false);
            co_return;
        }
        code << character;
    }
    QPointer self(this);
    // Named: GCC may destroy a temporary of a suspended co_await expression twice.
    const std::function<QCoro::Task<QString>(ClientModule &)> request = [this, code](ClientModule &client) {
        return client.verifyRecoveryCode(m_email, code, this);
    };
    // The default networkDetail is used, so a network failure shows only "Erreur réseau".
    const bool verified = co_await runRecoveryStep(request);
    if (verified && self)
        NavigationStack::of(this)->push(new PasswordPage(m_email));
}
