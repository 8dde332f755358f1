#pragma once

#include "features/controller_selector/controller_history.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The rows of the controller selector: one per remembered controller, in the history's order.
// A row's title is the name, or the id when there is no name; its subtitle is the id when a
// name is shown, else empty. Updates keep the rows that stay, so a removal or an addition
// does not rebuild the list.
class ControllerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the controller selector")
public:
    enum class Role { ControllerId = Qt::UserRole + 1, Title, Subtitle };

    explicit ControllerListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const ControllerHistoryEntries& entries);

private:
    void removeMissing(const ControllerHistoryEntries& next);
    bool keepsOrderOf(const ControllerHistoryEntries& next) const;

    ControllerHistoryEntries entries_;
};

}  // namespace pacelark
