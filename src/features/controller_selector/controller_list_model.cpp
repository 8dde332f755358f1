#include "features/controller_selector/controller_list_model.h"

#include <algorithm>

namespace pacelark {
namespace {

bool contains(const ControllerHistoryEntries& entries, const std::string& id)
{
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.id == id; });
}

}  // namespace

int ControllerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ControllerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& entry = entries_[static_cast<std::size_t>(index.row())];
    const QString id = QString::fromStdString(entry.id);
    const QString name = QString::fromStdString(entry.name);
    switch (static_cast<Role>(role)) {
    case Role::ControllerId:
        return id;
    case Role::Title:
        return name.isEmpty() ? id : name;
    case Role::Subtitle:
        return name.isEmpty() ? QString() : id;
    }
    return {};
}

QHash<int, QByteArray> ControllerListModel::roleNames() const
{
    return {{static_cast<int>(Role::ControllerId), "controllerId"},
            {static_cast<int>(Role::Title), "title"},
            {static_cast<int>(Role::Subtitle), "subtitle"}};
}

void ControllerListModel::setEntries(const ControllerHistoryEntries& entries)
{
    if (entries == entries_)
        return;
    removeMissing(entries);
    if (!keepsOrderOf(entries)) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
        return;
    }
    // The rows left are the first ones of `entries`: refresh their names, append the rest.
    const int kept = rowCount();
    for (int row = 0; row < kept; ++row) {
        if (entries_[static_cast<std::size_t>(row)] != entries[static_cast<std::size_t>(row)]) {
            entries_[static_cast<std::size_t>(row)] = entries[static_cast<std::size_t>(row)];
            emit dataChanged(index(row), index(row));
        }
    }
    if (static_cast<int>(entries.size()) > kept) {
        beginInsertRows({}, kept, static_cast<int>(entries.size()) - 1);
        entries_.insert(entries_.end(), entries.begin() + kept, entries.end());
        endInsertRows();
    }
}

void ControllerListModel::removeMissing(const ControllerHistoryEntries& next)
{
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (contains(next, entries_[static_cast<std::size_t>(row)].id))
            continue;
        beginRemoveRows({}, row, row);
        entries_.erase(entries_.begin() + row);
        endRemoveRows();
    }
}

bool ControllerListModel::keepsOrderOf(const ControllerHistoryEntries& next) const
{
    if (entries_.size() > next.size())
        return false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id != next[i].id)
            return false;
    }
    return true;
}

}  // namespace pacelark
