#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QCheckBox;
class QLabel;
class QWidget;

// Module name → (action name → granted), both in insertion order.
using RolePermissions = QList<std::pair<QString, QList<std::pair<QString, bool>>>>;

// "Rôles & permissions" for one staff member: six modules of three actions each,
// granted one by one or a module at once. It reads and stores nothing: every
// opening starts with every action withdrawn.
class RolesPermissionsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Config
    {
        QString displayName;
        QStringList modules;
        QStringList actions;
        QColor darkGreen = QColor(0x09, 0x65, 0x0C);
        QColor green = QColor(0x0D, 0xAA, 0x1F);
        QColor borderGrey = QColor(0xE2, 0xE5, 0xE9);
        QColor mutedGrey = QColor(0x6B, 0x72, 0x80);
        QColor textColour = QColor(0x1F, 0x2A, 0x24);
        std::function<void(const RolePermissions &)> onSave;
    };

    static QStringList defaultModules();
    static QStringList defaultActions();

    RolesPermissionsDialog(Config config, QWidget *window);

    const RolePermissions &permissions() const { return _permissions; }
    bool permission(const QString &module, const QString &action) const;

    static Icons::Icon _iconForModule(const QString &module);
    bool _isModuleFullySelected(const QString &module) const;
    bool _isModulePartiallySelected(const QString &module) const;
    void _toggleModule(const QString &module, bool value);

    // The box's size for a window of this size.
    static QSize boxSize(const QSize &window);
    QWidget *box() const { return m_box; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct ModuleWidgets
    {
        QString module;
        QCheckBox *moduleCheck = nullptr;
        QLabel *state = nullptr;
        QList<QCheckBox *> actionChecks;
    };

    QWidget *buildHeader();
    QWidget *buildModuleCard(const QString &module);
    QWidget *buildFooter();
    void setPermission(const QString &module, const QString &action, bool value);
    void redraw();
    void place();

    Config m_config;
    RolePermissions _permissions;
    QWidget *m_box = nullptr;
    QList<ModuleWidgets> m_cards;
};
