/*
 * Shows the user's own schedules and the imported ones as two row models, and carries out what the
 * page asks for on a row. build reads the own id, then the list for that id, then the imports;
 * showRows leaves out what waits for removal and publishes the rest. Row numbers from the page
 * index own_ and imported_, the filtered lists, never allOwn_ or allImported_. A removal only
 * hides its row at first: PendingRemoval holds the real work until the undo time ends, and its
 * changed signal brings the rows up to date.
 */
#include "features/schedule_list/schedule_list_view_model.h"

#include "features/core/app_scope.h"
#include "utils/detached_task.h"
#include "features/schedule_list/schedule_import.h"
#include "features/core/locations.h"
#include "features/core/dialog_service.h"
#include "engine/deleted_schedule.h"
#include "services/providers/default_database.h"
#include "services/providers/id_service.h"
#include "services/providers/schedule_service.h"
#include "services/preferences/imported_schedules.h"
#include "utils/random_id.h"

#include <QPointer>

#include <algorithm>

namespace pacelark {
namespace {

const QString kUnnamed = "[Unnamed Schedule]";

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QString subtitle(const std::string& sourceId, const std::string& scheduleId)
{
    return text(sourceId) + ":" + text(scheduleId);
}

// By name, comparing UTF-16 code units: "Zeta" before "alpha", empty names first.
ScheduleEntries sortedByName(ScheduleEntries entries)
{
    // Names are converted before comparing, since the byte order of UTF-8 differs from the UTF-16
    // order for characters outside the basic plane. The stable sort leaves schedules of equal name
    // in the order they came in.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(text(a.second->name()), text(b.second->name()), Qt::CaseSensitive) < 0;
    });
    return entries;
}

bool inRange(int row, size_t size)
{
    // The page's row can be out of date, so each action on a row checks it here first and does
    // nothing when it fails. An empty list has no valid row.
    return row >= 0 && static_cast<size_t>(row) < size;
}

}  // namespace

ScheduleListViewModel::ScheduleListViewModel(QObject* parent)
    : ViewModel(parent),
      ownRows_(new KeyedRowsModel({"title", "subtitle"}, this)),
      importedRows_(new KeyedRowsModel({"title", "subtitle"}, this)),
      removal_(new PendingRemoval(this))
{
    connect(removal_, &PendingRemoval::changed, this, [this] {
        // Nothing waits any more after an undo or once a removal is carried out, so the hidden
        // import is forgotten before the rows are filtered again.
        if (!removal_->waiting())
            hiddenImport_.reset();
        showRows();
        emit removalChanged();
        emit changed();
    });
}

ScheduleListViewModel::~ScheduleListViewModel()
{
    // Import dialogs still loading share this set, so they now find their session closed and do
    // not go on.
    openImports_->clear();
    // Leaving the page within the undo time keeps what the user asked for.
    removal_->disconnect(this);
    // Disconnected first, because finish emits changed, and the handler would rebuild rows and
    // send signals for a page that is going away.
    removal_->finish();
}

// True only when the value is ready. Otherwise it shows the loading or error state, and build
// stops there. Ready is not written to status_ here, as build has more to read before the page may
// show it.
template <typename V>
bool ScheduleListViewModel::settled(const V& value, std::shared_ptr<const state::ProviderBase> provider)
{
    const AsyncStatus::Status shown = AsyncStatus::of(value);
    if (shown == AsyncStatus::Ready)
        return true;
    // Remembers the provider that failed, for retry; while loading there is none, and retry does
    // nothing.
    failed_ = shown == AsyncStatus::Error ? std::move(provider) : nullptr;
    if (status_ != shown) {
        status_ = shown;
        emit changed();
    }
    return false;
}

void ScheduleListViewModel::build(state::Ref ref)
{
    const auto id = ref.watch(controllerIdProvider);
    if (!settled(id, controllerIdProvider))
        return;
    ownId_ = *id.valueOrNull();
    // The list depends on the own id, so it can only be asked for once that id is ready.
    const auto listProvider = scheduleListProvider(ownId_);
    const auto list = ref.watch(listProvider);
    scheduleList_ = ref.readNotifier(listProvider);
    if (!settled(list, listProvider))
        return;
    allOwn_ = sortedByName(*list.valueOrNull());
    readImports(ref);
    failed_ = nullptr;
    // Has to be set before showRows, which publishes only in the Ready state; the other way round,
    // the first successful build would leave both row models empty.
    status_ = AsyncStatus::Ready;
    showRows();
    emit changed();
}

void ScheduleListViewModel::readImports(state::Ref& ref)
{
    const auto provider = importedScheduleListProvider();
    // Taken before the watch that may throw, so the notifier is there either way. A failure stays
    // within the imports: the own schedules are still shown.
    importedList_ = ref.readNotifier(provider);
    try {
        allImported_ = ref.watch(provider);
        importsReadable_ = true;
    } catch (...) {
        // A damaged store: the section says so instead of listing anything.
        allImported_.clear();
        importsReadable_ = false;
    }
}

