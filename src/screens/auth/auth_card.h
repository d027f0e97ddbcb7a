#pragma once

#include "core/widgets/kit/spinner.h"

#include <QCoroTask>
#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class ClientModule;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// A full-width button 52 high; the green one turns into a spinner while busy.
class AuthButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Tone { Green, Blue };
    AuthButton(const QString &text, Tone tone, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The white progress ring shown in place of the text while busy.
    Kit::Spinner *spinner() const { return m_spinner; }

private:
    QString m_text;
    Kit::Spinner *m_spinner;
    bool m_busy = false;
};

// The frame shared by the sign-in and password-recovery screens: a white card at
// most 480 wide, centred, scrolling when the window is short, with the logo on top
// and the language row at the bottom. The main keyboard's Enter runs the screen's
// action unless a request is running.
class AuthScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AuthScreen(QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    QFrame *card() const { return m_card; }

    static constexpr int kCardMaxWidth = 480;
    static constexpr int kLogoHeight = 60;
    static constexpr int kButtonHeight = 52;

    // The three faces these screens draw with: text, emphasis (the chosen server, the
    // buttons) and small emphasis (captions, links). Each further face would cost the
    // first frame a font engine and its glyphs of its own.
    static QFont bodyFont();
    static QFont strongFont();
    static QFont smallStrongFont();
    // Decodes the logo and blurs the card's shadow ahead, for a start that has
    // time to spare while the fonts are being read.
    static void preparePictures();

protected:
    // Content goes between the logo and the language row, in the order added.
    QLabel *addIntro(const QString &text);
    QLineEdit *addField(const QString &label, const QString &objectName, bool masked = false);
    void addContent(QWidget *widget);
    void addContent(QLayout *layout);
    AuthButton *addMainButton(const QString &text, const QString &objectName);
    AuthButton *addBlueButton(const QString &text, const QString &objectName);
    // "Retournez sur la page de connexion": a new sign-in page on top of this one.
    AuthButton *addBackToLoginButton();
    // Keys typed into this widget reach the Enter handling before the widget.
    void watchKeys(QWidget *widget);

    void setLoading(bool loading);
    virtual void onEnter() = 0;

    // One password-recovery request, made by the client's module: its text in a green toast on success, the
    // refusal's text in a red one, "Erreur réseau" when no readable reply came
    // (followed by the error's text with `networkDetail`). The loading flag is
    // set while it runs. True on success while the page is still shown.
    QCoro::Task<bool> runRecoveryStep(std::function<QCoro::Task<QString>(ClientModule &)> request,
                                      bool networkDetail = false);
    // The rest of the client, loaded on first use; null after saying why in a toast.
    ClientModule *clientModule();

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);

    QScrollArea *m_scroll;
    QFrame *m_card;
    QVBoxLayout *m_body;
    AuthButton *m_main = nullptr;
    bool m_loading = false;
};

// The outlined text field of these screens, styled alone (the OTP boxes use it too).
void styleAuthField(QLineEdit *edit);
