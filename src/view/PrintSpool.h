#pragma once
// The sheets of one print job go to a spool file first and reach their destination only
// when the job is complete: the print system's queue for a printer, the chosen file for
// printing to a file. A job cancelled half-way therefore prints nothing. (Qt's own printer
// hands its spool file to the print system whenever painting ends, cancelled or not, and
// cannot be aborted.)

#include <QPrinter>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace tonvela {

class PrintSpool {
public:
    // A spool for printing on `destination` with the settings its dialog left: the same
    // page layout, resolution, colour mode and document name.
    explicit PrintSpool(QPrinter& destination);
    // Removes the spool file, delivered or not.
    ~PrintSpool();
    PrintSpool(const PrintSpool&) = delete;
    PrintSpool& operator=(const PrintSpool&) = delete;

    // The device the job paints its sheets on; null when no spool file could be made
    // (Problem() says why).
    QPrinter* Sheets() { return sheets_.get(); }
    QString Problem() const { return problem_; }

    // How many copies the job paints itself: those the destination cannot make (a file).
    int CopiesToPaint() const;

    // After painting has ended: hands the sheets to the destination. Returns the message of
    // a failure, empty on success.
    QString Deliver();

private:
    QString SubmitToPrintSystem();

    QPrinter& destination_;
    std::unique_ptr<QTemporaryFile> file_;
    std::unique_ptr<QPrinter> sheets_;
    QString problem_;
};

}  // namespace tonvela
