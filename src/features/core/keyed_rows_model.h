#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace pacelark {

// A list model of rows that carry a key: view models hand it the rows of each build, and rows
// whose key stays keep their delegate (moved where the key moved), so a rebuild does not
// reset what the user is doing in a row. Roles are the given names plus "rowKey".
class KeyedRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Row {
        QString key;
        QVariantMap values;
    };

    explicit KeyedRowsModel(QStringList roles, QObject* parent = nullptr);

    // Makes `next` the rows with the fewest removals, moves and insertions. Keys should be
    // unique; a repeated key gets a delegate of its own.
    void setRows(std::vector<Row> next);
    const std::vector<Row>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    // The row's value of `role`; invalid outside the rows.
    Q_INVOKABLE QVariant value(int row, const QString& role) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void removeVanished(const std::vector<Row>& next);
    // Brings the row with `key` to `to`, searching from there on; false when there is none.
    bool moveInto(int to, const QString& key);
    void updateValues(int row, QVariantMap values);

    QStringList roles_;
    std::vector<Row> rows_;
};

}  // namespace pacelark
