// Print jobs through the real dialogs, on a printer that writes a PDF file: the range and
// copies chosen in the print dialog, the same from the preview's own Print button, and a
// job cancelled in its progress window, which prints nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <ostream>

#include "ViewFixture.h"
#include "resources/CommandIds.h"

// Readable failure messages.
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '"' << list.join(QStringLiteral(", ")).toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.left(40).toStdString() << '"'; }

namespace tonvela {
namespace {

// Acts on the modal windows that come up, one step per window, in order: a step runs when
// its window is the active modal one. Steps may open further modal windows themselves.
class ModalScript : public QObject {
public:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) { Poll(); }
    bool Done() const { return next_ == steps_.size(); }

private:
    void Poll() {
        if (Done()) return;
        // Armed first: a step may wait inside a dialog of its own.
        QTimer::singleShot(5, this, [this] { Poll(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !steps_[next_].matches(modal)) return;
        steps_[next_++].act(modal);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

template <class T>
bool Is(QWidget* w) {
    return qobject_cast<T*>(w) != nullptr;
}

// Makes the print dialog's choices as a user would, then presses OK: pages `from` to `to`
// (all pages when `from` is 0), `copies` copies, collated or not.
ModalScript::Step ChooseInPrintDialog(int from, int to, int copies, bool collate) {
    return {Is<QPrintDialog>, [=](QWidget* w) {
                auto* dialog = static_cast<QPrintDialog*>(w);
                auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
                auto* fromBox = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
                auto* toBox = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
                auto* copiesBox = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
                auto* collateBox = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
                ASSERT_TRUE(range && fromBox && toBox && copiesBox && collateBox) << "the print dialog's fields";
                EXPECT_EQ(toBox->maximum(), 3) << "the range offered is the score's pages";
                if (from > 0) {
                    range->click();
                    toBox->setValue(to);
                    fromBox->setValue(from);
                }
                copiesBox->setValue(copies);
                collateBox->setChecked(collate);
                dialog->accept();
            }};
}

// The page numbers in the footers of the PDF's sheets, in order ("2/3" for "2 / 3").
QStringList SheetFooters(const QString& pdf) {
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(60000) || extract.exitCode() != 0) return {QStringLiteral("<unreadable>")};
    QStringList footers;
    for (const QString& sheet : QString::fromUtf8(extract.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) / (\\d+)")).match(sheet);
        if (m.hasMatch()) footers.append(m.captured(1) + QLatin1Char('/') + m.captured(2));
    }
    return footers;
}

bool HavePdfToText() {
    QProcess probe;
    probe.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
    return probe.waitForFinished() && probe.exitCode() == 0;
}

class PrintJob : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(dir_.isValid());
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(Out());
        shown_.view->SetPrinter(&printer_);
    }
    void TearDown() override { shown_.view->SetPrinter(nullptr); }

    QString Out() const { return dir_.filePath(QStringLiteral("out.pdf")); }
    // The folder's files: a cancelled or finished job leaves no spool file behind.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
    test::ShownView shown_{600, 400, 3};
    QPrinter printer_{QPrinter::HighResolution};
};

TEST_F(PrintJob, ThePrintDialogsRangeAndCopiesArePrinted) {
    struct Case {
        int from, to, copies;
        bool collate;
        QStringList sheets;
    };
    const Case cases[] = {
        {0, 0, 1, true, {"1/3", "2/3", "3/3"}},
        {2, 2, 1, true, {"2/3"}},
        {2, 3, 2, true, {"2/3", "3/3", "2/3", "3/3"}},
        {2, 3, 2, false, {"2/3", "2/3", "3/3", "3/3"}},
        {0, 0, 2, false, {"1/3", "1/3", "2/3", "2/3", "3/3", "3/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << "-" << c.to << " x" << c.copies << (c.collate ? " collated" : ""));
        QFile::remove(Out());
        const ModalScript script({ChooseInPrintDialog(c.from, c.to, c.copies, c.collate)});
        EXPECT_TRUE(shown_.view->ExecuteCommand(cmd::FILE_PRINT));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(SheetFooters(Out()), c.sheets);
    }
    EXPECT_EQ(Files(), QStringList{QStringLiteral("out.pdf")});
}

// The preview's own Print button opens the print command's dialog, prints what it chose
// and closes the preview.
TEST_F(PrintJob, ThePreviewsPrintButtonPrintsWhatItsDialogChose) {
    const ModalScript script({
        {Is<QPrintPreviewDialog>, [](QWidget* w) {
             // The button a user presses: the last of the preview's tool bar.
             auto* bar = w->findChild<QToolBar*>();
             ASSERT_NE(bar, nullptr);
             auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().last()));
             ASSERT_NE(button, nullptr);
             button->click();
         }},
        ChooseInPrintDialog(3, 3, 2, true),
    });
    EXPECT_TRUE(shown_.view->ExecuteCommand(cmd::FILE_PRINT_PREVIEW));  // returns once the preview closed
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(SheetFooters(Out()), (QStringList{"3/3", "3/3"}));

    // Cancelled there, nothing is printed and the preview stays open until closed.
    QFile::remove(Out());
    const ModalScript cancelled({
        {Is<QPrintPreviewDialog>, [](QWidget* w) {
             auto* bar = w->findChild<QToolBar*>();
             qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().last()))->click();
         }},
        {Is<QPrintDialog>, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }},
        {Is<QPrintPreviewDialog>, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }},
    });
    EXPECT_TRUE(shown_.view->ExecuteCommand(cmd::FILE_PRINT_PREVIEW));
    EXPECT_TRUE(cancelled.Done());
    EXPECT_FALSE(QFile::exists(Out()));
}

