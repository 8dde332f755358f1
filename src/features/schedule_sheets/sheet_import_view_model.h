#pragma once

#include "engine/schedule_sheet/schedule_files.h"
#include "features/core/async_status.h"
#include "features/core/keyed_rows_model.h"
#include "features/core/view_model.h"

#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The import preview: reads a file or pasted text into the timers it would make, says why each
// line that cannot be read cannot, and on confirmation stores the schedule as a new schedule
// of this controller. Nothing is stored before that.
class SheetImportViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(pacelark::KeyedRowsModel* lines READ lines CONSTANT)
    Q_PROPERTY(int problemCount READ problemCount NOTIFY changed)
    Q_PROPERTY(QStringList sheetNames READ sheetNames NOTIFY changed)
    Q_PROPERTY(QString sheet READ sheet NOTIFY changed)
    Q_PROPERTY(QString scheduleName READ scheduleName WRITE setScheduleName NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString formsHelp READ formsHelp CONSTANT)

public:
    explicit SheetImportViewModel(QObject* parent = nullptr);

    bool hasPreview() const { return hasPreview_; }
    QString failureText() const { return failureText_; }
    QString notice() const { return notice_; }
    KeyedRowsModel* lines() const { return lines_; }
    int problemCount() const { return problemCount_; }
    QStringList sheetNames() const { return sheetNames_; }
    QString sheet() const { return sheet_; }
    QString scheduleName() const { return scheduleName_; }
    void setScheduleName(const QString& name);
    bool canConfirm() const;
    bool saving() const { return saving_; }
    QString formsHelp() const;

    // A file from the file dialog or a drop; its name names the schedule.
    Q_INVOKABLE void openFile(const QUrl& file);
    // Text as pasted from a spreadsheet.
    Q_INVOKABLE void readText(const QString& text);
    Q_INVOKABLE void pasteClipboard();
    // Another sheet of the workbook opened last.
    Q_INVOKABLE void chooseSheet(const QString& name);
    // Stores the schedule and opens it.
    Q_INVOKABLE void confirm();

signals:
    void changed();
    void imported();

protected:
    void build(state::Ref ref) override;

private:
    void show(const schedule_sheet::ImportPreview& preview);
    void fail(const QString& text);
    schedule_sheet::ImportOptions options() const;

    KeyedRowsModel* lines_;
    std::string bytes_;
    std::optional<schedule_sheet::ImportPreview> preview_;
    bool hasPreview_ = false;
    QString failureText_;
    QString notice_;
    int problemCount_ = 0;
    QStringList sheetNames_;
    QString sheet_;
    QString scheduleName_;
    std::string ownId_;
    bool saving_ = false;
};

}  // namespace pacelark
