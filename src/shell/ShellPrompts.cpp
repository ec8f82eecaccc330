/*
 * Runs the modal dialogs behind the shell's questions and turns each outcome into a plain answer:
 * a path, an index or an enum value. Cancelling comes back as an empty string, -1 or Cancel, so
 * callers must test for it before going on. A score's save name is checked twice, for refusal as
 * the dialog is accepted and for its extension afterwards.
 */
#include "shell/ShellPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "files/InputKinds.h"
#include "shell/ResourceText.h"
#include "resources/CommandTable.h"

namespace tonvela {

namespace {

// The extension without its dot, as the file dialog wants it.
QString ScoreSuffix() { return ResText(res::DocumentTypeField(res::DocTypeField::FilterExt)).mid(1); }

// The save dialog refuses the names that Save refuses before it asks whether to replace
// the file, and stays open for another name.
class ScoreSaveDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder goes straight to the base class, which opens it in the dialog rather than
        // taking it as the file. Returning without the base accept() is what keeps the dialog open
        // after a refusal.
        if (!files.isEmpty() && !QFileInfo(files.front()).isDir()) {
            if (const QString refusal = SaveNameRefusal(files.front()); !refusal.isEmpty()) {
                QMessageBox::warning(this, ResText(res::APP_NAME), refusal);
                return;
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

QString ScoreFileFilters() {
    return ResText(res::DocumentTypeField(res::DocTypeField::FilterName)) + QStringLiteral(";;") +
           ResText(res::ALL_FILES_FILTER);
}

QString OpenFileFilters() {
    return ResText(res::DocumentTypeField(res::DocTypeField::FilterName)) + QStringLiteral(";;") +
           ResText(res::SONG_FILES_FILTER) + QStringLiteral(";;MusicXML 文件 (*.musicxml *.xml *.mxl);;") +
           ResText(res::ALL_FILES_FILTER);
}

QString WithScoreExtension(const QString& path) {
    // Any dot in the file name counts as an extension, so "song.v2" stays as it is while "song"
    // gets one. Dots in folder names do not matter: "/a.b/song" is extended too.
    if (path.isEmpty() || QFileInfo(path).fileName().contains(u'.')) return path;
    return path + ResText(res::DocumentTypeField(res::DocTypeField::FilterExt));
}

QWidget* DialogPrompts::Parent() const {
    // A hidden parent would hide the box's place on screen; the box then stands alone.
    return parent_ && parent_->isVisible() ? parent_.data() : nullptr;
}

ShellPrompts::Answer DialogPrompts::AskSaveChanges(const QString& documentName) {
    const QString text = ResText(res::SAVE_CHANGES_PROMPT).arg(documentName);
    const auto answer = QMessageBox::question(Parent(), ResText(res::APP_NAME), text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (answer == QMessageBox::Yes) return Answer::Yes;
    if (answer == QMessageBox::No) return Answer::No;
    // Escape or closing the box ends here as well, because QMessageBox then reports its Cancel
    // button.
    return Answer::Cancel;
}

QString DialogPrompts::AskOpenFileName() {
    QFileDialog dialog(Parent());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(OpenFileFilters());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString DialogPrompts::AskSaveFileName(const QString& proposed) {
    ScoreSaveDialog dialog(Parent());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(ScoreFileFilters());
    // Appended by the dialog itself, so that its overwrite question names the final file.
    dialog.setDefaultSuffix(ScoreSuffix());
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Covers a name the dialog hands back without a suffix; one that already has it passes
    // unchanged.
    return WithScoreExtension(dialog.selectedFiles().front());
}

QString DialogPrompts::AskExportFileName(const QString& proposed) {
    QFileDialog dialog(Parent());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const res::ExportFormatInfo& format : res::ExportFormats()) filters << ResText(format.filter);
    dialog.setNameFilters(filters);
    // The filters were added in the order of ExportFormats(), so a filter's position is also the
    // index of its format. mid(1) drops the dot, and an unknown filter gives an empty suffix, with
    // which the dialog appends nothing.
    const auto extensionOf = [&filters](const QString& filter) {
        const qsizetype i = filters.indexOf(filter);
        return i < 0 ? QString() : ResText(res::ExportFormats()[static_cast<std::size_t>(i)].extension).mid(1);
    };
    // The dialog appends the format's extension itself, so that its overwrite question
    // names the final file.
    dialog.setDefaultSuffix(extensionOf(filters.front()));
    // Without this, a name typed after switching filters would still get the first format's
    // extension. The lambda refers to locals of this function, which are alive for as long as
    // exec() runs.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &extensionOf](const QString& filter) { dialog.setDefaultSuffix(extensionOf(filter)); });
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

ShellPrompts::ChangedFileAnswer DialogPrompts::AskOverwriteChanged(const QString& fileName) {
    QMessageBox box(QMessageBox::Warning, ResText(res::APP_NAME),
                    QStringLiteral("文件“%1”已被其他程序修改。是否覆盖？").arg(fileName), QMessageBox::NoButton, Parent());
    const QPushButton* overwrite = box.addButton(QStringLiteral("覆盖"), QMessageBox::DestructiveRole);
    const QPushButton* saveAs = box.addButton(QStringLiteral("另存为..."), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    // Enter and Escape both keep the other program's version.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons are custom ones, so the choice is read by comparing clickedButton() with their
    // pointers rather than from the result of exec().
    if (box.clickedButton() == overwrite) return ChangedFileAnswer::Overwrite;
    if (box.clickedButton() == saveAs) return ChangedFileAnswer::SaveAs;
    return ChangedFileAnswer::Cancel;
}

int DialogPrompts::AskPart(const QString& fileName, const QStringList& parts) {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(Parent(), ResText(res::APP_NAME),
                                                 QStringLiteral("“%1”中有几个声部有音符，请选择要打开的声部：").arg(fileName),
                                                 parts, 0, false, &ok);
    // getItem returns a text even when cancelled, so `ok` decides. Otherwise the chosen text is
    // looked up in the list: for "Flute" and "Oboe", choosing "Oboe" gives 1.
    return ok ? int(parts.indexOf(chosen)) : -1;
}

void DialogPrompts::ShowError(const QString& message) {
    QMessageBox::warning(Parent(), ResText(res::APP_NAME), message);
}

}  // namespace tonvela
