/*
 * Shows the unsaved scores in a blocking box and turns the button pressed into a yes or no.
 */
#include "shell/RecoveryDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "resources/CommandTable.h"
#include "shell/ResourceText.h"

namespace tonvela {

bool RecoveryDialogPrompt::AskRestore(const QStringList& scores) {
    QMessageBox box(QMessageBox::Question, ResText(res::APP_NAME),
                    QStringLiteral("The program did not end normally last time. These scores had changes "
                                   "that were not saved:"),
                    QMessageBox::NoButton, parent_);
    box.setInformativeText(scores.join(u'\n'));
    // Kept so that the click can be compared below; both buttons are custom ones, so the value
    // exec() returns does not name them.
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    return box.clickedButton() == restore;
}

}  // namespace tonvela
