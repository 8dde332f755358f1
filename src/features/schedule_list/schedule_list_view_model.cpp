#include "features/schedule_list/schedule_list_view_model.h"

#include "features/core/app_scope.h"
#include "utils/detached_task.h"
#include "features/schedule_list/schedule_import.h"
#include "features/core/locations.h"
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
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(text(a.second->name()), text(b.second->name()), Qt::CaseSensitive) < 0;
    });
    return entries;
}

bool inRange(int row, size_t size)
{
    return row >= 0 && static_cast<size_t>(row) < size;
}

}  // namespace

ScheduleListViewModel::ScheduleListViewModel(QObject* parent)
    : ViewModel(parent),
      ownRows_(new KeyedRowsModel({"title", "subtitle"}, this)),
      importedRows_(new KeyedRowsModel({"title", "subtitle"}, this))
{
}

ScheduleListViewModel::~ScheduleListViewModel()
{
    openImports_->clear();
}

template <typename V>
bool ScheduleListViewModel::settled(const V& value, std::shared_ptr<const state::ProviderBase> provider)
{
    const AsyncStatus::Status shown = AsyncStatus::of(value);
    if (shown == AsyncStatus::Ready)
        return true;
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
    const auto listProvider = scheduleListProvider(ownId_);
    const auto list = ref.watch(listProvider);
    scheduleList_ = ref.readNotifier(listProvider);
    if (!settled(list, listProvider))
        return;
    own_ = sortedByName(*list.valueOrNull());
    readImports(ref);
    failed_ = nullptr;
    status_ = AsyncStatus::Ready;
    publishRows();
    emit changed();
}

void ScheduleListViewModel::readImports(state::Ref& ref)
{
    const auto provider = importedScheduleListProvider();
    importedList_ = ref.readNotifier(provider);
    try {
        imported_ = ref.watch(provider);
        importsReadable_ = true;
    } catch (...) {
        // A damaged store: the section says so instead of listing anything.
        imported_.clear();
        importsReadable_ = false;
    }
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
    for (size_t i = 0; i < imported_.size(); ++i) {
        const auto& ref = imported_[i];
        const QString title = ref.name() ? text(*ref.name()) : kUnnamed;
        imported.push_back(
            {QString::number(i), {{"title", title}, {"subtitle", subtitle(ref.sourceId(), ref.scheduleId())}}});
    }
    importedRows_->setRows(std::move(imported));
}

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
    runDetached(copySchedule(defaultDatabase(container()), scheduleId, ownId_, generateId(static_cast<std::int64_t>(own_.size())), ownId_,
                             &nameOfCopy));
}

void ScheduleListViewModel::deleteOwn(int row)
{
    if (inRange(row, own_.size()) && scheduleList_)
        scheduleList_->remove(own_[static_cast<size_t>(row)].first);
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
    // The list shows the removal at once; a lost write brings the entry back at the next start.
    if (inRange(row, imported_.size()) && importedList_ && importsReadable_)
        storeLater(importedList_->remove(imported_[static_cast<size_t>(row)]));
}

void ScheduleListViewModel::newSchedule()
{
    const auto count = static_cast<std::int64_t>(own_.size());
    const std::string id = generateId(count);
    const MSchedulePtr initial =
        std::make_shared<const MSchedule>("Schedule " + std::to_string(count + 1), std::vector<MTimerProfilePtr>{});
    AppScope::navigation().go(locations::scheduleEditor(ownId_, id), std::any(initial));
}

int ScheduleListViewModel::beginImport()
{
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
    if (!isImportOpen(session))
        return;
    ImportedSchedule reference(controllerId.toStdString(), scheduleId.toStdString(), name.toStdString());
    QPointer<ScheduleListViewModel> self(this);
    const auto sessions = openImports_;
    ImportDialogHandle dialog{
        [session, sessions] { return sessions->count(session) > 0; },
        [session, sessions, self] {
            sessions->erase(session);
            if (self)
                emit self->importFound(session);
        },
    };
    runDetached(importSchedule(container(), std::move(reference), std::move(dialog)));
}

}  // namespace pacelark
