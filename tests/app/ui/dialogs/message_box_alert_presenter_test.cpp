/*
 * Tests the modal alert presenter on a fixed alert whose texts hold markup and an entity. Each
 * text must appear verbatim in plain-text labels, and the buttons must keep their given order with
 * the first as the default. The callback must get the chosen button's index exactly once, with
 * Escape choosing the last button. present() returns while the box is still shown, and the box is
 * found afterwards through openBox.
 */
#include "app/ui/dialogs/message_box_alert_presenter.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

#include "tests/app/ui/dialogs/open_message_box.h"

namespace velmora::app {
namespace {

using testing::openBox;

// Texts in buttons() order, compared with the alert's list to show the order is kept.
QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) texts.append(button->text());
    return texts;
}

QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// The markup and the entity appear literally in the expected texts, so any rendering or entity
// decoding would fail the label comparisons.
const Alert kUpdate{
    QStringLiteral("Velmora <i>2.1</i> is available"),
    QStringLiteral("<b>Faster</b> &amp; <a href=\"https://x.example\">safer</a>.\n\n"
                   "Download it."),
    {QStringLiteral("Download"), QStringLiteral("Later")}};

TEST(MessageBoxAlertPresenter, ShowsEveryTextAsPlainText) {
    MessageBoxAlertPresenter presenter;
    presenter.present(kUpdate, [](int) {});
    QMessageBox* box = openBox();
    ASSERT_TRUE(box);
    // Modal, yet present has already returned with the box open.
    EXPECT_TRUE(box->isModal());

    const QList<QLabel*> labels = {
        box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")),
        box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))};
    ASSERT_TRUE(labels[0] && labels[1]);
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "a feed's markup is never rendered";
    }
    EXPECT_EQ(labels[0]->text(), kUpdate.messageText);
    EXPECT_EQ(labels[1]->text(), kUpdate.informativeText);
    EXPECT_EQ(buttonTexts(box), kUpdate.buttons);
    // The first given button is the default.
    EXPECT_EQ(box->defaultButton(), buttonNamed(box, QStringLiteral("Download")));
    box->close();
}

TEST(MessageBoxAlertPresenter, ReportsTheChosenButtonOnce) {
    const struct {
        const char* name;
        std::optional<const char*> click;  // none: Escape
        int expected;
    } cases[] = {
        {"first_button", "Download", 0},
        {"second_button", "Later", 1},
        {"escape_chooses_the_last", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAlertPresenter presenter;
        QList<int> chosen;
        presenter.present(kUpdate, [&](int button) { chosen.append(button); });
        QMessageBox* box = openBox();
        ASSERT_TRUE(box);
        if (c.click) {
            buttonNamed(box, QString::fromUtf8(*c.click))->click();
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
        // Checked before qWait(0): the choice must be reported during the click or key press
        // itself, and a single entry shows it came once.
        EXPECT_EQ(chosen, QList<int>{c.expected});
        QTest::qWait(0);
        EXPECT_FALSE(openBox()) << "the box closes";
    }
}

TEST(MessageBoxAlertPresenter, ShowsWithoutBlocking) {
    MessageBoxAlertPresenter presenter;
    bool closed = false;
    presenter.present(Alert{QStringLiteral("Done."), QString(), {QStringLiteral("OK")}},
                      [&](int button) { closed = button == 0; });
    QMessageBox* box = openBox();
    ASSERT_TRUE(box) << "present returned while the box is shown";
    // An empty informative text leaves no informative label at all.
    EXPECT_FALSE(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")));
    buttonNamed(box, QStringLiteral("OK"))->click();
    // Set during the click, with no event loop run in between.
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace velmora::app