// Matches by value, so every imported entry equal to the reference is hidden, duplicates included.
bool ScheduleListViewModel::hidden(const ImportedSchedule& reference) const
{
    return hiddenImport_ && *hiddenImport_ == reference;
}

void ScheduleListViewModel::showRows()
{
    const auto& waiting = removal_->waiting();
    own_.clear();
    for (const auto& entry : allOwn_) {
        // The kind is checked as well as the id: an imported schedule waiting for removal must not
        // hide an own one with the same id.
        if (!(waiting && waiting->kind == PendingRemoval::Removal::Kind::own && waiting->scheduleId == entry.first))
            own_.push_back(entry);
    }
    imported_.clear();
    for (const auto& reference : allImported_) {
        if (!hidden(reference))
            imported_.push_back(reference);
    }
    // Before the lists are ready only the filtered copies change, and the models keep the rows
    // they have.
    if (status_ == AsyncStatus::Ready)
        publishRows();
}

QString ScheduleListViewModel::removalText() const
{
    const auto& waiting = removal_->waiting();
    if (!waiting)
        return QString();
    return waiting->kind == PendingRemoval::Removal::Kind::own ? tr("Schedule deleted")
                                                                : tr("Imported schedule removed");
}

void ScheduleListViewModel::publishRows()
{
    std::vector<KeyedRowsModel::Row> own;
    for (const auto& [scheduleId, schedule] : own_) {
        const QString title = schedule->name().empty() ? kUnnamed : text(schedule->name());
        own.push_back({text(scheduleId), {{"title", title}, {"subtitle", subtitle(ownId_, scheduleId)}}});
    }
    ownRows_->setRows(std::move(own));

    // The same schedule can be imported twice: rows are keyed by position.
    std::vector<KeyedRowsModel::Row> imported;
    // Keys are positions in the filtered list, so they shift when an entry before them is hidden:
    // with the first of three hidden, the former second row gets key "0".
    for (size_t i = 0; i < imported_.size(); ++i) {
        const auto& ref = imported_[i];
        const QString title = ref.name() ? text(*ref.name()) : kUnnamed;
        imported.push_back(
            {QString::number(i), {{"title", title}, {"subtitle", subtitle(ref.sourceId(), ref.scheduleId())}}});
    }
    importedRows_->setRows(std::move(imported));
}

// Invalidates only the provider whose error settled recorded, be it the id or the list.
void ScheduleListViewModel::retry()
{
    if (failed_)
        container().invalidate(*failed_);
}

void ScheduleListViewModel::openOwn(int row)
{
    if (inRange(row, own_.size()))
        AppScope::navigation().go(locations::schedule(ownId_, own_[static_cast<size_t>(row)].first));
}

void ScheduleListViewModel::editOwn(int row)
{
    if (!inRange(row, own_.size()))
        return;
    // An empty schedule for the editor to show until the stored one is read. It travels as an
    // MSchedulePtr inside the any, a type the editor looks for; another type would be ignored
    // there.
    const MSchedulePtr initial = std::make_shared<const MSchedule>("New Schedule", std::vector<MTimerProfilePtr>{});
    AppScope::navigation().push(locations::scheduleEditor(ownId_, own_[static_cast<size_t>(row)].first), std::any(initial));
}

std::string ScheduleListViewModel::nameOfCopy(const std::string& name)
{
    return tr("Copy of %1").arg(QString::fromStdString(name)).toStdString();
}

void ScheduleListViewModel::copyOwn(int row)
{
    if (!inRange(row, own_.size()))
        return;
    const std::string& scheduleId = own_[static_cast<size_t>(row)].first;
    // Runs on without being waited for. Source and target owner are both the own id here;
    // copyImported passes the reference's source instead, so that its copy also lands among the
    // own schedules.
    runDetached(copySchedule(defaultDatabase(container()), scheduleId, ownId_, generateId(static_cast<std::int64_t>(own_.size())), ownId_,
                             &nameOfCopy));
}

void ScheduleListViewModel::deleteOwn(int row)
{
    if (inRange(row, own_.size()))
        removeOwnNow(own_[static_cast<size_t>(row)].first);
}

void ScheduleListViewModel::removeOwnNow(const std::string& scheduleId)
{
    // Null until a build has got as far as the list; there is nothing to delete from before that.
    if (!scheduleList_)
        return;
    // What the deletion needs is taken now: it may be carried out after the page has gone.
    std::shared_ptr<FirestoreScheduleList> list = scheduleList_;
    const ScheduleRef deleted{ownId_, scheduleId};
    // The id is copied into the removal before begin runs. That matters because scheduleId can
    // refer into own_, which begin causes to be rebuilt through the changed signal.
    removal_->begin({PendingRemoval::Removal::Kind::own, scheduleId, [list, deleted] {
                         list->remove(deleted.scheduleId);
                         // At the end of the app the scope may be gone; the schedule is still
                         // removed, only the announcement is left out.
                         if (AppScope::isReady())
                             announceDeletedSchedule(AppScope::container(), deleted);
                     }});
}

