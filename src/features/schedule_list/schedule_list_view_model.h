#pragma once

#include "features/core/async_status.h"
#include "features/core/view_model.h"
#include "features/core/keyed_rows_model.h"
#include "features/schedule_list/pending_removal.h"
#include "models/imported_schedule.h"
#include "services/providers/schedule_list_service.h"
#include "services/preferences/mapped_preferences.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pacelark {

// The schedule list: this device's schedules sorted by name and the imported ones in their
// stored order, with opening, creating, copying, importing and deleting. Row actions take the
// row's position in its list as of the latest build.
class ScheduleListViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // AsyncStatus of the controller id, then of the schedule list.
    Q_PROPERTY(pacelark::AsyncStatus::Status status READ status NOTIFY changed)
    Q_PROPERTY(QString ownId READ ownId NOTIFY changed)
    Q_PROPERTY(bool hasImports READ hasImports NOTIFY changed)
    // False when the stored imports cannot be read.
    Q_PROPERTY(bool importsReadable READ importsReadable NOTIFY changed)
    // Roles: title, subtitle.
    Q_PROPERTY(pacelark::KeyedRowsModel* ownSchedules READ ownSchedules CONSTANT)
    Q_PROPERTY(pacelark::KeyedRowsModel* importedSchedules READ importedSchedules CONSTANT)
    // A removal that can still be undone: its rows are hidden, and the snackbar offers "Undo".
    Q_PROPERTY(bool removalWaiting READ removalWaiting NOTIFY removalChanged)
    Q_PROPERTY(QString removalText READ removalText NOTIFY removalChanged)
public:
    explicit ScheduleListViewModel(QObject* parent = nullptr);
    ~ScheduleListViewModel() override;

    AsyncStatus::Status status() const { return status_; }
    QString ownId() const { return QString::fromStdString(ownId_); }
    bool hasImports() const { return !imported_.empty(); }
    bool importsReadable() const { return importsReadable_; }
    KeyedRowsModel* ownSchedules() const { return ownRows_; }
    KeyedRowsModel* importedSchedules() const { return importedRows_; }
    bool removalWaiting() const { return removal_->waiting().has_value(); }
    QString removalText() const;

    // Loads the failed controller id or schedule list again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openOwn(int row);
    Q_INVOKABLE void copyOwn(int row);
    // Opens the editor of an own schedule above the list.
    Q_INVOKABLE void editOwn(int row);
    // Swiped away: the row goes at once, the document only when the undo time has passed.
    Q_INVOKABLE void deleteOwn(int row);
    // The row's "Delete…" and the Delete key: asks first, then deletes as deleteOwn does.
    Q_INVOKABLE void askDelete(int row);
    Q_INVOKABLE void openImported(int row);
    Q_INVOKABLE void copyImported(int row);
    // Like deleteOwn and askDelete, for an imported reference (the schedule stays its owner's).
    Q_INVOKABLE void removeImported(int row);
    Q_INVOKABLE void askRemoveImported(int row);
    // Brings the rows of the waiting removal back where they were; nothing was removed.
    Q_INVOKABLE void undoRemoval();
    // Opens the editor on a new schedule named after the number of own schedules.
    Q_INVOKABLE void newSchedule();

    // The import dialog: each open dialog has a session; a test that ends after its dialog
    // closed does nothing.
    Q_INVOKABLE int beginImport();
    Q_INVOKABLE void endImport(int session);
    // Looks the schedule up; found: adds the reference and emits importFound, else shows
    // "Not Found" and leaves the dialog open.
    Q_INVOKABLE void tryImport(int session, const QString& name, const QString& controllerId,
                               const QString& scheduleId);

signals:
    void changed();
    void importFound(int session);
    void removalChanged();

protected:
    void build(state::Ref ref) override;

private:
    // "Copy of …": the name of a copy of the schedule called `name`.
    static std::string nameOfCopy(const std::string& name);
    // Publishes loading or error for `value` and answers false, or answers true for data.
    template <typename V>
    bool settled(const V& value, std::shared_ptr<const state::ProviderBase> provider);
    void readImports(state::Ref& ref);
    // The lists as shown: without the rows of a waiting removal.
    void showRows();
    void publishRows();
    void removeOwnNow(const std::string& scheduleId);
    void removeImportedNow(const ImportedSchedule& reference);
    bool hidden(const ImportedSchedule& reference) const;
    bool isImportOpen(int session) const { return openImports_->count(session) > 0; }

    AsyncStatus::Status status_ = AsyncStatus::Loading;
    std::string ownId_;
    // As listed (sorted; stored order), then as shown.
    ScheduleEntries allOwn_;
    std::vector<ImportedSchedule> allImported_;
    ScheduleEntries own_;
    std::vector<ImportedSchedule> imported_;
    std::optional<ImportedSchedule> hiddenImport_;
    bool importsReadable_ = true;
    std::shared_ptr<const state::ProviderBase> failed_;
    std::shared_ptr<FirestoreScheduleList> scheduleList_;
    std::shared_ptr<MappedPreferencesList<ImportedSchedule>> importedList_;
    KeyedRowsModel* ownRows_;
    KeyedRowsModel* importedRows_;
    PendingRemoval* removal_;
    // Shared with running import tests, which may outlive the page.
    std::shared_ptr<std::set<int>> openImports_ = std::make_shared<std::set<int>>();
    int nextImport_ = 1;
};

}  // namespace pacelark
