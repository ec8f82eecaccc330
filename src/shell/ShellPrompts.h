#pragma once
// The questions and messages of the document life cycle, behind an interface so that the
// flows (save before close, open, save as) can run without modal dialogs in tests.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "files/MessageSink.h"

namespace tonvela {

class ShellPrompts : public MessageSink {
public:
    enum class Answer { Yes, No, Cancel };
    enum class ChangedFileAnswer { Overwrite, SaveAs, Cancel };

    virtual ~ShellPrompts() = default;
    // "Save changes to %1?" with Yes, No and Cancel.
    virtual Answer AskSaveChanges(const QString& documentName) = 0;
    // A score file to open; empty when the user cancels.
    virtual QString AskOpenFileName() = 0;
    // Where to save; `proposed` is the suggested file path. Empty when the user cancels.
    // The real dialog refuses the names that Save refuses, before its question whether to
    // replace the file.
    virtual QString AskSaveFileName(const QString& proposed) = 0;
    // Where to export the score, in which of the formats of res::ExportFormats(); `proposed`
    // is the suggested path without extension. Empty when the user cancels; a name chosen
    // without an extension has the chosen format's.
    virtual QString AskExportFileName(const QString& proposed) = 0;
    // "文件“%1”已被其他程序修改。是否覆盖？" with 覆盖, 另存为... and 取消 (the default), when
    // Save finds the score's file changed on disk since it was last read or written.
    virtual ChangedFileAnswer AskOverwriteChanged(const QString& fileName) = 0;
    // Which part of the MusicXML file `fileName` to open, by index into `parts` (their
    // names); -1 when the user cancels.
    virtual int AskPart(const QString& fileName, const QStringList& parts) = 0;
    // A failure of open or save, in the program's words.
    void ShowError(const QString& message) override = 0;
};

// The real dialogs: message boxes titled with the application name and the file dialogs
// with the score filters.
class DialogPrompts : public ShellPrompts {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }

    Answer AskSaveChanges(const QString& documentName) override;
    QString AskOpenFileName() override;
    QString AskSaveFileName(const QString& proposed) override;
    QString AskExportFileName(const QString& proposed) override;
    ChangedFileAnswer AskOverwriteChanged(const QString& fileName) override;
    int AskPart(const QString& fileName, const QStringList& parts) override;
    void ShowError(const QString& message) override;

private:
    QWidget* Parent() const;

    QPointer<QWidget> parent_;
};

// The file-dialog filters of score files: the score type, then all files.
QString ScoreFileFilters();
// The filters of the Open dialog: score files, songs in the jianpu shorthand, MusicXML files,
// all files.
QString OpenFileFilters();
// `path` with the score extension appended when its file name has no extension.
QString WithScoreExtension(const QString& path);

}  // namespace tonvela
