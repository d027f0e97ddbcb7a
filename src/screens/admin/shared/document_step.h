#pragma once

#include "screens/admin/shared/documents_save.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Shared {

// A page's busy flag shared by all its dialogs ("Génération..." on every invoice
// dialog the page opens).
class BusyFlag : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool isOn() const { return m_on; }
    void set(bool on);

signals:
    void changed(bool on);

private:
    bool m_on = false;
};

// The one save step of a document a page makes: drawn off the window's thread,
// then the save dialog; a saved file is the `success` toast, a cancelled dialog
// shows nothing, an exception is the `failure` toast. `busy`, when given, is on
// for the whole step. Nothing is shown once `owner` is gone (the page, or its
// flag, which outlives the dialog that started the step). Never throws.
QCoro::Task<> documentSaveStep(QPointer<const QObject> owner, PdfJob job, QString success, QString failure,
                               QPointer<BusyFlag> busy = nullptr);

} // namespace Shared