namespace {

// Asks whether to go on; `proceed` runs only for "yes" and only while the list is there.
QCoro::Task<void> askFirst(QPointer<ScheduleListViewModel> list, QString title, QString message, QString yes,
                           std::function<void(ScheduleListViewModel&)> proceed)
{
    DialogOptions options;
    options.emplace_back(ScheduleListViewModel::tr("Cancel"), QVariant(false));
    options.emplace_back(yes, QVariant(true));
    const auto chosen = co_await DialogService::instance().showOptionsDialog(message, std::move(options), title);
    // The page can be left while the dialog is open, so the list is checked again after the wait.
    // No choice at all counts as "Cancel".
    if (list && chosen && chosen->toBool())
        proceed(*list);
}

}  // namespace

void ScheduleListViewModel::askDelete(int row)
{
    if (!inRange(row, own_.size()))
        return;
    const auto& [scheduleId, schedule] = own_[static_cast<size_t>(row)];
    const QString name = schedule->name().empty() ? kUnnamed : text(schedule->name());
    // Captures the id and not the row: the rows can change while the question is open, and the
    // same number could then mean another schedule.
    runDetached(askFirst(this, tr("Delete schedule?"),
                         tr("“%1” will be deleted for every device that uses it.").arg(name), tr("Delete"),
                         [id = scheduleId](ScheduleListViewModel& list) { list.removeOwnNow(id); }));
}

void ScheduleListViewModel::openImported(int row)
{
    if (!inRange(row, imported_.size()))
        return;
    const auto& ref = imported_[static_cast<size_t>(row)];
    AppScope::navigation().go(locations::schedule(ref.sourceId(), ref.scheduleId()));
}

void ScheduleListViewModel::copyImported(int row)
{
    if (!inRange(row, imported_.size()))
        return;
    const auto& ref = imported_[static_cast<size_t>(row)];
    runDetached(copySchedule(defaultDatabase(container()), ref.scheduleId(), ref.sourceId(),
                             generateId(static_cast<std::int64_t>(own_.size())), ownId_, &nameOfCopy));
}

void ScheduleListViewModel::removeImported(int row)
{
    if (inRange(row, imported_.size()))
        removeImportedNow(imported_[static_cast<size_t>(row)]);
}

void ScheduleListViewModel::removeImportedNow(const ImportedSchedule& reference)
{
    // Without a readable store there is no listed entry to take out.
    if (!importedList_ || !importsReadable_)
        return;
    auto list = importedList_;
    removal_->begin({PendingRemoval::Removal::Kind::imported, reference.scheduleId(), [list, reference] {
                         // A lost write brings the entry back at the next start.
                         storeLater(list->remove(reference));
                     }});
    hiddenImport_ = reference;
    showRows();
}

void ScheduleListViewModel::askRemoveImported(int row)
{
    if (!inRange(row, imported_.size()))
        return;
    // A copy, since it has to outlast the wait for the answer, during which imported_ may be
    // rebuilt.
    const ImportedSchedule reference = imported_[static_cast<size_t>(row)];
    const QString name = reference.name() ? text(*reference.name()) : kUnnamed;
    runDetached(askFirst(this, tr("Remove imported schedule?"),
                         tr("“%1” leaves this list. The schedule stays with its owner.").arg(name), tr("Remove"),
                         [reference](ScheduleListViewModel& list) { list.removeImportedNow(reference); }));
}

void ScheduleListViewModel::undoRemoval()
{
    removal_->undo();
}

void ScheduleListViewModel::newSchedule()
{
    // Counts the rows shown, so a schedule waiting for removal is left out. With three rows the
    // new one is called "Schedule 4". Nothing is stored here: the editor gets the id and the empty
    // schedule.
    const auto count = static_cast<std::int64_t>(own_.size());
    const std::string id = generateId(count);
    const MSchedulePtr initial =
        std::make_shared<const MSchedule>("Schedule " + std::to_string(count + 1), std::vector<MTimerProfilePtr>{});
    AppScope::navigation().go(locations::scheduleEditor(ownId_, id), std::any(initial));
}

int ScheduleListViewModel::beginImport()
{
    // Numbers only go up, so a late answer for a closed dialog cannot be taken for one opened
    // after it.
    const int session = nextImport_++;
    openImports_->insert(session);
    return session;
}

void ScheduleListViewModel::endImport(int session)
{
    openImports_->erase(session);
}

void ScheduleListViewModel::tryImport(int session, const QString& name, const QString& controllerId,
                                      const QString& scheduleId)
{
    // A press for a session that has ended starts no load.
    if (!isImportOpen(session))
        return;
    ImportedSchedule reference(controllerId.toStdString(), scheduleId.toStdString(), name.toStdString());
    QPointer<ScheduleListViewModel> self(this);
    // The callbacks hold the set itself and only a guarded pointer to this object, so they can
    // still be called when the page has gone during the load.
    const auto sessions = openImports_;
    ImportDialogHandle dialog{
        [session, sessions] { return sessions->count(session) > 0; },
        [session, sessions, self] {
            // Closed before the signal, so that whatever the page does in answer, the session
            // already counts as ended.
            sessions->erase(session);
            if (self)
                emit self->importFound(session);
        },
    };
    runDetached(importSchedule(container(), std::move(reference), std::move(dialog)));
}

}  // namespace pacelark
