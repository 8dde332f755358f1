/*
 * Turns a new list of keyed rows into remove, move, insert and data-change signals, so that a view
 * can follow each step. setRows drives the pass: removeVanished drops the old rows whose key is
 * gone, then each target position is filled by moveInto from the old rows or by an insertion. Rows
 * before the current position already match the new list, and the later steps rely on that.
 */
#include "features/core/keyed_rows_model.h"

#include <algorithm>

namespace pacelark {
namespace {

// Declared role r gets the number kKeyRole + 1 + r, so the first one sits right after the key.
constexpr int kKeyRole = Qt::UserRole;

}  // namespace

KeyedRowsModel::KeyedRowsModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles))
{
}

void KeyedRowsModel::setRows(std::vector<Row> next)
{
    const int before = count();
    removeVanished(next);
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
        // Old a, b, c and next c, a, d: b is already gone, c moves from 1 to 0, a stays at 1 and d
        // is inserted at 2.
        if (moveInto(i, next[i].key)) {
            updateValues(i, std::move(next[i].values));
            continue;
        }
        beginInsertRows({}, i, i);
        rows_.insert(rows_.begin() + i, std::move(next[i]));
        endInsertRows();
    }
    // Left over only when `next` repeated a key that the old rows held once.
    if (rows_.size() > next.size()) {
        // Old a, a, b against next a, b leaves the second a at index 2, and it goes here.
        beginRemoveRows({}, static_cast<int>(next.size()), count() - 1);
        rows_.resize(next.size());
        endRemoveRows();
    }
    if (count() != before)
        emit countChanged();
}

void KeyedRowsModel::removeVanished(const std::vector<Row>& next)
{
    // Runs backwards so that an erase does not shift the rows still to be checked.
    for (int i = count() - 1; i >= 0; --i) {
        const QString& key = rows_[static_cast<size_t>(i)].key;
        const bool stays = std::any_of(next.begin(), next.end(), [&](const Row& r) { return r.key == key; });
        if (stays)
            continue;
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
    }
}

bool KeyedRowsModel::moveInto(int to, const QString& key)
{
    // Rows before `to` are already placed, so a repeated key cannot take the same row twice.
    for (int from = to; from < count(); ++from) {
        if (rows_[static_cast<size_t>(from)].key != key)
            continue;
        if (from != to) {
            // Since `to` is below `from`, the destination index is also the final one, with no
            // offset to add.
            beginMoveRows({}, from, from, {}, to);
            Row moved = std::move(rows_[static_cast<size_t>(from)]);
            rows_.erase(rows_.begin() + from);
            rows_.insert(rows_.begin() + to, std::move(moved));
            endMoveRows();
        }
        return true;
    }
    return false;
}

void KeyedRowsModel::updateValues(int row, QVariantMap values)
{
    Row& current = rows_[static_cast<size_t>(row)];
    QList<int> changed;
    for (int r = 0; r < roles_.size(); ++r) {
        const QString& name = roles_[r];
        if (current.values.value(name) != values.value(name))
            changed.push_back(kKeyRole + 1 + r);
    }
    if (changed.isEmpty())
        return;
    current.values = std::move(values);
    emit dataChanged(index(row), index(row), changed);
}

QVariant KeyedRowsModel::value(int row, const QString& role) const
{
    if (row < 0 || row >= count())
        return {};
    const Row& r = rows_[static_cast<size_t>(row)];
    return role == "rowKey" ? QVariant(r.key) : r.values.value(role);
}

int KeyedRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& r = rows_[static_cast<size_t>(index.row())];
    if (role == kKeyRole)
        return r.key;
    const int slot = role - kKeyRole - 1;
    // Built-in roles such as Qt::DisplayRole give a negative slot and so an invalid value.
    if (slot < 0 || slot >= roles_.size())
        return {};
    return r.values.value(roles_[slot]);
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const
{
    QHash<int, QByteArray> names{{kKeyRole, "rowKey"}};
    for (int r = 0; r < roles_.size(); ++r)
        names.insert(kKeyRole + 1 + r, roles_[r].toUtf8());
    return names;
}

}  // namespace pacelark
