#include "app/ui/dialogs/message_box_access_prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <utility>

namespace velmora::app {
namespace {

QString translate(const char* text) {
    return QCoreApplication::translate("MessageBoxAccessPrompt", text);
}

QString question(CalendarEntityType type) {
    return type == CalendarEntityType::reminder
               ? translate("\u201CVelmora\u201D Would Like to Access Your Reminders")
               : translate("\u201CVelmora\u201D Would Like to Add to Your Calendar");
}

QString purpose(CalendarEntityType type, const QString& folder) {
    if (folder.isEmpty()) {
        return type == CalendarEntityType::reminder
                   ? translate("Velmora adds the reminders you send to it to your default task "
                               "list, where your calendar apps show them.")
                   : translate("Velmora adds the events you confirm to your default calendar.");
    }
    return (type == CalendarEntityType::reminder
                ? translate("Velmora saves the reminders you send to it as iCalendar files in %1.")
                : translate("Velmora saves the events you add as iCalendar files in %1."))
        .arg(QDir::toNativeSeparators(folder));
}

// The question's answers, until one of them is used: the user's choice, or its going away.
struct Pending {
    AccessPrompt::Answer answered;
    AccessPrompt::WentAway unanswered;
};

}  // namespace

void MessageBoxAccessPrompt::ask(CalendarEntityType type, const QString& folder, Answer answered,
                                 WentAway unanswered) {
    auto* box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The question may wait for its answer while the user goes on working in the app.
    box->setWindowModality(Qt::NonModal);
    box->setIcon(QMessageBox::Question);
    // A folder name is the user's own text: never let it be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(question(type));
    box->setInformativeText(purpose(type, folder));
    // The informative label does not follow setTextFormat.
    for (auto* label : box->findChildren<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
    }
    QPushButton* allow = box->addButton(translate("Allow"), QMessageBox::AcceptRole);
    QPushButton* refuse = box->addButton(translate("Don't Allow"), QMessageBox::RejectRole);
    // Return or Escape without reading refuses.
    box->setDefaultButton(refuse);
    box->setEscapeButton(refuse);

    // Only a button the user chose answers (Escape and Return choose one). Closing the box (its
    // window's button, or the app closing its windows at quit) chooses none: the message box
    // takes its escape button as the result then but clicks nothing, so the question goes away
    // unanswered once the box is destroyed.
    auto pending = std::make_shared<Pending>(Pending{std::move(answered), std::move(unanswered)});
    auto choose = [pending](bool allowed) {
        if (!pending->answered) return;
        pending->unanswered = nullptr;
        std::exchange(pending->answered, nullptr)(allowed);
    };
    QObject::connect(allow, &QAbstractButton::clicked, box, [choose] { choose(true); });
    QObject::connect(refuse, &QAbstractButton::clicked, box, [choose] { choose(false); });
    QObject::connect(box, &QObject::destroyed, [pending] {
        pending->answered = nullptr;
        if (auto wentAway = std::exchange(pending->unanswered, nullptr)) wentAway();
    });
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace velmora::app