// Cancel in the progress window of a longer job ends it with nothing printed: the file it
// was to replace keeps its bytes, and no spool file is left. A job left to finish replaces it.
TEST_F(PrintJob, CancelInTheProgressWindowPrintsNothing) {
    shown_.document->pageCount = 8;
    {
        QFile old(Out());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD");
    }
    QString label;
    const ModalScript script({{[](QWidget* w) {
                                   auto* progress = qobject_cast<QProgressDialog*>(w);
                                   return progress != nullptr && progress->value() >= 2;
                               },
                               [&label](QWidget* w) {
                                   auto* progress = static_cast<QProgressDialog*>(w);
                                   label = progress->labelText();
                                   progress->cancel();
                               }}});
    EXPECT_TRUE(shown_.view->ExecuteCommand(cmd::FILE_PRINT_DIRECT));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(label, QStringLiteral("正在打印第 3 页，共 8 页")) << "cancelled part-way";
    QFile kept(Out());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("OLD"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("out.pdf")});

    EXPECT_TRUE(shown_.view->ExecuteCommand(cmd::FILE_PRINT_DIRECT));
    EXPECT_EQ(SheetFooters(Out()).size(), 8);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("out.pdf")});
}

// Without a printer Qt's printer falls back to writing a PDF, yet has no file to write: the
// job says so and writes nothing.
TEST_F(PrintJob, NoPrinterAndNoFileIsSaidAndNothingIsWritten) {
    printer_.setOutputFileName(QString());
    printer_.setOutputFormat(QPrinter::PdfFormat);
    QString said;
    const ModalScript script({{Is<QMessageBox>, [&said](QWidget* w) {
                                   said = static_cast<QMessageBox*>(w)->text();
                                   static_cast<QMessageBox*>(w)->accept();
                               }}});
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    EXPECT_TRUE(shown_.view->ExecuteCommand(cmd::FILE_PRINT_DIRECT));
    QDir::setCurrent(before);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(said, QStringLiteral("没有可以打印的打印机。"));
    EXPECT_EQ(Files(), QStringList());
}

}  // namespace
}  // namespace tonvela
