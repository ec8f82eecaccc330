#include "shell/RecoveryDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "resources/CommandTable.h"
#include "shell/ResourceText.h"

namespace tonvela {

bool RecoveryDialogPrompt::AskRestore(const QStringList& scores) {
    QMessageBox box(QMessageBox::Question, ResText(res::APP_NAME), QStringLiteral("上次程序没有正常结束，以下曲谱有未保存的修改："),
                    QMessageBox::NoButton, parent_);
    box.setInformativeText(scores.join(u'\n'));
    QPushButton* restore = box.addButton(QStringLiteral("恢复"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("放弃"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    // Closing the box without an answer keeps the copies as restoring does: nothing is lost.
    box.setEscapeButton(restore);
    box.exec();
    return box.clickedButton() == restore;
}

}  // namespace tonvela
