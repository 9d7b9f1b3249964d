/*
 * Shows an alert as an application-modal message box without blocking. present fills the box from
 * the alert's texts and button titles, shows it and returns at once. When the box finishes, the
 * callback gets the index of the chosen button, counted in the order of alert.buttons. The box
 * deletes itself when closed.
 */
#include "app/ui/dialogs/message_box_alert_presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <utility>

namespace velmora::app {

void MessageBoxAlertPresenter::present(const Alert& alert, std::function<void(int button)> closed) {
    auto* box = new QMessageBox();
    // The box has no parent, so deleting itself on close is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Application-modal, but shown with show() rather than exec(), so present returns before any
    // answer is given.
    box->setWindowModality(Qt::ApplicationModal);
    if (!QApplication::windowIcon().isNull()) {
        box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    }
    // Texts come from outside (a feed's version and notes): never let them be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText);
    if (!alert.informativeText.isEmpty()) {
        box->setInformativeText(alert.informativeText);
        // The informative label does not follow setTextFormat.
        for (auto* label :
             box->findChildren<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
        }
    }
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        // Only the first title gets the accept role; every later one is a reject button.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.append(box->addButton(alert.buttons[i], role));
    }
    // An alert with no titles gets a single OK, so buttons is never empty when front() and back()
    // are read below.
    if (buttons.isEmpty()) buttons.append(box->addButton(QMessageBox::Ok));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // Escape picks the last button, matching what the callback reports for a box closed without a
    // click.
    box->setEscapeButton(buttons.back());

    // The shared flag lets the callback run at most once for this box.
    auto called = std::make_shared<bool>(false);
    QObject::connect(box, &QDialog::finished, box,
                     [box, buttons, called, closed = std::move(closed)] {
                         if (*called) return;
                         *called = true;
                         // A box closed without clicking has no clicked button, so indexOf gives
                         // -1 and the last index is reported; with three buttons that is 2.
                         const qsizetype chosen = buttons.indexOf(box->clickedButton());
                         if (closed) closed(int(chosen < 0 ? buttons.size() - 1 : chosen));
                     });
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace velmora::app
